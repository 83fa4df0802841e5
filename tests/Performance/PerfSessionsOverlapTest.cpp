// Loads of the sessions workspace that overlap, on a scripted loopback server whose history
// replies wait on the virtual clock: whatever order they end in, only the newest selection's
// readings or failure show.
#include "PerfWorkspaceStoreFixture.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Engine/OfflineStore.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QSignalSpy>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

constexpr qint64 kOverlapNow = 1'800'000'000'000;
constexpr double kHourMs = 3'600'000;

/** One logbook navigation of the scripted vessel and how its history answers. */
struct ScriptedSession
{
    QString id;
    double start = 0;
    double hours = 1;
    std::chrono::milliseconds delay{0};
    bool fails = false;
};

/** `hours` of sailing at 6 kn, a reading every 10 seconds. */
std::vector<PerfPoint> sailing(double start, double hours)
{
    std::vector<PerfPoint> points;
    const int count = int(hours * 360);
    for (int i = 0; i < count; ++i) {
        PerfPoint p;
        p.t = start + i * 10'000.0;
        p.lat = 47 + i * 2e-4;
        p.lng = -3;
        p.sog = 6;
        p.cog = 0;
        points.push_back(p);
    }
    return points;
}

QByteArray navigationsJson(const std::vector<ScriptedSession> &sessions)
{
    QByteArray json = "[";
    for (const ScriptedSession &s : sessions) {
        if (json.size() > 1)
            json += ',';
        json += R"({"id":")" + s.id.toUtf8() + R"(","startTs":)" + QByteArray::number(qint64(s.start))
                + R"(,"endTs":)" + QByteArray::number(qint64(s.start + s.hours * kHourMs)) + "}";
    }
    return json + "]";
}

QString startOf(const RecordedRequest &request)
{
    const QString target = QString::fromUtf8(request.target);
    return QUrlQuery(target.mid(target.indexOf(u'?') + 1)).queryItemValue(u"start"_s);
}

/** The screen's sessions workspace over a vessel of the scripted server, in virtual time. */
class PerfSessionsOverlapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        server.setResponder([this](const RecordedRequest &request) { return answer(request); });
    }

    ScriptedReply answer(const RecordedRequest &request)
    {
        const QByteArray &target = request.target;
        const auto scripted = vessels.find(target.contains("/vessels/boat-b/") ? u"boat-b"_s : u"boat-a"_s);
        const std::vector<ScriptedSession> none;
        const std::vector<ScriptedSession> &sessions = scripted == vessels.end() ? none : scripted->second;
        if (target.contains("/logbook/navigations"))
            return ScriptedReply::json(200, navigationsJson(sessions));
        if (!target.contains("/history"))
            return ScriptedReply::json(200, "[]");
        for (const ScriptedSession &s : sessions) {
            if (startOf(request) != PerfMath::js(s.start))
                continue;
            ScriptedReply reply = s.fails ? ScriptedReply::json(500, R"({"error":"busy"})")
                                          : ScriptedReply::json(200, PerfCoding::encode(sailing(s.start, s.hours)));
            reply.delay = s.delay;
            return reply;
        }
        return ScriptedReply::json(200, "[]"); // the last six hours: nothing under way
    }

    /** Attaches the screen to `vessel` and lets the first load end (an instant reply). */
    void open(const QString &vessel)
    {
        screen.setVesselId(vessel);
        QSignalSpy attached(&screen, &PerformanceScreenModel::attached);
        screen.start();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return attached.count() > 0; }));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !view().loading(); }));
    }

    /** Waits until the server holds the history request of the session that starts at `start`. */
    void waitAsked(double start)
    {
        EXPECT_TRUE(TestAsync::spinUntil([&] {
            return std::any_of(server.requests().begin(), server.requests().end(), [&](const RecordedRequest &request) {
                return request.target.contains("/history") && startOf(request) == PerfMath::js(start);
            });
        })) << "the history was never asked";
    }

    /** Moves the server's clock on and lets the reply that was waiting on it arrive. */
    void advance(std::chrono::milliseconds by)
    {
        const qsizetype before = replies.count();
        time.advance(by);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return replies.count() > before; })) << "no reply came";
        perfSettle(offline);
        settlePool();

    }

    /** Lets the work the reply handed to the thread pool (the readings' copy, the analysis) come back. */
    static void settlePool()
    {
        for (int round = 0; round < 4; ++round) {
            TestAsync::spin();
            QThreadPool::globalInstance()->waitForDone();
        }
        TestAsync::spin();
    }

    /** Moves the clock on when no reply is expected (a load the store cancelled). */
    void pass(std::chrono::milliseconds by)
    {
        time.advance(by);
        TestAsync::spin();
        perfSettle(offline);
        settlePool();
    }

    PerfSessionsViewModel &view() { return *screen.sessions(); }

    /** The hours of sailing the adopted analysis covers: tells the sessions apart. */
    double analysedHours() { return view().session()->analysis().summary.seconds / 3600; }

    std::map<QString, std::vector<ScriptedSession>> vessels;
    TestAsync::VirtualTime time{kOverlapNow};
    ScriptedHttpServer server{time.clock()};
    APIClient client{time.clock()};
    QSignalSpy replies{client.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished};
    QTemporaryDir temporary;
    OfflineStore offline{temporary.filePath(u"offline"_s)};
    PerfSessionsStore::FileThread fileThread = [this](std::function<void()> work) {
        return offline.onFileThread(std::move(work));
    };
    PerfWorkspaceStore workspace{client, time.clock(), offline.directory(u"performance"_s), fileThread};
    PerfSessionsStore sessions{client, time.clock(), offline.directory(u"performance"_s), fileThread};
    PerformanceScreenModel screen{{workspace, sessions, NetworkMonitor::shared()}};
};

