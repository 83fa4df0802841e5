// Overlay features drawn by MapLibre with WebGL in a shown window: dashed and cased lines,
// marks with their letter, labels without a mark, and the labels of a dot on a mark. Skipped offscreen, where Chromium cannot
// draw; ctest runs it again under a virtual X server where a page that cannot draw fails it.
#include "BundleReplies.h"
#include "MapEngineFixture.h"
#include "ShownMap.h"

#include "Design/PLPalette.h"
#include "Engine/EngineScheme.h"
#include "Shared/WaypointSymbol.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cmath>
#include <utility>

namespace {

constexpr QRgb kOverlayPurple = 0x7c3aed;
constexpr QRgb kOverlayWhite = 0xffffff;
constexpr QRgb kOverlayRed = 0xff0000;
constexpr QRgb kOverlayBlue = 0x0000ff;

bool overlayNear(QRgb pixel, QRgb expected, int tolerance = 24)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance && std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance
           && std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

/** How many pixels of the square of half-side `half` around (x, y) are near `colour`. */
int overlayCount(const QImage &shot, QPointF at, int half, QRgb colour)
{
    int n = 0;
    for (int y = int(at.y()) - half; y <= int(at.y()) + half; ++y) {
        for (int x = int(at.x()) - half; x <= int(at.x()) + half; ++x) {
            if (shot.rect().contains(x, y) && overlayNear(shot.pixel(x, y), colour))
                ++n;
        }
    }
    return n;
}

/** The page's count of frames of that kind ("drawn", "atRest", "particleSteps"...), -1 when it has none. */
double frameCount(const JSONValue &state, const char *which)
{
    return state["frames"] && (*state["frames"])[which] ? (*state["frames"])[which]->asDouble().value_or(-1) : -1.0;
}

/** Whether the page's WebGL renderer, named in its state, draws in software. */
bool drawsInSoftware(const JSONValue &state)
{
    static const QRegularExpression software(QStringLiteral("llvmpipe|softpipe|swiftshader"),
                                             QRegularExpression::CaseInsensitiveOption);
    return state["renderer"] && state["renderer"]->asString().value_or(QString()).contains(software);
}

class OverlayDrawTest : public MapEngineFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == u"offscreen")
            GTEST_SKIP() << "offscreen: the page cannot draw";
        MapEngineFixture::SetUp();
    }
    /** The page's count of frames at rest once it is past `from`; fails the case after a minute. */
    static double atRestAfter(MapEngine &engine, double from)
    {
        double rest = -1;
        EXPECT_TRUE(TestAsync::spinUntil([&] { return (rest = frameCount(pageState(engine), "atRest")) > from; },
                                         std::chrono::seconds(60)))
            << "the map never came to rest";
        return rest;
    }
};

TEST_F(OverlayDrawTest, DashedCasedLinesLettersAndLabels)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));

    // a dashed cased line across the view, a lettered mark above it, a lone label below it
    const GeoFeature line = GeoFeature::line({{47, -3.3}, {47, -2.7}}, {{u"id"_qs, "leg-1"},
                                                                        {u"color"_qs, "#7c3aed"},
                                                                        {u"width"_qs, 6},
                                                                        {u"dashed"_qs, true},
                                                                        {u"casing"_qs, true}});
    const GeoFeature mark = GeoFeature::point(47.02, -3.02, {{u"id"_qs, "m0"},
                                                             {u"radius"_qs, 14},
                                                             {u"color"_qs, "#7c3aed"},
                                                             {u"stroke"_qs, 2},
                                                             {u"label"_qs, "A"},
                                                             {u"labelColor"_qs, "#ffffff"},
                                                             {u"labelSize"_qs, 20}});
    const GeoFeature label = GeoFeature::point(46.98, -2.98, {{u"id"_qs, "leg-1-label"},
                                                              {u"label"_qs, "WWWW"},
                                                              {u"labelColor"_qs, "#ff0000"},
                                                              {u"labelSize"_qs, 24}});
    TestAsync::await(engine.call(u"setOverlay"_qs, JSONValue::object({{"id", "nav-measure"},
                                                                       {"z", 80},
                                                                       {"data", GeoFeature::collection({line, mark, label})}})));
    const JSONValue projected = TestAsync::await(engine.call(
        u"project"_qs, JSONValue::object({{"points", JSONValue::array({JSONValue::array({47, -3}), JSONValue::array({47.02, -3.02}),
                                                                        JSONValue::array({46.98, -2.98})})}})));
    const auto at = [&](size_t i) {
        const JSONValue &point = (*projected.asArray())[i];
        return QPointF(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());
    };

    QImage shot;
    int purple = 0, white = 0;
    const bool drawn = TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            if (shot.isNull())
                return false;
            // along the line: dashes of its colour with the white casing between them
            purple = white = 0;
            for (int x = 20; x < shot.width() - 20; ++x) {
                const QRgb pixel = shot.pixel(x, int(at(0).y()));
                purple += overlayNear(pixel, kOverlayPurple);
                white += overlayNear(pixel, kOverlayWhite);
            }
            return purple > 40 && white > 40 && overlayCount(shot, at(1), 6, kOverlayWhite) > 4
                   && overlayCount(shot, at(1), 12, kOverlayPurple) > 40 && overlayCount(shot, at(2), 30, kOverlayRed) > 20;
        },
        std::chrono::seconds(60));
    if (!drawn && !shot.isNull()) {
        const QString saved = QDir::temp().filePath(QStringLiteral("overlay-draw-test.png"));
        shot.save(saved);
        ADD_FAILURE() << "line: " << purple << " purple, " << white << " white; letter " << overlayCount(shot, at(1), 6, kOverlayWhite)
                      << ", mark " << overlayCount(shot, at(1), 12, kOverlayPurple) << ", label "
                      << overlayCount(shot, at(2), 30, kOverlayRed) << "; window in " << saved.toStdString();
    }
    EXPECT_TRUE(drawn);
    // the lone label has no mark under it
    EXPECT_EQ(overlayCount(shot, at(2), 30, 0xd9480f), 0);
}

