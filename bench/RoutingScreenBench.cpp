// The routing module shown over a restored result of two routes of 5,000 points each with 300
// isochrone fronts: the screen made, its view laid out in an offscreen window and the first frame
// drawn, the store started and every map overlay sent to a page-less engine (goal: under 300 ms).
#include "Core/Clock.h"
#include "Engine/MapEngine.h"
#include "Routing/RtISO8601.h"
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

constexpr int kScreenPointsPerRoute = 5'000;
constexpr int kScreenFronts = 300;

RoutingResult screenBenchResult()
{
    RoutingResult result;
    const qint64 start = RtISO8601::epochMs(QStringLiteral("2026-05-01T08:00:00.000Z")).value_or(0);
    for (int r = 0; r < 2; ++r) {
        RtOptimizedRoute route;
        route.id = QStringLiteral("route-%1").arg(r);
        route.profile = r == 0 ? RtRouteProfile::sailing : RtRouteProfile::fastest;
        route.points.reserve(kScreenPointsPerRoute);
        for (int i = 0; i < kScreenPointsPerRoute; ++i) {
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
    for (int f = 0; f < kScreenFronts; ++f) {
        RtRouteIsochrone front;
        front.time = RtISO8601::string(start + qint64(f) * 1'800'000);
        for (int j = 0; j < 120; ++j)
            front.points.push_back({5 + f * 0.003 + j * 1e-3, 43 + j * 1e-3});
        result.isochrones.push_back(std::move(front));
    }
    return result;
}

RoutingModel::Services screenBenchServices()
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

void BM_ShowTheRoutingModuleOverARestoredResult(benchmark::State &state)
{
    const RoutingResult result = screenBenchResult();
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
        RoutingModel store(screenBenchServices());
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
                             RoutingScreen::Services{Clock::shared(), telemetry, inbox, {}, {}, {}, {}, {},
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "fr_FR.UTF-8");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
