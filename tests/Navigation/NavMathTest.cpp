/*
 * Checks NavMath's functions against values worked out by hand: range and bearing, offsets from a
 * track, destinations, compass names, laylines, the boat's arrows and the cutting of a recorded
 * trace into segments. Each table pairs a row struct with a fixture and one TEST_P body, and the
 * shared kMathName supplies the test names. Small builders make boats, expected arrows and traces,
 * so that rows state little more than the values that matter. Unusable input is tested beside good
 * input: functions that return an optional must answer it with an empty one, not with NaN.
 */
#include "Navigation/NavMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Expected ranges are worked by hand on the sphere of radius 3440.065 NM: one degree of a
// great circle is 3440.065 × π / 180 = 60.04046073261873 NM.

namespace {

constexpr double kMathNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMathInf = std::numeric_limits<double>::infinity();
constexpr double kMathDegreeNm = 60.04046073261873;
// The lambda is generic, so one name generator serves every row type that has a `name`. Google
// Test wants these names unique within a suite and free of spaces and punctuation.
constexpr auto kMathName = [](const auto &row) { return row.param.name; };

struct RangeCase
{
    std::string name;
    NavPoint from;
    NavPoint to;
    double distanceNm;
    std::optional<double> bearing; // absent where every bearing is right (antipodes)
    // Google Test finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }
};

class RangeAndBearingTest : public ::testing::TestWithParam<RangeCase> {};
TEST_P(RangeAndBearingTest, MeasuresTheGreatCircle)
{
    const auto &c = GetParam();
    const auto range = NavMath::rangeAndBearing(c.from, c.to);
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->distanceNm, c.distanceNm, 1e-9);
    if (c.bearing) {
        EXPECT_NEAR(range->bearing, *c.bearing, 1e-9);
    }
    // Checked even where the row expects no bearing: between antipodes the direction is free, but
    // it still has to lie in the range, with 360 itself excluded.
    EXPECT_GE(range->bearing, 0);
    EXPECT_LT(range->bearing, 360);
}
// Identical points give bearing 0. Longitudes count as angles, so 359.5 to 0.5 is one degree east,
// as is 179.5 to -179.5. At a pole the bearing depends on the longitude given for the pole itself:
// from {-90, 0} towards longitude 30 it is 30. A quarter turn is 90 × 60.04046 = 5403.64 NM.
INSTANTIATE_TEST_SUITE_P(NavMath, RangeAndBearingTest, ::testing::Values(
    RangeCase{"IdenticalPoints", {48.38, -4.49}, {48.38, -4.49}, 0, 0},
    RangeCase{"IdenticalPolePoints", {90, 12}, {90, 12}, 0, 0},
    RangeCase{"OneDegreeNorth", {0, 0}, {1, 0}, kMathDegreeNm, 0},
    RangeCase{"OneDegreeEast", {0, 0}, {0, 1}, kMathDegreeNm, 90},
    RangeCase{"OneDegreeSouth", {1, 0}, {0, 0}, kMathDegreeNm, 180},
    RangeCase{"OneDegreeWest", {0, 1}, {0, 0}, kMathDegreeNm, 270},
    RangeCase{"EastAcrossTheAntimeridian", {0, 179.5}, {0, -179.5}, kMathDegreeNm, 90},
    RangeCase{"WestAcrossTheAntimeridian", {0, -179.5}, {0, 179.5}, kMathDegreeNm, 270},
    RangeCase{"LongitudePastTheRange", {0, 359.5}, {0, 0.5}, kMathDegreeNm, 90},
    RangeCase{"PoleToEquator", {90, 0}, {0, 0}, 90 * kMathDegreeNm, 180},
    RangeCase{"SouthPoleToEquator", {-90, 0}, {0, 30}, 90 * kMathDegreeNm, 30},
    RangeCase{"EquatorToPole", {0, 40}, {90, 0}, 90 * kMathDegreeNm, 0},
    RangeCase{"AntipodesOnTheEquator", {0, 0}, {0, 180}, 180 * kMathDegreeNm, std::nullopt},
    RangeCase{"AntipodesOffTheEquator", {30, -60}, {-30, 120}, 180 * kMathDegreeNm, std::nullopt},
    RangeCase{"PoleToPole", {90, 0}, {-90, 0}, 180 * kMathDegreeNm, std::nullopt}), kMathName);

struct UnusableCase
{
    std::string name;
    NavPoint from;
    NavPoint to;
    friend void PrintTo(const UnusableCase &c, std::ostream *os) { *os << c.name; }
};