// An outing's trace map: the cased track with its start and finish, and an entry's marker in
// its category's colour, scaled by its size.
TEST_F(OverlayDrawTest, TheLogbookMarksAreDrawnInTheirColours)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));
    engine.setOverlay(QStringLiteral("logbook-trace"), 10,
                      {GeoFeature::line({{47, -3.025}, {47, -2.975}}, {{u"color"_qs, "#0369a1"}, {u"width"_qs, 4}, {u"casing"_qs, true}}),
                       GeoFeature::point(47, -3.025, {{u"icon"_qs, "start"}}),
                       GeoFeature::point(47, -2.975, {{u"icon"_qs, "finish"}})});
    engine.setOverlay(QStringLiteral("logbook-entries"), 20,
                      {GeoFeature::point(47.008, -3, {{u"id"_qs, "e1"}, {u"icon"_qs, "entry"}, {u"color"_qs, "#7c3aed"},
                                                     {u"size"_qs, 1.3}, {u"label"_qs, "Prise de ris"}})});
    const JSONValue projected = TestAsync::await(engine.call(
        u"project"_qs, JSONValue::object({{"points", JSONValue::array({JSONValue::array({47, -3.025}), JSONValue::array({47, -2.975}),
                                                                        JSONValue::array({47.008, -3})})}})));
    const auto at = [&](size_t i) {
        const JSONValue &point = (*projected.asArray())[i];
        return QPointF(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());
    };
    QImage shot;
    const bool drawn = TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return !shot.isNull() && overlayCount(shot, at(0), 10, 0x2f9e44) > 40 && overlayCount(shot, at(1), 10, 0xe8590c) > 40
                   && overlayCount(shot, at(2), 12, kOverlayPurple) > 60;
        },
        std::chrono::seconds(60));
    if (!drawn && !shot.isNull())
        shot.save(QDir::temp().filePath(QStringLiteral("overlay-logbook.png")));
    EXPECT_TRUE(drawn) << "start " << overlayCount(shot, at(0), 10, 0x2f9e44) << ", finish " << overlayCount(shot, at(1), 10, 0xe8590c)
                       << ", entry " << overlayCount(shot, at(2), 12, kOverlayPurple);
}

// At the alert the point of the fall, its estimate and the boat are one place: the two labels go
// either side of it, clear of the boat's mark and of each other.
TEST_F(OverlayDrawTest, ADotOnAMarkKeepsBothLabelsReadableBesideTheBoat)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));

    // the man overboard's point of the fall and its estimate, at first in one place
    const GeoFeature fall = GeoFeature::point(47, -3, {{u"id"_qs, "origin"},
                                                       {u"icon"_qs, "mob"},
                                                       {u"label"_qs, "MMMM"},
                                                       {u"labelColor"_qs, "#ff0000"},
                                                       {u"labelSize"_qs, 24}});
    const GeoFeature estimate = GeoFeature::point(47, -3, {{u"id"_qs, "estimate"},
                                                           {u"icon"_qs, "dot"},
                                                           {u"label"_qs, "WWWW"},
                                                           {u"labelColor"_qs, "#0000ff"},
                                                           {u"labelSize"_qs, 24}});
    TestAsync::await(engine.call(u"setOverlay"_qs, JSONValue::object({{"id", "mob-active"},
                                                                       {"z", 80},
                                                                       {"data", GeoFeature::collection({estimate, fall})}})));
    const JSONValue projected = TestAsync::await(
        engine.call(u"project"_qs, JSONValue::object({{"points", JSONValue::array({JSONValue::array({47, -3})})}})));
    const JSONValue &point = (*projected.asArray())[0];
    const QPointF at(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());
    const QPointF left = at - QPointF(60, 0);
    const QPointF right = at + QPointF(60, 0);

    QImage shot;
    const bool drawn = TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return !shot.isNull() && overlayCount(shot, left, 18, kOverlayBlue) > 20 && overlayCount(shot, right, 18, kOverlayRed) > 20;
        },
        std::chrono::seconds(60));
    if (!drawn && !shot.isNull()) {
        const QString saved = QDir::temp().filePath(QStringLiteral("overlay-labels-test.png"));
        shot.save(saved);
        ADD_FAILURE() << "left: " << overlayCount(shot, left, 18, kOverlayBlue) << " blue; right: "
                      << overlayCount(shot, right, 18, kOverlayRed) << " red; window in " << saved.toStdString();
    }
    EXPECT_TRUE(drawn) << "the estimate's label left of the point, the fall's right of it";
    EXPECT_EQ(overlayCount(shot, right, 18, kOverlayBlue), 0) << "no label over the other";
    EXPECT_EQ(overlayCount(shot, left, 18, kOverlayRed), 0) << "no label over the other";
    // the boat's mark, 32 pixels across, lies on the point: no label reaches into it
    EXPECT_EQ(overlayCount(shot, at, 16, kOverlayBlue) + overlayCount(shot, at, 16, kOverlayRed), 0)
        << "a label over the boat's mark";
}

