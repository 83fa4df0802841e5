/*
 * Plays the page against the engine's local server and checks what it passes on to the account
 * server and what it hands back. A case starts a scripted or development server, calls pointAt to
 * build the client and the scheme for its address, then sends requests with fetch, or over an
 * EngineTestClient where timing or reuse of the connection matters. The session lives in the
 * client, not in the page: the scheme adds it to requests under "/api/" and ends it on a 401 from
 * there. Server-side recordings show what was really sent, the reply shows what the page gets.
 */
#include "EngineSchemeFixture.h"

#include "Core/AppConfig.h"
#include "Core/Clock.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

namespace {

using namespace std::chrono_literals;

// The complete name=value pair: it is stored in the client as it stands and expected unchanged in
// the Cookie header.
constexpr char kProxyCookie[] = "pelorin_session=proxy-test";

/** The page's request headers: the six that pass, and others that must not. */
const QList<QPair<QByteArray, QByteArray>> kPageHeaders = {
    {"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Range", "bytes=0-9"},
    {"If-None-Match", "\"v1\""}, {"Accept-Language", "fr"}, {"X-Request-ID", "r-1"},
    {"Cookie", "page=1"}, {"Authorization", "Bearer x"}, {"Origin", "http://evil.example"}, {"Referer", "http://x/"}};

class EngineProxyFixture : public EngineSchemeFixture
{
protected:
    // Must come before storeCookie, login or a request, since it replaces the client and the
    // scheme. The base URL is set first, so both are built with the new address in place. A failed
    // ASSERT here leaves only this function, not the test that called it.
    void pointAt(const QUrl &base)
    {
        ASSERT_TRUE(AppConfig::setBaseURL(base.toString()));
        client = std::make_unique<APIClient>();
        // The clock is taken here, so a test that moves time creates its VirtualTime before
        // calling pointAt.
        scheme = std::make_unique<EngineScheme>(
            EngineScheme::Services{*client, *offline, network, Clock::shared(), pageDir.path()});
    }
};

struct ProxyHeaderCase
{
    std::string name;
    QByteArray method;
    // In its encoded form, because the server's recording is compared with it byte for byte: "%20"
    // must arrive as "%20".
    QByteArray target;
    // Whether the server must see the client's session.
    bool cookie;
    // Whether the server must see the program's own origin.
    bool origin;
    // GoogleTest finds this by its name and prints the row's name instead of the bytes of the
    // struct.
    friend void PrintTo(const ProxyHeaderCase &c, std::ostream *os) { *os << c.name; }
};

class ProxyHeaderTest : public EngineProxyFixture, public ::testing::WithParamInterface<ProxyHeaderCase>
{
};

TEST_P(ProxyHeaderTest, SendsTheSessionOnlyUnderTheApiAndOriginOnlyWithIt)
{
    ScriptedHttpServer server;
    pointAt(server.baseUrl());
    client->storeCookie(QString::fromLatin1(kProxyCookie));
    const ProxyHeaderCase &row = GetParam();
    // Every method but GET carries a small body, DELETE included, so that its forwarding is
    // checked too.
    const auto reply = fetch(row.method, row.target, kPageHeaders, row.method == "GET" ? QByteArray() : "{}");
    ASSERT_TRUE(reply);
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &sent = server.requests().first();
    EXPECT_EQ(sent.method, row.method);
    EXPECT_EQ(sent.target, row.target);
    // Null and empty byte arrays compare equal, so this also covers a header that is absent. The
    // page's own "page=1" must not arrive in either case.
    EXPECT_EQ(sent.header("Cookie"), row.cookie ? QByteArray(kProxyCookie) : QByteArray());
    // The page's Origin is never passed on: a request that changes something under the API gets
    // the program's origin in its place, the others none.
    EXPECT_EQ(sent.header("Origin"), row.origin ? AppConfig::origin().toUtf8() : QByteArray());
    EXPECT_EQ(sent.header("User-Agent"), AppConfig::userAgent().toUtf8());
    // Relies on the order of kPageHeaders: a header that is to pass belongs among the first six,
    // one that is to be dropped after them.
    for (const auto &[name, value] : kPageHeaders.first(6))
        EXPECT_EQ(sent.header(name), value) << name.constData();
    EXPECT_TRUE(sent.header("Authorization").isNull());
    EXPECT_TRUE(sent.header("Referer").isNull());
    EXPECT_TRUE(sent.header(EngineScheme::kKeyHeader).isNull()); // the key stays inside the program
    EXPECT_EQ(sent.body, row.method == "GET" ? QByteArray() : QByteArray("{}"));
}

// Origin follows the session, not the method alone: OtherPost is a POST and gets neither.
// ApiLookalike begins with "/api" but not with "/api/", so a plain prefix test without the slash
// would send the session to it.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProxyHeaderTest,
    ::testing::Values(ProxyHeaderCase{"ApiGet", "GET", "/api/v1/vessels?x=1", true, false},
                      ProxyHeaderCase{"ApiPost", "POST", "/api/v1/vessels/a%20b/notes", true, true},
                      ProxyHeaderCase{"ApiDelete", "DELETE", "/api/v1/x", true, true},
                      ProxyHeaderCase{"OtherGet", "GET", "/tiles/world.pmtiles", false, false},
                      ProxyHeaderCase{"OtherPost", "POST", "/telemetry", false, false},
                      ProxyHeaderCase{"ApiLookalike", "GET", "/apiv1/x", false, false}),
    [](const auto &info) { return info.param.name; });

