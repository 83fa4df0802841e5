// The analysis column of a session: its blocks by the account's "hiddenSessionBlocks" (read from
// a preferences store of a devserver account, also when another device changes it) and by
// wind, the figure tiles, the split of sailing time, and the captions that follow the focus the
// tables set and the timeline clears.

#include "Performance/PerfSessionBlocks.h"
#include "Performance/PerfSessionColumn.h"
#include "Performance/PerfSessionState.h"

#include "../Shared/SyncAccount.h"

#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr double kColumnNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kColumnInf = std::numeric_limits<double>::infinity();

// The order of the blocks for a session with wind and nothing hidden. "summary" can be hidden too
// but is no entry here, which is why there are eight ids for seven blocks.
const QStringList kWithWind{u"kpis"_s, u"trace"_s, u"polar"_s, u"coaching"_s, u"balance"_s, u"timeline"_s, u"details"_s};

JSONValue idList(std::initializer_list<const char *> ids)
{
    JSONValue::Array list;
    for (const char *id : ids)
        list.push_back(JSONValue(QString::fromLatin1(id)));
    return JSONValue(list);
}

struct BlocksCase
{
    std::string name;
    // Without a value the setting is left out of the store altogether, which is not the same as an
    // empty list.
    std::optional<JSONValue> hidden;
    bool noWind;
    QStringList blocks;
    bool allHidden = false;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
    // instead of the raw bytes.
    friend void PrintTo(const BlocksCase &c, std::ostream *os) { *os << c.name; }
};

/** One devserver account, its preferences store, and a session to show. */
class ColumnFixture
{
protected:
    // The column gets plain pointers to the session and the store. Both are declared before it and
    // so outlive it, as members are destroyed in reverse order.
    ColumnFixture()
    {
        column.setSession(&session);
        column.setPreferences(store.get());
    }

    void showSession(bool noWind)
    {
        PerfSessionAnalysis analysis;
        analysis.summary.noWind = noWind;
        analysis.summary.start = noWind ? 1 : 2; // tells the analyses apart
        session.setAnalysis(analysis);
    }

    // Declaration order is construction order: the account needs the server, the store needs the
    // account's client, and the virtual time is set up before them.
    TestAsync::VirtualTime time;
    DevServer server;
    SyncAccount account{server};
    std::unique_ptr<PreferencesStore> store = std::make_unique<PreferencesStore>(
        account.client(), Clock::shared(), CacheFile::dataFolder(QStringLiteral("perf-column")));
    PerfSessionState session;
    PerfSessionColumn column;
};

class PerfColumnBlocksTest : public ColumnFixture, public ::testing::TestWithParam<BlocksCase> {};
class PerfColumnTest : public ColumnFixture, public ::testing::Test {};

} // namespace

TEST_P(PerfColumnBlocksTest, ShowsTheBlocksInOrder)
{
    const BlocksCase &c = GetParam();
    PreferencesStore::Settings settings;
    if (c.hidden)
        settings.emplace(u"hiddenSessionBlocks"_s, *c.hidden);
    // Here the settings come first and the session second. The test with the other device shows
    // its session before the store loads, so both orders are covered.
    store->setSettings(settings);
    showSession(c.noWind);
    EXPECT_EQ(column.blocks(), c.blocks);
    EXPECT_EQ(column.noWind(), c.noWind);
    EXPECT_EQ(column.allHidden(), c.allHidden);
}

// A hidden value that is not a list (a text, a number, an object) hides nothing. In a list,
// unknown ids, repeats and elements that are no text are passed over, and ids match by exact case:
// "map", "trace", "trace", "Trace" takes away the one block "trace" and leaves six. allHidden
// needs "summary" among the ids as well: the seven others empty the list of blocks, yet it stays
// false.
INSTANTIATE_TEST_SUITE_P(
    Table, PerfColumnBlocksTest,
    ::testing::Values(
        BlocksCase{"NothingHidden", std::nullopt, false, kWithWind},
        BlocksCase{"NoWindKeepsTracksAndCoaching", std::nullopt, true, {u"kpis"_s, u"trace"_s, u"coaching"_s}},
        BlocksCase{"AllEightHidden", idList({"summary", "kpis", "trace", "polar", "coaching", "balance", "timeline", "details"}),
                   false, {}, true},
        BlocksCase{"AllButTheSummary", idList({"kpis", "trace", "polar", "coaching", "balance", "timeline", "details"}), false, {},
                   false},
        BlocksCase{"PolarHidden", idList({"polar"}), false,
                   {u"kpis"_s, u"trace"_s, u"coaching"_s, u"balance"_s, u"timeline"_s, u"details"_s}},
        BlocksCase{"UnknownAndRepeatedIds", idList({"map", "trace", "trace", "Trace"}), false,
                   {u"kpis"_s, u"polar"_s, u"coaching"_s, u"balance"_s, u"timeline"_s, u"details"_s}},
        BlocksCase{"ATextIsNoList", JSONValue(u"trace"_s), false, kWithWind},
        BlocksCase{"ANumberIsNoList", JSONValue(12), false, kWithWind},
        BlocksCase{"AnObjectIsNoList", JSONValue::object({{"trace", true}}), false, kWithWind},
        BlocksCase{"OtherElementsSkipped",
                   JSONValue(JSONValue::Array{JSONValue(u"kpis"_s), JSONValue(3), JSONValue(), JSONValue(u"trace"_s)}), false,
                   {u"polar"_s, u"coaching"_s, u"balance"_s, u"timeline"_s, u"details"_s}}),
    [](const auto &info) { return info.param.name; });

