// The wind side and angle text, relative angles and three-digit directions of the dials,
// including values that are missing, not finite, negative zero or far outside a turn.

#include "Dashboard/DialReadings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Side = DialReadings::WindSide;

// NaN compares false against any bound, so a range test written as two comparisons can let it
// through; the cases below expect it to read like a missing value.
constexpr double kReadingNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kReadingInf = std::numeric_limits<double>::infinity();

struct WindAngleCase
{
    std::string name;
    std::optional<double> angle;
    Side side;
    // Held as UTF-8 bytes and decoded with fromUtf8; fromLatin1 would split the dash, ° and Â into
    // several characters each.
    const char *text;
    friend void PrintTo(const WindAngleCase &c, std::ostream *os) { *os << c.name; }
};

// The side follows the rounded angle: 0.3 rounds to 0 and 179.8 to 180, which have no side, while
// 0.5 rounds away from zero to 1 and is starboard. Folding comes before rounding: 200 becomes
// -160, hence port and 160°.
class DialWindAngleTest : public ::testing::TestWithParam<WindAngleCase> {};

TEST_P(DialWindAngleTest, GivesTheSideAndTheText)
{
    const auto &c = GetParam();
    EXPECT_EQ(DialReadings::windSide(c.angle), c.side);
    // The TWA label is expected only in the text for a missing or non-finite angle; a finite one
    // is written without it.
    EXPECT_EQ(DialReadings::windAngleText(c.angle, QStringLiteral("TWA")), QString::fromUtf8(c.text));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialWindAngleTest, ::testing::Values(
    WindAngleCase{"Missing", std::nullopt, Side::none, "TWA —"},
    WindAngleCase{"NotANumber", kReadingNaN, Side::none, "TWA —"},
    WindAngleCase{"PlusInfinity", kReadingInf, Side::none, "TWA —"},
    WindAngleCase{"MinusInfinity", -kReadingInf, Side::none, "TWA —"},
    WindAngleCase{"NearlyOnTheBow", 0.3, Side::none, "0°"},
    WindAngleCase{"NegativeZero", -0.0, Side::none, "0°"},
    WindAngleCase{"NearlyDeadAstern", 179.8, Side::none, "180°"},
    WindAngleCase{"DeadAsternFromPort", -180.0, Side::none, "180°"},
    WindAngleCase{"HalfADegreeIsStarboard", 0.5, Side::starboard, "1° TRIB"},
    WindAngleCase{"HalfADegreeToPort", -0.5, Side::port, "1° BÂB"},
    WindAngleCase{"PortCloseHauled", -42.4, Side::port, "42° BÂB"},
    WindAngleCase{"StarboardBroadReach", 137.5, Side::starboard, "138° TRIB"},
    WindAngleCase{"OutOfRangeIsFoldedBeforeRounding", 200.0, Side::port, "160° BÂB"},
    WindAngleCase{"HugeAngleIsFoldedBeforeRounding", 1e300, Side::none, "180°"}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct RelativeAngleCase
{
    std::string name;
    std::optional<double> direction;
    std::optional<double> reference;
    std::optional<double> expected;
    friend void PrintTo(const RelativeAngleCase &c, std::ostream *os) { *os << c.name; }
};

// The result is direction minus reference, folded into one signed turn: 350 from 0 gives -10, and
// 10 from 720 gives -710, then 10. Directly astern gives -180 and not 180.
class DialRelativeAngleTest : public ::testing::TestWithParam<RelativeAngleCase> {};

TEST_P(DialRelativeAngleTest, IsSignedFromTheReference)
{
    const auto &c = GetParam();
    const auto angle = DialReadings::relativeAngle(c.direction, c.reference);
    // ASSERT stops the body on a mismatch, so *angle below is read only when both sides hold a
    // value.
    ASSERT_EQ(angle.has_value(), c.expected.has_value());
    if (c.expected) {
        // Allows a difference of a few units in the last place, which leaves room for rounding in
        // the folding.
        EXPECT_DOUBLE_EQ(*angle, *c.expected);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialRelativeAngleTest, ::testing::Values(
    RelativeAngleCase{"WaypointAcrossNorth", 350.0, 0.0, -10.0},
    RelativeAngleCase{"WindRightOfTheBow", 200.0, 180.0, 20.0},
    RelativeAngleCase{"WaypointAhead", 90.0, 60.0, 30.0},
    RelativeAngleCase{"HeadingOfTwoTurns", 10.0, 720.0, 10.0},
    RelativeAngleCase{"NegativeHeading", 10.0, -10.0, 20.0},
    RelativeAngleCase{"AsternIsMinusOneEighty", 180.0, 0.0, -180.0},
    RelativeAngleCase{"NoDirection", std::nullopt, 0.0, std::nullopt},
    RelativeAngleCase{"NoReference", 90.0, std::nullopt, std::nullopt},
    RelativeAngleCase{"DirectionNotANumber", kReadingNaN, 0.0, std::nullopt},
    RelativeAngleCase{"ReferenceInfinite", 90.0, kReadingInf, std::nullopt}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct ThreeCase
{
    std::string name;
    std::optional<double> degrees;
    const char *expected;
    friend void PrintTo(const ThreeCase &c, std::ostream *os) { *os << c.name; }
};

// A wrap is needed after rounding: 359.6 rounds to 360 and must read 000°. A negative value gains
// a turn, so -10 becomes 350, and 44.5 gives 045° where rounding to even would give 044°.
class DialThreeTest : public ::testing::TestWithParam<ThreeCase> {};

TEST_P(DialThreeTest, WritesThreeDigits)
{
    const auto &c = GetParam();
    EXPECT_EQ(DialReadings::three(c.degrees), QString::fromUtf8(c.expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialThreeTest, ::testing::Values(
    ThreeCase{"Missing", std::nullopt, "—"},
    ThreeCase{"NotANumber", kReadingNaN, "—"},
    ThreeCase{"Infinite", kReadingInf, "—"},
    ThreeCase{"RoundsUpToNorth", 359.6, "000°"},
    ThreeCase{"Negative", -10.0, "350°"},
    ThreeCase{"HalfRoundsAwayFromZero", 44.5, "045°"},
    ThreeCase{"TwoTurns", 720.0, "000°"},
    ThreeCase{"NegativeZero", -0.0, "000°"},
    ThreeCase{"Huge", 1e300, "000°"},
    ThreeCase{"WindFromTheSouth", 200.0, "200°"}),
    [](const auto &info) { return info.param.name; });
// clang-format on

} // namespace