// Each overlay the program sends (the boat, once a second) draws the map again in a frame or
// two once its tiles are made: labels show at once, with no fade drawing the whole map again at
// every frame of it.
TEST_F(OverlayDrawTest, AnOverlayUpdateDrawsTheMapInAFewFrames)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));
    const auto send = [&engine](double lat, const char *label) {
        const GeoFeature boat = GeoFeature::point(lat, -3, {{u"id"_qs, "boat"}, {u"icon"_qs, "boat"}, {u"label"_qs, label}});
        const GeoFeature other = GeoFeature::point(lat + 0.01, -3.01, {{u"id"_qs, "wp"}, {u"label"_qs, "Mouillage"}});
        TestAsync::await(engine.call(u"setOverlay"_qs, JSONValue::object({{"id", "nav-boat"},
                                                                           {"z", 90},
                                                                           {"data", GeoFeature::collection({boat, other})}})));
    };
    send(47, "Alizé");
    const double settled = atRestAfter(engine, 0);

    send(47.001, "Alizé II");
    const double rest = atRestAfter(engine, settled);
    EXPECT_LE(rest - settled, 4) << "frames drawn for one overlay update";
}

// The boat moved within an overlay whose features lie on several tiles of the view draws the map
// once, when all those tiles have it: not first with the tiles it had, nor tile batch by batch.
TEST_F(OverlayDrawTest, AMovedBoatDrawsTheMapOnceAllItsTilesHaveIt)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 13}})));
    // the boat, and its heading line across the whole view
    const auto send = [&engine](double lat) {
        const GeoFeature boat = GeoFeature::point(lat, -3, {{u"id"_qs, "boat"}, {u"icon"_qs, "boat"}});
        const GeoFeature heading = GeoFeature::line({{lat - 0.1, -3.1}, {lat + 0.1, -2.9}}, {{u"id"_qs, "heading"}});
        TestAsync::await(engine.call(u"setOverlay"_qs, JSONValue::object({{"id", "nav-boat"},
                                                                           {"z", 90},
                                                                           {"data", GeoFeature::collection({boat, heading})}})));
    };
    send(47);
    double settled = atRestAfter(engine, 0);
    for (const double lat : {47.0005, 47.001, 47.0015}) {
        send(lat);
        const double rest = atRestAfter(engine, settled);
        EXPECT_EQ(rest - settled, 1) << "frames drawn for the boat moved to " << lat;
        settled = rest;
    }
}

// What the program sends in the same second of following, the boat with the targets near it and
// the camera that keeps it in view, is drawn in one frame, once every tile of every overlay has
// its new data.
TEST_F(OverlayDrawTest, TheBoatTheTargetsAndTheCameraSentTogetherDrawOneFrame)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 13}})));
    // the boat and its track: a line long enough that its worker is still at it when the rest comes
    const auto boat = [](double lon) {
        const GeoFeature mark = GeoFeature::point(47, lon, {{u"id"_qs, "boat"}, {u"icon"_qs, "boat"}});
        std::vector<GeoPosition> wake;
        for (int i = 0; i < 4000; ++i)
            wake.push_back({47 - 0.00002 * i, lon - 0.00002 * i + 0.0005 * std::sin(i / 40.0)});
        const GeoFeature track = GeoFeature::line(wake, {{u"id"_qs, "track"}});
        return JSONValue::object({{"id", "nav-boat"}, {"z", 95}, {"data", GeoFeature::collection({mark, track})}});
    };
    const auto targets = [](double lon) {
        const GeoFeature near = GeoFeature::point(47.002, lon + 0.002, {{u"id"_qs, "mmsi-1"}, {u"icon"_qs, "ais"}});
        const GeoFeature far = GeoFeature::point(47.2, lon - 0.05, {{u"id"_qs, "mmsi-2"}, {u"icon"_qs, "ais"}});
        return JSONValue::object({{"id", "nav-ais-local"}, {"z", 60}, {"data", GeoFeature::collection({near, far})}});
    };
    // at zoom 13 a degree of longitude is some 5,800 pixels: each step moves the boat 3 of them
    const auto camera = [](double lon) { return JSONValue::object({{"lat", 47}, {"lon", lon}, {"animate", true}}); };
    engine.send(u"setOverlay"_qs, boat(-3));
    TestAsync::await(engine.call(u"setOverlay"_qs, targets(-3)));
    double settled = atRestAfter(engine, 0);
    struct Together
    {
        const char *name;
        bool targets;
        bool camera;
    };
    double lon = -3;
    for (const Together sent : {Together{"boat_and_targets", true, false}, Together{"boat_and_camera", false, true},
                                Together{"boat_targets_and_camera", true, true}}) {
        lon += 0.0005;
        // sent as the program sends them, one after the other without waiting for the page
        engine.send(u"setOverlay"_qs, boat(lon));
        if (sent.targets)
            engine.send(u"setOverlay"_qs, targets(lon));
        if (sent.camera)
            engine.send(u"camera"_qs, camera(lon));
        const double rest = atRestAfter(engine, settled);
        EXPECT_EQ(rest - settled, 1) << "frames drawn for " << sent.name;
        settled = rest;
    }
}

// Following the boat moves the map a few pixels at a time: such a move is drawn at once, in one
// frame, even when asked to ease; a longer one still eases.
TEST_F(OverlayDrawTest, AFewPixelsOfFollowingDrawOneFrameAndALongerMoveEases)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 13}})));
    double settled = atRestAfter(engine, 0);
    // at zoom 13 a degree of longitude is some 5,800 pixels
    struct Move
    {
        double lon;
        bool eased;
    };
    for (const Move move : {Move{-2.9985, false}, Move{-2.997, false}, Move{-2.95, true}}) {
        TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", move.lon}, {"animate", true}})));
        const double rest = atRestAfter(engine, settled);
        if (move.eased)
            EXPECT_GT(rest - settled, 1) << "a move to " << move.lon << " drawn at once";
        else
            EXPECT_EQ(rest - settled, 1) << "frames drawn for a move to " << move.lon;
        settled = rest;
    }
}

