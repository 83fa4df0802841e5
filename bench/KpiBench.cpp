// The KPI history's merge of a whole day, the polar lookup of every polar KPI, the displays
// of all KPIs renewed from one new sample, and the engine's renewal once the telemetry
// store's history is full (every new state then lets the oldest one go).
#include "BenchMain.h"
#include "BoatSail.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Kpis/KpiCompose.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/KpiPolar.h"
#include "Kpis/KpiSpecs.h"
#include "Kpis/PolarProvider.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <vector>

namespace {

constexpr qint64 kBenchDayStartMs = 1'718'841'600'000; // 2024-06-20T00:00:00Z
constexpr int kBenchServerSamples = 8'640; // a day at 10 s
constexpr size_t kBenchLocalSamples = 10'800; // the telemetry store's limit

/** A day of server samples every 10 s, every field filled as the server sends it. */
std::vector<KpiSample> benchServerDay()
{
    std::vector<KpiSample> samples;
    samples.reserve(kBenchServerSamples);
    for (int i = 0; i < kBenchServerSamples; ++i) {
        TelemetryPoint p;
        p.ts = kBenchDayStartMs + 10'000LL * i;
        p.lat = 47.7 + 0.05 * std::sin(i * 0.001);
        p.lng = -4.0 + 0.05 * std::cos(i * 0.001);
        p.sog = p.stw = 6 + std::sin(i * 0.01);
        p.cog = p.heading = std::fmod(i * 0.1, 360.0);
        p.tws = 14;
        p.twd = 270;
        p.aws = 18;
        p.awa = 40;
        p.sats = 11;
        p.hdop = 0.8;
        p.alt = 2;
        p.windSource = QStringLiteral("nmea");
        p.nmea = NMEAExtras{};
        p.nmea->depth = 30;
        p.nmea->waterTemp = 15;
        samples.push_back(KpiSample::fromPoint(p));
    }
    return samples;
}

/** The local history at 10 Hz over the day's last 18 minutes, overlapping the server's. */
std::deque<BoatSample> benchLocal()
{
    std::deque<BoatSample> local;
    const qint64 first = kBenchDayStartMs + 86'400'000 - qint64(kBenchLocalSamples) * 100;
    for (size_t i = 0; i < kBenchLocalSamples; ++i) {
        BoatState s;
        s.lat = 47.7;
        s.lon = -4.0;
        s.sog = s.stw = 6.2;
        s.cog = s.heading = 250;
        s.tws = 14;
        s.twd = 270;
        s.aws = 18;
        s.awa = 40;
        s.sats = 11;
        s.hdop = 0.8;
        s.extras.depth = 30;
        local.push_back({QDateTime::fromMSecsSinceEpoch(first + qint64(i) * 100, Qt::UTC), s});
    }
    return local;
}

void BM_KpiHistoryMergeDay(benchmark::State &state)
{
    const std::vector<KpiSample> server = benchServerDay();
    const std::deque<BoatSample> local = benchLocal();
    for (auto _ : state) {
        std::vector<KpiSample> merged = KpiHistory::merge(server, local);
        benchmark::DoNotOptimize(merged.data());
    }
    state.counters["samples"] = double(KpiHistory::merge(server, local).size());
}
BENCHMARK(BM_KpiHistoryMergeDay)->Unit(benchmark::kMillisecond);

/** A cruising polar of 8 wind speeds by 13 angles. */
KpdOdaza benchPolar()
{
    KpdOdaza polar;
    polar.tws = {6, 8, 10, 12, 14, 16, 20, 25};
    polar.twa = {0, 40, 45, 52, 60, 75, 90, 110, 120, 135, 150, 165, 180};
    for (const double tws : polar.tws) {
        std::vector<double> row;
        for (const double twa : polar.twa)
            row.push_back(twa == 0 ? 0 : std::sqrt(tws) * 2 * std::sin(twa * 3.14159 / 200) + 1);
        polar.speeds.push_back(row);
    }
    return polar;
}

void BM_KpiPolarSpeedSmooth(benchmark::State &state)
{
    const KpdOdaza polar = benchPolar();
    double wind = 6;
    double angle = 30;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KpiMath::polarSpeedSmooth(polar, wind, angle));
        // A new wind and angle each time, all over the grid.
        wind = wind >= 24.5 ? 6.3 : wind + 0.7;
        angle = angle >= 178 ? 31 : angle + 3.1;
    }
}
BENCHMARK(BM_KpiPolarSpeedSmooth)->Unit(benchmark::kNanosecond);