TEST_F(EngineProxyFixture, PassesTheServersStatusBodyAndSixHeadersOnly)
{
    ScriptedHttpServer server;
    pointAt(server.baseUrl());
    ScriptedReply partial;
    partial.status = 206;
    partial.body = "0123456789";
    // The first six are to pass; the cookie, the unknown header and the cross-origin permission
    // are to be dropped.
    partial.headers = {{"Content-Type", "application/octet-stream"}, {"Content-Range", "bytes 0-9/100"},
                       {"Accept-Ranges", "bytes"}, {"ETag", "\"e\""}, {"Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT"},
                       {"Retry-After", "5"}, {"Set-Cookie", "pelorin_session=stolen"}, {"X-Other", "1"},
                       {"Access-Control-Allow-Origin", "*"}};
    server.enqueue(partial);
    const auto reply = fetch("GET", "/tiles/world.pmtiles", {{"Range", "bytes=0-9"}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 206);
    EXPECT_EQ(reply->body, "0123456789");
    QList<QByteArray> names;
    for (const auto &[name, value] : routeHeaders(*reply))
        names.append(name);
    // The order of the headers is not under test. The expected list is alphabetical and holds the
    // six passed on plus Content-Length, here 10 for the ten bytes of the body.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"Accept-Ranges", "Content-Length", "Content-Range", "Content-Type", "ETag",
                                        "Last-Modified", "Retry-After"}));
    EXPECT_EQ(reply->header("Content-Range"), "bytes 0-9/100");
    EXPECT_EQ(reply->header("Content-Length"), "10");
    // The dropped cookie bears the session's name; it must not sign the client in on its way
    // through either.
    EXPECT_FALSE(client->isAuthenticated());
}

