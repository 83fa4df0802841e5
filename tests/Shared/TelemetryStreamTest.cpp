// The telemetry store's live stream against a scripted loopback server in virtual time:
// reconnection and its back-off, the idle limit, refusals and what a stream may carry.

#include "Shared/TelemetryStore.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "NMEA/Store/BoatDataStore.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <deque>

using namespace std::chrono_literals;

namespace {

constexpr char kEventStream[] = "text/event-stream";

// Coordinates are written with QByteArray's default of six significant digits, which is enough for
// the values used here to read back unchanged.
QByteArray pointJson(qint64 ts, double lat = 47.7)
{
    return R"({"ts":)" + QByteArray::number(ts) + R"(,"lat":)" + QByteArray::number(lat) + R"(,"lng":-3.9})";
}

// The blank line at the end is what completes an event in this format; without it the client would
// go on waiting for more of the same event.
QByteArray telemetryEvent(const QByteArray &json)
{
    return "event: telemetry\ndata: " + json + "\n\n";
}

// Runs the real client and store against a local server whose answers each test queues in `live`.
// The clock is virtual but the sockets are not, so a test has to alternate between advancing the
// time and spinning the event loop until the traffic has been handled.
class TelemetryStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        api = std::make_unique<APIClient>(time.clock());
        api->setOnSessionExpired([this] { ++expiries; });
        store = std::make_unique<TelemetryStore>(
            TelemetryStore::Services{api.get(), &local, nullptr, &time.clock(), &network});
        // A minute in the past, so points at base plus a small number of milliseconds are never in
        // the future and their order is easy to choose.
        base = time.clock().epochMs() - 60'000;
        server.setResponder([this](const RecordedRequest &request) {
            if (request.target.contains("/live")) {
                // Noted before the reply is chosen, so refused attempts count as well.
                liveAt.push_back(time.clock().monotonicMs());
                // With nothing queued every attempt fails, which is all that the back-off test
                // needs.
                if (live.empty())
                    return ScriptedReply::json(503, "{}");
                ScriptedReply reply = std::move(live.front());
                live.pop_front();
                return reply;
            }
            // Each answer is 1 ms newer than the last: the first has base + 1, the second base +
            // 2. The time of the held point therefore tells which request it came from.
            if (request.target.contains("/latest"))
                return ScriptedReply::json(200, pointJson(base + ++latestCount));
            if (request.target.contains("/status"))
                return ScriptedReply::json(200, R"({"online":true})");
            return ScriptedReply::json(404, "{}");
        });
    }

    // Ends the store's work while the server, the client and the responder's counters still exist.
    void TearDown() override { store->reset(); }

    /** Waits until the fallback after the latest failure has run: its point is held, the next wait has begun. */
    void settleFallback(int latestRequests)
    {
        // Call this before advancing the clock. Time advanced before the next wait has begun would
        // not count towards it, and the attempt would seem late. `latestRequests` counts from the
        // start of the test and includes the query made by start().
        ASSERT_TRUE(TestAsync::spinUntil(
            [&] { return store->serverPoint() && store->serverPoint()->ts == base + latestRequests; }))
            << "held point " << (store->serverPoint() ? store->serverPoint()->ts - base : -1) << ", latest requests "
            << latestCount << ", live requests " << liveAt.size() << ", open connections " << server.openConnections()
            << ", last request " << server.requests().last().target.constData() << " on " << server.requests().last().connection;
    }

    /** Checks that the next attempt comes exactly `wait` after the previous one. */
    void expectNextAttemptAfter(std::chrono::milliseconds wait)
    {
        const size_t attempts = liveAt.size();
        // Stops 1 ms short of the wait: for 2000 ms the clock moves 1999 ms, and no request may
        // come.
        time.advance(wait - 1ms);
        // Gives an early request the chance to reach the server; without it the check below would
        // pass just because nothing had been handled yet.
        TestAsync::spin();
        EXPECT_EQ(liveAt.size(), attempts) << "too early, at " << (wait - 1ms).count() << " ms";
        time.advance(1ms);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return liveAt.size() == attempts + 1; }))
            << "no attempt after " << wait.count() << " ms";
    }

    // Declared first because the server's initialiser uses its clock. `store` comes after `api`
    // for a similar reason: it is destroyed before the client it points to.
    TestAsync::VirtualTime time;
    ScriptedHttpServer server{time.clock()};
    NetworkMonitor network;
    BoatDataStore local;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<TelemetryStore> store;
    // Replies for the live requests, one each, taken from the front.
    std::deque<ScriptedReply> live;
    std::vector<qint64> liveAt;
    // Number of the last answer to a latest-point request. Tests raise it to make the next
    // fallback point newer than the streamed ones, since an older point would be dropped and
    // settleFallback() would never see it.
    int latestCount = 0;
    int expiries = 0;
    qint64 base = 0;
};

} // namespace

