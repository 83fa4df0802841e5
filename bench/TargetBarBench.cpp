// One evaluation of the target bar (its target, the target card, the metric strip at the
// timeline instant) while following a 5,000-point route, as it runs on every boat update; and
// the same with a GOTO waypoint, which hides the route's point but keeps its metrics.
#include "LongRoute.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/NavigationTargetBarModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kTargetBarBenchPoints = 5'000;

/** The long route with gusts, sea and current as well. */
ActiveNavigationRoute targetBarBenchRoute()
{
    ActiveNavigationRoute route = benchLongRoute(kTargetBarBenchPoints);
    for (NavigationRouteWaypoint &p : route.waypoints) {
        p.gustKn = 19;
        p.waveM = 1.4;
        p.currentKn = 0.5;
    }
    return route;
}

/** A navigation store nobody is signed in to, following one long route with every metric shown. */
struct TargetBarBench
{
    TargetBarBench()
    {
        store = std::make_unique<NavDataStore>(NavDataStore::Services{
            client, Clock::shared(), []() -> std::optional<QString> { return std::nullopt; }, cache.path()});
        state = std::make_unique<NavRouteState>(NavRouteState::Services{
            *store, Clock::shared(), [this] { return boat; }, [] { return JSONValue(); }, {}, {}});
        layer = std::make_unique<NavDataLayer>(NavDataLayer::Services{*store, *state, Clock::shared(), [this] { return boat; }});
        store->sendRoute(targetBarBenchRoute());
        state->setSelectedRouteId(QStringLiteral("bench"));
        state->setMetricsOpen(true);
        const JSONValue keys = JSONValue::array({"sog", "tws", "gust", "twa", "wave", "awa", "current", "sail"});
        bar = std::make_unique<NavigationTargetBarModel>(NavigationTargetBarModel::Services{
            *store, *state, *layer, Clock::shared(), [this] { return boat; }, [keys] { return std::optional(keys); }});
    }
    /** The boat a little past point `index`, under way. */
    void moveTo(int index)
    {
        const auto &point = store->activeRoutes()[0].waypoints[size_t(index)];
        boat.lat = point.lat + 0.001;
        boat.lon = point.lng;
        boat.sog = 6;
        boat.cog = 240;
        boat.date = Clock::shared().now();
    }

    QTemporaryDir cache;
    APIClient client{Clock::shared()};
    BoatState boat;
    std::unique_ptr<NavDataStore> store;
    std::unique_ptr<NavRouteState> state;
    std::unique_ptr<NavDataLayer> layer;
    std::unique_ptr<NavigationTargetBarModel> bar;
};

void BM_TargetBarFollowedRoute(benchmark::State &benchState)
{
    TargetBarBench bench;
    int step = 0;
    for (auto _ : benchState) {
        bench.moveTo(2000 + (step++ % 500));
        benchmark::DoNotOptimize(bench.bar->evaluate(Clock::shared().now()));
    }
}
BENCHMARK(BM_TargetBarFollowedRoute)->Unit(benchmark::kMicrosecond);

void BM_TargetBarGotoOverFollowedRoute(benchmark::State &benchState)
{
    TargetBarBench bench;
    bench.store->updateLibrary([](WaypointLibrary &library) {
        SavedWaypoint waypoint{QStringLiteral("w"), QStringLiteral("Horta"), 38.53, -28.63};
        waypoint.active = true;
        library.waypoints.push_back(waypoint);
    });
    int step = 0;
    for (auto _ : benchState) {
        bench.moveTo(2000 + (step++ % 500));
        benchmark::DoNotOptimize(bench.bar->evaluate(Clock::shared().now()));
    }
}
BENCHMARK(BM_TargetBarGotoOverFollowedRoute)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_target_bar"));
    Clock::shared().useVirtualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QSettings().clear();
    return 0;
}
