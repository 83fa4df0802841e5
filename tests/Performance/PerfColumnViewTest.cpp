// The analysis column offscreen in the three themes over the demo sessions' analyses: the
// blocks shown, a focus set from a table and cleared from the timeline card, no picture painted
// again for another block's state, the all-hidden message, and bad analyses.

#include "Performance/PerfDemo.h"
#include "Performance/PerfPaintedItem.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfScatter.h"
#include "Performance/PerfSessionAnalysis.h"
#include "Performance/PerfSessionState.h"

#include "Core/APIClient.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include "PerfNightPixels.h"
#include "Support/ThemedScene.h"

#include "Design/ThemeStore.h"

#include <algorithm>

#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sessions are dated backwards from this fixed moment, so pictures and figures come out the same
// on whatever day the tests run. In Paris it is 20:00, in summer time.
constexpr qint64 kColumnNow = 1'749'924'000'000; // 2025-06-14 18:00 UTC

// Callers share one list by const reference for the whole run. A test that wants to spoil an
// analysis copies it first, as the crowded case does.
const std::vector<PerfSessionAnalysis> &demoAnalyses()
{
    // The lambda runs once, at the first call. Simulating and analysing the sessions is done a
    // single time and not again for each test and theme.
    static const std::vector<PerfSessionAnalysis> analyses = [] {
        std::vector<PerfSessionAnalysis> list;
        for (const PerfDemoSession &s : PerfDemo::sessions(kColumnNow, QTimeZone("Europe/Paris")))
            list.push_back(PerfAnalysis::analyzeSession(s.points, PerfMath::examplePolar()));
        return list;
    }();
    return analyses;
}

// Both required properties must be handed over when the scene is created, or QML refuses to build
// it. The column is 760 wide with 12 on either side, which is where the window width of 784 in
// open() comes from.
const QByteArray kColumnScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Performance
Rectangle {
    id: scene
    required property PerfSessionState session
    required property var preferences
    color: Theme.palette.canvas
    PerfSessionBlocksView {
        x: 12; y: 12; width: 760
        session: scene.session
        preferences: scene.preferences
    }
}
)";

// The tests drive the column from outside through the session and the store, then read the named
// items of the scene. Each test runs once per theme.
class PerfColumnViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    // The theme is chosen before a scene exists, so the first picture is already in it. The polar
    // is set here because an analysis does not bring one to the session state.
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        session.setPolar(PerfMath::examplePolar());
    }
    // The scene holds plain pointers to the session and the store, and members are destroyed last
    // declared first, so those two would go before the scene. Tearing it down here ends their use
    // in time.
    void TearDown() override { m_scene.tearDown(); }

    // The analysis is set before the scene is built, so the blocks are created with their data.
    // The tests assert on the returned item, since later lookups mean nothing without a scene.
    QQuickItem *open(const PerfSessionAnalysis &analysis, int height = 2700)
    {
        session.setAnalysis(analysis);
        return m_scene.open(kColumnScene, {784, height},
                            {{u"session"_s, QVariant::fromValue(&session)}, {u"preferences"_s, QVariant::fromValue(&store)}});
    }

    // Gives -1 for an item that is missing or is not a painted one. An expectation of more than 0
    // therefore fails for a wrong name as well as for a picture never painted.
    [[nodiscard]] int paints(const char *name) const
    {
        const auto *item = qobject_cast<PerfPaintedItem *>(m_scene.item(QString::fromLatin1(name)));
        return item ? item->paintCount() : -1;
    }

    [[nodiscard]] bool shows(const char *name) const { return m_scene.item(QString::fromLatin1(name)) != nullptr; }

    TestQuick::ThemedScene m_scene;
    APIClient client;
    // Built from the client, so it has to stay declared after it.
    PreferencesStore store{client, Clock::shared(), CacheFile::dataFolder(QStringLiteral("perf-column-view"))};
    PerfSessionState session;
};

} // namespace