class UnusablePositionTest : public ::testing::TestWithParam<UnusableCase> {};
TEST_P(UnusablePositionTest, GivesNoRange)
{
    EXPECT_FALSE(NavMath::rangeAndBearing(GetParam().from, GetParam().to));
    EXPECT_FALSE(NavMath::distanceNm(GetParam().from, GetParam().to));
}
// The bad coordinate stands now in the start, now in the end, so both have to be checked. Latitude
// is refused from just past 90, although exactly 90 is valid in the range rows; longitude has no
// such limit, as 359.5 is accepted there.
INSTANTIATE_TEST_SUITE_P(NavMath, UnusablePositionTest, ::testing::Values(
    UnusableCase{"NaNLatitude", {kMathNaN, 0}, {1, 1}},
    UnusableCase{"NaNLongitude", {0, 0}, {1, kMathNaN}},
    UnusableCase{"InfiniteLongitude", {0, kMathInf}, {1, 1}},
    UnusableCase{"InfiniteLatitude", {0, 0}, {-kMathInf, 1}},
    UnusableCase{"LatitudePastNorthPole", {90.0001, 0}, {1, 1}},
    UnusableCase{"LatitudePastSouthPole", {0, 0}, {-91, 1}}), kMathName);

// On the equator, eastbound: the foot of a point is its own meridian, so a point 1° north at
// 5° east is one degree (60.0405 NM) to the left, 5° (300.2023 NM) along.
TEST(NavMathTrackTest, CrossAndAlongTheGreatCircle)
{
    const auto left = NavMath::trackOffsets({0, 0}, {0, 10}, {1, 5});
    ASSERT_TRUE(left);
    EXPECT_NEAR(left->crossTrackNm, -kMathDegreeNm, 1e-9);
    EXPECT_NEAR(left->alongTrackNm, 5 * kMathDegreeNm, 1e-9);
    // This point is one degree south and two west of the start. South lies to the right when
    // heading east, and right is positive, hence +60.04 NM. The along offset of -120.08 NM shows
    // that a foot behind the start is reported as negative, not clamped to the start.
    const auto behind = NavMath::trackOffsets({0, 0}, {0, 10}, {-1, -2});
    ASSERT_TRUE(behind);
    EXPECT_NEAR(behind->crossTrackNm, kMathDegreeNm, 1e-9);
    EXPECT_NEAR(behind->alongTrackNm, -2 * kMathDegreeNm, 1e-9);
    EXPECT_FALSE(NavMath::trackOffsets({0, 0}, {0, 10}, {91, 0}));
}

TEST(NavMathRangeTest, FarOutLongitudesStayFinite)
{
    // Each longitude is finite, but their plain difference, 2e308, is past the largest double and
    // becomes infinite, and the sine of infinity is NaN. The result stays finite only if the
    // longitudes are reduced before they are subtracted.
    const auto range = NavMath::rangeAndBearing({0, 1e308}, {0, -1e308});
    ASSERT_TRUE(range);
    EXPECT_TRUE(std::isfinite(range->distanceNm));
    EXPECT_TRUE(std::isfinite(range->bearing));
}

struct DestinationCase
{
    std::string name;
    NavPoint start;
    double bearing;
    double distanceNm;
    NavPoint expected;
    friend void PrintTo(const DestinationCase &c, std::ostream *os) { *os << c.name; }
};

class DestinationTest : public ::testing::TestWithParam<DestinationCase> {};
TEST_P(DestinationTest, ReachesThePoint)
{
    const auto &c = GetParam();
    const auto point = NavMath::destination(c.start, c.bearing, c.distanceNm);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->lat, c.expected.lat, 1e-9);
    // Compared as plain numbers, so the row that expects 180.5 would fail for -179.5, although
    // both are the same meridian. Callers get a longitude that can run on past 180.
    EXPECT_NEAR(point->lon, c.expected.lon, 1e-9);
}
// A negative distance goes backwards: bearing 0 from latitude 10 ends at 9. From the north pole
// {90, 10} the new longitude is 10 + 180 - bearing, so bearing 180 stays on meridian 10 and
// bearing 90 leads to 100. Bearing 450 acts as 90.
INSTANTIATE_TEST_SUITE_P(NavMath, DestinationTest, ::testing::Values(
    DestinationCase{"NoDistance", {48.38, -4.49}, 123, 0, {48.38, -4.49}},
    DestinationCase{"OneDegreeEast", {0, 0}, 90, kMathDegreeNm, {0, 1}},
    DestinationCase{"OneDegreeNorth", {10, 20}, 0, kMathDegreeNm, {11, 20}},
    DestinationCase{"BackwardsForANegativeDistance", {10, 20}, 0, -kMathDegreeNm, {9, 20}},
    DestinationCase{"LongitudeNotWrappedPast180", {0, 179.5}, 90, kMathDegreeNm, {0, 180.5}},
    DestinationCase{"UpToThePole", {0, 20}, 0, 90 * kMathDegreeNm, {90, 20}},
    DestinationCase{"FromThePoleAlongItsMeridian", {90, 10}, 180, kMathDegreeNm, {89, 10}},
    DestinationCase{"FromThePoleBearingsCountFromItsMeridian", {90, 10}, 90, kMathDegreeNm, {89, 100}},
    DestinationCase{"FromTheSouthPole", {-90, 0}, 0, kMathDegreeNm, {-89, 0}},
    DestinationCase{"BearingPast360", {0, 0}, 450, kMathDegreeNm, {0, 1}}), kMathName);

