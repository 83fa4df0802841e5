// The polar diagram's geometry: the scale and its rings, the spokes' stride, the curves' hues,
// the frame of a view and the point a press picks; then the drawing itself, by its pixels.
#include "Routing/UI/RtPolarDiagram.h"
#include "Routing/UI/RtPolarGeometry.h"

#include "Design/PLPalette.h"

#include "Support/Contrast.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;
using RtPolarGeometry::Matrix;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// PrintTo gives gtest the case's name to print instead of the raw bytes of the struct.
struct ScaleCase
{
    std::string name;
    Matrix speeds;
    double scale;
    std::vector<double> rings;
    friend void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }
};

class PolarScaleTest : public ::testing::TestWithParam<ScaleCase>
{
};

// Scale and rings are whole numbers in all the cases, so they are compared exactly.
TEST_P(PolarScaleTest, RoundsTheLargestSpeedUpAndRingsItsSteps)
{
    const double scale = RtPolarGeometry::maxSpeed(GetParam().speeds);
    EXPECT_EQ(scale, GetParam().scale);
    EXPECT_EQ(RtPolarGeometry::rings(scale), GetParam().rings);
}

// A speed goes up to the next even number, and one already there stays: 7.3 gives 8, 8 stays 8,
// 8.2 gives 10. The ring step grows with the scale: 2 up to 8, 4 at 10 and 12, 5 at 18. The last
// ring need not reach the rim, as with 15 under 18. Without a positive finite speed the scale is
// 2.
INSTANTIATE_TEST_SUITE_P(
    Scales, PolarScaleTest,
    ::testing::Values(ScaleCase{"largest_7_3", {{3, 7.3}, {5}}, 8, {2, 4, 6, 8}},
                      ScaleCase{"largest_8", {{8}}, 8, {2, 4, 6, 8}},
                      ScaleCase{"largest_8_2", {{8.2}}, 10, {4, 8}},
                      ScaleCase{"largest_12", {{12, 4}}, 12, {4, 8, 12}},
                      ScaleCase{"largest_18", {{18}}, 18, {5, 10, 15}},
                      ScaleCase{"empty_matrix", {}, 2, {2}},
                      ScaleCase{"empty_rows", {{}, {}}, 2, {2}},
                      ScaleCase{"all_zero", {{0, 0}}, 2, {2}},
                      ScaleCase{"non_finite_ignored", {{kNaN, kInf, 5.1, -kInf}}, 6, {2, 4, 6}},
                      ScaleCase{"negative_only", {{-4}}, 2, {2}},
                      ScaleCase{"ragged", {{1}, {2, 3, 9.5}, {}}, 10, {4, 8}}),
    [](const auto &info) { return info.param.name; });

struct StrideCase
{
    int angles;
    int stride;
};

class PolarStrideTest : public ::testing::TestWithParam<StrideCase>
{
};

// The stride thins the spokes of a fine polar: 24 angles by 3 leave 8 spokes and 40 by 6 leave 7.
TEST_P(PolarStrideTest, DrawsEveryKthSpoke)
{
    EXPECT_EQ(RtPolarGeometry::spokeStride(GetParam().angles), GetParam().stride);
}

// Zero angles still give a stride of 1, so a loop stepping by it moves on.
INSTANTIATE_TEST_SUITE_P(Strides, PolarStrideTest,
                         ::testing::Values(StrideCase{0, 1}, StrideCase{3, 1}, StrideCase{10, 1}, StrideCase{11, 2},
                                           StrideCase{14, 2}, StrideCase{24, 3}, StrideCase{40, 6}),
                         [](const auto &info) { return "angles_" + std::to_string(info.param.angles); });

// At a scale near 1e300, rings a few knots apart would be endless, so their number is capped at
// kMaxRings.
TEST(PolarRingsTest, AWildSpeedGivesABoundedNumberOfRings)
{
    EXPECT_EQ(RtPolarGeometry::rings(RtPolarGeometry::maxSpeed({{1e300}})).size(), size_t(RtPolarGeometry::kMaxRings));
}

