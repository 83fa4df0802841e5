// The session's pictures, its tables (as on the desktop and in a forced compact width) and a
// figure card offscreen in the three themes, over a demo session's analysis: what they show,
// a header that sorts, a double-clicked leg that focuses the session, lists that make their rows
// only once shown.

#include "Performance/PerfDemo.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSessionAnalysis.h"
#include "Performance/PerfSessionState.h"
#include "Performance/PerfTableSort.h"

#include "Design/Theme.h"

#include "Support/ThemedScene.h"

#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// 2025-06-14 18:00 UTC: the demo sessions are dated back from it
constexpr qint64 kViewsNow = 1'749'924'000'000;

// Returns one shared object however often it is called, so a leg or manoeuvre looked up in a test
// compares exactly with what the session was given in SetUp.
const PerfSessionAnalysis &demoAnalysis()
{
    // The initialiser runs on the first call and the result is kept for the rest of the process,
    // so the analysis is not repeated for each theme.
    static const PerfSessionAnalysis analysis = [] {
        const std::vector<PerfDemoSession> sessions = PerfDemo::sessions(kViewsNow, QTimeZone("Europe/Paris"));
        // Just the first demo session's points are analysed. The local vector may go when the
        // lambda returns, since the analysis is returned by value.
        return PerfAnalysis::analyzeSession(sessions.front().points, PerfMath::examplePolar());
    }();
    return analysis;
}

// `session` is a required property: the scene can't be created unless open() passes it among the
// initial properties. The object names are what the tests look items up by.
const QByteArray kChartsScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Performance
Rectangle {
    id: scene
    required property PerfSessionState session
    color: Theme.palette.canvas
    Column {
        x: 12; y: 12; spacing: 12
        Row {
            spacing: 12
            PerfTrackCanvas { objectName: "track"; width: 420; height: 320; session: scene.session }
            PerfScatter { objectName: "scatter"; width: 420; height: 320; session: scene.session }
            Column {
                spacing: 8
                PerfTraceThumb { width: 56; height: 42; active: true
                                 trace: [{lat: 47.70, lng: -3.40}, {lat: 47.72, lng: -3.36}, {lat: 47.69, lng: -3.33}] }
                PerfTargetBar { width: 200; height: 6; pct: 98 }
                PerfTargetBar { width: 200; height: 6; pct: 87 }
            }
        }
        PerfTimeline { objectName: "timeline"; width: 1100; height: 240; session: scene.session }
    }
}
)";

// Both tables follow the root's `compact`, for their width as well as their form, so a test can
// open the scene compact or switch it while it is shown by setting one property.
const QByteArray kTablesScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Performance
Rectangle {
    id: scene
    required property PerfSessionState session
    property bool compact: false
    color: Theme.palette.canvas
    Row {
        x: 12; y: 12; spacing: 16
        PerfLegsTable { objectName: "legs"; width: scene.compact ? 360 : 820; height: 340
                        session: scene.session; compact: scene.compact }
        PerfManeuversTable { objectName: "maneuvers"; width: scene.compact ? 360 : 690; height: 340
                             session: scene.session; compact: scene.compact }
    }
}
)";

// These cards are given literal values and no session, so this scene opens without initial
// properties. The first card sets a hint and the second none.
const QByteArray kKpiScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Performance
Rectangle {
    color: Theme.palette.canvas
    Row {
        x: 12; y: 12; spacing: 10
        PerfKpi { width: 200; label: "% polaire"; value: "96"; unit: "%"; tone: PLTone.Warn; hint: "41 % du temps à ±5 %" }
        PerfKpi { width: 200; label: "Virements"; value: "0" }
    }
}
)";

class PerfViewsTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    // The session gets its polar and analysis here, before a test opens a scene, so the pictures
    // and tables bind to a session that is already filled.
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        session.setPolar(PerfMath::examplePolar());
        session.setAnalysis(demoAnalysis());
    }
    void TearDown() override { m_scene.tearDown(); }

    // The scene holds a pointer to `session`. TearDown runs before either member is destroyed, so
    // the session is still alive while the scene is being taken down.
    TestQuick::ThemedScene m_scene;
    PerfSessionState session;
};

} // namespace