struct BadDestinationCase
{
    std::string name;
    NavPoint start;
    double bearing;
    double distanceNm;
    friend void PrintTo(const BadDestinationCase &c, std::ostream *os) { *os << c.name; }
};

class BadDestinationTest : public ::testing::TestWithParam<BadDestinationCase> {};
TEST_P(BadDestinationTest, GivesNoPoint)
{
    EXPECT_FALSE(NavMath::destination(GetParam().start, GetParam().bearing, GetParam().distanceNm));
}
INSTANTIATE_TEST_SUITE_P(NavMath, BadDestinationTest, ::testing::Values(
    BadDestinationCase{"NaNBearing", {0, 0}, kMathNaN, 1},
    BadDestinationCase{"InfiniteDistance", {0, 0}, 0, kMathInf},
    BadDestinationCase{"NaNStart", {kMathNaN, 0}, 0, 1},
    BadDestinationCase{"StartBeyondThePole", {95, 0}, 0, 1}), kMathName);

struct CompassCase
{
    std::string name;
    double bearing;
    int points;
    std::string expected;
    friend void PrintTo(const CompassCase &c, std::ostream *os) { *os << c.name; }
};

class CompassPointTest : public ::testing::TestWithParam<CompassCase> {};
TEST_P(CompassPointTest, Names)
{
    EXPECT_EQ(NavMath::compassPoint(GetParam().bearing, GetParam().points).toStdString(), GetParam().expected);
}
// The results follow from dividing the bearing by the step, rounding halves up and wrapping: on 16
// points 350 / 22.5 = 15.6 gives 16, which is N again, and on 8 points 337.5 / 45 = 7.5 gives 8,
// also N. West is the French O, hence OSO and NO. NaN gives a dash, not an empty name.
INSTANTIATE_TEST_SUITE_P(NavMath, CompassPointTest, ::testing::Values(
    CompassCase{"NearlyNorthOn16", 350, 16, "N"},
    CompassCase{"HalfwayRoundsAwayOn16", 11.25, 16, "NNE"},
    CompassCase{"NegativeOn8", -10, 8, "N"},
    CompassCase{"FourPointsUseTheEightTable", 100, 4, "E"},
    CompassCase{"FullTurnOn16", 360, 16, "N"},
    CompassCase{"SouthOn8", 180, 8, "S"},
    CompassCase{"WestSouthWestOn16", 247.5, 16, "OSO"},
    CompassCase{"LastHalfwayWrapsToNorthOn8", 337.5, 8, "N"},
    CompassCase{"NorthWestOn8", 315, 8, "NO"},
    CompassCase{"NaN", kMathNaN, 16, "—"}), kMathName);

struct LaylineCase
{
    std::string name;
    NavPoint mark;
    std::optional<double> wind;
    std::optional<NavMath::Laylines> expected;
    friend void PrintTo(const LaylineCase &c, std::ostream *os) { *os << c.name; }
};