// The land comes from a large file and, near the coast, from tiles the program cuts: the boat
// and the other overlays are drawn as soon as the map has its style, while the land is still on
// its way (here it never comes).
TEST_F(OverlayDrawTest, OverlaysAreDrawnBeforeTheLandArrives)
{
    const auto isLand = [](const RecordedRequest &request) {
        return request.target.contains("land.tiles") || request.target.startsWith("/land/");
    };
    ScriptedHttpServer server;
    server.setResponder([isLand](const RecordedRequest &request) {
        return isLand(request) ? ScriptedReply::stall() : BundleReplies::whole(request);
    });
    const QUrl base = server.baseUrl();
    ShownMap map(network, MapEngine::Origin{server.url(u"/engine/map.html"_qs),
                                            [base](const QUrl &url) { return url.host() == base.host() && url.port() == base.port(); }});
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));
    const GeoFeature mark = GeoFeature::point(47, -3, {{u"id"_qs, "m0"}, {u"radius"_qs, 20}, {u"color"_qs, "#ff0000"}});
    TestAsync::await(engine.call(u"setOverlay"_qs, JSONValue::object({{"id", "nav-boat"},
                                                                       {"z", 90},
                                                                       {"data", GeoFeature::collection({mark})}})));
    const JSONValue projected = TestAsync::await(
        engine.call(u"project"_qs, JSONValue::object({{"points", JSONValue::array({JSONValue::array({47, -3})})}})));
    const JSONValue &point = (*projected.asArray())[0];
    const QPointF at(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());

    QImage shot;
    EXPECT_TRUE(TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return !shot.isNull() && overlayCount(shot, at, 10, kOverlayRed) > 100;
        },
        std::chrono::seconds(30)))
        << "the mark is not drawn while the land is on its way";
    EXPECT_TRUE(std::any_of(server.requests().begin(), server.requests().end(), isLand)) << "the page asked for its land";
}

// A map the user moved or framed stays there when the heading turns it.
TEST_F(OverlayDrawTest, ABearingTurnsTheMapWhereItStands)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));
    TestAsync::await(engine.call(u"fitBounds"_qs, JSONValue::object({{"south", 47.6}, {"west", -4.1}, {"north", 47.8},
                                                                     {"east", -3.9}, {"padding", 20}})));
    TestAsync::await(engine.call(u"bearing"_qs, JSONValue::object({{"bearing", 30}, {"animate", false}})));
    const JSONValue camera = TestAsync::await(engine.call(u"getCamera"_qs, JSONValue(nullptr)));
    EXPECT_NEAR(camera["lat"]->asDouble().value_or(0), 47.7, 0.01);
    EXPECT_NEAR(camera["lon"]->asDouble().value_or(0), -4.0, 0.01);
    EXPECT_NEAR(camera["bearing"]->asDouble().value_or(0), 30, 1e-6);
}

// A recentring names only the centre: the zoom and bearing the map came to since, by the
// user's hand or a framing, are kept.
TEST_F(OverlayDrawTest, ACentreWithoutZoomKeepsTheZoomTheMapCameTo)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));
    TestAsync::await(engine.call(u"fitBounds"_qs, JSONValue::object({{"south", 47.0}, {"west", -4.5}, {"north", 48.0},
                                                                     {"east", -3.5}, {"padding", 20}})));
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47.2}, {"lon", -3.2}})));
    const JSONValue camera = TestAsync::await(engine.call(u"getCamera"_qs, JSONValue(nullptr)));
    EXPECT_NEAR(camera["lat"]->asDouble().value_or(0), 47.2, 0.01);
    EXPECT_NEAR(camera["lon"]->asDouble().value_or(0), -3.2, 0.01);
    EXPECT_LT(camera["zoom"]->asDouble().value_or(12), 10) << "the framing's zoom, not the one the camera last named";
}

} // namespace

namespace {

/** How far a pixel lies from the plain sea of the light theme, summed over its channels. */
int overlaySeaDistance(QRgb pixel)
{
    constexpr QRgb kSea = 0xa7c8de;
    return std::abs(qRed(pixel) - qRed(kSea)) + std::abs(qGreen(pixel) - qGreen(kSea)) + std::abs(qBlue(pixel) - qBlue(kSea));
}

/** How many of a grid of points over the whole view are not plain sea. */
int overlayWashed(const QImage &shot)
{
    int washed = 0;
    for (int y = 10; y < shot.height() - 10; y += 20) {
        for (int x = 10; x < shot.width() - 10; x += 20)
            washed += overlaySeaDistance(shot.pixel(x, y)) > 30 ? 1 : 0;
    }
    return washed;
}

} // namespace

// The wind layer with its particles, while the overlays keep changing as they do under a moving
// boat: after a zoom out the wash covers the whole new view, and turned off it leaves the plain sea.
TEST_F(OverlayDrawTest, TheWindLayerFollowsTheViewAndGoesWhenTurnedOff)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    // open sea west of the land, so that the plain view is sea only
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -25}, {"zoom", 7}})));
    int boat = 0;
    const auto moveBoat = [&] {
        ++boat;
        engine.setOverlay(QStringLiteral("nav-boat"), 60, {GeoFeature::point(47, -25 + boat * 0.001, {{u"icon"_qs, "boat"}})});
    };
    const auto weather = [&](bool active) {
        return JSONValue::object({{"active", active}, {"layer", "wind"}, {"particles", true}, {"visible", true},
                                  {"snapshot", "s"}, {"model", "plk-synth-global"}, {"time", 1796083200000.0},
                                  {"offline", false}});
    };
    QImage shot;
    const auto waitFor = [&](const std::function<bool(int)> &enough) {
        return TestAsync::spinUntil(
            [&] {
                moveBoat();
                shot = map.grab();
                return !shot.isNull() && enough(overlayWashed(shot));
            },
            std::chrono::seconds(60));
    };
    const int points = (480 / 20) * (360 / 20);
    ASSERT_TRUE(waitFor([](int washed) { return washed == 0; })) << "plain sea first: " << overlayWashed(shot);

    TestAsync::await(engine.call(u"weather"_qs, weather(true)));
    EXPECT_TRUE(waitFor([&](int washed) { return washed > points * 9 / 10; })) << "washed " << overlayWashed(shot);

    bool zoomedOut = false;
    engine.listen([&zoomedOut](const EngineEvent &event) {
        const JSONValue *zoom = event.body["zoom"];
        if (event.type == u"camera"_qs && zoom && zoom->asDouble().value_or(0) < 5.5)
            zoomedOut = true;
    });
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -25}, {"zoom", 5}})));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return zoomedOut; }, std::chrono::seconds(30))) << "the page says its new view";
    EXPECT_TRUE(waitFor([&](int washed) { return washed > points * 9 / 10; }))
        << "after zooming out, washed " << overlayWashed(shot) << " of " << points;

    TestAsync::await(engine.call(u"weather"_qs, weather(false)));
    const bool plain = waitFor([](int washed) { return washed < 3; });
    if (!plain)
        shot.save(QDir::temp().filePath(QStringLiteral("weather-off-draw-test.png")));
    EXPECT_TRUE(plain) << "still washed after turning off: " << overlayWashed(shot);
}

