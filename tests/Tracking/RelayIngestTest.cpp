// The ingest upload against the devserver (device key checked against the vessel) and,
// for replies it never gives and for timing, against the scripted server.

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Keychain.h"
#include "Tracking/PointQueue.h"
#include "Tracking/RelayIngest.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <set>

#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// Position, speed and heading are the same for all points built here, so the timestamp alone tells
// one point from another in the checks below.
RelayPoint ingestPoint(qint64 ts)
{
    RelayPoint point = RelayPoint::make(ts, 47.25, -3.5, 6.5, 270);
    point.heading = 265;
    return point;
}

// An error without a description becomes an empty string, so a comparison with the expected text
// fails plainly instead of reading an empty optional.
QString ingestError(const APIError &error)
{
    return error.errorDescription().value_or(QString());
}

// Logs in to a devserver and fetches the key of the first vessel before a test body runs. The base
// URL and the keychain entry outlive the fixture object, so both are reset on the way in and on
// the way out; otherwise one test's session or address would reach the next.
class RelayIngestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        // Must come before the login: the client is built without an address of its own.
        ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
        const PLUser user = TestAsync::await(client.login(devserver.demoEmail(), devserver.demoPassword()));
        // Fatal on purpose, since front() on an empty vector is undefined.
        ASSERT_FALSE(user.vessels.empty());
        vesselId = user.vessels.front().id;
        deviceKey = TestAsync::await(client.deviceKey(vesselId));
    }
    void TearDown() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        AppConfig::resetBaseURL();
    }

    // Not a coroutine itself: it moves its arguments on and returns the task of ingestRelay. It
    // sends no live point and an empty status.
    QCoro::Task<IngestResponse> upload(std::vector<RelayPoint> points, QString key)
    {
        return RelayIngest::ingestRelay(client, vesselId, std::move(key), std::move(points), std::nullopt, {},
                                        QStringLiteral("test"));
    }
    /** The timestamps the server stored for the vessel, in arrival order. */
    std::vector<qint64> storedTimes()
    {
        std::vector<qint64> result;
        const QJsonObject reply = devserver.callTestHook(QStringLiteral("ingested"), {{QStringLiteral("vessel"), vesselId}});
        // JSON numbers are read as doubles, which are exact for integers up to 2^53, far above the
        // timestamps used here. A reply without a points array gives an empty list.
        for (const QJsonValue &point : reply.value(QStringLiteral("points")).toArray())
            result.push_back(qint64(point.toObject().value(QStringLiteral("ts")).toDouble()));
        return result;
    }

    // Declared before the client, so it is destroyed after it.
    DevServer devserver;
    APIClient client;
    QString vesselId, deviceKey;
};

} // namespace

TEST_F(RelayIngestTest, StoresThePointsAndAnswersWithTheConfiguration)
{
    // Passed beside the two queued points: the accepted count of 2 and the stored times {1, 2}
    // show that it is not handled as one of them.
    RelayPoint live = ingestPoint(3);
    const IngestResponse response = TestAsync::await(RelayIngest::ingestRelay(
        client, vesselId, deviceKey, {ingestPoint(1), ingestPoint(2)}, live, {}, AppConfig::firmwareTag()));
    EXPECT_TRUE(response.ok);
    EXPECT_EQ(response.accepted, 2);
    EXPECT_GT(response.serverTime, 0);
    ASSERT_TRUE(response.config);
    EXPECT_EQ(response.config->sendIntervalSec, 30);
    EXPECT_EQ(storedTimes(), (std::vector<qint64>{1, 2}));

    // An empty upload is still made: it carries the live point and the health report.
    EXPECT_EQ(TestAsync::await(upload({}, deviceKey)).accepted, 0);
}