class LaylinesTest : public ::testing::TestWithParam<LaylineCase> {};
TEST_P(LaylinesTest, OpensAroundTheWind)
{
    const auto &c = GetParam();
    const auto laylines = NavMath::laylines({0, 0}, c.mark, c.wind);
    // Both sides must agree on having a value before either is dereferenced; rows that expect none
    // end at the return below.
    ASSERT_EQ(laylines.has_value(), c.expected.has_value());
    if (!laylines)
        return;
    EXPECT_DOUBLE_EQ(laylines->port, c.expected->port);
    EXPECT_DOUBLE_EQ(laylines->starboard, c.expected->starboard);
    EXPECT_DOUBLE_EQ(laylines->offset, c.expected->offset);
}
// The lines open 45° either side of the wind for a mark up to and including 90° off it, and 135°
// for one dead downwind. Bearings are brought back into one turn: wind 350 gives 350 + 45 - 360 =
// 35 for port and 350 - 45 = 305 for starboard.
INSTANTIATE_TEST_SUITE_P(NavMath, LaylinesTest, ::testing::Values(
    LaylineCase{"MarkUpwind", {1, 0}, 0, NavMath::Laylines{45, 315, 45}},
    LaylineCase{"MarkDownwind", {-1, 0}, 0, NavMath::Laylines{135, 225, 135}},
    LaylineCase{"MarkAbeamCountsAsUpwind", {0, 1}, 0, NavMath::Laylines{45, 315, 45}},
    LaylineCase{"WrapsPastNorth", {1, 0}, 350, NavMath::Laylines{35, 305, 45}},
    LaylineCase{"NoWind", {1, 0}, std::nullopt, std::nullopt},
    LaylineCase{"NaNWind", {1, 0}, kMathNaN, std::nullopt},
    LaylineCase{"UnusableMark", {kMathNaN, 0}, 0, std::nullopt}), kMathName);

struct VectorCase
{
    std::string name;
    std::string preference;
    BoatState boat;
    std::vector<NavMath::Vector> expected;
    friend void PrintTo(const VectorCase &c, std::ostream *os) { *os << c.name; }
};

BoatState mathBoat(std::optional<double> cog, std::optional<double> sog, std::optional<double> heading,
                   std::optional<double> stw)
{
    BoatState boat;
    boat.cog = cog;
    boat.sog = sog;
    boat.heading = heading;
    boat.stw = stw;
    return boat;
}

NavMath::Vector groundVector(double bearing, std::optional<double> speed)
{
    return {NavMath::Vector::Source::Ground, QStringLiteral("Route fond"), bearing, speed,
            speed ? std::optional(QStringLiteral("SOG")) : std::nullopt, QStringLiteral("#d39541")};
}

// `source` is read only when there is a speed: an arrow without one carries no label for where its
// speed came from.
NavMath::Vector compassVector(double bearing, std::optional<double> speed, const char *source)
{
    return {NavMath::Vector::Source::Compass, QStringLiteral("Cap compas"), bearing, speed,
            speed ? std::optional(QString::fromLatin1(source)) : std::nullopt, QStringLiteral("#06b6d4")};
}

class VectorsTest : public ::testing::TestWithParam<VectorCase> {};
TEST_P(VectorsTest, DrawsTheArrows)
{
    // Whole vectors are compared, so order, labels and colours count too: the ground arrow comes
    // before the compass one.
    EXPECT_EQ(NavMath::vectors(GetParam().boat, QString::fromStdString(GetParam().preference)), GetParam().expected);
}
// A course of 360 becomes 0, but a heading of 400 or a course of -1 draws no arrow. The compass
// arrow takes STW first and SOG only when STW is missing. A NaN or negative speed costs an arrow
// its speed, not its place.
INSTANTIATE_TEST_SUITE_P(NavMath, VectorsTest, ::testing::Values(
    VectorCase{"GroundCog360WithoutSog", "ground", mathBoat(360, std::nullopt, 90, 6), {groundVector(0, std::nullopt)}},
    VectorCase{"CompassHeadingPast360", "compass", mathBoat(10, 5, 400, 6), {}},
    VectorCase{"BothPreferStw", "both", mathBoat(80, 5.0, 90, 6.2),
               {groundVector(80, 5.0), compassVector(90, 6.2, "STW")}},
    VectorCase{"CompassFallsBackToSog", "compass", mathBoat(80, 5.0, 10, std::nullopt), {compassVector(10, 5.0, "SOG")}},
    VectorCase{"UnusableSpeedsLeaveNoSpeed", "", mathBoat(80, kMathNaN, 10, -1),
               {groundVector(80, std::nullopt), compassVector(10, std::nullopt, "")}},
    VectorCase{"NegativeCog", "ground", mathBoat(-1, 5, std::nullopt, std::nullopt), {}},
    VectorCase{"NaNHeading", "compass", mathBoat(std::nullopt, 5, kMathNaN, 5), {}},
    VectorCase{"NothingKnown", "both", BoatState{}, {}}), kMathName);

TEST(NavMathVectorTest, IsIdentifiedBySource)
{
    EXPECT_EQ(groundVector(0, std::nullopt).id(), u"ground");
    EXPECT_EQ(compassVector(0, std::nullopt, "").id(), u"compass");
}

