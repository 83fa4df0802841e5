// The one wrapping of angles: [0, 360), (−180, 180] and the shortest turn in [−180, 180).

#include "Core/Angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct AngleWrapCase
{
    std::string name;
    double degrees;
    double normalized;
    /** (−180, 180]. */
    double signedDegrees;
    /** The turn from north, [−180, 180). */
    double turn;
    friend void PrintTo(const AngleWrapCase &c, std::ostream *os) { *os << c.name; }
};

class AngleWrapTest : public ::testing::TestWithParam<AngleWrapCase> {};
TEST_P(AngleWrapTest, FoldsIntoEachRange)
{
    const auto &c = GetParam();
    EXPECT_DOUBLE_EQ(Angle::normalized(c.degrees), c.normalized);
    EXPECT_DOUBLE_EQ(Angle::signedDegrees(c.degrees), c.signedDegrees);
    EXPECT_DOUBLE_EQ(Angle::difference(0, c.degrees), c.turn);
    EXPECT_GE(Angle::normalized(c.degrees), 0);
    EXPECT_LT(Angle::normalized(c.degrees), 360);
    EXPECT_FALSE(std::signbit(Angle::normalized(c.degrees))) << "never -0";
}
INSTANTIATE_TEST_SUITE_P(Angle, AngleWrapTest, ::testing::Values(
    AngleWrapCase{"Zero", 0, 0, 0, 0},
    AngleWrapCase{"NegativeZero", -0.0, 0, 0, 0},
    AngleWrapCase{"Starboard", 45, 45, 45, 45},
    AngleWrapCase{"PastHalfTurn", 190, 190, -170, -170},
    AngleWrapCase{"PastHalfTurnTheOtherWay", 181, 181, -179, -179},
    AngleWrapCase{"HalfTurn", 180, 180, 180, -180},
    AngleWrapCase{"NegativeHalfTurn", -180, 180, 180, -180},
    AngleWrapCase{"Negative", -90, 270, -90, -90},
    AngleWrapCase{"NegativeSmall", -30, 330, -30, -30},
    AngleWrapCase{"FullTurn", 360, 0, 0, 0},
    AngleWrapCase{"TwoTurns", 720, 0, 0, 0},
    AngleWrapCase{"SeveralTurns", 720.5, 0.5, 0.5, 0.5},
    AngleWrapCase{"TinyNegativeIsNorth", -1e-14, 0, 0, 0},
    AngleWrapCase{"TinierNegativeIsNorth", -1e-20, 0, 0, 0}),
    [](const auto &row) { return row.param.name; });

TEST(AngleTest, TurnsTheShortWayAndKeepsNotANumber)
{
    EXPECT_DOUBLE_EQ(Angle::difference(350, 10), 20);
    EXPECT_DOUBLE_EQ(Angle::difference(10, 350), -20);
    EXPECT_DOUBLE_EQ(Angle::difference(179, -179), 2);
    EXPECT_TRUE(std::isnan(Angle::normalized(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(Angle::normalized(std::numeric_limits<double>::infinity())));
}

} // namespace

TEST(AngleTest, FoldsAsTheRemainderDoesWithinATurnOrTwo)
{
    // The series of the dashboard compare unwrapped angles for equality: the fold of an angle
    // near north must be the remainder's to the last bit, as far out as it is.
    const auto byRemainder = [](double degrees) {
        double folded = std::fmod(degrees, 360.0);
        if (folded < 0)
            folded += 360;
        return folded >= 360 ? 0.0 : folded + 0.0;
    };
    for (const double degrees : {0.1, 45.3, 359.9, std::nextafter(360.0, 0.0), 360.0, 360.1, 540.7, 719.9,
                                 std::nextafter(720.0, 0.0), 720.0, 1000.3, -0.1, -179.9, -359.9,
                                 std::nextafter(-360.0, 0.0), -360.0, -360.1, -1000.3, 1e-300, -1e-300}) {
        EXPECT_EQ(Angle::normalized(degrees), byRemainder(degrees)) << degrees;
        EXPECT_EQ(Angle::difference(45.3, degrees), byRemainder(degrees - 45.3 + 540) - 180) << degrees;
    }
}