TEST_F(RelayIngestTest, RefusedKeyIsNotASessionExpiry)
{
    bool expired = false;
    client.setOnSessionExpired([&] { expired = true; });
    const APIError wrongKey = TestAsync::awaitFailure<APIError>(upload({ingestPoint(1)}, QStringLiteral("pas-la-cle")));
    EXPECT_EQ(wrongKey.kind(), APIError::Kind::DeviceKeyRejected);
    EXPECT_EQ(ingestError(wrongKey), QStringLiteral("Clé du bord refusée par le serveur."));
    // The key of one vessel opens no other.
    const APIError otherVessel = TestAsync::awaitFailure<APIError>(RelayIngest::ingestRelay(
        client, QStringLiteral("autre-bateau"), deviceKey, {ingestPoint(1)}, std::nullopt, {}, QStringLiteral("t")));
    EXPECT_EQ(otherVessel.kind(), APIError::Kind::DeviceKeyRejected);
    EXPECT_TRUE(client.isAuthenticated());
    EXPECT_FALSE(expired);
    // Both refused uploads carried point 1, so an empty list shows that neither stored it before
    // answering.
    EXPECT_TRUE(storedTimes().empty());
}

TEST_F(RelayIngestTest, ServerFailureKeepsThePointsUntilAnUploadIsAcknowledged)
{
    QTemporaryDir dir;
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    for (qint64 ts = 1; ts <= 3; ++ts)
        queue->append(ingestPoint(ts));
    // peek() hands out only points whose sync has returned; without this wait the first batch
    // could be empty or partial.
    ASSERT_TRUE(queue->waitForDisk());
    // count(1) spends the fault on the first upload, so the second attempt reaches the normal
    // handler with the same points.
    devserver.addFault(DevServerFault(QStringLiteral("/api/v1/ingest"))
        .method(QStringLiteral("POST"))
        .status(500)
        .body(QString())
        .count(1));

    // One round of the upload cycle: peek, send, then remove. The removal comes after the await,
    // so a thrown error leaves the lines in the queue. It returns the error, or nullopt once the
    // batch is acknowledged and removed.
    const auto attempt = [&]() -> std::optional<APIError> {
        const PointQueue::Batch batch = queue->peek(1000);
        try {
            (void)TestAsync::await(upload(batch.points, deviceKey));
        } catch (const APIError &error) {
            return error;
        }
        queue->removeSent(batch);
        return std::nullopt;
    };
    const std::optional<APIError> failed = attempt();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind(), APIError::Kind::Server);
    // The fault's body is empty, so the text is the fallback that carries the status code.
    EXPECT_EQ(ingestError(*failed), QStringLiteral("Envoi refusé par le serveur (500)."));
    EXPECT_EQ(queue->count(), 3);

    EXPECT_FALSE(attempt());
    EXPECT_EQ(queue->count(), 0);
    EXPECT_EQ(storedTimes(), (std::vector<qint64>{1, 2, 3}));
}