// Goes from the whole column to a focus and back: the reset button and the polar's caption must
// follow the session state in both directions.
TEST_P(PerfColumnViewTest, ShowsEveryBlockAndFollowsTheFocus)
{
    // The other tests take the second analysis with at(1), so fewer than two would make them
    // throw.
    ASSERT_GE(demoAnalyses().size(), 2u);
    ASSERT_TRUE(open(demoAnalyses().front()));
    for (const char *block : {"kpisBlock", "traceBlock", "polarBlock", "coachingBlock", "balanceBlock", "timelineBlock", "detailsBlock"})
        EXPECT_TRUE(shows(block)) << block;
    EXPECT_FALSE(shows("noWindBanner"));
    EXPECT_FALSE(shows("timelineReset")) << "no focus, no reset button";
    // the figure tiles are all as tall, a hint on two lines included
    const std::vector<QQuickItem *> tiles = m_scene.items(u"kpiTile"_s);
    ASSERT_EQ(tiles.size(), 6u);
    // The height compared is that of the item two parents above the named one. Another level of
    // nesting in the tile would change what is measured here.
    for (QQuickItem *tile : tiles)
        EXPECT_EQ(tile->parentItem()->parentItem()->height(), tiles.front()->parentItem()->parentItem()->height());
    // the polar scatter grows with its card: its radius is no strip along the card's edge
    const QQuickItem *scatter = m_scene.item(u"scatter"_s);
    ASSERT_TRUE(scatter);
    // Only the centre and the radius are read from this frame, to find where the half plot lies
    // inside the scatter.
    const PerfScatter::Frame plot = PerfScatter::frame(scatter->size(), 10);
    EXPECT_GT(plot.radius, 0.25 * scatter->width()) << scatter->width() << " × " << scatter->height();
    // and sits in the middle of its card: the half plot's box, one radius across and two down
    const QQuickItem *card = m_scene.item(u"polarBlock"_s);
    ASSERT_TRUE(card);
    // The half plot starts at the centre and reaches one radius to the right. In a 400 × 320
    // scatter the centre is (125, 160) and the radius 150, so the box runs from 125 to 275 and its
    // middle is 200, half the width.
    const QRectF box = scatter->mapRectToItem(
        card, QRectF(plot.centre.x(), plot.centre.y() - plot.radius, plot.radius, 2 * plot.radius));
    EXPECT_NEAR(box.center().x(), 0.5 * card->width(), 1) << "box " << box.left() << "–" << box.right() << " in a card of " << card->width();
    // Down the card the middle to meet is the scatter's own, because the card holds a caption as
    // well as the plot.
    EXPECT_NEAR(box.center().y(), scatter->mapToItem(card, QPointF(0, 0.5 * scatter->height())).y(), 1);
    EXPECT_GE(box.top(), scatter->mapToItem(card, QPointF(0, 0)).y());
    EXPECT_LE(box.bottom(), scatter->mapToItem(card, QPointF(0, scatter->height())).y());
    m_scene.screenshot(u"performance"_s, u"column"_s);

    // The session was given a copy of this same analysis, so the leg's id is known to it. Picking
    // the leg sets the focus that the next expectations look for.
    session.pickLeg(demoAnalyses().front().legs.at(1).id);
    EXPECT_TRUE(shows("timelineReset"));
    EXPECT_EQ(m_scene.text(u"polarCaption"_s), u"Limité à la plage zoomée"_s);
    m_scene.screenshot(u"performance"_s, u"column-focus"_s);
    m_scene.click(m_scene.item(u"timelineReset"_s));
    EXPECT_FALSE(session.focus()) << "the timeline card's button clears the focus";
    EXPECT_EQ(m_scene.text(u"polarCaption"_s), u"Chaque point = quelques secondes de navigation"_s);
}

