// A computed route of 10,000 points, one every 2 minutes (near 14 days): its time markers every
// 5 minutes for the map and the roadbook, and the navigation route handed over from it with its
// settings. The goal: both together under 5 ms.
#include "Core/Clock.h"
#include "Routing/RtNavigationRouteBuilder.h"
#include "Routing/RtRouteSampling.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// Times the markers alone, the hand-over alone, then both in one loop, each on its own copy of the
// same generated route. The points are 2 minutes apart and the markers 5, so every other marker
// time falls between two points: minute 5 lies between those at 4 and 6, while minute 10 has its
// own.
constexpr int kHandOverBenchPoints = 10'000;
constexpr int kHandOverBenchMarkerMinutes = 5;

RtOptimizedRoute handOverBenchRoute()
{
    RtOptimizedRoute route;
    route.id = QStringLiteral("bench");
    const QDateTime start(QDate(2025, 6, 1), QTime(8, 0), QTimeZone::utc());
    for (int i = 0; i < kHandOverBenchPoints; ++i) {
        RtRoutePoint point;
        point.lat = 46 + i * 0.001;
        point.lon = -2 - i * 0.0013;
        // Offsets from one UTC start, so the times rise strictly, with no daylight-saving jump;
        // the last is 9,999 × 120 = 1,199,880 s after the first.
        point.time = start.addSecs(qint64(i) * 120).toString(Qt::ISODateWithMs);
        point.headingDeg = 250 + (i % 7);
        point.cogDeg = 251.5;
        point.stwKn = 6.25;
        point.sogKn = 6.4 + (i % 5) * 0.1;
        point.twsKn = 14.2;
        point.twdFromDeg = 310;
        point.twaDeg = 60;
        point.gustKn = 18.3;
        point.waveM = 1.2;
        // Marks points 0, 50, 100 and so on, 200 in all; the others keep the default manoeuvre.
        if (i % 50 == 0)
            point.manoeuvre = QStringLiteral("tack");
        point.sail = QStringLiteral("Génois");
        route.points.push_back(std::move(point));
    }
    return route;
}

void BM_RouteTimeMarkers(benchmark::State &state)
{
    const RtOptimizedRoute route = handOverBenchRoute();
    for (auto _ : state) {
        std::vector<RtRouteTimeMarker> markers =
            RtRouteSampling::atIsochroneInterval(route.points, kHandOverBenchMarkerMinutes);
        // Handing over the data pointer keeps the compiler from dropping the unused vector. The
        // vector is destroyed inside the loop, so freeing it is timed too.
        benchmark::DoNotOptimize(markers.data());
    }
}
BENCHMARK(BM_RouteTimeMarkers)->Unit(benchmark::kMillisecond);

void BM_NavigationHandOver(benchmark::State &state)
{
    const RtOptimizedRoute route = handOverBenchRoute();
    RoutingRequest request;
    request.boat = QStringLiteral("cruiser_40ft");
    // One triangular zone, given as three corners without repeating the first.
    request.exclusionZones = std::vector<RoutingExclusionZone>{
        {QStringLiteral("Parc"), {{46.2, -1.3}, {46.25, -1.3}, {46.25, -1.25}}}};
    const RouteLocation destination{60, -15, QStringLiteral("Arrivée")};
    for (auto _ : state) {
        // The same location fills both place arguments. settings() is called inside the loop, so
        // deriving the settings is part of the measured time.
        RtNavigationRouteBuilder::Made made = RtNavigationRouteBuilder::make(
            QStringLiteral("nav"), QStringLiteral("Route"), destination, destination, route, std::nullopt,
            RtNavigationRouteBuilder::settings(request, route));
        benchmark::DoNotOptimize(made.route.waypoints.data());
    }
}
BENCHMARK(BM_NavigationHandOver)->Unit(benchmark::kMillisecond);

void BM_MarkersAndHandOver(benchmark::State &state)
{
    const RtOptimizedRoute route = handOverBenchRoute();
    // A default request, without the boat and exclusion zone of BM_NavigationHandOver, so this
    // time need not equal the sum of the other two.
    const RoutingRequest request;
    const RouteLocation destination{60, -15, QStringLiteral("Arrivée")};
    for (auto _ : state) {
        std::vector<RtRouteTimeMarker> markers =
            RtRouteSampling::atIsochroneInterval(route.points, kHandOverBenchMarkerMinutes);
        RtNavigationRouteBuilder::Made made = RtNavigationRouteBuilder::make(
            QStringLiteral("nav"), QStringLiteral("Route"), destination, destination, route, std::nullopt,
            RtNavigationRouteBuilder::settings(request, route));
        benchmark::DoNotOptimize(markers.data());
        benchmark::DoNotOptimize(made.route.waypoints.data());
    }
}
BENCHMARK(BM_MarkersAndHandOver)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Clock::shared().useVirtualTime(); // make() reads the clock
    // Initialize() removes the flags it knows from argv, so it must come before the check below,
    // which ends the program with 1 if arguments remain, before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
