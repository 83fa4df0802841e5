/*
 * Checks how NavColor::fromNavHex turns loosely written hex text into colour channels between 0
 * and 1. Each row of the table runs through one test body, which divides the expected bytes by 255
 * and requires full opacity, even for text that cannot be read.
 */
#include "Waypoints/NavColor.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <string>

namespace {

struct NavColorCase
{
    std::string name;
    QString text;
    int red, green, blue;
    friend void PrintTo(const NavColorCase &c, std::ostream *os) { *os << c.name; }
};

class NavColorTest : public ::testing::TestWithParam<NavColorCase> {};
TEST_P(NavColorTest, Reads)
{
    const NavColor color = NavColor::fromNavHex(GetParam().text);
    EXPECT_DOUBLE_EQ(color.red, GetParam().red / 255.0);
    EXPECT_DOUBLE_EQ(color.green, GetParam().green / 255.0);
    EXPECT_DOUBLE_EQ(color.blue, GetParam().blue / 255.0);
    EXPECT_EQ(color.opacity, 1);
}
// The digits form one number whose lowest 24 bits are the colour. So "#fff" is 0x000fff, giving
// 00, 0f and ff, not white, and "#ffd39541" loses its leading ff. The last row has 21 digits:
// saturating sets every bit and gives white, where wrapping would give 01, 23 and 45.
INSTANTIATE_TEST_SUITE_P(NavColor, NavColorTest, ::testing::Values(
    NavColorCase{"Plain", QStringLiteral("#d39541"), 0xd3, 0x95, 0x41},
    NavColorCase{"DoubleHash", QStringLiteral("##d39541"), 0xd3, 0x95, 0x41},
    NavColorCase{"TrailingHash", QStringLiteral("d39541#"), 0xd3, 0x95, 0x41},
    NavColorCase{"UpperCase", QStringLiteral("#D39541"), 0xd3, 0x95, 0x41},
    NavColorCase{"HexPrefix", QStringLiteral("0x06b6d4"), 0x06, 0xb6, 0xd4},
    NavColorCase{"LeadingSpace", QStringLiteral("  06b6d4"), 0x06, 0xb6, 0xd4},
    NavColorCase{"StopsAtTheFirstOtherCharacter", QStringLiteral("#06b6d4zz"), 0x06, 0xb6, 0xd4},
    NavColorCase{"EightDigitsKeepTheLastSix", QStringLiteral("#ffd39541"), 0xd3, 0x95, 0x41},
    NavColorCase{"ShortText", QStringLiteral("#fff"), 0x00, 0x0f, 0xff},
    NavColorCase{"Unreadable", QStringLiteral("zz"), 0, 0, 0},
    NavColorCase{"Empty", QString(), 0, 0, 0},
    NavColorCase{"PastSixtyFourBitsSaturates", QStringLiteral("123456789abcdef012345"), 0xff, 0xff, 0xff}),
    [](const auto &row) { return row.param.name; });

} // namespace
