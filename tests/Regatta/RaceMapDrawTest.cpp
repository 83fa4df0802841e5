// The race map's overlays drawn by MapLibre with WebGL in a shown window: each boat a hull in its
// own colour turned along its course, the marks in theirs, and in night red the same hulls in the
// palette's colours of their hues. Skipped offscreen, where Chromium cannot draw; ctest runs it
// under a virtual X server where a page that cannot draw fails it.
#include "Engine/ShownMap.h"

#include "Design/PLPalette.h"
#include "Regatta/CourseDraft.h"
#include "Regatta/RaceMapController.h"
#include "Regatta/RaceMath.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

bool raceNear(QRgb pixel, QRgb expected, int tolerance = 28)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance && std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance
           && std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

/** Pixels near `colour` in the rectangle of half-sides (hx, hy) around `at`. */
int raceCount(const QImage &shot, QPointF at, int hx, int hy, QRgb colour)
{
    int n = 0;
    for (int y = int(at.y()) - hy; y <= int(at.y()) + hy; ++y) {
        for (int x = int(at.x()) - hx; x <= int(at.x()) + hx; ++x) {
            if (shot.rect().contains(x, y) && raceNear(shot.pixel(x, y), colour))
                ++n;
        }
    }
    return n;
}

/**
 * Grabs the shown map into `shot` until `drawn` holds, for a minute at most, and keeps the last
 * grab in the temporary folder as `name`.png for a person to look at; whether it held.
 */
template <typename Drawn>
bool raceGrabUntil(ShownMap &map, QImage &shot, const QString &name, QString &saved, Drawn drawn)
{
    const bool ok = TestAsync::spinUntil(
        [&] {
            shot = map.grab();
            return drawn();
        },
        60s);
    saved = QDir::temp().filePath(name + u".png"_s);
    shot.save(saved);
    return ok;
}

/**
 * Whether the page has taken the view's height `height`, as the page itself answers: MapLibre
 * projects its camera's centre to the middle of the view it laid out.
 */
bool racePageHeightIs(MapEngine &engine, double height)
{
    const JSONValue camera = TestAsync::await(engine.call(u"getCamera"_s, JSONValue(JSONValue::Object{})));
    if (!camera["lat"] || !camera["lat"]->asDouble() || !camera["lon"] || !camera["lon"]->asDouble())
        return false;
    const JSONValue projected = TestAsync::await(engine.call(
        u"project"_s, JSONValue::object({{"points", JSONValue::array({JSONValue::array({*camera["lat"]->asDouble(), *camera["lon"]->asDouble()})})}})));
    const auto *points = projected.asArray();
    if (!points || points->empty() || !(*points)[0].asArray())
        return false;
    const std::optional<double> y = (*(*points)[0].asArray())[1].asDouble();
    return y && std::abs(2 * *y - height) < 2;
}

RegattaBoat drawnBoat(const QString &id, double lat, double lng, double cog)
{
    RegattaBoat boat;
    boat.vesselId = id;
    boat.name = id;
    boat.lat = lat;
    boat.lng = lng;
    boat.cog = cog;
    return boat;
}

class RaceMapDrawTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == u"offscreen")
            GTEST_SKIP() << "offscreen: the page cannot draw";
        NetworkReading online;
        online.reachability = QNetworkInformation::Reachability::Online;
        network.apply(online);
    }

    NetworkMonitor network;
};

