/*
 * Checks the rules behind the instrument picker (search, chart candidates, card counts, badge) and
 * the settings of one instrument (title, hint, KPI sections, shown defaults, edits, sizes,
 * colours). Small helpers build instruments through DashboardRules::newInstrument and then set the
 * fields a case needs. Many checks are tables: a case struct carries input and expectation, and a
 * parameterised fixture runs one body over them. Where the whole catalogue matters, the expected
 * ids are read from KpiSpecs and follow that table. Edits work on copies: a with function returns
 * an instrument, and InstrumentSettings::changed tells whether it differs from the stored one.
 */
#include "Dashboard/DashboardRules.h"
#include "Dashboard/InstrumentSheets.h"

#include "Kpis/KpiSpecs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Keeps the order of the rows, so comparing two of these lists also compares their order.
QStringList sheetsIds(const std::vector<KpiSpec> &rows)
{
    QStringList ids;
    for (const KpiSpec &row : rows)
        ids.append(row.id);
    return ids;
}

// The default id suits cases with a single instrument; pages that hold several pass their own ids
// to keep them apart.
DashboardInstrument sheetsItem(InstrumentType type, const char *id = "i-1")
{
    DashboardInstrument item = DashboardRules::newInstrument(type);
    item.id = QString::fromLatin1(id);
    return item;
}

// Both fields are assigned even when empty, so std::nullopt clears whatever newInstrument put
// there and the case really starts without a kpi or spark.
DashboardInstrument sheetsValue(std::optional<QString> kpi, std::optional<bool> spark = std::nullopt)
{
    DashboardInstrument item = sheetsItem(InstrumentType::value);
    item.kpi = std::move(kpi);
    item.spark = spark;
    return item;
}

// ---- Picker search -------------------------------------------------------------------------

struct SearchCase
{
    const char *name;
    QString query;
    /** Ids expected among the results; empty with `none` for no result at all. */
    QStringList contains;
    // A case needs either this flag or at least one id in contains; with neither, the loop over
    // contains has no turns and nothing is checked.
    bool none = false;
};

class InstrumentPickerSearchTest : public ::testing::TestWithParam<SearchCase>
{};

TEST_P(InstrumentPickerSearchTest, ValueCardsFollowTheSearchText)
{
    const SearchCase &c = GetParam();
    const QStringList found = sheetsIds(InstrumentPicker::values(c.query));
    if (c.none) {
        EXPECT_TRUE(found.isEmpty()) << found.join(u',').toStdString();
        return;
    }
    // Other rows may be found as well, since a search text need not belong to one KPI alone; only
    // the listed ids are required.
    for (const QString &id : c.contains)
        EXPECT_TRUE(found.contains(id)) << id.toStdString();
}

