/*
 * Checks the static functions of NavMapFrame that decide what the navigation map shows: where the
 * boat is drawn, how it and AIS targets are turned, when the map follows, when the boat is drawn
 * again, and how the page's JSON is read. In the table suites a row struct holds input and
 * expected result, and one TEST_P body passes it to the function under test. Rows share only
 * constants, so their order doesn't matter. Camera states are JSON text parsed inside the test,
 * with a null pointer for no camera event. Limits are pinned by rows on either side of them.
 */
#include "Navigation/NavMapFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kFrameNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFrameInf = std::numeric_limits<double>::infinity();

// A fix `minutes` minutes of latitude due north of (47, -3); a minute is 1.00067 NM on the sphere.
NavPoint northOfFrameStart(double minutes)
{
    // Longitude stays at -3, so the distance comes from latitude alone: 0.4996 minutes make
    // 0.49993 NM and 0.4998 make 0.50013, which puts two rows just on either side of half a
    // nautical mile.
    return {47 + minutes / 60.0, -3};
}

struct SmoothingCase
{
    const char *name;
    std::optional<NavPoint> displayed;
    NavPoint fix;
    bool live;
    NavPoint expected;
};

class NavMapFrameSmoothingTest : public ::testing::TestWithParam<SmoothingCase>
{
};

TEST_P(NavMapFrameSmoothingTest, MovesTheDisplayedBoat)
{
    const SmoothingCase &c = GetParam();
    const NavPoint got = NavMapFrame::smoothed(c.displayed, c.fix, c.live);
    // The tolerance of 1e-9° is about 0.1 mm on the ground. It absorbs rounding but would show a
    // wrong fraction, since even the shortest smoothed step here moves the boat by 0.0007°.
    EXPECT_NEAR(got.lat, c.expected.lat, 1e-9);
    EXPECT_NEAR(got.lon, c.expected.lon, 1e-9);
}

// Up to half a nautical mile the boat covers 35% of the way to the fix, so a gap of 0.4 minutes
// moves it by 0.14; beyond that it jumps. Longitude differences are taken the short way: from
// 179.9999 to -179.996 is 0.0041° east, 35% of it leads to 180.001335, and the result has to come
// back as -179.998665 because plain numbers are compared.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavMapFrameSmoothingTest,
    ::testing::Values(
        SmoothingCase{"NoneYetTakesTheFix", std::nullopt, {47, -3}, true, {47, -3}},
        SmoothingCase{"WithinLimitMoves35Percent", NavPoint{47, -3}, northOfFrameStart(0.4), true,
                      {47 + 0.35 * 0.4 / 60, -3}},
        SmoothingCase{"JustWithinTheLimitMoves35Percent", NavPoint{47, -3}, northOfFrameStart(0.4996), true,
                      {47 + 0.35 * 0.4996 / 60, -3}},
        SmoothingCase{"JustPastTheLimitJumps", NavPoint{47, -3}, northOfFrameStart(0.4998), true,
                      northOfFrameStart(0.4998)},
        SmoothingCase{"PastTheLimitJumps", NavPoint{47, -3}, northOfFrameStart(0.6), true, northOfFrameStart(0.6)},
        SmoothingCase{"NotLiveJumps", NavPoint{47, -3}, northOfFrameStart(0.1), false, northOfFrameStart(0.1)},
        // 0.006° of longitude at the equator is 0.36 NM: smoothed the short way, not round the globe
        SmoothingCase{"EastwardAcrossTheAntimeridian", NavPoint{0, 179.997}, {0, -179.997}, true,
                      {0, 179.997 + 0.35 * 0.006}},
        SmoothingCase{"WestwardAcrossTheAntimeridian", NavPoint{0, -179.999}, {0, 179.999}, true,
                      {0, -179.999 - 0.35 * 0.002}},
        SmoothingCase{"LandingPastTheAntimeridianWraps", NavPoint{0, 179.9999}, {0, -179.996}, true,
                      {0, 179.9999 + 0.35 * 0.0041 - 360}}),
    [](const auto &info) { return std::string(info.param.name); });

