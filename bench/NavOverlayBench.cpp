// A render of the navigation data layer on a full library: 2,000 waypoints, 50 exclusion zones
// and 20 active routes of 500 points, one of them followed. Each iteration builds the five
// overlays and writes their collections as the bytes a render compares; the goal is under 20 ms.
#include "BenchMain.h"
#include "Core/APIClient.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavRouteState.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kBenchWaypoints = 2'000;
constexpr int kBenchZones = 50;
constexpr int kBenchRoutes = 20;
constexpr int kBenchRoutePointsEach = 500;

// Nothing random goes in, so two runs differ only in the clock value the routes start from.
void fillLibrary(NavDataStore &store)
{
    store.updateLibrary([](WaypointLibrary &library) {
        for (int i = 0; i < kBenchWaypoints; ++i) {
            // Waypoints fill columns of 100 going north, 20 columns going east: number 205 lands
            // at 46.10, -4.90.
            SavedWaypoint waypoint{QStringLiteral("wp-%1").arg(i), QStringLiteral("Point %1").arg(i),
                                   46 + (i % 100) * 0.02, -5 + (i / 100) * 0.05};
            // Exactly one waypoint is active, number 7.
            waypoint.active = i == 7;
            library.waypoints.push_back(waypoint);
        }
        for (int z = 0; z < kBenchZones; ++z) {
            ExclusionZone zone;
            zone.id = QStringLiteral("zone-%1").arg(z);
            zone.name = QStringLiteral("Zone %1").arg(z);
            // Twelve corners 0.52 rad apart stop at 5.72 rad, short of a full turn (6.28), so the
            // last corner does not repeat the first.
            for (int c = 0; c < 12; ++c)
                zone.points.push_back({47 + 0.1 * std::sin(c * 0.52) + z * 0.01, -3 + 0.1 * std::cos(c * 0.52)});
            zone.updatedAt = 1;
            library.zones->push_back(zone);
        }
    });
    // Read once, so the 20 routes share one creation time and their ETAs line up.
    const qint64 start = Clock::shared().epochMs();
    for (int r = 0; r < kBenchRoutes; ++r) {
        ActiveNavigationRoute route;
        route.id = QStringLiteral("route-%1").arg(r);
        route.name = route.id;
        route.createdAt = start;
        for (int i = 0; i < kBenchRoutePointsEach; ++i) {
            NavigationRouteWaypoint point;
            // The wave has the same phase in each route, so neighbours stay 0.05° apart and never
            // cross.
            point.lat = 46 + r * 0.05 + 0.01 * std::sin(i * 0.1);
            point.lng = -6 + i * 0.01;
            // Points are ten minutes apart: the last, number 499, is due 83 h 10 min after the
            // start.
            point.eta = QDateTime::fromMSecsSinceEpoch(start + qint64(i) * 600'000, Qt::UTC).toString(Qt::ISODateWithMs);
            point.headingDeg = 90;
            point.sogKn = 6;
            route.waypoints.push_back(point);
        }
        store.sendRoute(route);
    }
}

void BM_NavOverlaysRebuild(benchmark::State &state)
{
    // Declared before the store, so the folder is removed only after the store that uses its path
    // is destroyed.
    QTemporaryDir folder;
    APIClient client(Clock::shared());
    NavDataStore store({client, Clock::shared(), []() -> std::optional<QString> { return std::nullopt; }, folder.path()});
    NavRouteState routes(NavRouteState::Services{store, Clock::shared(), {}, {}, {}, {}});
    BoatState boat;
    boat.lat = 47;
    boat.lon = -4;
    // The boat is captured by value and stays at 47, -4 for the whole run.
    NavDataLayer layer(NavDataLayer::Services{store, routes, Clock::shared(), [boat] { return boat; }});
    fillLibrary(store);
    // Must match an id made in fillLibrary(); this is the fourth route sent.
    routes.setSelectedRouteId(QStringLiteral("route-3"));
    qint64 bytes = 0;
    for (auto _ : state) {
        std::vector<NavDataLayer::OverlayContent> overlays = layer.buildOverlays();
        // The features are moved out, which is fine because the next iteration builds its own
        // overlays.
        for (NavDataLayer::OverlayContent &overlay : overlays)
            bytes += GeoFeature::collection(std::move(overlay.features)).data().size();
    }
    // The sum covers all iterations, so dividing gives the bytes of one render, however many were
    // run.
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_NavOverlaysRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
