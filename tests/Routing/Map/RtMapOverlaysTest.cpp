// The routing map's overlays from store values: route order and propulsion segments,
// isochrones, preview, arrows, markers, library, endpoints, the search frames, the boat's
// heading and the camera's fit box.
#include "Routing/Map/RtMapOverlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using namespace RtMapOverlays;

RtRoutePoint overlayPoint(double lat, double lon, bool engine = false)
{
    RtRoutePoint point;
    point.lat = lat;
    point.lon = lon;
    point.engine = engine;
    point.time = u"2026-05-01T08:00:00.000Z"_s;
    return point;
}

RtOptimizedRoute overlayRoute(const QString &id, RtRouteProfile profile, std::vector<RtRoutePoint> points)
{
    RtOptimizedRoute route;
    route.id = id;
    route.profile = profile;
    route.points = std::move(points);
    return route;
}

QString prop(const GeoFeature &feature, const char *key)
{
    const auto found = feature.properties.find(QString::fromLatin1(key));
    if (found == feature.properties.end())
        return u"<none>"_s;
    if (const std::optional<QString> text = found->second.asString())
        return *text;
    return QString::fromUtf8(found->second.data());
}

size_t lineLength(const GeoFeature &feature)
{
    return std::get<GeoFeature::Line>(feature.geometry).positions.size();
}

TEST(RtMapOverlaysTest, OtherProfilesDrawFirstAndTheSelectedRouteIsACasingWithSegments)
{
    const std::vector<RtRoutePoint> two{overlayPoint(43, 5), overlayPoint(43.1, 5.1)};
    const std::vector<RtOptimizedRoute> shown{overlayRoute(u"A"_s, RtRouteProfile::fastest, two),
                                              overlayRoute(u"B"_s, RtRouteProfile::sailing, two),
                                              overlayRoute(u"C"_s, RtRouteProfile::fastest, two),
                                              overlayRoute(u"D"_s, RtRouteProfile::sailing, two)};
    const RouteColor colorOf = [](const QString &id) -> QString { return u"#c0ffee"_s + id; };
    const std::vector<GeoFeature> lines = routes(shown, selectedIn(shown, u"A"_s), false, colorOf);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(prop(lines[0], "id"), u"route:B"_s);
    EXPECT_EQ(prop(lines[1], "id"), u"route:D"_s);
    EXPECT_EQ(prop(lines[2], "id"), u"route:C"_s);
    EXPECT_EQ(prop(lines[2], "dashed"), u"true"_s);
    EXPECT_EQ(prop(lines[2], "color"), u"#c0ffeeC"_s) << "each other route in its own colour";
    EXPECT_EQ(prop(lines[3], "casing"), u"true"_s);
    EXPECT_EQ(prop(lines[3], "color"), u"#028657"_s);
    EXPECT_EQ(prop(lines[4], "color"), u"#166534"_s);
    EXPECT_EQ(prop(lines[4], "dashed"), u"false"_s) << "under sail, solid";
    EXPECT_EQ(prop(routes(shown, selectedIn(shown, u"A"_s), true, colorOf)[3], "color"), u"#5cb98b"_s);
    EXPECT_EQ(selectedIn(shown, u"missing"_s)->id, u"A"_s) << "an unknown selection draws the first route";
}

TEST(RtMapOverlaysTest, PropulsionSegmentsFollowThePointTheLegEndsAt)
{
    struct Case
    {
        const char *name;
        std::vector<bool> engine;
        std::vector<std::pair<const char *, size_t>> segments;
    };
    const Case cases[] = {
        {"alternating", {false, true, false, true}, {{"#92400e", 2}, {"#166534", 2}, {"#92400e", 2}}},
        {"one change", {false, false, false, true, true}, {{"#166534", 3}, {"#92400e", 3}}},
        {"single point", {true}, {}},
    };
    for (const Case &c : cases) {
        std::vector<RtRoutePoint> points;
        for (size_t i = 0; i < c.engine.size(); ++i)
            points.push_back(overlayPoint(43 + 0.01 * double(i), 5, c.engine[i]));
        const std::vector<RtOptimizedRoute> shown{overlayRoute(u"r"_s, RtRouteProfile::fastest, points)};
        const std::vector<GeoFeature> lines = routes(shown, &shown[0], false, [](const QString &) { return u"#000000"_s; });
        ASSERT_EQ(lines.size(), 1 + c.segments.size()) << c.name;
        EXPECT_EQ(lineLength(lines[0]), c.engine.size()) << c.name;
        for (size_t i = 0; i < c.segments.size(); ++i) {
            const QString color = QString::fromLatin1(c.segments[i].first);
            EXPECT_EQ(prop(lines[i + 1], "color"), color) << c.name << i;
            // the engine's legs are dashed: night red, which turns both colours red, still tells them apart
            EXPECT_EQ(prop(lines[i + 1], "dashed"), color == u"#92400e"_s ? u"true"_s : u"false"_s) << c.name << i;
            EXPECT_EQ(lineLength(lines[i + 1]), c.segments[i].second) << c.name << i;
        }
    }
}

