// One drag event of the zone editor with 50 zones drawn (goal: under 0.3 ms): the bounds rule,
// both overlays' features built and the zones overlay written and handed to the engine (a
// page-less one that answers at once; the handles overlay is not sent during a drag).
#include "BenchMain.h"

#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"
#include "Offline/OfflineWeatherModel.h"
#include "Offline/ZoneMapEditor.h"

#include <QtCore/QEventLoop>

namespace {

void BM_DragEventFiftyZones(benchmark::State &state)
{
    QTemporaryDir folder;
    OfflineStore offline(folder.path());
    NetworkMonitor network;
    MapEngine services(QStringLiteral("bench-services"));
    services.setReady(true);
    services.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> { co_return JSONValue(); });
    MapEngine map(QStringLiteral("bench-zones"));
    map.setReady(true);
    int sends = 0;
    map.setPageCall([&sends](QString, JSONValue) -> QCoro::Task<JSONValue> {
        ++sends;
        co_return JSONValue(true);
    });
    OfflineWeatherModel model({services, offline, network, Clock::shared(), nullptr});
    OfflineSettings settings;
    for (int i = 0; i < 50; ++i) {
        const double south = -60 + i * 2.1;
        settings.zones.push_back({QStringLiteral("zone-%1-0b5e5c2e-8a4f").arg(i), QStringLiteral("Zone %1").arg(i + 1),
                                  {south, -40.25 + i, south + 1.75, -30.5 + i}, QStringLiteral("coastal")});
    }
    model.replaceSettings(settings);
    model.setActiveZoneId(settings.zones[25].id);
    ZoneMapEditor editor(map, model);
    editor.attach();
    QCoreApplication::processEvents();

    const auto event = [](double lat, double lon) {
        return EngineEvent{QStringLiteral("dragging"),
                           JSONValue::object({{"type", "dragging"}, {"overlay", "offline-zone-handles"}, {"id", "ne"},
                                              {"lat", lat}, {"lon", lon}})};
    };
    const EngineEvent a = event(-4.0, -13.0);
    const EngineEvent b = event(-4.5, -12.5);
    bool flip = false;
    for (auto _ : state) {
        map.tell(flip ? a : b);
        flip = !flip;
    }
    state.counters["sends"] = benchmark::Counter(double(sends), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DragEventFiftyZones)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    QCoreApplication app(argc, argv);
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