/**
 * What the engine does when a new sample arrives: read the settings, then compose the display
 * of every KPI of the table (windows, distances of the day, polar, trends) over the day's
 * merged history with the new sample last.
 */
void BM_KpiDisplaysOfOneSample(benchmark::State &state)
{
    std::vector<KpiSample> history = KpiHistory::merge(benchServerDay(), benchLocal());
    const KpdOdaza polar = benchPolar();
    const QStringList ids = KpiSpecs::allIds();
    const PreferencesStore::Settings preferences;
    KpiSample sample = history.back();
    sample.heading = 240;
    const KpiWaypointTarget target{QStringLiteral("Bouée"), 47.6, -4.1};
    KpiHistoryColumns columns;
    columns.update(history, 0);
    for (auto _ : state) {
        sample.t += 100;
        history.push_back(sample);
        const KpiSettings settings = KpiSettings::read(preferences);
        KpiDisplayInputs inputs;
        inputs.settings = &settings;
        columns.update(history, settings.vmgTargetBearing);
        inputs.values = {settings.calculatedWindowMinutes, settings.vmgTargetBearing, &polar, nullptr, true, &columns};
        inputs.history = &history;
        inputs.target = target;
        inputs.navigation = KpiCompose::navigation(target, sample);
        for (const QString &id : ids) {
            KpiDisplay d = KpiCompose::display(id, sample, inputs);
            benchmark::DoNotOptimize(d);
        }
        state.PauseTiming();
        history.pop_back();
        state.ResumeTiming();
    }
    state.counters["history"] = double(history.size());
    state.counters["kpis"] = double(ids.size());
}
BENCHMARK(BM_KpiDisplaysOfOneSample)->Unit(benchmark::kMicrosecond);

/**
 * The steady state after 3 h at sea: the telemetry store holds its 10,800 states, and each
 * second a new one comes and the oldest goes; the engine then renews and composes the
 * display of every KPI of the table. The new state is recorded outside the timing.
 */
void BM_KpiRenewalWithFullHistory(benchmark::State &state)
{
    QTemporaryDir folder;
    Clock clock;
    clock.useVirtualTime();
    APIClient client(clock);
    BoatDataStore local;
    NetworkMonitor network;
    TelemetryStore telemetry({nullptr, &local, nullptr, &clock, &network});
    KpiHistory history(client, telemetry, clock);
    PolarProvider polar(client, clock);
    PreferencesStore preferences(client, clock, folder.filePath(QStringLiteral("prefs")));
    NavDataStore nav({client, clock, [] { return std::optional<QString>(); }, folder.filePath(QStringLiteral("nav"))});
    UiStateSync uiState({client, clock, folder.filePath(QStringLiteral("ui"))});
    KpiEngine engine({&telemetry, &local, &nav, &preferences, &history, &polar, &uiState, &clock,
                      [] { return std::optional<QString>(); }});
    const QStringList ids = KpiSpecs::allIds();
    int second = 0;
    const auto nextState = [&] {
        clock.advance(std::chrono::seconds(1));
        benchSail(local, clock, ++second);
        telemetry.refresh();
    };
    while (telemetry.recent().size() < TelemetryStore::kRecentLimit)
        nextState();
    for (const QString &id : ids)
        benchmark::DoNotOptimize(engine.display(id));
    const quint64 renewals = engine.renewals();
    for (auto _ : state) {
        state.PauseTiming();
        nextState();
        state.ResumeTiming();
        for (const QString &id : ids)
            benchmark::DoNotOptimize(engine.display(id));
    }
    state.counters["history"] = double(history.samples().size());
    state.counters["renewals"] = double(engine.renewals() - renewals);
}
BENCHMARK(BM_KpiRenewalWithFullHistory)->Unit(benchmark::kMicrosecond)->Iterations(1'200);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
