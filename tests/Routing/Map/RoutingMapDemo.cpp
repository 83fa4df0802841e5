// Routes a passage through the weather router (the roads of Marseille to south of Porquerolles past a soft passage
// point off Cassis, a westerly that veers through the day) and draws it on a shown routing map
// with its fronts, time markers, endpoints and the wind layer, then saves the window as a PNG.
// Run by hand under a display: routing_map_demo light|dark|nightRed out.png [passage [zoom]]
// The passage is "marseille" (that one, the default), "glenan" (Concarneau to the Glénan's
// Chambre) or "douarnenez" (Brest to Douarnenez), among the islets and rocks of Brittany, drawn
// over the land the map shows near the coast, or one of the harbour passages at the planner's
// defaults: "molene" (Le Conquet to Molène), "moines" (Port-Navalo to the Île aux Moines) or
// "vannes" (Port-Navalo to Vannes), and "vannesnord" and "marina" (to Vannes and to its marina up
// the river) in a steady northerly of 14 knots, dead upwind; a zoom centres the map on the
// arrival at that zoom once the route is framed. Each route's legs are checked
// against the router's coastline and the count of those that cross it printed.
#include "Core/Clock.h"
#include "Engine/EngineScheme.h"
#include "Engine/MapEngine.h"
#include "Routing/Map/RoutingMapController.h"
#include "Routing/Router/WeatherRouter.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingLandTiles.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWebEngineQuick/QtWebEngineQuick>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

RouterWeatherSample mapDemoWind(qint64 epochMs, qint64 startMs)
{
    const double hours = double(epochMs - startMs) / 3'600'000.0;
    return RouterWeatherSample::wind(11 + 0.5 * hours, std::fmod(280 + 6 * hours, 360), 15 + hours);
}

RoutingModel::Services mapDemoServices()
{
    return RoutingModel::Services{
        Clock::shared(), {}, [] { return WaypointLibrary(); }, {}, {}, {}, {}, {},
        [] { return BoatState(); }, [] { return std::optional<TelemetryPoint>(); },
        [] { return u"0123abcd-0000-4000-8000-000000000000"_s; }, [] { return false; },
        [] { return std::optional<QString>(); }, [] { return std::optional<QString>(); },
        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    };
}

} // namespace