// Where WebGL draws in software (Mesa under the virtual X server) each step of the wind's
// particles draws the program's window again in software: there they step once a second, on a
// GPU fifteen times.
TEST_F(OverlayDrawTest, TheParticlesStepLessOftenWhereWebGLDrawsInSoftware)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    const JSONValue state = TestAsync::await(map.engine().call(u"pageState"_qs, JSONValue(nullptr)));
    const JSONValue *named = state["renderer"];
    ASSERT_TRUE(named && named->asString()) << "the page names its WebGL renderer";
    const JSONValue *steps = state["particleSteps"];
    ASSERT_TRUE(steps && steps->asDouble());
    EXPECT_EQ(*steps->asDouble(), drawsInSoftware(state) ? 1 : 15) << qPrintable(*named->asString());
}

// While the program is idle (its window hidden or long without the focus) or saves power, the
// particles rest, their last step still drawn; active again, they go on.
TEST_F(OverlayDrawTest, TheParticlesRestWhileTheProgramIsIdleOrSavesPower)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -25}, {"zoom", 7}})));
    TestAsync::await(engine.call(u"weather"_qs, JSONValue::object({{"active", true}, {"layer", "wind"}, {"particles", true},
                                                                    {"visible", true}, {"model", "plk-synth-global"},
                                                                    {"time", 1796083200000.0}})));
    const auto steps = [&engine] { return frameCount(pageState(engine), "particleSteps"); };
    // resting, with no step waiting to run
    const auto resting = [&engine] {
        const JSONValue state = pageState(engine);
        return state["particlesResting"] && state["particlesResting"]->asBool().value_or(false)
               && state["particlesRunning"] && state["particlesRunning"]->asBool() == false;
    };
    ASSERT_TRUE(TestAsync::spinUntil([&] { return steps() > 1; }, std::chrono::seconds(60))) << "the particles never moved";
    EXPECT_FALSE(resting());
    for (const char *state : {"idle", "lowPower"}) {
        TestAsync::await(engine.call(u"configure"_qs, JSONValue::object({{state, true}})));
        EXPECT_TRUE(resting()) << state;
        const double still = steps();
        TestAsync::await(engine.call(u"configure"_qs, JSONValue::object({{state, false}})));
        EXPECT_FALSE(resting()) << state;
        EXPECT_TRUE(TestAsync::spinUntil([&] { return steps() > still; }, std::chrono::seconds(30))) << "still after " << state;
    }
}

// There, too, the particles are drawn on a canvas of their own over the map: while the view
// stands still, their steps draw no frame of the map, yet they show over the wash. The browser
// lays both canvases on the page pixel for pixel (nearest sampling: their pixels are the
// screen's), since it composes the page on the CPU at each step.
TEST_F(OverlayDrawTest, TheParticlesOfAStillMapDrawNoFrameOfTheMapWhereWebGLDrawsInSoftware)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    if (!drawsInSoftware(pageState(engine)))
        GTEST_SKIP() << "WebGL draws on a GPU here";
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -25}, {"zoom", 7}})));
    TestAsync::await(engine.call(u"weather"_qs, JSONValue::object({{"active", true}, {"layer", "wind"}, {"particles", true},
                                                                    {"visible", true}, {"model", "plk-synth-global"},
                                                                    {"time", 1796083200000.0}})));
    const auto frames = [&engine](const char *which) { return frameCount(pageState(engine), which); };
    // the map at rest with its wash, and the particles moving
    double drawn = -1;
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] {
            drawn = frames("drawn");
            return frames("particleSteps") > 2 && drawn > 0 && frames("atRest") == drawn;
        },
        std::chrono::seconds(60)))
        << "the map never came to rest under its particles";
    const double from = frames("particleSteps");
    ASSERT_TRUE(TestAsync::spinUntil([&] { return frames("particleSteps") >= from + 10; }, std::chrono::seconds(30)))
        << "the particles stopped";
    EXPECT_LE(frames("drawn") - drawn, 1) << "frames of the map drawn for 10 steps of the particles";
    const JSONValue state = pageState(engine);
    for (const char *canvas : {"map", "particles"}) {
        const JSONValue *sampling = state["sampling"] ? (*state["sampling"])[canvas] : nullptr;
        EXPECT_EQ(sampling ? sampling->asString().value_or(QString()).toStdString() : std::string(), "pixelated") << canvas;
    }

    // the particles show: pixels of their white, which the wash over the sea never reaches
    QImage shot;
    EXPECT_TRUE(TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            int light = 0;
            for (int y = 0; !shot.isNull() && y < shot.height(); y += 2) {
                for (int x = 0; x < shot.width(); x += 2)
                    light += std::min({qRed(shot.pixel(x, y)), qGreen(shot.pixel(x, y)), qBlue(shot.pixel(x, y))}) > 235 ? 1 : 0;
            }
            return light > 20;
        },
        std::chrono::seconds(30)))
        << "no particle on the map";
}

