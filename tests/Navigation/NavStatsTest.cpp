/*
 * Checks the minimum, mean, maximum and count taken from a series of readings, on two kinds of
 * scale. Keys such as twd and cog pick the circular scale, where the result follows the arc the
 * readings span; sog and tws are treated as plain numbers. NaN readings are skipped, and a series
 * with no reading left gives no summary.
 */
#include "Navigation/NavStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <limits>
#include <vector>

namespace {

constexpr double kStatsNaN = std::numeric_limits<double>::quiet_NaN();

/** How far apart two directions lie, in degrees, the short way round. */
double statsAngleApart(double a, double b)
{
    // fmod drops whole turns before the shorter way is taken: 359 and 1 give 358, then min(358, 2)
    // = 2.
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

struct DirectionStatsCase
{
    const char *name;
    std::vector<double> values;
    double min;
    double mean;
    double max;
};

void PrintTo(const DirectionStatsCase &c, std::ostream *os)
{
    *os << c.name;
}


class DirectionStatsTest : public ::testing::TestWithParam<DirectionStatsCase>
{
};

TEST_P(DirectionStatsTest, MeanMinAndMaxFollowTheCompass)
{
    const DirectionStatsCase &c = GetParam();
    const std::optional<NavStats::Summary> summary = NavStats::of(c.values, NavStats::scaleOf(u"twd"));
    ASSERT_TRUE(summary);
    // Compared as an angle, since a mean of 359.9999999 is as good as 0; the next two checks still
    // hold the value itself to 0 up to, but not including, 360.
    EXPECT_LT(statsAngleApart(summary->mean, c.mean), 1e-6) << summary->mean;
    EXPECT_GE(summary->mean, 0);
    EXPECT_LT(summary->mean, 360);
    EXPECT_DOUBLE_EQ(summary->min, c.min);
    EXPECT_DOUBLE_EQ(summary->max, c.max);
}

// Here min and max are the two ends of the arc, not the smallest and largest numbers: {-10, 370}
// wraps to 350 and 10, so min is 350 and max is 10.
INSTANTIATE_TEST_SUITE_P(NavStats, DirectionStatsTest, ::testing::Values(
    DirectionStatsCase{"EitherSideOfNorthAverageToNorth", {350, 10}, 350, 0, 10},
    DirectionStatsCase{"ThreeReadingsAcrossNorth", {355, 359, 1, 5}, 355, 0, 5},
    DirectionStatsCase{"WestOfNorthOnly", {340, 350}, 340, 345, 350},
    DirectionStatsCase{"AwayFromNorthIsPlainArithmetic", {90, 100, 110}, 90, 100, 110},
    DirectionStatsCase{"ValuesOutsideTheCircleAreWrapped", {-10, 370}, 350, 0, 10},
    DirectionStatsCase{"OneReading", {359.5}, 359.5, 359.5, 359.5},
    DirectionStatsCase{"OppositeReadingsTakeTheMiddleOfTheirArc", {90, 270}, 90, 180, 270},
    DirectionStatsCase{"NaNIsSkipped", {kStatsNaN, 350, 10}, 350, 0, 10}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NavStatsTest, SpeedsAreArithmetic)
{
    const std::vector<double> values{4.5, 5.5, kStatsNaN, 6.0};
    const std::optional<NavStats::Summary> summary = NavStats::of(values, NavStats::scaleOf(u"sog"));
    ASSERT_TRUE(summary);
    EXPECT_DOUBLE_EQ(summary->min, 4.5);
    // The NaN counts in neither the sum nor the divisor: (4.5 + 5.5 + 6.0) / 3.
    EXPECT_DOUBLE_EQ(summary->mean, 16.0 / 3);
    EXPECT_DOUBLE_EQ(summary->max, 6.0);
    EXPECT_EQ(summary->count, 3u);
}

TEST(NavStatsTest, TheTrendDirectionsAreCircularAndNoReadingGivesNoSummary)
{
    EXPECT_EQ(NavStats::scaleOf(u"twd"), NavStats::Scale::Circular);
    EXPECT_EQ(NavStats::scaleOf(u"cog"), NavStats::Scale::Circular);
    EXPECT_EQ(NavStats::scaleOf(u"tws"), NavStats::Scale::Linear);
    EXPECT_FALSE(NavStats::circular(std::vector<double>{}));
    EXPECT_FALSE(NavStats::linear(std::vector<double>{kStatsNaN}));
}

} // namespace
