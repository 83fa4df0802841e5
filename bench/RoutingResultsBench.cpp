// The routes list of the routing results over a store holding 3 current routes and 500 saved
// routings: the rows rebuilt after a store change (goal: under 5 ms), and one scroll step of
// the list offscreen with its frame; one playback step on a 50,000-point route (goal: under 2 ms).
#include "Core/Clock.h"
#include "Routing/Results/RoutingPlaybackModel.h"
#include "Routing/Results/RoutingRoutesListModel.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

RtOptimizedRoute resultsBenchRoute(const QString &id, int hour)
{
    RtOptimizedRoute route;
    route.id = id;
    route.departure = QStringLiteral("2026-05-01T08:00:00.000Z");
    route.arrival = QStringLiteral("2026-05-%1T%2:30:00.000Z").arg(2 + hour / 24, 2, 10, QLatin1Char('0')).arg(hour % 24, 2, 10, QLatin1Char('0'));
    route.weatherModel = QStringLiteral("gfs");
    route.weatherModelRunAt = QStringLiteral("2026-05-01T00:00:00Z");
    for (int i = 0; i < 200; ++i) {
        RtRoutePoint point;
        point.lat = 43 + i * 1e-3;
        point.lon = 5 + i * 1e-3;
        point.time = route.departure;
        point.engine = i == 150;
        route.points.push_back(point);
    }
    return route;
}

RoutingModel::Services resultsBenchServices()
{
    return RoutingModel::Services{
        Clock::shared(),
        [](RoutingRequest, CancelToken) -> QCoro::Task<RoutingResult> { co_return RoutingResult{}; },
        [] { return WaypointLibrary(); },
        {}, {}, {}, {}, {},
        [] { return BoatState(); },
        [] { return std::optional<TelemetryPoint>(); },
        [] { return QStringLiteral("0123abcd-0000-4000-8000-000000000000"); },
        [] { return false; },
        [] { return std::optional<QString>(); },
        [] { return std::optional<QString>(); },
        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    };
}

/** 3 current routes and 500 saved routings, a third of them shown on the map. */
void fill(RoutingModel &store)
{
    store.setDestination({43.0, 6.0, QStringLiteral("Porquerolles")}, false);
    store.currentRequest.set(*store.buildRequest(std::nullopt));
    RoutingResult result;
    for (int i = 0; i < 3; ++i)
        result.routes.push_back(resultsBenchRoute(QStringLiteral("current-%1").arg(i), 5 + i * 7));
    store.result.set(result);
    std::vector<RtSavedRoute> saved;
    std::map<QString, bool> visible;
    for (int i = 0; i < 500; ++i) {
        RtSavedRoute routing;
        routing.id = QStringLiteral("sr-%1").arg(i);
        routing.name = i % 7 ? QStringLiteral("Routage %1").arg(i) : QStringLiteral("Best Match vers Groix");
        routing.result.routes = {resultsBenchRoute(QStringLiteral("r"), (i * 37) % 600)};
        saved.push_back(std::move(routing));
        if (i % 3 == 0)
            visible[saved.back().id] = true;
    }
    store.savedRoutes.set(std::move(saved));
    store.visibleSavedRouteIds.set(std::move(visible));
}