// One boat is changed step by step, so each check depends on the assignments before it. Longitude
// is repaired before latitude is spoiled, so that the refusal of 91 can't be blamed on the
// longitude.
TEST(NavMapFrameTest, FixNeedsFiniteCoordinatesOnTheGlobe)
{
    BoatState boat;
    EXPECT_FALSE(NavMapFrame::fix(boat));
    boat.lat = 47;
    EXPECT_FALSE(NavMapFrame::fix(boat)) << "no longitude";
    boat.lon = kFrameNaN;
    EXPECT_FALSE(NavMapFrame::fix(boat));
    boat.lon = kFrameInf;
    EXPECT_FALSE(NavMapFrame::fix(boat));
    boat.lon = -3;
    boat.lat = 91;
    EXPECT_FALSE(NavMapFrame::fix(boat));
    boat.lat = 47;
    EXPECT_EQ(NavMapFrame::fix(boat), (NavPoint{47, -3}));
}

// One pair of course and heading goes through three functions that choose differently: the boat
// symbol prefers course, the heading-up view prefers heading, and an AIS target prefers heading
// only below 360. Course 45 with heading 511 therefore gives 45, 511 and 45.
struct RotationCase
{
    const char *name;
    std::optional<double> cog;
    std::optional<double> heading;
    double boatRotation;
    double headingUp;
    double aisRotation;
};

class NavMapFrameRotationTest : public ::testing::TestWithParam<RotationCase>
{
};

TEST_P(NavMapFrameRotationTest, ChoosesCourseOrHeading)
{
    const RotationCase &c = GetParam();
    BoatState boat;
    boat.cog = c.cog;
    boat.heading = c.heading;
    // Exact comparison works because the chosen value passes through unrounded. NaN never equals
    // itself, so it can't stand in an expected column: a missing value has to show up as the
    // fallback or as 0.
    EXPECT_EQ(NavMapFrame::boatRotation(boat), c.boatRotation);
    EXPECT_EQ(NavMapFrame::headingUpBearing(boat), c.headingUp);
    const AISTargetInfo target(1, std::nullopt, 47, -3, std::nullopt, c.cog, c.heading, {});
    EXPECT_EQ(NavMapFrame::aisRotation(target), c.aisRotation);
}

