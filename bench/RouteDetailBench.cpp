// The route detail of a 5,000-point route: the figures and the roadbook worked out again after
// a boat update (then one screenful of the table's rows read, as the view does), and the 30 s
// refresh of its clock, which moves the times without rebuilding the roadbook.
#include "BenchMain.h"
#include "LongRoute.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/RouteDetailModel.h"

#include <QtGui/QGuiApplication>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kDetailBenchPoints = 5'000;
constexpr int kDetailBenchScreenRows = 30;

/** A navigation store nobody is signed in to, the route state and the detail of one long route. */
struct DetailBench
{
    DetailBench()
    {
        store = std::make_unique<NavDataStore>(NavDataStore::Services{
            client, Clock::shared(), []() -> std::optional<QString> { return std::nullopt; }, cache.path()});
        state = std::make_unique<NavRouteState>(NavRouteState::Services{
            *store, Clock::shared(), [this] { return boat; }, [] { return JSONValue(); }, {}, {}});
        store->sendRoute(benchLongRoute(kDetailBenchPoints));
        detail = std::make_unique<RouteDetailModel>(*store, *state, Clock::shared(), [this] { return boat; });
        detail->setRouteId(QStringLiteral("bench"));
        detail->setTab(RouteDetailModel::All);
    }
    void readScreen()
    {
        RouteRoadbookModel *roadbook = detail->roadbook();
        const int first = std::max(0, detail->firstTodo() - 5);
        for (int row = first; row < first + kDetailBenchScreenRows && row < roadbook->rowCount(); ++row) {
            const QModelIndex index = roadbook->index(row);
            benchmark::DoNotOptimize(roadbook->data(index, RouteRoadbookModel::CellsRole));
            benchmark::DoNotOptimize(roadbook->data(index, RouteRoadbookModel::ActionRole));
        }
    }

    QTemporaryDir cache;
    APIClient client{Clock::shared()};
    BoatState boat;
    std::unique_ptr<NavDataStore> store;
    std::unique_ptr<NavRouteState> state;
    std::unique_ptr<RouteDetailModel> detail;
};

void BM_RouteDetailAfterBoatUpdate(benchmark::State &benchState)
{
    DetailBench bench;
    int step = 0;
    for (auto _ : benchState) {
        // the boat moves on along the route: the next point, and so the passed ones, change
        const auto &point = bench.store->activeRoutes()[0].waypoints[size_t(2000 + (step++ % 500))];
        bench.boat.lat = point.lat + 0.001;
        bench.boat.lon = point.lng;
        bench.boat.sog = 6;
        bench.detail->refreshBoat();
        bench.readScreen();
    }
}
BENCHMARK(BM_RouteDetailAfterBoatUpdate)->Unit(benchmark::kMillisecond);

void BM_RouteDetailClockTick(benchmark::State &benchState)
{
    DetailBench bench;
    const auto &point = bench.store->activeRoutes()[0].waypoints[2500];
    bench.boat.lat = point.lat;
    bench.boat.lon = point.lng;
    bench.detail->refreshBoat();
    bench.detail->setActive(true);
    int resets = 0;
    QObject::connect(bench.detail->roadbook(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    for (auto _ : benchState) {
        Clock::shared().advance(RouteDetailModel::kRefresh);
        QCoreApplication::processEvents();
        bench.readScreen();
    }
    benchState.counters["roadbookResets"] = resets;
}
BENCHMARK(BM_RouteDetailClockTick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // the roadbook takes its colours from the theme, which lives in a GUI application
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QGuiApplication>(argc, argv, [] { Clock::shared().useVirtualTime(); });
}
