// The settings catalogue: its seventeen sections in their groups, and the sidebar's search as a
// table of queries and the sections they find.

#include "Settings/SettingsSection.h"
#include "Settings/SettingsScreenModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Section = SettingsSection::Case;

// Runs the query over the catalogue in allCases() order and keeps the ids that match. The vectors
// are compared element by element, so each expected list must follow catalogue order, and one
// extra or missing id fails the case.
std::vector<std::string> foundIds(const QString &query)
{
    std::vector<std::string> ids;
    for (const SettingsSection section : SettingsSection::allCases()) {
        if (section.matches(query))
            ids.push_back(section.id().toStdString());
    }
    return ids;
}

// The ids in the order allCases() yields them. It serves both as the answer to a query that
// restricts nothing and as the reference for the catalogue test, so a section added or moved must
// take the same place here.
const std::vector<std::string> kEverySection{"appearance", "modules", "sessions", "weather", "models", "downloads",
                                              "map", "waypoints", "anchor", "indicators", "wind", "device", "ais",
                                              "account", "sharing", "support", "about"};

// One row of the search table. The name becomes the suffix of the generated test, so it must be
// unique in the table and made of letters and digits.
struct SearchCase
{
    std::string name;
    QString query;
    std::vector<std::string> found;
    // Defined as a friend so that GoogleTest finds it by argument-dependent lookup. A failing case
    // is then printed by its name instead of as the raw bytes of the struct.
    friend void PrintTo(const SearchCase &c, std::ostream *os) { *os << c.name; }
};

class SettingsSearchTest : public ::testing::TestWithParam<SearchCase> {};

} // namespace

TEST_P(SettingsSearchTest, FindsTheSectionsOfEveryWord)
{
    EXPECT_EQ(foundIds(GetParam().query), GetParam().found);
}

// The rows pin how a query is cut and combined. "tws/twd" gives two words, and a section must hold
// both to stay. "couleurs" alone finds map and indicators, and adding "traces" leaves map. "ais
// xyz" finds nothing, since one unmatched word is enough to drop a section. A query with no word
// left to look for, whether empty, blank, made of accents alone or of function words such as "de
// la du", finds all the sections. A tab does not separate words, so "vent\tmeteo" is one word
// found nowhere.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsSearchTest,
    ::testing::Values(
        SearchCase{"EmptyFindsAll", u""_qs, kEverySection},
        SearchCase{"SpacesOnlyFindAll", u"   "_qs, kEverySection},
        SearchCase{"ThemeFindsAppearance", u"thème"_qs, {"appearance"}},
        // the modules pane describes routing by its weather files
        SearchCase{"AccentsAndCaseFold", u"MÉTÉO"_qs, {"modules", "weather", "models", "downloads", "wind", "about"}},
        SearchCase{"WithoutAccents", u"meteo"_qs, {"modules", "weather", "models", "downloads", "wind", "about"}},
        SearchCase{"TypographicApostropheSplits", u"l’identité"_qs, {"account"}},
        SearchCase{"AsciiApostropheSplits", u"l'identite"_qs, {"account"}},
        SearchCase{"WordsInAnyOrder", u"mmsi ais"_qs, {"ais"}},
        SearchCase{"EveryWordMustMatch", u"ais xyz"_qs, {}},
        SearchCase{"HyphenSplitsAndWordsAreSubstrings", u"e-mail"_qs, {"models", "anchor", "account", "sharing", "support"}},
        SearchCase{"InsideAWord", u"mouil"_qs, {"anchor"}},
        SearchCase{"KeywordOnly", u"barbules"_qs, {"weather"}},
        SearchCase{"TitleWithAmpersand", u"Carte & traces"_qs, {"map"}},
        SearchCase{"IdentifiersAreNotSearched", u"appearance"_qs, {}},
        SearchCase{"SlashSplits", u"tws/twd"_qs, {"indicators", "wind"}},
        SearchCase{"TabStaysInsideTheWord", u"vent\tmeteo"_qs, {}},
        SearchCase{"NoMatch", u"zzz"_qs, {}},
        SearchCase{"OnlyAccents", u"\u0301\u0300\u0302"_qs, kEverySection},
        SearchCase{"Emoji", u"⛵️"_qs, {}},
        SearchCase{"ALongQuery", QString(1000, u'a'), {}},
        // the words a user reads on the panes, the short words that tie them left out
        SearchCase{"ModuleSwitchLogbook", u"livre de bord"_qs, {"modules"}},
        SearchCase{"ModuleSwitchAnalytics", u"analyse"_qs, {"modules"}},
        SearchCase{"ModuleSwitchDashboard", u"tableau de bord"_qs, {"modules", "sessions", "indicators"}},
        SearchCase{"AnIndicatorsName", u"SOG"_qs, {"indicators"}},
        SearchCase{"AGnssMode", u"Galileo"_qs, {"device"}},
        SearchCase{"ARowLabelWithoutItsAccent", u"fraicheur"_qs, {"ais"}},
        SearchCase{"AnAboutRow", u"serveur"_qs, {"about"}},
        SearchCase{"AnAboutRowOfThreeWords", u"moteur de carte"_qs, {"about"}},
        SearchCase{"TheSimsUsage", u"cellulaire"_qs, {"device"}},
        SearchCase{"TheVesselsIdentity", u"identité du navire"_qs, {"account"}},
        SearchCase{"ElidedArticleSplitsAndGoes", u"l’ancre"_qs, {"anchor"}},
        SearchCase{"FunctionWordsAloneFindAll", u"de la du"_qs, kEverySection},
        // a plural finds what its singular finds; "ais" (three letters) stays as it is, above
        SearchCase{"PluralOfCarte", u"cartes"_qs, {"appearance", "modules", "sessions", "weather", "map", "about"}},
        SearchCase{"PluralOfAlarme", u"alarmes"_qs, {"anchor"}},
        SearchCase{"PluralOfNotification", u"notifications"_qs, {"anchor"}},
        SearchCase{"PluralOfCouleur", u"couleurs"_qs, {"map", "indicators"}},
        SearchCase{"PluralInX", u"bateaux"_qs, {"modules", "wind", "ais", "account"}},
        SearchCase{"PluralInAux", u"journaux"_qs, {"modules", "anchor"}},
        SearchCase{"PluralAmongWords", u"couleurs traces"_qs, {"map"}}),
    [](const auto &info) { return info.param.name; });