// Boat "a" sails east, boat "b" north; the selected one is drawn larger. The hull is longer than
// wide, so its colour reaches further along its course than across it.
TEST_P(RaceMapDrawTest, HullsAndMarksInTheirColoursAlongTheirCourses)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    const QString theme = QString::fromLatin1(GetParam());
    engine.setTheme(theme);
    TestAsync::await(engine.call(u"camera"_s, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));
    const std::vector<RegattaBoat> boats{drawnBoat(u"a"_s, 47, -3.03, 90), drawnBoat(u"b"_s, 47, -2.97, 0)};
    const QHash<QString, QString> colors = RaceMath::colors({u"a"_s, u"b"_s});
    RaceCourse course;
    course.startLine = {{46.98, -3.01}, {46.98, -2.99}};
    course.finishLine = course.startLine;
    course.marks = {{u"m1"_s, u"Alpha"_s, 47.015, -3, u"port"_s}};
    engine.setOverlay(u"regatta-course"_s, RaceMapRules::kCourseZ, RaceMapRules::courseFeatures(course));
    engine.setOverlay(u"regatta-boats"_s, RaceMapRules::kBoatsZ, RaceMapRules::boatFeatures(boats, u"a"_s, colors));
    const JSONValue projected = TestAsync::await(engine.call(
        u"project"_s, JSONValue::object({{"points", JSONValue::array({JSONValue::array({47, -3.03}), JSONValue::array({47, -2.97}),
                                                                       JSONValue::array({47.015, -3})})}})));
    const auto at = [&](size_t i) {
        const JSONValue &point = (*projected.asArray())[i];
        return QPointF(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());
    };
    const bool night = theme == u"nightRed";
    const PLPalette palette = PLPalette::resolve(PLPalette::Theme::NightRed);
    // by night each colour takes the palette's of its hue: a red's danger, a green's ok, an amber's warn
    const QRgb colourA = night ? palette.danger.rgb() : QColor::fromString(colors[u"a"_s]).rgb();
    const QRgb colourB = night ? palette.ok.rgb() : QColor::fromString(colors[u"b"_s]).rgb();
    const QRgb mark = night ? palette.warn.rgb() : QColor::fromString(QString::fromUtf16(RaceMapRules::kMarkColor)).rgb();
    ASSERT_TRUE(night || raceNear(colourA, 0xde8173)) << "the fleet's first colour is a red";

    QImage shot;
    const auto drawn = [&] {
        return !shot.isNull() && raceCount(shot, at(0), 9, 9, colourA) > 20 && raceCount(shot, at(1), 9, 9, colourB) > 15
               && raceCount(shot, at(2), 8, 8, mark) > 20;
    };
    QString saved;
    const bool ok = raceGrabUntil(map, shot, u"race-map-draw-"_s + theme, saved, drawn);
    ASSERT_TRUE(ok) << "a " << raceCount(shot, at(0), 9, 9, colourA) << ", b " << raceCount(shot, at(1), 9, 9, colourB)
                    << ", mark " << raceCount(shot, at(2), 8, 8, mark) << "; window in " << saved.toStdString();
    // along the course more than across it: east-west for a, north-south for b
    EXPECT_GT(raceCount(shot, at(0) + QPointF(8, 0), 2, 2, colourA) + raceCount(shot, at(0) - QPointF(8, 0), 2, 2, colourA),
              raceCount(shot, at(0) + QPointF(0, 8), 2, 2, colourA) + raceCount(shot, at(0) - QPointF(0, 8), 2, 2, colourA));
    EXPECT_GT(raceCount(shot, at(1) + QPointF(0, 6), 2, 2, colourB) + raceCount(shot, at(1) - QPointF(0, 6), 2, 2, colourB),
              raceCount(shot, at(1) + QPointF(6, 0), 2, 2, colourB) + raceCount(shot, at(1) - QPointF(6, 0), 2, 2, colourB));
    EXPECT_GT(raceCount(shot, at(0), 12, 12, colourA), raceCount(shot, at(1), 12, 12, colourB)) << "the selected hull is larger";
    const JSONValue state = TestAsync::await(engine.call(u"pageState"_s, JSONValue(nullptr)));
    ASSERT_NE(state["missingImages"], nullptr);
    EXPECT_EQ(state["missingImages"]->data(), QByteArray("[]")) << "every hull and mark has its image";
    if (night) {
        const QRgb dayA = QColor::fromString(colors[u"a"_s]).rgb();
        EXPECT_EQ(raceCount(shot, at(0), 12, 12, dayA), 0) << "no colour of the day at night";
    }
}

