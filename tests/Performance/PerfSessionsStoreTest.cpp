/*
 * Runs PerfSessionsStore against a DevServer through a real APIClient and checks what it lists,
 * what it reports as an error, what it caches on disk and how often it calls the server. The
 * fixture signs in, keeps the ids of a sailing vessel and of one in port, and each test then
 * attaches the store to one of them or to the demo. Two clocks matter: the server's, moved by a
 * test hook, and the app's virtual one, moved by time.advance; neither follows the other. Cache
 * files are written and read on the offline store's file thread, so tests settle that thread
 * before they look at results.
 */
#include "Performance/PerfSessionsStore.h"

#include "PerfWorkspaceStoreFixture.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/JSONDecode.h"
#include "Engine/OfflineStore.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfMath.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>
#include <QtCore/QJsonArray>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QSignalSpy>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// Starting point of both clocks, in milliseconds; the tests express later moments as offsets from
// it, such as 46 * 60'000 for 46 minutes on.
constexpr qint64 kSessionsNow = 1'800'000'000'000;

/** Lets the file thread finish what it was asked, and its results come back. */

PerfLogbookPeriod cachedPeriod(const QString &id, const QString &day, double start)
{
    // The period lasts one hour from start. The day text is given separately and is not derived
    // from start, so the two need not agree.
    PerfLogbookPeriod period;
    period.id = id;
    period.day = day;
    period.name = u"En cache"_s;
    period.startTs = start;
    period.endTs = start + 3'600'000;
    return period;
}

std::optional<PerfCachedLists> readLists(const QString &path)
{
    // No value means that the file could not be read, which the failure test uses to tell "never
    // written" from "written with empty lists".
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return std::nullopt;
    return JSONDecode::record<PerfCachedLists>(*bytes);
}

bool hasKind(const std::vector<PerfSessionItem> &items, PerfSessionKind kind)
{
    return std::any_of(items.begin(), items.end(), [kind](const PerfSessionItem &item) { return item.kind == kind; });
}

