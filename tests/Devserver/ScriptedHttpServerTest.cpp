/*
 * Drives the scripted server with a real QNetworkAccessManager and checks that it answers as told:
 * queued replies first, then the default one, with delays, stalls and closed connections on
 * request. Each test scripts the server before it sends, then lets the event loop run through
 * TestAsync until the reply ends or the request is recorded. Delays follow the fixture's virtual
 * time, so minutes pass at once.
 */
#include "Support/ScriptedHttpServer.h"

#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Support/TestAsync.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class ScriptedHttpServerTest : public ::testing::Test
{
protected:
    // The caller owns the reply. Held in a local of the test, it is deleted before the fixture's
    // network manager.
    std::unique_ptr<QNetworkReply> get(const QString &path)
    {
        return std::unique_ptr<QNetworkReply>(network.get(QNetworkRequest(server.url(path))));
    }

    // Gives 0 when no status line came, because an unset attribute converts to 0. The closed
    // connection test relies on this.
    static int statusOf(QNetworkReply &reply)
    {
        return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // Declared first, so it exists before the server is built and outlives it.
    TestAsync::VirtualTime time;
    ScriptedHttpServer server;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(ScriptedHttpServerTest, RepliesAsScriptedAndRecordsTheWholeRequest)
{
    ScriptedReply conflict = ScriptedReply::json(409, R"({"error":"Révision dépassée."})");
    conflict.headers.append(qMakePair(QByteArray("X-Revision"), QByteArray("12")));
    server.enqueue(conflict);

    QNetworkRequest request(server.url(QStringLiteral("/api/v1/account/sync/waypoints?since=3")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Cookie", "pelorin_session=abc");
    const QByteArray body(300'000, 'x'); // larger than one read: arrives in pieces
    const std::unique_ptr<QNetworkReply> reply(network.put(request, body));
    TestAsync::await(Async::finished(reply.get()));

    EXPECT_EQ(statusOf(*reply), 409);
    EXPECT_EQ(reply->rawHeader("X-Revision"), "12");
    EXPECT_EQ(QString::fromUtf8(reply->readAll()), QStringLiteral(R"({"error":"Révision dépassée."})"));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &recorded = server.requests().front();
    EXPECT_EQ(recorded.method, "PUT");
    EXPECT_EQ(recorded.target, "/api/v1/account/sync/waypoints?since=3");
    // Set as "Cookie" and asked for in lower case: the lookup must not depend on the case of the
    // name.
    EXPECT_EQ(recorded.header("cookie"), "pelorin_session=abc");
    EXPECT_EQ(recorded.body, body);

    // The queue is empty now: the default reply answers.
    const auto next = get(QStringLiteral("/anything"));
    TestAsync::await(Async::finished(next.get()));
    EXPECT_EQ(statusOf(*next), 404);
}

TEST_F(ScriptedHttpServerTest, DelayedReplyLeavesWhenVirtualTimeComes)
{
    ScriptedReply late = ScriptedReply::json(200, "{}");
    late.delay = 5s;
    server.enqueue(late);
    const auto reply = get(QStringLiteral("/api/v1/health"));
    // The clock may move only once the server has the request. Moved earlier, the delay could
    // start after the advance and the reply would still be held at the end.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));

    // One millisecond short of the 5 s: the reply must still be held here, and the next advance
    // completes the delay.
    time.advance(4999ms);
    TestAsync::spin();
    EXPECT_FALSE(reply->isFinished());
    time.advance(1ms);
    TestAsync::await(Async::finished(reply.get()));
    EXPECT_EQ(statusOf(*reply), 200);
}

TEST_F(ScriptedHttpServerTest, StalledReplyEndsOnlyWhenTheClientGivesUp)
{
    server.enqueue(ScriptedReply::stall());
    const auto reply = get(QStringLiteral("/api/v1/health"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));
    time.advance(10min);
    TestAsync::spin();
    EXPECT_FALSE(reply->isFinished());

    CancelToken token;
    auto waiting = Async::finished(reply.get(), token);
    token.cancel();
    EXPECT_THROW(TestAsync::await(std::move(waiting)), CancelledError);
    // The reply object is still alive at this point, so the connection closes because of the
    // cancel and not because the reply was deleted.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(ScriptedHttpServerTest, ClosedConnectionGivesNoReply)
{
    server.setDefaultReply(ScriptedReply::close()); // also answers a retry by the client
    const auto reply = get(QStringLiteral("/api/v1/health"));
    TestAsync::await(Async::finished(reply.get()));
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(statusOf(*reply), 0);
}

TEST_F(ScriptedHttpServerTest, KeptAliveConnectionServesSeveralRequests)
{
    server.setDefaultReply(ScriptedReply::json(200, "{}"));
    // Each request ends before the next is sent. Two at once would make the client open a second
    // connection.
    for (int i = 0; i < 2; ++i) {
        const auto reply = get(QStringLiteral("/api/v1/health"));
        TestAsync::await(Async::finished(reply.get()));
        EXPECT_EQ(statusOf(*reply), 200);
    }
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].connection, server.requests()[0].connection);
    EXPECT_EQ(server.connectionCount(), 1);
}
