// The KPI history: its load window, the merge of the server's samples with the local ones,
// and its loads of the stand-in server's simulated voyage in virtual time.

#include "Kpis/KpiHistory.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/TelemetryStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Both parameterized suites name their rows through this generic lambda, so any row type with a
// name field will do. GoogleTest accepts only letters, digits and underscores in these names and
// wants them unique within a suite.
constexpr auto kHistoryName = [](const auto &row) { return row.param.name; };

// The offset written in the text fixes the instant. The result carries that offset and not the
// Paris zone, so the window has to find the local midnight by itself.
QDateTime historyInstant(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// One row: the current instant, and the instant at which the window must start.
struct WindowCase
{
    std::string name;
    const char *now;
    const char *start;
    friend void PrintTo(const WindowCase &c, std::ostream *os) { *os << c.name; }
};

// The tests run in Europe/Paris.
class KpiHistoryWindowTest : public ::testing::TestWithParam<WindowCase> {};
TEST_P(KpiHistoryWindowTest, StartsAtLocalMidnightAndNeverMoreThanADayBack)
{
    const auto &c = GetParam();
    const QDateTime now = historyInstant(c.now);
    const KpiHistory::Window window = KpiHistory::window(now);
    EXPECT_EQ(window.end, now.toMSecsSinceEpoch());
    // QDateTime equality compares instants, so a UTC value can be checked against one written with
    // a Paris offset.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(window.start, Qt::UTC), historyInstant(c.start));
}
// The start is the later of local midnight and 24 hours back. On 27 October, 23:50 comes 24 h 50
// min after midnight, so the day limit wins and the start is 22:50 UTC the evening before. At
// 22:30 only 23 h 30 min have passed and midnight stands. On 31 March, 23:50 is just 22 h 50 min
// after midnight.
INSTANTIATE_TEST_SUITE_P(KpiHistory, KpiHistoryWindowTest, ::testing::Values(
    WindowCase{"TenPastMidnight", "2024-06-20T00:10:00+02:00", "2024-06-20T00:00:00+02:00"},
    WindowCase{"TenToMidnight", "2024-06-20T23:50:00+02:00", "2024-06-20T00:00:00+02:00"},
    WindowCase{"AtMidnight", "2024-06-20T00:00:00+02:00", "2024-06-20T00:00:00+02:00"},
    WindowCase{"WinterTime", "2024-12-21T15:00:00.250+01:00", "2024-12-21T00:00:00+01:00"},
    WindowCase{"LateOnTheTwentyFiveHourDay", "2024-10-27T23:50:00+01:00", "2024-10-26T23:50:00+01:00"},
    WindowCase{"EarlyOnTheTwentyFiveHourDay", "2024-10-27T22:30:00+01:00", "2024-10-27T00:00:00+02:00"},
    WindowCase{"LateOnTheTwentyThreeHourDay", "2024-03-31T23:50:00+02:00", "2024-03-31T00:00:00+01:00"}), kHistoryName);

// The wind source serves as the mark of origin: samples made from local states come out of the
// merge without one, which is how the cases tell the two apart.
KpiSample serverSample(qint64 t, double sog = 5)
{
    KpiSample s;
    s.t = t;
    s.sog = sog;
    s.windSource = QStringLiteral("server");
    return s;
}

BoatSample localSample(qint64 t, double sog = 6)
{
    BoatState state;
    state.sog = sog;
    state.lat = 47.7;
    state.lon = -4;
    return {QDateTime::fromMSecsSinceEpoch(t, Qt::UTC), state};
}

// Times are in milliseconds. The rows avoid 0, which would read the same with either sign.
struct MergeCase
{
    std::string name;
    std::vector<qint64> server;
    std::vector<qint64> local;
    /** The times of the result; the local ones marked negative. */
    std::vector<qint64> merged;
    friend void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }
};

