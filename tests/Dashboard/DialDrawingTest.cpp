// The dial's design space, its ring, rose, markers and dots, as points in dial units.

#include "Dashboard/DialDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Stands for a course that is not a number in the rose table below.
constexpr double kDialNaN = std::numeric_limits<double>::quiet_NaN();

// Compares within a tiny margin because sines and cosines rarely give exact zeros: a point at 90°
// may have a y of about 1e-14 where 0 is expected.
void expectDialPoint(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << "y";
}

struct DialViewCase
{
    std::string name;
    QSizeF view;
    double scale;
    QPointF centre;
    friend void PrintTo(const DialViewCase &c, std::ostream *os) { *os << c.name; }
};

class DialViewTest : public ::testing::TestWithParam<DialViewCase> {};

// The dial is 400 units across, so the scale is the shorter side divided by 400: a view of 200 ×
// 600 gives 0.5, with the dial's origin at (100, 300). An empty view gives scale 0 and maps every
// point to the origin.
TEST_P(DialViewTest, SpansTheShorterSideCentredOnTheView)
{
    const auto &c = GetParam();
    EXPECT_DOUBLE_EQ(DialDrawing::scale(c.view.width(), c.view.height()), c.scale);
    const QTransform t = DialDrawing::transform(c.view.width(), c.view.height());
    expectDialPoint(t.map(QPointF(0, 0)), c.centre);
    // The dial's outer square stays inside the view.
    const QRectF dial = t.mapRect(QRectF(-200, -200, 400, 400));
    // For the view of 10000 × 20 the square maps to x from 4990 to 5010 and y from 0 to 20,
    // touching the top and bottom edges. The margin allows for rounding there.
    EXPECT_GE(dial.left(), -1e-9);
    EXPECT_GE(dial.top(), -1e-9);
    EXPECT_LE(dial.right(), c.view.width() + 1e-9);
    EXPECT_LE(dial.bottom(), c.view.height() + 1e-9);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialViewTest, ::testing::Values(
    DialViewCase{"WideViewShowsTheDialAtItsHeight", {800, 400}, 1.0, {400, 200}},
    DialViewCase{"TallViewShowsTheDialAtItsWidth", {200, 600}, 0.5, {100, 300}},
    DialViewCase{"SquareView", {400, 400}, 1.0, {200, 200}},
    DialViewCase{"EmptyViewDrawsNothing", {0, 0}, 0.0, {0, 0}},
    DialViewCase{"VeryFlatView", {10000, 20}, 0.05, {5000, 10}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct PolarCase
{
    std::string name;
    double angle;
    double radius;
    QPointF expected;
    friend void PrintTo(const PolarCase &c, std::ostream *os) { *os << c.name; }
};

class DialPolarTest : public ::testing::TestWithParam<PolarCase> {};

// Angle 0 points up and y grows downwards, so a point is (r · sin a, −r · cos a): 90° at radius
// 150 gives (150, 0). Whole turns change nothing, and even 1e300 must give a usable point.
TEST_P(DialPolarTest, CountsFromTheTopClockwise)
{
    const auto &c = GetParam();
    expectDialPoint(DialDrawing::polar(c.angle, c.radius), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialPolarTest, ::testing::Values(
    PolarCase{"TopIsZero", 0, 150, {0, -150}},
    PolarCase{"RightIsNinety", 90, 150, {150, 0}},
    PolarCase{"BottomIsOneEighty", 180, 150, {0, 150}},
    PolarCase{"MinusNinetyIsLeft", -90, 150, {-150, 0}},
    PolarCase{"TwoTurnsAreTheTop", 720, 100, {0, -100}},
    PolarCase{"AHugeAngleIsFoldedFirst", 1e300, 100, {0, -100}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(DialArcTest, RunsClockwiseFromStartToEnd)
{
    // Painter paths hold arcs as Bézier curves: within a twentieth of a dial unit of the circle.
    const auto expectOnCircle = [](QPointF actual, double angle) {
        const QPointF expected = DialDrawing::polar(angle, 150);
        EXPECT_NEAR(actual.x(), expected.x(), 0.05) << angle;
        EXPECT_NEAR(actual.y(), expected.y(), 0.05) << angle;
    };
    // Checking start, middle and end in this order fixes the direction as well as the shape: an
    // arc drawn the other way would begin at −1 and end at −3.
    const QPainterPath path = DialDrawing::arc(-3, -1, 150);
    expectOnCircle(path.pointAtPercent(0), -3);
    expectOnCircle(path.pointAtPercent(0.5), -2);
    expectOnCircle(path.pointAtPercent(1), -1);
    // The same check near the stern, where a mistake in the direction or in the conversion to the
    // painter's own angles would show on the other half of the circle.
    const QPainterPath stern = DialDrawing::arc(177, 179, 150);
    expectOnCircle(stern.pointAtPercent(0), 177);
    expectOnCircle(stern.pointAtPercent(1), 179);
}

struct CompassLabelCase
{
    std::string name;
    int degrees;
    const char *expected;
    friend void PrintTo(const CompassLabelCase &c, std::ostream *os) { *os << c.name; }
};

class DialCompassLabelTest : public ::testing::TestWithParam<CompassLabelCase> {};

// The labels are the French ones, so west is "O" and north-west "NO". Any value other than the
// first seven points also gives "NO", as 10 and 360 show. Degrees are not folded here, so callers
// must pass a multiple of 45 from 0 to 315.
TEST_P(DialCompassLabelTest, NamesTheEightPoints)
{
    const auto &c = GetParam();
    EXPECT_EQ(DialDrawing::compassLabel(c.degrees), QString::fromUtf8(c.expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialCompassLabelTest, ::testing::Values(
    CompassLabelCase{"North", 0, "N"},
    CompassLabelCase{"NorthEast", 45, "NE"},
    CompassLabelCase{"East", 90, "E"},
    CompassLabelCase{"SouthEast", 135, "SE"},
    CompassLabelCase{"South", 180, "S"},
    CompassLabelCase{"SouthWest", 225, "SO"},
    CompassLabelCase{"West", 270, "O"},
    CompassLabelCase{"NorthWest", 315, "NO"},
    CompassLabelCase{"TenIsNoPoint", 10, "NO"},
    CompassLabelCase{"ThreeSixtyIsNoPoint", 360, "NO"}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(DialRingTest, SidesLeaveTheRingOpenAtBowAndStern)
{
    const auto arcs = DialDrawing::ringArcs(true);
    int port = 0;
    int starboard = 0;
    for (const auto &arc : arcs) {
        // No piece reaches into the gaps −1 … 1 and 179 … 181.
        EXPECT_FALSE(arc.end > -1 && arc.start < 1) << arc.start;
        EXPECT_FALSE(arc.end > 179 && arc.start < 181) << arc.start;
        EXPECT_LT(arc.start, arc.end);
        (arc.side == DialDrawing::RingSide::port ? port : starboard) += 1;
        // Port pieces start at negative angles and starboard pieces at positive ones, counted from
        // the bow.
        EXPECT_EQ(arc.side, arc.start < 0 ? DialDrawing::RingSide::port : DialDrawing::RingSide::starboard);
        // Pieces start every 4° and are 2.48° long. Those starting at −3 and 177 are cut to 2°,
        // ending at −1 and 179, because at full length they would end at −0.52 and 179.48, inside
        // the gaps.
        const double length = arc.start == -3 || arc.start == 177 ? 2 : 2.48;
        EXPECT_NEAR(arc.end - arc.start, length, 1e-9) << arc.start;
    }
    EXPECT_EQ(port, 45);
    EXPECT_EQ(starboard, 45);
    // The pieces come in order of angle, all of port from −179 to −3 and then starboard from 1 to
    // 177, which makes 45 on each side.
    EXPECT_EQ(arcs.front().start, -179);
    EXPECT_EQ(arcs.back().start, 177);
}

TEST(DialRingTest, PlainRingIsGraduatedAllRound)
{
    const auto arcs = DialDrawing::ringArcs(false);
    // Pieces start every 4.045° and are 2.5° long, so the last of the 89 starts at 88 × 4.045 =
    // 355.96 and ends at 358.46. The 1.54° left before the first piece nearly matches the 1.545°
    // between the others, so no seam shows.
    ASSERT_EQ(arcs.size(), 89u);
    EXPECT_EQ(arcs.front().start, 0);
    EXPECT_NEAR(arcs.back().start, 355.96, 1e-9);
    EXPECT_NEAR(arcs.back().end, 358.46, 1e-9);
    for (const auto &arc : arcs)
        EXPECT_EQ(arc.side, DialDrawing::RingSide::plain);
}

TEST(DialRingTest, TicksMarkTheBeamsAndTheStern)
{
    // The order is starboard beam, stern, port beam, with each tick running outwards from radius
    // 162 to 172. The bow has the chevron in place of a tick, and its middle point is the tip, at
    // the same outer radius of 172.
    const auto ticks = DialDrawing::axisTicks();
    expectDialPoint(ticks[0].p1(), {162, 0});
    expectDialPoint(ticks[0].p2(), {172, 0});
    expectDialPoint(ticks[1].p2(), {0, 172});
    expectDialPoint(ticks[2].p1(), {-162, 0});
    const QPolygonF chevron = DialDrawing::bowChevron();
    ASSERT_EQ(chevron.size(), 3);
    expectDialPoint(chevron[1], {0, -172});
}

struct RoseCase
{
    std::string name;
    std::optional<double> course;
    /** Where "N" goes, none when no label is drawn. */
    std::optional<double> northAngle;
    friend void PrintTo(const RoseCase &c, std::ostream *os) { *os << c.name; }
};

class DialRoseTest : public ::testing::TestWithParam<RoseCase> {};

// Each label sits at its own compass angle minus the course, at radius 124. With a course of 90
// north goes to −90, on the left; with −10 it goes to 10. A missing, NaN or infinite course gives
// an empty list, not labels at a made-up angle.
TEST_P(DialRoseTest, TurnsTheCourseUnderTheBow)
{
    const auto &c = GetParam();
    const auto labels = DialDrawing::roseLabels(c.course);
    if (!c.northAngle) {
        EXPECT_TRUE(labels.empty());
        return;
    }
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[0].text, u"N");
    // Checks one label of each kind: N is cardinal and NE is not.
    EXPECT_TRUE(labels[0].cardinal);
    EXPECT_FALSE(labels[1].cardinal);
    EXPECT_EQ(labels[7].text, u"NO");
    expectDialPoint(labels[0].centre, DialDrawing::polar(*c.northAngle, 124));
    expectDialPoint(labels[1].centre, DialDrawing::polar(*c.northAngle + 45, 124));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialRoseTest, ::testing::Values(
    RoseCase{"NoCourseNoLabels", std::nullopt, std::nullopt},
    RoseCase{"ACourseThatIsNotANumberDrawsNoLabels", kDialNaN, std::nullopt},
    RoseCase{"AnInfiniteCourseDrawsNoLabels", std::numeric_limits<double>::infinity(), std::nullopt},
    RoseCase{"CourseZeroHasNorthAtTheTop", 0.0, 0.0},
    RoseCase{"CourseNinetyHasNorthOnTheLeft", 90.0, -90.0},
    RoseCase{"CourseSevenTwentyIsNorth", 720.0, 0.0},
    RoseCase{"CourseMinusTenHasNorthRightOfTheBow", -10.0, 10.0}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(DialRoseTest, CourseNinetyPutsEastUnderTheChevron)
{
    // East is the third label, at 90 − 90 = 0, which is straight up at (0, −124).
    const auto labels = DialDrawing::roseLabels(90.0);
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[2].text, u"E");
    expectDialPoint(labels[2].centre, {0, -124});
}

struct MarkerCase
{
    std::string name;
    double angle;
    bool small;
    QPointF left;
    QPointF right;
    QPointF tip;
    friend void PrintTo(const MarkerCase &c, std::ostream *os) { *os << c.name; }
};

class DialMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

// The corners come in a fixed order, left and right of the base and then the tip, as seen with the
// marker at the bow. The base lies outside and the tip points inwards. The triangle is as deep as
// it is wide: 22.1 units for the normal size and 15.6 for the small one.
TEST_P(DialMarkerTest, PointsToTheCentreFromOutsideTheRing)
{
    const auto &c = GetParam();
    const QPolygonF triangle = DialDrawing::marker(c.angle, c.small);
    ASSERT_EQ(triangle.size(), 3);
    expectDialPoint(triangle[0], c.left);
    expectDialPoint(triangle[1], c.right);
    expectDialPoint(triangle[2], c.tip);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialMarkerTest, ::testing::Values(
    MarkerCase{"NormalAtTheBow", 0, false, {-11.05, -160.2}, {11.05, -160.2}, {0, -138.1}},
    MarkerCase{"SmallAtTheBow", 0, true, {-7.8, -157.2}, {7.8, -157.2}, {0, -141.6}},
    MarkerCase{"NormalToStarboardBeam", 90, false, {160.2, -11.05}, {160.2, 11.05}, {138.1, 0}},
    MarkerCase{"NormalToPortBeam", -90, false, {-160.2, 11.05}, {-160.2, -11.05}, {-138.1, 0}},
    MarkerCase{"TwoTurnsAreTheBow", 720, false, {-11.05, -160.2}, {11.05, -160.2}, {0, -138.1}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(DialDotTest, SitsInsideTheFaceEdge)
{
    // The disc is centred at radius 170 and is 12 across, so it covers radii 164 to 176.
    const QRectF disc = DialDrawing::dot(-10);
    expectDialPoint(disc.center(), DialDrawing::polar(-10, 170));
    EXPECT_DOUBLE_EQ(disc.width(), 12);
    EXPECT_DOUBLE_EQ(disc.height(), 12);
}

TEST(DialTextTest, AnchorsAUnitPointOfTheBounds)
{
    // The top left corner is the point minus the unit anchor times the size. For the centre anchor
    // that is (0 − 20, −28 − 10) = (−20, −38). An anchor of (0, 1) puts the point at the bottom
    // left of the text, and (1, 1) at the bottom right, so 192 − 40 gives 152.
    EXPECT_EQ(DialDrawing::anchored({40, 20}, {0, -28}, {0.5, 0.5}), QRectF(-20, -38, 40, 20));
    EXPECT_EQ(DialDrawing::anchored({40, 20}, {-192, -158}, {0, 1}), QRectF(-192, -178, 40, 20));
    EXPECT_EQ(DialDrawing::anchored({40, 20}, {192, -158}, {1, 1}), QRectF(152, -178, 40, 20));
}

} // namespace
