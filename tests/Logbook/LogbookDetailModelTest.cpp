// The outing page's model: its texts and replay request from the outing record as tables, and
// against the devserver in virtual time its three tasks (history, journal, tile prefetch), the
// retry, the page without a vessel, the replay's module switch, and a page that goes while its
// tasks still run.
#include "Logbook/LogbookDetailModel.h"

#include "LogbookServer.h"

#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookRules.h"
#include "Logbook/LogbookStore.h"
#include "Shared/PreferencesStore.h"

#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QWheelEvent>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDetailHourMs = 3'600'000;

/** A sailed day of two hours, 14 March 2026 from 10:00 local time, with every figure. */
LogbookOuting detailDay()
{
    // The figures have more digits than the tiles show: 12.345 becomes 12,3, 5.04 becomes 5,0 and
    // 7.96 becomes 8,0. The name, the navigation id and the point count stay unset, so a test that
    // needs them sets them itself.
    LogbookOuting outing;
    // Built from local time, as the expected texts are, so the tests hold in whatever time zone
    // they run.
    outing.startTs = QDateTime(QDate(2026, 3, 14), QTime(10, 0)).toMSecsSinceEpoch();
    outing.endTs = outing.startTs + 2 * kDetailHourMs;
    outing.day = u"2026-03-14"_s;
    outing.distanceNm = 12.345;
    outing.avgSog = 5.04;
    outing.maxSog = 7.96;
    outing.avgTws = 11.0;
    outing.maxTws = 18.25;
    outing.prevailingTwd = 245.5;
    return outing;
}

// Fixes the locale to French for the text tests, since the expected figures use a decimal comma.
class LogbookDetailTextsTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(u"fr_FR"_s)); }
    void TearDown() override { QLocale::setDefault(previous); }

    // A default-constructed QLocale takes the default in force at that moment. As a member it is
    // built before SetUp changes the default, so it holds the value that TearDown puts back.
    const QLocale previous;
};

TEST_F(LogbookDetailTextsTest, TitleIsTheNameElseTheLongDate)
{
    LogbookOuting day = detailDay();
    EXPECT_EQ(LogbookDetail::title(day), LogbookDates::longDate(day.startTs));
    // The expected text is put together from the LogbookDates helpers. This checks which parts
    // appear and in what order, not how a date is written.
    EXPECT_EQ(LogbookDetail::subtitle(day), LogbookDates::longDate(day.startTs) + u" · "_s
                                                + LogbookDates::time(day.startTs) + u" → "_s
                                                + LogbookDates::time(day.endTs) + u" · "_s
                                                + LogbookDates::duration(day.startTs, day.endTs));
    day.name = u"Tour de Houat"_s;
    EXPECT_EQ(LogbookDetail::title(day), u"Tour de Houat"_s);
}

TEST_F(LogbookDetailTextsTest, AWindowOverSeveralDaysNamesTheDayOfItsEnd)
{
    // Both ends fall at 09:04, three days apart. Without the day of the end the subtitle would
    // read "09:04 → 09:04", as if the outing had lasted no time.
    LogbookOuting window = detailDay();
    window.navigationId = u"nav-1"_s;
    window.startTs = QDateTime(QDate(2026, 3, 14), QTime(9, 4)).toMSecsSinceEpoch();
    window.endTs = QDateTime(QDate(2026, 3, 17), QTime(9, 4)).toMSecsSinceEpoch();
    const QString subtitle = LogbookDetail::subtitle(window);
    EXPECT_TRUE(subtitle.startsWith(LogbookDates::longDate(window.startTs) + u" · 09:04 → "_s)) << qPrintable(subtitle);
    EXPECT_TRUE(subtitle.contains(u" → "_s + LogbookDates::shortDay(window.endTs) + u" 09:04 · "_s)) << qPrintable(subtitle);
    EXPECT_FALSE(subtitle.contains(u"09:04 → 09:04"_s));
}

struct PositionsCase
{
    const char *name;
    std::optional<int> pointCount;
    int loaded;
    QString expected;
};

