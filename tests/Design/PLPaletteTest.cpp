// The three palettes as given, the tone colours, the glass of each theme, and the contrast of
// text on the surfaces it is drawn on.

#include "Design/Color.h"
#include "Design/PLGlassStyle.h"
#include "Design/PLPalette.h"
#include "Design/PLTone.h"
#include "Support/Contrast.h"

#include <QtCore/QMetaProperty>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Field = QColor PLPalette::*;

// A palette member with its expected hex text in the three themes. The pointer to member lets one
// test body read whichever colour the row names.
struct FieldCase
{
    std::string name;
    Field field;
    // These point at string literals, which live as long as the program, so copying a case into
    // the test registry leaves nothing dangling.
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
    // The dot in c.field binds tighter than .*, so the member pointer is fetched first and then
    // applied to the resolved palette.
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

// The roles each theme defines for one use. By day the view's own colours, at night colours of the
// palette itself.
struct RoleCase
{
    // Names the test instance and the failure output; it plays no part in the lookup, which goes
    // through the member pointer.
    std::string name;
    Field role;
    QColor light;
    QColor dark;
    // A member rather than a colour, unlike the two day columns: at night the role must equal
    // another entry of the same palette. If that entry's red is retuned, this table still holds.
    Field nightRed;
    friend void PrintTo(const RoleCase &c, std::ostream *os) { *os << c.name; }
};

class PLPaletteRoleTest : public ::testing::TestWithParam<RoleCase>
{
};

TEST_P(PLPaletteRoleTest, HoldsTheColourOfItsUseInEveryTheme)
{
    const RoleCase &c = GetParam();
    const PLPalette night = PLPalette::resolve(PLTheme::NightRed);
    // QColor equality includes alpha, so a role given as white at 0.3 does not match opaque white.
    EXPECT_EQ(PLPalette::resolve(PLTheme::Light).*c.role, c.light);
    EXPECT_EQ(PLPalette::resolve(PLTheme::Dark).*c.role, c.dark);
    // Both sides are read from one resolved palette. For example, overFill must equal canvas
    // there, whatever red canvas holds.
    EXPECT_EQ(night.*c.role, night.*c.nightRed);
}

// Shortens the role table, whose day columns hold QColor values and not hex text.
QColor hex(const char16_t *text)
{
    return Color::fromHex(text);
}

const QColor kWhite(Qt::white);
// Transparent black, alpha included: a role that must draw nothing has to match this exactly, not
// merely look invisible on its background.
const QColor kNone(Qt::transparent);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Roles, PLPaletteRoleTest, ::testing::Values(
    RoleCase{"overScrim", &PLPalette::overScrim, kWhite, kWhite, &PLPalette::ink},
    RoleCase{"overTint", &PLPalette::overTint, kWhite, kWhite, &PLPalette::onBrand},
    RoleCase{"overFill", &PLPalette::overFill, kWhite, kWhite, &PLPalette::canvas},
    RoleCase{"lightInk", &PLPalette::lightInk, kWhite, kWhite, &PLPalette::ink},
    RoleCase{"darkInk", &PLPalette::darkInk, hex(u"#111827"), hex(u"#111827"), &PLPalette::canvas},
    RoleCase{"alarm", &PLPalette::alarm, hex(u"#b91c1c"), hex(u"#b91c1c"), &PLPalette::panel},
    RoleCase{"alarmInk", &PLPalette::alarmInk, kWhite, kWhite, &PLPalette::ink},
    RoleCase{"alarmEdge", &PLPalette::alarmEdge, kNone, kNone, &PLPalette::danger},
    RoleCase{"alarmRule", &PLPalette::alarmRule, QColor::fromRgbF(1, 1, 1, 0.3f), QColor::fromRgbF(1, 1, 1, 0.3f), &PLPalette::line},
    RoleCase{"alarmAction", &PLPalette::alarmAction, hex(u"#991b1b"), hex(u"#991b1b"), &PLPalette::panelAlt},
    RoleCase{"alarmActionEdge", &PLPalette::alarmActionEdge, QColor::fromRgbF(1, 1, 1, 0.5f), QColor::fromRgbF(1, 1, 1, 0.5f), &PLPalette::lineStrong},
    RoleCase{"alarmConfirm", &PLPalette::alarmConfirm, kWhite, kWhite, &PLPalette::danger},
    RoleCase{"alarmConfirmInk", &PLPalette::alarmConfirmInk, hex(u"#991b1b"), hex(u"#991b1b"), &PLPalette::onBrand},
    RoleCase{"alarmCard", &PLPalette::alarmCard, hex(u"#172554"), hex(u"#172554"), &PLPalette::panel},
    RoleCase{"hint", &PLPalette::hint, hex(u"#020617"), hex(u"#020617"), &PLPalette::panel},
    RoleCase{"hintEdge", &PLPalette::hintEdge, kNone, kNone, &PLPalette::line},
    RoleCase{"countBadge", &PLPalette::countBadge, hex(u"#e5484d"), hex(u"#e5484d"), &PLPalette::danger},
    RoleCase{"pointBadge", &PLPalette::pointBadge, hex(u"#172554"), hex(u"#3b5bdb"), &PLPalette::brand},
    RoleCase{"portSide", &PLPalette::portSide, hex(u"#dc2626"), hex(u"#dc2626"), &PLPalette::ink},
    RoleCase{"starboardSide", &PLPalette::starboardSide, hex(u"#16a34a"), hex(u"#16a34a"), &PLPalette::ink}),
    [](const auto &info) { return info.param.name; });