/** The store over the stand-in server with the demo account signed in, its clocks both at kSessionsNow. */
class PerfSessionsServerTest : public testing::Test
{
protected:
    // The base URL has to be set before the login, the first request the client sends. The fatal
    // assertion on the vessel count protects the two index reads below it.
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        setServerNow(kSessionsNow);
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_EQ(user.vessels.size(), 2u);
        // The demo account's first vessel is the one with a voyage under way; the second has no
        // data, so its list stays empty.
        sailing = user.vessels[0].id;
        inPort = user.vessels[1].id;
        // A named navigation of this morning, beside the sailed days the demo logbook holds.
        const QJsonObject created = postNavigation(u"Régate du matin"_s, kSessionsNow - 3 * 3'600'000, kSessionsNow - 3'600'000);
        ASSERT_FALSE(created.isEmpty());
    }

    // Turns the server's reply into a yes or no: any JSON object gives a non-empty result,
    // anything else an empty one, which makes the assertion in SetUp fail.
    QJsonObject postNavigation(const QString &name, qint64 start, qint64 end)
    {
        const JSONValue reply = TestAsync::await(client.post<JSONValue>(
            u"vessels/"_s + APIClient::segment(sailing) + u"/logbook/navigations"_s,
            JSONValue(JSONValue::Object{{u"name"_s, JSONValue(name)}, {u"startTs"_s, JSONValue(double(start))},
                                        {u"endTs"_s, JSONValue(double(end))}})));
        return reply.kind() == JSONValue::Kind::Object ? QJsonObject{{u"ok"_s, true}} : QJsonObject{};
    }

    // Moves the server's clock alone, and with it the readings the server has to offer. The
    // store's timers and its idea of now stay where they are until time.advance.
    void setServerNow(qint64 ms) { (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(ms)}}); }

    [[nodiscard]] QString folder() const { return offline.directory(u"performance"_s); }

    // Waits for the store's load, then for the file thread, so that a cache file is in its final
    // state when the call returns. A test that needs a load still in flight calls store.attach
    // itself.
    void attach(std::optional<QString> vessel, bool demo = false)
    {
        TestAsync::await(store.attach(std::move(vessel), demo));
        perfSettle(offline);
    }

    /** The next GET of the vessel's `leaf` answers `status` (0: the endpoint's own answer), after `delayMs` of the server's clock. */
    void fault(const QString &vessel, const QString &leaf, int status, int delayMs = 0)
    {
        // The path is that of one endpoint, so /logbook and /logbook/navigations are faulted
        // separately. With status 0 neither status nor body is sent, which leaves a pure delay.
        QJsonObject spec{{u"path"_s, QString(u"/api/v1/vessels/"_s + vessel + leaf)}, {u"method"_s, u"GET"_s}};
        if (status) {
            spec[u"status"_s] = status;
            spec[u"body"_s] = u"{\"error\":\"Panne\"}"_s;
        }
        if (delayMs)
            spec[u"delayMs"_s] = delayMs;
        (void)server.callTestHook(u"faults"_s, spec);
    }

    void writeCache(const QString &vessel, const PerfCachedLists &lists)
    {
        // Writes to the very path the store uses for that vessel, in the same encoding; it must
        // run before attach for the load to find it.
        ASSERT_TRUE(AtomicFile::write(PerfSessionsStore::listCachePath(folder(), vessel), PerfCoding::encode(lists)));
    }

    // Counts replies that finished, not requests that left: one still in flight is not included.
    // Comparisons therefore come after an awaited attach or a spin of the event loop.
    [[nodiscard]] qsizetype requestCount() const { return replies.count(); }

    // seeded at kSessionsNow too: its sailed morning ends an hour before it, whatever the date of the run
    DevServer server{{u"--test-now-ms"_s, QString::number(kSessionsNow)}};
    TestAsync::VirtualTime time{kSessionsNow};
    APIClient client{time.clock()};
    // The spy looks up the network manager inside the client, so the client must be declared
    // before it.
    QSignalSpy replies{client.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished};
    QTemporaryDir temporary;
    OfflineStore offline{temporary.filePath(u"offline"_s)};
    // The initializer calls folder(), which reads offline, so offline has to be declared above the
    // store. Members are destroyed in reverse order, so the store also goes before the file
    // thread, client and clock it refers to.
    PerfSessionsStore store{client, time.clock(), folder(),
                            [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    QString sailing;
    QString inPort;
};

// One row of the failure table: which of the two lists fail and whether a cache exists beforehand,
// then the notice and the items expected.
struct SessionsFailureCase
{
    std::string name;
    bool navigationsFail = false;
    bool daysFail = false;
    bool cached = false;
    QString error;
    bool navigationsShown = false; // the server's navigation
    bool daysShown = false; // the server's sailed day
    bool cacheShown = false; // the cached periods
    friend void PrintTo(const SessionsFailureCase &c, std::ostream *os) { *os << c.name; }
};

class PerfSessionsFailureTest : public PerfSessionsServerTest, public testing::WithParamInterface<SessionsFailureCase>
{
};

TEST_P(PerfSessionsFailureTest, NoticeListsAndCache)
{
    const SessionsFailureCase &row = GetParam();
    // Listed, these become nav-n-old and day-2026-01-02: a navigation's item id comes from its id,
    // a day's from its date, so d-old appears in no item id.
    const PerfCachedLists previous{{cachedPeriod(u"n-old"_s, u"2026-01-01"_s, 1.7e12)}, {cachedPeriod(u"d-old"_s, u"2026-01-02"_s, 1.7e12 + 1)}};
    if (row.cached)
        writeCache(sailing, previous);
    // The faults are set before attach because they apply to the next GET of each path. The two
    // statuses differ, 500 and 503, yet both count as a failed list.
    if (row.navigationsFail)
        fault(sailing, u"/logbook/navigations"_s, 500);
    if (row.daysFail)
        fault(sailing, u"/logbook"_s, 503);

    attach(sailing);

    EXPECT_EQ(store.error(), row.error);
    EXPECT_FALSE(store.loading());
    const std::vector<PerfSessionItem> &sessions = store.sessions();
    ASSERT_FALSE(sessions.empty());
    // Holds in every row, even with both lists failing and no cache: the live item does not depend
    // on the logbook lists.
    EXPECT_EQ(sessions.front().kind, PerfSessionKind::live); // the simulated voyage is under way
    const auto shows = [&sessions](const QString &id) {
        return std::any_of(sessions.begin(), sessions.end(), [&id](const PerfSessionItem &item) { return item.id == id; });
    };
    // Matched by title, because the id the server gave the navigation is not kept by the fixture.
    const bool serverNavigation = std::any_of(sessions.begin(), sessions.end(), [](const PerfSessionItem &item) {
        return item.kind == PerfSessionKind::navigation && item.title == u"Régate du matin"_s;
    });
    EXPECT_EQ(serverNavigation, row.navigationsShown);
    // Leaves out the cached day by its date, so that only a day from the server counts here.
    const bool serverDay = std::any_of(sessions.begin(), sessions.end(), [](const PerfSessionItem &item) {
        return item.kind == PerfSessionKind::day && !item.id.startsWith(u"day-2026-01-02"_s);
    });
    EXPECT_EQ(serverDay, row.daysShown);
    EXPECT_EQ(shows(u"nav-n-old"_s) && shows(u"day-2026-01-02"_s), row.cacheShown);
    EXPECT_FALSE(hasKind(store.progressSessions(), PerfSessionKind::navigation));

    // The cache holds what came; a list that failed keeps its previous copy, never an empty one.
    const std::optional<PerfCachedLists> cache = readLists(store.listCachePath());
    // With both lists failed nothing new is stored: a file is there afterwards only if the row
    // wrote one before. The test ends here since there may be no lists to compare.
    if (row.navigationsFail && row.daysFail) {
        EXPECT_EQ(cache.has_value(), row.cached);
        return;
    }
    ASSERT_TRUE(cache);
    // Each list is kept on its own. In NavigationsFail the file ends with n-old beside the
    // server's days; in NavigationsFailNoCache it ends with no navigations beside those days.
    if (row.navigationsFail)
        EXPECT_EQ(cache->navigations, row.cached ? previous.navigations : std::vector<PerfLogbookPeriod>{});
    else
        EXPECT_FALSE(cache->navigations.empty());
    if (row.daysFail)
        EXPECT_EQ(cache->days, row.cached ? previous.days : std::vector<PerfLogbookPeriod>{});
    else
        EXPECT_FALSE(cache->days.empty());
}

// The flags read: navigations fail, days fail, cached; after the notice: server navigation, server
// day, cached pair shown. The cached pair is expected only when both lists fail. That case has its
// own notice, kOfflineText; without a cache the same double failure reports kDaysMissingText.
INSTANTIATE_TEST_SUITE_P(
    Rows, PerfSessionsFailureTest,
    testing::Values(SessionsFailureCase{"BothArrive", false, false, true, QString(), true, true, false},
                    SessionsFailureCase{"NavigationsFail", true, false, true, PerfSessionsStore::kNavigationsMissingText, false, true, false},
                    SessionsFailureCase{"DaysFail", false, true, true, PerfSessionsStore::kDaysMissingText, true, false, false},
                    SessionsFailureCase{"NavigationsFailNoCache", true, false, false, PerfSessionsStore::kNavigationsMissingText, false, true, false},
                    SessionsFailureCase{"BothFailCacheRead", true, true, true, PerfSessionsStore::kOfflineText, false, false, true},
                    SessionsFailureCase{"BothFailNoCache", true, true, false, PerfSessionsStore::kDaysMissingText, false, false, false}),
    [](const auto &info) { return info.param.name; });

TEST_F(PerfSessionsServerTest, SeededLogbookListsNavigationsDaysAndTheLiveItem)
{
    attach(sailing);
    const std::vector<PerfSessionItem> &sessions = store.sessions();
    // At least three: the live item, this morning's navigation and a sailed day, each looked up
    // below.
    ASSERT_GE(sessions.size(), 3u);
    const PerfSessionItem &live = sessions.front();
    EXPECT_EQ(live.id, u"live"_s);
    EXPECT_EQ(live.title, u"Séance en cours"_s);
    EXPECT_TRUE(live.subtitle.startsWith(u"Depuis "_s));
    // Sailed for a day: listed from the first reading of the last 6 hours, up to its last reading.
    EXPECT_GE(live.start, double(kSessionsNow - 21'600'000));
    EXPECT_LE(live.end, double(kSessionsNow));
    // The newest reading is less than a minute old, so the session ends at that reading and not at
    // the clock's now.
    EXPECT_GT(live.end, double(kSessionsNow - 60'000));
    EXPECT_LE(live.trace.size(), 80u);
    // The revision starts with the end time, so it changes as soon as a newer reading moves the
    // end.
    ASSERT_TRUE(live.revision);
    EXPECT_TRUE(live.revision->startsWith(PerfMath::js(live.end) + u':'));
    // Latest first after the live item; the navigation of this morning contains no live end.
    for (size_t i = 2; i < sessions.size(); ++i)
        EXPECT_GE(sessions[i - 1].start, sessions[i].start);
    // This navigation ended an hour before now while the live end lies within the last minute, so
    // it must not be marked live.
    const auto navigation = std::find_if(sessions.begin(), sessions.end(),
                                         [](const PerfSessionItem &item) { return item.kind == PerfSessionKind::navigation; });
    ASSERT_NE(navigation, sessions.end());
    EXPECT_TRUE(navigation->id.startsWith(u"nav-"_s));
    EXPECT_FALSE(navigation->isLive);
    // Today's sailed day runs on to the newest reading: its times say so and it claims no
    // distance of the logbook's, which covers less.
    const auto today = std::find_if(sessions.begin(), sessions.end(), [](const PerfSessionItem &item) {
        return item.kind == PerfSessionKind::day && item.isLive;
    });
    ASSERT_NE(today, sessions.end());
    // Exact equality: the day takes its end from the live item, not from the logbook. The subtitle
    // then shows that extended range.
    EXPECT_EQ(today->end, live.end);
    EXPECT_EQ(today->subtitle, u"Sortie · "_s + PerfSessionsStore::timeRange(today->start, live.end));
    EXPECT_FALSE(today->distanceNm);
    // The copy differs from today's item only in its end, moved by 60,000 ms, so the key must
    // include the end; otherwise the readings of a growing day would be served from an older load.
    EXPECT_NE(PerfSessionsStore::trackKey(u"v"_s, *today), PerfSessionsStore::trackKey(u"v"_s, [&] {
        PerfSessionItem later = *today;
        later.end += 60'000;
        return later;
    }())) << "a minute later it is loaded again";
    // The progress list: the live item, then sailed days alone, never marked.
    const std::vector<PerfSessionItem> &progress = store.progressSessions();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().id, u"live"_s);
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].kind, PerfSessionKind::day);
        EXPECT_FALSE(progress[i].isLive);
        EXPECT_TRUE(progress[i].subtitle.startsWith(u"Sortie · "_s));
    }
}