// Under moving particles drawn on a canvas of their own (software WebGL), a moved boat waits for
// their next step and is drawn in it: one frame of the page for both.
TEST_F(OverlayDrawTest, UnderMovingParticlesAMovedBoatIsDrawnInTheirNextStep)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    if (!drawsInSoftware(pageState(engine)))
        GTEST_SKIP() << "WebGL draws on a GPU here";
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -25}, {"zoom", 7}})));
    TestAsync::await(engine.call(u"weather"_qs, JSONValue::object({{"active", true}, {"layer", "wind"}, {"particles", true},
                                                                    {"visible", true}, {"model", "plk-synth-global"},
                                                                    {"time", 1796083200000.0}})));
    const auto frames = [&engine](const char *which) { return frameCount(pageState(engine), which); };
    double settled = -1;
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] {
            settled = frames("drawn");
            return frames("particleSteps") > 2 && settled > 0 && frames("atRest") == settled;
        },
        std::chrono::seconds(60)))
        << "the map never came to rest under its particles";
    const auto drawnAndInSteps = [&engine] {
        const JSONValue state = pageState(engine);
        return std::pair{frameCount(state, "drawn"), frameCount(state, "inParticleSteps")};
    };
    const auto [drawnBefore, inStepsBefore] = drawnAndInSteps();
    for (const double lat : {47.0, 47.01, 47.02}) {
        const GeoFeature boat = GeoFeature::point(lat, -25, {{u"id"_qs, "boat"}, {u"icon"_qs, "boat"}});
        TestAsync::await(engine.call(u"setOverlay"_qs, JSONValue::object({{"id", "nav-boat"},
                                                                           {"z", 90},
                                                                           {"data", GeoFeature::collection({boat})}})));
        double rest = -1;
        ASSERT_TRUE(TestAsync::spinUntil([&] { return (rest = frames("atRest")) > settled; }, std::chrono::seconds(60)))
            << "the boat moved to " << lat << " was never drawn";
        settled = rest;
    }
    const auto [drawnAfter, inStepsAfter] = drawnAndInSteps();
    EXPECT_GE(drawnAfter - drawnBefore, 3) << "frames of the map for three moves of the boat";
    EXPECT_EQ(inStepsAfter - inStepsBefore, drawnAfter - drawnBefore) << "frames of the map drawn in a step of the particles";
}


// A page without a view (the program's services) draws no map where WebGL is there to draw
// one: no context, no workers and no land tiles for nobody to see.
TEST_F(OverlayDrawTest, APageWithoutAViewDrawsNoMap)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    std::unique_ptr<MapEngine> services = makeEngine(QStringLiteral("services"));
    TestAsync::await(services->ready());
    const JSONValue state = pageState(*services);
    ASSERT_TRUE(state["render"]);
    EXPECT_EQ(state["render"]->asBool(), false);
    EXPECT_EQ(state["particleSteps"]->kind(), JSONValue::Kind::Null);
}

// Every symbol the overlays name has its image on the page, and labels of one place give way
// to one another instead of printing over each other.
TEST_F(OverlayDrawTest, EverySymbolTheOverlaysNameExistsAndLabelsDoNotCollide)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -25}, {"zoom", 9}})));
    // the marks of waypoints (each symbol, the active one), the anchor watch, the drag handle,
    // the weather stations and an outing's trace map, as their overlays name them
    QStringList names{u"wp-active"_qs, u"anchor"_qs, u"handle"_qs, u"arrow"_qs, u"plk-arrow-ff0000"_qs, u"plk-barb-25"_qs,
                      u"start"_qs, u"finish"_qs, u"entry"_qs};
    for (const WaypointSymbol symbol : WaypointSymbols::kAll)
        names << u"wp-"_qs + WaypointSymbols::text(symbol);
    std::vector<GeoFeature> marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks.push_back(GeoFeature::point(47 + 0.03 * double(i % 4), -25.2 + 0.08 * double(i / 4), {{u"icon"_qs, names[i]}}));
    // a journal entry's marker in its category's colour, larger, with its label
    marks.push_back(GeoFeature::point(47.12, -25.2, {{u"icon"_qs, "entry"}, {u"color"_qs, "#dc2626"}, {u"size"_qs, 1.3},
                                                     {u"label"_qs, "Homme à la mer"}}));
    engine.setOverlay(QStringLiteral("marks"), 30, marks);
    // two labels on one place
    const JSONValue::Object red{{u"label"_qs, "WWWW"}, {u"labelColor"_qs, "#ff0000"}, {u"labelSize"_qs, 24}};
    const JSONValue::Object blue{{u"label"_qs, "MMMM"}, {u"labelColor"_qs, "#0000ff"}, {u"labelSize"_qs, 24}};
    engine.setOverlay(QStringLiteral("labels"), 31, {GeoFeature::point(46.9, -25, red), GeoFeature::point(46.9, -25, blue)});
    const JSONValue projected = TestAsync::await(
        engine.call(u"project"_qs, JSONValue::object({{"points", JSONValue::array({JSONValue::array({46.9, -25})})}})));
    const JSONValue &point = (*projected.asArray())[0];
    const QPointF at(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());

    QImage shot;
    const bool drawn = TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return !shot.isNull()
                   && (overlayCount(shot, at, 30, kOverlayRed) > 20 || overlayCount(shot, at, 30, kOverlayBlue) > 20);
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(drawn);
    TestAsync::spinUntil([] { return false; }, std::chrono::milliseconds(500)); // the marks' images come on demand
    const JSONValue state = TestAsync::await(engine.call(u"pageState"_qs, JSONValue(nullptr)));
    const JSONValue *missing = state["missingImages"];
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->data(), QByteArray("[]"));
    shot = map.grab();
    const int reds = overlayCount(shot, at, 30, kOverlayRed);
    const int blues = overlayCount(shot, at, 30, kOverlayBlue);
    EXPECT_TRUE(reds == 0 || blues == 0) << "both labels printed on one place: " << reds << " red, " << blues << " blue";
    shot.save(QDir::temp().filePath(QStringLiteral("overlay-symbols.png")));
}

