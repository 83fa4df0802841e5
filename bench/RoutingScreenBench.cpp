// The routing module shown over a restored result of two routes of 5,000 points each with 300
// isochrone fronts: the screen made, its view laid out in an offscreen window and the first frame
// drawn, the store started and every map overlay sent to a page-less engine (goal: under 300 ms).
#include "BenchMain.h"
#include "RoutingBenchResult.h"

#include "Core/Clock.h"
#include "Engine/MapEngine.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/RoutingScreen.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/RoutingHandoff.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ShowTheRoutingModuleOverARestoredResult(benchmark::State &state)
{
    const RoutingResult result = routingBenchResult();
    TelemetryStore telemetry;
    RoutingHandoff inbox;
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport PelorinLink.Routing.UI\nRoutingScreenView { property QtObject given; screen: given }",
                      QUrl(QStringLiteral("qrc:/RoutingScreenBench.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    int overlays = 0;
    for (auto _ : state) {
        RoutingModel store(routingBenchServices());
        store.result.set(result);
        store.routingFormOpen.set(false);
        store.destination.set(RouteLocation{44, 6, QStringLiteral("Arrivée")});
        MapEngine engine(QStringLiteral("routing"));
        engine.setPageCall([&overlays](QString name, JSONValue) -> QCoro::Task<JSONValue> {
            if (name == QStringLiteral("setOverlay"))
                ++overlays;
            co_return JSONValue(true);
        });
        engine.setReady(true);
        RoutingScreen screen(store,
                             RoutingScreen::Services{Clock::shared(), telemetry, inbox, {}, {},
                                                     [](RoutingModel &) {
                                                         return RoutingMapController::Services{Clock::shared(), {}, {}, {}, {}, {}};
                                                     }});
        screen.setEngine(&engine);
        QQuickWindow window;
        window.resize(1280, 800);
        window.show();
        std::unique_ptr<QObject> view(
            component.createWithInitialProperties({{QStringLiteral("given"), QVariant::fromValue<QObject *>(&screen)}}));
        auto *item = qobject_cast<QQuickItem *>(view.get());
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(1280, 800));
        QCoreApplication::processEvents(); // the start task, the controller's renders and their sends
        (void)window.grabWindow();
        view.reset();
    }
    state.counters["overlaysPerShow"] = double(overlays) / double(state.iterations());
}
// The read-back of the frame into an image is counted too.
BENCHMARK(BM_ShowTheRoutingModuleOverARestoredResult)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QApplication>(argc, argv);
}
