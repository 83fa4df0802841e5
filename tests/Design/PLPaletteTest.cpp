// The three palettes as given, the tone colours, the glass of each theme, and the contrast of
// text on the surfaces it is drawn on.

#include "Design/Color.h"
#include "Design/PLGlassStyle.h"
#include "Design/PLPalette.h"
#include "Design/PLTone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Field = QColor PLPalette::*;

struct FieldCase
{
    std::string name;
    Field field;
    const char16_t *light;
    const char16_t *dark;
    const char16_t *nightRed;
    friend void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }
};

class PLPaletteFieldTest : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(PLPaletteFieldTest, HoldsTheGivenColourInEveryTheme)
{
    const FieldCase &c = GetParam();
    EXPECT_EQ(PLPalette::resolve(PLTheme::Light).*c.field, Color::fromHex(c.light));
    EXPECT_EQ(PLPalette::resolve(PLTheme::Dark).*c.field, Color::fromHex(c.dark));
    EXPECT_EQ(PLPalette::resolve(PLTheme::NightRed).*c.field, Color::fromHex(c.nightRed));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PLPaletteFieldTest,
    ::testing::Values(FieldCase{"canvas", &PLPalette::canvas, u"#fafbfd", u"#050911", u"#080000"},
                      FieldCase{"panel", &PLPalette::panel, u"#f3f5f8", u"#121821", u"#170404"},
                      FieldCase{"panelAlt", &PLPalette::panelAlt, u"#ffffff", u"#0b1119", u"#0f0202"},
                      FieldCase{"line", &PLPalette::line, u"#e3e8ec", u"#222933", u"#3a0f0c"},
                      FieldCase{"lineStrong", &PLPalette::lineStrong, u"#ced4db", u"#39414c", u"#5c1a15"},
                      FieldCase{"ink", &PLPalette::ink, u"#011632", u"#e3e8ec", u"#ff6b5e"},
                      FieldCase{"inkMuted", &PLPalette::inkMuted, u"#6a727c", u"#878f98", u"#a8443c"},
                      FieldCase{"brand", &PLPalette::brand, u"#0072cc", u"#5ea7f7", u"#ff8b7a"},
                      FieldCase{"onBrand", &PLPalette::onBrand, u"#ffffff", u"#011632", u"#1a0402"},
                      FieldCase{"ok", &PLPalette::ok, u"#028657", u"#5cb98b", u"#c4675c"},
                      FieldCase{"warn", &PLPalette::warn, u"#9a6401", u"#d39541", u"#e08a7c"},
                      FieldCase{"danger", &PLPalette::danger, u"#c43634", u"#f07c73", u"#ff5f4f"},
                      FieldCase{"cyan", &PLPalette::cyan, u"#097e98", u"#40b3d3", u"#a8564c"},
                      FieldCase{"violet", &PLPalette::violet, u"#7658ca", u"#a692f2", u"#8f4a43"}),
    [](const auto &info) { return info.param.name; });

TEST(PLPaletteTest, DefaultIsTheLightPalette)
{
    EXPECT_EQ(PLPalette::defaultPalette(), PLPalette::resolve(PLTheme::Light));
    EXPECT_EQ(&PLPalette::defaultPalette(), &PLPalette::defaultPalette());
}

TEST(PLPaletteTest, SharesTwoValuesAcrossThemes)
{
    EXPECT_EQ(PLPalette::resolve(PLTheme::Dark).ink, PLPalette::resolve(PLTheme::Light).line);
    EXPECT_EQ(PLPalette::resolve(PLTheme::Dark).onBrand, PLPalette::resolve(PLTheme::Light).ink);
}

TEST(PLPaletteTest, NightGlassTintIsVeryDarkRed)
{
    EXPECT_EQ(PLPalette::nightGlassTint(), QColor::fromRgb(0x2a, 0x08, 0x05));
}

struct ToneCase
{
    std::string name;
    PLTone::Tone tone;
    Field field;
    friend void PrintTo(const ToneCase &c, std::ostream *os) { *os << c.name; }
};