// Each round runs the driver process on the same folder, kills it after a random number of
// reported points, then checks that all points reported so far are on the server or still in the
// queue. The folder and the server's data carry over between rounds, so a later round can also
// reveal the loss of an earlier point.
TEST_F(RelayIngestTest, KillAtAnyMomentWhileAppendingUploadingAndClosingLosesNoPoint)
{
    // A handful of trials in CI; PLK_POINTQUEUE_KILLS=1000 for a long run by hand.
    const int kills = qEnvironmentVariableIsSet("PLK_POINTQUEUE_KILLS") ? qEnvironmentVariableIntValue("PLK_POINTQUEUE_KILLS")
                                                                        : 8;
    QTemporaryDir dir;
    std::set<qint64> appended;
    for (int kill = 0; kill < kills; ++kill) {
        PointQueue::waitForClosing(); // the queue of the last check is closed before the driver opens the folder
        QProcess driver;
        // The last argument goes 1, 1000001, 2000001 and so on. If two rounds shared timestamps, a
        // stored point of the first would hide the loss of its twin in the second.
        driver.start(QStringLiteral(PLK_POINTQUEUE_KILL_DRIVER),
                     {devserver.baseUrl().toString(), vesselId, deviceKey, dir.path(), QString::number(kill * 1'000'000 + 1)});
        // Takes whole lines only: a line cut by the kill, say "point 12" out of "point 123", would
        // otherwise add a timestamp that was never appended.
        const auto readPoints = [&] {
            while (driver.canReadLine()) {
                const QByteArray line = driver.readLine().trimmed();
                if (line.startsWith("point "))
                    appended.insert(line.mid(6).toLongLong());
            }
        };
        // The set grows over all rounds, so progress is measured from here: with 40 points before
        // and 5 wanted, the kill comes once 45 are reached.
        const size_t before = appended.size();
        // bounded(30) gives 0 to 29, so between 1 and 30 new points are awaited.
        const size_t wanted = 1 + QRandomGenerator::global()->bounded(30);
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            readPoints();
            return appended.size() - before >= wanted || driver.state() == QProcess::NotRunning;
        }));
        // Has to precede the kill: processId() is 0 for a process that is not running, and kill(0,
        // ...) signals the whole process group of the test itself.
        ASSERT_EQ(driver.state(), QProcess::Running) << driver.readAllStandardError().constData();
        ::kill(pid_t(driver.processId()), SIGKILL);
        ASSERT_TRUE(driver.waitForFinished(10'000));
        // Lines printed before the kill may still sit in the pipe; their points count as appended
        // too.
        readPoints();

        const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
        ASSERT_TRUE(queue->waitForDisk()); // read on its writer thread
        // A file cut short by a kill must still be read as a queue, not put aside as unreadable.
        EXPECT_TRUE(queue->setAsidePath().isEmpty());
        const std::vector<qint64> stored = storedTimes();
        // The union of both places. A point may be in both, which the set absorbs.
        std::set<qint64> held(stored.begin(), stored.end());
        for (const RelayPoint &point : queue->peek(1'000'000).points)
            held.insert(point.ts);
        for (const qint64 ts : appended)
            ASSERT_TRUE(held.contains(ts)) << "point " << ts << " lost at kill " << kill;
    }
    // A point the server holds twice was acknowledged by an upload whose removal the kill
    // cut short: the next run sent it again.
    const std::vector<qint64> stored = storedTimes();
    const std::set<qint64> distinct(stored.begin(), stored.end());
    // The zero is a literal: a lost point ends the test at the assertion above, before this line.
    // Stored times {1, 2, 2} would print as 3 stored, 1 stored twice.
    std::printf("kill -9 trials: %d, points appended: %zu, stored: %zu, stored twice: %zu, lost: 0\n", kills,
                appended.size(), stored.size(), stored.size() - distinct.size());
}

namespace {

// Needs no login or real vessel, as the replies are queued by the test.
class ScriptedIngestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    }
    void TearDown() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        AppConfig::resetBaseURL();
    }
    QCoro::Task<IngestResponse> upload(std::vector<RelayPoint> points = {})
    {
        // The space and the ampersand in the vessel id make missing percent-encoding show up in
        // the request target.
        return RelayIngest::ingestRelay(client, QStringLiteral("v 1&x"), QStringLiteral("k"), std::move(points),
                                        std::nullopt, {}, QStringLiteral("t"));
    }

    // Declared first because the server is constructed with its clock; members are initialised in
    // this order.
    TestAsync::VirtualTime time;
    ScriptedHttpServer server{time.clock()};
    APIClient client;
};

struct IngestReplyCase
{
    const char *name;
    int status;
    QByteArray body;
    APIError::Kind kind;
    QString text;
};

/** Rows print as their names, not as bytes. */
void PrintTo(const IngestReplyCase &row, std::ostream *out)
{
    *out << row.name;
}

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class ScriptedIngestReplyTest : public ScriptedIngestTest, public ::testing::WithParamInterface<IngestReplyCase>
{
};

