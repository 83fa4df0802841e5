/*
 * Pins down the layout rules of the dashboard by calling them with small hand-made lists and
 * comparing exact results. The helpers at the top build instruments from the defaults of their
 * kind and change just the fields a test needs, so unset places and optional fields stay unset.
 * The tests go from making instruments and pages, through turning an automatic page into a custom
 * one, to the height of dials and the placing of items on a grid. These last two hang together,
 * because the height worked out for an automatic dial decides which cells are free for the items
 * after it.
 */
#include "Dashboard/DashboardRules.h"

#include "Kpis/KpiSettings.h"
#include "Kpis/KpiSpecs.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <string>

namespace {

// A value tile with no stored place, so it flows to the first free cells. The size is stored as
// given, without a check; one height case relies on this to pass -3.
DashboardInstrument rulesTile(const char *id, int w = 1, int h = 1)
{
    DashboardInstrument item = DashboardRules::newInstrument(InstrumentType::value);
    item.id = QString::fromLatin1(id);
    item.w = w;
    item.h = h;
    return item;
}

// A wind dial that keeps the default width of 2. The height is stored for automatic dials too,
// which lets a case show that a stored 6 has no effect there.
DashboardInstrument rulesDial(const char *id, bool autoHeight, int h = 2)
{
    DashboardInstrument item = DashboardRules::newInstrument(InstrumentType::wind);
    item.id = QString::fromLatin1(id);
    item.autoHeight = autoHeight;
    item.h = h;
    return item;
}

// Sets both coordinates on its own copy, so the item passed in stays unplaced.
DashboardInstrument rulesPlaced(DashboardInstrument item, int x, int y)
{
    item.x = x;
    item.y = y;
    return item;
}

/** Settings whose dashboard shows exactly these KPIs, in this order. */
KpiSettings rulesShowing(const QStringList &ids)
{
    KpiSettings settings = KpiSettings::defaults();
    settings.kpiOrder = ids;
    // Starting from all ids hidden and taking out the wanted ones keeps the two lists in
    // agreement: each KPI is either in the order or hidden.
    settings.hiddenKpis = KpiSpecs::allIds();
    for (const QString &id : ids)
        settings.hiddenKpis.removeAll(id);
    return settings;
}

TEST(DashboardRulesIds, RandomIdsAreAPrefixAndEightLowerCaseHexDigits)
{
    const QRegularExpression instrument(QStringLiteral("^i-[0-9a-f]{8}$"));
    const QRegularExpression page(QStringLiteral("^p-[0-9a-f]{8}$"));
    EXPECT_TRUE(instrument.match(DashboardRules::randomId()).hasMatch());
    EXPECT_TRUE(page.match(DashboardRules::randomPageId()).hasMatch());
    // Eight hex digits give 16^8, about 4.3 billion, values, so two evenly drawn ids are equal by
    // chance far too rarely to upset this check.
    EXPECT_NE(DashboardRules::randomId(), DashboardRules::randomId());
}

TEST(DashboardRulesNew, InstrumentsStartWithTheDefaultsOfTheirKind)
{
    const auto value = DashboardRules::newInstrument(InstrumentType::value, QStringLiteral("tws"), true);
    EXPECT_EQ(value.kpi, QStringLiteral("tws"));
    EXPECT_EQ(value.spark, true);
    // An item has no place until one is stored, and the unset value is what marks it as free to
    // flow.
    EXPECT_EQ(value.x, std::nullopt);
    const auto chart = DashboardRules::newInstrument(InstrumentType::chart, std::nullopt, true);
    EXPECT_EQ(chart.kpi, QStringLiteral("sog"));
    // The caller passed true, but a chart has no spark setting. Unset differs from false here, so
    // a stored false would fail too.
    EXPECT_EQ(chart.spark, std::nullopt);
    EXPECT_EQ(chart.windowMinutes, 15);
    EXPECT_EQ(chart.smoothingSeconds, 0);
    EXPECT_EQ(std::pair(chart.w, chart.h), std::pair(2, 1));
    const auto wind = DashboardRules::newInstrument(InstrumentType::wind, QStringLiteral("tws"), true);
    // The KPI given by the caller is dropped for a dial, just like the spark flag.
    EXPECT_EQ(wind.kpi, std::nullopt);
    EXPECT_EQ(wind.spark, std::nullopt);
    EXPECT_EQ(wind.autoHeight, true);
    EXPECT_EQ(wind.windAngle, QStringLiteral("true"));
    EXPECT_EQ(wind.boatSpeed, QStringLiteral("sog"));
    EXPECT_EQ(wind.sectors, true);
    EXPECT_EQ(wind.waypointMarker, true);
    const auto compass = DashboardRules::newInstrument(InstrumentType::compass);
    EXPECT_EQ(compass.course, QStringLiteral("cog"));
    EXPECT_EQ(compass.autoHeight, true);
    EXPECT_EQ(compass.waypointMarker, true);
    EXPECT_EQ(std::pair(compass.w, compass.h), std::pair(2, 2));
}

TEST(DashboardRulesTemplates, TheDefaultLayoutIsTheWindPageThenTheAutomaticPage)
{
    const DashboardLayout layout = DashboardRules::defaultLayout();
    EXPECT_EQ(layout.version, 1);
    ASSERT_EQ(layout.pages.size(), 2u);
    const DashboardPage &wind = layout.pages[0];
    EXPECT_EQ(wind.id, QStringLiteral("p-vent"));
    EXPECT_EQ(wind.name, QStringLiteral("Vent"));
    EXPECT_EQ(wind.mode, QStringLiteral("custom"));
    // The empty entry stands for the dial at index 1, so that the other KPIs keep the index of
    // their tile.
    const QStringList kpis{QStringLiteral("sog"), {}, QStringLiteral("cog"), QStringLiteral("twa"), QStringLiteral("twd"),
                           QStringLiteral("awa"), QStringLiteral("aws"), QStringLiteral("tws"), QStringLiteral("vmg_wind")};
    ASSERT_EQ(wind.instruments.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const DashboardInstrument &item = wind.instruments[i];
        EXPECT_EQ(item.id, QStringLiteral("p-vent-%1").arg(i));
        EXPECT_EQ(item.x, std::nullopt);
        if (i == 1) {
            EXPECT_EQ(item.type, InstrumentType::wind);
            EXPECT_EQ(item.autoHeight, true);
            continue;
        }
        EXPECT_EQ(item.type, InstrumentType::value);
        EXPECT_EQ(item.kpi, kpis[qsizetype(i)]);
        // The tile at index 7, tws, is the only one with the flag on. The other tiles must hold
        // false, not an unset value.
        EXPECT_EQ(item.spark, i == 7);
    }
    // Comparing whole pages works because the id is passed in; a random one would differ on each
    // call.
    EXPECT_EQ(layout.pages[1], DashboardRules::autoPage(QStringLiteral("Indicateurs"), QStringLiteral("p-indicateurs")));
    EXPECT_TRUE(layout.pages[1].isAuto());
    EXPECT_TRUE(layout.pages[1].instruments.empty());
}

TEST(DashboardRulesTemplates, AnEmptyPageIsCustomWithARandomId)
{
    const DashboardPage page = DashboardRules::emptyPage(QStringLiteral("Régate"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^p-[0-9a-f]{8}$")).match(page.id).hasMatch());
    EXPECT_EQ(page.name, QStringLiteral("Régate"));
    EXPECT_EQ(page.mode, QStringLiteral("custom"));
    EXPECT_TRUE(page.instruments.empty());
}

TEST(DashboardRulesNames, DisplayNameShowsTheStoredName)
{
    DashboardPage page = DashboardRules::windDialPage(QStringLiteral("Vent"), QStringLiteral("p-vent"));
    EXPECT_EQ(DashboardRules::displayName(page), QStringLiteral("Vent"));
    page.name = QStringLiteral("Mon vent");
    EXPECT_EQ(DashboardRules::displayName(page), QStringLiteral("Mon vent"));
}

TEST(DashboardRulesNames, UniqueNameCountsUpFromTwo)
{
    DashboardLayout layout = DashboardRules::defaultLayout();
    // A free name comes back unchanged. With Vent taken the result is Vent (2), and once that is
    // stored too, the count goes on to 3. The last check shows that upper and lower case make
    // different names.
    EXPECT_EQ(DashboardRules::uniqueName(layout, QStringLiteral("Régate")), QStringLiteral("Régate"));
    EXPECT_EQ(DashboardRules::uniqueName(layout, QStringLiteral("Vent")), QStringLiteral("Vent (2)"));
    layout.pages.push_back(DashboardRules::emptyPage(QStringLiteral("Vent (2)")));
    EXPECT_EQ(DashboardRules::uniqueName(layout, QStringLiteral("Vent")), QStringLiteral("Vent (3)"));
    EXPECT_EQ(DashboardRules::uniqueName(layout, QStringLiteral("vent")), QStringLiteral("vent"));
}

// One count of shown KPIs and the width expected of the first tile. PrintTo makes a failure show
// the name instead of the raw bytes of the struct.
struct AutoPageCase
{
    std::string name;
    int kpis;
    int firstWidth;
    friend void PrintTo(const AutoPageCase &c, std::ostream *os) { *os << c.name; }
};

class DashboardAutoPageTest : public ::testing::TestWithParam<AutoPageCase> {};
TEST_P(DashboardAutoPageTest, OneTilePerKpiTheFirstWideOnlyForSeven)
{
    const auto &c = GetParam();
    // Keeps ids made of lower-case letters alone, so those with an underscore or a digit are
    // passed over.
    const QStringList ids = KpiSpecs::allIds().mid(0, 12).filter(QRegularExpression(QStringLiteral("^[a-z]+$")));
    // Needed because mid() returns a shorter list without complaint, and the case would then test
    // fewer KPIs than it claims.
    ASSERT_GE(ids.size(), c.kpis);
    const KpiSettings settings = rulesShowing(ids.mid(0, c.kpis));
    const auto page = DashboardRules::autoPage(QStringLiteral("Auto"), QStringLiteral("a"));
    const auto items = DashboardRules::pageInstruments(page, settings, false);
    // Has to stop the test on a mismatch, as the loop uses the same index for the items and the
    // ids.
    ASSERT_EQ(items.size(), size_t(c.kpis));
    for (size_t i = 0; i < items.size(); ++i) {
        const QString &kpi = ids[qsizetype(i)];
        EXPECT_EQ(items[i].id, u"auto-" + kpi);
        EXPECT_EQ(items[i].kpi, kpi);
        EXPECT_EQ(items[i].w, i == 0 ? c.firstWidth : 1);
        EXPECT_EQ(items[i].h, 1);
        EXPECT_EQ(items[i].spark, KpiSpecs::byId().value(kpi).spark);
        EXPECT_EQ(items[i].color, std::nullopt);
        EXPECT_EQ(items[i].x, std::nullopt);
    }
}
// Six and eight surround the special case: seven KPIs with a first tile of width 2 fill 8 cells,
// while eight tiles of width 1 fill the same 8.
INSTANTIATE_TEST_SUITE_P(Counts, DashboardAutoPageTest,
                         ::testing::Values(AutoPageCase{"Six", 6, 1}, AutoPageCase{"Seven", 7, 2},
                                           AutoPageCase{"Eight", 8, 1}),
                         [](const auto &info) { return info.param.name; });

TEST(DashboardRulesAutoPages, CustomPagesKeepTheirInstrumentsAndMaterializeRenamesIds)
{
    const KpiSettings settings = rulesShowing({QStringLiteral("sog"), QStringLiteral("tws")});
    const DashboardPage wind = DashboardRules::windDialPage(QStringLiteral("Vent"), QStringLiteral("v"));
    EXPECT_EQ(DashboardRules::pageInstruments(wind, settings, false), wind.instruments);
    // A page that is already custom comes back equal in every field, ids included.
    EXPECT_EQ(DashboardRules::materialize(wind, settings, false), wind);

    const DashboardPage automatic = DashboardRules::autoPage(QStringLiteral("Auto"), QStringLiteral("a"));
    const DashboardPage custom = DashboardRules::materialize(automatic, settings, false);
    EXPECT_EQ(custom.id, QStringLiteral("a"));
    EXPECT_EQ(custom.name, QStringLiteral("Auto"));
    EXPECT_EQ(custom.mode, QStringLiteral("custom"));
    auto shown = DashboardRules::pageInstruments(automatic, settings, false);
    ASSERT_EQ(custom.instruments.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(custom.instruments[i].id.startsWith(u"i-"));
        // The new ids are random and can't be predicted, so each is copied over once its prefix is
        // checked. The comparison below then covers all the other fields.
        shown[i].id = custom.instruments[i].id;
        EXPECT_EQ(custom.instruments[i], shown[i]);
    }
}

// One item, its neighbours, the column count and the height expected. The item itself is not
// listed among the others; the test adds it.
struct HeightCase
{
    std::string name;
    DashboardInstrument item;
    std::vector<DashboardInstrument> others;
    int columns;
    int height;
    friend void PrintTo(const HeightCase &c, std::ostream *os) { *os << c.name; }
};

// Tiles named t0, t1 and so on, all of one size. The temporary Latin-1 bytes live until the whole
// statement ends, and rulesTile has copied them into a QString by then.
std::vector<DashboardInstrument> rulesTiles(int count, int w = 1, int h = 1)
{
    std::vector<DashboardInstrument> items;
    for (int i = 0; i < count; ++i)
        items.push_back(rulesTile(QStringLiteral("t%1").arg(i).toLatin1().constData(), w, h));
    return items;
}

class DashboardHeightTest : public ::testing::TestWithParam<HeightCase> {};
TEST_P(DashboardHeightTest, FollowsTheNeighboursOfAutomaticDials)
{
    const auto &c = GetParam();
    std::vector<DashboardInstrument> all = c.others;
    // The list holds the item too, as a page would, so its own cells must not be counted. With the
    // dial's 2 x 2 cells added, nine tiles would make 13 / 4, rounded up to 4 rows instead of 3.
    all.insert(all.begin(), c.item);
    EXPECT_EQ(DashboardRules::effectiveHeight(c.item, all, c.columns), c.height);
}
// Nine tiles fill 9 cells of the 6 - 2 = 4 columns left by the dial, 2.25 rows, so 3. Three tiles
// of 2 by 3 give 18 / 4 = 4.5, so 5. Among neighbour dials the automatic one counts two rows
// whatever it stores and the fixed one its six: (4 + 12) / 4 = 4. Forty tiles would need 10 rows
// and are held to 6. Tiles five wide can't stand in four columns and count nothing, which leaves
// 2. A dial as wide as the grid takes 4 rows on two columns and 6 on six.
INSTANTIATE_TEST_SUITE_P(
    Heights, DashboardHeightTest,
    ::testing::Values(HeightCase{"DialBesideNineTiles", rulesDial("d", true), rulesTiles(9), 6, 3},
                      HeightCase{"DialAlone", rulesDial("d", true), {}, 6, 2},
                      HeightCase{"FixedDialHeldToSix", rulesDial("d", false, 9), rulesTiles(9), 6, 6},
                      HeightCase{"FixedDialKeepsItsHeight", rulesDial("d", false, 4), {}, 6, 4},
                      HeightCase{"TileHeldToOne", rulesTile("t", 1, -3), {}, 6, 1},
                      HeightCase{"FullWidthDialOnTwoColumns", rulesDial("d", true), rulesTiles(9), 2, 4},
                      HeightCase{"WideDialFullWidthOnSix", [] { auto d = rulesDial("d", true); d.w = 6; return d; }(),
                                 rulesTiles(3), 6, 6},
                      HeightCase{"TooWideNeighboursLeftOut", rulesDial("d", true), rulesTiles(9, 5), 6, 2},
                      HeightCase{"TallNeighboursCountTheirRows", rulesDial("d", true), rulesTiles(3, 2, 3), 6, 5},
                      HeightCase{"NeighbourDialsCountTwoRows", rulesDial("d", true),
                                 {rulesDial("e", true, 6), rulesDial("f", false, 6)}, 6, 4},
                      HeightCase{"ManyNeighboursHeldToSix", rulesDial("d", true), rulesTiles(40), 6, 6},
                      // Tiles put in their places do not flow beside a dial added after them.
                      HeightCase{"PlacedNeighboursLeftOut", rulesDial("d", true),
                                 [] {
                                     // Nineteen tiles would ask for 19 / 4, so 5 rows, if they
                                     // were counted; the expected 2 shows that they are not.
                                     auto tiles = rulesTiles(19);
                                     for (int i = 0; i < 19; ++i) {
                                         tiles[size_t(i)].x = i % 6;
                                         tiles[size_t(i)].y = i / 6;
                                     }
                                     return tiles;
                                 }(),
                                 6, 2}),
    [](const auto &info) { return info.param.name; });

TEST(DashboardRulesFit, OverlapNeedsASharedCell)
{
    // Positions are x, y, width and height. An item covers columns x to x + w - 1, so a box of
    // width 2 at 0 and one starting at 2 touch without sharing a cell.
    EXPECT_TRUE(DashboardRules::overlap({0, 0, 2, 2}, {1, 1, 1, 1}));
    EXPECT_FALSE(DashboardRules::overlap({0, 0, 2, 2}, {2, 0, 1, 1}));
    EXPECT_FALSE(DashboardRules::overlap({0, 0, 2, 2}, {0, 2, 1, 1}));
}

TEST(DashboardRulesFit, FitsOnTheGridAndBesideOthersButItsOwnEntry)
{
    const DashboardRules::Placement placed{{QStringLiteral("a"), {0, 0, 2, 2}}};
    // The entry stored under the same id is ignored, so an item can be moved onto cells it already
    // covers. The next line tries the same cells under another id and fails.
    EXPECT_TRUE(DashboardRules::fits(QStringLiteral("a"), {1, 1, 2, 2}, placed, 6));
    EXPECT_FALSE(DashboardRules::fits(QStringLiteral("b"), {1, 1, 2, 2}, placed, 6));
    EXPECT_TRUE(DashboardRules::fits(QStringLiteral("b"), {2, 0, 4, 1}, placed, 6));
    EXPECT_FALSE(DashboardRules::fits(QStringLiteral("b"), {5, 0, 2, 1}, placed, 6));
    EXPECT_FALSE(DashboardRules::fits(QStringLiteral("b"), {-1, 3, 1, 1}, placed, 6));
    EXPECT_FALSE(DashboardRules::fits(QStringLiteral("b"), {0, 3, 0, 1}, placed, 6));
    // The row limit applies to the top row only: an item six rows high may start at row 99 and
    // reach past it, but none may start at row 100.
    EXPECT_TRUE(DashboardRules::fits(QStringLiteral("b"), {0, 99, 1, 6}, placed, 6));
    EXPECT_FALSE(DashboardRules::fits(QStringLiteral("b"), {0, 100, 1, 1}, placed, 6));
}

using RulesCells = std::vector<std::pair<const char *, CardPosition>>;

void expectPlacement(const DashboardRules::Placement &placement, const RulesCells &cells)
{
    // Comparing the counts catches items that were placed but not expected, which the loop over
    // the expected cells would not notice. It doesn't stop the check, so wrong cells are still
    // reported.
    EXPECT_EQ(placement.size(), qsizetype(cells.size()));
    for (const auto &[id, cell] : cells) {
        const auto found = placement.constFind(QString::fromLatin1(id));
        // Must end the function for a missing id, since the next line reads through the iterator.
        ASSERT_NE(found, placement.cend()) << id;
        EXPECT_EQ(*found, cell) << id << " at " << found->x << "," << found->y << " " << found->w << "x" << found->h;
    }
}

TEST(DashboardRulesPlace, TheWindPagePacksOnSixColumns)
{
    const auto page = DashboardRules::windDialPage(QStringLiteral("Vent"), QStringLiteral("v"));
    // Eight tiles beside the dial need 8 / 4 = 2 rows, so the dial covers columns 1 and 2 of both.
    // In row 1 the tiles therefore go to column 0 and then jump to column 3.
    expectPlacement(DashboardRules::place(page.instruments, 6),
                    {{"v-0", {0, 0, 1, 1}}, {"v-1", {1, 0, 2, 2}}, {"v-2", {3, 0, 1, 1}}, {"v-3", {4, 0, 1, 1}},
                     {"v-4", {5, 0, 1, 1}}, {"v-5", {0, 1, 1, 1}}, {"v-6", {3, 1, 1, 1}}, {"v-7", {4, 1, 1, 1}},
                     {"v-8", {5, 1, 1, 1}}});
}

TEST(DashboardRulesPlace, TheWindPagePacksOnTwoColumns)
{
    const auto page = DashboardRules::windDialPage(QStringLiteral("Vent"), QStringLiteral("v"));
    // The dial needs both columns and starts at row 1, below v-0. The next tile, v-2, still goes
    // back to the hole at (1, 0), because the search for room starts at the top for each item. The
    // dial is 4 rows high here, so the rest begin at row 5.
    expectPlacement(DashboardRules::place(page.instruments, 2),
                    {{"v-0", {0, 0, 1, 1}}, {"v-1", {0, 1, 2, 4}}, {"v-2", {1, 0, 1, 1}}, {"v-3", {0, 5, 1, 1}},
                     {"v-4", {1, 5, 1, 1}}, {"v-5", {0, 6, 1, 1}}, {"v-6", {1, 6, 1, 1}}, {"v-7", {0, 7, 1, 1}},
                     {"v-8", {1, 7, 1, 1}}});
}

TEST(DashboardRulesPlace, TheEarlierOfTwoEqualPlacesKeepsIt)
{
    // The second item loses its stored place and is treated like an unplaced one, which puts it in
    // the first free cell, not near the place it asked for.
    expectPlacement(DashboardRules::place({rulesPlaced(rulesTile("a"), 2, 3), rulesPlaced(rulesTile("b"), 2, 3)}, 6),
                    {{"a", {2, 3, 1, 1}}, {"b", {0, 0, 1, 1}}});
}

TEST(DashboardRulesPlace, StoredPlacesComeBeforeOthersAndThoseBeyondTheEdgeMove)
{
    // The tile at (0, 0) is placed first although it is listed last. The edge item would cover
    // columns 5 and 6 of a grid ending at 5, so it flows with the others in list order: free takes
    // column 1, edge columns 2 and 3.
    expectPlacement(DashboardRules::place({rulesTile("free"), rulesPlaced(rulesTile("edge", 2), 5, 0),
                                           rulesPlaced(rulesTile("kept"), 0, 0)},
                                          6),
                    {{"free", {1, 0, 1, 1}}, {"edge", {2, 0, 2, 1}}, {"kept", {0, 0, 1, 1}}});
}

TEST(DashboardRulesPlace, WideItemsAreNarrowedToTheColumns)
{
    // Width 6 becomes 2 on two columns. Row 0 has just one cell left beside the placed tile, so
    // the wide item goes to row 1.
    expectPlacement(DashboardRules::place({rulesTile("wide", 6), rulesPlaced(rulesTile("right", 1), 1, 0)}, 2),
                    {{"wide", {0, 1, 2, 1}}, {"right", {1, 0, 1, 1}}});
}

TEST(DashboardRulesPlace, AnItemWithoutRoomInAHundredRowsIsLeftOut)
{
    // Each item fills a row, so rows 0 to 99 are full and no start row is left for the last one.
    // It is missing from the result instead of being put on top of another.
    std::vector<DashboardInstrument> items = rulesTiles(100, 6, 1);
    items.push_back(rulesTile("late"));
    const auto placement = DashboardRules::place(items, 6);
    EXPECT_EQ(placement.size(), 100);
    EXPECT_FALSE(placement.contains(QStringLiteral("late")));
    EXPECT_EQ(placement.value(QStringLiteral("t99")), (CardPosition{0, 99, 6, 1}));
}

} // namespace