TEST(SettingsSectionTable, SeventeenSectionsInTheirGroupsAndTheirRawValues)
{
    // A fatal check: with another count, the lists and lookups below would only repeat the same
    // failure.
    ASSERT_EQ(SettingsSection::allCases().size(), 17u);
    std::vector<std::string> ids;
    for (const SettingsSection section : SettingsSection::allCases())
        ids.push_back(section.id().toStdString());
    // Comparing whole vectors checks the raw ids and their order at once. The sidebar and the
    // search results both depend on that order.
    EXPECT_EQ(ids, kEverySection);

    EXPECT_EQ(SettingsSection(Section::Appearance).title(), u"Apparence"_qs);
    EXPECT_EQ(SettingsSection(Section::Modules).title(), u"Modules de l’application"_qs);
    EXPECT_EQ(SettingsSection(Section::About).title(), u"À propos"_qs);
    EXPECT_EQ(SettingsSection(Section::Indicators).systemImage(), u"gauge.with.dots.needle.33percent"_qs);
    EXPECT_EQ(SettingsSection(Section::Wind).group(), SettingsSection::Group::Aboard);
    EXPECT_EQ(SettingsSection(Section::Ais).group(), SettingsSection::Group::Aboard);
    EXPECT_EQ(SettingsSection(Section::Account).group(), SettingsSection::Group::Account);
    EXPECT_EQ(SettingsSection(Section::Indicators).group(), SettingsSection::Group::Space);

    // Collects the sections for which appliesImmediately() is false, seven of the seventeen. The
    // exact list catches a section that changes sides in either direction.
    std::vector<std::string> buttons;
    for (const SettingsSection section : SettingsSection::allCases()) {
        if (!section.appliesImmediately())
            buttons.push_back(section.id().toStdString());
    }
    EXPECT_EQ(buttons, (std::vector<std::string>{"downloads", "device", "ais", "account", "sharing", "support", "about"}));

    // The lookup by raw value is exact: it neither folds case nor trims spaces, unlike the search.
    // Text that is no id yields an empty result, not a default section.
    EXPECT_EQ(SettingsSection::fromRawValue(u"ais"), SettingsSection(Section::Ais));
    EXPECT_FALSE(SettingsSection::fromRawValue(u"Appearance")) << "letter case counts";
    EXPECT_FALSE(SettingsSection::fromRawValue(u" appearance"));
    // Group numbers go through a check as well. 3 and -1 lie just outside the groups and yield
    // nothing, so a number from elsewhere cannot become a group that does not exist.
    EXPECT_EQ(SettingsSection::groupFromRawValue(1), SettingsSection::Group::Aboard);
    EXPECT_FALSE(SettingsSection::groupFromRawValue(3));
    EXPECT_FALSE(SettingsSection::groupFromRawValue(-1));
    EXPECT_EQ(SettingsSection::groupTitle(SettingsSection::Group::Space), u"Votre espace"_qs);
    EXPECT_EQ(SettingsSection::groupTitle(SettingsSection::Group::Aboard), u"À bord"_qs);
    EXPECT_EQ(SettingsSection::groupTitle(SettingsSection::Group::Account), u"Compte & données"_qs);
}

