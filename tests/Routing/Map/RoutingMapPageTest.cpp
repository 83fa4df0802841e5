// The routing overlays and commands as the real map page holds them (offscreen web engine):
// every overlay at its z with the features sent, the fit box with its padding, the weather
// command, and the night-red theme the page was started in.
#include "RoutingMapHarness.h"

#include "Core/NetworkMonitor.h"
#include "Shared/WaypointSymbol.h"

#include <QtCore/QFile>

#include <algorithm>
#include "Routing/Map/RtMapOverlays.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class RoutingMapPageTest : public RoutingMapFixture
{
protected:
    std::unique_ptr<MapEngine> pageEngine()
    {
        MapEngine::Options options;
        options.network = &network;
        auto made = std::make_unique<MapEngine>(u"routing"_s, MapEngine::Surface::Page, options);
        made->setTheme(u"nightRed"_s);
        return made;
    }

    static JSONValue pageState(MapEngine &page)
    {
        return TestAsync::await(page.call(u"pageState"_s, JSONValue(JSONValue::Object{})), 60s);
    }

    NetworkMonitor network;
};

TEST_F(RoutingMapPageTest, ThePageHoldsEveryRoutingOverlayAsSent)
{
    catalog = rangeCatalog();
    RtOptimizedRoute first = eastRoute(u"r1"_s, 120);
    first.points[60].manoeuvre = u"gybe"_s;
    model->waypoints.set({RouteWaypoint{43.25, 5.4, u"p"_s, u"soft"_s, 0.5}});
    model->setDestination({43.3, 5.6, u"Arrivée"_s}, false);
    model->result.set(serviceResult({first, eastRoute(u"r2"_s, 80, RtRouteProfile::fastest)}));
    for (WaypointSymbol symbol : WaypointSymbols::kAll) {
        SavedWaypoint waypoint;
        waypoint.id = u"w-"_s + WaypointSymbols::text(symbol);
        waypoint.name = WaypointSymbols::text(symbol);
        waypoint.symbol = symbol;
        waypoint.lat = 43.0 + 0.01 * int(symbol);
        waypoint.lng = 5.0;
        library.waypoints.push_back(waypoint);
    }
    model->playbackIndex.set(60);

    std::unique_ptr<MapEngine> page = pageEngine();
    TestAsync::await(page->ready(), 60s);
    RoutingMapController map(*page, *model, mapServices());
    map.setDark(true);
    map.setInsets(300, 0, 0);
    map.start();
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const JSONValue state = pageState(*page);
        return state["weather"] && !state["weather"]->isNull() && (*state["overlays"])["rt-boat"];
    }, 60s));
    const JSONValue state = pageState(*page);
    EXPECT_EQ(*(*state["init"])["theme"], JSONValue("nightRed"));

    const JSONValue &held = *state["overlays"];
    const std::vector<std::pair<const char *, int>> stack{
        {"rt-zones", 10}, {"rt-iso", 20},     {"rt-preview", 22},  {"rt-search", 26},    {"rt-routes", 30}, {"rt-soft", 35},
        {"rt-vectors", 40}, {"rt-library", 45}, {"rt-markers", 50}, {"rt-endpoints", 60}, {"rt-boat", 70}};
    for (const auto &[id, z] : stack) {
        ASSERT_TRUE(held[QLatin1StringView(id)]) << id;
        EXPECT_EQ(*(*held[QLatin1StringView(id)])["z"], JSONValue(z)) << id;
    }
    const std::vector<RtOptimizedRoute> shown = model->displayRoutes();
    const RtOptimizedRoute *selected = RtMapOverlays::selectedIn(shown, std::nullopt);
    EXPECT_EQ(*(*held["rt-boat"])["data"], GeoFeature::collection(RtMapOverlays::boat(selected, 60)));
    EXPECT_EQ(*(*held["rt-routes"])["data"], GeoFeature::collection(RtMapOverlays::routes(shown, selected, true, [this](const QString &id) { return model->routeColor(id, true); })));
    const JSONValue::Array &library = *(*(*held["rt-library"])["data"])["features"]->asArray();
    ASSERT_EQ(library.size(), 8u);
    EXPECT_EQ(*(*library[2]["properties"])["icon"], JSONValue("wp-harbor"));
    EXPECT_EQ((*(*(*held["rt-endpoints"])["data"])["features"]).asArray()->size(), 3u);
    EXPECT_EQ((*(*(*held["rt-soft"])["data"])["features"]).asArray()->size(), 1u);

    EXPECT_EQ(*(*state["weather"])["model"], JSONValue("ecmwf_ifs025"));
    const JSONValue::Array &received = *state["received"]->asArray();
    EXPECT_NE(std::find(received.begin(), received.end(), JSONValue("fitBounds")), received.end());
    // the fitted camera lies inside the box of the two routes
    const JSONValue::Array &center = *(*state["camera"])["center"]->asArray();
    EXPECT_GT(*center[0].asDouble(), 5.29);
    EXPECT_LT(*center[0].asDouble(), 5.6);
}