// For AIS, 359.9 is kept while 360 and 511 give way to the course, or to 0 when there is none. A
// NaN or infinite heading counts as missing for all three functions: with course 30 each of them
// gives 30.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavMapFrameRotationTest,
    ::testing::Values(RotationCase{"Both", 120, 100, 120, 100, 100},
                      RotationCase{"HeadingOnly", std::nullopt, 100, 100, 100, 100},
                      RotationCase{"CourseOnly", 100, std::nullopt, 100, 100, 100},
                      RotationCase{"Neither", std::nullopt, std::nullopt, 0, 0, 0},
                      RotationCase{"AISHeading511TakesTheCourse", 45, 511, 45, 511, 45},
                      RotationCase{"AISHeading511WithoutCourse", std::nullopt, 511, 511, 511, 0},
                      RotationCase{"AISHeading360IsNotAvailable", 45, 360, 45, 360, 45},
                      RotationCase{"AISHeading359IsKept", 45, 359.9, 45, 359.9, 359.9},
                      RotationCase{"NaNCountsAsMissing", kFrameNaN, kFrameNaN, 0, 0, 0},
                      RotationCase{"InfiniteHeading", 30, kFrameInf, 30, 30, 30}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NavMapFrameTest, AISFeaturesAgeLabelAndSkipTargetsWithoutPosition)
{
    NMEAInstant now{1'000'000, 500'000};
    // Only the monotonic reading goes back while the epoch time stays the same, so the age has to
    // come from the monotonic clock: 181 s ago is 500000 - 181000 = 319000 ms.
    const auto seen = [&](double secondsAgo) { return NMEAInstant{now.epochMs, now.monotonicMs - qint64(secondsAgo * 1000)}; };
    std::map<quint64, AISTargetInfo> targets;
    // An age of exactly 180 s still counts as fresh; one second more, on the next target, makes it
    // stale. With no name the label is the target's number, and heading 511 leaves the course of
    // 45 as rotation.
    targets.emplace(1, AISTargetInfo(1, std::nullopt, 47, -3, 5, 45, 511, seen(180)));
    targets.emplace(2, AISTargetInfo(2, QString(), 47.1, -3.1, 5, std::nullopt, std::nullopt, seen(181)));
    // Targets 3 and 4 have no usable latitude, one absent and one NaN, and must yield no feature
    // at all.
    targets.emplace(3, AISTargetInfo(3, u"Sans position"_qs, std::nullopt, -3, 5, 45, 90, seen(0)));
    targets.emplace(4, AISTargetInfo(4, u"Nulle part"_qs, kFrameNaN, -3, 5, 45, 90, seen(0)));
    const std::vector<GeoFeature> features = NavMapFrame::aisFeatures(targets, now);
    ASSERT_EQ(features.size(), 2u);
    const JSONValue first = features[0].json();
    // The whole object is compared, so a property added to the features has to be added here too.
    EXPECT_EQ(*first["properties"], JSONValue::object({{"id", "mmsi-1"}, {"icon", "ais"}, {"rotation", 45},
                                                        {"label", "1"}, {"labelSize", 10}}));
    EXPECT_EQ(*(*first["geometry"])["coordinates"], JSONValue::array({-3, 47}));
    const JSONValue second = features[1].json();
    EXPECT_EQ(*(*second["properties"])["icon"], JSONValue("ais-stale"));
    EXPECT_EQ(*(*second["properties"])["label"], JSONValue("")) << "an empty name stays empty";
    EXPECT_EQ(*(*second["properties"])["rotation"], JSONValue(0));
}

// A zoom is added only when the camera reports a numeric one that is too low: 9.5 gives 13, while
// 10 adds none, so the limit lies above 9.5 and at most at 10. A zoom given as text, or a camera
// that isn't an object, adds none either.
TEST(NavMapFrameTest, CentringZoomsInOnlyFromAFarView)
{
    BoatState boat;
    EXPECT_FALSE(NavMapFrame::centerPayload(boat, std::nullopt, true));
    boat.lat = 47;
    boat.lon = -3;
    EXPECT_EQ(*NavMapFrame::centerPayload(boat, std::nullopt, true),
              JSONValue::object({{"lat", 47}, {"lon", -3}, {"animate", true}}));
    EXPECT_EQ(*NavMapFrame::centerPayload(boat, JSONValue::object({{"zoom", 9.5}}), false),
              JSONValue::object({{"lat", 47}, {"lon", -3}, {"animate", false}, {"zoom", 13}}));
    EXPECT_FALSE((*NavMapFrame::centerPayload(boat, JSONValue::object({{"zoom", 10}}), true))["zoom"]);
    EXPECT_FALSE((*NavMapFrame::centerPayload(boat, JSONValue::object({{"zoom", "5"}}), true))["zoom"]);
    EXPECT_FALSE((*NavMapFrame::centerPayload(boat, JSONValue("camera"), true))["zoom"]);
}

// The page's "camera" event for a view 1000 × 800 px around (47, -3): 25 µ° of latitude and
// 40 µ° of longitude a pixel.
const char kFollowCamera[] = R"({"type": "camera", "lat": 47, "lon": -3, "zoom": 13, "bearing": 0,
    "width": 1000, "height": 800, "south": 46.99, "north": 47.01, "west": -3.02, "east": -2.98})";

struct FollowCase
{
    const char *name;
    const char *camera; // none: no camera event yet
    NavPoint at;
    bool due;
};

