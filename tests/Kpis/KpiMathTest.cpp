#include "Kpis/KpiMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kKpiNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kKpiInf = std::numeric_limits<double>::infinity();
// One degree of a great circle on the sphere of radius 3440.065 NM.
constexpr double kKpiDegreeNm = 60.04046073261873;
constexpr auto kKpiName = [](const auto &row) { return row.param.name; };

struct MeanCase
{
    std::string name;
    std::vector<double> angles;
    std::optional<double> mean;
    friend void PrintTo(const MeanCase &c, std::ostream *os) { *os << c.name; }
};

class KpiCircularAverageTest : public ::testing::TestWithParam<MeanCase> {};
TEST_P(KpiCircularAverageTest, AveragesOnTheCircle)
{
    const auto &c = GetParam();
    const auto mean = KpiMath::circularAverage(c.angles);
    ASSERT_EQ(bool(mean), bool(c.mean));
    if (c.mean) {
        EXPECT_NEAR(*mean, *c.mean, 1e-9);
        EXPECT_GE(*mean, 0);
        EXPECT_LT(*mean, 360);
    }
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiCircularAverageTest, ::testing::Values(
    MeanCase{"Empty", {}, std::nullopt},
    MeanCase{"QuarterApart", {0, 90}, 45},
    MeanCase{"NegativeAngle", {-90}, 270},
    MeanCase{"AcrossNorthIsNorthNotFullTurn", {350, 10}, 0},
    MeanCase{"AcrossNorthWest", {350, 356}, 353},
    MeanCase{"ManyTurns", {720 + 30, -330}, 30}), kKpiName);

struct RangeCase
{
    std::string name;
    double lat1, lon1, lat2, lon2;
    std::optional<double> distance;
    std::optional<double> bearing;
    friend void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }
};

class KpiGreatCircleTest : public ::testing::TestWithParam<RangeCase> {};
TEST_P(KpiGreatCircleTest, MeasuresDistanceAndBearing)
{
    const auto &c = GetParam();
    const auto distance = KpiMath::distanceNm(c.lat1, c.lon1, c.lat2, c.lon2);
    const auto bearing = KpiMath::bearing(c.lat1, c.lon1, c.lat2, c.lon2);
    ASSERT_EQ(bool(distance), bool(c.distance));
    ASSERT_EQ(bool(bearing), bool(c.bearing));
    if (c.distance) {
        EXPECT_NEAR(*distance, *c.distance, 1e-9);
    }
    if (c.bearing) {
        EXPECT_NEAR(*bearing, *c.bearing, 1e-9);
    }
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiGreatCircleTest, ::testing::Values(
    RangeCase{"North", 0, 0, 1, 0, kKpiDegreeNm, 0},
    RangeCase{"East", 0, 0, 0, 1, kKpiDegreeNm, 90},
    RangeCase{"WestAcrossTheAntimeridian", 0, -179.5, 0, 179.5, kKpiDegreeNm, 270},
    RangeCase{"Same", 47.5, -3.25, 47.5, -3.25, 0, 0},
    RangeCase{"EquatorToPole", 0, 40, 90, 0, 90 * kKpiDegreeNm, 0},
    RangeCase{"NotANumber", kKpiNaN, 0, 1, 0, std::nullopt, std::nullopt},
    RangeCase{"OffTheGlobe", 91, 0, 1, 0, std::nullopt, std::nullopt}), kKpiName);

struct PchipCase
{
    std::string name;
    std::vector<double> xs;
    std::vector<double> ys;
    double x;
    double expected;
    friend void PrintTo(const PchipCase &c, std::ostream *os) { *os << c.name; }
};