// clang-format on

// Whatever a view or its data chose, night red draws nothing it would not: each colour the
// palette's functions give there, on its canvas, is one of its reds.
TEST(PLPaletteNightRedTest, GivesNoForeignHueForAnyColourOfAView)
{
    const PLPalette night = PLPalette::resolve(PLTheme::NightRed);
    // One pixel for each colour under test. Eight view colours through four functions take 32
    // pixels and the twenty roles take 20 more, so 52 of the 64 are used. Widen the image before
    // the lists outgrow it, since a pixel set outside it is not stored.
    QImage drawn(64, 1, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before anything is written.
    drawn.fill(night.canvas);
    int x = 0;
    for (const char16_t *own : {u"#ffffff", u"#000000", u"#0ea5e9", u"#16a34a", u"#f59e0b", u"#8b5cf6", u"#ec4899",
                                u"#64748b"}) {
        // The samples include white, black and a slate grey besides the vivid hues, because a
        // colour with little or no hue has to end as a red as well.
        const QColor color = Color::fromHex(own);
        for (const QColor &shown : {night.ownColor(color), night.ownColorOr(color, night.brand),
                                    night.symbolOnGlass(color), night.figureOnGlass(color)})
            drawn.setPixelColor(x++, 0, shown);
    }
    // Roles are read by property name through the meta-object, so this list has to be extended by
    // hand when a role is added to the palette.
    for (const char *role : {"overScrim", "overTint", "overFill", "lightInk", "darkInk", "alarm", "alarmInk",
                             "alarmEdge", "alarmRule", "alarmAction", "alarmActionEdge", "alarmConfirm",
                             "alarmConfirmInk", "alarmCard", "hint", "hintEdge", "countBadge", "pointBadge",
                             "portSide", "starboardSide"}) {
        // An unknown name gives index -1 and an invalid property. The assertion then ends the test
        // before a read could yield an invalid colour.
        const QMetaProperty property = PLPalette::staticMetaObject.property(PLPalette::staticMetaObject.indexOfProperty(role));
        ASSERT_TRUE(property.isValid()) << role;
        // setPixelColor replaces the pixel without blending, and this format keeps no alpha, so a
        // translucent role is judged by its plain red, green and blue.
        drawn.setPixelColor(x++, 0, property.readOnGadget(&night).value<QColor>());
    }
    // By now x is the number of pixels written, so the rectangle covers those and leaves out the
    // unused canvas to their right.
    EXPECT_EQ(TestQuick::offNightRed(drawn, QRect(0, 0, x, 1)), 0);
}

// By day and in dark, a view's own colours are drawn as chosen, but for the marks on glass,
// which the light glass deepens and the dark glass lifts.
TEST(PLPaletteOwnColourTest, KeepsAViewsColourByDayAndItsStandInAtNight)
{
    const QColor own = Color::fromHex(u"#0ea5e9");
    const PLPalette light = PLPalette::resolve(PLTheme::Light);
    const PLPalette dark = PLPalette::resolve(PLTheme::Dark);
    const PLPalette night = PLPalette::resolve(PLTheme::NightRed);
    EXPECT_EQ(light.ownColorOr(own, light.ink), own);
    EXPECT_EQ(dark.ownColorOr(own, dark.ink), own);
    EXPECT_EQ(night.ownColorOr(own, night.warn), night.warn);
    EXPECT_EQ(light.symbolOnGlass(own), own);
    // lighter(180) scales the HSV value by 1.8. This blue starts at 233 of 255, so the value
    // reaches its ceiling and the colour turns paler instead of only brighter.
    EXPECT_EQ(dark.symbolOnGlass(own), own.lighter(180));
    // On night glass a symbol keeps the role of its hue, while a figure, checked below, becomes
    // ink whatever colour was chosen.
    EXPECT_EQ(night.symbolOnGlass(own), night.nightOf(own));
    // darker(160) divides the HSV value by 1.6, taking this blue from 233 to about 146 so that
    // figures stand out on light glass.
    EXPECT_EQ(light.figureOnGlass(own), own.darker(160));
    EXPECT_EQ(dark.figureOnGlass(own), own);
    EXPECT_EQ(night.figureOnGlass(own), night.ink);
}

TEST(PLPaletteTest, DefaultIsTheLightPalette)
{
    EXPECT_EQ(PLPalette::defaultPalette(), PLPalette::resolve(PLTheme::Light));
    // Equal addresses show that repeated calls refer to one object rather than building a palette
    // each time.
    EXPECT_EQ(&PLPalette::defaultPalette(), &PLPalette::defaultPalette());
}

TEST(PLPaletteTest, SharesTwoValuesAcrossThemes)
{
    // The first shared value is a pale grey that serves as a hairline by day and as text in dark;
    // the second is the deep navy of daytime text, which dark puts on its brand fill. Changing
    // either in one theme means changing it in the other.
    EXPECT_EQ(PLPalette::resolve(PLTheme::Dark).ink, PLPalette::resolve(PLTheme::Light).line);
    EXPECT_EQ(PLPalette::resolve(PLTheme::Dark).onBrand, PLPalette::resolve(PLTheme::Light).ink);
}

TEST(PLPaletteTest, ThemeNamesGoBothWaysAndAnUnknownNameIsLight)
{
    for (const PLTheme theme : {PLTheme::Light, PLTheme::Dark, PLTheme::NightRed})
        EXPECT_EQ(PLPalette::themeNamed(PLPalette::nameOf(theme)), theme);
    EXPECT_EQ(PLPalette::nameOf(PLTheme::NightRed), u"nightRed");
    // Matching is exact and case-sensitive: Dark and nightred fall back to Light although they
    // differ from a real name only by case. The empty name and system take the same fallback.
    for (const QStringView other : {u"", u"system", u"Dark", u"nightred", u"night red"})
        EXPECT_EQ(PLPalette::themeNamed(other), PLTheme::Light) << other.toString().toStdString();
}

TEST(PLPaletteTest, NightGlassTintIsVeryDarkRed)
{
    // The same red is expected at 0.55 opacity as the night glass tint in the PLGlassStyle cases;
    // here it is opaque.
    EXPECT_EQ(PLPalette::nightGlassTint(), QColor::fromRgb(0x2a, 0x08, 0x05));
}

// Ties a tone to the palette member it must select, in whatever theme is resolved.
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
        // The free lookup and the palette's own method are checked against the same member, so the
        // two cannot drift apart. Neutral, for one, must give ink through both.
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

// An arbitrary input colour and the night entry expected to stand for it.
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
    // Expects the entry itself, not just some red, so that two colours told apart by day, such as
    // a green and an orange, still differ at night.
    EXPECT_EQ(night.nightOf(Color::fromHex(GetParam().color)), night.*GetParam().field);
}

