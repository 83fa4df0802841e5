// The analysis screen's load of a 12-hour raw window at one point a second (43,200 points:
// the history's JSON decoded and converted to samples, ordered by time), and the statistics of
// its five series over that window.
#include "BenchMain.h"

#include "Analytics/AnalyticsSeries.h"
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Shared/TelemetryAPI.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr qint64 kBenchStartMs = 1'718'841'600'000; // 2024-06-20T00:00:00Z
constexpr int kBenchPoints = 43'200;

/** Twelve hours at 1 Hz, every field filled as the server sends it. */
std::vector<TelemetryPoint> benchPoints()
{
    std::vector<TelemetryPoint> points(kBenchPoints);
    for (int i = 0; i < kBenchPoints; ++i) {
        TelemetryPoint &p = points[size_t(i)];
        p.ts = kBenchStartMs + 1'000LL * i;
        p.lat = 47.7 + 0.05 * std::sin(i * 0.001);
        p.lng = -4.0 + 0.05 * std::cos(i * 0.001);
        p.sog = std::round((6 + std::sin(i * 0.01)) * 100) / 100;
        p.stw = p.sog;
        p.cog = std::fmod(i * 0.1, 360.0);
        p.heading = std::fmod(i * 0.1 + 3, 360.0);
        p.tws = 14.2;
        p.twd = 270.5;
        p.aws = 18.1;
        p.awa = 40.3;
        p.sats = 11;
        p.hdop = 0.8;
        p.windSource = QStringLiteral("nmea");
        p.nmea = NMEAExtras{};
        p.nmea->depth = 30.2;
        p.nmea->waterTemp = 15.1;
        p.nmea->airTemp = 16.4;
        p.nmea->pressure = 1017.3;
        p.nmea->headingTrue = p.heading;
        p.nmea->magVariation = -0.8;
        p.nmea->roll = 4.2;
        p.nmea->batteryVolts = 12.61;
        p.nmea->logTotal = 2480.25;
        p.source = QStringLiteral("tracker");
        p.provider = QStringLiteral("pelorinlink-sim");
    }
    return points;
}

QByteArray benchHistory()
{
    return JSONEncode::text(benchPoints());
}

/** The same points as the raw history's pages of 5000 bring them, each with its cursor. */
std::vector<QByteArray> benchPages()
{
    const std::vector<TelemetryPoint> points = benchPoints();
    std::vector<QByteArray> pages;
    for (size_t from = 0; from < points.size(); from += size_t(TelemetryAPI::kRawPageSize)) {
        const std::vector<TelemetryPoint> page(points.begin() + std::ptrdiff_t(from),
                                               points.begin() + std::ptrdiff_t(std::min(points.size(), from + 5000)));
        pages.push_back(QByteArrayLiteral("{\"points\":") + JSONEncode::text(page) + QByteArrayLiteral(",\"nextCursor\":\"c-1\"}"));
    }
    return pages;
}

// As load() gets them: the raw history's pages decoded one after the other, then converted.
void BM_AnalyticsLoadTwelveHoursRaw(benchmark::State &state)
{
    const std::vector<QByteArray> pages = benchPages();
    qsizetype bytes = 0;
    for (const QByteArray &page : pages)
        bytes += page.size();
    for (auto _ : state) {
        std::vector<TelemetryPoint> points;
        for (const QByteArray &page : pages)
            (void)TelemetryAPI::appendPage(page, points);
        const std::vector<KpiSample> samples = AnalyticsSeries::samplesOf(points);
        benchmark::DoNotOptimize(samples.data());
    }
    state.counters["points"] = kBenchPoints;
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_AnalyticsLoadTwelveHoursRaw)->Unit(benchmark::kMillisecond);

void BM_AnalyticsDecodeOnly(benchmark::State &state)
{
    const QByteArray body = benchHistory();
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONDecode::list<TelemetryPoint>(body));
}
BENCHMARK(BM_AnalyticsDecodeOnly)->Unit(benchmark::kMillisecond);

void BM_AnalyticsConvertOnly(benchmark::State &state)
{
    const std::vector<TelemetryPoint> points = JSONDecode::list<TelemetryPoint>(benchHistory());
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyticsSeries::samplesOf(points));
}
BENCHMARK(BM_AnalyticsConvertOnly)->Unit(benchmark::kMillisecond);

void BM_AnalyticsStatsFiveSeries(benchmark::State &state)
{
    const std::vector<KpiSample> points = AnalyticsSeries::samplesOf(JSONDecode::list<TelemetryPoint>(benchHistory()));
    std::vector<qint64> times; // as the model keeps them beside its points
    for (const KpiSample &sample : points)
        times.push_back(sample.t);
    for (auto _ : state) {
        // As AnalyticsModel::stats does for each card of the grid: the window's samples found again each time.
        for (const AnalyticsSeries::Metric &metric : AnalyticsSeries::metrics())
            benchmark::DoNotOptimize(AnalyticsSeries::stats(points, AnalyticsSeries::kept(times, 720, 1), metric));
    }
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_AnalyticsStatsFiveSeries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