// An error text in the body is shown as it stands, and an empty body falls back to the status
// text. A 403 stays a server error rather than a rejected key, and a 200 without serverTime fails
// to decode although ok and accepted are present.
const IngestReplyCase kIngestReplyCases[] = {
    {"ServiceUnavailableWithText", 503, R"({"error":"Maintenance en cours."})", APIError::Kind::Server,
     QStringLiteral("Maintenance en cours.")},
    {"ServiceUnavailableEmpty", 503, "", APIError::Kind::Server, QStringLiteral("Envoi refusé par le serveur (503).")},
    {"ForbiddenIsAServerError", 403, R"({"error":"Interdit."})", APIError::Kind::Server, QStringLiteral("Interdit.")},
    {"SuccessWithoutServerTime", 200, R"({"ok":true,"accepted":1})", APIError::Kind::Decoding,
     QStringLiteral("Réponse inattendue du serveur.")},
};

} // namespace

TEST_P(ScriptedIngestReplyTest, MapsTheReply)
{
    const IngestReplyCase &row = GetParam();
    server.enqueue(ScriptedReply::json(row.status, row.body));
    const APIError error = TestAsync::awaitFailure<APIError>(upload());
    EXPECT_EQ(error.kind(), row.kind);
    EXPECT_EQ(ingestError(error), row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptedIngestReplyTest, ::testing::ValuesIn(kIngestReplyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScriptedIngestTest, SendsTheDeviceKeyAndNeitherCookieNorOrigin)
{
    // Gives the client a session cookie to send, without which the check for a missing Cookie
    // header would prove nothing.
    client.storeCookie(QStringLiteral("pelorin_session=abc"));
    server.enqueue(ScriptedReply::json(200, R"({"ok":true,"accepted":0,"serverTime":5,"config":{"gnssMode":3}})"));
    const IngestResponse response = TestAsync::await(upload());
    ASSERT_TRUE(response.config);
    // The reply holds the number 3, which is read into a string field.
    EXPECT_EQ(response.config->gnssMode, QStringLiteral("3"));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().constFirst();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/ingest?vessel=v%201%26x");
    EXPECT_EQ(request.header("X-Device-Key"), "k");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_TRUE(request.header("Cookie").isNull());
    EXPECT_TRUE(request.header("Origin").isNull());
    // Compared byte for byte: an absent live point leaves no key at all, while an empty status is
    // still written as an object.
    EXPECT_EQ(request.body, R"({"points":[],"status":{},"fw":"t"})");
}

TEST_F(ScriptedIngestTest, PointsQueuedDuringAnUploadStayAfterItsAcknowledgement)
{
    QTemporaryDir dir;
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    queue->append(ingestPoint(1));
    queue->append(ingestPoint(2));
    ASSERT_TRUE(queue->waitForDisk());
    ScriptedReply slow = ScriptedReply::json(200, R"({"ok":true,"accepted":2,"serverTime":5})");
    slow.delay = 3s;
    server.enqueue(slow);

    // Taken before points 3 and 4 are appended, so the batch covers the lines of 1 and 2 alone.
    const PointQueue::Batch batch = queue->peek(1000);
    bool acknowledged = false;
    // The task and the flag are passed as parameters, not captured: the lambda object is gone
    // after this statement while its coroutine is still suspended, but parameters live on in the
    // coroutine frame.
    Async::spawn([](QCoro::Task<IngestResponse> sent, bool &done) -> QCoro::Task<> {
        (void)co_await std::move(sent);
        done = true;
    }(upload(batch.points), acknowledged), [](std::exception_ptr) { ADD_FAILURE() << "upload failed"; });
    // The request must have arrived before the clock moves, so that the next points are really
    // appended during the upload.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));
    queue->append(ingestPoint(3));
    // The reply is due after 3 virtual seconds: at 2 it is still pending, and the further second
    // below releases it.
    time.advance(2s);
    queue->append(ingestPoint(4));
    EXPECT_FALSE(acknowledged);
    time.advance(1s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return acknowledged; }));
    queue->removeSent(batch);
    // Points 3 and 4 must be synced as well before peek() can return them.
    ASSERT_TRUE(queue->waitForDisk());
    std::vector<qint64> left;
    for (const RelayPoint &point : queue->peek(1000).points)
        left.push_back(point.ts);
    EXPECT_EQ(left, (std::vector<qint64>{3, 4}));
}