namespace {

/** Every colour text ("#rrggbb", "rgba(r, g, b, a)") anywhere in `value`, as RGB. */
void themedColours(const JSONValue &value, QList<QRgb> &out)
{
    if (const auto text = value.asString()) {
        static const QRegularExpression rgba(QStringLiteral(R"(^rgba?\((\d+),\s*(\d+),\s*(\d+))"));
        if (text->startsWith(u'#') && text->size() == 7) {
            out.append(QColor::fromString(*text).rgb() & 0xffffff);
        } else if (const QRegularExpressionMatch m = rgba.match(*text); m.hasMatch()) {
            out.append(qRgb(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) & 0xffffff);
        }
    } else if (const auto *array = value.asArray()) {
        for (const JSONValue &item : *array)
            themedColours(item, out);
    } else if (const auto *object = value.asObject()) {
        for (const auto &[key, member] : *object)
            themedColours(member, out);
    }
}

/** A pixel of the night: dark, or red with green and blue well below it (no blue, green or white). */
bool themedNightPixel(QRgb pixel)
{
    const int r = qRed(pixel);
    return std::max(qGreen(pixel), qBlue(pixel)) <= 0.7 * r + 8;
}

class OverlayThemeDrawTest : public OverlayDrawTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
};

} // namespace

// A navigation scene drawn in light, then restyled in place in each theme: the boat, AIS
// targets, cased and plain lines, marks with their letter, labels with their halo, waypoint
// pins, the anchor, arrows, the wind wash with its particles and the boat's wind. In night red
// every colour the page paints with is one of the palette's, and no pixel of the map is blue,
// green or white; by day the boat keeps its blue.
TEST_P(OverlayThemeDrawTest, EveryColourTheMapDrawsComesFromTheTheme)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    engine.setTheme(u"light"_qs);
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47}, {"lon", -25}, {"zoom", 10}})));
    const auto pageText = [](const JSONValue &state, const QString &group, const QString &key) {
        const JSONValue *member = group.isEmpty() ? &state : state[group];
        const JSONValue *value = member ? (*member)[key] : nullptr;
        return value ? value->asString().value_or(QString()) : QString();
    };
    const QString pageId = pageText(TestAsync::await(engine.call(u"pageState"_qs, JSONValue(nullptr))), {}, u"pageId"_qs);

    engine.setOverlay(QStringLiteral("nav-boat"), 60,
                      {GeoFeature::point(47, -25, {{u"icon"_qs, "boat"}}),
                       GeoFeature::line({{47, -25}, {47.05, -24.95}}, {{u"color"_qs, "#1864ab"}, {u"width"_qs, 3}})});
    engine.setOverlay(QStringLiteral("ais"), 50,
                      {GeoFeature::point(46.97, -25.08, {{u"icon"_qs, "ais"}, {u"label"_qs, "ALBATROS"}}),
                       GeoFeature::point(46.95, -25.02, {{u"icon"_qs, "ais-stale"}})});
    engine.setOverlay(QStringLiteral("route"), 40,
                      {GeoFeature::line({{46.93, -25.15}, {47.06, -24.85}},
                                        {{u"color"_qs, "#0369a1"}, {u"width"_qs, 4}, {u"casing"_qs, true}}),
                       GeoFeature::point(47.03, -25.1, {{u"radius"_qs, 12}, {u"color"_qs, "#7c3aed"}, {u"label"_qs, "A"},
                                                        {u"labelColor"_qs, "#ffffff"}, {u"labelSize"_qs, 16}}),
                       GeoFeature::point(46.96, -24.9, {{u"icon"_qs, "wp-pin"}, {u"label"_qs, "Mouillage à Houat"}}),
                       GeoFeature::point(47.02, -24.9, {{u"icon"_qs, "wp-active"}}),
                       GeoFeature::point(46.99, -25.12, {{u"icon"_qs, "anchor"}}),
                       GeoFeature::point(47.04, -24.98, {{u"icon"_qs, "plk-arrow-16a34a"}}),
                       GeoFeature::point(46.94, -24.97, {{u"icon"_qs, "post"}, {u"label"_qs, "Moment"},
                                                         {u"labelColor"_qs, "#1f2933"}})});
    TestAsync::await(engine.call(u"weather"_qs, JSONValue::object({{"active", true}, {"layer", "wind"}, {"particles", true},
                                                                    {"visible", true}, {"model", "plk-synth-global"},
                                                                    {"time", 1796083200000.0}})));
    TestAsync::await(engine.call(u"boatWind"_qs, JSONValue::object({{"mode", "bubble"}, {"dark", false}, {"lat", 47},
                                                                     {"lon", -25}, {"twd", 240}, {"tws", 14}})));
    const JSONValue projected = TestAsync::await(engine.call(
        u"project"_qs, JSONValue::object({{"points", JSONValue::array({JSONValue::array({47, -25}), JSONValue::array({46.9625, -25.075})})}})));
    const auto at = [&](size_t i) {
        const JSONValue &point = (*projected.asArray())[i];
        return QPointF(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());
    };
    const QPointF boat = at(0);
    const QPointF onRoute = at(1);
    constexpr QRgb kDayBoat = 0x1864ab;
    constexpr QRgb kDayRoute = 0x0369a1;
    QImage shot;
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return !shot.isNull() && overlayCount(shot, boat, 6, kDayBoat) > 10 && overlayCount(shot, onRoute, 4, kDayRoute) > 3;
        },
        std::chrono::seconds(60)))
        << "the boat and the route drawn in light first";

    const QString theme = QString::fromStdString(GetParam().name);
    engine.setTheme(theme);
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    JSONValue state;
    EXPECT_TRUE(TestAsync::spinUntil(
        [&] {
            state = TestAsync::await(engine.call(u"pageState"_qs, JSONValue(nullptr)));
            return pageText(state, u"style"_qs, u"theme"_qs) == theme;
        },
        std::chrono::seconds(30)))
        << "the page says the style it draws in";
    EXPECT_EQ(pageText(state, {}, u"pageId"_qs), pageId) << "restyled in place, not loaded again";
    // every overlay drawn again in its new look: the boat and the route in their colours of the
    // theme (in night red the brand's, a blue's role)
    const bool night = GetParam().theme == PLPalette::Theme::NightRed;
    const QRgb boatColour = night ? palette.brand.rgb() : kDayBoat;
    const QRgb route = night ? palette.brand.rgb() : kDayRoute;
    const auto outsideTheNight = [](const QImage &image, QPoint *first) {
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!themedNightPixel(image.pixel(x, y)) && outside++ == 0 && first)
                    *first = {x, y};
            }
        }
        return outside;
    };
    // The overlays, the basemap and the wind wash take the new look in more than one frame: in
    // night red the picture is judged once the page has drawn all of it.
    // and the route never leaves the screen meanwhile: each picture holds it in one look or the other
    int withoutRoute = 0;
    EXPECT_TRUE(TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            if (!shot.isNull() && overlayCount(shot, onRoute, 4, route) <= 3 && overlayCount(shot, onRoute, 4, kDayRoute) <= 3)
                ++withoutRoute;
            return !shot.isNull() && overlayCount(shot, boat, 6, boatColour) > 10 && overlayCount(shot, onRoute, 4, route) > 3
                && (!night || outsideTheNight(shot, nullptr) == 0);
        },
        std::chrono::seconds(30)))
        << "the boat and the route, in " << QColor(boatColour).name().toStdString() << " and "
        << QColor(route).name().toStdString();
    EXPECT_EQ(withoutRoute, 0) << "pictures without the route while the theme changed";
    state = TestAsync::await(engine.call(u"pageState"_qs, JSONValue(nullptr)));
    QList<QRgb> painted;
    for (const QString &key : {u"paints"_qs, u"style"_qs}) {
        if (const JSONValue *colours = state[key])
            themedColours(*colours, painted);
    }
    EXPECT_FALSE(painted.isEmpty()) << "the page says the colours it paints with";
    const QString saved = QDir::temp().filePath(u"overlay-theme-"_qs + theme + u".png"_qs);
    shot.save(saved);

    if (night) {
        const QList<QColor> reds{palette.canvas, palette.panel,    palette.panelAlt, palette.line,   palette.lineStrong,
                                 palette.ink,    palette.inkMuted, palette.brand,    palette.onBrand, palette.ok,
                                 palette.warn,   palette.danger,   palette.cyan,     palette.violet};
        for (const QRgb colour : painted) {
            EXPECT_TRUE(std::any_of(reds.begin(), reds.end(), [&](const QColor &c) { return (c.rgb() & 0xffffff) == colour; }))
                << "not a colour of the night-red palette: " << QColor(colour).name().toStdString();
        }
        QPoint first;
        const int outside = outsideTheNight(shot, &first);
        EXPECT_EQ(outside, 0) << "pixels not of the night, the first at " << first.x() << "," << first.y() << " "
                              << QColor(shot.pixel(first)).name().toStdString() << "; window in " << saved.toStdString();
    } else {
        EXPECT_TRUE(painted.contains(kDayBoat));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, OverlayThemeDrawTest, TestQuick::kThemes, TestQuick::themeName);