// The last point falls at startMs + (count - 1) * stepMs: ten points 3 s apart end at 27000, the
// base to which the pause rows add their gap.
std::vector<NavTracePoint> trackEvery(qint64 stepMs, int count, qint64 startMs = 0, double lat = 47)
{
    std::vector<NavTracePoint> points;
    for (int i = 0; i < count; ++i) {
        NavTracePoint p;
        p.ts = startMs + i * stepMs;
        p.lat = lat;
        p.lon = -3 + i * 0.001;
        points.push_back(p);
    }
    return points;
}

std::vector<size_t> segmentSizes(const std::vector<std::vector<NavPoint>> &segments)
{
    std::vector<size_t> sizes;
    for (const auto &segment : segments)
        sizes.push_back(segment.size());
    return sizes;
}

std::vector<NavTracePoint> joined(std::vector<NavTracePoint> a, const std::vector<NavTracePoint> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SplitCase
{
    std::string name;
    std::vector<NavTracePoint> points;
    std::vector<size_t> sizes;
    friend void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }
};

NavTracePoint tracePoint(qint64 ts, double lat, double lon)
{
    NavTracePoint p;
    p.ts = ts;
    p.lat = lat;
    p.lon = lon;
    return p;
}

class SplitTrackTest : public ::testing::TestWithParam<SplitCase> {};
TEST_P(SplitTrackTest, CutsAtGaps) { EXPECT_EQ(segmentSizes(NavMath::splitTrack(GetParam().points)), GetParam().sizes); }
// The rows fit a gap that is the larger of 45 s and 2.5 times the usual step. At 3 s that is 45 s:
// a pause of 40 s is kept and 46 s splits. At 60 s it is 150 s, and exactly 150000 ms doesn't
// split. Unusable points are left out without cutting the trace or leaving an empty segment. The
// extreme pair differs by more than a signed 64-bit integer holds, so a plain subtraction would
// overflow, yet it has to count as a split.
INSTANTIATE_TEST_SUITE_P(NavMath, SplitTrackTest, ::testing::Values(
    SplitCase{"Empty", {}, {}},
    SplitCase{"SinglePoint", trackEvery(3000, 1), {1}},
    SplitCase{"ThreeSecondsWith40sPauseKeepsOne", joined(trackEvery(3000, 10), trackEvery(3000, 10, 27000 + 40000)), {20}},
    SplitCase{"ThreeSecondsWith46sPauseSplits", joined(trackEvery(3000, 10), trackEvery(3000, 10, 27000 + 46000)), {10, 10}},
    SplitCase{"MinuteStepsGapIsExactlyNotASplit", joined(trackEvery(60000, 10), trackEvery(60000, 10, 540000 + 150000)), {20}},
    SplitCase{"MinuteStepsJustPastTheGapSplits", joined(trackEvery(60000, 10), trackEvery(60000, 10, 540000 + 150001)), {10, 10}},
    SplitCase{"LoneLastPointStays", joined(trackEvery(3000, 10), trackEvery(3000, 1, 27000 + 100000)), {10, 1}},
    SplitCase{"NonFinitePositionsLeftOut", {tracePoint(0, 47, -3), tracePoint(3000, kMathNaN, -3), tracePoint(6000, 47, kMathInf), tracePoint(9000, 47, -3)}, {2}},
    SplitCase{"LatitudeBeyondThePoleLeftOut", {tracePoint(0, 47, -3), tracePoint(3000, 95, -3), tracePoint(6000, 47, -3)}, {2}},
    SplitCase{"AllUnusable", {tracePoint(0, kMathNaN, 0), tracePoint(3000, 0, kMathNaN)}, {}},
    SplitCase{"BackwardStepsDoNotSplit", {tracePoint(10000, 47, -3), tracePoint(0, 47, -3.001), tracePoint(3000, 47, -3.002)}, {3}},
    SplitCase{"ExtremeTimestamps", {tracePoint(std::numeric_limits<qint64>::min(), 47, -3), tracePoint(std::numeric_limits<qint64>::max(), 47, -3)}, {1, 1}}), kMathName);

TEST(NavMathSplitTest, OnlyTheFirst200StepsSetTheGap)
{
    // 200 steps of 3 s fix the gap at 45 s, so the slower sampling that follows splits at
    // every point even though its own median would allow it.
    const auto segments = NavMath::splitTrack(joined(trackEvery(3000, 201), trackEvery(100000, 300, 700000)));
    // The first 201 points end at 600000 ms and the next starts at 700000, so that 100 s pause
    // already splits, as do the 299 steps after it: one segment of 201 points, then 300 of one.
    // Taken from the slower steps, the gap would be 2.5 × 100 = 250 s.
    std::vector<size_t> expected(301, 1);
    expected[0] = 201;
    EXPECT_EQ(segmentSizes(segments), expected);
}

} // namespace
