// The comparison sheet of ten routes of 50,000 points each, a minute apart with wind, angle and
// sea: everything it shows (cards, distance and progress series, bars), and the distance
// sampling alone, which walks every point, in wall-clock time (goal: the whole comparison under
// 20 ms).
#include "Routing/Results/RoutingComparisonModel.h"
#include "Routing/Wire/RtISO8601.h"

#include <benchmark/benchmark.h>

namespace {

// Times the comparison sheet's full content and its distance sampling over the same synthetic
// routes. Both benchmarks call comparedEntries() before their loop, so building the 500,000 points
// stays out of the measured time.
constexpr int kComparedRoutes = 10;
constexpr int kComparedPoints = 50'000;

std::vector<RoutingComparisonEntry> comparedEntries()
{
    const qint64 start = RtISO8601::epochMs(QStringLiteral("2026-05-01T08:00:00.000Z")).value_or(0);
    std::vector<RoutingComparisonEntry> entries;
    for (int r = 0; r < kComparedRoutes; ++r) {
        RtOptimizedRoute route;
        route.id = QStringLiteral("route-%1").arg(r);
        route.points.reserve(kComparedPoints);
        for (int i = 0; i < kComparedPoints; ++i) {
            RtRoutePoint p;
            p.lat = 43 + i * 1e-4 + r * 0.01;
            p.lon = 5 + i * 2e-4;
            // qint64(i) widens the product first: 49,999 × 60,000 is near 3.0e9, past a 32-bit
            // int. Route r advances 6 × (10 + r) seconds per point, so 60 s for route 0 and 114 s
            // for route 9.
            p.time = RtISO8601::string(start + qint64(i) * 60'000 * (10 + r) / 10);
            p.twsKn = 8 + i % 20;
            p.sogKn = 5 + i % 7;
            p.twaDeg = 30 + i % 150;
            // Every third point, from the first, keeps the default waveM.
            if (i % 3 != 0)
                p.waveM = 1 + (i % 10) * 0.1;
            route.points.push_back(p);
        }
        // Kept in step with the point times: 49,999 steps make about 833.3 h for route 0 and
        // 1,583.3 h for route 9.
        route.durationH = (kComparedPoints - 1) * (10 + r) / 600.0;
        route.arrival = route.points.back().time;
        for (const char *key : {"close_hauled", "beam_reach", "running"}) {
            RouteDistributionItem item;
            item.key = QString::fromLatin1(key);
            item.percent = 33;
            route.analysis.pointOfSail.push_back(item);
            route.analysis.windBands.push_back(item);
        }
        // Braced initialisers are evaluated left to right, so route.id is read before the route is
        // moved from; keep the id first.
        entries.push_back({QStringLiteral("current:") + route.id, std::move(route), QStringLiteral("Route %1").arg(r),
                           QStringLiteral("Calcul actuel · GFS")});
    }
    return entries;
}

void BM_ComparisonOfTenLongRoutes(benchmark::State &state)
{
    const std::vector<RoutingComparisonEntry> entries = comparedEntries();
    for (auto _ : state) {
        RoutingComparisonModel::Content content = RoutingComparisonModel::content(entries);
        benchmark::DoNotOptimize(content);
    }
}
// Wall-clock time also counts work done on other threads, which the main thread's CPU time would
// miss.
BENCHMARK(BM_ComparisonOfTenLongRoutes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DistanceSamplesOfTenLongRoutes(benchmark::State &state)
{
    const std::vector<RoutingComparisonEntry> entries = comparedEntries();
    for (auto _ : state)
        benchmark::DoNotOptimize(RtComparison::distanceSamples(entries));
}
BENCHMARK(BM_DistanceSamplesOfTenLongRoutes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