struct OverlapCase
{
    std::string name;
    std::chrono::milliseconds olderDelay;
    bool olderFails;
    std::chrono::milliseconds newerDelay;
    bool newerFails;
    friend void PrintTo(const OverlapCase &c, std::ostream *os) { *os << c.name; }
};

class PerfSessionsOverlapCaseTest : public PerfSessionsOverlapTest, public testing::WithParamInterface<OverlapCase>
{
};

TEST_P(PerfSessionsOverlapCaseTest, OnlyTheNewestSelectionShows)
{
    const OverlapCase &row = GetParam();
    // the first row answers at once; the older pick waits 3 hours of sailing, the newer 1
    vessels[u"boat-a"_s] = {{u"first"_s, kOverlapNow - 24 * kHourMs, 0.5, 0ms, false},
                            {u"older"_s, kOverlapNow - 48 * kHourMs, 3, row.olderDelay, row.olderFails},
                            {u"newer"_s, kOverlapNow - 72 * kHourMs, 1, row.newerDelay, row.newerFails}};
    open(u"boat-a"_s);
    ASSERT_EQ(view().rows().size(), 3);

    view().select(u"nav-older"_s);
    EXPECT_TRUE(view().loading());
    view().select(u"nav-newer"_s);
    EXPECT_TRUE(view().loading());
    EXPECT_EQ(view().selectedId(), u"nav-newer"_s);
    waitAsked(kOverlapNow - 48 * kHourMs);
    waitAsked(kOverlapNow - 72 * kHourMs);

    // the first reply to arrive, whichever load it belongs to
    advance(std::min(row.olderDelay, row.newerDelay));
    if (row.olderDelay < row.newerDelay) {
        EXPECT_TRUE(view().loading()) << "the overtaken load ended: the newer one still runs";
        EXPECT_FALSE(view().analysed());
        EXPECT_FALSE(view().hasPoints());
        EXPECT_TRUE(view().loadError().isEmpty());
    }
    advance(std::max(row.olderDelay, row.newerDelay));
    EXPECT_FALSE(view().loading());
    EXPECT_EQ(view().selectedId(), u"nav-newer"_s);
    if (row.newerFails) {
        EXPECT_EQ(view().loadError(), PerfSessionsViewModel::kLoadFailedText);
        EXPECT_FALSE(view().hasPoints()) << "the older session's readings never show";
        EXPECT_FALSE(view().analysed());
        EXPECT_FALSE(view().tooLittle());
    } else {
        EXPECT_TRUE(view().loadError().isEmpty()) << "the older session's failure never shows";
        ASSERT_TRUE(view().analysed());
        EXPECT_NEAR(analysedHours(), 1, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PerfSessionsOverlapCaseTest,
    testing::Values(OverlapCase{"OlderEndsLast", 5s, false, 1s, false}, OverlapCase{"OlderEndsFirst", 1s, false, 5s, false},
                    OverlapCase{"OlderFailsLast", 5s, true, 1s, false}, OverlapCase{"OlderFailsFirst", 1s, true, 5s, false},
                    OverlapCase{"NewerFailsAfterTheOlderArrived", 1s, false, 5s, true},
                    OverlapCase{"NewerFailsBeforeTheOlderArrives", 5s, false, 1s, true}),
    [](const testing::TestParamInfo<OverlapCase> &info) { return info.param.name; });

TEST_F(PerfSessionsOverlapTest, AnotherVesselDuringALoadShowsItsOwnFirstSession)
{
    vessels[u"boat-a"_s] = {{u"first"_s, kOverlapNow - 24 * kHourMs, 0.5, 0ms, false},
                            {u"slow"_s, kOverlapNow - 48 * kHourMs, 3, 5s, false}};
    vessels[u"boat-b"_s] = {{u"other"_s, kOverlapNow - 30 * kHourMs, 1, 1s, false}};
    open(u"boat-a"_s);
    view().select(u"nav-slow"_s);
    EXPECT_TRUE(view().loading());
    waitAsked(kOverlapNow - 48 * kHourMs);

    // the selection leaves the list with its vessel while its readings are on the way
    screen.setVesselId(u"boat-b"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view().selectedId() == u"nav-other"_s; }));
    waitAsked(kOverlapNow - 30 * kHourMs);
    advance(1s);
    pass(5s); // the other vessel's attach cancelled the slow reply
    EXPECT_FALSE(view().loading());
    ASSERT_TRUE(view().analysed());
    EXPECT_NEAR(analysedHours(), 1, 0.05);
}

