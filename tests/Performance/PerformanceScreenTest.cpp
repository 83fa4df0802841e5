#include "PerfWorkspaceStoreFixture.h"

#include "Core/NetworkMonitor.h"
#include "Performance/PerfSessionState.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerformanceScreenModel.h"

#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"
#include "Support/ThemedScene.h"

#include <QtQuick/QQuickItem>

#include <QtCore/QSettings>

#include <memory>

using namespace Qt::StringLiterals;

/** The screen over both stores on the stand-in server, in virtual time. */
class PerformanceScreenTest : public PerfStoreServerTest
{
protected:
    void SetUp() override
    {
        // The base goes first, then the stored tab is dropped. QSettings outlives a test, so a tab
        // left by an earlier one would change what the next model opens on.
        PerfStoreServerTest::SetUp();
        QSettings().remove(QLatin1String(PerformanceScreenModel::kTabKey));
    }

    // Returns once the model has attached and the work behind it has settled. The spy is made
    // before start(), so a signal sent during start() is counted too. User and vessel must be set
    // before this call. A failed ASSERT here leaves only this helper, not the test that called it.
    void open(PerformanceScreenModel &screen)
    {
        QSignalSpy attached(&screen, &PerformanceScreenModel::attached);
        screen.start();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return attached.count() > 0; }));
        settle();
    }

    // Shares the virtual clock, so live refreshes come due only when a test advances time. File
    // work goes through the offline helper's file thread. It is declared before the services,
    // which are built from it.
    PerfSessionsStore sessions{client, time.clock(), folder(),
                               [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerformanceScreenModel::Services services{store, sessions, NetworkMonitor::shared()};
};

TEST_F(PerformanceScreenTest, WithoutVesselShowsTheDemoSessionsAnalysed)
{
    PerformanceScreenModel screen(services);
    // Before start() there is nothing to show yet, so the status is the loading text. The demo
    // appears only once the screen has opened.
    EXPECT_EQ(screen.statusText(), u"Chargement…"_s);
    open(screen);
    EXPECT_TRUE(screen.demo());
    EXPECT_EQ(screen.boatName(), u"Mon bateau"_s);
    EXPECT_EQ(store.key()->vessel, u"demo"_s);
    EXPECT_EQ(screen.statusText(), u"Démo · modifications locales"_s);
    EXPECT_TRUE(screen.canSave()); // never saved: Save stays offered
    EXPECT_FALSE(screen.canUndo());
    EXPECT_EQ(screen.tab(), u"sessions"_s);

    PerfSessionsViewModel &view = *screen.sessions();
    EXPECT_EQ(view.rows().size(), 5);
    EXPECT_EQ(view.countLine(), u"5 navigations"_s);
    // Either outcome ends the wait: an analysis was made, or the session holds too little for one.
    // Waiting on analysed() alone would time out in the second case.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view.analysed() || view.tooLittle(); }));
    EXPECT_EQ(view.cardTitle(), u"Séance de démonstration"_s);
    EXPECT_EQ(view.summaryTiles().size(), 4);
    EXPECT_TRUE(view.loadError().isEmpty());
}

TEST_F(PerformanceScreenTest, TheSessionUnderWayAdvancesWhileShownAndWhenShownAgain)
{
    // End of the live session in milliseconds, or 0 when the first session is not live. The 0
    // keeps a finished voyage at the head of the list from passing as progress.
    const auto liveEnd = [this] {
        return !sessions.sessions().empty() && sessions.sessions().front().kind == PerfSessionKind::live
                   ? sessions.sessions().front().end
                   : 0.0;
    };
    // Held by pointer so that the test can destroy the screen halfway and watch the store without
    // it.
    auto screen = std::make_unique<PerformanceScreenModel>(services);
    screen->setUserId(userId);
    screen->setVesselId(sailing);
    open(*screen);
    const double first = liveEnd();
    ASSERT_GT(first, 0) << "the stand-in server's voyage is under way";
    ASSERT_EQ(screen->sessions()->selectedId(), u"live"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->sessions()->analysed(); }));
    // Time of the last analysed sample. It is followed apart from the session's end, because the
    // list can move on while the analysis still stops at the old readings.
    const auto analysedTo = [&] {
        const std::vector<PerfSample> &samples = screen->sessions()->session()->analysis().samples;
        return samples.empty() ? 0.0 : samples.back().t;
    };
    const double analysedBefore = analysedTo();
    ASSERT_GT(analysedBefore, 0);

    // A minute of new readings on board: the list follows, and the open session is analysed again.
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(kPerfStoreNow + 60'000)}});
    // The server's clock has already moved, so the refresh that this step makes due finds a minute
    // of new readings. In the other order it could ask too early and find none.
    time.advance(PerfSessionsStore::kLiveRefresh);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return liveEnd() > first; }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->sessions()->analysed() && analysedTo() > analysedBefore; }));

    // Left for three minutes, then shown again: caught up at once.
    screen.reset();
    const double left = liveEnd();
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(kPerfStoreNow + 4 * 60'000)}});
    time.advance(std::chrono::minutes(3));
    // Runs whatever the three minutes made due, so that the equality below would show a refresh
    // that still went out.
    TestAsync::spin();
    EXPECT_EQ(liveEnd(), left) << "nothing is asked while the screen is gone";
    PerformanceScreenModel again(services);
    again.setUserId(userId);
    again.setVesselId(sailing);
    open(again);
    // The server went from one minute past the start to four, so the end can move by about three
    // minutes. Asking for more than two, 120,000 ms, leaves room for the gap between the last
    // reading and the clock.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return liveEnd() > left + 2 * 60'000; }));
}

