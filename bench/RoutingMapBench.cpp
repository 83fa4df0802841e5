// The routing map controller over a two-route result of 5,000 points each with 300 isochrone
// fronts: every overlay rebuilt and sent again (goal: under 30 ms), and one playback step, the
// marker alone (goal: under 1 ms, with no other overlay sent).
#include "BenchMain.h"
#include "RoutingBenchResult.h"

#include "Core/Clock.h"
#include "Engine/MapEngine.h"
#include "Routing/Map/RoutingMapController.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

struct MapBench
{
    MapBench()
    {
        engine.setPageCall([this](QString name, JSONValue) -> QCoro::Task<JSONValue> {
            if (name == QStringLiteral("setOverlay"))
                ++overlays;
            co_return JSONValue(true);
        });
        store.result.set(routingBenchResult());
        store.destination.set(RouteLocation{44, 6, QStringLiteral("Arrivée")});
        engine.setReady(true);
        controller.start();
        QCoreApplication::processEvents();
        overlays = 0;
    }

    RoutingModel store{routingBenchServices()};
    MapEngine engine{QStringLiteral("routing")};
    RoutingMapController controller{engine, store,
                                    RoutingMapController::Services{Clock::shared(), {}, {}, {}, {}, {}}};
    int overlays = 0;
};

void BM_RebuildEveryOverlay(benchmark::State &state)
{
    MapBench bench;
    for (auto _ : state) {
        // a reloaded page gets every overlay anew
        bench.engine.setReady(false);
        bench.engine.setReady(true);
        QCoreApplication::processEvents();
    }
    state.counters["overlaysPerRun"] = double(bench.overlays) / double(state.iterations());
}
BENCHMARK(BM_RebuildEveryOverlay)->Unit(benchmark::kMillisecond);

void BM_PlaybackStep(benchmark::State &state)
{
    MapBench bench;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % kRoutingBenchPointsPerRoute;
        bench.store.playbackIndex.set(index);
        QCoreApplication::processEvents(); // the marker's re-run and its send
    }
    state.counters["overlaysPerStep"] = double(bench.overlays) / double(state.iterations());
}
BENCHMARK(BM_PlaybackStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv, [] { Clock::shared().useVirtualTime(); });
}