// The cut falls at the earliest local time, not at the first one in the queue. With server times
// 10, 20, 30 and local times 40, 25, 41, the earliest is 25: the server's 30 is dropped and the
// local ones follow sorted. A server sample at exactly the cut goes too.
class KpiHistoryMergeTest : public ::testing::TestWithParam<MergeCase> {};
TEST_P(KpiHistoryMergeTest, ServerSamplesUpToTheFirstLocalOneThenTheLocalOnes)
{
    const auto &c = GetParam();
    std::vector<KpiSample> server;
    for (const qint64 t : c.server)
        server.push_back(serverSample(t));
    std::deque<BoatSample> local;
    for (const qint64 t : c.local)
        local.push_back(localSample(t));
    const std::vector<KpiSample> merged = KpiHistory::merge(server, local);
    std::vector<qint64> times;
    // Turns the merged samples back into the signed times of the row, so one comparison checks
    // order, origin and duplicates together.
    for (const KpiSample &s : merged)
        times.push_back(s.windSource ? s.t : -s.t);
    EXPECT_EQ(times, c.merged);
}
INSTANTIATE_TEST_SUITE_P(KpiHistory, KpiHistoryMergeTest, ::testing::Values(
    MergeCase{"NothingAtAll", {}, {}, {}},
    MergeCase{"ServerOnly", {10, 20, 30}, {}, {10, 20, 30}},
    MergeCase{"LocalOnly", {}, {5, 6}, {-5, -6}},
    MergeCase{"EqualTimeLeftOut", {10, 20, 30}, {30, 31}, {10, 20, -30, -31}},
    MergeCase{"OneMillisecondEarlierKept", {10, 20, 29}, {30, 31}, {10, 20, 29, -30, -31}},
    MergeCase{"LocalCoversEverything", {10, 20, 30}, {1, 2}, {-1, -2}},
    MergeCase{"DuplicateServerTimesKept", {10, 10, 20, 20}, {25}, {10, 10, 20, 20, -25}},
    MergeCase{"DuplicateLocalTimesKept", {10}, {25, 25, 26}, {10, -25, -25, -26}},
    MergeCase{"UnorderedLocalPutInOrder", {10, 20, 30}, {40, 25, 41}, {10, 20, -25, -40, -41}},
    MergeCase{"GapBetweenTheSources", {10, 20}, {100'000'000, 100'001'000}, {10, 20, -100'000'000, -100'001'000}}),
    kHistoryName);

TEST(KpiHistoryMerge, NonFiniteLocalValuesBecomeAbsent)
{
    std::deque<BoatSample> local{localSample(100, std::numeric_limits<double>::quiet_NaN()),
                                 localSample(101, std::numeric_limits<double>::infinity())};
    // The heading set next is finite, so the angle's absence below cannot be put down to a missing
    // heading.
    local[1].state.twd = std::numeric_limits<double>::quiet_NaN();
    local[1].state.heading = 10;
    for (const KpiSample &s : KpiHistory::merge({serverSample(50)}, local)) {
        // The server's sample at 50 passes through this loop too and keeps its finite speed, hence
        // the check on presence first.
        if (s.sog) {
            EXPECT_TRUE(std::isfinite(*s.sog));
        }
        EXPECT_FALSE(s.trueWindAngle());
    }
}

// --- Against the stand-in server, in virtual time -------------------------------------------

// 2024-01-19T10:00:00Z, 11:00 in Paris: the day's history starts at 2024-01-18T23:00:00Z. A day
// long gone: the server's demo account comes with a sail of its own reported a few hours before
// the server started, whose points would stand in the simulated voyage's way near the day the
// tests run.
constexpr qint64 kHistoryNow = 1'705'658'400'000;
// 39,600,000 ms before kHistoryNow, which is the 11 hours since midnight in Paris.
constexpr qint64 kHistoryMidnight = 1'705'618'800'000;

// Runs the real client, telemetry store and history against a server with a clock of its own. The
// program's virtual clock and the server's both start at kHistoryNow and have to be moved on
// together wherever a load is due.
class KpiHistoryServerTest : public ::testing::Test
{
protected:
    // The address and the server's clock are set before the login, which is the first request. The
    // cases rely on the order of the demo account's vessels: the first is under way and has a
    // history, the second has none. A failed assertion here keeps the case's body from running.
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        setServerTime(kHistoryNow);
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_EQ(user.vessels.size(), 2u);
        sailing = user.vessels[0].id;
        inPort = user.vessels[1].id;
    }

    // JSON numbers are doubles, which hold millisecond times of this size exactly.
    void setServerTime(qint64 nowMs) { (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(nowMs)}}); }

    /** Moves the program's and the server's clocks on together. */
    void advance(std::chrono::milliseconds by)
    {
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), double(by.count())}});
        // The server's clock has moved by now. A load set off by this step therefore finds the
        // server at the new time, with its samples up to that moment.
        time.advance(by);
    }

    // The cases use it in two ways: status 503 without delay for a load that fails, and status 0
    // with a delay for a reply that is merely held back. The delay runs on the server's clock, so
    // it ends when that clock is moved.
    void addFault(const QString &path, int status, int delayMs)
    {
        server.addFault(DevServerFault(path).status(status).delayMs(delayMs));
    }

    // Calling the clock hook with no arguments reads its state and leaves the time alone.
    [[nodiscard]] bool waitForRequestsHeld(int count)
    {
        return TestAsync::spinUntil([&] {
            return server.callTestHook(QStringLiteral("clock"), {}).value(QStringLiteral("waiting")).toInt() == count;
        });
    }

    [[nodiscard]] QString historyPath(const QString &vesselId) const
    {
        return QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/history");
    }

    // An exact match is possible because the virtual clock stands still while this spins. A load
    // that brings no samples counts as well, since loadedAt is set for it too.
    [[nodiscard]] bool waitForLoadAt(qint64 ms)
    {
        return TestAsync::spinUntil([&] { return history.loadedAt() && history.loadedAt()->toMSecsSinceEpoch() == ms; });
    }

    // The order of these members matters: the client, the telemetry store and the history are
    // built from the ones above them, and are destroyed before them.
    DevServer server;
    TestAsync::VirtualTime time{kHistoryNow};
    APIClient client{time.clock()};
    BoatDataStore local;
    TelemetryStore telemetry{{nullptr, &local, nullptr, &time.clock(), nullptr}};
    KpiHistory history{client, telemetry, time.clock()};
    /** Every reply the client's network manager finished. */
    QSignalSpy replies{client.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished};
    QString sailing;
    QString inPort;
};

