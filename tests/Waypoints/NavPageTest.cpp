// The relaunch and the map editing against the real map page in an offscreen web engine: the
// program's weather router answers the "route" service over the page's weather, and the page's
// test command posts the taps and drags a hand would make.
#include "Core/Fmt.h"
#include "NavLayerFixture.h"

#include "../Engine/MapEngineFixture.h"

#include "Core/AppConfig.h"
#include "Routing/Service/RoutingNativeServices.h"
#include "Shared/CacheFile.h"
#include "Waypoints/NavigationTargetBarModel.h"
#include "Waypoints/RouteRelauncher.h"

#include "Support/DevServer.h"

#include <QtCore/QScopeGuard>

namespace {

/** A square exclusion zone of ±`half` degrees around (lat, lon), as stored with a routing. */
JSONValue squareZone(double lat, double lon, double half)
{
    JSONValue::Array points;
    // The corners follow the outline; swapping two neighbours would make the edges cross. With
    // half = 0.02 around (47, -4) the square spans 46.98 to 47.02 and -4.02 to -3.98.
    for (const auto &[dLat, dLon] : {std::pair{-half, -half}, {-half, half}, {half, half}, {half, -half}})
        points.push_back(JSONValue::object({{"lat", lat + dLat}, {"lon", lon + dLon}}));
    return JSONValue::object({{"name", "z"}, {"points", JSONValue(std::move(points))}});
}

class NavPageTest : public MapEngineFixture
{
};

// Follows one route through two relaunches, one that succeeds after moving the start and one that
// can't, then edits a waypoint through events sent by the page.
TEST_F(NavPageTest, TheRealPageRoutesAndReportsTheHand)
{
    DevServer server;
    // Must come before the login, so that the requests go to the local test server.
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client(Clock::shared());
    (void)TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
    NavDataStore store({client, Clock::shared(), []() -> std::optional<QString> { return std::nullopt; },
                        CacheFile::dataFolder(u"nav-page"_qs)});
    const std::unique_ptr<MapEngine> page = makeEngine(u"services"_qs);
    TestAsync::await(page->ready());
    RoutingNativeServices::install(*page);
    int routeCalls = 0;
    // Wraps the handler that install() registered. The capture fetches it before registerNative
    // replaces it, so each call is counted and then passed on to the real router.
    page->registerNative(u"route"_qs, [router = page->native(u"route"_qs), &routeCalls](JSONValue arguments,
                                                                                      CancelToken cancel) {
        ++routeCalls;
        return router(std::move(arguments), std::move(cancel));
    });
    // The page's weather runs on the page's own clock and moves with the hour: from some hours no
    // route leaves the zone. The page tells the program's (virtual) time, so every run routes in
    // the same weather.
    runScript(*page, QStringLiteral("Date.now = () => %1;").arg(time.clock().epochMs()));

    // a start inside a small zone is moved 1.5 NM towards the destination, east
    ActiveNavigationRoute route = eastboundRoute(u"a"_qs, 4, time.clock().epochMs());
    route.settings = JSONValue::object({{"profile", "sailing"},
                                        {"exclusionZones", JSONValue::array({squareZone(47, -4, 0.02)})}});
    const QDateTime now = Clock::shared().now();
    const JSONValue request = RouteRelauncher::buildRequest(route, {47, -4}, 0, u"Bateau"_qs, now, {});
    const RouteRelauncher::Outcome outcome =
        TestAsync::await(RouteRelauncher::relaunch(route, request, u"Route a · 14:05"_qs, {*page, client, store}));
    // At latitude 47 a degree of longitude is about 41 NM, so the zone's east edge lies some 0.8
    // NM from the start. One step of 1.5 NM, about 0.037°, brings the start to roughly -3.963,
    // clear of the edge at -3.98.
    EXPECT_EQ(outcome.originShiftNm, 1.5);
    EXPECT_TRUE(outcome.savedInRouting);
    EXPECT_GT(outcome.route.origin.lon, -4 + 0.02);
    ASSERT_GE(outcome.route.waypoints.size(), 2u);
    // The relaunch computes new waypoints, but the last one must still carry the destination's
    // name, and the id and settings must survive too.
    EXPECT_EQ(outcome.route.waypoints.back().name, u"Arrivée"_qs);
    EXPECT_EQ(outcome.route.id, u"a"_qs);
    EXPECT_EQ(*(*outcome.route.settings)["profile"], JSONValue("sailing"));
    EXPECT_TRUE((*outcome.route.settings)["exclusionZones"]);
    // The relaunched route must also have replaced the active one in the store, equal in every
    // compared field.
    EXPECT_EQ(store.activeRoutes().front(), outcome.route);
    // the relaunched route can be relaunched in turn: its settings read back
    const JSONValue again = RouteRelauncher::buildRequest(outcome.route, {47, -3.9}, 1, u"Bateau"_qs, now, {});
    EXPECT_EQ(*again["profiles"], JSONValue::array({"sailing"}));

    // inside a zone wider than 3 NM every start fails, with the router's message and code
    route.settings = JSONValue::object({{"exclusionZones", JSONValue::array({squareZone(47, -4, 0.2)})}});
    try {
        (void)TestAsync::await(RouteRelauncher::relaunch(
            route, RouteRelauncher::buildRequest(route, {47, -4}, 0, u"Bateau"_qs, now, {}), u"x"_qs,
            {*page, client, store}));
        // Reached only if the relaunch returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const EngineError &error) {
        EXPECT_TRUE(error.message().startsWith(u"Le départ se trouve dans la zone d’exclusion"_qs))
            << error.message().toStdString();
        EXPECT_EQ(error.code(), RouteRelauncher::kNoFeasibleCode);
    }
    // The first relaunch asks the router twice, from the original start and from 1.5 NM on. The
    // second asks three times, at 0, 1.5 and 3 NM, before it gives up.
    EXPECT_EQ(routeCalls, 2 + 3);
    EXPECT_TRUE(received(*page).filter(u"route"_qs).isEmpty());

    // the layer draws on the page, and the page's taps and drags edit through it
    NavRouteState routes(NavRouteState::Services{store, Clock::shared(), {}, {}, {}, {}});
    NavDataLayer layer(NavDataLayer::Services{store, routes, Clock::shared(), {}});
    store.updateLibrary([](WaypointLibrary &library) { library.waypoints.push_back({u"w1"_qs, u"Roche"_qs, 47.1, -3.9}); });
    layer.attach(page.get());
    TestAsync::spin();
    // Awaiting the call means the page has handled the command; the spin afterwards lets the
    // resulting edits and redraws run before the next check.
    const auto emit = [&](JSONValue::Object event) {
        (void)TestAsync::await(page->call(u"emitTestEvent"_qs, JSONValue(std::move(event))));
        TestAsync::spin();
    };
    // A hit names the overlay and the feature id, which for a waypoint is "wp:" followed by its
    // library id.
    emit({{u"type"_qs, u"tap"_qs}, {u"lat"_qs, 47.1}, {u"lon"_qs, -3.9},
          {u"hits"_qs, JSONValue::array({JSONValue::object({{"overlay", "nav-waypoints"}, {"id", "wp:w1"}})})}});
    EXPECT_EQ(layer.popup(), NavDataLayerPopup::waypoint(u"w1"_qs));
    emit({{u"type"_qs, u"dragEnd"_qs}, {u"id"_qs, u"wp:w1"_qs}, {u"lat"_qs, 47.3}, {u"lon"_qs, -3.5}});
    EXPECT_EQ(store.library().waypoints.front().lat, 47.3);
    // A drag of an id the library doesn't hold must be ignored and must not create a point.
    emit({{u"type"_qs, u"dragEnd"_qs}, {u"id"_qs, u"wp:gone"_qs}, {u"lat"_qs, 1}, {u"lon"_qs, 1}});
    EXPECT_EQ(store.library().waypoints.size(), 1u);
    TestAsync::spin();
    const JSONValue state = pageState(*page);
    // Each overlay must exist on the page, even nav-zones, although this test adds no zone to the
    // library.
    for (const char *overlay : {"nav-zones", "nav-routes", "nav-route-shadow", "nav-waypoints", "nav-edit"})
        EXPECT_TRUE((*state["overlays"])[overlay]) << overlay;
    const JSONValue waypoints = *(*(*state["overlays"])["nav-waypoints"])["data"];
    // GeoJSON puts longitude first, so the point dragged to 47.3, -3.5 reads back as [-3.5, 47.3].
    EXPECT_EQ(*(*waypoints["features"]->asArray()->front()["geometry"])["coordinates"], JSONValue::array({-3.5, 47.3}));
}

// Checks that what is tapped on the page decides which popup the bar shows, and that a long press
// can become the GOTO target.
TEST_F(NavPageTest, ThePagesTapsAndLongPressFillTheTargetBar)
{
    APIClient client(Clock::shared());
    NavDataStore store({client, Clock::shared(), []() -> std::optional<QString> { return std::nullopt; },
                        CacheFile::dataFolder(u"nav-page-bar"_qs)});
    NavRouteState routes(NavRouteState::Services{store, Clock::shared(), {}, {}, {}, {}});
    NavDataLayer layer(NavDataLayer::Services{store, routes, Clock::shared(), {}});
    NavigationTargetBarModel bar(
        {store, routes, layer, Clock::shared(), [] { return BoatState(); }, [] { return std::optional<JSONValue>(); }});
    const std::unique_ptr<MapEngine> page = makeEngine(u"navigation"_qs);
    TestAsync::await(page->ready());
    // Waypoint, zone and route are all in place before the layer is attached, so each kind of
    // feature can be tapped.
    store.updateLibrary([](WaypointLibrary &library) {
        library.waypoints.push_back({u"w1"_qs, u"Roche"_qs, 47.1, -3.9});
        ExclusionZone zone;
        zone.id = u"z1"_qs;
        zone.name = u"Parc"_qs;
        zone.points = {{47.0, -3.0}, {47.2, -3.0}, {47.2, -3.3}};
        library.zones->push_back(zone);
    });
    store.sendRoute(eastboundRoute(u"r"_qs, 3, Clock::shared().epochMs()));
    layer.attach(page.get());
    // the map point menu's "Ajouter un waypoint ici" hands the pressed position to the layer
    const QUuid menu = page->listen([&](const EngineEvent &event) {
        // The listener receives other events too, including the taps below, and must let them
        // pass.
        if (event.type == QLatin1String("longPress"))
            layer.handleLongPress(event.body["lat"]->asDouble().value_or(0), event.body["lon"]->asDouble().value_or(0),
                                  page.get());
    });
    // Declared after the page and the listener, so it runs before the page is destroyed, even if
    // an assertion leaves the test early.
    const auto closeMenu = qScopeGuard([&] { page->unlisten(menu); });
    TestAsync::spin();
    const auto emit = [&](JSONValue::Object event) {
        (void)TestAsync::await(page->call(u"emitTestEvent"_qs, JSONValue(std::move(event))));
        TestAsync::spin();
    };
    // The position is the same for each tap: the hit list alone decides what was touched, even for
    // a zone that lies elsewhere.
    const auto tapOn = [&](const char *overlay, const char *id) {
        emit({{u"type"_qs, u"tap"_qs}, {u"lat"_qs, 47.1}, {u"lon"_qs, -3.9},
              {u"hits"_qs, JSONValue::array({JSONValue::object({{"overlay", overlay}, {"id", id}})})}});
    };
    tapOn("nav-waypoints", "wp:w1");
    EXPECT_EQ(bar.popupKind(), u"waypoint"_qs);
    EXPECT_EQ(bar.popup().value(u"title"_qs), u"Roche"_qs);
    tapOn("nav-zones", "zone:z1");
    EXPECT_EQ(bar.popupKind(), u"zone"_qs);
    EXPECT_EQ(bar.popup().value(u"title"_qs), u"Parc"_qs);
    // The id holds the route id and a zero-based index, while the badge counts from one: index 2
    // is the third point and shows "3".
    tapOn("nav-routes", "rp:r:2");
    EXPECT_EQ(bar.popupKind(), u"routePoint"_qs);
    EXPECT_EQ(bar.popup().value(u"badge"_qs), u"3"_qs);
    tapOn("nav-route-shadow", "shadow:r");
    EXPECT_EQ(bar.popupKind(), u"shadow"_qs);
    // A tap that hits nothing closes the open popup, which leaves the kind empty.
    emit({{u"type"_qs, u"tap"_qs}, {u"lat"_qs, 47.1}, {u"lon"_qs, -3.9}, {u"hits"_qs, JSONValue::array({})}});
    EXPECT_EQ(bar.popupKind(), QString());

    emit({{u"type"_qs, u"longPress"_qs}, {u"lat"_qs, 43.123456}, {u"lon"_qs, 5.987654}});
    EXPECT_TRUE(bar.longPressShown());
    // The message shows the formatted position, while the target checked below keeps the full
    // value.
    EXPECT_EQ(bar.longPressMessage(), Fmt::coordinate(43.123456, 5.987654));
    EXPECT_TRUE(bar.zoneActionShown());
    // Accepting the long press takes its panel away and makes the pressed position the store's
    // active waypoint, which the bar then shows as its target.
    bar.gotoHere();
    EXPECT_FALSE(bar.longPressShown());
    EXPECT_EQ(bar.target().value(u"caption"_qs), u"GOTO"_qs);
    EXPECT_EQ(store.activeWaypoint()->lat, 43.123456);
}

} // namespace