TEST_F(EngineProxyFixture, NeverFollowsARedirectElsewhereWithTheSession)
{
    ScriptedHttpServer server;
    ScriptedHttpServer elsewhere;
    pointAt(server.baseUrl());
    client->storeCookie(QString::fromLatin1(kProxyCookie));
    ScriptedReply redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", elsewhere.url(QStringLiteral("/steal")).toEncoded()}};
    server.enqueue(redirect);
    const auto reply = fetch("GET", "/api/v1/me");
    ASSERT_TRUE(reply);
    // The page does not see the 302 itself: a redirect from the server counts as a bad answer.
    EXPECT_EQ(reply->status, 502);
    // No request at all, not merely one without the cookie.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(EngineProxyFixture, A401UnderTheApiEndsTheSessionOnceAndStillReachesThePage)
{
    // A server with real accounts is needed here, since a 401 has to follow from the session that
    // was sent.
    DevServer devserver;
    pointAt(devserver.baseUrl());
    TestAsync::await(client->login(devserver.demoEmail(), devserver.demoPassword()));
    int expired = 0;
    client->setOnSessionExpired([&expired] { ++expired; });

    const auto signedIn = fetch("GET", "/api/v1/auth/me");
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->status, 200); // the session went along
    EXPECT_EQ(fetch("GET", "/api/v1/health")->status, 200);

    client->storeCookie(QString::fromLatin1(kProxyCookie)); // a session the server does not know
    const auto refused = fetch("GET", "/api/v1/auth/me");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(client->isAuthenticated());

    // The client holds no session any more, so a second 401 reaches the page without calling the
    // handler again; otherwise a page that keeps asking would report the expiry each time.
    const auto again = fetch("GET", "/api/v1/auth/me"); // signed out: nothing more to end
    EXPECT_EQ(again->status, 401);
    EXPECT_EQ(expired, 1);
}

// Requests outside "/api/" go without the session, so a refusal there says nothing about whether
// it is still valid.
TEST_F(EngineProxyFixture, A401OutsideTheApiLeavesTheSessionAlone)
{
    ScriptedHttpServer server;
    pointAt(server.baseUrl());
    client->storeCookie(QString::fromLatin1(kProxyCookie));
    int expired = 0;
    client->setOnSessionExpired([&expired] { ++expired; });
    server.enqueue(ScriptedReply::json(401, "{}"));
    EXPECT_EQ(fetch("GET", "/tiles/x.pmtiles")->status, 401);
    EXPECT_EQ(expired, 0);
    EXPECT_TRUE(client->isAuthenticated());
}

/** An upload the page sends to the account server through the origin. */
struct ForwardedUploadCase
{
    std::string name;
    qint64 size;
    int status; ///< what the page hears
    bool forwarded; ///< whether the account server gets it (whole)
    friend void PrintTo(const ForwardedUploadCase &c, std::ostream *os) { *os << c.name; }
};

class ForwardedUploadTest : public EngineProxyFixture, public ::testing::WithParamInterface<ForwardedUploadCase>
{
};

TEST_P(ForwardedUploadTest, ReachesTheServerWholeUpToTheLimitAndNeverPastIt)
{
    ScriptedHttpServer server;
    pointAt(server.baseUrl());
    server.setDefaultReply(ScriptedReply::json(201, R"({"id":"u1"})"));
    QByteArray body(qsizetype(GetParam().size), Qt::Uninitialized);
    // 251 is prime, so the pattern does not line up with chunks of a power of two: the byte at
    // 4096 is 80, not 0 as at the start.
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i % 251); // a chunk out of place or twice shows
    const auto reply = fetch("POST", "/api/v1/uploads", {{"Content-Type", "application/octet-stream"}}, body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, GetParam().status);
    // An upload over the limit is refused before anything is sent on, so the server does not even
    // see a truncated one.
    if (!GetParam().forwarded) {
        EXPECT_TRUE(server.requests().isEmpty());
        return;
    }
    EXPECT_EQ(reply->body, R"({"id":"u1"})");
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &received = server.requests().front();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_EQ(received.header("Content-Type"), "application/octet-stream");
    // Compared inside EXPECT_TRUE so that a mismatch does not print both bodies in full.
    EXPECT_TRUE(received.body == body);
}

// The limit itself is allowed; one byte more gives 413. The empty upload must still arrive with a
// Content-Length of 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ForwardedUploadTest,
    ::testing::Values(ForwardedUploadCase{"Empty", 0, 201, true}, ForwardedUploadCase{"Small", 10, 201, true},
                      ForwardedUploadCase{"AtTheLimit", EngineScheme::kBodyLimit, 201, true},
                      ForwardedUploadCase{"OneByteOverTheLimit", EngineScheme::kBodyLimit + 1, 413, false}),
    [](const auto &info) { return info.param.name; });