TEST_F(TelemetryStreamTest, FailuresInARowWaitLongerEachTimeUpTo30s)
{
    store->start(QStringLiteral("v1"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return liveAt.size() == 1; }));
    int latest = 2; // the first query, then one after each failure
    // Each wait is 1.6 times the one before, in whole milliseconds: 2000, 3200, 5120, 8192, then
    // 13107.2 cut to 13107. The seventh would be about 33554 and is held at 30000, and the eighth
    // shows that it stays there.
    for (const auto wait : {2000ms, 3200ms, 5120ms, 8192ms, 13107ms, 20971ms, 30000ms, 30000ms}) {
        settleFallback(latest++);
        expectNextAttemptAfter(wait);
    }
    EXPECT_FALSE(store->isStreaming());
    // A 503 is a failure to retry, not the end of the session.
    EXPECT_EQ(expiries, 0);
}

TEST_F(TelemetryStreamTest, AStreamThatOpenedAndFailedStartsItsWaitAgainAt2s)
{
    // Two failures first, so the wait has already grown to 3200 ms when the third attempt opens.
    live.push_back(ScriptedReply::json(503, "{}"));
    live.push_back(ScriptedReply::json(503, "{}"));
    live.push_back(ScriptedReply::hold(200, kEventStream, telemetryEvent(pointJson(base + 100))));
    store->start(QStringLiteral("v1"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return liveAt.size() == 1; }));
    settleFallback(2);
    expectNextAttemptAfter(2000ms);
    settleFallback(3);
    expectNextAttemptAfter(3200ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->isStreaming(); }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->serverPoint()->ts == base + 100; }));

    // Shorter than the 90 s idle limit, so the stream ends through the broken connection and not
    // through silence.
    time.advance(60s);
    latestCount = 100; // the fallback's point must be newer than the streamed one
    server.dropHeld(); // the connection breaks after a minute of streaming
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->isStreaming(); }));
    settleFallback(101);
    // Had the earlier failures still counted, this wait would be 5120 ms.
    expectNextAttemptAfter(2000ms);
}

TEST_F(TelemetryStreamTest, AnOpenStreamLivesAsLongAsDataComes)
{
    // A line starting with a colon is a comment in an event stream. No event is needed for the
    // stream to count as open.
    live.push_back(ScriptedReply::hold(200, kEventStream, ": ouvert\n\n"));
    store->start(QStringLiteral("v1"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->isStreaming(); }));
    for (int minute = 1; minute <= 5; ++minute) {
        time.advance(60s);
        server.push(telemetryEvent(pointJson(base + 1000 + minute)));
        // The data must have been handled before the clock moves on, because each arrival starts
        // the idle time again. Five gaps of 60 s stay under the limit although they add up to 300
        // s.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return store->serverPoint()->ts == base + 1000 + minute; }));
    }
    EXPECT_TRUE(store->isStreaming()) << "no whole-call limit ends a stream that keeps talking";
    EXPECT_EQ(liveAt.size(), 1u);

    time.advance(89s);
    TestAsync::spin();
    EXPECT_TRUE(store->isStreaming());
    latestCount = 2000; // the fallback's point must be newer than the streamed ones
    time.advance(1s); // 90 s without a byte
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->isStreaming(); }));
    settleFallback(2001);
    expectNextAttemptAfter(2000ms);
}

