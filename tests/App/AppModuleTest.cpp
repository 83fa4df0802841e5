/*
 * Compares the modules at fixed places in AppModule::allCases() with a table of raw values,
 * titles, symbols and utility flags, and checks that a raw value leads back to its module only
 * when it matches exactly.
 */
#include "Shared/AppModule.h"

#include <gtest/gtest.h>

namespace {

struct ModuleCase
{
    std::string name;
    QString rawValue;
    QString title;
    QString systemImage;
    bool isUtility;
    // GoogleTest prints a pair member by member, so a failing row shows its index and this name.
    friend void PrintTo(const ModuleCase &c, std::ostream *os) { *os << c.name; }
};

// The integer is the place in allCases(), which makes the order of that list part of what is
// tested: a module inserted in the middle shifts the rows after it.
class AppModuleTest : public ::testing::TestWithParam<std::pair<int, ModuleCase>>
{
};

} // namespace

TEST_P(AppModuleTest, HasItsPlaceTitleAndSymbol)
{
    const auto &[index, c] = GetParam();
    const AppModule module = AppModule::allCases()[size_t(index)];
    EXPECT_EQ(module.rawValue(), c.rawValue);
    EXPECT_EQ(module.id(), c.rawValue);
    EXPECT_EQ(module.title(), c.title);
    EXPECT_EQ(module.systemImage(), c.systemImage);
    EXPECT_EQ(module.isUtility(), c.isUtility);
    EXPECT_EQ(AppModule::fromRawValue(c.rawValue), module);
    // A module hashes like its raw value, so equal modules have equal hashes.
    EXPECT_EQ(qHash(module), qHash(c.rawValue));
}

// Places 0 to 7 are ordinary modules and 8 to 10 the utilities. The plain names form the test
// names, where the spaces and accents of the titles would not be accepted.
INSTANTIATE_TEST_SUITE_P(
    Modules, AppModuleTest,
    ::testing::Values(
        std::pair{0, ModuleCase{"Navigation", u"navigation"_qs, u"Navigation"_qs, u"map"_qs, false}},
        std::pair{1, ModuleCase{"Dashboard", u"dashboard"_qs, u"Tableau de bord"_qs, u"gauge.with.dots.needle.67percent"_qs, false}},
        std::pair{2, ModuleCase{"Analytics", u"analytics"_qs, u"Analyse"_qs, u"chart.xyaxis.line"_qs, false}},
        std::pair{3, ModuleCase{"Routing", u"routing"_qs, u"Routage"_qs,
                                u"point.topleft.down.to.point.bottomright.curvepath"_qs, false}},
        std::pair{4, ModuleCase{"Regatta", u"regatta"_qs, u"Régate"_qs, u"flag.checkered"_qs, false}},
        std::pair{5, ModuleCase{"Logbook", u"logbook"_qs, u"Livre de bord"_qs, u"book.closed"_qs, false}},
        std::pair{6, ModuleCase{"Performance", u"performance"_qs, u"Performance"_qs, u"sailboat"_qs, false}},
        std::pair{7, ModuleCase{"Maintenance", u"maintenance"_qs, u"Entretien"_qs, u"wrench.and.screwdriver"_qs, false}},
        std::pair{8, ModuleCase{"Instruments", u"instruments"_qs, u"Instruments"_qs,
                                u"antenna.radiowaves.left.and.right"_qs, true}},
        std::pair{9, ModuleCase{"Offline", u"offline"_qs, u"Hors ligne"_qs, u"arrow.down.circle"_qs, true}},
        std::pair{10, ModuleCase{"Settings", u"settings"_qs, u"Réglages"_qs, u"gearshape"_qs, true}}),
    [](const auto &info) { return info.param.second.name; });

// Raw values are neither trimmed nor case-folded: a capital letter or a leading space is enough to
// find no module.
TEST(AppModuleRawValueTest, IsMatchedExactly)
{
    EXPECT_FALSE(AppModule::fromRawValue(u"Navigation"));
    EXPECT_FALSE(AppModule::fromRawValue(u" navigation"));
    EXPECT_FALSE(AppModule::fromRawValue(u""));
}
