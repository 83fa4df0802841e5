// The dial colours of each theme preference under each colour scheme, night red first.

#include "Dashboard/DialPalette.h"

#include "Design/Color.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Scheme = ThemeStore::ColorScheme;
using Preference = PLThemePreference;

enum class DialSet { light, dark, nightRed };

// Builds the palette that DialPalette::resolve has to equal. The nine colours are matched by
// position, so a member added to or moved in DialPalette needs the same change in each of the
// three lists; two swapped colours would still compile.
DialPalette dialSet(DialSet set, const PLPalette &pl)
{
    const auto c = [](const char *hex) { return Color::fromHex(QString::fromLatin1(hex)); };
    switch (set) {
    case DialSet::light:
        return {c("#f8fafc"), c("#94a3b8"), c("#0f172a"), c("#64748b"), c("#0284c7"),
                c("#dc2626"), c("#16a34a"), c("#b45309"), c("#ea580c")};
    case DialSet::dark:
        return {c("#0b1220"), c("#475569"), c("#f8fafc"), c("#94a3b8"), c("#38bdf8"),
                c("#ef4444"), c("#22c55e"), c("#fbbf24"), c("#fb923c")};
    case DialSet::nightRed:
        break;
    }
    // pl.brand fills both the fifth and the ninth place, where the fixed sets hold two different
    // colours, #0284c7 and #ea580c in the light one.
    return {pl.panelAlt, pl.lineStrong, pl.ink, pl.inkMuted, pl.brand, pl.danger, pl.ok, pl.warn, pl.brand};
}

struct DialPaletteCase
{
    std::string name;
    Preference preference;
    Scheme scheme;
    DialSet expected;
    friend void PrintTo(const DialPaletteCase &c, std::ostream *os) { *os << c.name; }
};

class DialPaletteTest : public ::testing::TestWithParam<DialPaletteCase> {};

TEST_P(DialPaletteTest, PicksTheSetOfTheTheme)
{
    const auto &c = GetParam();
    // the palette the program shows under that preference: night red's for night red alone
    const PLPalette pl = PLPalette::resolve(c.preference == Preference::NightRed ? PLTheme::NightRed
                                            : c.expected == DialSet::dark      ? PLTheme::Dark
                                                                               : PLTheme::Light);
    // pl goes to both sides, but dialSet reads it for night red alone. In the other cases the
    // fixed list is expected whatever pl holds.
    EXPECT_EQ(DialPalette::resolve(c.scheme, pl, c.preference), dialSet(c.expected, pl));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialPaletteTest, ::testing::Values(
    DialPaletteCase{"NightRedWinsOverALightScheme", Preference::NightRed, Scheme::Light, DialSet::nightRed},
    DialPaletteCase{"NightRedUnderADarkScheme", Preference::NightRed, Scheme::Dark, DialSet::nightRed},
    DialPaletteCase{"DarkPreferenceUnderALightScheme", Preference::Dark, Scheme::Light, DialSet::dark},
    DialPaletteCase{"DarkPreferenceUnderADarkScheme", Preference::Dark, Scheme::Dark, DialSet::dark},
    DialPaletteCase{"SystemFollowsALightScheme", Preference::System, Scheme::Light, DialSet::light},
    DialPaletteCase{"SystemFollowsADarkScheme", Preference::System, Scheme::Dark, DialSet::dark},
    DialPaletteCase{"LightPreferenceUnderALightScheme", Preference::Light, Scheme::Light, DialSet::light},
    DialPaletteCase{"LightPreferenceFollowsADarkScheme", Preference::Light, Scheme::Dark, DialSet::dark}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(DialPaletteTest, NightRedWaypointIsTheAccent)
{
    const PLPalette pl = PLPalette::resolve(PLTheme::NightRed);
    // The scheme must not matter here: the preference alone decides, so the colours come from pl
    // and not from the fixed light list.
    const DialPalette palette = DialPalette::resolve(Scheme::Light, pl, Preference::NightRed);
    EXPECT_EQ(palette.waypoint, pl.brand);
    EXPECT_EQ(palette.accent, palette.waypoint);
}

/** Runs with the program's theme store and puts its preference back afterwards. */
class DialPaletteSharedTest : public ::testing::Test
{
protected:
    // gtest runs this after the body even when a check failed there, so the preference set by the
    // test does not reach later tests in the same process.
    void TearDown() override { ThemeStore::shared().setPreference(m_saved); }
    // Initialised while gtest builds the fixture, before the body makes its first setPreference
    // call.
    Preference m_saved = ThemeStore::shared().preference();
};

// Calls resolve without a preference, so the shared store supplies it at the time of the call;
// each setPreference has to stand before the checks that depend on it.
TEST_F(DialPaletteSharedTest, FollowsThePreferenceOfTheThemeStore)
{
    const PLPalette night = PLPalette::resolve(PLTheme::NightRed);
    const PLPalette light = PLPalette::resolve(PLTheme::Light);
    ThemeStore::shared().setPreference(Preference::System);
    EXPECT_EQ(DialPalette::resolve(Scheme::Light, light), dialSet(DialSet::light, light));
    EXPECT_EQ(DialPalette::resolve(Scheme::Dark, light), dialSet(DialSet::dark, light));
    ThemeStore::shared().setPreference(Preference::NightRed);
    EXPECT_EQ(DialPalette::resolve(Scheme::Light, night), dialSet(DialSet::nightRed, night));
    ThemeStore::shared().setPreference(Preference::Dark);
    // The palette is still the light one, yet the dark list is expected: the stored preference
    // outranks the Light scheme.
    EXPECT_EQ(DialPalette::resolve(Scheme::Light, light), dialSet(DialSet::dark, light));
}

} // namespace
