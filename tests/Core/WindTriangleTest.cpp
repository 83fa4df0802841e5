// The wind triangle both ways: true from apparent and apparent from true.

#include "Core/WindTriangle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `trueWind` and `apparent` describe the same moment, with angles in degrees off the bow, negative
// to port, so one row serves both directions.
struct WindTriangleCase
{
    std::string name;
    WindTriangle::Wind trueWind;
    double boatSpeed;
    WindTriangle::Wind apparent;
    friend void PrintTo(const WindTriangleCase &c, std::ostream *os) { *os << c.name; }
};

class WindTriangleTest : public ::testing::TestWithParam<WindTriangleCase> {};
TEST_P(WindTriangleTest, GoesBothWays)
{
    const auto &c = GetParam();
    const WindTriangle::Wind apparent = WindTriangle::apparentFromTrue(c.trueWind, c.boatSpeed);
    // The table holds nine decimals, so 1e-6 absorbs its rounding.
    EXPECT_NEAR(apparent.speed, c.apparent.speed, 1e-6);
    EXPECT_NEAR(apparent.angle, c.apparent.angle, 1e-6);
    // Starts from the table's apparent wind, not the one computed above, so an error in one
    // direction cannot cancel out in the other.
    const WindTriangle::Wind back = WindTriangle::trueFromApparent(c.apparent, c.boatSpeed);
    EXPECT_NEAR(back.speed, c.trueWind.speed, 1e-6);
    EXPECT_NEAR(back.angle, c.trueWind.angle, 1e-6);
}
// Worked by hand: a beam reach of 10 kn at 5 kn is felt at atan(10/5) = 63.43° and √125 kn.
INSTANTIATE_TEST_SUITE_P(WindTriangle, WindTriangleTest, ::testing::Values(
    WindTriangleCase{"BeamReachStarboard", {10, 90}, 5, {11.180339887, 63.434948823}},
    WindTriangleCase{"BeamReachPort", {10, -90}, 5, {11.180339887, -63.434948823}},
    WindTriangleCase{"HeadToWind", {10, 0}, 5, {15, 0}},
    WindTriangleCase{"RunningSlowerThanTheWind", {10, 180}, 4, {6, 180}},
    WindTriangleCase{"Becalmed", {0, 0}, 0, {0, 0}}),
    [](const auto &row) { return row.param.name; });

// Sailing at 8 away from a wind of 5 leaves 5 − 8 = −3 from astern: the speed must come out as 3,
// and the sign must turn the angle from 180 to 0.
TEST(WindTriangleTest, OutrunningTheWindTurnsItAhead)
{
    const WindTriangle::Wind apparent = WindTriangle::apparentFromTrue({5, 180}, 8);
    EXPECT_NEAR(apparent.speed, 3, 1e-9);
    EXPECT_NEAR(apparent.angle, 0, 1e-9);
}

} // namespace