// The text fixture already brings the GoogleTest base class, so the parameter comes from
// WithParamInterface. TestWithParam would add a second Test base and make the fixture ambiguous.
class LogbookDetailPositionsTest : public LogbookDetailTextsTest, public ::testing::WithParamInterface<PositionsCase>
{
};

TEST_P(LogbookDetailPositionsTest, CountsTheRecordElseTheLoadedPoints)
{
    LogbookOuting outing = detailDay();
    outing.pointCount = GetParam().pointCount;
    EXPECT_EQ(LogbookDetail::positions(outing, GetParam().loaded), GetParam().expected);
}

// A count in the record wins even when fewer points are loaded: 1432 stays 1432 with 80 loaded.
// Zero takes the singular, as French does, and thousands are not grouped.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogbookDetailPositionsTest,
    ::testing::Values(PositionsCase{"RecordBeforeAnyLoad", 1432, 0, u"1432 positions"_s},
                      PositionsCase{"RecordWinsOverLoaded", 1432, 80, u"1432 positions"_s},
                      PositionsCase{"NothingLoaded", std::nullopt, 0, u"0 position"_s},
                      PositionsCase{"Loaded", std::nullopt, 2500, u"2500 positions"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogbookDetailTextsTest, TilesHaveOneDecimalADashForAMissingFigureAndNoUnitForTheDuration)
{
    LogbookOuting outing = detailDay();
    // One figure is absent and the other is not a number. Both must end as a dash, while the unit
    // beside them stays.
    outing.avgTws.reset();
    outing.maxTws = std::numeric_limits<double>::quiet_NaN();
    const std::vector<LogbookDetail::Tile> expected{
        {u"Distance"_s, u"12,3"_s, u"NM"_s, u"brand"_s},
        {u"Durée"_s, LogbookDates::duration(outing.startTs, outing.endTs), QString(), u"neutral"_s},
        {u"Vitesse moy."_s, u"5,0"_s, u"kn"_s, u"brand"_s},
        {u"Vitesse max"_s, u"8,0"_s, u"kn"_s, u"ok"_s},
        {u"Vent moyen"_s, u"—"_s, u"kn"_s, u"neutral"_s},
        {u"Vent max"_s, u"—"_s, u"kn"_s, u"warn"_s},
    };
    // Compares whole vectors, so the order of the tiles and their tone count as much as the texts.
    EXPECT_EQ(LogbookDetail::tiles(outing), expected);
}

struct DirectionCase
{
    const char *name;
    std::optional<double> twd;
    QString expected;
};

class LogbookDetailDirectionTest : public LogbookDetailTextsTest, public ::testing::WithParamInterface<DirectionCase>
{
};

TEST_P(LogbookDetailDirectionTest, RoundsToTheNearestDegreeHalvesUp)
{
    LogbookOuting outing = detailDay();
    outing.prevailingTwd = GetParam().twd;
    EXPECT_EQ(LogbookDetail::windDirection(outing), u"Direction moyenne du vent "_s + GetParam().expected);
}

// 245.5 goes up to 246 and 244.4 down to 244. Zero is a real direction, north, and must not be
// taken for a missing one. An absent or infinite value gives a dash without the degree sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogbookDetailDirectionTest,
    ::testing::Values(DirectionCase{"Half", 245.5, u"246°"_s}, DirectionCase{"Below", 244.4, u"244°"_s},
                      DirectionCase{"North", 0.0, u"0°"_s}, DirectionCase{"None", std::nullopt, u"—"_s},
                      DirectionCase{"NotFinite", std::numeric_limits<double>::infinity(), u"—"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// One replay request case. With reversed set, the outing's start and end are swapped before the
// request is made.
struct ReplayCase
{
    const char *name;
    std::optional<QString> navigationId;
    std::optional<QString> outingName;
    bool reversed;
    std::optional<QString> day;
};

class LogbookDetailReplayRequestTest : public LogbookDetailTextsTest, public ::testing::WithParamInterface<ReplayCase>
{
};

TEST_P(LogbookDetailReplayRequestTest, CarriesTheDayOfADayAndBoundsInOrder)
{
    const ReplayCase &c = GetParam();
    LogbookOuting outing = detailDay();
    outing.navigationId = c.navigationId;
    outing.name = c.outingName;
    // Read before the swap, so early and late stay in true order whatever the outing then says.
    const qint64 early = outing.startTs;
    const qint64 late = outing.endTs;
    if (c.reversed)
        std::swap(outing.startTs, outing.endTs);
    const QUuid id = QUuid::createUuid();
    const NavigationReplay::Request request = LogbookDetail::replayRequest(outing, id);
    EXPECT_EQ(request.id, id);
    EXPECT_EQ(request.start, early);
    EXPECT_EQ(request.end, late);
    // The day goes along only for an outing without a navigation id; a navigation window is
    // described by its bounds alone.
    EXPECT_EQ(request.day, c.day);
    // Without a name, the title comes from the start as the outing holds it, which after the swap
    // is the later moment. Both lie on the same day here, so the date is the same.
    EXPECT_EQ(request.title, c.outingName.value_or(LogbookDates::longDate(outing.startTs)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogbookDetailReplayRequestTest,
    ::testing::Values(ReplayCase{"SailedDay", std::nullopt, std::nullopt, false, u"2026-03-14"_s},
                      ReplayCase{"NavigationWindow", u"nav-1"_s, u"Croisière"_s, false, std::nullopt},
                      ReplayCase{"EndBeforeStart", std::nullopt, std::nullopt, true, u"2026-03-14"_s},
                      ReplayCase{"WindowEndBeforeStart", u"nav-2"_s, u"Retour"_s, true, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The page against the devserver.

class LogbookDetailModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier run left on disk, so that a cached history or journal can't stand
        // in for a reply from the server.
        QDir(folder).removeRecursively();
        // Moves virtual time forward by the gap between the machine's clock and the shared clock,
        // which brings the two together before anything loads.
        s.time.advance(std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch() - Clock::shared().epochMs()));
        // Waits for the store to be attached to the first vessel, so a page made by a test finds
        // it ready.
        TestAsync::await(store.attach(s.vessel()));
    }

    /** A page of `outing` whose prefetch records its trace and waits until its token fires. */
    [[nodiscard]] std::unique_ptr<LogbookDetailModel> makePage(const LogbookOuting &outing)
    {
        LogbookDetailModel::Services services{
            store,
            LogbookHistoryModel::Services{s.client(), store, folder + u"/logbook"_s},
            LogbookJournalModel::Services{s.client(), outbox, store, Clock::shared(), folder + u"/logbook"_s},
            &outbox,
            [this](std::vector<LogbookTracePoint> trace, CancelToken token) -> QCoro::Task<> {
                prefetched.push_back(trace.size());
                prefetchTokens.push_back(token);
                co_return;
            },
            &replays,
            [this] { return module; },
            [this](AppModule next) {
                // Counts calls as well as keeping the module, so that a needless switch to the
                // same module would show.
                module = next;
                ++moduleSwitches;
            }};
        return std::make_unique<LogbookDetailModel>(outing, services);
    }

    [[nodiscard]] QString historyPath() const { return u"/api/v1/vessels/"_s + s.vessel() + u"/history"_s; }

    /** Runs the event loop until the page's history and journal are both in. */
    static void awaitSettled(const LogbookDetailModel &page)
    {
        // A fatal assertion in a helper returns from the helper only. On a timeout the test is
        // marked as failed but carries on with its next line.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.loading() && !page.journal()->loading(); }));
    }

    // The order of these members matters. The server and the folder come first because the objects
    // below are built from them, the preferences come before the store that uses them, and
    // destruction runs the other way round.
    LogbookServer s;
    const QString folder = logbookTestFolder();
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    LogbookOutbox outbox{LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder + u"/outbox"_s}};
    NavigationReplay replays;
    // Starts on the logbook, so the first replay of a test has to switch the module exactly once.
    AppModule module = AppModule::Case::Logbook;
    int moduleSwitches = 0;
    std::vector<size_t> prefetched;
    std::vector<CancelToken> prefetchTokens;
    const LogbookOuting recent = logbookRecentNavigation(u"nav-detail"_s, u"Baie de Quiberon"_s);
};

TEST_F(LogbookDetailModelTest, ShownItLoadsTheHistoryBindsTheJournalAndReplaysOnTheNavigationMap)
{
    auto page = makePage(recent);
    page->setVesselId(s.vessel());
    // Loading is already true once the vessel is set, before the page is shown and before any
    // request goes out. The first frame would otherwise look like an outing without history.
    EXPECT_TRUE(page->loading()) << "the loading row shows from the first frame";
    EXPECT_FALSE(page->canReplay());
    // A refused replay returns false and leaves no request behind.
    EXPECT_FALSE(page->replay());
    EXPECT_EQ(replays.request(), std::nullopt);

    page->setShown(true);
    awaitSettled(*page);
    EXPECT_EQ(page->errorText(), QString());
    ASSERT_GT(page->history()->pointCount(), 0);
    // The outing has no count of its own, so the text falls back to the points just loaded.
    EXPECT_EQ(page->positions(), QString::number(page->history()->pointCount()) + u" positions"_s);
    ASSERT_TRUE(page->journal()->journal().has_value());
    EXPECT_EQ(page->journal()->cadence(), store.cadence());
    ASSERT_TRUE(page->canReplay());

    ASSERT_TRUE(page->replay());
    ASSERT_TRUE(replays.request().has_value());
    // The id is random, so it is taken from the request itself; the comparison then covers the
    // bounds, the day and the title.
    EXPECT_EQ(*replays.request(), LogbookDetail::replayRequest(recent, replays.request()->id));
    EXPECT_FALSE(replays.request()->id.isNull());
    EXPECT_EQ(module, AppModule(AppModule::Case::Navigation));
    EXPECT_EQ(moduleSwitches, 1);

    // The second replay is of the same outing, so the new id is the only thing that tells the two
    // requests apart.
    const QUuid first = replays.request()->id;
    ASSERT_TRUE(page->replay());
    EXPECT_NE(replays.request()->id, first) << "each replay is a new request";
    EXPECT_EQ(moduleSwitches, 1) << "already on navigation: the module stays";
}

TEST_F(LogbookDetailModelTest, WithoutAVesselNothingRunsNothingLoadsAndNothingReplays)
{
    auto page = makePage(recent);
    page->setShown(true);
    // Turns the event loop, so that a task started by mistake gets the chance to show itself
    // before the checks.
    TestAsync::spin();
    EXPECT_FALSE(page->hasVessel());
    EXPECT_FALSE(page->loading()) << "no endless loading row";
    EXPECT_FALSE(page->history()->loading());
    EXPECT_EQ(page->history()->pointCount(), 0);
    EXPECT_FALSE(page->journal()->journal().has_value());
    EXPECT_FALSE(page->canReplay());
    EXPECT_FALSE(page->replay());
    EXPECT_EQ(replays.request(), std::nullopt);
    EXPECT_EQ(moduleSwitches, 0);
    EXPECT_EQ(page->positions(), u"0 position"_s);
}

TEST_F(LogbookDetailModelTest, RetryClearsTheErrorAndLoadsAgain)
{
    s.fault(historyPath(), u"GET"_s, 500);
    auto page = makePage(recent);
    page->setVesselId(s.vessel());
    page->setShown(true);
    awaitSettled(*page);
    EXPECT_EQ(page->errorText(), LogbookHistoryModel::kLoadFailedText);
    EXPECT_FALSE(page->canReplay());

    // Requests are held before the retry sends its own. That keeps the page in its loading state
    // long enough to see that the old error has gone, and the release then lets the reply through.
    s.holdRequests();
    s.fault(historyPath(), u"GET"_s, 0, 1, 1000);
    page->retry();
    // The key counts the retries, so it stands at 1 after the first.
    EXPECT_EQ(page->reloadKey(), 1);
    EXPECT_EQ(page->errorText(), QString()) << "cleared when the new load starts";
    EXPECT_TRUE(page->loading());
    s.awaitHeld(1);
    s.release(1000);
    awaitSettled(*page);
    EXPECT_EQ(page->errorText(), QString());
    EXPECT_GT(page->history()->pointCount(), 0);
    EXPECT_TRUE(page->canReplay());
}

TEST_F(LogbookDetailModelTest, LeavingCancelsTheThreeTasks)
{
    LogbookOuting outing = recent;
    // Two points are the least for which tiles are fetched. With a shorter trace only two of the
    // three tasks would run.
    outing.trace = std::vector<LogbookTracePoint>{{47.5, -3.1}, {47.6, -3.0}};
    s.holdRequests();
    s.fault(historyPath(), u"GET"_s, 0, 1, 5000);
    s.fault(s.journalPath(s.vessel()), u"GET"_s, 0, 1, 5000);
    auto page = makePage(outing);
    page->setVesselId(s.vessel());
    page->setShown(true);
    // Waits until both the history and the journal request are on hold, so leaving really
    // interrupts them.
    s.awaitHeld(2);
    // One call with two trace points: the braces make a vector of one element whose value is 2.
    ASSERT_EQ(prefetched, std::vector<size_t>{2});
    EXPECT_FALSE(prefetchTokens.front().isCancelled());

    // The token and the loading flag are checked straight after this call, with no turn of the
    // event loop between, so the cancel has to take effect at once.
    page->setShown(false);
    EXPECT_TRUE(prefetchTokens.front().isCancelled());
    EXPECT_FALSE(page->history()->loading());
    int adoptedPoints = 0;
    // Connected after leaving, so it counts only what the history takes from here on. The dropped
    // reply must add nothing and the second showing exactly one.
    QObject::connect(page->history(), &LogbookHistoryModel::pointsChanged, [&] { ++adoptedPoints; });
    s.release(5000);
    // The journal's reply still comes (and is kept on disk), but the page takes nothing of it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return QFileInfo::exists(page->journal()->cacheFile()); }));
    // One more turn of the loop, so that a late history reply that was wrongly kept would be seen
    // by the checks below.
    TestAsync::spin();
    EXPECT_EQ(page->history()->pointCount(), 0) << "the history reply was dropped";
    EXPECT_EQ(page->errorText(), QString());

    page->setShown(true);
    awaitSettled(*page);
    EXPECT_GT(page->history()->pointCount(), 0) << "shown again, it loads again";
    EXPECT_EQ(adoptedPoints, 1) << "only the new load's points, never the left one's";
    EXPECT_TRUE(page->journal()->journal().has_value());
    // Showing the page again starts the prefetch again too, so there are now two calls.
    EXPECT_EQ(prefetched.size(), 2U);
}

TEST_F(LogbookDetailModelTest, APageThatGoesWhileItsTasksRunIsTouchedByNothing)
{
    s.holdRequests();
    s.fault(historyPath(), u"GET"_s, 0, 1, 5000);
    s.fault(s.journalPath(s.vessel()), u"GET"_s, 0, 1, 5000);
    auto page = makePage(recent);
    page->setVesselId(s.vessel());
    page->setShown(true);
    s.awaitHeld(2);
    // Destroys the page with two requests still open. The release below lets their replies arrive
    // with no page left to take them, and the spin gives any waiting code its turn.
    page.reset();
    s.release(5000);
    TestAsync::spin();
    EXPECT_EQ(replays.request(), std::nullopt);
}

// No value for tracePoints is an outing without a trace; zero is a trace that exists but is empty.
// Neither may start a fetch.
struct PrefetchCase
{
    const char *name;
    std::optional<int> tracePoints;
    std::vector<size_t> expected;
};

class LogbookDetailPrefetchTest : public LogbookDetailModelTest, public ::testing::WithParamInterface<PrefetchCase>
{
};

TEST_P(LogbookDetailPrefetchTest, FetchesTheTilesOfAnOwnTraceOfTwoPointsOrMore)
{
    LogbookOuting outing = recent;
    if (GetParam().tracePoints) {
        // Creates the empty trace first, so that a count of zero leaves a trace without points and
        // not a missing one.
        outing.trace.emplace();
        for (int i = 0; i < *GetParam().tracePoints; ++i)
            outing.trace->push_back({47.5 + 0.01 * i, -3.1});
    }
    auto page = makePage(outing);
    // No vessel is set and the event loop is not turned before the check. The prefetch therefore
    // depends on the trace alone and starts within this call.
    page->setShown(true);
    EXPECT_EQ(prefetched, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogbookDetailPrefetchTest,
                         ::testing::Values(PrefetchCase{"NoTrace", std::nullopt, {}}, PrefetchCase{"Empty", 0, {}},
                                           PrefetchCase{"OnePoint", 1, {}}, PrefetchCase{"TwoPoints", 2, {2}},
                                           PrefetchCase{"Many", 40, {40}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogbookDetailModelTest, AnotherVesselWhileShownLoadsItsOwnHistoryOnly)
{
    s.holdRequests();
    s.fault(historyPath(), u"GET"_s, 0, 1, 5000);
    // The second vessel's history fails at once while the first one's is on hold. The page can
    // settle on the second load although the first is still open, and the error can only be the
    // second vessel's.
    s.fault(u"/api/v1/vessels/"_s + s.vessel(1) + u"/history"_s, u"GET"_s, 500);
    auto page = makePage(recent);
    page->setVesselId(s.vessel());
    page->setShown(true);
    s.awaitHeld(1);
    page->setVesselId(s.vessel(1));
    EXPECT_EQ(page->history()->vesselId(), s.vessel(1));
    awaitSettled(*page);
    EXPECT_EQ(page->errorText(), LogbookHistoryModel::kLoadFailedText);
    // The first vessel's reply now comes after the second load has ended. Taken over by mistake,
    // it would put one boat's track on another's page.
    s.release(5000);
    TestAsync::spin();
    EXPECT_EQ(page->history()->pointCount(), 0) << "the first vessel's late reply is not this vessel's";
    EXPECT_FALSE(page->canReplay());

    // Taking the vessel away while the page is shown must end the loading state as well, as there
    // is nothing left to wait for.
    page->setVesselId(std::nullopt);
    EXPECT_FALSE(page->loading());
    EXPECT_FALSE(page->canReplay());
}

// ---- The view.

class LogbookDetailViewTest : public LogbookDetailModelTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void TearDown() override
    {
        // The view goes before its page.
        scene.close();
        // Deletes the page once no view is bound to it, and before the scene itself is taken down.
        held.reset();
        scene.tearDown();
    }

    QQuickItem *show(LogbookDetailModel &page, QSize size)
    {
        // The theme is set before the view is loaded, so its first frame is already in the right
        // colours.
        scene.setUp(GetParam().preference);
        return scene.open(QUrl(u"qrc:/PelorinLink/Logbook/qml/LogbookDetailView.qml"_s), size,
                          {{u"page"_s, QVariant::fromValue(&page)}});
    }

    // The item's rectangle in scene coordinates, which makes items with different parents
    // comparable. A missing item gives an empty rectangle, so its width of 0 or its isValid()
    // shows the miss instead of a crash.
    [[nodiscard]] QRectF box(const QString &name) const
    {
        QQuickItem *item = scene.item(name);
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }

    TestQuick::ThemedScene scene;
    // Held by the fixture and not by the test. When an ASSERT leaves a test early, a local page
    // would die with the view still open, whereas here TearDown still closes the view first.
    std::unique_ptr<LogbookDetailModel> held;
};

TEST_P(LogbookDetailViewTest, WideItStandsTwoByTwoAndReplaysFromTheToolbar)
{
    held = makePage(recent);
    LogbookDetailModel *page = held.get();
    page->setVesselId(s.vessel());
    QQuickItem *root = show(*page, {1100, 1300});
    ASSERT_TRUE(root);
    // The test never calls setShown: the view does so when it becomes visible, and takes it back
    // when hidden.
    EXPECT_TRUE(page->shown()) << "visible: its tasks run";
    EXPECT_EQ(scene.text(u"logbookDetailTitle"_s), u"Baie de Quiberon"_s);
    EXPECT_EQ(scene.text(u"logbookDetailSubtitle"_s), page->subtitle());
    awaitSettled(*page);
    // The model is ready before the items have followed it; this lets the bindings and the layout
    // catch up before anything is measured.
    scene.settle();
    EXPECT_FALSE(scene.item(u"logbookDetailLoading"_s));
    EXPECT_FALSE(scene.item(u"logbookDetailError"_s));
    const QRectF map = box(u"logbookDetailMapCard"_s);
    const QRectF stats = box(u"logbookDetailStatsCard"_s);
    // Side by side, the figures have a fixed width of 380 and share their top edge with the map
    // card to their left.
    EXPECT_DOUBLE_EQ(stats.width(), 380);
    EXPECT_GT(stats.left(), map.right());
    EXPECT_DOUBLE_EQ(stats.top(), map.top());
    EXPECT_DOUBLE_EQ(box(u"logbookDetailMap"_s).height(), 360);
    scene.screenshot(u"logbook"_s, u"detail-wide"_s);

    ASSERT_TRUE(scene.item(u"logbookDetailToolbarReplay"_s)->isEnabled());
    ASSERT_TRUE(scene.item(u"logbookDetailReplay"_s)->isEnabled());
    scene.click(scene.item(u"logbookDetailToolbarReplay"_s));
    ASSERT_TRUE(replays.request().has_value());
    // This outing has a navigation id, so its request carries no day.
    EXPECT_EQ(replays.request()->day, std::nullopt);
    EXPECT_EQ(module, AppModule(AppModule::Case::Navigation));

    // Clears the first request, so that the one found next can only come from the key press. The
    // module is left on navigation, which is why the count of switches stays at 1 to the end.
    replays.close();
    QTest::keyClick(scene.window(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(replays.request().has_value()) << "Ctrl+P replays too";
    const QUuid byKey = replays.request()->id;
    scene.click(scene.item(u"logbookDetailReplay"_s));
    ASSERT_TRUE(replays.request().has_value());
    EXPECT_NE(replays.request()->id, byKey) << "and so does the header's button";
    EXPECT_EQ(moduleSwitches, 1);

    root->setVisible(false);
    EXPECT_FALSE(page->shown()) << "gone: its tasks stop";
}

TEST_P(LogbookDetailViewTest, TheWheelOverTheMapScrollsThePage)
{
    held = makePage(recent);
    LogbookDetailModel *page = held.get();
    page->setVesselId(s.vessel());
    // A height of 640 is less than the content needs, so the page can scroll; the assertion on
    // contentHeight below makes sure of it.
    QQuickItem *root = show(*page, {1100, 640});
    ASSERT_TRUE(root);
    awaitSettled(*page);
    scene.settle();
    const QRectF map = box(u"logbookDetailMap"_s);
    ASSERT_TRUE(map.isValid());
    QQuickItem *wheel = scene.item(u"logbookTraceMapWheel"_s);
    ASSERT_TRUE(wheel);
    // The page's own scrolling view: the Flickable the map is laid in.
    QQuickItem *flickable = wheel;
    // Climbs from the map's wheel area to the nearest Flickable around it. The class is matched by
    // name because QQuickFlickable is not in Qt's public headers.
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    ASSERT_TRUE(flickable);
    ASSERT_GT(flickable->property("contentHeight").toDouble(), flickable->height()) << "the page must scroll";
    const double before = flickable->property("contentY").toDouble();
    const QPointF at = map.center();
    for (int notch = 0; notch < 3; ++notch) {
        // An angle of 120 is one notch of a standard wheel, and the minus sign turns it towards
        // the user, which scrolls down. Three notches must raise contentY.
        QWheelEvent event(at, scene.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Sent to the window, which passes it to the item under the pointer. The map therefore
        // gets the event first, as it would from a real mouse.
        QCoreApplication::sendEvent(scene.window(), &event);
    }
    TestAsync::spin();
    EXPECT_GT(flickable->property("contentY").toDouble(), before);
}

TEST_P(LogbookDetailViewTest, TheFirstFrameHasTheHeaderAndFiguresBeforeTheHistoryArrives)
{
    s.holdRequests();
    s.fault(historyPath(), u"GET"_s, 0, 1, 5000);
    held = makePage(recent);
    LogbookDetailModel *page = held.get();
    page->setVesselId(s.vessel());
    QQuickItem *root = show(*page, {1100, 1300});
    ASSERT_TRUE(root);
    // Renders a frame and reads it back while the history request is on hold, so what is checked
    // next was there without any reply.
    const QImage first = scene.window()->grabWindow();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(page->loading()) << "the history is still on its way";
    EXPECT_EQ(scene.text(u"logbookDetailTitle"_s), u"Baie de Quiberon"_s);
    EXPECT_EQ(scene.text(u"logbookDetailSubtitle"_s), page->subtitle());
    QQuickItem *tile = scene.item(u"logbookDetailTile"_s);
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->property("value").toString().isEmpty());
    EXPECT_GT(tile->height(), 0) << "laid out in that frame";
    EXPECT_TRUE(scene.item(u"logbookDetailLoading"_s));
    // Lets the held reply through and waits for the page to settle, so the test does not end with
    // a load still running.
    s.awaitHeld(1);
    s.release(5000);
    awaitSettled(*page);
}

TEST_P(LogbookDetailViewTest, NarrowItStacksTheCardsAndShowsTheFailedLoad)
{
    // Only the first load fails. The click on the retry button below gets a good reply although
    // nothing is reset in between.
    s.fault(historyPath(), u"GET"_s, 500);
    held = makePage(recent);
    LogbookDetailModel *page = held.get();
    page->setVesselId(s.vessel());
    QQuickItem *root = show(*page, {600, 1300});
    ASSERT_TRUE(root);
    awaitSettled(*page);
    scene.settle();
    EXPECT_TRUE(scene.item(u"logbookDetailError"_s));
    EXPECT_FALSE(scene.item(u"logbookDetailReplay"_s)->isEnabled());
    const QRectF map = box(u"logbookDetailMapCard"_s);
    const QRectF stats = box(u"logbookDetailStatsCard"_s);
    // At 600 wide the cards are stacked: the figures lie below the map and take its full width,
    // and the map is lower than in the wide layout, 290 instead of 360.
    EXPECT_GT(stats.top(), map.bottom());
    EXPECT_DOUBLE_EQ(stats.width(), map.width());
    EXPECT_DOUBLE_EQ(box(u"logbookDetailMap"_s).height(), 290);
    EXPECT_DOUBLE_EQ(map.left(), 16);
    scene.screenshot(u"logbook"_s, u"detail-narrow-failed"_s);

    scene.click(scene.item(u"logbookDetailRetry"_s));
    EXPECT_EQ(page->reloadKey(), 1);
    // Waits for the second load before looking for the error row; right after the click the page
    // would still be loading.
    awaitSettled(*page);
    scene.settle();
    EXPECT_FALSE(scene.item(u"logbookDetailError"_s));
    EXPECT_TRUE(scene.item(u"logbookDetailReplay"_s)->isEnabled());
}

TEST_P(LogbookDetailViewTest, WithoutAVesselItShowsTheEmptyStateOnly)
{
    // The page gets no vessel, although the store has one attached: the view goes by the page
    // alone.
    held = makePage(recent);
    LogbookDetailModel *page = held.get();
    QQuickItem *root = show(*page, {900, 900});
    ASSERT_TRUE(root);
    scene.settle();
    EXPECT_TRUE(scene.item(u"logbookDetailNoVessel"_s));
    EXPECT_FALSE(scene.item(u"logbookDetailLoading"_s));
    EXPECT_FALSE(scene.item(u"logbookDetailTitle"_s)) << "nothing of the outing";
    // The toolbar's button stays in place and is only disabled, unlike the title, which is not
    // there at all.
    EXPECT_FALSE(scene.item(u"logbookDetailToolbarReplay"_s)->isEnabled());
    scene.screenshot(u"logbook"_s, u"detail-no-vessel"_s);
}

// Runs each view test once per theme, so the measurements have to hold in all of them.
INSTANTIATE_TEST_SUITE_P(Themes, LogbookDetailViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