/** The golden file's JSON; null when it cannot be read. */
JSONValue routingGolden(const char *name)
{
    QFile file(QStringLiteral(PLK_SOURCE_DIR "/tests/Routing/Map/fixtures/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return JSONValue::from(file.readAll()).value_or(JSONValue());
}

TEST_F(RoutingMapPageTest, TheOverlaysAndCommandsOfASmallPassageMatchTheirGoldenFile)
{
    catalog = rangeCatalog();
    RtOptimizedRoute sail = eastRoute(u"sail"_s, 4);
    sail.points[2].manoeuvre = u"tack"_s;
    sail.points[1].currentKn = 0.8;
    sail.points[1].currentDirectionToDeg = 200;
    RtOptimizedRoute motor = eastRoute(u"motor"_s, 3, RtRouteProfile::fastest);
    motor.points[2].engine = true;
    model->waypoints.set({RouteWaypoint{43.201, 5.303, u"p"_s, u"soft"_s, 0.3}});
    model->setDestination({43.204, 5.306, u"Arrivée"_s}, false);
    RoutingResult result = serviceResult({sail, motor});
    result.resolvedEndpoints = RoutingResult::ResolvedEndpoints{{43.2001, 5.3001}, {43.2039, 5.3061}};
    model->result.set(result);
    model->selectedRouteId.set(u"sail"_s);
    model->showCurrentVectors.set(true);
    RoutingUserPresets presets = model->settings();
    presets.isochroneIntervalMinutes = 10;
    model->setSettings(presets);
    SavedWaypoint buoy;
    buoy.id = u"b1"_s;
    buoy.name = u"Bouée"_s;
    buoy.symbol = WaypointSymbol::Buoy;
    buoy.lat = 43.21;
    buoy.lng = 5.31;
    library.waypoints = {buoy};
    model->playbackIndex.set(1);

    std::unique_ptr<MapEngine> page = pageEngine();
    TestAsync::await(page->ready(), 60s);
    RoutingMapController map(*page, *model, mapServices());
    map.setDark(true);
    map.setInsets(120, 300, 0);
    map.start();
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const JSONValue state = pageState(*page);
        return state["weather"] && !state["weather"]->isNull() && (*state["overlays"])["rt-boat"];
    }, 60s));
    const JSONValue state = pageState(*page);
    const JSONValue golden = routingGolden("small-passage.json");
    ASSERT_TRUE(golden["overlays"] && golden["weather"] && golden["received"] && golden["received"]->asArray())
        << "fixtures/small-passage.json";
    EXPECT_EQ(*state["overlays"], *golden["overlays"]) << state["overlays"]->data().constData();
    EXPECT_EQ(*state["weather"], *golden["weather"]) << state["weather"]->data().constData();
    // the page's own "styleLoaded" after its "init" may come once the controller listens, and then
    // brings every overlay again: the golden log is the first round
    const JSONValue::Array &received = *state["received"]->asArray();
    const JSONValue::Array &first = *golden["received"]->asArray();
    ASSERT_GE(received.size(), first.size());
    EXPECT_EQ(JSONValue(JSONValue::Array(received.begin(), received.begin() + qsizetype(first.size()))), *golden["received"])
        << state["received"]->data().constData();
}

} // namespace
