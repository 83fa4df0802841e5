// A computed route of 10,000 points, one every 2 minutes (near 14 days): its time markers every
// 5 minutes for the map and the roadbook, the goal being under 5 ms with the hand-over below.
#include "Routing/RtRouteSampling.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>

namespace {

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
        benchmark::DoNotOptimize(markers.data());
    }
}
BENCHMARK(BM_RouteTimeMarkers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
