// The server against clients that stay: live streams served away from the request threads
// under their caps, uploads and readers that trickle cut off by the minimum rate, and quick
// requests answered meanwhile. Slow clients are held by a test loop on loopback sockets; every
// wait is for a condition, with a generous guard.

#include "ApiCall.h"
#include "LoopbackSocket.h"

#include "devserver/Accounts.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>


#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using SlowClock = std::chrono::steady_clock;

/** Runs `step` every `every` until `done` holds or `guard` has passed; whether `done` held. */
bool keepGoingUntil(const std::function<bool()> &done, const std::function<void()> &step, std::chrono::milliseconds every,
                    std::chrono::seconds guard = 30s)
{
    const auto end = SlowClock::now() + guard;
    while (SlowClock::now() < end) {
        step();
        if (done())
            return true;
        std::this_thread::sleep_for(every);
    }
    return done();
}

const std::string kHealth = "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

std::string liveRequest(const std::string &vesselId, const std::string &cookie)
{
    return "GET /api/v1/vessels/" + vesselId + "/live HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie
        + "\r\nAccept: text/event-stream\r\n\r\n";
}

/** An account with a vessel and a session on an in-process server. */
struct Sailor
{
    std::string vesselId;
    std::string cookie;
};

Sailor addSailor(Server &server, const std::string &email)
{
    const std::string userId = Accounts::createUser(server.db(), {email, "Vent-de-suroit-9", "Anne", "Marin", ""});
    return {Accounts::addVessel(server.db(), userId, "Bro"),
            std::string(Server::kSessionCookie) + '=' + Accounts::openSession(server.db(), userId)};
}

Options localOptions()
{
    Options options;
    options.port = 0;
    return options;
}

/** A server in this process with the given limits, serving health, the live stream and `extra` routes. */
struct LocalServer
{
    explicit LocalServer(HttpLimits limits = {}, EventStreamLimits streamLimits = {},
                         const std::function<void(Server &)> &extra = {})
        : server(localOptions(), limits, streamLimits)
    {
        registerHealthEndpoints(server);
        registerAuthEndpoints(server);
        registerTelemetryEndpoints(server);
        if (extra)
            extra(server);
        port = quint16(server.bind());
        server.start();
    }
    ~LocalServer() { server.stop(); }

    Server server;
    quint16 port = 0;
};

} // namespace