namespace {

/** The sidebar as a list of texts: "# group" headers and section ids. */
std::vector<std::string> sidebarOf(const SettingsScreenModel &model)
{
    // The "# " prefix keeps a header distinct from a section id, so a single comparison checks the
    // order of the rows and where each header falls.
    std::vector<std::string> rows;
    for (const SettingsSidebarRow &row : model.rows())
        rows.push_back(row.header ? "# " + row.title.toStdString() : row.id.toStdString());
    return rows;
}

} // namespace

// The steps share one model, and each starts from the query and selection left by the one before,
// so reordering them changes what they prove.
TEST(SettingsScreenModelTest, BrowsesInGroupsSearchesWithoutMovingTheSelection)
{
    SettingsScreenModel model;
    EXPECT_EQ(model.selection(), u"appearance"_qs) << "a new window starts on appearance";
    EXPECT_FALSE(model.searching());
    EXPECT_EQ(sidebarOf(model),
              (std::vector<std::string>{"# Votre espace", "appearance", "modules", "sessions", "weather", "models",
                                        "downloads", "map", "waypoints", "anchor", "indicators", "# À bord", "wind",
                                        "device", "ais", "# Compte & données", "account", "sharing", "support",
                                        "about"}));

    // "ais" is chosen because the query that follows does not find it. If a search moved the
    // selection to its first result, the selection would become "appearance" and the check below
    // would fail.
    model.setSelection(u"ais"_qs);
    model.setQuery(u"thème"_qs);
    EXPECT_TRUE(model.searching());
    EXPECT_EQ(sidebarOf(model), (std::vector<std::string>{"# Résultats de recherche", "appearance"}));
    EXPECT_EQ(model.selection(), u"ais"_qs) << "a search keeps the page shown";

    // searching() looks at whether the query holds any character, while matching looks at its
    // words. One space therefore shows the results view with nothing to narrow it, and the count
    // is all 17 sections, header not included.
    model.setQuery(u" "_qs);
    EXPECT_TRUE(model.searching()) << "a space is a search";
    EXPECT_EQ(model.resultCount(), 17);

    model.setQuery(u"zzz"_qs);
    EXPECT_EQ(model.resultCount(), 0);
    EXPECT_TRUE(model.rows().isEmpty()) << "no header over no result";

    // An id outside the catalogue clears the selection; "ais" is not kept. The title follows it to
    // empty. Qt compares null and empty strings as equal, so either passes here.
    model.setSelection(u"nothing"_qs);
    EXPECT_EQ(model.selection(), QString());
    EXPECT_EQ(model.selectedTitle(), QString());
    // The query is still "zzz", with no row in the sidebar, yet the selection is accepted: a page
    // can be selected without being among the results.
    model.setSelection(u"downloads"_qs);
    EXPECT_EQ(model.selectedTitle(), u"Téléchargements"_qs);
    EXPECT_FALSE(model.selectedAppliesImmediately());
    model.setSelection(u"modules"_qs);
    EXPECT_TRUE(model.selectedAppliesImmediately());
}