// Expected values worked by hand from the Hermite basis and the Fritsch–Carlson slopes.
class KpiPchipTest : public ::testing::TestWithParam<PchipCase> {};
TEST_P(KpiPchipTest, InterpolatesWithoutOvershoot)
{
    const auto &c = GetParam();
    EXPECT_NEAR(KpiMath::pchip(c.xs, c.ys, c.x), c.expected, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiPchipTest, ::testing::Values(
    // Secants +1 and −1 change sign: the middle slope is 0, the end slopes are the secants.
    PchipCase{"PeakRising", {0, 10, 20}, {0, 10, 0}, 5, 6.25},
    PchipCase{"PeakKnot", {0, 10, 20}, {0, 10, 0}, 10, 10},
    PchipCase{"PeakFalling", {0, 10, 20}, {0, 10, 0}, 15, 6.25},
    PchipCase{"BelowTheFirstKnot", {0, 10, 20}, {0, 10, 0}, -5, -1.25},
    PchipCase{"TwoKnotsAreALine", {0, 10}, {0, 5}, 4, 2},
    PchipCase{"TwoKnotsExtendTheLine", {0, 10}, {0, 5}, 12, 6},
    // 0, 1, 1, 2: the flat middle stays flat (slopes 0 at both inner knots).
    PchipCase{"StepFirstSegment", {0, 1, 2, 3}, {0, 1, 1, 2}, 0.5, 0.625},
    PchipCase{"StepFlatMiddle", {0, 1, 2, 3}, {0, 1, 1, 2}, 1.5, 1},
    PchipCase{"StepLastSegment", {0, 1, 2, 3}, {0, 1, 1, 2}, 2.5, 1.375},
    // Uneven knots on a line: the weighted harmonic slope is 1, the line is reproduced.
    PchipCase{"UnevenLine", {0, 1, 3}, {0, 1, 3}, 2, 2},
    // Secants 2 and 0.5 over steps 1 and 2: inner slope 9 / 10.5 = 6/7, end slope 0.5.
    PchipCase{"UnevenSecants", {0, 1, 3}, {0, 2, 3}, 2, 1 + 3.0 / 14 + 1.5 - 0.125}), kKpiName);

struct ProjectionCase
{
    std::string name;
    std::optional<double> value, a, b;
    std::optional<double> expected;
    friend void PrintTo(const ProjectionCase &c, std::ostream *os) { *os << c.name; }
};

class KpiProjectionTest : public ::testing::TestWithParam<ProjectionCase> {};
TEST_P(KpiProjectionTest, ProjectsTheSpeed)
{
    const auto &c = GetParam();
    const auto result = KpiMath::projection(c.value, c.a, c.b);
    ASSERT_EQ(bool(result), bool(c.expected));
    if (c.expected) {
        EXPECT_NEAR(*result, *c.expected, 1e-12);
    }
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiProjectionTest, ::testing::Values(
    ProjectionCase{"Sixty", 10, 90, 30, 5},
    ProjectionCase{"AcrossNorth", 10, 350, 10, 10 * std::cos(20 * std::numbers::pi / 180)},
    ProjectionCase{"Opposite", 10, 0, 180, -10},
    ProjectionCase{"Square", 10, 0, 90, 10 * std::cos(std::numbers::pi / 2)},
    ProjectionCase{"NoValue", std::nullopt, 0, 0, std::nullopt},
    ProjectionCase{"NoBearing", 10, 0, std::nullopt, std::nullopt},
    ProjectionCase{"InfiniteAngle", 10, kKpiInf, 0, std::nullopt},
    ProjectionCase{"NotANumber", kKpiNaN, 0, 0, std::nullopt}), kKpiName);

struct ZoneCase
{
    std::string name;
    double longitude;
    int hours;
    friend void PrintTo(const ZoneCase &c, std::ostream *os) { *os << c.name; }
};

class KpiBoatZoneTest : public ::testing::TestWithParam<ZoneCase> {};
TEST_P(KpiBoatZoneTest, CountsAnHourPerFifteenDegrees)
{
    EXPECT_EQ(KpiMath::boatZoneHours(GetParam().longitude), GetParam().hours);
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiBoatZoneTest, ::testing::Values(
    ZoneCase{"Greenwich", 0, 0},
    ZoneCase{"JustWest", -7.4, 0},
    ZoneCase{"HalfEastRoundsAway", 7.5, 1},
    ZoneCase{"HalfWestRoundsAway", -7.5, -1},
    ZoneCase{"Brest", -4.49, 0},
    ZoneCase{"Tahiti", -149.5, -10},
    ZoneCase{"DateLineEast", 180, 12},
    ZoneCase{"DateLineWest", -180, -12},
    ZoneCase{"PastTheDateLine", 200, 12}), kKpiName);

} // namespace