TEST_F(PerfSessionsOverlapTest, SigningOutDuringALoadShowsTheDemoSessions)
{
    vessels[u"boat-a"_s] = {{u"first"_s, kOverlapNow - 24 * kHourMs, 0.5, 0ms, false},
                            {u"slow"_s, kOverlapNow - 48 * kHourMs, 3, 5s, true}};
    open(u"boat-a"_s);
    view().select(u"nav-slow"_s);
    EXPECT_TRUE(view().loading());
    waitAsked(kOverlapNow - 48 * kHourMs);

    screen.setUserId({});
    screen.setVesselId({});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view().rows().size() == 5 && view().analysed(); }));
    const double demoHours = analysedHours();
    pass(5s); // the vessel's load, cancelled by the demo attach, shows nothing
    EXPECT_TRUE(view().demo());
    EXPECT_TRUE(view().loadError().isEmpty());
    EXPECT_TRUE(view().analysed());
    EXPECT_EQ(analysedHours(), demoHours);
}

TEST_F(PerfSessionsOverlapTest, ReadingsThatArriveEmptyShowTooLittleSailing)
{
    vessels[u"boat-a"_s] = {{u"first"_s, kOverlapNow - 24 * kHourMs, 0, 0ms, false}};
    open(u"boat-a"_s);
    EXPECT_TRUE(view().hasPoints());
    EXPECT_TRUE(view().tooLittle());
    EXPECT_FALSE(view().analysed());
    EXPECT_TRUE(view().loadError().isEmpty());
    EXPECT_TRUE(view().partChoices().isEmpty());
}

TEST_F(PerfSessionsOverlapTest, TwoThousandSessionsAreListedAndTheLastOneOpens)
{
    std::vector<ScriptedSession> &list = vessels[u"boat-a"_s];
    for (int i = 0; i < 2'000; ++i)
        list.push_back({u"day%1"_s.arg(i), kOverlapNow - (i + 1) * 24 * kHourMs, i == 1'999 ? 1.0 : 0.1, 0ms, false});
    open(u"boat-a"_s);
    EXPECT_EQ(view().rows().size(), 2'000);
    EXPECT_EQ(view().countLine(), u"2000 navigations"_s);
    view().select(u"nav-day1999"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view().analysed(); }));
    EXPECT_NEAR(analysedHours(), 1, 0.05);
    EXPECT_TRUE(view().rows().last().selected);
}

TEST_F(PerfSessionsOverlapTest, ASessionBeyondTheWorkerThresholdIsAnalysedOffTheMainThread)
{
    // 60 hours at a reading every 10 seconds: 21,600 readings
    vessels[u"boat-a"_s] = {{u"long"_s, kOverlapNow - 72 * kHourMs, 60, 0ms, false}};
    screen.setVesselId(u"boat-a"_s);
    QSignalSpy attached(&screen, &PerformanceScreenModel::attached);
    screen.start();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return attached.count() > 0; }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view().analysing() || view().analysed(); }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view().analysed(); }));
    EXPECT_NEAR(analysedHours(), 60, 0.1);
    view().setSubIndex(0); // one part: the same analysis, made again on the pool
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view().analysed(); }));
    EXPECT_NEAR(analysedHours(), 60, 0.1);
}

} // namespace
