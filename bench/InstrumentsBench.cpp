// One second of the instruments screen: the card models' tick over a boat network with
// 10,000 AIS targets and every live reading holding a value, after a new boat state.
#include "BenchMain.h"
#include "BoatSail.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Instruments/InstrumentsAIS.h"
#include "Instruments/InstrumentsScreenModel.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/PolarProvider.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"
#include "Tracking/TrackingService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Gives the boat one second of sailing: benchSail first, then the readings it is followed by here,
// so that the cards have values to show. These extra readings are the same constants at each call;
// the second is only passed on to benchSail. The tick benchmark calls it once before the model is
// built and then once per iteration, always followed by telemetry.refresh().
void instrumentsSail(BoatDataStore &boat, Clock &clock, int second)
{
    benchSail(boat, clock, second);
    boat.noteSentence(QStringLiteral("RMC"), QStringLiteral("GP"));
    boat.setHeadingTrue(40.2);
    boat.setWaterTemperature(14.5);
    boat.setAirTemperature(18);
    boat.setPressure(1016);
    boat.setHumidity(71);
    boat.setRudder(-3);
    boat.setRoll(12);
    boat.setPitch(1.5);
    boat.setRateOfTurn(0.4);
    boat.setRpm(0);
    boat.setBatteryVolts(12.8);
    boat.setFuelLevel(64);
    boat.setLogTotal(12840);
    boat.setLogTrip(31.2);
    boat.setCrossTrack(0.05);
}

// Times model.refresh() alone. The objects are declared in the order they depend on each other,
// since later ones take references or pointers to earlier ones; destruction runs in reverse, so
// the model goes first and its sources outlive it.
void BM_InstrumentsTickWithTenThousandTargets(benchmark::State &state)
{
    QTemporaryDir folder;
    Clock clock;
    // Switched on before anything else is given the clock, so they all start on virtual time,
    // which moves when the benchmark moves it and not with the machine's speed.
    clock.useVirtualTime();
    APIClient client(clock);
    BoatDataStore boat;
    NetworkMonitor network;
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    GPSSourceStore gps(std::make_unique<QSettings>(folder.filePath(QStringLiteral("gps.ini")), QSettings::IniFormat));
    gps.setSource(GPSSourceStore::Source::Nmea);
    NMEAConnectionManager link({boat, clock, network, client, settings});
    TrackingService tracking({clock, client, network, boat, gps, new LocationTracker(nullptr, clock), nullptr,
                              [&](const QString &vessel) { return folder.filePath(vessel); }, {}, {}});
    TelemetryStore telemetry({nullptr, &boat, nullptr, &clock, &network});
    KpiHistory history(client, telemetry, clock);
    PolarProvider polar(client, clock);
    PreferencesStore preferences(client, clock, folder.filePath(QStringLiteral("prefs")));
    NavDataStore nav({client, clock, [] { return std::optional<QString>(); }, folder.filePath(QStringLiteral("nav"))});
    UiStateSync uiState({client, clock, folder.filePath(QStringLiteral("ui"))});
    KpiEngine kpis({&telemetry, &boat, &nav, &preferences, &history, &polar, &uiState, &clock,
                    [] { return std::optional<QString>(); }});

    // One instant serves all the targets; they are put in once and not sent again in the loop.
    const NMEAInstant heard = NMEAInstant::now(clock);
    for (int i = 0; i < 10'000; ++i) {
        // A grid of 100 by 100, 0.01 degrees apart: i = 1234 lies at 47.0 + 34 * 0.01 = 47.34 and
        // -4.5 + 12 * 0.01 = -4.38. The numbers from 230,000,000 up are all different, so no
        // target replaces another.
        AISTargetInfo target(230'000'000 + i, QStringLiteral("NAVIRE %1").arg(i), 47.0 + (i % 100) * 0.01,
                             -4.5 + (i / 100) * 0.01, 8.5, 120, std::nullopt, heard);
        // One in three, 3,334 of the 10,000, so both classes are present.
        target.isClassB = i % 3 == 0;
        boat.upsertAIS(target);
    }
    int second = 0;
    // A first state is in the boat and the telemetry before the model is built, so it does not
    // start on empty stores.
    instrumentsSail(boat, clock, second);
    telemetry.refresh();
    InstrumentsScreenModel model({clock, gps, link, boat, tracking, settings, &telemetry, &kpis});
    for (auto _ : state) {
        // Preparing the new second is left out of the timing. The order matters: the clock moves,
        // the boat takes its new state, the telemetry picks it up, and only then does the model
        // refresh from them.
        state.PauseTiming();
        clock.stepWallClock(std::chrono::seconds(1)); // time moves on without firing the program's timers
        instrumentsSail(boat, clock, ++second);
        telemetry.refresh();
        state.ResumeTiming();
        model.refresh();
    }
    // Read after the last tick, these show what load was really measured: a low count of targets
    // or live readings would mean that the timing covers less than intended.
    state.counters["targets"] = double(boat.aisTargets().size());
    state.counters["live"] = double(model.liveIds().size());
    state.counters["rows"] = double(model.aisRows().size());
}
// A fixed count, ten minutes of stepped time, so each run takes the boat through the same 600
// seconds; otherwise the library would choose the count from the speed it measures.
BENCHMARK(BM_InstrumentsTickWithTenThousandTargets)->Unit(benchmark::kMicrosecond)->Iterations(600);

/** The AIS card's part of the tick alone: the eight nearest of 10,000 targets. */
void BM_InstrumentsNearestOfTenThousand(benchmark::State &state)
{
    // The same grid as in the tick benchmark, in a plain map built once outside the timing. No
    // clock is needed: the targets carry a default instant, and the search is given only a
    // position.
    std::map<quint64, AISTargetInfo> targets;
    for (int i = 0; i < 10'000; ++i) {
        AISTargetInfo target(230'000'000 + i, QStringLiteral("NAVIRE %1").arg(i), 47.0 + (i % 100) * 0.01,
                             -4.5 + (i / 100) * 0.01, 8.5, 120, std::nullopt, NMEAInstant{});
        targets.emplace(target.mmsi, target);
    }
    // The position is in the middle of the grid, at target 5050 (47.0 + 50 * 0.01, -4.5 + 50 *
    // 0.01), with others on every side, so many lie at similar distances.
    for (auto _ : state)
        benchmark::DoNotOptimize(InstrumentsAIS::nearest(targets, 47.5, -4.0));
}
BENCHMARK(BM_InstrumentsNearestOfTenThousand)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