TEST_F(PerformanceScreenTest, TodaysSailedDayShownFollowsTheNewReadingsOpenAndReopened)
{
    // Points into the store's own list, which a refresh can change. The test therefore looks the
    // day up again at each use and keeps only its id and end as values.
    const auto today = [this]() -> const PerfSessionItem * {
        for (const PerfSessionItem &item : sessions.sessions())
            if (item.kind == PerfSessionKind::day && item.isLive)
                return &item;
        return nullptr;
    };
    // Reads the open session before it checks analysed(), so a session must be selected when this
    // is called. It gives 0 while an analysis runs, which keeps a wait for a later time going.
    const auto analysedTo = [](PerformanceScreenModel &shown) {
        const std::vector<PerfSample> &samples = shown.sessions()->session()->analysis().samples;
        return shown.sessions()->analysed() && !samples.empty() ? samples.back().t : 0.0;
    };
    // Opens the screen on the sailing vessel and selects today's day by its id, since the live
    // session may be the one selected at first.
    const auto showToday = [&](PerformanceScreenModel &shown) {
        shown.setUserId(userId);
        shown.setVesselId(sailing);
        open(shown);
        ASSERT_TRUE(today()) << "the logbook's morning is the day the boat sails on";
        shown.sessions()->select(today()->id);
        ASSERT_EQ(shown.sessions()->selectedId(), today()->id);
    };
    auto screen = std::make_unique<PerformanceScreenModel>(services);
    showToday(*screen);
    // A fatal assertion inside the lambda returns from the lambda alone. Without this check the
    // test would go on and read through a null day.
    if (HasFatalFailure())
        return;
    const QString id = today()->id;
    ASSERT_TRUE(TestAsync::spinUntil([&] { return analysedTo(*screen) > 0; }));
    const double endBefore = today()->end;
    const double analysedBefore = analysedTo(*screen);

    // A minute of new readings with the day shown: its end moves on and its readings are analysed again.
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(kPerfStoreNow + 60'000)}});
    time.advance(PerfSessionsStore::kLiveRefresh);
    // The day is tested for null at each turn, as the list may be between two states while events
    // run.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return today() && today()->end > endBefore; }));
    EXPECT_EQ(screen->sessions()->selectedId(), id);
    // The expected text is built from the end as it now stands, so a subtitle still showing the
    // first end fails.
    EXPECT_EQ(screen->sessions()->subtitle(), u"Sortie · "_s + PerfSessionsStore::timeRange(today()->start, today()->end));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return analysedTo(*screen) > analysedBefore; }))
        << "the shown day still ends at its first end";

    // Left for three minutes, then shown again: the day runs on to the newest reading.
    screen.reset();
    const double left = today()->end;
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(kPerfStoreNow + 4 * 60'000)}});
    time.advance(std::chrono::minutes(3));
    PerformanceScreenModel again(services);
    showToday(again);
    if (HasFatalFailure())
        return;
    // The id has to survive a later end and a new screen, or the selection would be lost at each
    // refresh.
    EXPECT_EQ(today()->id, id);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return today() && today()->end > left + 2 * 60'000; }));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return analysedTo(again) > left + 2 * 60'000; }));
}

