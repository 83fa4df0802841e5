// Colour texts: the six- and eight-digit forms, everything that must fall back to magenta, and the
// lenient forms of stored files.

#include "Design/Color.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// One row of the text table: the text given to the one-argument fromHex and the colour it must
// come back as. The unreadable texts carry magenta here, since that overload returns a plain
// QColor and has no other way to say that nothing was read.
struct HexCase
{
    std::string name;
    QString text;
    QColor expected;
    // GoogleTest finds this friend through the argument's type and prints the case's name in a
    // failure message instead of a dump of the struct's bytes.
    friend void PrintTo(const HexCase &c, std::ostream *os) { *os << c.name; }
};

class ColorFromHexTest : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(ColorFromHexTest, ReadsTheText)
{
    const QColor color = Color::fromHex(GetParam().text);
    EXPECT_EQ(color.spec(), QColor::Rgb);
    // Comparing rgba() compares four 8-bit channels, alpha included, so a text read with the wrong
    // alpha fails too. The message prints the colour as #AARRGGBB, alpha first, unlike the texts
    // of the table, which put it last.
    EXPECT_EQ(color.rgba(), GetParam().expected.rgba()) << qPrintable(color.name(QColor::HexArgb));
}

const QColor kBrand = QColor::fromRgb(0, 114, 204);
const QColor kMagenta = QColor::fromRgb(255, 0, 255);

// The length counts a sign as one of the six characters: "+072cc" is read as 0x072cc, so red 0x00,
// green 0x72 = 114, blue 0xcc = 204. "-00000" is minus zero and gives black, while "-072cc" is a
// negative number and falls back. In "ff000000" the last two digits are the alpha, so it is a
// fully transparent red and not an opaque black.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColorFromHexTest,
    ::testing::Values(
        HexCase{"WithHash", u"#0072cc"_s, kBrand}, HexCase{"WithoutHash", u"0072cc"_s, kBrand},
        HexCase{"UpperCase", u"#0072CC"_s, kBrand},
        HexCase{"AlphaLast", u"#0072cc80"_s, QColor::fromRgb(0, 114, 204, 128)},
        HexCase{"AlphaLastWithoutHash", u"ff000000"_s, QColor::fromRgb(255, 0, 0, 0)},
        HexCase{"White", u"#ffffff"_s, QColor::fromRgb(255, 255, 255)},
        HexCase{"PlusSign", u"+072cc"_s, QColor::fromRgb(0, 114, 204)},
        HexCase{"MinusBeforeZero", u"-00000"_s, QColor::fromRgb(0, 0, 0)},
        HexCase{"MinusBeforeValue", u"-072cc"_s, kMagenta},
        HexCase{"ShortForm", u"#fff"_s, kMagenta}, HexCase{"HashAlone", u"#"_s, kMagenta},
        HexCase{"Empty", u""_s, kMagenta}, HexCase{"FiveDigits", u"#0072c"_s, kMagenta},
        HexCase{"SevenDigits", u"#0072cc8"_s, kMagenta}, HexCase{"TwoHashes", u"##0072cc"_s, kMagenta},
        HexCase{"NotHex", u"zzzzzz"_s, kMagenta}, HexCase{"SpaceInside", u"00 72c"_s, kMagenta},
        HexCase{"SurroundingSpace", u" 0072c "_s, kMagenta}, HexCase{"ColourName", u"orange"_s, kMagenta}),
    [](const auto &info) { return info.param.name; });

TEST(ColorFromHexTest, FallbackIsOpaqueMagentaInSRGB)
{
    const QColor fallback = Color::fallback();
    EXPECT_DOUBLE_EQ(fallback.redF(), 1.0);
    EXPECT_DOUBLE_EQ(fallback.greenF(), 0.0);
    EXPECT_DOUBLE_EQ(fallback.blueF(), 1.0);
    EXPECT_DOUBLE_EQ(fallback.alphaF(), 1.0);
}

TEST(ColorFromHexTest, ChannelsAreBytesOver255)
{
    const QColor color = Color::fromHex(u"#0072cc80");
    // Here 0x72 is 114, 0xcc is 204 and the trailing 0x80 is an alpha of 128. The tolerance leaves
    // room for the rounding of a float, far below the 1/255 between two neighbouring bytes.
    EXPECT_NEAR(color.greenF(), 114 / 255.0, 1e-6);
    EXPECT_NEAR(color.blueF(), 204 / 255.0, 1e-6);
    EXPECT_NEAR(color.alphaF(), 128 / 255.0, 1e-6);
}