// The rows sample the hue circle. Red (about 1°) and Pink (about 345°) lie on either side of the
// 0/360 wrap and both give danger; Orange (35°) and YellowGreen (68°) give warn; Green is near
// 150°, Cyan 188°, Blue 206° and Violet 262°. Greys have no hue and go by lightness, though not in
// one direction: dark grey and white give ink, light grey gives inkMuted.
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

// The tint laid over the glass and the colour of its border. The stroke is given opaque here, as
// its alpha is checked separately.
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
    // rgba() reduces the channels to 8 bits with alpha included, so rounding finer than that does
    // not count, while a tint of the wrong opacity fails.
    EXPECT_EQ(glass.tint.rgba(), GetParam().tint.rgba());
    // rgb() ignores alpha, which lets an opaque expected colour match a translucent stroke.
    EXPECT_EQ(glass.stroke.rgb(), GetParam().stroke.rgb());
    // The tolerance allows for 8-bit alpha: 0.9 of 255 is 229.5, and both 229 and 230 lie within
    // 0.002 of 0.9.
    EXPECT_NEAR(glass.stroke.alphaF(), 0.9, 0.003);
    // Only the open range is fixed, leaving the exact opacity of the fill free to be tuned: 0
    // would show no glass and 1 would hide what lies behind it.
    EXPECT_GT(glass.fill.alphaF(), 0.0) << "the fill must stay translucent";
    EXPECT_LT(glass.fill.alphaF(), 1.0) << "the fill must stay translucent";
}