TEST(RtMapOverlaysTest, IsochronesComeFromTheSelectedRouteOrTheResult)
{
    RoutingResult result;
    RtRouteIsochrone front;
    front.points = {{5.0, 43.0}, {5.1}, {5.2, 43.2}};
    RtRouteIsochrone single;
    single.points = {{5.0, 43.0}};
    result.isochrones = {front, single};
    EXPECT_EQ(isochrones(isochronesShown(nullptr, &result)).size(), 1u) << "a piece of one entry is left out";
    EXPECT_EQ(lineLength(isochrones(isochronesShown(nullptr, &result))[0]), 2u) << "an entry of one number is skipped";

    RtOptimizedRoute own = overlayRoute(u"r"_s, RtRouteProfile::sailing, {});
    own.isochrones = std::vector<RtRouteIsochrone>{};
    EXPECT_TRUE(isochrones(isochronesShown(&own, &result)).empty()) << "the route's own empty list wins";
    own.isochrones.reset();
    EXPECT_EQ(isochrones(isochronesShown(&own, &result)).size(), 1u);
    EXPECT_TRUE(isochrones(nullptr).empty());
}

TEST(RtMapOverlaysTest, PreviewRunsThroughThePassageUntilAResultIsShown)
{
    const RouteLocation origin{43, 5, u"D"_s};
    const std::vector<RouteWaypoint> passage{{43.1, 5.1, u"p"_s, std::nullopt, std::nullopt}};
    const RouteLocation arrival{43.2, 5.2, u"A"_s};
    ASSERT_EQ(preview(origin, passage, arrival, false).size(), 1u);
    EXPECT_EQ(lineLength(preview(origin, passage, arrival, false)[0]), 3u);
    EXPECT_TRUE(preview(origin, passage, arrival, true).empty());
    EXPECT_TRUE(preview(origin, passage, std::nullopt, false).empty());
}

TEST(RtMapOverlaysTest, ArrowsPointWhereWindAndCurrentGo)
{
    RtRouteTimeMarker sample;
    sample.point = overlayPoint(43, 5);
    sample.point.twsKn = 10;
    sample.point.twdFromDeg = 350;
    sample.point.currentKn = 0.005;
    std::vector<GeoFeature> arrows = vectors({sample}, true, true);
    ASSERT_EQ(arrows.size(), 1u) << "a current too weak to tell its set draws no arrow";
    EXPECT_EQ(prop(arrows[0], "icon"), u"plk-arrow-2586a0"_s);
    EXPECT_EQ(prop(arrows[0], "rotation"), u"170"_s);
    sample.point.currentDirectionToDeg = 45;
    arrows = vectors({sample}, false, true);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(prop(arrows[0], "icon"), u"plk-arrow-878f98"_s);
    EXPECT_EQ(prop(arrows[0], "rotation"), u"45"_s);

    RtRoutePoint drift = overlayPoint(43, 5);
    drift.currentKn = 1;
    drift.sogKn = 6;
    drift.cogDeg = 90;
    drift.stwKn = 5;
    drift.headingDeg = 90;
    EXPECT_NEAR(*currentDirection(drift), 90, 1e-9) << "ground minus water sets east";
    sample.point.lat = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(vectors({sample}, true, true).empty()) << "a position that is not finite is left out";
}