TEST_F(PerformanceScreenTest, SelectionIsKeptByIdAndAPartBeyondTheListAnalysesTheWholePeriod)
{
    PerformanceScreenModel screen(services);
    open(screen);
    PerfSessionsViewModel &view = *screen.sessions();
    // The id is copied out, as the rows can be rebuilt by the selection that follows.
    const QString second = view.rows().at(1).id;
    view.select(second);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view.analysed() || view.tooLittle(); }));
    EXPECT_EQ(view.selectedId(), second);
    EXPECT_TRUE(view.rows().at(1).selected);
    EXPECT_FALSE(view.rows().at(0).selected);

    // an index past the parts is the whole period, never a crash
    view.setSubIndex(99);
    // The new period may still be under analysis here, so three states are accepted and no result
    // is awaited.
    EXPECT_TRUE(view.analysed() || view.analysing() || view.tooLittle());
    view.select(u"no-such-session"_s); // gone from the list: the first session shows
    EXPECT_EQ(view.selectedId(), view.rows().at(0).id);
}

TEST_F(PerformanceScreenTest, TabTextThatNamesNoTabShowsTheSessions)
{
    // Written before the model exists, so the text is met as a stored value. Unlike a call to
    // setTab(), this is how an unknown name can arrive from an earlier run.
    QSettings().setValue(QLatin1String(PerformanceScreenModel::kTabKey), u"charts"_s);
    PerformanceScreenModel screen(services);
    EXPECT_EQ(screen.tab(), u"sessions"_s);
    screen.setTab(u"polar"_s);
    EXPECT_EQ(screen.tab(), u"polar"_s);
    EXPECT_EQ(QSettings().value(QLatin1String(PerformanceScreenModel::kTabKey)).toString(), u"polar"_s);
}

TEST_F(PerformanceScreenTest, NoticeShowsUntilClosed)
{
    PerformanceScreenModel screen(services);
    open(screen);
    store.setNotice(PerfNotice{u"Polaire restaurée."_s, true});
    // No spin is needed: the screen shows the store's notice as soon as it is set, with the
    // notice's second value read as its error flag.
    EXPECT_EQ(screen.noticeText(), u"Polaire restaurée."_s);
    EXPECT_TRUE(screen.noticeError());
    screen.dismissNotice();
    EXPECT_TRUE(screen.noticeText().isEmpty());
}

TEST_F(PerformanceScreenTest, SaveSendsTheWorkspaceToTheAccountAndTheStatusShowsItsDate)
{
    PerformanceScreenModel screen(services);
    screen.setUserId(userId);
    screen.setVesselId(inPort);
    screen.setVesselName(u"Escale"_s);
    open(screen);
    EXPECT_FALSE(screen.demo());
    EXPECT_EQ(store.key()->vessel, inPort);
    EXPECT_EQ(screen.boatName(), u"Escale"_s);
    const qint64 before = store.revision();
    if (store.workspace().savedAt > 0) // a saved copy offers no Save until changed
        store.editSpeed(0, 0, store.workspace().polar.speeds.at(0).at(0) + 0.1);
    ASSERT_TRUE(screen.canSave());
    screen.save();
    // save() raises the saving state before it returns, so Save and Undo are both withdrawn in the
    // same turn of the event loop.
    EXPECT_TRUE(screen.saving());
    EXPECT_FALSE(screen.canSave()) << "no second save while one runs";
    EXPECT_FALSE(screen.canUndo());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen.saving(); }));
    settle();
    EXPECT_GT(store.revision(), before);
    EXPECT_FALSE(screen.dirty());
    // Only the start of the text is compared, since the date after it depends on the save.
    EXPECT_TRUE(screen.statusText().startsWith(u"Enregistrée le "_s)) << screen.statusText().toStdString();
    EXPECT_FALSE(screen.canSave());
    EXPECT_FALSE(screen.noticeError());
}

namespace {

const QByteArray kScreenScene = R"(
import QtQuick
import PelorinLink.Performance
PerformanceScreen {}
)";

} // namespace