int main(int argc, char **argv)
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    const QString theme = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"light"_s;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : u"routing-map.png"_s;
    const QString passage = argc > 3 ? QString::fromLocal8Bit(argv[3]) : u"marseille"_s;
    const double closeZoom = argc > 4 ? QString::fromLocal8Bit(argv[4]).toDouble() : 0;

    // the departure at the coming hour, so that the page's forecast covers the passage
    const qint64 startMs = (QDateTime::currentMSecsSinceEpoch() / 3'600'000 + 1) * 3'600'000;
    RoutingRequest request;
    request.origin = {43.255, 5.290, u"Rade de Marseille"_s};
    request.destination = {42.975, 6.200, u"Sud de Porquerolles"_s};
    request.waypoints = {RouteWaypoint{43.120, 5.560, u"Au large de Cassis"_s, u"soft"_s, 1.5}};
    if (passage == u"glenan"_s) {
        request.origin = {47.862, -3.922, u"Concarneau"_s};
        request.destination = {47.7225, -3.998, u"La Chambre, Glénan"_s};
        request.waypoints = std::vector<RouteWaypoint>{};
    } else if (passage == u"douarnenez"_s) {
        request.origin = {48.370, -4.480, u"Brest"_s};
        request.destination = {48.105, -4.345, u"Douarnenez"_s};
        request.waypoints = std::vector<RouteWaypoint>{};
    } else if (passage == u"molene"_s) {
        request.origin = {48.3597, -4.7695, u"Le Conquet"_s};
        request.destination = {48.3955, -4.9555, u"Molène"_s};
        request.waypoints = std::vector<RouteWaypoint>{};
    } else if (passage == u"moines"_s) {
        request.origin = {47.5478, -2.9175, u"Port-Navalo"_s};
        request.destination = {47.5990, -2.8460, u"Île aux Moines"_s};
        request.waypoints = std::vector<RouteWaypoint>{};
    } else if (passage == u"vannes"_s || passage == u"vannesnord"_s) {
        request.origin = {47.5478, -2.9175, u"Port-Navalo"_s};
        request.destination = {47.6280, -2.7780, u"Vannes"_s};
        request.waypoints = std::vector<RouteWaypoint>{};
    } else if (passage == u"marina"_s) {
        request.origin = {47.5478, -2.9175, u"Port-Navalo"_s};
        request.destination = {47.6530, -2.7560, u"Port de Vannes"_s};
        request.waypoints = std::vector<RouteWaypoint>{};
    }
    // the harbour passages at the planner's defaults: 0.5 NM off the coast, 30-minute isochrones
    const bool northerly = passage == u"vannesnord"_s || passage == u"marina"_s;
    const bool harbour = passage == u"molene"_s || passage == u"moines"_s || passage == u"vannes"_s || northerly;
    request.constraints.coastBufferNm = harbour ? 0.5 : 0.2;
    request.departure = RtISO8601::string(startMs);
    request.boat = u"cruiser_40ft"_s;
    request.profiles = {RtRouteProfile::sailing, RtRouteProfile::fastest};
    request.options.isochroneIntervalMinutes = passage == u"marseille"_s ? 60 : harbour ? 30 : 10;
    const RouterAnalyticWeather weather(
        [startMs, northerly](double, double, qint64 epochMs) {
            return northerly ? RouterWeatherSample::wind(14, 0, 18) : mapDemoWind(epochMs, startMs);
        });
    const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    RouterContext context;
    context.weather = &weather;
    context.land = land.get();
    context.modelRunAt = RtISO8601::string(startMs - 6 * 3'600'000);
    const auto outcome = WeatherRouter::route(request, context);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome)) {
        std::fprintf(stderr, "routing failed: %s\n", failure->message.toUtf8().constData());
        return 1;
    }
    const RoutingResult result = std::get<RoutingResult>(outcome);
    std::printf("%zu routes, %zu fronts\n", result.routes.size(), result.isochrones.size());
    for (const RtOptimizedRoute &route : result.routes) {
        int ashore = 0;
        for (size_t i = 1; i < route.points.size(); ++i)
            ashore += land->clear(route.points[i - 1].lat, route.points[i - 1].lon, route.points[i].lat, route.points[i].lon, 0) ? 0 : 1;
        std::printf("route %s: %zu points, %d legs over land\n", route.id.toUtf8().constData(), route.points.size(), ashore);
    }

    RoutingModel model(mapDemoServices());
    model.origin.set(request.origin);
    model.destination.set(request.destination);
    model.waypoints.set(*request.waypoints);
    model.result.set(result);
    RoutingUserPresets presets = model.settings();
    presets.isochroneIntervalMinutes = request.options.isochroneIntervalMinutes;
    model.setSettings(presets);
    if (!result.routes.empty())
        model.playbackIndex.set(int(result.routes.front().points.size() / 3));

    QQmlEngine qml;
    qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport PelorinLink.Engine\nMapEngineView { width: 1200; height: 800 }",
                      QUrl(u"qrc:/RoutingMapDemo.qml"_s));
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
    if (!view) {
        std::fprintf(stderr, "%s\n", component.errorString().toUtf8().constData());
        return 1;
    }
    QQuickWindow window;
    window.resize(1200, 800);
    view->setParentItem(window.contentItem());
    window.show();
    MapEngine::Options options;
    options.qmlEngine = &qml;
    RoutingLandTiles::serve(EngineScheme::shared());
    MapEngine engine(u"routing"_s, MapEngine::Surface::View, options);
    engine.setTheme(theme);
    view->setProperty("engine", QVariant::fromValue(&engine));
    RoutingMapController map(engine, model, RoutingMapController::Services::program(model));
    map.setDark(theme != u"light"_s);
    map.start();

    if (closeZoom > 0)
        QTimer::singleShot(15'000, &app, [&] {
            engine.send(u"camera"_s, JSONValue::object({{"lat", request.destination.lat},
                                                        {"lon", request.destination.lon},
                                                        {"zoom", closeZoom}}));
        });
    QTimer::singleShot(25'000, &app, [&] {
        const bool saved = window.grabWindow().save(out);
        std::printf("%s %s: %s, weather \"%s\" shown %d\n", saved ? "saved" : "could not save", out.toUtf8().constData(),
                    theme.toUtf8().constData(), map.weatherMessage().toUtf8().constData(), int(map.weatherDisplayed()));
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
