// The route progress the navigation screen recomputes ten times a second: a 2,000-point
// ocean route (ETAs with milliseconds, as routing writes them), the boat two thirds along.
#include "Waypoints/RouteProgress.h"

#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBenchRoutePoints = 2'000;

std::vector<NavigationRouteWaypoint> benchRoute(const QDateTime &start)
{
    // Brest to the Azores and on past the antimeridian's side of the chart, a point every
    // ten minutes with a gentle weave, so that every leg has its own direction.
    std::vector<NavigationRouteWaypoint> route;
    route.reserve(kBenchRoutePoints);
    for (int i = 0; i < kBenchRoutePoints; ++i) {
        NavigationRouteWaypoint p;
        p.lat = 48.3 - i * 0.005 + 0.02 * std::sin(i * 0.1);
        p.lng = -4.6 - i * 0.012;
        p.eta = start.addSecs(600LL * i).toString(Qt::ISODateWithMs);
        p.headingDeg = 240;
        p.sogKn = 6;
        route.push_back(p);
    }
    return route;
}

void BM_RouteProgressCompute(benchmark::State &state)
{
    const QDateTime start(QDate(2024, 6, 1), QTime(8, 0), QTimeZone::utc());
    const auto route = benchRoute(start);
    const NavigationRouteWaypoint &near = route[kBenchRoutePoints * 2 / 3];
    const NavPoint boat{near.lat + 0.01, near.lng - 0.003};
    const QDateTime now = start.addSecs(600LL * kBenchRoutePoints * 2 / 3 + 1234);
    for (auto _ : state) {
        auto progress = RouteProgress::compute(route, boat, 6.2, now);
        benchmark::DoNotOptimize(progress);
    }
}
BENCHMARK(BM_RouteProgressCompute)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