TEST_F(PerfColumnTest, TenThousandNamesHideOnlyTheBlocksAmongThem)
{
    JSONValue::Array names;
    for (int i = 0; i < 10'000; ++i)
        names.push_back(JSONValue(u"block-%1"_s.arg(i)));
    // The one real id comes last, after 10,000 that match nothing, so a reader that stopped
    // partway would still show the block. Seven blocks less this one leave six.
    names.push_back(JSONValue(u"coaching"_s));
    store->setSettings({{u"hiddenSessionBlocks"_s, JSONValue(names)}});
    showSession(false);
    EXPECT_FALSE(column.blocks().contains(u"coaching"_s));
    EXPECT_EQ(column.blocks().size(), 6);
}

TEST_F(PerfColumnTest, AChangeFromAnotherDeviceAppliesAtItsPull)
{
    showSession(false);
    TestAsync::await(store->load());
    EXPECT_EQ(column.blocks(), kWithWind);

    // Same server, but a client and a cache folder of its own, so the change can reach the
    // column's store only through the server.
    SyncAccount other(server);
    PreferencesStore elsewhere(other.client(), Clock::shared(), CacheFile::dataFolder(QStringLiteral("perf-column-other")));
    elsewhere.set(u"hiddenSessionBlocks"_s, {u"trace"_s, u"details"_s});
    // The store holds a change back for kSaveDelay before it saves. Virtual time jumps over that
    // delay, then the spin lets the save finish; without it the pull below could still find the
    // old setting.
    time.advance(PreferencesStore::kSaveDelay);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !elsewhere.hasPendingChanges(); }));

    // Set up after the first load, so it counts just the pull. Two blocks go at once, and a single
    // signal is expected for both.
    QSignalSpy blocks(&column, &PerfSessionColumn::blocksChanged);
    TestAsync::await(store->load());
    EXPECT_EQ(column.blocks(), (QStringList{u"kpis"_s, u"polar"_s, u"coaching"_s, u"balance"_s, u"timeline"_s}));
    EXPECT_EQ(blocks.count(), 1);
}

TEST_F(PerfColumnTest, FocusFromEitherTableAndBackFromTheTimeline)
{
    PerfSessionAnalysis analysis;
    analysis.summary.noWind = false;
    PerfLeg leg;
    leg.id = u"upwind-1"_s;
    leg.start = 1719828300000.0; // 12:05 in Paris
    leg.end = leg.start + 120'000;
    PerfManeuver tack;
    tack.id = u"tack-1"_s;
    // Ten minutes after the leg starts, so 12:15. The zoom on a manoeuvre reaches a minute to each
    // side, which gives 12:14 → 12:16, while a leg is zoomed to its own start and end.
    tack.t = leg.start + 600'000;
    tack.scored = true;
    analysis.legs = {leg};
    analysis.maneuvers = {tack};
    session.setAnalysis(analysis);
    EXPECT_EQ(column.polarCaption(), u"Chaque point = quelques secondes de navigation"_s);
    EXPECT_EQ(column.timelineCaption(), u"Bords colorés par allure, losanges = manœuvres"_s);

    QSignalSpy figures(&column, &PerfSessionColumn::figuresChanged);
    QSignalSpy blocks(&column, &PerfSessionColumn::blocksChanged);
    session.pickLeg(u"upwind-1"_s);
    EXPECT_EQ(column.polarCaption(), u"Limité à la plage zoomée"_s);
    EXPECT_EQ(column.timelineCaption(), u"Zoom 12:05 → 12:07"_s);
    session.pickManeuver(u"tack-1"_s);
    EXPECT_EQ(column.timelineCaption(), u"Zoom 12:14 → 12:16"_s);
    EXPECT_EQ(session.selectedManeuver(), u"tack-1"_s);
    session.clearFocus();
    EXPECT_FALSE(session.focus());
    EXPECT_TRUE(session.selectedManeuver().isEmpty()) << "the table loses its selection too";
    EXPECT_EQ(column.timelineCaption(), u"Bords colorés par allure, losanges = manœuvres"_s);
    EXPECT_EQ(figures.count(), 0) << "the focus changes no figure";
    EXPECT_EQ(blocks.count(), 0);

    EXPECT_EQ(column.traceTitle(), u"Où le bateau allait vite"_s);
    // The colouring is apart from the focus: it changes the title of the trace and sets no zoom.
    session.setColorByPos(true);
    EXPECT_EQ(column.traceTitle(), u"Allures sur le plan d’eau"_s);
    EXPECT_FALSE(session.focus());
}