TEST_F(KpiHistoryServerTest, LoadsTheDayAtTenSecondsThenEveryFiveMinutes)
{
    history.start(sailing);
    ASSERT_TRUE(waitForLoadAt(kHistoryNow));
    const std::vector<KpiSample> first = history.serverSamples();
    // 39,600 s at one sample every 10 s, both ends included, makes 3961.
    ASSERT_EQ(first.size(), size_t((kHistoryNow - kHistoryMidnight) / 10'000 + 1));
    EXPECT_EQ(first.front().t, kHistoryMidnight);
    EXPECT_EQ(first.back().t, kHistoryNow);
    for (size_t i = 1; i < first.size(); ++i)
        ASSERT_EQ(first[i].t - first[i - 1].t, 10'000) << "at " << i;
    EXPECT_TRUE(first.back().lat && first.back().tws && first.back().trueWindAngle() && first.back().extras.depth);
    EXPECT_EQ(history.samples(), first) << "no local state yet";

    // Lets what is left of the first load settle while the clocks still stand at kHistoryNow.
    TestAsync::spin();
    advance(299s);
    TestAsync::spin();
    EXPECT_EQ(history.loadedAt()->toMSecsSinceEpoch(), kHistoryNow) << "not before 300 s";
    advance(1s);
    ASSERT_TRUE(waitForLoadAt(kHistoryNow + 300'000));
    // Midnight is still the start of the window, so 300 s more bring 30 samples.
    EXPECT_EQ(history.serverSamples().size(), first.size() + 30);
    EXPECT_EQ(history.serverSamples().back().t, kHistoryNow + 300'000);
}

TEST_F(KpiHistoryServerTest, LocalStatesTakeOverFromTheFirstOne)
{
    history.start(sailing);
    ASSERT_TRUE(waitForLoadAt(kHistoryNow));
    const size_t serverCount = history.serverSamples().size();
    // Created after the load, so that it counts the signals of the local states alone.
    QSignalSpy changed(&history, &KpiHistory::samplesChanged);
    TelemetryPoint point = {};
    point.lat = 47.75;
    point.lng = -3.95;
    for (int i = 0; i < 3; ++i) {
        point.ts = time.clock().epochMs();
        point.sog = 7 + i;
        telemetry.takePoint(point);
        // Moves the program's clock alone: three seconds bring no load, so the server's may lag.
        time.advance(1s);
    }
    ASSERT_EQ(telemetry.recent().size(), 3u);
    EXPECT_EQ(changed.count(), 3);
    const std::vector<KpiSample> &merged = history.samples();
    // The server's sample at the first local state's time gives way to it.
    ASSERT_EQ(merged.size(), serverCount - 1 + 3);
    // With 3961 server samples, index 3959 holds the last one kept, index 3960 the first local
    // state, and the total is 3963.
    EXPECT_EQ(merged[serverCount - 2].t, kHistoryNow - 10'000);
    EXPECT_FALSE(merged[serverCount - 1].windSource) << "local";
    EXPECT_EQ(merged[serverCount - 1].t, kHistoryNow);
    EXPECT_EQ(merged.back().sog, 9);
    // Compares addresses: a merge returned by value or built into another vector would fail here.
    EXPECT_EQ(&history.samples(), &merged) << "unchanged sources: the cached merge";
}

// Once the telemetry store is full, each new state lets the oldest go: the merged history is
// extended at its end, keeping the states let go, until kKeptLocalLimit of them wait; then
// it is made again from the store's states alone.
TEST_F(KpiHistoryServerTest, AFullLocalHistoryIsExtendedAtItsEnd)
{
    // No vessel is started, so there are no server samples and the merged history consists of
    // local states.
    TelemetryPoint point = {};
    point.lat = 47.75;
    point.lng = -3.95;
    const auto record = [&](int count) {
        for (int i = 0; i < count; ++i) {
            point.ts = time.clock().epochMs();
            telemetry.takePoint(point);
            time.advance(1s);
        }
    };
    record(int(TelemetryStore::kRecentLimit));
    const qint64 first = history.samples().front().t;
    // Read after samples(), so that the first build is already counted.
    const quint64 rebuilds = history.rebuilds();
    ASSERT_EQ(history.samples().size(), TelemetryStore::kRecentLimit);

    record(5);
    ASSERT_EQ(telemetry.recent().size(), TelemetryStore::kRecentLimit);
    const std::vector<KpiSample> &extended = history.samples();
    EXPECT_EQ(history.rebuilds(), rebuilds) << "made again rather than extended";
    EXPECT_EQ(extended.size(), TelemetryStore::kRecentLimit + 5);
    EXPECT_EQ(extended.front().t, first) << "the states let go stay";
    EXPECT_EQ(extended.back().t, telemetry.recent().back().date.toMSecsSinceEpoch());

    // Together with the five before, more states have now been let go than may be kept. The merged
    // history is read once they are all in, and a single rebuild is expected.
    record(int(KpiHistory::kKeptLocalLimit));
    const std::vector<KpiSample> &rebased = history.samples();
    EXPECT_EQ(history.rebuilds(), rebuilds + 1);
    EXPECT_EQ(rebased, KpiHistory::merge(history.serverSamples(), telemetry.recent()));
}

TEST_F(KpiHistoryServerTest, AFailedLoadKeepsTheLastSamples)
{
    history.start(sailing);
    ASSERT_TRUE(waitForLoadAt(kHistoryNow));
    const std::vector<KpiSample> before = history.serverSamples();
    addFault(historyPath(sailing), 503, 0);
    // A failed load leaves nothing in the history to wait for, so the case watches the count of
    // finished replies instead, taken before the clocks move.
    const int replied = replies.count();
    TestAsync::spin();
    advance(300s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return replies.count() > replied; }));
    // The reply has finished, but the history may still have to handle it; the checks below would
    // otherwise pass too early.
    TestAsync::spin();
    EXPECT_EQ(history.serverSamples(), before);
    EXPECT_EQ(history.loadedAt()->toMSecsSinceEpoch(), kHistoryNow);
    advance(300s);
    ASSERT_TRUE(waitForLoadAt(kHistoryNow + 600'000)) << "tried again 300 s later";
    // The successful load covers the failed one's span as well: 600 s at 10 s each.
    EXPECT_EQ(history.serverSamples().size(), before.size() + 60);
}

TEST_F(KpiHistoryServerTest, SwitchingVesselDropsTheSamplesAndTheLateReply)
{
    history.start(sailing);
    ASSERT_TRUE(waitForLoadAt(kHistoryNow));
    ASSERT_FALSE(history.serverSamples().empty());
    history.start(sailing);
    EXPECT_FALSE(history.serverSamples().empty()) << "the same vessel again changes nothing";

    // The fault is tied to this vessel's path, so the other vessel's load goes through while this
    // reply is held.
    addFault(historyPath(sailing), 0, 1000);
    TestAsync::spin();
    advance(300s);
    ASSERT_TRUE(waitForRequestsHeld(1)); // the sailing vessel's reload, held by the server
    history.start(inPort);
    EXPECT_TRUE(history.serverSamples().empty()) << "at once";
    EXPECT_EQ(history.vesselId(), inPort);
    ASSERT_TRUE(waitForLoadAt(kHistoryNow + 300'000)); // the vessel in port has no history
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 1000}});
    // The server's clock alone has passed the delay, which releases the held reply without setting
    // off another load. The spin after it gives the reply time to arrive.
    ASSERT_TRUE(waitForRequestsHeld(0));
    TestAsync::spin();
    EXPECT_TRUE(history.serverSamples().empty()) << "nothing of the other vessel";

    // Starting with no vessel clears the vessel and its samples, while the load time stays that of
    // the vessel in port.
    history.start(std::nullopt);
    EXPECT_FALSE(history.vesselId());
    EXPECT_TRUE(history.serverSamples().empty());
    EXPECT_EQ(history.loadedAt()->toMSecsSinceEpoch(), kHistoryNow + 300'000) << "kept";
}

} // namespace