TEST_P(PerfViewsTest, ChartsShowTheDemoSession)
{
    ASSERT_FALSE(demoAnalysis().samples.empty());
    ASSERT_TRUE(m_scene.open(kChartsScene, {1130, 600}, {{u"session"_s, QVariant::fromValue(&session)}}));
    const QImage shown = m_scene.grab();
    // the track's background and somewhere in it a drawn segment
    const QQuickItem *track = m_scene.item(u"track"_s);
    ASSERT_TRUE(track);
    // The point is 3 px in from the track's left edge and halfway down its 320 px. With the column
    // at (12, 12) that is (15, 172) in the scene, expected to be bare background, so the theme's
    // colour can be compared exactly.
    EXPECT_EQ(shown.pixelColor(track->mapToScene({3, 160}).toPoint()), Theme::shared().palette().panelAlt);
    m_scene.screenshot(u"performance"_s, u"charts"_s);
    // The second leg is picked through the session, not by a click, and the next picture shows the
    // charts reacting to it. at() throws if the demo has fewer than two legs.
    session.pickLeg(demoAnalysis().legs.at(1).id);
    m_scene.screenshot(u"performance"_s, u"charts-focus"_s);
}

TEST_P(PerfViewsTest, TablesSortByTheirHeadersAndFocusOnAClick)
{
    // The order of the rows is judged below by which leg comes first, which says little with one
    // or two legs.
    ASSERT_GE(demoAnalysis().legs.size(), 3u);
    QQuickItem *root = m_scene.open(kTablesScene, {1560, 380}, {{u"session"_s, QVariant::fromValue(&session)}});
    ASSERT_TRUE(root);
    auto *durationHeader = m_scene.item(u"perfHeader-Durée"_s);
    ASSERT_TRUE(durationHeader);
    m_scene.click(durationHeader);
    // value(0) gives null on an empty list, which the next assertion catches. The checks that
    // follow need the first sorter found to be the legs table's: it is declared before the
    // manoeuvres table in the scene.
    auto *sorted = root->findChildren<PerfTableSort *>().value(0);
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted->sortKey(), u"seconds"_s);
    EXPECT_EQ(m_scene.text(u"perfHeader-Durée"_s), u"Durée ▲"_s);
    // The second click on the same header keeps the column and turns the order round, from
    // ascending to descending.
    m_scene.click(durationHeader);
    EXPECT_FALSE(sorted->ascending());

    // the first row shown is now the longest leg: a click focuses on it and marks its row
    QQuickItem *rows = m_scene.item(u"perfTableRows"_s);
    ASSERT_TRUE(rows);
    EXPECT_FALSE(m_scene.item(u"pickedMark"_s));
    // The point is 14 px below the top of the rows, inside the first one. It is used again for the
    // later clicks, so nothing may scroll or sort in between.
    const QPoint firstRow = rows->mapToScene({100, 14}).toPoint();
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, firstRow);
    TestAsync::spin();
    ASSERT_TRUE(session.focus());
    QQuickItem *mark = m_scene.item(u"pickedMark"_s);
    ASSERT_TRUE(mark);
    // The mark is measured at the same 14 px offset as the click. The tolerance of 1 px covers the
    // rounding by toPoint(), while a mark on the neighbouring row would be off by a whole row.
    EXPECT_NEAR(mark->mapToScene({0, 14}).y(), firstRow.y(), 1) << "the picked row is marked";
    double longest = 0;
    for (const PerfLeg &leg : demoAnalysis().legs)
        longest = std::max(longest, leg.seconds);
    // The focus is a time range and carries no leg id, so the leg is found again by its start. Its
    // duration is then compared with the longest, which also holds if two legs tie.
    const auto picked = std::find_if(demoAnalysis().legs.begin(), demoAnalysis().legs.end(),
                                     [&](const PerfLeg &l) { return l.start == session.focus()->start; });
    ASSERT_NE(picked, demoAnalysis().legs.end());
    EXPECT_EQ(picked->seconds, longest);
    m_scene.screenshot(u"performance"_s, u"tables"_s);

    // a double click is one pick, not a pick and its release; a click again releases it
    session.clearFocus();
    // The gesture presses the button twice. If each press toggled the pick, the second would undo
    // the first and the focus would be empty here.
    QTest::mouseDClick(m_scene.window(), Qt::LeftButton, {}, firstRow);
    TestAsync::spin();
    EXPECT_TRUE(session.focus());
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, firstRow);
    TestAsync::spin();
    EXPECT_FALSE(session.focus());
    EXPECT_FALSE(m_scene.item(u"pickedMark"_s));
}