/** The screen offscreen in each theme, over both stores on the stand-in server. */
class PerformanceScreenViewTest : public PerformanceScreenTest, public testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    // The preferences are put in the services before a test builds its model from them. The empty
    // settings hide no block, and a test that wants one hidden sets its own.
    void SetUp() override
    {
        PerformanceScreenTest::SetUp();
        m_scene.setUp(GetParam().preference);
        preferences.setSettings({});
        services.preferences = &preferences;
    }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
    PreferencesStore preferences{client, Clock::shared(), CacheFile::dataFolder(QStringLiteral("perf-screen-view"))};
};

TEST_P(PerformanceScreenViewTest, ShowsTheDemoSessionWithItsAnalysisAndMovesTheHeaderWhenNarrow)
{
    PerformanceScreenModel screen(services);
    open(screen);
    PerfSessionsViewModel &view = *screen.sessions();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view.analysed(); }));
    ASSERT_TRUE(m_scene.open(kScreenScene, {1200, 2400}, {{u"screen"_s, QVariant::fromValue(&screen)}}));
    m_scene.settle();
    EXPECT_EQ(m_scene.text(u"performanceStatus"_s), u"Démo · modifications locales"_s);
    EXPECT_EQ(m_scene.text(u"performanceBoat"_s), u"Mon bateau · Performance"_s);
    for (const char *shown : {"sessionsRail", "sessionHeader", "sessionBlocks", "traceBlock", "polarBlock", "coachingBlock"}) {
        QQuickItem *item = m_scene.item(QString::fromLatin1(shown));
        ASSERT_TRUE(item) << shown;
        EXPECT_TRUE(item->isVisible()) << shown;
    }
    EXPECT_TRUE(m_scene.item(u"summaryTiles"_s));
    EXPECT_FALSE(m_scene.item(u"offlineBanner"_s)); // shown items only
    EXPECT_FALSE(m_scene.item(u"noticeRow"_s));
    m_scene.screenshot(u"performance"_s, u"screen"_s);

    // The notice is set on the store and closed by a click in the view, so the check that follows
    // covers the whole way back from button to store.
    store.setNotice(PerfNotice{u"Version enregistrée sur cet appareil."_s, false});
    m_scene.settle();
    ASSERT_TRUE(m_scene.item(u"closeNotice"_s));
    m_scene.click(m_scene.item(u"closeNotice"_s));
    EXPECT_FALSE(store.notice());

    m_scene.resize({520, 2400});
    m_scene.settle();
    const QQuickItem *rail = m_scene.item(u"sessionsRail"_s);
    const QQuickItem *detail = m_scene.item(u"sessionDetail"_s);
    ASSERT_TRUE(rail && detail);
    EXPECT_GT(detail->y(), rail->y()) << "narrow: the detail comes under the rail";
    m_scene.screenshot(u"performance"_s, u"screen-narrow"_s);

    // another tab replaces the sessions workspace: the sails editor, the progress
    screen.setTab(u"sails"_s);
    m_scene.settle();
    EXPECT_FALSE(m_scene.item(u"sessionsRail"_s));
    EXPECT_TRUE(m_scene.item(u"sailsWardrobe"_s));
    screen.setTab(u"progress"_s);
    m_scene.settle();
    EXPECT_FALSE(m_scene.item(u"sailsWardrobe"_s));
    EXPECT_TRUE(m_scene.item(u"progressPlace"_s));
    m_scene.close(); // before the screen's model goes
}

TEST_P(PerformanceScreenViewTest, HidingTheSummaryKeepsTheHeadersFooterLine)
{
    // Set before the model is built and the scene opened, so the first layout already lacks the
    // block. The header's polar line and the other blocks must not go with it.
    preferences.setSettings({{u"hiddenSessionBlocks"_s, JSONValue(JSONValue::Array{JSONValue("summary")})}});
    PerformanceScreenModel screen(services);
    open(screen);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen.sessions()->analysed(); }));
    ASSERT_TRUE(m_scene.open(kScreenScene, {1200, 1600}, {{u"screen"_s, QVariant::fromValue(&screen)}}));
    m_scene.settle();
    EXPECT_FALSE(m_scene.item(u"summaryTiles"_s));
    EXPECT_TRUE(m_scene.item(u"headerPolar"_s));
    EXPECT_TRUE(m_scene.item(u"kpisBlock"_s));
    m_scene.close();
}

// Repeats the two view tests once per theme. The plain screen tests of the base class are not
// repeated.
INSTANTIATE_TEST_SUITE_P(Themes, PerformanceScreenViewTest, TestQuick::kThemes, TestQuick::themeName);