TEST_F(EngineProxyFixture, AHeadIsForwardedAsAHeadAndAnswersTheLengthWithoutABody)
{
    ScriptedHttpServer server;
    pointAt(server.baseUrl());
    ScriptedReply head;
    // The length of a body that is not sent: it must reach the page as 1000 and not be recomputed
    // as 0.
    head.headers = {{"Content-Type", "application/octet-stream"}, {"Content-Length", "1000"}, {"ETag", "\"t\""},
                    {"Accept-Ranges", "bytes"}};
    server.enqueue(head);
    server.enqueue(ScriptedReply::json(200, R"({"ok":1})"));
    // Both requests go over this one connection, where a stray body byte after the first reply
    // would spoil the second.
    EngineTestClient connection(scheme->port());
    connection.send(request("HEAD", "/tiles/world.pmtiles"));
    const auto reply = connection.readReply(true);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->header("Content-Length"), "1000");
    EXPECT_EQ(reply->header("ETag"), "\"t\"");
    EXPECT_EQ(reply->header("Accept-Ranges"), "bytes");
    // The connection carries the next request at once: no byte of a body followed the head.
    connection.send(request("GET", "/api/v1/health"));
    const auto next = connection.readReply();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, R"({"ok":1})");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().front().method, "HEAD");
}

// 503 stands for a server that cannot be reached; one that is reached but gives no usable answer,
// by redirect or silence, gives 502.
TEST_F(EngineProxyFixture, AnUnreachableServerAnswers503WithNothingElse)
{
    pointAt(closedLoopbackUrl());
    const auto reply = fetch("GET", "/api/v1/health");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
    EXPECT_EQ(routeHeaders(*reply), (QList<QPair<QByteArray, QByteArray>>{{"Content-Length", "0"}}));
    EXPECT_TRUE(reply->body.isEmpty());
}

TEST_F(EngineProxyFixture, AServerThatNeverAnswersGives502AfterTheTimeOut)
{
    TestAsync::VirtualTime time;
    ScriptedHttpServer server(time.clock());
    pointAt(server.baseUrl());
    server.setDefaultReply(ScriptedReply::stall());
    // The request is sent without waiting for its reply, because the test must move the clock in
    // between.
    EngineTestClient connection(scheme->port());
    connection.send(request("GET", "/api/v1/health"));
    // Time may move only once the request is at the server; advanced earlier, it could run before
    // the wait being measured has begun.
    ASSERT_TRUE(TestAsync::spinUntil([&server] { return server.requests().size() == 1; }));
    // The limit is in seconds: this stops one millisecond short of it, where nothing may have been
    // written yet, and the next step reaches it exactly.
    time.advance(std::chrono::milliseconds(qint64(EngineScheme::kProxyTimeout * 1000) - 1));
    TestAsync::spin();
    EXPECT_EQ(connection.socket().bytesAvailable(), 0);
    time.advance(1ms);
    const auto reply = connection.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 502);
}

TEST_F(EngineProxyFixture, AClientThatLeavesBeforeTheServerAnswersLeavesTheServerServing)
{
    TestAsync::VirtualTime time;
    ScriptedHttpServer server(time.clock());
    pointAt(server.baseUrl());
    ScriptedReply late = ScriptedReply::json(200, "{}");
    late.delay = 5s;
    server.enqueue(late);
    {
        // Destroyed at the end of this block, which closes the connection while the server still
        // owes its answer.
        EngineTestClient leaving(scheme->port());
        leaving.send(request("GET", "/api/v1/health"));
        ASSERT_TRUE(TestAsync::spinUntil([&server] { return server.requests().size() == 1; }));
    }
    // Lets the scheme notice the closed connection before the late reply falls due at 5 s, so that
    // the reply finds nobody waiting for it.
    TestAsync::spin();
    time.advance(5s);
    TestAsync::spin();
    server.enqueue(ScriptedReply::json(200, R"({"ok":1})"));
    // A new request on the same scheme shows that it survived and that the late "{}" is not given
    // to someone else.
    const auto reply = fetch("GET", "/api/v1/health");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"ok":1})");
}

} // namespace
