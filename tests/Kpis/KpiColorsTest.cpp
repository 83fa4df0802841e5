// The value and trend colours of a KPI on every theme, and the spoken names of the arrows.

#include "Kpis/KpiColors.h"

#include "Design/Color.h"


#include <gtest/gtest.h>

#include <string>

namespace {

using Scheme = ThemeStore::ColorScheme;
using Preference = PLThemePreference;

/** What a row expects: a colour text, or the palette's ink. */
constexpr const char *kKpiInk = "ink";

// Ink differs from palette to palette, so rows name it with a marker that is resolved here against
// the palette under test. QByteArray compares the characters, where two bare pointers would
// compare addresses.
QColor kpiExpected(const char *expected, const PLPalette &palette)
{
    return QByteArray(expected) == kKpiInk ? palette.ink : Color::fromHex(QString::fromLatin1(expected));
}

/** The palette the program shows under a preference and a desktop scheme. */
PLPalette kpiPalette(Preference preference, Scheme scheme)
{
    // Night red outranks the desktop scheme, so it is settled first; the scheme counts only under
    // System.
    if (preference == Preference::NightRed)
        return PLPalette::resolve(PLTheme::NightRed);
    const bool dark = preference == Preference::Dark || (preference == Preference::System && scheme == Scheme::Dark);
    return PLPalette::resolve(dark ? PLTheme::Dark : PLTheme::Light);
}

struct KpiColorCase
{
    std::string name;
    const char *hex;
    Scheme scheme;
    Preference preference;
    const char *expected;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the bytes of the struct.
    friend void PrintTo(const KpiColorCase &c, std::ostream *os) { *os << c.name; }
};

class KpiValueColorTest : public ::testing::TestWithParam<KpiColorCase>
{
};

// The colour is adapted to the background shown. On light, #FFCC00 becomes #806600, its channels
// about halved (255 to 128, 204 to 102), while white is left white. On dark, #FFCC00 is kept and
// #222222 turns into #d05e5e. Night red puts ink in place of the colours tried, and a text that
// names no hex colour gives magenta.
TEST_P(KpiValueColorTest, IsReadableOnTheBackgroundOfTheTheme)
{
    const KpiColorCase &c = GetParam();
    const PLPalette palette = kpiPalette(c.preference, c.scheme);
    // The preference is passed beside the scheme because a light scheme under the Dark preference
    // still means a dark background.
    EXPECT_EQ(KpiColors::color(QString::fromLatin1(c.hex), c.scheme, palette, c.preference),
              kpiExpected(c.expected, palette));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, KpiValueColorTest, ::testing::Values(
    KpiColorCase{"WhiteStaysWhiteOnLight", "#ffffff", Scheme::Light, Preference::Light, "#ffffff"},
    KpiColorCase{"APaleColourIsDarkenedOnLight", "#FFCC00", Scheme::Light, Preference::System, "#806600"},
    KpiColorCase{"APaleColourIsKeptOnADarkScheme", "#FFCC00", Scheme::Dark, Preference::System, "#ffcc00"},
    KpiColorCase{"ADarkColourIsLightenedOnADarkScheme", "#222222", Scheme::Dark, Preference::System, "#d05e5e"},
    KpiColorCase{"TheDarkThemeMakesADarkBackgroundUnderALightScheme", "#222222", Scheme::Light, Preference::Dark, "#d05e5e"},
    KpiColorCase{"ADarkColourIsKeptOnLight", "#222222", Scheme::Light, Preference::Light, "#222222"},
    KpiColorCase{"NightRedDrawsEveryValueInInk", "#FFCC00", Scheme::Dark, Preference::NightRed, kKpiInk},
    KpiColorCase{"NightRedUnderALightScheme", "#0f766e", Scheme::Light, Preference::NightRed, kKpiInk},
    KpiColorCase{"ATextThatIsNoColourShowsMagenta", "rouge", Scheme::Light, Preference::Light, "#ff00ff"}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct KpiTrendColorCase
{
    std::string name;
    KpiTrend trend;
    // True for a speed, where up is green and down is red; an angle is blue both ways, as are a
    // speed's left and right.
    bool speed;
    Preference preference;
    const char *expected;
    friend void PrintTo(const KpiTrendColorCase &c, std::ostream *os) { *os << c.name; }
};

class KpiTrendColorTest : public ::testing::TestWithParam<KpiTrendColorCase>
{
};

TEST_P(KpiTrendColorTest, ColoursTheArrow)
{
    const KpiTrendColorCase &c = GetParam();
    // The scheme is fixed to Light, so the System rows resolve to the light palette.
    const PLPalette palette = kpiPalette(c.preference, Scheme::Light);
    EXPECT_EQ(KpiColors::trend(c.trend, c.speed, palette), kpiExpected(c.expected, palette));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, KpiTrendColorTest, ::testing::Values(
    KpiTrendColorCase{"RisingSpeedIsGreen", KpiTrend::up, true, Preference::Light, "#10b981"},
    KpiTrendColorCase{"FallingSpeedIsRed", KpiTrend::down, true, Preference::Dark, "#f43f5e"},
    KpiTrendColorCase{"ASpeedTurningLeftIsBlue", KpiTrend::left, true, Preference::System, "#0ea5e9"},
    KpiTrendColorCase{"ASpeedTurningRightIsBlue", KpiTrend::right, true, Preference::System, "#0ea5e9"},
    KpiTrendColorCase{"ARisingAngleIsBlue", KpiTrend::up, false, Preference::Light, "#0ea5e9"},
    KpiTrendColorCase{"AFallingAngleIsBlue", KpiTrend::down, false, Preference::Dark, "#0ea5e9"},
    KpiTrendColorCase{"NightRedRisingSpeedIsInk", KpiTrend::up, true, Preference::NightRed, kKpiInk},
    KpiTrendColorCase{"NightRedAngleIsInk", KpiTrend::left, false, Preference::NightRed, kKpiInk}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(KpiColors, TheFormsWithoutAPreferenceFollowTheProgramsTheme)
{
    // The store is shared by the whole process, so the preference is saved here and put back at
    // the end; otherwise later tests would run under Dark.
    ThemeStore &theme = ThemeStore::shared();
    const Preference saved = theme.preference();
    theme.setPreference(Preference::NightRed);
    const PLPalette night = PLPalette::resolve(PLTheme::NightRed);
    // With three arguments the preference comes from the store, which is why it is set before each
    // call; the light scheme passed here and below would not by itself ask for a dark background.
    EXPECT_EQ(KpiColors::color(u"#FFCC00"_qs, Scheme::Light, night), night.ink);
    theme.setPreference(Preference::Dark);
    EXPECT_EQ(KpiColors::color(u"#222222"_qs, Scheme::Light, PLPalette::resolve(PLTheme::Dark)), Color::fromHex(u"#d05e5e"));
    theme.setPreference(saved);
}

TEST(KpiColors, TrendLabelsNameTheDirection)
{
    EXPECT_EQ(KpiColors::trendLabel(KpiTrend::up), u"Tendance en hausse"_qs);
    EXPECT_EQ(KpiColors::trendLabel(KpiTrend::down), u"Tendance en baisse"_qs);
    EXPECT_EQ(KpiColors::trendLabel(KpiTrend::left), u"Tendance vers la gauche"_qs);
    EXPECT_EQ(KpiColors::trendLabel(KpiTrend::right), u"Tendance vers la droite"_qs);
}

} // namespace
