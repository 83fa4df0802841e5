// A routing of 200,000 route points (one every 10 s for 23 days, winding round passage points)
// and 5,000 fronts of 250 positions: its result compacted for saving on the account, and its
// chartplotter GPX written from the whole route, the reduction's tolerance search included.
// The goal: both together under 100 ms.
#include "BenchMain.h"
#include "Routing/RoutingCompaction.h"
#include "Routing/RtChartplotterGpx.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Measures compaction and GPX writing as one figure, over a result built once before the loop. The
// fronts weigh more than the route: 5,000 × 250 makes 1,250,000 positions, plus 50 vectors per
// front.
constexpr int kExportBenchPoints = 200'000;
constexpr int kExportBenchFronts = 5'000;
constexpr int kExportBenchFrontPositions = 250;

RoutingResult exportBenchResult()
{
    RoutingResult result;
    RtOptimizedRoute route;
    route.id = QStringLiteral("bench");
    route.points.reserve(kExportBenchPoints);
    const qint64 start = QDateTime(QDate(2025, 6, 1), QTime(8, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    for (int i = 0; i < kExportBenchPoints; ++i) {
        // f runs from 0 to just under 1 and drives the whole track: latitude climbs from 46
        // towards 56 while longitude goes west from about -2 to -22. The sine makes about 25
        // swings of 0.3° and the cosine about 49 of 0.2°, so the track keeps bending.
        const double f = double(i) / kExportBenchPoints;
        RtRoutePoint point;
        point.lat = 46 + 10 * f + 0.3 * std::sin(f * 157);
        point.lon = -2 - 20 * f + 0.2 * std::cos(f * 311);
        // The 64-bit product leaves room for growth: a 32-bit int would overflow beyond 214,748
        // points at 10,000 ms each.
        point.time = QDateTime::fromMSecsSinceEpoch(start + qint64(i) * 10'000, QTimeZone::utc()).toString(Qt::ISODateWithMs);
        point.twsKn = 14;
        route.points.push_back(std::move(point));
    }
    result.routes.push_back(std::move(route));
    for (int k = 0; k < kExportBenchFronts; ++k) {
        RtRouteIsochrone front;
        front.time = QString::number(k);
        for (int j = 0; j < kExportBenchFrontPositions; ++j)
            front.points.push_back({-2.0 - j * 0.01, 46.0 + k * 0.002});
        // Vectors start with latitude (46, -2), whereas the front's positions above start with
        // longitude.
        front.vectors = std::vector<RtIsochroneVector>(50, RtIsochroneVector{46, -2, 14, 270, 0.5, 90});
        result.isochrones.push_back(std::move(front));
    }
    return result;
}

void BM_CompactAndWriteChartplotterGpx(benchmark::State &state)
{
    const RoutingResult result = exportBenchResult();
    // A reference into result, which is const and outlives the loop, so each pass starts from the
    // same full route.
    const RtOptimizedRoute &route = result.routes.front();
    const RouteLocation origin{route.points.front().lat, route.points.front().lon, QStringLiteral("Départ")};
    const RouteLocation destination{route.points.back().lat, route.points.back().lon, QStringLiteral("Arrivée")};
    std::vector<RouteLocation> vias;
    for (int k = 1; k <= 8; ++k) {
        // Spreads the eight vias over the route by ninths: k = 1 takes point 22,222 and k = 8
        // point 177,777. Each via is then set 0.01° north of its point.
        const RtRoutePoint &point = route.points[size_t(k * kExportBenchPoints / 9)];
        vias.push_back({point.lat + 0.01, point.lon, QStringLiteral("Bouée %1").arg(k)});
    }
    const QDateTime generated(QDate(2025, 6, 1), QTime(7, 0), QTimeZone::utc());
    for (auto _ : state) {
        const RoutingResult compacted = RoutingService::compact(result);
        // Takes the full route, not the compacted copy made just before, so the two steps do not
        // depend on each other.
        const RtChartplotterGpx::Output output =
            RtChartplotterGpx::build(route, QStringLiteral("Tour de Bretagne"), origin, destination, vias, generated);
        benchmark::DoNotOptimize(compacted.routes.front().points.size());
        benchmark::DoNotOptimize(output.pointCount);
    }
}
BENCHMARK(BM_CompactAndWriteChartplotterGpx)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