TEST(PolarHueTest, RunsFromBlueToOrangeRedEvenly)
{
    // A single curve has no gap to share out and takes the first hue.
    EXPECT_EQ(RtPolarGeometry::hue(0, 1), 205);
    // The 185° from 205 down to 20 are split over four gaps of 46.25°.
    const std::vector<double> five{205, 158.75, 112.5, 66.25, 20};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(RtPolarGeometry::hue(i, 5), five[size_t(i)]) << i;
}

TEST(PolarFrameTest, PlacesTheHalfDiscAgainstTheAxis)
{
    const RtPolarGeometry::Frame wide = RtPolarGeometry::frame(300, 480);
    EXPECT_EQ(wide.centre, QPointF(22, 240));
    EXPECT_EQ(wide.radius, 220); // H/2 − 20 = 220 is below W − 52 = 248
    // Here the width decides: 420/2 − 20 = 190 is above 200 − 52 = 148.
    const RtPolarGeometry::Frame stacked = RtPolarGeometry::frame(200, 420);
    EXPECT_EQ(stacked.radius, 148); // W − 52
    // 0° straight up, 90° to the right, 180° straight down
    EXPECT_NEAR(RtPolarGeometry::point(wide, 10, 0, 10).y(), 20, 1e-9);
    // Half the scale at 90° lies half the radius out: 22 + 110 = 132. The tolerance takes up the
    // rounding of sine and cosine.
    EXPECT_NEAR(RtPolarGeometry::point(wide, 10, 90, 5).x(), 132, 1e-9);
    EXPECT_NEAR(RtPolarGeometry::point(wide, 10, 180, 10).y(), 460, 1e-9);
    // A speed that is not a number, or is negative, falls on the centre, so it cannot put a curve
    // outside the disc.
    EXPECT_EQ(RtPolarGeometry::point(wide, 10, 90, kNaN), QPointF(22, 240));
    EXPECT_EQ(RtPolarGeometry::point(wide, 10, 90, -3), QPointF(22, 240));
}

// A Pick holds the curve's index first, then the angle's; nullopt means that the press clears the
// pick.
struct PickCase
{
    std::string name;
    QPointF at;
    std::optional<RtPolarGeometry::Pick> picked;
    friend void PrintTo(const PickCase &c, std::ostream *os) { *os << c.name; }
};

class PolarPickTest : public ::testing::TestWithParam<PickCase>
{
};

// Scale 10 over a 300 × 480 view: 22 points per knot from (22, 240).
TEST_P(PolarPickTest, PicksTheNearestAngleThenTheNearestCurve)
{
    const std::vector<double> twa{0, 45, 90, 135, 180};
    const std::vector<double> tws{6, 12, 20};
    // One row per wind speed in `tws`, one column per angle in `twa`.
    const Matrix speeds{{1, 3, 4, 3, 2}, {2, 5, 7, 6, 4}, {3, 6, 9.5, 8, 6}};
    const RtPolarGeometry::Frame frame = RtPolarGeometry::frame(300, 480);
    // The case points are worked out at 22 per knot, which holds only for a scale of 10; the
    // largest speed, 9.5, gives it.
    ASSERT_EQ(RtPolarGeometry::maxSpeed(speeds), 10);
    EXPECT_EQ(RtPolarGeometry::pick(frame, 10, twa, tws, speeds, GetParam().at), GetParam().picked);
}

using Pick = RtPolarGeometry::Pick;