// Paint counts are compared between grabs. A count that rises too much means a picture listens to
// state it does not draw; one that stays means it misses a change.
TEST_P(PerfColumnViewTest, APictureRepaintsOnlyForWhatItDraws)
{
    ASSERT_TRUE(open(demoAnalyses().at(1)));
    // The first grab makes sure that each picture has been painted. What it leaves is the base for
    // the later counts, whose absolute value does not matter.
    m_scene.grab();
    const int track = paints("trackCanvas");
    const int scatter = paints("scatter");
    const int timeline = paints("timeline");
    ASSERT_GT(track, 0);
    ASSERT_GT(scatter, 0);
    ASSERT_GT(timeline, 0);

    session.setTableTab(u"maneuvers"_s);
    m_scene.grab();
    EXPECT_EQ(paints("trackCanvas"), track);
    EXPECT_EQ(paints("scatter"), scatter);
    EXPECT_EQ(paints("timeline"), timeline);

    // A real click on the control is used instead of the setter, so the path from the picker to
    // the session is tested too. With two equal segments, three quarters of the width is the
    // middle of the second.
    QQuickItem *colouring = m_scene.item(u"traceColouring"_s);
    ASSERT_TRUE(colouring);
    // the picker's second segment: "Allure"
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {},
                      colouring->mapToScene({colouring->width() * 0.75, colouring->height() / 2}).toPoint());
    m_scene.grab();
    ASSERT_TRUE(session.colorByPos());
    EXPECT_EQ(m_scene.text(u"traceTitle"_s), u"Allures sur le plan d’eau"_s);
    // Exactly one more: the track is painted again for the new colours, and once only.
    EXPECT_EQ(paints("trackCanvas"), track + 1);
    EXPECT_EQ(paints("scatter"), scatter) << "the scatter does not follow the track's colouring";
    EXPECT_EQ(paints("timeline"), timeline);

    // An unscored first manoeuvre is not picked; an empty id goes in instead. The pick and the
    // focus both come before a single grab, so together they may cost each picture one repaint.
    session.pickManeuver(session.analysis().maneuvers.front().scored ? session.analysis().maneuvers.front().id : QString());
    // Ten minutes from the start of the session, in milliseconds.
    session.setFocus(PerfTimeRange{session.analysis().summary.start, session.analysis().summary.start + 600'000});
    m_scene.grab();
    EXPECT_EQ(paints("trackCanvas"), track + 2);
    EXPECT_EQ(paints("scatter"), scatter + 1);
    EXPECT_EQ(paints("timeline"), timeline + 1);
}

// The blocks are hidden before the scene opens and come back while it is open, so both the first
// build and a live change of settings are covered.
TEST_P(PerfColumnViewTest, EverythingHiddenLeavesTheMessage)
{
    store.setSettings({{u"hiddenSessionBlocks"_s,
                        JSONValue(JSONValue::Array{JSONValue("summary"), JSONValue("kpis"), JSONValue("trace"), JSONValue("polar"),
                                                   JSONValue("coaching"), JSONValue("balance"), JSONValue("timeline"),
                                                   JSONValue("details")})}});
    ASSERT_TRUE(open(demoAnalyses().front(), 200));
    EXPECT_TRUE(shows("allHidden"));
    EXPECT_FALSE(shows("kpisBlock"));
    EXPECT_FALSE(shows("traceBlock"));
    m_scene.screenshot(u"performance"_s, u"column-hidden"_s);
    // Empty settings hold no list of hidden blocks. The column must bring them back without being
    // opened again.
    store.setSettings({});
    EXPECT_TRUE(shows("traceBlock")) << "the column follows the settings";
    EXPECT_FALSE(shows("allHidden"));
}

TEST_P(PerfColumnViewTest, BadAnalysesShowWhatTheyCan)
{
    // An analysis of no readings at all, as a recording without data would give.
    PerfSessionAnalysis empty = PerfAnalysis::analyzeSession({}, PerfMath::examplePolar());
    ASSERT_TRUE(open(empty, 1200));
    EXPECT_TRUE(shows("noWindBanner")) << "no reading, no wind";
    EXPECT_FALSE(shows("polarBlock"));
    EXPECT_TRUE(shows("coachingBlock"));
    m_scene.screenshot(u"performance"_s, u"column-nowind"_s);

    // A copy, since the analyses are shared with the other tests.
    PerfSessionAnalysis crowded = demoAnalyses().front();
    // Each clone gets its own id and is one second later than the one before: m-0 falls on the
    // original's moment, m-4999 comes 4,999 s after it. They are appended at the end, whatever the
    // time of the manoeuvres already there.
    for (int i = 0; i < 5000; ++i) {
        PerfManeuver m = crowded.maneuvers.front();
        m.id = u"m-%1"_s.arg(i);
        m.t += i * 1000.0;
        crowded.maneuvers.push_back(m);
    }
    crowded.summary.pct = std::nullopt;
    // NaN compares false with any number, so a plain range check does not catch it before it
    // reaches a text or a width.
    crowded.summary.inBandShare = std::numeric_limits<double>::quiet_NaN();
    crowded.summary.upwind = {};
    crowded.summary.downwind = {};
    session.setAnalysis(crowded);
    session.setTableTab(u"maneuvers"_s);
    // Session times are near 1.7e12 ms, so this focus holds none of the samples. The grab must
    // still give a picture.
    session.setFocus(PerfTimeRange{1e15, 1e15 + 1000}); // far beyond the session
    EXPECT_FALSE(m_scene.grab().isNull());
    m_scene.expectFrenchTexts(u"column-crowded"_s);
}

namespace {

/** Pixels where two pictures of the same size differ. */
int differing(const QImage &a, const QImage &b)
{
    // Pictures of unequal size count as different in each pixel of the first, and the loop below
    // never reads outside the second.
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

} // namespace

TEST_P(PerfColumnViewTest, AThemeSwitchedWhileShownReachesEveryColour)
{
    // Opened in another theme with the legs table and the balance card shown, then switched:
    // the column looks as when opened in this theme, night red without a hue of its own.
    const bool night = GetParam().theme == PLPalette::Theme::NightRed;
    // The first theme is always another than the one tested: light before night red, night red
    // before the rest. Otherwise the switch would change nothing and the test would prove nothing.
    ThemeStore::shared().setPreference(night ? ThemeStore::Preference::Light : ThemeStore::Preference::NightRed);
    ASSERT_TRUE(open(demoAnalyses().at(1)));
    session.setTableTab(u"legs"_s);
    // Without the balance card and the legs table both pictures could match while their colours
    // went unchecked.
    ASSERT_TRUE(shows("balanceBlock"));
    ASSERT_TRUE(shows("perfLegsTable"));
    (void)m_scene.grab();
    // The scene has been painted once in the first theme by now, so a colour kept from that
    // painting would show up in the next grab.
    ThemeStore::shared().setPreference(GetParam().preference);
    const QImage switched = m_scene.grab();
    m_scene.screenshot(u"performance"_s, u"column-switched"_s);
    m_scene.close();

    // The same analysis and the same tab as before the switch, so the way to the theme is the only
    // thing that differs between the two pictures.
    ASSERT_TRUE(open(demoAnalyses().at(1)));
    session.setTableTab(u"legs"_s);
    const QImage opened = m_scene.grab();
    // No tolerance: one pixel with an old colour is enough to fail.
    EXPECT_EQ(differing(switched, opened), 0);
    if (night) {
        EXPECT_EQ(foreignToNightRed(switched), 0);
        EXPECT_EQ(foreignToNightRed(opened), 0);
    } else {
        EXPECT_GT(foreignToNightRed(switched), 1000) << "by day and in the dark the data keep their hues";
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, PerfColumnViewTest, TestQuick::kThemes, TestQuick::themeName);
