// The shell's rules: the modules of the bar from the module switches, the theme cycle, the
// menu shortcuts, the freshness of the boat's position, and the symbols they name.

#include "App/ShellRules.h"
#include "Design/PLSymbols.h"
#include "Design/ThemeStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Case = AppModule::Case;
using Preference = ThemeStore::Preference;

namespace {

// Switch settings and the modules they must give, in the order of the bar.
struct ModulesCase
{
    std::string name;
    PreferencesStore::Settings settings;
    std::vector<Case> modules;
    friend void PrintTo(const ModulesCase &c, std::ostream *os) { *os << c.name; }
};

class MainModulesTest : public ::testing::TestWithParam<ModulesCase>
{
};

} // namespace

// Unwraps each module to its enum value and compares whole vectors, so a wrong order, a duplicate
// or an extra module fails as well as a missing one.
TEST_P(MainModulesTest, FollowTheSwitches)
{
    std::vector<Case> cases;
    for (const AppModule module : ShellRules::mainModules(GetParam().settings))
        cases.push_back(module.value());
    EXPECT_EQ(cases, GetParam().modules);
}

// An absent key means on for the other switched modules but off for Regatta. A JSON number is not
// taken for a boolean and counts as absent: 0 leaves Routing on and 1 leaves Regatta off. With the
// six switches off and Regatta's absent, Navigation alone remains, so the bar is never empty.
INSTANTIATE_TEST_SUITE_P(
    Switches, MainModulesTest,
    ::testing::Values(
        ModulesCase{"NoSwitchHidesOnlyRegatta",
                    {},
                    {Case::Navigation, Case::Dashboard, Case::Analytics, Case::Routing, Case::Logbook,
                     Case::Performance, Case::Maintenance}},
        ModulesCase{"RegattaSwitchedOn",
                    {{u"regattaModuleEnabled"_s, JSONValue(true)}},
                    {Case::Navigation, Case::Dashboard, Case::Analytics, Case::Routing, Case::Regatta,
                     Case::Logbook, Case::Performance, Case::Maintenance}},
        ModulesCase{"NumberIsNoBoolean",
                    {{u"routingModuleEnabled"_s, JSONValue(0)}, {u"regattaModuleEnabled"_s, JSONValue(1)}},
                    {Case::Navigation, Case::Dashboard, Case::Analytics, Case::Routing, Case::Logbook,
                     Case::Performance, Case::Maintenance}},
        ModulesCase{"EverythingOff",
                    {{u"dashboardModuleEnabled"_s, JSONValue(false)},
                     {u"analyticsModuleEnabled"_s, JSONValue(false)},
                     {u"routingModuleEnabled"_s, JSONValue(false)},
                     {u"logbookModuleEnabled"_s, JSONValue(false)},
                     {u"performanceModuleEnabled"_s, JSONValue(false)},
                     {u"maintenanceModuleEnabled"_s, JSONValue(false)}},
                    {Case::Navigation}}),
    [](const auto &info) { return info.param.name; });

TEST(ShellRulesTest, ThemeButtonCyclesWithoutEverChoosingSystem)
{
    EXPECT_EQ(ShellRules::themeIcon(Preference::System), u"circle.lefthalf.filled"_s);
    // System is only a starting point: the first click leaves it for Light, and the cycle does not
    // come back to it.
    EXPECT_EQ(ShellRules::nextTheme(Preference::System), Preference::Light);
    Preference preference = Preference::Light;
    QStringList modes;
    // Four clicks for a cycle of three: from light they give dark, night-red and light, and the
    // fourth gives dark again, which proves that the cycle closes.
    for (int click = 0; click < 4; ++click) {
        preference = ShellRules::nextTheme(preference);
        modes.append(ShellRules::themeMode(preference));
    }
    EXPECT_EQ(modes, (QStringList{u"dark"_s, u"night-red"_s, u"light"_s, u"dark"_s}));
    EXPECT_EQ(ShellRules::themeIcon(Preference::NightRed), u"moon.stars"_s);
}

// A name missing from the symbol table draws the placeholder square: every symbol name the
// shell's rules can return must be in it, not only the names written in QML.
TEST(ShellRulesTest, EverySymbolNameTheRulesReturnIsInTheSymbolTable)
{
    // Goes through the full list of preferences, so a new one is checked without a change here.
    // EXPECT instead of ASSERT reports every missing name in one run.
    for (const Preference preference : ThemeStore::allPreferences()) {
        const QString name = ShellRules::themeIcon(preference);
        EXPECT_TRUE(PLSymbols::codepoint(name)) << "theme icon \"" << qPrintable(name) << "\" for "
                                                << qPrintable(ThemeStore::rawValue(preference));
    }
    // The same check for the modules, utilities included, since allCases() is not filtered by the
    // switches.
    for (const AppModule module : AppModule::allCases()) {
        const QString name = module.systemImage();
        EXPECT_TRUE(PLSymbols::codepoint(name)) << "module symbol \"" << qPrintable(name) << "\" of "
                                                << qPrintable(module.title());
    }
}

TEST(ShellRulesTest, MenuShortcutsLeaveNoTwoCommandsOnOneKey)
{
    QStringList shortcuts;
    for (const AppModule module : AppModule::allCases())
        shortcuts.append(ShellRules::menuShortcut(module));
    // Compares in the order of allCases(): the first nine modules take Ctrl+1 to Ctrl+9, the tenth
    // Ctrl+0, and the eleventh has no shortcut because the digits are used up. A module inserted
    // or moved shifts the keys after it and fails here.
    EXPECT_EQ(shortcuts, (QStringList{u"Ctrl+1"_s, u"Ctrl+2"_s, u"Ctrl+3"_s, u"Ctrl+4"_s, u"Ctrl+5"_s, u"Ctrl+6"_s,
                                      u"Ctrl+7"_s, u"Ctrl+8"_s, u"Ctrl+9"_s, u"Ctrl+0"_s, u""_s}));
}

TEST(ShellRulesTest, PositionFreshnessAndSourceLabels)
{
    // No age gives no tone, which the shell hands out as -1.
    EXPECT_EQ(ShellRules::freshnessTone(std::nullopt), std::nullopt);
    // Each bound belongs to the worse tone: 59 s is still Ok and 60 s is Warn, 599 s is still Warn
    // and 600 s is Danger.
    EXPECT_EQ(ShellRules::freshnessTone(59), PLTone::Tone::Ok);
    EXPECT_EQ(ShellRules::freshnessTone(60), PLTone::Tone::Warn);
    EXPECT_EQ(ShellRules::freshnessTone(599), PLTone::Tone::Warn);
    EXPECT_EQ(ShellRules::freshnessTone(600), PLTone::Tone::Danger);
    EXPECT_EQ(ShellRules::sourceLabel(u"tracker"_s), u"Traceur"_s);
    // The label is empty, not the raw id, so the menu button never shows an internal name.
    EXPECT_EQ(ShellRules::sourceLabel(u"gps"_s), u""_s) << "an unknown source shows no label";
}
