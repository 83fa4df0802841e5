// The routing map controller over a two-route result of 5,000 points each with 300 isochrone
// fronts: every overlay rebuilt and sent again (goal: under 30 ms), and one playback step, the
// marker alone (goal: under 1 ms, with no other overlay sent).
#include "Core/Clock.h"
#include "Engine/MapEngine.h"
#include "Routing/Map/RoutingMapController.h"
#include "Routing/RtISO8601.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMapPointsPerRoute = 5'000;
constexpr int kMapFronts = 300;

RoutingResult mapBenchResult()
{
    RoutingResult result;
    const qint64 start = RtISO8601::epochMs(QStringLiteral("2026-05-01T08:00:00.000Z")).value_or(0);
    for (int r = 0; r < 2; ++r) {
        RtOptimizedRoute route;
        route.id = QStringLiteral("route-%1").arg(r);
        route.profile = r == 0 ? RtRouteProfile::sailing : RtRouteProfile::fastest;
        route.points.reserve(kMapPointsPerRoute);
        for (int i = 0; i < kMapPointsPerRoute; ++i) {
            RtRoutePoint point;
            point.lat = 43 + i * 1e-4 + r * 0.01;
            point.lon = 5 + i * 2e-4;
            point.time = RtISO8601::string(start + qint64(i) * 60'000);
            point.twsKn = 8 + i % 20;
            point.twdFromDeg = i % 360;
            point.currentKn = 0.4;
            point.engine = (i / 400) % 2 == 1;
            if (i % 97 == 0)
                point.manoeuvre = QStringLiteral("tack");
            route.points.push_back(point);
        }
        route.departure = route.points.front().time;
        route.arrival = route.points.back().time;
        result.routes.push_back(std::move(route));
    }
    for (int f = 0; f < kMapFronts; ++f) {
        RtRouteIsochrone front;
        front.time = RtISO8601::string(start + qint64(f) * 1'800'000);
        for (int j = 0; j < 120; ++j)
            front.points.push_back({5 + f * 0.003 + j * 1e-3, 43 + j * 1e-3});
        result.isochrones.push_back(std::move(front));
    }
    return result;
}

RoutingModel::Services mapBenchServices()
{
    return RoutingModel::Services{
        Clock::shared(),
        {},
        [] { return WaypointLibrary(); },
        {},
        {},
        {},
        {},
        {},
        [] { return BoatState(); },
        [] { return std::optional<TelemetryPoint>(); },
        [] { return QStringLiteral("0123abcd-0000-4000-8000-000000000000"); },
        [] { return false; },
        [] { return std::optional<QString>(); },
        [] { return std::optional<QString>(); },
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
    };
}

struct MapBench
{
    MapBench()
    {
        engine.setPageCall([this](QString name, JSONValue) -> QCoro::Task<JSONValue> {
            if (name == QStringLiteral("setOverlay"))
                ++overlays;
            co_return JSONValue(true);
        });
        store.result.set(mapBenchResult());
        store.destination.set(RouteLocation{44, 6, QStringLiteral("Arrivée")});
        engine.setReady(true);
        controller.start();
        QCoreApplication::processEvents();
        overlays = 0;
    }

    RoutingModel store{mapBenchServices()};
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
        index = (index + 1) % kMapPointsPerRoute;
        bench.store.playbackIndex.set(index);
        QCoreApplication::processEvents(); // the marker's re-run and its send
    }
    state.counters["overlaysPerStep"] = double(bench.overlays) / double(state.iterations());
}
BENCHMARK(BM_PlaybackStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Clock::shared().useVirtualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