class NavMapFrameFollowTest : public ::testing::TestWithParam<FollowCase>
{
};

TEST_P(NavMapFrameFollowTest, MovesTheMapOnlyForABoatOffItsCentre)
{
    const std::optional<JSONValue> camera =
        GetParam().camera ? JSONValue::from(GetParam().camera) : std::optional<JSONValue>();
    EXPECT_EQ(NavMapFrame::followDue(GetParam().at, camera), GetParam().due);
}

// Offsets count in pixels of the camera: 0.0001° north / 25 µ° = 4 and 0.0002° west / 40 µ° = 5
// leave the map alone, while 0.0005° east = 12.5 moves it. At zoom 9 the map moves even with the
// boat on its centre. In the antimeridian row both the view and the offset cross 180°, and 0.0002°
// must again count as 5 pixels, not as nearly a full turn.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavMapFrameFollowTest,
    ::testing::Values(FollowCase{"NoCameraYet", nullptr, {47, -3}, true},
                      FollowCase{"OnTheCentre", kFollowCamera, {47, -3}, false},
                      FollowCase{"FourPixelsNorth", kFollowCamera, {47.0001, -3}, false},
                      FollowCase{"SixteenPixelsSouth", kFollowCamera, {46.9996, -3}, true},
                      FollowCase{"FivePixelsWest", kFollowCamera, {47, -3.0002}, false},
                      FollowCase{"TwelvePixelsEast", kFollowCamera, {47, -2.9995}, true},
                      FollowCase{"ZoomedOutBelowTheFollowZoom",
                                 R"({"lat": 47, "lon": -3, "zoom": 9, "width": 1000, "height": 800,
                                     "south": 46.5, "north": 47.5, "west": -4, "east": -2})",
                                 {47, -3}, true},
                      FollowCase{"AcrossTheAntimeridian",
                                 R"({"lat": -17, "lon": 179.9999, "zoom": 13, "width": 1000, "height": 800,
                                     "south": -17.01, "north": -16.99, "west": 179.9799, "east": -179.9801})",
                                 {-17, -179.9999}, false},
                      FollowCase{"NoBounds", R"({"lat": 47, "lon": -3, "zoom": 13})", {47, -3}, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct SettleCase
{
    const char *name;
    const char *camera; // none: no camera event yet
    NavPoint drawn;
    NavPoint fix;
    bool onTheFix;
};

class NavMapFrameSettleTest : public ::testing::TestWithParam<SettleCase>
{
};

TEST_P(NavMapFrameSettleTest, DrawsTheBoatOnItsFixOnceTheStepCannotBeSeen)
{
    const SettleCase &c = GetParam();
    const std::optional<JSONValue> camera = c.camera ? JSONValue::from(c.camera) : std::optional<JSONValue>();
    const NavPoint got = NavMapFrame::settled(c.drawn, c.fix, camera);
    // Compared exactly: the result is one of the two positions as given, never a point between
    // them, so a settled boat sits on the fix itself.
    EXPECT_EQ(got, c.onTheFix ? c.fix : c.drawn);
}

// The step is judged in pixels: 0.00001° north / 25 µ° = 0.4 settles and 0.000015° = 0.6 doesn't,
// so the limit lies between them. Without a camera or its bounds there is no pixel size to judge
// by, and the boat stays where it was drawn.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavMapFrameSettleTest,
    ::testing::Values(SettleCase{"NoCameraYet", nullptr, {47, -3}, {47.00001, -3}, false},
                      SettleCase{"NoBounds", R"({"lat": 47, "lon": -3, "zoom": 13})", {47, -3}, {47.00001, -3}, false},
                      SettleCase{"FourTenthsOfAPixelNorth", kFollowCamera, {47, -3}, {47.00001, -3}, true},
                      SettleCase{"SixTenthsOfAPixelNorth", kFollowCamera, {47, -3}, {47.000015, -3}, false},
                      SettleCase{"AQuarterPixelWest", kFollowCamera, {47, -3}, {47, -3.00001}, true},
                      SettleCase{"TwoPixelsEast", kFollowCamera, {47, -3}, {47, -2.99992}, false},
                      SettleCase{"AQuarterPixelAcrossTheAntimeridian",
                                 R"({"lat": -17, "lon": 179.9999, "zoom": 13, "width": 1000, "height": 800,
                                     "south": -17.01, "north": -16.99, "west": 179.9799, "east": -179.9801})",
                                 {-17, 179.999995}, {-17, -179.999995}, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct RedrawCase
{
    const char *name;
    const char *camera; // none: no camera event yet
    std::optional<NavMapFrame::DrawnBoat> drawn;
    NavMapFrame::DrawnBoat next;
    bool due;
};

// a boat drawn on its fix, live, heading east
const NavMapFrame::DrawnBoat kRedrawDrawn{{47, -3}, true, true, 90};

class NavMapFrameRedrawTest : public ::testing::TestWithParam<RedrawCase>
{
};

TEST_P(NavMapFrameRedrawTest, DrawsTheBoatAgainOnlyForAChangeThatShows)
{
    const RedrawCase &c = GetParam();
    const std::optional<JSONValue> camera = c.camera ? JSONValue::from(c.camera) : std::optional<JSONValue>();
    EXPECT_EQ(NavMapFrame::boatRedrawDue(c.drawn, c.next, camera), c.due);
}

// With both states on the fix, 0.9 pixel is held back and 1.1 is drawn. Off the fix less is
// enough: the 0.6 pixel smoothing step and the 0.4 pixel landing are both due. Turns are taken the
// short way round, so 359.8° to 0.3° is 0.5° and is held back, while 2° is drawn. Without a camera
// or bounds a step has no pixel size and is due, but an unchanged boat still isn't.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavMapFrameRedrawTest,
    ::testing::Values(
        RedrawCase{"NothingDrawnYet", kFollowCamera, std::nullopt, {{47, -3}, true, true, 90}, true},
        RedrawCase{"SameBoat", kFollowCamera, kRedrawDrawn, {{47, -3}, true, true, 90}, false},
        RedrawCase{"SameBoatWithoutCamera", nullptr, kRedrawDrawn, {{47, -3}, true, true, 90}, false},
        RedrawCase{"FourTenthsOfAPixelNorth", kFollowCamera, kRedrawDrawn, {{47.00001, -3}, true, true, 90}, false},
        RedrawCase{"NineTenthsOfAPixelNorth", kFollowCamera, kRedrawDrawn, {{47.0000225, -3}, true, true, 90}, false},
        RedrawCase{"ElevenTenthsOfAPixelNorth", kFollowCamera, kRedrawDrawn, {{47.0000275, -3}, true, true, 90}, true},
        RedrawCase{"TwoPixelsEast", kFollowCamera, kRedrawDrawn, {{47, -2.99992}, true, true, 90}, true},
        RedrawCase{"AStepWithoutCamera", nullptr, kRedrawDrawn, {{47.00001, -3}, true, true, 90}, true},
        RedrawCase{"AStepWithoutBounds", R"({"lat": 47, "lon": -3, "zoom": 13})", kRedrawDrawn,
                   {{47.00001, -3}, true, true, 90}, true},
        RedrawCase{"AStepOfTheSmoothing", kFollowCamera, kRedrawDrawn, {{47.000015, -3}, false, true, 90}, true},
        RedrawCase{"TheLandingAfterASmoothingStep", kFollowCamera, NavMapFrame::DrawnBoat{{47, -3}, false, true, 90},
                   {{47.00001, -3}, true, true, 90}, true},
        RedrawCase{"NoLongerLive", kFollowCamera, kRedrawDrawn, {{47, -3}, true, false, 90}, true},
        RedrawCase{"TurnedHalfADegree", kFollowCamera, kRedrawDrawn, {{47, -3}, true, true, 90.5}, false},
        RedrawCase{"TurnedTwoDegrees", kFollowCamera, kRedrawDrawn, {{47, -3}, true, true, 92}, true},
        RedrawCase{"TurnedHalfADegreeThroughNorth", kFollowCamera, NavMapFrame::DrawnBoat{{47, -3}, true, true, 359.8},
                   {{47, -3}, true, true, 0.3}, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct ProjectCase
{
    const char *name;
    const char *reply;
    double x;
    double y;
};

class NavMapFrameProjectTest : public ::testing::TestWithParam<ProjectCase>
{
};

TEST_P(NavMapFrameProjectTest, ReadsTheFirstPoint)
{
    const JSONValue reply = JSONValue::from(GetParam().reply).value_or(JSONValue());
    const auto [x, y] = NavMapFrame::projected(reply);
    EXPECT_EQ(x, GetParam().x);
    EXPECT_EQ(y, GetParam().y);
}

// The pair is the first and the last number of the first point, so a lone 40.5 fills both, and the
// 80 in [120, 80, 300] is skipped. Text such as "1" isn't converted, and anything unusable gives
// 0, 0.
INSTANTIATE_TEST_SUITE_P(Rows, NavMapFrameProjectTest,
                         ::testing::Values(ProjectCase{"OneNumber", "[[40.5]]", 40.5, 40.5},
                                           ProjectCase{"FirstAndLast", "[[120, 80, 300]]", 120, 300},
                                           ProjectCase{"Empty", "[]", 0, 0},
                                           ProjectCase{"EmptyPoint", "[[]]", 0, 0},
                                           ProjectCase{"NotNumbers", "[[\"1\", null]]", 0, 0},
                                           ProjectCase{"NotAnArray", "{\"x\": 1}", 0, 0},
                                           ProjectCase{"NullPoint", "[null]", 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

struct HandleCase
{
    const char *name;
    const char *body;
    std::optional<int> index;
};

class NavMapFrameHandleTest : public ::testing::TestWithParam<HandleCase>
{
};

TEST_P(NavMapFrameHandleTest, ReadsTheMeasuringHandle)
{
    const JSONValue body = JSONValue::from(GetParam().body).value_or(JSONValue());
    EXPECT_EQ(NavMapFrame::measureHandle(body, 2), GetParam().index);
}

// The test passes a count of 2, so m0 and m1 are the valid handles and the result counts from 0.
// Each refused object breaks one condition and keeps the others good; the row without a longitude
// uses m0, which would pass otherwise.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavMapFrameHandleTest,
    ::testing::Values(
        HandleCase{"Second", R"({"overlay":"nav-measure","id":"m1","lat":43.2,"lon":5.3})", 1},
        HandleCase{"PastTheEnd", R"({"overlay":"nav-measure","id":"m2","lat":43.2,"lon":5.3})", std::nullopt},
        HandleCase{"Negative", R"({"overlay":"nav-measure","id":"m-1","lat":43.2,"lon":5.3})", std::nullopt},
        HandleCase{"OtherOverlay", R"({"overlay":"nav-trace","id":"m1","lat":43.2,"lon":5.3})", std::nullopt},
        HandleCase{"NoOverlay", R"({"id":"m1","lat":43.2,"lon":5.3})", std::nullopt},
        HandleCase{"LatAsText", R"({"overlay":"nav-measure","id":"m1","lat":"43.2","lon":5.3})", std::nullopt},
        HandleCase{"NoLon", R"({"overlay":"nav-measure","id":"m0","lat":43.2})", std::nullopt},
        HandleCase{"IdNotText", R"({"overlay":"nav-measure","id":1,"lat":43.2,"lon":5.3})", std::nullopt},
        HandleCase{"IdTooShort", R"({"overlay":"nav-measure","id":"m","lat":43.2,"lon":5.3})", std::nullopt},
        HandleCase{"NotAnObject", R"([1, 2])", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