// The angle is settled first, then the speeds at that angle are compared with the distance from
// the centre. {16, 200} is about 40 from the centre, or 1.8 knots, and nearest to 0°, where the
// curves read 1, 2 and 3, so curve 1 wins. {290, 240} is 12.2 knots out, past the scale, and still
// takes the outermost curve. {22, 400} is 7.3 knots down the axis, nearest to the 6 of curve 2.
INSTANTIATE_TEST_SUITE_P(
    Picks, PolarPickTest,
    ::testing::Values(PickCase{"seven_left_of_the_axis_clears", {15, 200}, std::nullopt},
                      PickCase{"six_left_of_the_axis_still_picks", {16, 200}, Pick{1, 0}},
                      PickCase{"on_the_axis_above_the_centre", {22, 240 - 2.2 * 22}, Pick{1, 0}},
                      PickCase{"beam_reach_at_seven_knots", {22 + 7 * 22, 240}, Pick{1, 2}},
                      PickCase{"beam_reach_far_out", {290, 240}, Pick{2, 2}},
                      PickCase{"below_the_centre_is_180", {22, 400}, Pick{2, 4}},
                      PickCase{"tie_goes_to_the_lower_index", {22, 240 - 1.5 * 22}, Pick{0, 0}},
                      PickCase{"the_centre_itself_reads_as_180", {22, 240}, Pick{0, 4}}),
    [](const auto &info) { return info.param.name; });

// Empty axes give {0, 0} and not nullopt, so a pick does not prove that there is a value behind
// it.
TEST(PolarPickEmptyTest, EmptyAxesPickTheirFirstIndex)
{
    const RtPolarGeometry::Frame frame = RtPolarGeometry::frame(300, 480);
    EXPECT_EQ(RtPolarGeometry::pick(frame, 2, {}, {}, {}, QPointF(100, 100)), (Pick{0, 0}));
}

// The largest speed is 9.5, so the drawing has the scale of 10 that the paint test passes to
// point(). The pick is the 20-knot curve at 90°.
RtPolarDiagram::Input diagramInput()
{
    return {{0, 45, 90, 135, 180}, {6, 20}, {{1, 3, 4, 3, 2}, {3, 6, 9.5, 8, 6}}, Pick{1, 2}};
}

// The image has the 300 × 480 size of the frames used in the tests, so a point from the geometry
// is also a pixel here. The canvas fill is the ground that the checks for untouched pixels compare
// with.
QImage drawn(const RtPolarDiagram::Input &input, const PLPalette &palette)
{
    QImage image(300, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette.canvas);
    QPainter painter(&image);
    RtPolarDiagram::draw(painter, image.size(), input, palette);
    // The painter must let go of the image before the image is handed back.
    painter.end();
    return image;
}

/** Whether some pixel within `reach` of `at` is near `colour`. */
bool colourNear(const QImage &image, QPoint at, const QColor &colour, int reach = 1)
{
    // Tries the square around `at`, nine pixels for a reach of 1, to allow for a point that falls
    // between pixels.
    for (int dx = -reach; dx <= reach; ++dx) {
        for (int dy = -reach; dy <= reach; ++dy) {
            // The three channel differences are added up, so an edge pixel blended with the ground
            // can still match: 20 + 20 + 19 = 59 passes and 60 does not.
            const QColor seen = image.pixelColor(at + QPoint(dx, dy));
            if (std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green())
                    + std::abs(seen.blue() - colour.blue())
                < 60)
                return true;
        }
    }
    return false;
}

TEST(PolarPaintTest, DrawsTheAxisTheCurvesInTheirHuesAndThePickedPoint)
{
    const PLPalette palette = PLPalette::resolve(PLPalette::Theme::Light);
    const QImage image = drawn(diagramInput(), palette);
    // the axis, well away from any ring or label
    EXPECT_TRUE(colourNear(image, QPoint(22, 400), palette.lineStrong));
    // the first curve at 90° and 4 kn is blue, the last at 135° and 8 kn orange-red
    const RtPolarGeometry::Frame frame = RtPolarGeometry::frame(300, 480);
    // Four knots at 90° lie 4 × 22 = 88 right of the axis, at (110, 240).
    const QPointF blue = RtPolarGeometry::point(frame, 10, 90, 4);
    EXPECT_TRUE(colourNear(image, blue.toPoint(), QColor::fromHsvF(205 / 360.0f, 0.74f, 0.8f)));
    const QPointF red = RtPolarGeometry::point(frame, 10, 135, 8);
    EXPECT_TRUE(colourNear(image, red.toPoint(), QColor::fromHsvF(20 / 360.0f, 0.74f, 0.8f)));
    // the picked point (20 kn, 90°) is a disc of ink
    const QPointF picked = RtPolarGeometry::point(frame, 10, 90, 9.5);
    // A reach of 0 looks at the one pixel in the middle of the disc, (231, 240), so ink nearby is
    // not enough.
    EXPECT_TRUE(colourNear(image, picked.toPoint(), palette.ink, 0));
    // nothing left of the axis but the canvas
    EXPECT_EQ(image.pixelColor(5, 300), palette.canvas);
}