void BM_RoutesListRebuildAfterAStoreChange(benchmark::State &state)
{
    RoutingModel store(resultsBenchServices());
    fill(store);
    RoutingRoutesListModel list(store);
    QCoreApplication::processEvents();
    int tick = 0;
    for (auto _ : state) {
        // a tick in compare mode: every row's state is read again
        store.selectedComparisonIds.set({QStringLiteral("saved:sr-%1:r").arg(tick++ % 500)});
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows"] = double(list.rowCount());
}
BENCHMARK(BM_RoutesListRebuildAfterAStoreChange)->Unit(benchmark::kMillisecond);

void BM_RoutesListScroll(benchmark::State &state)
{
    RoutingModel store(resultsBenchServices());
    fill(store);
    RoutingRoutesListModel list(store);
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/PelorinLink/Routing/qml/RoutingRoutesList.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(420, 900);
    window.show();
    std::unique_ptr<QObject> view(
        component.createWithInitialProperties({{QStringLiteral("list"), QVariant::fromValue(static_cast<QObject *>(&list))}}));
    auto *item = qobject_cast<QQuickItem *>(view.get());
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(420, 900));
    QQuickItem *rows = item->findChild<QQuickItem *>(QStringLiteral("routeRows"));
    if (!rows) {
        state.SkipWithError("no list");
        return;
    }
    (void)window.grabWindow();
    double y = 0;
    for (auto _ : state) {
        // one step of a quick scroll: 120 px, new rows made at the bottom, old ones reused
        y += 120;
        if (y > rows->property("contentHeight").toDouble() - 800)
            y = 0;
        rows->setProperty("contentY", y);
        (void)window.grabWindow();
    }
    state.counters["rows"] = double(list.rowCount());
}
// One scroll step and its frame, read back into an image (the read-back is not part of a shown frame).
BENCHMARK(BM_RoutesListScroll)->Unit(benchmark::kMillisecond);

/** One route of 50,000 points a minute apart, 100 sails and engine stretches. */
RtOptimizedRoute longPlaybackRoute()
{
    RtOptimizedRoute route;
    route.id = QStringLiteral("long");
    route.departure = QStringLiteral("2026-05-01T08:00:00.000Z");
    const qint64 base = *RtISO8601::epochMs(route.departure);
    route.points.reserve(50000);
    for (int i = 0; i < 50000; ++i) {
        RtRoutePoint point;
        point.lat = 43 + i * 1e-5;
        point.lon = 5 + i * 1e-5;
        point.time = RtISO8601::string(base + qint64(i) * 60000);
        point.sogKn = 5 + (i % 40) * 0.1;
        point.stwKn = 4.8 + (i % 40) * 0.1;
        point.twsKn = 10 + (i % 17);
        point.gustKn = 14 + (i % 17);
        point.twaDeg = 40 + (i % 140);
        point.engine = (i / 700) % 9 == 4;
        point.sail = QStringLiteral("Voile %1").arg((i / 500) % 100);
        route.points.push_back(point);
    }
    return route;
}

void BM_PlaybackStepOnA50000PointRoute(benchmark::State &state)
{
    RoutingModel store(resultsBenchServices());
    RoutingResult result;
    result.routes.push_back(longPlaybackRoute());
    store.result.set(result);
    RoutingPlaybackModel playback(store);
    QCoreApplication::processEvents();
    int rebuilt = 0;
    QObject::connect(&playback, &RoutingPlaybackModel::routeChanged, [&rebuilt] { ++rebuilt; });
    int index = 0;
    for (auto _ : state) {
        // one playback step: cards, summary, chart rule and mark, timeline marker and lane
        index = (index + 1) % 50000;
        store.playbackIndex.set(index);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(playback.cards());
        benchmark::DoNotOptimize(playback.progress());
    }
    state.counters["lanes"] = double(playback.lanes().size());
    // lanes, capsules and lines are built per route, not per step
    state.counters["routeRebuilds"] = double(rebuilt);
}
BENCHMARK(BM_PlaybackStepOnA50000PointRoute)->Unit(benchmark::kMillisecond);

void BM_PlaybackRouteChangeOnA50000PointRoute(benchmark::State &state)
{
    RoutingModel store(resultsBenchServices());
    RoutingResult result;
    result.routes.push_back(longPlaybackRoute());
    store.result.set(result);
    RoutingPlaybackModel playback(store);
    QCoreApplication::processEvents();
    int tick = 0;
    for (auto _ : state) {
        // the chosen metric changes: lines and domain built again, lanes kept
        playback.setMetric(tick++ % 2 ? QStringLiteral("sog") : QStringLiteral("wind"));
        benchmark::DoNotOptimize(playback.valueLine());
    }
}
BENCHMARK(BM_PlaybackRouteChangeOnA50000PointRoute)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "fr_FR.UTF-8");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    Clock::shared().useVirtualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