TEST(PerfSessionBlocksTest, TilesAtTheEdgesOfTheirTones)
{
    PerfSummary s;
    s.pct = 97;
    s.inBandShare = 0.456;
    // Tones come from the exact value, the text from the rounded one. 92 is still Warn, while the
    // 91.9 downwind also reads "92" but is Danger.
    s.upwind.vmgPct = 92;
    s.upwind.vmg = 3.861;
    s.upwind.targetVmg = 4.26;
    s.upwind.absTwa = 41.6;
    s.downwind.vmgPct = 91.9;
    // Only positive losses add up: 150 and -30 give 150 s, written "2 min 30", not the 120 s of a
    // plain sum, which would not be flagged.
    s.upwind.timeLostSeconds = 150;
    s.downwind.timeLostSeconds = -30;
    // NaN is not the same as unset: a NaN loss reads "— s perdues en moy.", an unset one, as in
    // the bare summary below, "aucun au près".
    s.tackLossSeconds = kColumnNaN;
    s.gybes = 3;
    // Halves are rounded up, 4.5 to "5 s", as is the share 0.125 below, from 12.5 to "13".
    s.gybeLossSeconds = 4.5;
    const std::vector<PerfSessionBlocks::Tile> tiles = PerfSessionBlocks::tiles(s);
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[0], (PerfSessionBlocks::Tile{u"% polaire"_s, u"97"_s, u"%"_s, PLTone::Tone::Ok, u"46\u00A0% du temps à ±5\u00A0%"_s}));
    EXPECT_EQ(tiles[1], (PerfSessionBlocks::Tile{u"VMG près"_s, u"92"_s, u"%"_s, PLTone::Tone::Warn, u"3,86 / 4,26 kn · 42°"_s}));
    EXPECT_EQ(tiles[2], (PerfSessionBlocks::Tile{u"VMG portant"_s, u"92"_s, u"%"_s, PLTone::Tone::Danger, u"pas de portant"_s}));
    EXPECT_EQ(tiles[3], (PerfSessionBlocks::Tile{u"Temps perdu"_s, u"2 min 30"_s, {}, PLTone::Tone::Danger,
                                                 u"vs VMG cible, près + portant"_s}))
        << "a negative side adds nothing";
    EXPECT_EQ(tiles[4], (PerfSessionBlocks::Tile{u"Virements"_s, u"0"_s, {}, PLTone::Tone::Neutral, u"— s perdues en moy."_s}));
    EXPECT_EQ(tiles[5], (PerfSessionBlocks::Tile{u"Empannages"_s, u"3"_s, {}, PLTone::Tone::Neutral, u"5 s perdues en moy."_s}));

    PerfSummary none;
    none.inBandShare = 0.125;
    none.upwind.timeLostSeconds = 120;
    const std::vector<PerfSessionBlocks::Tile> bare = PerfSessionBlocks::tiles(none);
    EXPECT_EQ(bare[0].value, u"—"_s);
    EXPECT_EQ(bare[0].tone, PLTone::Tone::Neutral);
    EXPECT_EQ(bare[0].hint, u"13\u00A0% du temps à ±5\u00A0%"_s);
    EXPECT_EQ(bare[3].value, u"2 min 00"_s);
    EXPECT_EQ(bare[3].tone, PLTone::Tone::Neutral) << "exactly 120 s is not yet a loss to flag";
    EXPECT_EQ(bare[4].hint, u"aucun au près"_s);
    EXPECT_EQ(PerfSessionBlocks::tiles(PerfSummary{})[3].value, u"—"_s);
}