TEST(RtMapOverlaysTest, MarkersAndLibraryDuringAPick)
{
    RtOptimizedRoute route = overlayRoute(u"r"_s, RtRouteProfile::sailing, {overlayPoint(43, 5), overlayPoint(43.1, 5)});
    route.points[1].manoeuvre = u"tack"_s;
    route.points[1].time = u"2025-06-01T10:00:00Z"_s;
    RtRouteTimeMarker sample;
    sample.point = overlayPoint(43.05, 5);
    const std::vector<GeoFeature> all = markers(&route, {sample}, false, false, [](const QString &) { return u"#123456"_s; });
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(prop(all[0], "id"), u"time:2026-05-01T08:00:00.000Z"_s);
    EXPECT_EQ(prop(all[0], "color"), u"#123456"_s) << "the time markers in the route's colour";
    EXPECT_EQ(prop(all[1], "id"), u"man:2025-06-01T10:00:00Z"_s);
    EXPECT_EQ(prop(all[1], "color"), u"#121821"_s);
    const std::vector<GeoFeature> picking = markers(&route, {sample}, true, true, [](const QString &) { return u"#123456"_s; });
    ASSERT_EQ(picking.size(), 1u) << "no time markers during a pick";
    EXPECT_EQ(prop(picking[0], "color"), u"#fafbfd"_s);
    EXPECT_TRUE(markers(nullptr, {sample}, false, false, [](const QString &) { return u"#123456"_s; }).empty());

    SavedWaypoint onStart;
    onStart.id = u"w1"_s;
    onStart.lat = 43.0000001;
    onStart.lng = 5.0000001;
    SavedWaypoint near = onStart;
    near.id = u"w2"_s;
    near.lat = 43.00001;
    near.symbol = WaypointSymbol::Harbor;
    const std::vector<GeoFeature> drawn = library({onStart, near}, {{43, 5}}, false);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(prop(drawn[0], "id"), u"lib:w2"_s);
    EXPECT_EQ(prop(drawn[0], "icon"), u"wp-harbor"_s);
    EXPECT_TRUE(library({onStart, near}, {}, true).empty());
}

TEST(RtMapOverlaysTest, EndpointsAreNumberedAndSoftPointsGetACircle)
{
    EndpointsInput input;
    input.origin = {43, 5};
    input.destination = GeoPosition{43.2, 5.2};
    input.waypoints = {{43.1, 5.1, u"a"_s, u"soft"_s, 0.5}, {43.1, 5.2, u"b"_s, std::nullopt, std::nullopt},
                       {43.1, 5.3, u"c"_s, u"hard"_s, std::nullopt}};
    input.passagesDraggable = true;
    const std::vector<GeoFeature> points = endpoints(input);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(prop(points[0], "id"), u"origin"_s);
    EXPECT_EQ(prop(points[0], "draggable"), u"false"_s);
    EXPECT_EQ(prop(points[1], "label"), u"A"_s);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prop(points[size_t(i) + 2], "id"), u"wp:"_s + QString::number(i));
        EXPECT_EQ(prop(points[size_t(i) + 2], "label"), QString::number(i + 1));
        EXPECT_EQ(prop(points[size_t(i) + 2], "draggable"), u"true"_s);
    }
    const std::vector<GeoFeature> soft = softZones(input.waypoints);
    ASSERT_EQ(soft.size(), 1u);
    const auto &ring = std::get<GeoFeature::Polygon>(soft[0].geometry).ring;
    ASSERT_EQ(ring.size(), 48u);
    EXPECT_NEAR(ring[0].lat - 43.1, 0.5 / 60.0, 1e-4) << "0.5 NM north";
}

TEST(RtMapOverlaysTest, SearchFramesSpreadTowardsTheArrival)
{
    EXPECT_EQ(searchRings(5), 8);
    EXPECT_EQ(searchRings(100), 10);
    EXPECT_EQ(searchRings(1000), 18);
    EXPECT_EQ(searchRings(std::numeric_limits<double>::quiet_NaN()), 8);

    const GeoPosition start{43, 5};
    const GeoPosition arrival{43, 5 + 100.0 / 60.0 / std::cos(43 * M_PI / 180)}; // about 100 NM east
    const std::vector<GeoFeature> first = searchFrame(start, arrival, 0, searchColor(false));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(prop(first[0], "width"), u"2.5"_s);
    EXPECT_EQ(prop(first[0], "opacity"), u"0.9"_s);
    EXPECT_EQ(prop(first[1], "color"), u"#0072cc"_s);
    EXPECT_EQ(prop(first[1], "radius"), u"12"_s);
    const std::vector<GeoFeature> later = searchFrame(start, arrival, 7, searchColor(true));
    ASSERT_EQ(later.size(), 7u) << "six arcs and the dot";
    EXPECT_EQ(lineLength(later[5]), 29u);
    EXPECT_EQ(prop(later[0], "width"), u"1.5"_s);
    EXPECT_EQ(prop(later[6], "color"), u"#5ea7f7"_s);
}