// Night red has one hue: its curves step down in lightness, each told from its neighbours and
// every one 3:1 or more on the night panel.
TEST(PolarPaintTest, NightRedCurvesDifferInLightnessAndStandOnTheirGround)
{
    const PLPalette night = PLPalette::resolve(PLPalette::Theme::NightRed);
    using TestQuick::luminance;
    for (const int count : {2, 6, 10}) {
        // Above any luminance, which ends at 1, so the first curve passes the comparison.
        double previous = 2;
        for (int i = 0; i < count; ++i) {
            const QColor c = RtPolarDiagram::curveColour(i, count, night);
            const double l = luminance(c);
            EXPECT_LT(l, previous) << count << " curves, curve " << i;
            EXPECT_GT(l, luminance(night.panelAlt)) << count << " curves, curve " << i;
            EXPECT_GE(TestQuick::contrast(c, night.panelAlt), 3.0) << count << " curves, curve " << i;
            previous = l;
        }
        // the ramp runs from bright to dim whatever the count
        EXPECT_GT(luminance(RtPolarDiagram::curveColour(0, count, night))
                      - luminance(RtPolarDiagram::curveColour(count - 1, count, night)),
                  0.15);
    }
    const PLPalette light = PLPalette::resolve(PLPalette::Theme::Light);
    EXPECT_NE(RtPolarDiagram::curveColour(0, 2, light), RtPolarDiagram::curveColour(1, 2, light));
}

// The rows are too short, empty or hold wild values, and the pick points past both axes. The 1e300
// sets the scale, which pulls the 3 knots beside it to the centre.
TEST(PolarPaintTest, BadMatricesDrawNothingOutsideTheDisc)
{
    const PLPalette palette = PLPalette::resolve(PLPalette::Theme::Dark);
    RtPolarDiagram::Input input{{0, 90, 180}, {5, 10, 15}, {{kNaN, -kInf}, {}, {kInf, 3, 1e300}}, Pick{7, 9}};
    const QImage image = drawn(input, palette);
    EXPECT_NE(image.pixelColor(22, 400), palette.canvas) << "the axis";
    EXPECT_EQ(image.pixelColor(5, 300), palette.canvas);
    // This pixel is about 226 from the centre, just beyond the radius of 220.
    EXPECT_EQ(image.pixelColor(200, 100), palette.canvas) << "every curve at the centre of a huge scale";
    EXPECT_EQ(RtPolarDiagram::readoutText(input), QString()) << "a pick outside the axes shows no read-out";
    RtPolarDiagram::Input nothing;
    const QImage empty = drawn(nothing, palette);
    EXPECT_NE(empty.pixelColor(22, 300), palette.canvas) << "the axis is always drawn";
}

TEST(PolarReadoutTest, DescribesThePickedPointInTheLocale)
{
    // The angle is cut and not rounded, 90.9 to 90, while the speed keeps one decimal with the
    // locale's comma, 7.44 to 7,4.
    RtPolarDiagram::Input input{{45, 90.9}, {12}, {{5, 7.44}}, Pick{0, 1}};
    EXPECT_EQ(RtPolarDiagram::readoutText(input), u"TWS 12 kn · TWA 90° · 7,4 kn"_s);
    input.picked.reset();
    EXPECT_EQ(RtPolarDiagram::readoutText(input), QString());
}

} // namespace