// The lenient forms stored files hold. Callers put their own colour where nothing is read:
// here black, as the navigation tables and the logbook draw it.
struct FormCase
{
    std::string name;
    QString text;
    Color::HexForm form;
    // Empty when the form must refuse the text. That differs from black, which "0x" really gives
    // under the table form.
    std::optional<QColor> expected;
    friend void PrintTo(const FormCase &c, std::ostream *os) { *os << c.name; }
};

class ColorFromHexFormTest : public ::testing::TestWithParam<FormCase>
{
};

// rgba() holds the four bytes: an Argb text is read opaque, whatever its first digits.
TEST_P(ColorFromHexFormTest, ReadsTheTextOrGivesNone)
{
    const std::optional<QColor> color = Color::fromHex(GetParam().text, GetParam().form);
    // An assertion that ends the test: past it, a colour that was read means there is an expected
    // one to dereference below.
    ASSERT_EQ(color.has_value(), GetParam().expected.has_value());
    if (color) {
        EXPECT_EQ(color->spec(), QColor::Rgb);
        EXPECT_EQ(color->rgba(), GetParam().expected->rgba()) << qPrintable(color->name(QColor::HexArgb));
    }
}

// The value-initialised form. Its cases below show alpha read last, and a short text, an empty
// text or a colour name refused.
constexpr Color::HexForm kStrict{};
// A navigation table's colour: read as the C library reads a number, the last six digits kept.
constexpr Color::HexForm kTable{Color::HexLayout::Argb,
                                Color::HashesAtEnds | Color::LeadingSpace | Color::HexPrefix | Color::DigitsThenAnything};
// The logbook's files: every "#" dropped, a number of at most 32 bits.
constexpr Color::HexForm kLogbook{Color::HexLayout::Argb, Color::HashesAnywhere};

// The three-argument fromRgb sets alpha to 255, which is what the Argb cases expect even for a
// text that starts with other top digits.
QColor opaqueRgb(int red, int green, int blue)
{
    return QColor::fromRgb(red, green, blue);
}

// Worked readings: "#fff" under the table form is the number 0x000fff, so 00, 0f, ff and not
// white. A number past 64 bits saturates to all ones, whose last six digits are ffffff. The
// logbook form turns "#10#213B#" into 10213B, that is 16, 33, 59. Its limit is on the value and
// not on the digit count: twelve digits worth 0xff pass, while 1FFFFFFFF needs 33 bits and gives
// none.
INSTANTIATE_TEST_SUITE_P(
    Forms, ColorFromHexFormTest,
    ::testing::Values(
        FormCase{"StrictAlphaLast", u"#0072cc80"_s, kStrict, QColor::fromRgb(0, 114, 204, 128)},
        FormCase{"StrictShortFormIsNone", u"#fff"_s, kStrict, std::nullopt},
        FormCase{"StrictEmptyIsNone", u""_s, kStrict, std::nullopt},
        FormCase{"StrictNameIsNone", u"orange"_s, kStrict, std::nullopt},
        FormCase{"TablePlain", u"#d39541"_s, kTable, opaqueRgb(0xd3, 0x95, 0x41)},
        FormCase{"TableDoubleHash", u"##d39541"_s, kTable, opaqueRgb(0xd3, 0x95, 0x41)},
        FormCase{"TableTrailingHash", u"d39541#"_s, kTable, opaqueRgb(0xd3, 0x95, 0x41)},
        FormCase{"TableUpperCase", u"#D39541"_s, kTable, opaqueRgb(0xd3, 0x95, 0x41)},
        FormCase{"TableHexPrefix", u"0x06b6d4"_s, kTable, opaqueRgb(0x06, 0xb6, 0xd4)},
        FormCase{"TableLeadingSpace", u"  06b6d4"_s, kTable, opaqueRgb(0x06, 0xb6, 0xd4)},
        FormCase{"TableStopsAtTheFirstOtherCharacter", u"#06b6d4zz"_s, kTable, opaqueRgb(0x06, 0xb6, 0xd4)},
        FormCase{"TableEightDigitsKeepTheLastSix", u"#ffd39541"_s, kTable, opaqueRgb(0xd3, 0x95, 0x41)},
        FormCase{"TableShortText", u"#fff"_s, kTable, opaqueRgb(0x00, 0x0f, 0xff)},
        FormCase{"TableUnreadable", u"zz"_s, kTable, std::nullopt},
        FormCase{"TableEmpty", QString(), kTable, std::nullopt},
        FormCase{"TablePastSixtyFourBitsSaturates", u"123456789abcdef012345"_s, kTable, opaqueRgb(0xff, 0xff, 0xff)},
        FormCase{"TablePrefixWithoutDigitReadsTheZero", u"0x"_s, kTable, opaqueRgb(0, 0, 0)},
        FormCase{"LogbookHashesInside", u"#10#213B#"_s, kLogbook, opaqueRgb(16, 33, 59)},
        FormCase{"LogbookTopByteIgnored", u"#80D7DEE6"_s, kLogbook, opaqueRgb(215, 222, 230)},
        FormCase{"LogbookShortTextIsANumber", u"FFF"_s, kLogbook, opaqueRgb(0, 15, 255)},
        FormCase{"LogbookTrailingTextIsNone", u"ff0000zz"_s, kLogbook, std::nullopt},
        FormCase{"LogbookSpaceIsNone", u" ff0000"_s, kLogbook, std::nullopt},
        FormCase{"LogbookBeyond32BitsIsNone", u"#1FFFFFFFF"_s, kLogbook, std::nullopt},
        FormCase{"LogbookBeyond64BitsIsNone", u"123456789abcdef012345"_s, kLogbook, std::nullopt},
        FormCase{"LogbookManyLeadingZeros", u"0000000000ff"_s, kLogbook, opaqueRgb(0, 0, 255)}),
    [](const auto &info) { return info.param.name; });

} // namespace