// The land at harbour zoom off the south of Brittany: Houat is drawn as land, the sound north of
// it as sea.
TEST_F(OverlayDrawTest, HouatIsDrawnAsLandAtHarbourZoom)
{
    constexpr QRgb kLand = 0xefe9dc;
    constexpr QRgb kSea = 0xa7c8de;
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", 47.395}, {"lon", -2.975}, {"zoom", 13}})));
    const JSONValue projected = TestAsync::await(engine.call(
        u"project"_qs, JSONValue::object({{"points", JSONValue::array({JSONValue::array({47.3905, -2.964}),
                                                                        JSONValue::array({47.404, -2.97})})}})));
    const auto at = [&](size_t i) {
        const JSONValue &point = (*projected.asArray())[i];
        return QPointF(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());
    };
    QImage shot;
    const bool drawn = TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return !shot.isNull() && overlayCount(shot, at(0), 3, kLand) > 40 && overlayCount(shot, at(1), 3, kSea) > 40;
        },
        std::chrono::seconds(60));
    if (!drawn && !shot.isNull()) {
        const QString saved = QDir::temp().filePath(QStringLiteral("land-draw-test.png"));
        shot.save(saved);
        ADD_FAILURE() << "land " << overlayCount(shot, at(0), 3, kLand) << " at " << at(0).x() << "," << at(0).y() << ", sea "
                      << overlayCount(shot, at(1), 3, kSea) << " at " << at(1).x() << "," << at(1).y() << "; window in "
                      << saved.toStdString();
    }
    EXPECT_TRUE(drawn);
}