TEST(PerfSessionBlocksTest, BalanceSharesTacksAndWindBands)
{
    const PerfSessionBlocks::Balance idle = PerfSessionBlocks::balance(PerfSummary{});
    for (const PerfSessionBlocks::Share &share : idle.shares) {
        EXPECT_EQ(share.share, u"0\u00A0%"_s);
        EXPECT_EQ(share.fraction, 0);
        EXPECT_EQ(share.pct, u"—\u00A0% polaire"_s);
    }
    EXPECT_TRUE(idle.tacks.empty());
    EXPECT_TRUE(idle.winds.empty());

    PerfSummary s;
    // Upwind 60 of 121 s is 49.6 %, downwind 61 s is 50.4 %, and both read "50 %". Only downwind
    // passes the limit of more than 60 s for a row of its own among the tacks.
    s.upwind.seconds = 60;
    s.downwind.seconds = 61;
    s.downwind.port.pct = 96.4;
    // The bands that are kept stay in the order given, not sorted by wind. An upper limit of 99 or
    // infinity is written "+", and that is decided before rounding: 98.6 reads "99", not "+".
    s.windBands = {{u"Léger"_s, 0, 8, 120, 90}, {u"Médium"_s, 8, 14, 121, 95}, {u"Fort"_s, 20, 99, 500, std::nullopt},
                   {u"Très fort"_s, 25, kColumnInf, 500, 80}, {u"Soutenu"_s, 14, 98.6, 300, 97}};
    const PerfSessionBlocks::Balance b = PerfSessionBlocks::balance(s);
    EXPECT_EQ(b.shares[0].share, u"50\u00A0%"_s);
    EXPECT_EQ(b.shares[2].share, u"50\u00A0%"_s);
    ASSERT_EQ(b.tacks.size(), 1u) << "60 s upwind is not more than 60";
    EXPECT_EQ(b.tacks[0].label, u"Portant"_s);
    EXPECT_EQ(b.tacks[0].port.pctText, u"96\u00A0%"_s);
    EXPECT_EQ(b.tacks[0].starboard.pctText, u"—\u00A0%"_s);
    ASSERT_EQ(b.winds.size(), 4u) << "a band of exactly 120 s is left out";
    EXPECT_EQ(b.winds[0].label, u"Médium 8–14"_s);
    EXPECT_EQ(b.winds[1].label, u"Fort 20–+"_s);
    EXPECT_EQ(b.winds[1].pctText, u"—\u00A0%"_s);
    EXPECT_EQ(b.winds[2].label, u"Très fort 25–+"_s);
    EXPECT_EQ(b.winds[3].label, u"Soutenu 14–99"_s);

    PerfSummary broken;
    // One NaN makes the total of the sailing time NaN as well, so the share has to fall back to
    // the dash.
    broken.upwind.seconds = kColumnNaN;
    EXPECT_EQ(PerfSessionBlocks::balance(broken).shares[0].share, u"—\u00A0%"_s) << "never \"NaN %\"";
}

TEST(PerfSessionBlocksTest, CoachingRowsKeepTheirOrderWithTheirTonesSymbol)
{
    // The field order differs between the two types: an insight ends with its text and then the
    // gain, a row has the gain before the text. An absent gain becomes an empty string.
    const std::vector<PerfInsight> insights{
        {u"a"_s, PerfInsightTone::improve, u"upwind"_s, u"Trop haut"_s, u"Angle moyen 48°."_s, u"1 min 10"_s},
        {u"b"_s, PerfInsightTone::strength, u"maneuvers"_s, u"Virements efficaces"_s, u"Relance en 20 s."_s, std::nullopt},
        {u"c"_s, PerfInsightTone::info, u"data"_s, u"Fréquence"_s, u"Un point toutes les 10 s."_s, std::nullopt}};
    const auto rows = PerfSessionBlocks::insightRows(insights);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (PerfSessionBlocks::InsightRow{u"a"_s, u"chart.line.uptrend.xyaxis"_s, PLTone::Tone::Warn, u"Trop haut"_s,
                                                      u"1 min 10"_s, u"Angle moyen 48°."_s}));
    EXPECT_EQ(rows[1].symbol, u"checkmark.circle"_s);
    EXPECT_EQ(rows[1].tone, PLTone::Tone::Ok);
    EXPECT_TRUE(rows[1].gain.isEmpty());
    EXPECT_EQ(rows[2].symbol, u"info.circle"_s);
    EXPECT_EQ(rows[2].tone, PLTone::Tone::Brand);
}