namespace {

// One row for the conversion the other way, from three components to a text. An empty `hex` means
// that no text may be produced.
struct SettingsHexCase
{
    std::string name;
    double red, green, blue;
    std::optional<QString> hex;
    friend void PrintTo(const SettingsHexCase &c, std::ostream *os) { *os << c.name; }
};

class ColorSettingsHexTest : public ::testing::TestWithParam<SettingsHexCase> {};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST_P(ColorSettingsHexTest, HoldsEachComponentToZeroOneOrGivesNone)
{
    const SettingsHexCase &c = GetParam();
    // Comparing the optionals covers both outcomes at once: two empty ones are equal, and an empty
    // one differs from any text.
    EXPECT_EQ(Color::settingsHex(c.red, c.green, c.blue), c.hex);
}

// First row traced: 1.2 is held to 1 and gives ff, 0.5 × 255 = 127.5 rounds up to 128 = 80, and
// -0.1 is held to 0. An infinity is not held to the nearest bound as 1.2 is: like NaN, one such
// component makes the whole result empty, whichever channel it sits in.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorSettingsHexTest,
    ::testing::Values(SettingsHexCase{"OverOneHalfAndNegative", 1.2, 0.5, -0.1, u"#ff8000"_qs},
                      SettingsHexCase{"BoatBlue", 1.0 / 255, 22.0 / 255, 50.0 / 255, u"#011632"_qs},
                      SettingsHexCase{"Bounds", 0, 1, 0, u"#00ff00"_qs},
                      SettingsHexCase{"NaNGivesNone", kNaN, 0.5, 0.5, std::nullopt},
                      SettingsHexCase{"InfinityGivesNone", 0.5, kInfinity, 0.5, std::nullopt},
                      SettingsHexCase{"MinusInfinityGivesNone", 0.5, 0.5, -kInfinity, std::nullopt}));

TEST(ColorSettingsHexTest, AColourIgnoresItsAlphaAndKeepsExtendedComponentsHeld)
{
    // The alpha of 0x40 leaves no trace in the six digits.
    EXPECT_EQ(Color::settingsHex(QColor::fromRgb(0x12, 0xab, 0xef, 0x40)), u"#12abef"_qs);
    // fromRgbF keeps components outside 0 to 1 by making an extended RGB colour, so 1.2 and -0.1
    // reach settingsHex as they are and must be held there, as in the overload that takes three
    // doubles.
    EXPECT_EQ(Color::settingsHex(QColor::fromRgbF(1.2f, 0.5f, -0.1f)), u"#ff8000"_qs);
}