// Letter case and outer spaces or tabs are ignored, and the long name is searched too, so "vitesse
// FOND" finds sog. A line break is not trimmed: it stays part of the search text, and then nothing
// matches.
INSTANTIATE_TEST_SUITE_P(
    Queries, InstrumentPickerSearchTest,
    ::testing::Values(SearchCase{"LabelInCapitals", QStringLiteral("SOG"), {QStringLiteral("sog")}},
                      SearchCase{"SpacesAndTabsAround", QStringLiteral(" \t SOG\t "), {QStringLiteral("sog")}},
                      SearchCase{"LongNameOnly", QStringLiteral("vitesse FOND"), {QStringLiteral("sog")}},
                      SearchCase{"LeadingLineBreakKept", QStringLiteral("\nsog"), {}, true},
                      SearchCase{"TrailingLineBreakKept", QStringLiteral("sog\n"), {}, true},
                      SearchCase{"NoMatch", QStringLiteral("zzzz"), {}, true},
                      SearchCase{"TenThousandCharacters", QString(10000, u'a'), {}, true},
                      SearchCase{"Nul", QString(QChar(u'\0')), {}, true},
                      SearchCase{"RightToLeft", QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), {}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstrumentPickerSearch, EmptyOrBlankQueriesShowTheWholeCatalogueInTableOrder)
{
    // Read from the table at run time and compared in its order, so a KPI added to the catalogue
    // needs no change here.
    const QStringList catalogue = sheetsIds(KpiSpecs::valueCatalog());
    EXPECT_EQ(sheetsIds(InstrumentPicker::values(QString())), catalogue);
    EXPECT_EQ(sheetsIds(InstrumentPicker::values(QStringLiteral(" \t  "))), catalogue);
    EXPECT_EQ(InstrumentPicker::values(QStringLiteral(" SOG ")).size(),
              InstrumentPicker::values(QStringLiteral("sog")).size());
    // Trimming from the end removes the last space and stops at the line break, which is neither
    // space nor tab. The space before the break therefore stays, and only then is Ab put in lower
    // case.
    EXPECT_EQ(InstrumentPicker::searchKey(QStringLiteral("\t Ab \n ")), QStringLiteral("ab \n"));
}

TEST(InstrumentPickerCharts, FixedCandidatesInOrderThatTheTableCanChart)
{
    // List equality covers order and length, so a candidate added, dropped or moved fails here.
    EXPECT_EQ(InstrumentPicker::chartKpis(),
              QStringList({QStringLiteral("sog"), QStringLiteral("tws"), QStringLiteral("twa"), QStringLiteral("cog"),
                           QStringLiteral("stw"), QStringLiteral("aws")}));
}

// ---- Picker counts -------------------------------------------------------------------------

struct CountCase
{
    const char *name;
    std::vector<DashboardInstrument> present;
    InstrumentType type;
    // The KPI id of the card. A dial card passes none and still counts a dial that has a kpi,
    // while a value card with none counts an instrument whose kpi is absent.
    std::optional<QString> kpi;
    int expected;
};

class InstrumentPickerCountTest : public ::testing::TestWithParam<CountCase>
{};

TEST_P(InstrumentPickerCountTest, CardsCountTheMatchingInstruments)
{
    const CountCase &c = GetParam();
    EXPECT_EQ(InstrumentPicker::count(c.present, c.type, c.kpi), c.expected);
}

// The type is compared as well as the kpi: the value instrument with sog and spark gives 1 for the
// value card and 0 for the chart card, so spark does not make it a chart. The compass holding cog
// still counts 1, because the kpi of a dial is ignored.
INSTANTIATE_TEST_SUITE_P(
    Pages, InstrumentPickerCountTest,
    ::testing::Values(
        CountCase{"TwoWindDials",
                  {sheetsItem(InstrumentType::wind, "a"), sheetsItem(InstrumentType::wind, "b"),
                   sheetsValue(QStringLiteral("sog"))},
                  InstrumentType::wind, std::nullopt, 2},
        CountCase{"DialIgnoresItsKpi",
                  {[] { auto d = sheetsItem(InstrumentType::compass); d.kpi = QStringLiteral("cog"); return d; }()},
                  InstrumentType::compass, std::nullopt, 1},
        CountCase{"SparkValueCountsOnTheValueCard", {sheetsValue(QStringLiteral("sog"), true)}, InstrumentType::value,
                  QStringLiteral("sog"), 1},
        CountCase{"SparkValueNotOnTheChartCard", {sheetsValue(QStringLiteral("sog"), true)}, InstrumentType::chart,
                  QStringLiteral("sog"), 0},
        CountCase{"ValueWithoutKpiOnNoValueCard", {sheetsValue(std::nullopt)}, InstrumentType::value,
                  QStringLiteral("sog"), 0},
        CountCase{"ValueWithoutKpiMatchesAnAbsentId", {sheetsValue(std::nullopt)}, InstrumentType::value, std::nullopt,
                  1},
        CountCase{"EmptyPage", {}, InstrumentType::wind, std::nullopt, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstrumentPickerBadge, ReadsTimesCountAndSaysItInFull)
{
    EXPECT_EQ(InstrumentPicker::badgeText(2), QStringLiteral("×2"));
    EXPECT_EQ(InstrumentPicker::badgeAccessibleName(2), QStringLiteral("Déjà 2 sur la page"));
}

// ---- Settings: title and hint --------------------------------------------------------------

struct TitleCase
{
    const char *name;
    DashboardInstrument item;
    QString expected;
};

class InstrumentSettingsTitleTest : public ::testing::TestWithParam<TitleCase>
{};

TEST_P(InstrumentSettingsTitleTest, NamesTheKindAndTheKpi)
{
    EXPECT_EQ(InstrumentSettings::title(GetParam().item), GetParam().expected);
}

// An absent kpi is titled like the default of shownKpi, sog, under its label SOG. An id the table
// does not know is printed unchanged. The kpi of a dial has no effect: the compass holding tws is
// still "Compas".
INSTANTIATE_TEST_SUITE_P(
    Items, InstrumentSettingsTitleTest,
    ::testing::Values(
        TitleCase{"ValueWithoutKpiReadsSog", sheetsValue(std::nullopt), QStringLiteral("Valeur · SOG")},
        TitleCase{"ChartOfTws",
                  [] { auto c = sheetsItem(InstrumentType::chart); c.kpi = QStringLiteral("tws"); return c; }(),
                  QStringLiteral("Graphique · TWS")},
        TitleCase{"UnknownKpiAsIs", sheetsValue(QStringLiteral("zz-inconnu")), QStringLiteral("Valeur · zz-inconnu")},
        TitleCase{"CompassWhateverItsKpi",
                  [] { auto d = sheetsItem(InstrumentType::compass); d.kpi = QStringLiteral("tws"); return d; }(),
                  QStringLiteral("Compas")},
        TitleCase{"WindDial", sheetsItem(InstrumentType::wind), QStringLiteral("Cadran de vent")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstrumentSettingsHint, ShortcutSentenceOfTheKindThenTheLayoutSentence)
{
    // This sentence ends the hint of each kind below. The comparison is exact, so the guillemets,
    // the typographic apostrophes and the space after a shortcut sentence must match the program's
    // text character for character.
    const QString layout = QStringLiteral("En mode « Modifier la disposition », glissez une tuile pour la déplacer ; "
                                          "poignée du coin bas-droit pour la redimensionner.");
    // A value card has no shortcut sentence, so nothing stands in front of the layout sentence.
    EXPECT_EQ(InstrumentSettings::hint(InstrumentType::value), layout);
    EXPECT_EQ(InstrumentSettings::hint(InstrumentType::chart),
              QStringLiteral("Raccourci : cliquer sur l’en-tête du graphique change sa fenêtre. ") + layout);
    EXPECT_EQ(InstrumentSettings::hint(InstrumentType::compass),
              QStringLiteral("Raccourci : cliquer sur le centre bascule COG ↔ HDG. ") + layout);
    // The wind dial switches from its centre circle and its top-left reading.
    EXPECT_EQ(InstrumentSettings::hint(InstrumentType::wind),
              QStringLiteral("Raccourci : cliquer sur le centre bascule TWA ↔ AWA, la vitesse en haut à gauche STW ↔ SOG. "
                             "En hauteur « Auto », le cadran grandit avec les valeurs posées de chaque côté. ") +
                  layout);
}

// ---- Settings: KPI sections ----------------------------------------------------------------

TEST(InstrumentSettingsGroups, EveryValueRowLandsInOneSectionInTableOrder)
{
    const auto sections = InstrumentSettings::groups(InstrumentType::value);
    // ASSERT and not EXPECT: the lines below index sections 0 to 2, which would read past the end
    // if there were fewer.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].title, QStringLiteral("Mesures"));
    EXPECT_EQ(sections[1].title, QStringLiteral("Calculés"));
    EXPECT_EQ(sections[2].title, QStringLiteral("Navigation"));
    QStringList all;
    for (const auto &section : sections) {
        for (const QString &id : section.ids) {
            // The const reference keeps a row returned by value alive until the end of this loop
            // turn.
            const KpiSpec &row = KpiSpecs::byId().value(id);
            // The order of these tests is the precedence. navigationOnly decides first, so a row
            // that is both calculated and navigation-only belongs under Navigation. After that,
            // calculated or textual leads to Calculés, and Mesures takes the rest.
            if (section.title == QStringLiteral("Navigation"))
                EXPECT_TRUE(row.navigationOnly) << id.toStdString();
            else if (section.title == QStringLiteral("Calculés"))
                EXPECT_TRUE(!row.navigationOnly && (row.calculated || row.textual)) << id.toStdString();
            else
                EXPECT_FALSE(row.navigationOnly || row.calculated || row.textual) << id.toStdString();
        }
        all += section.ids;
    }
    QStringList catalogue = sheetsIds(KpiSpecs::valueCatalog());
    // The sections regroup the catalogue, so the two lists can differ in order. Once both are
    // sorted, equality means that no id is missing, added or placed in two sections.
    all.sort();
    catalogue.sort();
    EXPECT_EQ(all, catalogue);
    // Texts that are not navigation-only sit beside the calculated values.
    for (const KpiSpec &row : KpiSpecs::valueCatalog()) {
        if (row.textual && !row.navigationOnly) {
            EXPECT_TRUE(sections[1].ids.contains(row.id)) << row.id.toStdString();
        }
    }
}

TEST(InstrumentSettingsGroups, ChartsOfferOnlyChartableKpisAndDropEmptySections)
{
    const auto sections = InstrumentSettings::groups(InstrumentType::chart);
    for (const auto &section : sections) {
        // Navigation-only rows cannot be charted, so this section would have no ids and has to be
        // left out rather than shown empty.
        EXPECT_NE(section.title, QStringLiteral("Navigation"));
        EXPECT_FALSE(section.ids.isEmpty());
        for (const QString &id : section.ids) {
            const KpiSpec &row = KpiSpecs::byId().value(id);
            EXPECT_FALSE(row.textual || row.navigationOnly || row.widget) << id.toStdString();
            // twa is the one calculated KPI that a chart may offer.
            EXPECT_TRUE(!row.calculated || id == QStringLiteral("twa")) << id.toStdString();
        }
    }
    // On an empty list the loop above would pass without a single check, so this makes sure there
    // were sections to look at.
    ASSERT_FALSE(sections.empty());
    EXPECT_TRUE(std::ranges::any_of(sections, [](const auto &s) { return s.ids.contains(QStringLiteral("twa")); }));
}

TEST(InstrumentSettingsKpiRows, LabelDashNameOrTheUnknownIdAlone)
{
    // A known id reads as label, dash, long name; SOG appears twice because the long name itself
    // ends with it.
    EXPECT_EQ(InstrumentSettings::kpiRowText(QStringLiteral("sog")), QStringLiteral("SOG — Vitesse fond (SOG)"));
    EXPECT_EQ(InstrumentSettings::kpiRowText(QStringLiteral("zz")), QStringLiteral("zz"));
}

// ---- Settings: values shown for absent fields ----------------------------------------------

struct ShownCase
{
    const char *name;
    // The fields read by the cases differ in type, so each function turns its value into text and
    // one body can compare them all.
    std::function<QString(const DashboardInstrument &)> shown;
    QString expected;
};

class InstrumentSettingsShownTest : public ::testing::TestWithParam<ShownCase>
{};

TEST_P(InstrumentSettingsShownTest, AbsentFieldsReadAsTheirDefaults)
{
    // Default-constructed and not made by newInstrument, so nothing that function may fill in can
    // hide the default under test.
    DashboardInstrument bare;
    bare.id = QStringLiteral("i-1");
    EXPECT_EQ(GetParam().shown(bare), GetParam().expected);
}

// Gives bool fields a text form, as ShownCase expects a QString.
QString sheetsFlag(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// Reading a default does not store it: an absent kpi is shown as sog and absent sectors as on,
// while the field stays empty. The edit cases further down cover the other half, where choosing
// the same value writes it into the field.
INSTANTIATE_TEST_SUITE_P(
    Fields, InstrumentSettingsShownTest,
    ::testing::Values(
        ShownCase{"Kpi", [](const auto &i) { return InstrumentSettings::shownKpi(i); }, QStringLiteral("sog")},
        ShownCase{"Spark", [](const auto &i) { return sheetsFlag(InstrumentSettings::shownSpark(i)); },
                  QStringLiteral("off")},
        ShownCase{"Window",
                  [](const auto &i) { return InstrumentSettings::windowLabel(InstrumentSettings::shownWindowMinutes(i)); },
                  QStringLiteral("15 min")},
        ShownCase{"Smoothing",
                  [](const auto &i) {
                      // Sends the default through the label function too, so the case covers both
                      // the seconds chosen and the text shown for them.
                      return InstrumentSettings::smoothingLabel(InstrumentSettings::shownSmoothingSeconds(i));
                  },
                  QStringLiteral("Aucune")},
        ShownCase{"WindAngle", [](const auto &i) { return InstrumentSettings::shownWindAngle(i); },
                  QStringLiteral("true")},
        ShownCase{"BoatSpeed", [](const auto &i) { return InstrumentSettings::shownBoatSpeed(i); },
                  QStringLiteral("sog")},
        ShownCase{"Sectors", [](const auto &i) { return sheetsFlag(InstrumentSettings::shownSectors(i)); },
                  QStringLiteral("on")},
        ShownCase{"WaypointMarker",
                  [](const auto &i) { return sheetsFlag(InstrumentSettings::shownWaypointMarker(i)); },
                  QStringLiteral("on")},
        ShownCase{"Course", [](const auto &i) { return InstrumentSettings::shownCourse(i); }, QStringLiteral("cog")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstrumentSettingsLabels, SegmentLabelsInOrder)
{
    QStringList window;
    for (const auto &o : InstrumentSettings::windowOptions())
        window.append(o.label);
    // Labels change to hours from 60 minutes on, so the 180 that withWindowMinutes accepts is the
    // entry "3 h"; 7 has no entry and is refused there.
    EXPECT_EQ(window, QStringList({QStringLiteral("5 min"), QStringLiteral("15 min"), QStringLiteral("30 min"),
                                   QStringLiteral("1 h"), QStringLiteral("3 h")}));
    QStringList smoothing;
    for (const auto &o : InstrumentSettings::smoothingOptions())
        smoothing.append(o.label);
    EXPECT_EQ(smoothing, QStringList({QStringLiteral("Aucune"), QStringLiteral("30 s"), QStringLiteral("1 min"),
                                      QStringLiteral("5 min")}));
    // One end of each of these three lists is checked, which fixes the place of that choice as
    // well as its wording.
    EXPECT_EQ(InstrumentSettings::windAngleOptions().front().label, QStringLiteral("TWA · réel"));
    EXPECT_EQ(InstrumentSettings::boatSpeedOptions().back().label, QStringLiteral("STW · surface"));
    EXPECT_EQ(InstrumentSettings::courseOptions().back().label, QStringLiteral("HDG · cap compas"));
}

// ---- Settings: each control's copy ---------------------------------------------------------

DashboardInstrument sheetsRichChart()
{
    // Fills many fields at once, spark on a chart included, so an edit that lost one of them would
    // no longer equal the expected copy. Window 30 and smoothing 60 are both offered values, which
    // lets the cases move from one valid choice to another.
    DashboardInstrument item = sheetsItem(InstrumentType::chart);
    item.kpi = QStringLiteral("sog");
    item.color = QStringLiteral("#0f766e");
    item.spark = true;
    item.windowMinutes = 30;
    item.smoothingSeconds = 60;
    item.w = 3;
    item.h = 2;
    item.x = 1;
    item.y = 4;
    return item;
}

struct EditCase
{
    const char *name;
    DashboardInstrument item;
    // Takes the instrument by const reference and returns the result, so the item of the case can
    // serve as the starting point for the expectation too.
    std::function<DashboardInstrument(const DashboardInstrument &)> edit;
    /** The stored instrument once the edit is applied by hand. */
    std::function<void(DashboardInstrument &)> expected;
};

class InstrumentSettingsEditTest : public ::testing::TestWithParam<EditCase>
{};

TEST_P(InstrumentSettingsEditTest, EachControlChangesOnlyItsOwnFields)
{
    const EditCase &c = GetParam();
    // The expectation starts as a copy of the input. An empty expected function therefore states
    // that the edit is refused and the item comes back unchanged.
    DashboardInstrument expected = c.item;
    c.expected(expected);
    EXPECT_EQ(c.edit(c.item), expected);
}

// A refused value is not moved to a nearby valid one: width 7, window 7, boat speed "SOG" in
// capitals and colour "#FFFFFF" leave the item as it was. A value equal to the shown default is
// stored all the same, such as spark false or sectors true.
INSTANTIATE_TEST_SUITE_P(
    Controls, InstrumentSettingsEditTest,
    ::testing::Values(
        EditCase{"KpiKeepsEverythingElse", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withKpi(i, QStringLiteral("tws")); },
                 [](auto &e) { e.kpi = QStringLiteral("tws"); }},
        EditCase{"KpiStoredExplicitly", sheetsValue(std::nullopt),
                 [](const auto &i) { return InstrumentSettings::withKpi(i, QStringLiteral("sog")); },
                 [](auto &e) { e.kpi = QStringLiteral("sog"); }},
        EditCase{"ChartRefusesATextualKpi", sheetsRichChart(),
                 [](const auto &i) {
                     // Finds the id in the table, so the case does not depend on the name of one
                     // textual KPI; the first such row is enough.
                     for (const KpiSpec &row : KpiSpecs::valueCatalog())
                         if (row.textual)
                             return InstrumentSettings::withKpi(i, row.id);
                     // Reached only when the catalogue has no textual row. It must also yield the
                     // same type as the return above, since the lambda's return type is deduced
                     // from both.
                     return i;
                 },
                 [](auto &) {}},
        EditCase{"UnknownKpiRefused", sheetsValue(std::nullopt),
                 [](const auto &i) { return InstrumentSettings::withKpi(i, QStringLiteral("zz")); }, [](auto &) {}},
        EditCase{"SparkStoredExplicitly", sheetsValue(QStringLiteral("sog")),
                 [](const auto &i) { return InstrumentSettings::withSpark(i, false); }, [](auto &e) { e.spark = false; }},
        EditCase{"Window", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withWindowMinutes(i, 180); },
                 [](auto &e) { e.windowMinutes = 180; }},
        EditCase{"WindowNotOffered", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withWindowMinutes(i, 7); }, [](auto &) {}},
        EditCase{"Smoothing", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withSmoothingSeconds(i, 0); },
                 [](auto &e) { e.smoothingSeconds = 0; }},
        EditCase{"WindAngle", sheetsItem(InstrumentType::wind),
                 [](const auto &i) { return InstrumentSettings::withWindAngle(i, QStringLiteral("apparent")); },
                 [](auto &e) { e.windAngle = QStringLiteral("apparent"); }},
        EditCase{"BoatSpeedNotOffered", sheetsItem(InstrumentType::wind),
                 [](const auto &i) { return InstrumentSettings::withBoatSpeed(i, QStringLiteral("SOG")); },
                 [](auto &) {}},
        EditCase{"SectorsStoredExplicitly", sheetsItem(InstrumentType::wind),
                 [](const auto &i) { return InstrumentSettings::withSectors(i, true); },
                 [](auto &e) { e.sectors = true; }},
        EditCase{"CompassWaypointMarker", sheetsItem(InstrumentType::compass),
                 [](const auto &i) { return InstrumentSettings::withWaypointMarker(i, false); },
                 [](auto &e) { e.waypointMarker = false; }},
        EditCase{"Course", sheetsItem(InstrumentType::compass),
                 [](const auto &i) { return InstrumentSettings::withCourse(i, QStringLiteral("heading")); },
                 [](auto &e) { e.course = QStringLiteral("heading"); }},
        EditCase{"SwatchSet", sheetsValue(QStringLiteral("sog")),
                 [](const auto &i) { return InstrumentSettings::withColor(i, QStringLiteral("#ffffff")); },
                 [](auto &e) { e.color = QStringLiteral("#ffffff"); }},
        EditCase{"ChipClearsColour", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withColor(i, std::nullopt); },
                 [](auto &e) { e.color.reset(); }},
        EditCase{"ColourInCapitalsRefused", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withColor(i, QStringLiteral("#FFFFFF")); },
                 [](auto &) {}},
        EditCase{"WidthClearsThePlace", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withWidth(i, 5); },
                 [](auto &e) {
                     // A new width resets x and y together, 1 and 4 in this item, whereas a height
                     // edit leaves them in place.
                     e.w = 5;
                     e.x.reset();
                     e.y.reset();
                 }},
        EditCase{"WidthAboveSixRefused", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withWidth(i, 7); }, [](auto &) {}},
        EditCase{"HeightKeepsThePlaceAndDropsAutoOfATile",
                 [] { auto c = sheetsRichChart(); c.autoHeight = true; return c; }(),
                 [](const auto &i) { return InstrumentSettings::withHeight(i, 4); },
                 [](auto &e) {
                     // A tile has no Auto height, so the flag, true at the start of this case, is
                     // removed and not set to false.
                     e.h = 4;
                     e.autoHeight.reset();
                 }},
        EditCase{"TileRefusesAuto", sheetsRichChart(),
                 [](const auto &i) { return InstrumentSettings::withHeight(i, 0); }, [](auto &) {}},
        EditCase{"DialAutoKeepsH", [] { auto d = sheetsItem(InstrumentType::wind); d.h = 5; d.autoHeight = false; return d; }(),
                 [](const auto &i) { return InstrumentSettings::withHeight(i, 0); },
                 [](auto &e) { e.autoHeight = true; }},
        EditCase{"DialNumberLeavesAuto", [] { auto d = sheetsItem(InstrumentType::wind); d.autoHeight = true; return d; }(),
                 [](const auto &i) { return InstrumentSettings::withHeight(i, 3); },
                 [](auto &e) {
                     // On a dial the flag is kept as an explicit false next to the number. Height
                     // 0 is the Auto choice: it sets the flag to true and leaves h alone, so the 5
                     // of the case before survives.
                     e.h = 3;
                     e.autoHeight = false;
                 }}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Settings: size rows -------------------------------------------------------------------

TEST(InstrumentSettingsSize, BoundWidthAndHeight)
{
    DashboardInstrument wide = sheetsValue(QStringLiteral("sog"));
    wide.w = 9;
    wide.h = 2;
    wide.autoHeight = true;
    // A stored 9 is limited to 6 for display, whereas an edit to a width above 6 is refused
    // outright.
    EXPECT_EQ(InstrumentSettings::shownWidth(wide), 6);
    // The flag has no effect on a value card: autoHeight is true, yet the stored 2 is shown.
    EXPECT_EQ(InstrumentSettings::shownHeight(wide), 2);
    DashboardInstrument dial = sheetsItem(InstrumentType::compass);
    dial.h = 5;
    dial.autoHeight = true;
    // 0 stands for Auto, as it does in withHeight. The stored 5 stays behind it and shows again
    // once the flag is false.
    EXPECT_EQ(InstrumentSettings::shownHeight(dial), 0);
    dial.autoHeight = false;
    EXPECT_EQ(InstrumentSettings::shownHeight(dial), 5);
}

// The ids run t-0, t-1 and so on, so the tiles stay distinct from one another and from the dial
// "d" that joins them; a count of 0 gives an empty page.
std::vector<DashboardInstrument> sheetsTiles(int count)
{
    std::vector<DashboardInstrument> tiles;
    for (int i = 0; i < count; ++i) {
        DashboardInstrument tile = sheetsValue(QStringLiteral("sog"));
        tile.id = QStringLiteral("t-%1").arg(i);
        tiles.push_back(tile);
    }
    return tiles;
}

TEST(InstrumentSettingsSize, AutoLabelFollowsTheNeighboursOfThePage)
{
    DashboardInstrument dial = sheetsItem(InstrumentType::wind, "d");
    // The dial starts with a fixed height, so the Auto label has to be worked out as if the flag
    // were on and not taken from the stored 5.
    dial.autoHeight = false;
    dial.h = 5;
    // Nine tiles beside the dial, against the dial alone: the two pages must lead to different
    // automatic heights for the label comparison below to hold.
    std::vector<DashboardInstrument> crowded = sheetsTiles(9);
    crowded.push_back(dial);
    const std::vector<DashboardInstrument> alone{dial};

    const auto first = [&](const std::vector<DashboardInstrument> &page) {
        // The deduced return type is not a reference, so the entry is copied and outlives the list
        // that heightOptions hands back.
        return InstrumentSettings::heightOptions(dial, page, 6).front();
    };
    EXPECT_EQ(first(alone).value, 0);
    // A copy with the flag on, so that effectiveHeight is asked about the automatic height, while
    // heightOptions still gets the dial with the flag off.
    auto automatic = dial;
    automatic.autoHeight = true;
    EXPECT_EQ(first(alone).label,
              QStringLiteral("Auto (%1)").arg(DashboardRules::effectiveHeight(automatic, alone, 6)));
    EXPECT_NE(first(alone).label, first(crowded).label);
    // Seven entries for a dial: Auto, then the numbers. A tile has no Auto entry, which leaves
    // six, beginning with 1.
    EXPECT_EQ(InstrumentSettings::heightOptions(dial, alone, 6).size(), 7u);
    EXPECT_EQ(InstrumentSettings::heightOptions(sheetsValue(std::nullopt), alone, 6).front().label, QStringLiteral("1"));
    EXPECT_EQ(InstrumentSettings::heightOptions(sheetsValue(std::nullopt), alone, 6).size(), 6u);
}

// ---- Settings: colours and unchanged edits -------------------------------------------------

TEST(InstrumentSettingsColours, SelectionIsAnExactTextComparison)
{
    DashboardInstrument item = sheetsValue(QStringLiteral("sog"));
    EXPECT_TRUE(InstrumentSettings::isSelectedColor(item, std::nullopt));
    // In capitals the text equals none of the swatches, so no swatch is selected. The choice
    // without a colour is not selected either, because a colour is stored.
    item.color = QStringLiteral("#0F766E");
    EXPECT_FALSE(InstrumentSettings::isSelectedColor(item, std::nullopt));
    for (const QString &swatch : InstrumentSettings::colorChoices())
        EXPECT_FALSE(InstrumentSettings::isSelectedColor(item, swatch)) << swatch.toStdString();
    item.color = QStringLiteral("#0f766e");
    // The same colour in lower case is the first choice, and the exact comparison now succeeds.
    EXPECT_TRUE(InstrumentSettings::isSelectedColor(item, InstrumentSettings::colorChoices().front()));
    EXPECT_EQ(InstrumentSettings::colorChoices().back(), QStringLiteral("#ffffff"));
}

TEST(InstrumentSettingsChanged, AnEditThatGivesTheStoredInstrumentBackIsNotHandedOn)
{
    const DashboardInstrument stored = sheetsRichChart();
    // The edit sets the colour that is already stored, so both instruments are equal and changed
    // returns an empty optional.
    EXPECT_FALSE(InstrumentSettings::changed(stored, InstrumentSettings::withColor(stored, stored.color)));
    EXPECT_FALSE(InstrumentSettings::changed(stored, InstrumentSettings::withWindowMinutes(stored, 30)));
    const DashboardInstrument plain = sheetsValue(QStringLiteral("sog"));
    // There is no colour before or after: clearing an absent field is no change either.
    EXPECT_FALSE(InstrumentSettings::changed(plain, InstrumentSettings::withColor(plain, std::nullopt)));
    const auto moved = InstrumentSettings::changed(stored, InstrumentSettings::withWindowMinutes(stored, 60));
    // ASSERT, because moved is dereferenced on the next line. Going from 30 to 60 is a real
    // change, so the optional holds the edited instrument.
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->windowMinutes, 60);
}

} // namespace