// Plays the two clocks against each other: the app's runs ahead so the readings look old, then the
// server's catches up.
TEST_F(PerfSessionsServerTest, LiveSessionPausesWhenTheReadingsStopAndResumes)
{
    attach(sailing);
    ASSERT_FALSE(store.sessions().empty());
    EXPECT_EQ(store.sessions().front().kind, PerfSessionKind::live);

    // 46 minutes later on board, while the server has nothing newer: no session under way.
    time.advance(std::chrono::minutes(46));
    // The detour through the other vessel forces a reload, since attaching a vessel whose sessions
    // are already listed asks nothing. The newest reading is now at least 46 minutes old on the
    // app's clock.
    attach(inPort);
    attach(sailing);
    EXPECT_FALSE(hasKind(store.sessions(), PerfSessionKind::live));
    EXPECT_FALSE(hasKind(store.progressSessions(), PerfSessionKind::live));

    // The readings come again: the session is listed live once more, ending at the newest one.
    setServerNow(kSessionsNow + 46 * 60'000);
    attach(inPort);
    attach(sailing);
    ASSERT_FALSE(store.sessions().empty());
    EXPECT_EQ(store.sessions().front().kind, PerfSessionKind::live);
    // Within a minute of the server's new time, so the end comes from fresh readings and not from
    // the list kept before the pause.
    EXPECT_GT(store.sessions().front().end, double(kSessionsNow + 45 * 60'000));
}

TEST_F(PerfSessionsServerTest, TheSessionUnderWayFollowsTheNewReadingsWhileWatched)
{
    attach(sailing);
    // Gives 0 when no live item leads the list, so a session that vanished fails the comparisons
    // below instead of reading another item's end.
    const auto liveEnd = [this] {
        return !store.sessions().empty() && store.sessions().front().kind == PerfSessionKind::live
                   ? store.sessions().front().end
                   : 0.0;
    };
    const auto todayEnd = [this] {
        for (const PerfSessionItem &item : store.sessions())
            if (item.kind == PerfSessionKind::day && item.isLive)
                return item.end;
        return 0.0;
    };
    const double first = liveEnd();
    ASSERT_GT(first, 0);
    {
        // The watch lasts as long as this object: leaving the block destroys it and stops the
        // refreshes.
        QObject screen;
        store.follow(&screen);
        // Three minutes of new readings on board: each minute the live item and today's day move on.
        for (int minute = 1; minute <= 3; ++minute) {
            SCOPED_TRACE(minute);
            // The server's clock moves first; the timer fired by time.advance would otherwise ask
            // before the new readings exist.
            setServerNow(kSessionsNow + minute * 60'000);
            time.advance(PerfSessionsStore::kLiveRefresh);
            // The refresh is asynchronous, hence the wait. The bound rises by a minute per round:
            // above first, then first + 60,000, then first + 120,000, so one early refresh cannot
            // satisfy all three rounds.
            ASSERT_TRUE(TestAsync::spinUntil([&] { return liveEnd() > first + (minute - 1) * 60'000; }));
            EXPECT_EQ(todayEnd(), liveEnd());
            EXPECT_EQ(store.progressSessions().front().end, liveEnd());
        }
        const std::vector<PerfPoint> points = TestAsync::await(store.loadPoints(store.sessions().front()));
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.back().t, liveEnd()) << "the live readings are the newest ones";
    }
    // Nobody watches: nothing is asked any more.
    const double left = liveEnd();
    const qsizetype sent = requestCount();
    // Newer readings are available on the server, so an unchanged end shows that nobody asked, not
    // that there was nothing to get.
    setServerNow(kSessionsNow + 8 * 60'000);
    time.advance(std::chrono::minutes(5));
    TestAsync::spin();
    EXPECT_EQ(requestCount(), sent);
    EXPECT_EQ(liveEnd(), left);
    // Watched again after those minutes: it catches up at once, without waiting a minute more.
    QObject reopened;
    // Neither clock moves from here on, so the request can only come from follow itself.
    store.follow(&reopened);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return liveEnd() > left; }));
    EXPECT_GT(requestCount(), sent);
}

TEST_F(PerfSessionsServerTest, WatchingTheDemoSessionsAsksNothing)
{
    attach(std::nullopt, true);
    // A copy, not a reference: the comparison at the end would otherwise compare the store's list
    // with itself.
    const std::vector<PerfSessionItem> listed = store.sessions();
    const qsizetype sent = requestCount();
    QObject screen;
    store.follow(&screen);
    time.advance(std::chrono::minutes(3));
    TestAsync::spin();
    EXPECT_EQ(requestCount(), sent);
    EXPECT_EQ(store.sessions(), listed);
}

TEST_F(PerfSessionsServerTest, SameVesselTwiceSendsNothingTheSecondTime)
{
    attach(sailing);
    const qsizetype sent = requestCount();
    const std::vector<PerfSessionItem> listed = store.sessions();
    attach(sailing);
    EXPECT_EQ(requestCount(), sent);
    EXPECT_EQ(store.sessions(), listed);
}

TEST_F(PerfSessionsServerTest, EmptyListReloadsOnTheNextAttach)
{
    // An empty list does not count as loaded, unlike the filled one of the test above, so the
    // second attach asks again.
    attach(inPort); // no data at all: nothing listed
    EXPECT_TRUE(store.sessions().empty());
    const qsizetype sent = requestCount();
    attach(inPort);
    EXPECT_GT(requestCount(), sent);
}

TEST_F(PerfSessionsServerTest, DemoWithoutVesselSendsNothing)
{
    const qsizetype sent = requestCount();
    // Without a vessel the five demo sessions are listed even though demo was not asked for, and
    // demo() still answers false.
    attach(std::nullopt, false);
    EXPECT_EQ(requestCount(), sent);
    EXPECT_FALSE(store.demo());
    ASSERT_EQ(store.sessions().size(), 5u);
    EXPECT_EQ(store.progressSessions(), store.sessions());
    for (const PerfSessionItem &item : store.sessions()) {
        EXPECT_EQ(item.kind, PerfSessionKind::demo);
        EXPECT_LE(item.trace.size(), 80u);
        EXPECT_FALSE(TestAsync::await(store.loadPoints(item)).empty());
    }
    // An unknown demo id gives no readings rather than an error.
    PerfSessionItem absent;
    absent.id = u"absent"_s;
    absent.kind = PerfSessionKind::demo;
    EXPECT_TRUE(TestAsync::await(store.loadPoints(absent)).empty());
}

TEST_F(PerfSessionsServerTest, OvertakenLoadIsDroppedAndWritesNothing)
{
    // The sailing vessel's lists wait on the server while the screen switches to the other vessel.
    fault(sailing, u"/logbook/navigations"_s, 0, 5'000);
    // Status 0 keeps the real answers and only holds them for 5 seconds of the server's clock,
    // which stands still until the hook below moves it by 10.
    fault(sailing, u"/logbook"_s, 0, 5'000);
    // Started without being awaited, since its replies are held and the switch must happen
    // meanwhile.
    auto first = TestAsync::start<std::exception>(store.attach(sailing, false));
    // Both requests must have reached the server before the switch; otherwise the test could pass
    // without any load having been overtaken.
    ASSERT_TRUE(server.holds(2));
    attach(inPort);
    // The first attach ends while its replies are still held, so being overtaken is enough to
    // finish it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first->done; }));
    (void)server.callTestHook(u"clock"_s, {{u"advanceMs"_s, 10'000}});
    // Gives a late write time to reach the disk, without which the missing file checked below
    // would prove nothing.
    perfSettle(offline);

    EXPECT_EQ(store.vesselId(), inPort);
    EXPECT_FALSE(store.loading());
    EXPECT_TRUE(store.sessions().empty());
    EXPECT_FALSE(QFileInfo::exists(PerfSessionsStore::listCachePath(folder(), sailing)));
}

} // namespace