TEST_F(TelemetryStreamTest, TakesGoodEventsAndDropsBadOnes)
{
    // The point at base + 500 is held first. The bad events after it are each wrong in one way,
    // and the one of another type has a newer time, so age alone would not keep it out.
    const QByteArray body = ": commentaire\n\n" + telemetryEvent(pointJson(base + 500, 47.1))
        + "event: telemetry\ndata: {\"ts\":\n\n" // broken JSON
        + telemetryEvent(R"({"ts":"1","lat":1,"lng":2})") // wrong type
        + "event: autre\ndata: " + pointJson(base + 600) + "\n\n" // another event
        + telemetryEvent(pointJson(time.clock().epochMs() + 24 * 3600 * 1000)) // far future
        + telemetryEvent(pointJson(base + 400, 47.2)); // older than the held one
    live.push_back(ScriptedReply::hold(200, kEventStream, body));
    store->start(QStringLiteral("v1"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->serverPoint() && store->serverPoint()->ts == base + 500; }));
    // 3 MiB without a line end. The client must neither close the stream nor lose its place over
    // it.
    server.push("data: " + QByteArray(3 * 1024 * 1024, 'x')); // a line that never ends
    // The line breaks end the oversized line, so the event after it starts on a clean boundary.
    server.push("\n\n" + telemetryEvent(pointJson(base + 700, 47.3)));
    // Events are handled in order, so once this point is held all the bad ones have been passed.
    // If the far-future point had been taken, this one would be older and the wait would fail.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->serverPoint()->ts == base + 700; }));
    EXPECT_EQ(store->serverPoint()->lat, 47.3);
    EXPECT_EQ(store->boat().lat, 47.3) << "merged at once";
    EXPECT_TRUE(store->isStreaming());
}

TEST_F(TelemetryStreamTest, AStreamTheServerEndsIsReopenedAfter2s)
{
    // A failure before the stream lets the 2 s below prove something: if a normal end counted as a
    // second failure in a row, the wait would be 3200 ms.
    live.push_back(ScriptedReply::json(503, "{}"));
    ScriptedReply ended;
    ended.headers = {{"Content-Type", kEventStream}};
    ended.body = telemetryEvent(pointJson(base + 50));
    live.push_back(ended);
    store->start(QStringLiteral("v1"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return liveAt.size() == 1; }));
    settleFallback(2);
    expectNextAttemptAfter(2000ms);
    // Once the body has ended the stream is closed and the next wait has begun.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->serverPoint()->ts == base + 50 && !store->isStreaming(); }));
    // settleFallback() cannot be used here: a fallback point would have base + 3, older than the
    // held base + 50, and would be dropped.
    expectNextAttemptAfter(2000ms);
}

TEST_F(TelemetryStreamTest, A401EndsTheSession)
{
    live.push_back(ScriptedReply::json(401, R"({"error":"Session expirée."})"));
    store->start(QStringLiteral("v1"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return expiries == 1; }));
    store->reset(); // what the sign-out does
    // Twice the longest back-off, so a loop that was still alive would have tried again by now.
    time.advance(60s);
    TestAsync::spin();
    EXPECT_EQ(liveAt.size(), 1u) << "the reset ended the loop";
}

TEST_F(TelemetryStreamTest, PollsTheStatusEvery15sAndKeepsItOnFailure)
{
    store->start(QStringLiteral("v1"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->status().has_value(); }));
    EXPECT_TRUE(store->status()->online);
    const auto statusRequests = [&] {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [](const RecordedRequest &r) { return r.target.contains("/status"); });
    };
    // From here on every request fails, the status one included, while live attempts are still
    // noted.
    server.setResponder([this](const RecordedRequest &request) {
        if (request.target.contains("/live"))
            liveAt.push_back(time.clock().monotonicMs());
        return ScriptedReply::json(500, "{}");
    });
    time.advance(14999ms);
    TestAsync::spin();
    EXPECT_EQ(statusRequests(), 1);
    time.advance(1ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return statusRequests() == 2; }));
    // The wait above ends when the server has the request. This lets the failed reply reach the
    // store, so the check below looks at the state after the failure.
    TestAsync::spin();
    ASSERT_TRUE(store->status().has_value()) << "a failed poll keeps the last status";
}

TEST_F(TelemetryStreamTest, AsksTheLiveStreamForTheChosenSource)
{
    store->setPositionSource(QStringLiteral("ais"));
    // The slash in the identifier must be sent as %2F; left as it is, it would split the path into
    // one more segment.
    store->start(QStringLiteral("v/1"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return liveAt.size() == 1; }));
    // Searched for by path, because other requests of start() may reach the server first.
    const auto found = std::find_if(server.requests().begin(), server.requests().end(),
                                    [](const RecordedRequest &r) { return r.target.contains("/live"); });
    ASSERT_NE(found, server.requests().end());
    EXPECT_EQ(found->target, QByteArray("/api/v1/vessels/v%2F1/live?source=ais"));
    EXPECT_EQ(found->header("Accept"), QByteArray(kEventStream));
}