// The course editor's handles: the start's ends green, the finish's red, a mark amber, each a
// disc of its own colour (by night the palette's of its hue), so that they are told apart without
// their labels.
TEST_P(RaceMapDrawTest, TheCourseEditorsHandlesInTheirColours)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    const QString theme = QString::fromLatin1(GetParam());
    engine.setTheme(theme);
    TestAsync::await(engine.call(u"camera"_s, JSONValue::object({{"lat", 47}, {"lon", -3}, {"zoom", 12}})));
    CourseDraft draft;
    draft.startA = {46.99, -3.05};
    draft.startB = {46.99, -3.02};
    draft.finishUsesStart = false;
    draft.finishA = {46.99, -2.98};
    draft.finishB = {46.99, -2.95};
    draft.marks = {{QUuid::createUuid(), u"m1"_s, u"Bouée 1"_s, {47.01, -3}, u"port"_s}};
    engine.setOverlay(u"course-editor"_s, 40, draft.features());
    const JSONValue projected = TestAsync::await(engine.call(
        u"project"_s, JSONValue::object({{"points", JSONValue::array({JSONValue::array({46.99, -3.02}), JSONValue::array({46.99, -2.98}),
                                                                       JSONValue::array({47.01, -3})})}})));
    const auto at = [&](size_t i) {
        const JSONValue &point = (*projected.asArray())[i];
        return QPointF(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());
    };
    const bool night = theme == u"nightRed";
    const PLPalette palette = PLPalette::resolve(PLPalette::Theme::NightRed);
    const QRgb start = night ? palette.ok.rgb() : qRgb(0x16, 0xa3, 0x4a);
    const QRgb finish = night ? palette.danger.rgb() : qRgb(0xe1, 0x1d, 0x48);
    const QRgb mark = night ? palette.warn.rgb() : qRgb(0xf5, 0x9e, 0x0b);
    QImage shot;
    const auto drawn = [&] {
        return !shot.isNull() && raceCount(shot, at(0), 6, 6, start) > 30 && raceCount(shot, at(1), 6, 6, finish) > 30
               && raceCount(shot, at(2), 6, 6, mark) > 30;
    };
    QString saved;
    const bool ok = raceGrabUntil(map, shot, u"course-handles-"_s + theme, saved, drawn);
    EXPECT_TRUE(ok) << "start " << raceCount(shot, at(0), 6, 6, start) << ", finish " << raceCount(shot, at(1), 6, 6, finish)
                    << ", mark " << raceCount(shot, at(2), 6, 6, mark) << "; window in " << saved.toStdString();
    EXPECT_EQ(raceCount(shot, at(2), 6, 6, start), 0) << "the mark is not drawn in the start's colour";
}

// The fleet framed while the view had no height yet (the race screen's first drawing can come
// before its layout): once the view has its size, the boats stand round its centre.
TEST_P(RaceMapDrawTest, AFleetFramedBeforeTheViewHasItsSizeIsCentredOnceItHasIt)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    map.view()->setHeight(8);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return racePageHeightIs(engine, 8); }, 30s)) << "the page never took the height of 8";
    const std::vector<RegattaBoat> boats{drawnBoat(u"a"_s, 47.70, -3.99, 90), drawnBoat(u"b"_s, 47.74, -3.93, 0)};
    const RaceMapRules::CameraCommand fit = RaceMapRules::camera(RaceMapRules::GeoBox{47.70, -3.99, 47.74, -3.93});
    TestAsync::await(engine.call(fit.name, fit.arguments));
    map.view()->setHeight(360);
    const auto centred = [&] {
        const JSONValue camera = TestAsync::await(engine.call(u"getCamera"_s, JSONValue(JSONValue::Object{})));
        const double lat = camera["lat"] && camera["lat"]->asDouble() ? *camera["lat"]->asDouble() : 0;
        const double lon = camera["lon"] && camera["lon"]->asDouble() ? *camera["lon"]->asDouble() : 0;
        return std::abs(lat - 47.72) < 0.003 && std::abs(lon + 3.96) < 0.003;
    };
    EXPECT_TRUE(TestAsync::spinUntil(centred, 30s));
    // a hand that moved the map keeps it where it left it
    TestAsync::await(engine.call(u"testHandMove"_s, JSONValue::object({{"dx", 120}, {"dy", 0}})));
    ASSERT_FALSE(centred()) << "the hand's move did not take";
    map.view()->setHeight(300);
    // the page answers with its new height once its resize has run, framing again or not
    ASSERT_TRUE(TestAsync::spinUntil([&] { return racePageHeightIs(engine, 300); }, 30s)) << "the page never took the height of 300";
    EXPECT_FALSE(centred());
}

INSTANTIATE_TEST_SUITE_P(Themes, RaceMapDrawTest, ::testing::Values("light", "nightRed"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