TEST(SlowClientsTest, LiveStreamsLeaveTheRequestThreadsFree)
{
    DevServer server;
    QNetworkAccessManager network;
    std::vector<std::unique_ptr<LoopbackSocket>> streams;
    for (int account = 0; account < 9; ++account) { // 72 streams: more than the threads kept ready
        const QString email = QStringLiteral("flux-%1@example.test").arg(account);
        const QJsonObject user = server.callTestHook(QStringLiteral("users"),
                                                     {{QStringLiteral("email"), email},
                                                      {QStringLiteral("password"), QStringLiteral("Vent-de-suroit-9")},
                                                      {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Bro")}}})
                                     .value(QStringLiteral("user"))
                                     .toObject();
        const std::string vesselId =
            user[QStringLiteral("vessels")].toArray()[0].toObject()[QStringLiteral("id")].toString().toStdString();
        const std::string cookie =
            ApiCall::signIn(server, network, email, QStringLiteral("Vent-de-suroit-9")).toStdString();
        for (int i = 0; i < 8; ++i) {
            streams.push_back(std::make_unique<LoopbackSocket>(server.port()));
            ASSERT_TRUE(streams.back()->connected());
            streams.back()->send(liveRequest(vesselId, cookie));
        }
    }
    const auto readStreams = [&] {
        for (auto &stream : streams)
            stream->readSome();
    };
    ASSERT_TRUE(keepGoingUntil([&] {
        for (const auto &stream : streams) {
            if (stream->received().find(": flux ouvert") == std::string::npos)
                return false;
        }
        return true;
    }, readStreams, 50ms));

    LoopbackSocket health(server.port());
    health.send(kHealth);
    EXPECT_TRUE(keepGoingUntil([&] { return !health.readSome() || !health.received().empty(); }, readStreams, 20ms, 20s));
    health.readSome();
    EXPECT_EQ(health.statusLine(), "HTTP/1.1 200 OK");
}

TEST(SlowClientsTest, LiveStreamsAreCappedPerAccountAndInAll)
{
    EventStreamLimits caps;
    caps.perAccount = 2;
    caps.total = 3;
    LocalServer local({}, caps);
    const Sailor anne = addSailor(local.server, "anne@example.test");
    const Sailor yann = addSailor(local.server, "yann@example.test");
    const auto open = [&](const Sailor &sailor) {
        auto client = std::make_unique<LoopbackSocket>(local.port);
        client->send(liveRequest(sailor.vesselId, sailor.cookie));
        const bool answered = keepGoingUntil([&] { return client->received().find("\r\n\r\n") != std::string::npos; },
                                             [&] { client->readSome(); }, 10ms);
        EXPECT_TRUE(answered);
        return client;
    };
    auto first = open(anne);
    auto second = open(anne);
    EXPECT_EQ(first->statusLine(), "HTTP/1.1 200 OK");
    EXPECT_EQ(second->statusLine(), "HTTP/1.1 200 OK");
    auto third = open(anne);
    EXPECT_EQ(third->statusLine(), "HTTP/1.1 429 Too Many Requests");
    EXPECT_NE(third->received().find("Trop de flux en direct ouverts pour ce compte."), std::string::npos);
    EXPECT_NE(third->received().find("Retry-After: "), std::string::npos);

    auto yanns = open(yann);
    EXPECT_EQ(yanns->statusLine(), "HTTP/1.1 200 OK");
    auto over = open(yann);
    EXPECT_EQ(over->statusLine(), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(over->received().find("Le serveur sert déjà trop de flux en direct."), std::string::npos);

    // A stream its reader closed gives its place back.
    first.reset();
    EXPECT_TRUE(keepGoingUntil([&] { return local.server.streams().openCount() == 2; }, [] {}, 10ms));
    auto again = open(yann);
    EXPECT_EQ(again->statusLine(), "HTTP/1.1 200 OK");
}

TEST(SlowClientsTest, TheLastQuarterOfTheStreamsGoesToAccountsWithoutOne)
{
    EventStreamLimits caps;
    caps.perAccount = 4;
    caps.total = 8;
    LocalServer local({}, caps);
    std::vector<Sailor> sailors;
    for (const char *email : {"anne@example.test", "yann@example.test", "soizic@example.test", "loig@example.test",
                              "maiwenn@example.test"})
        sailors.push_back(addSailor(local.server, email));
    std::vector<std::unique_ptr<LoopbackSocket>> held;
    const auto open = [&](const Sailor &sailor) {
        auto client = std::make_unique<LoopbackSocket>(local.port);
        client->send(liveRequest(sailor.vesselId, sailor.cookie));
        EXPECT_TRUE(keepGoingUntil([&] { return client->received().find("\r\n\r\n") != std::string::npos; },
                                   [&] { client->readSome(); }, 10ms));
        const std::string status = client->statusLine();
        held.push_back(std::move(client));
        return status;
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(open(sailors[0]), "HTTP/1.1 200 OK");
    EXPECT_EQ(open(sailors[1]), "HTTP/1.1 200 OK");
    EXPECT_EQ(open(sailors[1]), "HTTP/1.1 200 OK");
    // six of eight taken: an account that holds a stream gets no other
    EXPECT_EQ(open(sailors[1]), "HTTP/1.1 429 Too Many Requests");
    EXPECT_EQ(open(sailors[2]), "HTTP/1.1 200 OK");
    EXPECT_EQ(open(sailors[2]), "HTTP/1.1 429 Too Many Requests");
    EXPECT_EQ(open(sailors[3]), "HTTP/1.1 200 OK");
    EXPECT_EQ(open(sailors[4]), "HTTP/1.1 503 Service Unavailable") << "every place taken";
}

TEST(SlowClientsTest, SlowUploadsDoNotKeepOthersWaiting)
{
    DevServer server;
    std::vector<std::unique_ptr<LoopbackSocket>> uploads;
    for (int i = 0; i < 80; ++i) { // more than the threads kept ready
        uploads.push_back(std::make_unique<LoopbackSocket>(server.port()));
        ASSERT_TRUE(uploads.back()->connected());
        uploads.back()->send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Content-Length: 60000\r\n\r\n{");
    }
    const auto trickle = [&] {
        for (auto &upload : uploads)
            upload->send(" ");
    };
    LoopbackSocket health(server.port());
    health.send(kHealth);
    EXPECT_TRUE(keepGoingUntil([&] { return !health.readSome() || !health.received().empty(); }, trickle, 200ms, 20s));
    health.readSome();
    EXPECT_EQ(health.statusLine(), "HTTP/1.1 200 OK");
}

TEST(SlowClientsTest, TheServerCutsATrickledUploadOnceItsGraceIsOver)
{
    // the server as it runs, with its own limits: 10 s of grace, then 8 KiB/s on average
    DevServer server;
    LoopbackSocket upload(server.port());
    upload.send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Content-Length: 60000\r\n\r\n{");
    // a byte every 200 ms: every wait for bytes is answered, the body would take three hours
    EXPECT_TRUE(keepGoingUntil([&] { return !upload.readSome() || !upload.received().empty(); },
                               [&] { upload.send(" "); }, 200ms, 20s));
    upload.readSome();
    EXPECT_EQ(upload.statusLine(), "HTTP/1.1 408 Request Timeout");
    EXPECT_NE(upload.received().find("La requête arrive trop lentement."), std::string::npos);
}

TEST(SlowClientsTest, ABodyBelowTheMinimumRateIsCutOff)
{
    HttpLimits limits;
    limits.ioTimeout = 60s; // no single wait for bytes ends this: only the body's deadline can
    limits.transferGrace = 300ms;
    limits.minimumBytesPerSecond = 1000;
    LocalServer local(limits);
    LoopbackSocket upload(local.port);
    upload.send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Content-Length: 10000\r\n\r\n{");
    // A byte every 50 ms: each read is answered well within its time-out, the body would take 8 minutes.
    const bool cut = keepGoingUntil([&] { return !upload.readSome() || !upload.received().empty(); },
                                    [&] { upload.send(" "); }, 50ms);
    ASSERT_TRUE(cut);
    upload.readSome();
    EXPECT_EQ(upload.statusLine(), "HTTP/1.1 408 Request Timeout");
    EXPECT_NE(upload.received().find("La requête arrive trop lentement."), std::string::npos) << upload.received();
}

namespace {

class SlowReaderTest : public ::testing::TestWithParam<std::size_t>
{
};

} // namespace

// At the lower rate the bytes the kernel holds unsent for the reader (megabytes of send
// buffer) would lend it minutes of credit: only those it took count.
TEST_P(SlowReaderTest, AReaderBelowTheMinimumRateIsCutOff)
{
    HttpLimits limits;
    limits.ioTimeout = 60s; // no single wait for room ends this: only the reply's deadline can
    limits.transferGrace = 300ms;
    limits.minimumBytesPerSecond = GetParam();
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    LocalServer local(limits, {}, [stopped](Server &server) {
        server.http().Get("/grand", [stopped](const httplib::Request &, httplib::Response &response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [stopped](std::size_t offset, httplib::DataSink &sink) {
                const std::string block(64 * 1024, 'x');
                if (offset >= 64u * 1024 * 1024) {
                    sink.done();
                    return true;
                }
                if (!sink.write(block.data(), block.size()))
                    *stopped = true;
                return !*stopped;
            }, [stopped](bool success) {
                if (!success)
                    *stopped = true;
            });
        });
    });
    LoopbackSocket reader(local.port);
    reader.send("GET /grand HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // 16 bytes every 50 ms: always something read, far below the rate.
    EXPECT_TRUE(keepGoingUntil([&] { return stopped->load(); }, [&] { reader.readSome(16); }, 50ms));
}

INSTANTIATE_TEST_SUITE_P(Rates, SlowReaderTest, ::testing::Values(std::size_t(1024 * 1024), std::size_t(32 * 1024)),
                         [](const auto &info) { return "BytesPerSecond" + std::to_string(info.param); });
