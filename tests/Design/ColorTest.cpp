// Colour texts: the six- and eight-digit forms and everything that must fall back to magenta.

#include "Design/Color.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

struct HexCase
{
    std::string name;
    QString text;
    QColor expected;
    friend void PrintTo(const HexCase &c, std::ostream *os) { *os << c.name; }
};

class ColorFromHexTest : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(ColorFromHexTest, ReadsTheText)
{
    const QColor color = Color::fromHex(GetParam().text);
    EXPECT_EQ(color.spec(), QColor::Rgb);
    EXPECT_EQ(color.rgba(), GetParam().expected.rgba()) << qPrintable(color.name(QColor::HexArgb));
}

const QColor kBrand = QColor::fromRgb(0, 114, 204);
const QColor kMagenta = QColor::fromRgb(255, 0, 255);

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
    EXPECT_NEAR(color.greenF(), 114 / 255.0, 1e-6);
    EXPECT_NEAR(color.blueF(), 204 / 255.0, 1e-6);
    EXPECT_NEAR(color.alphaF(), 128 / 255.0, 1e-6);
}

} // namespace