TEST_P(PerfViewsTest, CompactRowsKeepTheSessionsOrderAndPick)
{
    // `compact` is passed as an initial property, so the scene is compact from its creation. Two
    // tables of 360 px with the margin and the gap need 748 px, within the 780 given.
    QQuickItem *root = m_scene.open(kTablesScene, {780, 380}, {{u"session"_s, QVariant::fromValue(&session)}, {u"compact"_s, true}});
    ASSERT_TRUE(root);
    EXPECT_FALSE(m_scene.item(u"perfLegsTable"_s)) << "the table layout is hidden";
    QQuickItem *rows = m_scene.item(u"perfManeuversRows"_s);
    ASSERT_TRUE(rows);
    // The compact list is expected to keep the session's order and skip manoeuvres without a
    // score, so its first row is the first scored one, which need not be the first of the
    // analysis.
    const auto scored = std::find_if(demoAnalysis().maneuvers.begin(), demoAnalysis().maneuvers.end(),
                                     [](const PerfManeuver &m) { return m.scored; });
    ASSERT_NE(scored, demoAnalysis().maneuvers.end());
    // Compact rows are 30 px high, so 15 is the middle of the first.
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, rows->mapToScene({100, 15}).toPoint());
    TestAsync::spin();
    EXPECT_EQ(session.selectedManeuver(), scored->id) << "the first row is the session's first scored manoeuvre";
    // The range is not centred on the manoeuvre: with t = 1 000 000 it runs from 940 000 to 1 090
    // 000, showing more of what follows than of what came before.
    EXPECT_EQ(*session.focus(), (PerfTimeRange{scored->t - 60'000, scored->t + 90'000}));
    m_scene.screenshot(u"performance"_s, u"tables-compact"_s);
}

TEST_P(PerfViewsTest, AListMakesItsRowsOnlyOnceShownWithItsRoomLaidOutBefore)
{
    const qsizetype legs = qsizetype(demoAnalysis().legs.size());
    ASSERT_GT(legs, 0);
    QQuickItem *root = m_scene.open(kTablesScene, {1560, 380}, {{u"session"_s, QVariant::fromValue(&session)}});
    ASSERT_TRUE(root);
    // The rows are counted after a rendered frame, because a list fills itself once it is shown.
    m_scene.grab();
    // findItem is used here in place of m_scene.item because the compact list is hidden at this
    // point and must still be found.
    QQuickItem *table = TestQuick::findItem(root, u"perfTableRows"_s);
    QQuickItem *compact = TestQuick::findItem(root, u"perfLegsRows"_s);
    ASSERT_TRUE(table && compact);
    // `count` is the number of rows in the list's model, whether or not delegates exist for them.
    // `made` below counts the items really created, as children of the list's content item.
    const auto rows = [](QQuickItem *list) { return list->property("count").toInt(); };
    const auto made = [](QQuickItem *list) {
        const auto *content = list->property("contentItem").value<QQuickItem *>();
        return content ? content->childItems().size() : qsizetype(0);
    };
    EXPECT_EQ(rows(table), legs);
    EXPECT_GT(made(table), 0);
    EXPECT_EQ(rows(compact), 0) << "the hidden compact form is given no rows";

    // the compact form appears: its room is its rows' from the start, so nothing moves when they come
    root->setProperty("compact", true);
    // Events are processed but no frame is grabbed yet, so the height checked next is the one laid
    // out before the rows are asked for.
    TestAsync::spin();
    // Room is kept for at most twelve rows of 30 px: 5 legs give 150, and 20 legs give 360 with
    // the rest left to scrolling.
    const qreal room = qreal(std::min<qsizetype>(legs, 12) * 30);
    EXPECT_EQ(compact->implicitHeight(), room);
    m_scene.grab();
    EXPECT_EQ(rows(compact), legs);
    EXPECT_GT(made(compact), 0);
    EXPECT_EQ(compact->implicitHeight(), room);
    EXPECT_EQ(rows(table), 0) << "the table, hidden now, lets its rows go";
}

TEST_P(PerfViewsTest, FigureCardShowsItsHintUnderTheTile)
{
    ASSERT_TRUE(m_scene.open(kKpiScene, {440, 160}));
    // The expected text is the first card's hint word for word, its percent and plus-minus signs
    // included.
    EXPECT_EQ(m_scene.text(u"kpiHint"_s), u"41 % du temps à ±5 %"_s);
    m_scene.screenshot(u"performance"_s, u"kpi"_s);
}

// Each test above runs once for each theme case, and themeName makes the suffix that tells the
// runs apart.
INSTANTIATE_TEST_SUITE_P(Themes, PerfViewsTest, TestQuick::kThemes, TestQuick::themeName);