TEST(RtMapOverlaysTest, TheBoatHeadsAlongTheLegThroughThePlaybackPoint)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<double, double>> points;
        int index;
        double cog;
        double rotation;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"east on the equator", {{0, 0}, {0, 1}}, 1, 0, 90},
        {"west", {{0, 1}, {0, 0}}, 1, 0, 270},
        {"north", {{0, 0}, {1, 0}}, 1, 0, 0},
        {"first point looks ahead", {{0, 0}, {0, 0}, {0, 1}}, 0, 0, 90},
        {"duplicates skipped backwards", {{0, 0}, {0, 1}, {0, 1}, {0, 1}}, 3, 0, 90},
        {"index past the end", {{0, 0}, {1, 0}}, 9, 0, 0},
        {"all in one place", {{0, 0}, {0, 0}}, 1, 33, 33},
        {"all in one place, no course", {{0, 0}, {0, 0}}, 0, nan, 0},
    };
    for (const Case &c : cases) {
        std::vector<RtRoutePoint> points;
        for (const auto &[lat, lon] : c.points) {
            points.push_back(overlayPoint(lat, lon));
            points.back().cogDeg = c.cog;
        }
        EXPECT_NEAR(boatRotation(points, c.index), c.rotation, 1e-9) << c.name;
    }
    const RtOptimizedRoute route = overlayRoute(u"r"_s, RtRouteProfile::sailing, {overlayPoint(43, 5), overlayPoint(44, 5)});
    const std::vector<GeoFeature> marker = boat(&route, 7);
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_EQ(std::get<GeoFeature::Point>(marker[0].geometry).position, (GeoPosition{44, 5}));
    EXPECT_EQ(prop(marker[0], "icon"), u"boat"_s);
    EXPECT_EQ(prop(marker[0], "size"), u"1"_s);
    EXPECT_TRUE(boat(nullptr, 0).empty());
}

TEST(RtMapOverlaysTest, TheFitBoxWidensNarrowSidesAndPadsTheInsets)
{
    struct Case
    {
        const char *name;
        std::vector<GeoPosition> positions;
        FitBox box;
    };
    const Case cases[] = {
        {"one point", {{43, 5}}, {42.95, 4.95, 43.05, 5.05}},
        {"0.021 kept", {{43, 5}, {43.021, 5.5}}, {43, 5, 43.021, 5.5}},
        {"0.019 widened", {{43, 5}, {43.019, 5.5}}, {42.95, 5, 43.069, 5.5}},
    };
    for (const Case &c : cases) {
        const std::optional<FitBox> box = fitBox(c.positions);
        ASSERT_TRUE(box) << c.name;
        EXPECT_NEAR(box->south, c.box.south, 1e-12) << c.name;
        EXPECT_NEAR(box->west, c.box.west, 1e-12) << c.name;
        EXPECT_NEAR(box->north, c.box.north, 1e-12) << c.name;
        EXPECT_NEAR(box->east, c.box.east, 1e-12) << c.name;
    }
    EXPECT_FALSE(fitBox({{std::numeric_limits<double>::quiet_NaN(), 5}}));
    const JSONValue arguments = fitArguments({1, 2, 3, 4}, 300, 0, 0);
    EXPECT_EQ(*arguments["padding"], JSONValue::object({{"top", 60}, {"bottom", 324}, {"left", 24}, {"right", 24}}));
    EXPECT_EQ(*arguments["maxZoom"], JSONValue(10));

    const std::vector<RtOptimizedRoute> shown{overlayRoute(u"a"_s, RtRouteProfile::sailing, {overlayPoint(43, 5)}),
                                              overlayRoute(u"b"_s, RtRouteProfile::sailing, {overlayPoint(44, 6)})};
    const RouteLocation origin{40, 3, u"D"_s};
    EXPECT_EQ(fitPositions(shown, u"gone"_s, origin, {}, std::nullopt).size(), 2u) << "a route no longer shown: all of them";
    EXPECT_EQ(fitPositions(shown, u"b"_s, origin, {}, std::nullopt), (std::vector<GeoPosition>{{44, 6}}));
    EXPECT_EQ(fitPositions({}, std::nullopt, origin, {{41, 4, u"p"_s, std::nullopt, std::nullopt}}, RouteLocation{42, 5, u"A"_s}),
              (std::vector<GeoPosition>{{40, 3}, {41, 4}, {42, 5}}));
}

} // namespace