class PLToneColorTest : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P(PLToneColorTest, PicksItsPaletteColourInEveryTheme)
{
    for (const PLTheme theme : {PLTheme::Light, PLTheme::Dark, PLTheme::NightRed}) {
        const PLPalette palette = PLPalette::resolve(theme);
        EXPECT_EQ(PLTone::color(GetParam().tone, palette), palette.*GetParam().field);
        EXPECT_EQ(palette.tone(GetParam().tone), palette.*GetParam().field);
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, PLToneColorTest,
                         ::testing::Values(ToneCase{"Neutral", PLTone::Tone::Neutral, &PLPalette::ink},
                                           ToneCase{"Brand", PLTone::Tone::Brand, &PLPalette::brand},
                                           ToneCase{"Ok", PLTone::Tone::Ok, &PLPalette::ok},
                                           ToneCase{"Warn", PLTone::Tone::Warn, &PLPalette::warn},
                                           ToneCase{"Danger", PLTone::Tone::Danger, &PLPalette::danger}),
                         [](const auto &info) { return info.param.name; });

struct NightCase
{
    std::string name;
    const char16_t *color;
    Field field;
    friend void PrintTo(const NightCase &c, std::ostream *os) { *os << c.name; }
};

class PLPaletteNightTest : public ::testing::TestWithParam<NightCase>
{
};

TEST_P(PLPaletteNightTest, KeepsTheRoleOfAColourByItsHue)
{
    const PLPalette night = PLPalette::resolve(PLTheme::NightRed);
    EXPECT_EQ(night.nightOf(Color::fromHex(GetParam().color)), night.*GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Colours, PLPaletteNightTest,
                         ::testing::Values(NightCase{"Red", u"#e53935", &PLPalette::danger},
                                           NightCase{"Pink", u"#ff0040", &PLPalette::danger},
                                           NightCase{"Orange", u"#d39541", &PLPalette::warn},
                                           NightCase{"YellowGreen", u"#b5c934", &PLPalette::warn},
                                           NightCase{"Green", u"#5cb98b", &PLPalette::ok},
                                           NightCase{"Cyan", u"#22b8cf", &PLPalette::cyan},
                                           NightCase{"Blue", u"#0072cc", &PLPalette::brand},
                                           NightCase{"Violet", u"#7c3aed", &PLPalette::violet},
                                           NightCase{"DarkGrey", u"#333333", &PLPalette::ink},
                                           NightCase{"LightGrey", u"#aaaaaa", &PLPalette::inkMuted},
                                           NightCase{"White", u"#ffffff", &PLPalette::ink}),
                         [](const auto &info) { return info.param.name; });

struct GlassCase
{
    std::string name;
    PLTheme theme;
    QColor tint;
    QColor stroke;
    friend void PrintTo(const GlassCase &c, std::ostream *os) { *os << c.name; }
};

class PLGlassStyleTest : public ::testing::TestWithParam<GlassCase>
{
};

TEST_P(PLGlassStyleTest, TintsAndBordersPerTheme)
{
    const PLGlassStyle glass = PLGlassStyle::resolve(GetParam().theme);
    EXPECT_EQ(glass.tint.rgba(), GetParam().tint.rgba());
    EXPECT_EQ(glass.stroke.rgb(), GetParam().stroke.rgb());
    EXPECT_NEAR(glass.stroke.alphaF(), 0.9, 0.003);
    EXPECT_GT(glass.fill.alphaF(), 0.0) << "the fill must stay translucent";
    EXPECT_LT(glass.fill.alphaF(), 1.0) << "the fill must stay translucent";
}

QColor nightTint()
{
    QColor tint = QColor::fromRgb(0x2a, 0x08, 0x05);
    tint.setAlphaF(0.55f);
    return tint;
}

INSTANTIATE_TEST_SUITE_P(
    Themes, PLGlassStyleTest,
    ::testing::Values(GlassCase{"Light", PLTheme::Light, QColor(Qt::transparent), QColor::fromRgb(0xe3, 0xe8, 0xec)},
                      GlassCase{"Dark", PLTheme::Dark, QColor(Qt::transparent), QColor::fromRgb(0x22, 0x29, 0x33)},
                      GlassCase{"NightRed", PLTheme::NightRed, nightTint(), QColor::fromRgb(0x3a, 0x0f, 0x0c)}),
    [](const auto &info) { return info.param.name; });

double relativeLuminance(const QColor &color)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(PLPaletteContrastTest, ContrastRatioFormulaMatchesKnownPairs)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor::fromRgb(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

struct ContrastCase
{
    std::string name;
    Field text;
    Field surface;
    double minimum;
    friend void PrintTo(const ContrastCase &c, std::ostream *os) { *os << c.name; }
};

class PLPaletteContrastRowTest : public ::testing::TestWithParam<ContrastCase>
{
};

// Each text colour stays readable on the surfaces it is drawn on, in every theme: body text
// at the enhanced level (7:1), muted captions, headings of menus and brand links at least at
// the large-text level (3:1), and labels on filled or destructive controls at 4.5:1.
TEST_P(PLPaletteContrastRowTest, IsReadableInEveryTheme)
{
    const ContrastCase &c = GetParam();
    for (const auto &[name, theme] : {std::pair{"light", PLTheme::Light}, std::pair{"dark", PLTheme::Dark},
                                      std::pair{"nightRed", PLTheme::NightRed}}) {
        const PLPalette p = PLPalette::resolve(theme);
        EXPECT_GE(contrastRatio(p.*c.text, p.*c.surface), c.minimum) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PLPaletteContrastRowTest,
    ::testing::Values(ContrastCase{"InkOnCanvas", &PLPalette::ink, &PLPalette::canvas, 7.0},
                      ContrastCase{"InkOnPanel", &PLPalette::ink, &PLPalette::panel, 7.0},
                      ContrastCase{"InkOnPanelAlt", &PLPalette::ink, &PLPalette::panelAlt, 7.0},
                      ContrastCase{"InkMutedOnCanvas", &PLPalette::inkMuted, &PLPalette::canvas, 3.0},
                      ContrastCase{"InkMutedOnPanel", &PLPalette::inkMuted, &PLPalette::panel, 3.0},
                      ContrastCase{"BrandOnCanvas", &PLPalette::brand, &PLPalette::canvas, 3.0},
                      ContrastCase{"BrandOnPanel", &PLPalette::brand, &PLPalette::panel, 3.0},
                      ContrastCase{"OnBrandOnBrand", &PLPalette::onBrand, &PLPalette::brand, 4.5},
                      ContrastCase{"DangerOnPanel", &PLPalette::danger, &PLPalette::panel, 4.5}),
    [](const auto &info) { return info.param.name; });

} // namespace