QColor nightTint()
{
    QColor tint = QColor::fromRgb(0x2a, 0x08, 0x05);
    // An opacity of 0.55 becomes 140 of 255 once rgba() is taken.
    tint.setAlphaF(0.55f);
    return tint;
}

// Only night red carries a tint. The stroke colours equal the palette's line entry in each theme,
// #e3e8ec, #222933 and #3a0f0c, so a change to line has to be weighed here as well.
INSTANTIATE_TEST_SUITE_P(
    Themes, PLGlassStyleTest,
    ::testing::Values(GlassCase{"Light", PLTheme::Light, QColor(Qt::transparent), QColor::fromRgb(0xe3, 0xe8, 0xec)},
                      GlassCase{"Dark", PLTheme::Dark, QColor(Qt::transparent), QColor::fromRgb(0x22, 0x29, 0x33)},
                      GlassCase{"NightRed", PLTheme::NightRed, nightTint(), QColor::fromRgb(0x3a, 0x0f, 0x0c)}),
    [](const auto &info) { return info.param.name; });

using Color::contrastRatio;

TEST(PLPaletteContrastTest, ContrastRatioFormulaMatchesKnownPairs)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: 1.05 / 0.05 gives 21
    // for black and white, and equal colours give 1.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9) << "either order";
    // A mid grey checks the curved part of the sRGB conversion, which black and white alone would
    // not reach.
    EXPECT_NEAR(contrastRatio(QColor::fromRgb(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // a channel at the foot of the sRGB curve, where it is linear
    EXPECT_NEAR(Color::relativeLuminance(QColor::fromRgb(10, 10, 10)), 10 / 255.0 / 12.92, 1e-9);
    // A full green channel is 1 after conversion, so the luminance is exactly the weight of green.
    EXPECT_NEAR(Color::relativeLuminance(QColor::fromRgb(0, 255, 0)), 0.7152, 1e-9);
}

// A text colour, the surface under it and the lowest ratio accepted. Both colours are members, so
// one row is checked in all three palettes.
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
        // The check does not stop the loop, so a pair that is too faint in two themes is reported
        // for both, with the theme's name.
        EXPECT_GE(contrastRatio(p.*c.text, p.*c.surface), c.minimum) << name;
    }
}

// A colour drawn on a new surface needs its own row, since nothing is derived from the others.
// Where a palette entry appears in several rows, as ink and panel do, a retuned value has to
// satisfy them all: panel must suit ink at 7, muted ink and brand at 3, and danger at 4.5.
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
