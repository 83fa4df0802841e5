// The request pipeline against the scripted loopback server: URLs, headers, bodies, the
// status table, the session on 401, time-outs and cancellation in virtual time.

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Keychain.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class APIClientTest : public ::testing::Test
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

    ScriptedHttpServer server;
    APIClient client;
};

} // namespace

TEST_F(APIClientTest, PathPiecesBecomeSegmentsUnderTheApiRoot)
{
    const QString root = server.baseUrl().toString() + QStringLiteral("/api/v1");
    EXPECT_EQ(APIClient::url(QStringLiteral("/vessels//v1/messages/")).toString(), root + QStringLiteral("/vessels/v1/messages"));
    EXPECT_EQ(APIClient::url(QStringLiteral("vessels/a?b#c/x")).toString(QUrl::FullyEncoded),
              root + QStringLiteral("/vessels/a%3Fb%23c/x"));
    EXPECT_EQ(APIClient::url(QStringLiteral("vessels/") + APIClient::segment(QStringLiteral("a/b%2F")) + QStringLiteral("/x"))
                  .toString(QUrl::FullyEncoded),
              root + QStringLiteral("/vessels/a%2Fb%252F/x"));
    for (const char *climbing : {"vessels/../admin", "vessels/./x"}) {
        try {
            (void)APIClient::url(QString::fromLatin1(climbing));
            ADD_FAILURE() << climbing;
        } catch (const APIError &error) {
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Adresse du serveur invalide."));
        }
    }
    EXPECT_FALSE(APIClient::url(QStringLiteral("x"), {}).hasQuery());
    EXPECT_EQ(APIClient::url(QStringLiteral("ingest"), {{QStringLiteral("vessel"), QStringLiteral("a&b=c")}}).query(QUrl::FullyEncoded),
              QStringLiteral("vessel=a%26b%3Dc"));
}

TEST_F(APIClientTest, OriginOnlyForMethodsOtherThanGET)
{
    for (const char *method : {"GET", "get", "POST", "PUT", "PATCH", "DELETE"}) {
        const auto request = client.makeRequest(method, QStringLiteral("x"), {}, true);
        EXPECT_EQ(request.request.hasRawHeader("Origin"), QByteArray(method) != "GET") << method;
        EXPECT_EQ(request.request.rawHeader("Accept"), "application/json");
        EXPECT_EQ(request.request.rawHeader("User-Agent"), AppConfig::userAgent().toUtf8());
    }
}

TEST_F(APIClientTest, BodiesAndContentTypes)
{
    server.setDefaultReply(ScriptedReply::json(200, "{}"));
    APIClient::SendOptions both;
    both.json = JSONValue::object({{"a", 1}});
    both.raw = QByteArray("raw");
    both.headers = {{"content-type", "text/plain"}, {"Accept", "text/csv"}};
    TestAsync::await(client.send("POST", QStringLiteral("a"), both));
    APIClient::SendOptions raw;
    raw.raw = QByteArray("bytes");
    TestAsync::await(client.send("PUT", QStringLiteral("b"), raw));
    TestAsync::await(client.call("DELETE", QStringLiteral("c")));
    TestAsync::await(client.post<JSONValue>(QStringLiteral("d"), std::nullopt, "PATCH"));

    const auto &requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].body, R"({"a":1})");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("Accept"), "text/csv");
    EXPECT_EQ(requests[1].body, "bytes");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/octet-stream");
    EXPECT_TRUE(requests[2].body.isEmpty());
    EXPECT_TRUE(requests[2].header("Content-Type").isNull());
    EXPECT_EQ(requests[3].method, "PATCH");
    EXPECT_EQ(requests[3].body, "{}");
}

TEST_F(APIClientTest, CallsWithoutOptionsRunToTheirEnd)
{
    // Each of these builds its options as `{}` inside the co_await expression; their cancel
    // token must outlive the request (an address-sanitised build reports the state freed early).
    server.setDefaultReply(ScriptedReply::json(200, R"({"deviceKey":"k1"})"));
    TestAsync::await(client.send("GET", QStringLiteral("a"), {}));
    EXPECT_EQ(TestAsync::await(client.me()), std::nullopt);
    EXPECT_EQ(TestAsync::await(client.deviceKey(QStringLiteral("v1"))), QStringLiteral("k1"));
    TestAsync::await(client.revokeChatShare(QStringLiteral("v1")));
    TestAsync::await(client.deleteTrackPost(QStringLiteral("v1"), QStringLiteral("p1")));
    TestAsync::await(client.post<JSONValue>(QStringLiteral("b")));
    TestAsync::await(client.call("DELETE", QStringLiteral("c")));
    const auto &requests = server.requests();
    ASSERT_EQ(requests.size(), 7);
    EXPECT_EQ(requests[4].method, "DELETE");
    EXPECT_TRUE(requests[4].target.endsWith("/vessels/v1/track-posts/p1")) << requests[4].target.toStdString();
}

TEST_F(APIClientTest, NonFiniteBodyIsRefusedBeforeSending)
{
    const APIError error = TestAsync::awaitFailure<APIError>(client.call("POST", QStringLiteral("x"), JSONValue::object({{"v", INFINITY}})));
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Requête impossible à encoder."));
    EXPECT_TRUE(server.requests().isEmpty());
}

struct StatusCase
{
    std::string name;
    int status;
    QByteArray body;
    APIError::Kind kind;
    std::optional<QString> description;
    friend void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.name; }
};

class APIClientStatusTest : public APIClientTest, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(APIClientStatusTest, MapsTheStatus)
{
    const auto &c = GetParam();
    server.enqueue(ScriptedReply::json(c.status, c.body));
    const APIError error = TestAsync::awaitFailure<APIError>(client.get<JSONValue>(QStringLiteral("x")));
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.errorDescription(), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Table, APIClientStatusTest,
    ::testing::Values(
        StatusCase{"NotFoundEmpty", 404, "", APIError::Kind::NotFound, QStringLiteral("Ressource introuvable.")},
        StatusCase{"NotFoundWithMessage", 404, R"({"message":"Bateau inconnu"})", APIError::Kind::Server,
                   QStringLiteral("Bateau inconnu")},
        StatusCase{"ForbiddenDropsText", 403, R"({"error":"Non"})", APIError::Kind::Forbidden,
                   QStringLiteral("Accès refusé.")},
        StatusCase{"ServerNotJson", 500, "<html>", APIError::Kind::Server, QStringLiteral("Erreur serveur (500).")},
        StatusCase{"BlankErrorWins", 409, R"({"error":"  ","message":"Conflit"})", APIError::Kind::Server,
                   QStringLiteral("Erreur serveur (409).")},
        StatusCase{"NumericErrorIgnored", 422, R"({"error":12})", APIError::Kind::Server,
                   QStringLiteral("Erreur serveur (422).")},
        StatusCase{"TextKeptUntrimmed", 400, R"({"error":" Champ manquant "})", APIError::Kind::Server,
                   QStringLiteral(" Champ manquant ")},
        StatusCase{"Redirect", 304, "", APIError::Kind::Server, QStringLiteral("Erreur serveur (304).")},
        StatusCase{"UndecodableSuccess", 200, "", APIError::Kind::Decoding,
                   QStringLiteral("Réponse inattendue du serveur.")}),
    [](const auto &info) { return info.param.name; });

TEST_F(APIClientTest, UnauthorizedOnASignedInCallEndsTheSession)
{
    client.storeCookie(QStringLiteral("pelorin_session=abc"));
    int expired = 0;
    client.setOnSessionExpired([&] { ++expired; });
    server.enqueue(ScriptedReply::json(200, "{}"));
    server.enqueue(ScriptedReply::json(401, R"({"error":"Session inconnue"})"));
    TestAsync::await(client.get<JSONValue>(QStringLiteral("a")));
    EXPECT_EQ(server.requests()[0].header("Cookie"), "pelorin_session=abc");

    const APIError error = TestAsync::awaitFailure<APIError>(client.get<JSONValue>(QStringLiteral("b")));
    EXPECT_EQ(error.kind(), APIError::Kind::Unauthorized);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(client.isAuthenticated());
    EXPECT_EQ(Keychain::get(QString::fromUtf16(APIClient::kSessionKey)), std::nullopt);
}

TEST_F(APIClientTest, ALateUnauthorizedForAReplacedSessionLeavesTheNewOne)
{
    TestAsync::VirtualTime time;
    client.storeCookie(QStringLiteral("pelorin_session=old"));
    int expired = 0;
    client.setOnSessionExpired([&] { ++expired; });
    ScriptedReply late = ScriptedReply::json(401, R"({"error":"Session inconnue"})");
    late.delay = 5s;
    server.enqueue(late);
    const auto outcome = TestAsync::start<APIError>(client.get<JSONValue>(QStringLiteral("slow")));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty(); }));

    client.storeCookie(QStringLiteral("pelorin_session=new")); // signed in again meanwhile
    time.advance(5s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->kind(), APIError::Kind::Unauthorized);
    EXPECT_EQ(expired, 0);
    EXPECT_TRUE(client.isAuthenticated());
    EXPECT_EQ(Keychain::get(QString::fromUtf16(APIClient::kSessionKey)), QStringLiteral("pelorin_session=new"));
}

TEST_F(APIClientTest, RelayHandsBackEveryStatusAndEndsOnlyTheSessionItCarried)
{
    TestAsync::VirtualTime time;
    client.storeCookie(QStringLiteral("pelorin_session=old"));
    int expired = 0;
    client.setOnSessionExpired([&] { ++expired; });
    const auto relayed = [this](bool withCookie) {
        APIClient::Request request;
        request.method = "GET";
        request.request.setUrl(server.url(QStringLiteral("/any")));
        if (const auto cookie = client.cookie(); cookie && withCookie)
            request.request.setRawHeader("Cookie", cookie->toUtf8());
        return client.relay(std::move(request));
    };

    server.enqueue(ScriptedReply::json(404, R"({"error":"x"})"));
    EXPECT_EQ(TestAsync::await(relayed(true)).status, 404); // a status is an answer, not a failure
    server.enqueue(ScriptedReply::json(401, "{}"));
    EXPECT_EQ(TestAsync::await(relayed(false)).status, 401); // no session went along: none ends
    EXPECT_EQ(expired, 0);

    ScriptedReply late = ScriptedReply::json(401, "{}");
    late.delay = 5s;
    server.enqueue(late);
    auto lateReply = std::make_shared<std::optional<int>>();
    Async::spawn([](QCoro::Task<APIClient::Reply> task, std::shared_ptr<std::optional<int>> out) -> QCoro::Task<> {
        *out = (co_await std::move(task)).status;
    }(relayed(true), lateReply));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 3; }));
    client.storeCookie(QStringLiteral("pelorin_session=new")); // signed in again meanwhile
    time.advance(5s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return lateReply->has_value(); }));
    EXPECT_EQ(**lateReply, 401);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(client.cookie(), QStringLiteral("pelorin_session=new"));

    server.enqueue(ScriptedReply::json(401, "{}"));
    EXPECT_EQ(TestAsync::await(relayed(true)).status, 401);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(client.isAuthenticated());
}

TEST_F(APIClientTest, UnauthorizedSignInLeavesTheSession)
{
    client.storeCookie(QStringLiteral("pelorin_session=old"));
    int expired = 0;
    client.setOnSessionExpired([&] { ++expired; });
    server.enqueue(ScriptedReply::json(401, ""));
    const APIError error = TestAsync::awaitFailure<APIError>(client.login(QStringLiteral("a@b.c"), QStringLiteral("x")));
    EXPECT_EQ(error.kind(), APIError::Kind::Server);
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Adresse e-mail ou mot de passe incorrect."));
    EXPECT_TRUE(server.requests()[0].header("Cookie").isNull());
    EXPECT_EQ(expired, 0);
    EXPECT_TRUE(client.isAuthenticated());
}

TEST_F(APIClientTest, TimeOutIsTheWholeCallOnTheClock)
{
    TestAsync::VirtualTime time;
    server.enqueue(ScriptedReply::stall());
    const auto outcome = TestAsync::start<APIError>(client.get<JSONValue>(QStringLiteral("slow")));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty(); }));
    time.advance(19'999ms);
    TestAsync::spin();
    EXPECT_FALSE(outcome->done);
    time.advance(1ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->errorDescription(), QStringLiteral("Le serveur ne répond pas."));
}

TEST_F(APIClientTest, CancelIsToldApartFromTimeOut)
{
    server.enqueue(ScriptedReply::stall());
    CancelToken token;
    const auto outcome = TestAsync::start<APIError>(client.data(QStringLiteral("slow"), {}, 20, token));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty(); }));
    token.cancel();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->kind(), APIError::Kind::Cancelled);
}

TEST_F(APIClientTest, RefusedConnectionIsOffline)
{
    ASSERT_TRUE(AppConfig::setBaseURL(closedLoopbackUrl().toString()));
    const APIError error = TestAsync::awaitFailure<APIError>(client.get<JSONValue>(QStringLiteral("x")));
    EXPECT_EQ(error.kind(), APIError::Kind::Offline);
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Aucune connexion réseau."));
}

TEST_F(APIClientTest, CookieOfAnotherServerIsDropped)
{
    client.storeCookie(QStringLiteral("pelorin_session=abc"));
    ASSERT_TRUE(AppConfig::setBaseURL(QStringLiteral("http://127.0.0.2:") + QString::number(server.baseUrl().port())));
    const auto request = client.makeRequest("GET", QStringLiteral("x"), {}, true);
    EXPECT_FALSE(request.request.hasRawHeader("Cookie"));
    EXPECT_FALSE(client.isAuthenticated());
}

struct CookieCase
{
    std::string name;
    QByteArray header;
    bool withUrl;
    std::optional<QString> cookie;
    friend void PrintTo(const CookieCase &c, std::ostream *os) { *os << c.name; }
};

class SessionCookieTest : public ::testing::TestWithParam<CookieCase>
{
};

TEST_P(SessionCookieTest, FindsThePair)
{
    const auto &c = GetParam();
    const std::optional<QUrl> url = c.withUrl ? std::optional(QUrl(QStringLiteral("http://127.0.0.1:8080/api/v1/auth/login")))
                                              : std::nullopt;
    EXPECT_EQ(APIClient::sessionCookie(c.header, url), c.cookie);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, SessionCookieTest,
    ::testing::Values(
        CookieCase{"Plain", "pelorin_session=abc; Path=/; HttpOnly", true, QStringLiteral("pelorin_session=abc")},
        CookieCase{"Prefixed", "__Host-pelorin_session=abc; Path=/", true, QStringLiteral("__Host-pelorin_session=abc")},
        CookieCase{"EmptyValue", "pelorin_session=; Max-Age=0", true, std::nullopt},
        CookieCase{"AfterAnother", "theme=dark; Path=/, pelorin_session=xyz; HttpOnly", true,
                   QStringLiteral("pelorin_session=xyz")},
        CookieCase{"SeveralLines", "theme=dark\npelorin_session=xyz; HttpOnly", true,
                   QStringLiteral("pelorin_session=xyz")},
        CookieCase{"OtherDomainByHand", "pelorin_session=abc; Domain=other.example", true,
                   QStringLiteral("pelorin_session=abc")},
        CookieCase{"NoUrl", " pelorin_session=abc ; Secure", false, QStringLiteral("pelorin_session=abc")},
        CookieCase{"Absent", "theme=dark", true, std::nullopt},
        CookieCase{"Empty", "", true, std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST(APIClientBodyTest, HasContent)
{
    for (const QByteArray &body : {QByteArray(), QByteArray(" \n\t"), QByteArray("null"), QByteArray(" null\n")})
        EXPECT_FALSE(APIClient::hasContent(body)) << body.constData();
    for (const QByteArray &body : {QByteArray("0"), QByteArray("{}"), QByteArray("[]")})
        EXPECT_TRUE(APIClient::hasContent(body)) << body.constData();
}

TEST(APIClientBodyTest, DecodingFailureNamesTheKeyPath)
{
    try {
        (void)APIClient::decode<PLUser>(R"({"id":"1","email":"a","firstName":"b","lastName":"c","displayName":"d",
                                            "vessels":[{"id":"v1","name":"A"},{"id":"v2"}]})");
        FAIL() << "decoded";
    } catch (const APIError &error) {
        EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
        EXPECT_TRUE(error.payload().contains(QStringLiteral("vessels[1].name"))) << error.payload().toStdString();
    }
}

TEST_F(APIClientTest, AlreadyCancelledTokenSendsNothing)
{
    CancelToken token;
    token.cancel();
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.data(QStringLiteral("x"), {}, 20, token)).kind(),
              APIError::Kind::Cancelled);
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.fetchMedia(QStringLiteral("/m/1"), token)).kind(),
              APIError::Kind::Cancelled);
    EXPECT_TRUE(server.requests().isEmpty());
}

namespace {

enum class Runner
{
    APICall, ///< an authenticated call of the pipeline
    FetchMedia, ///< the client's runner of a media request
    OwnManager, ///< a media request run by a caller on a network manager of its own
};

/** Runs one authenticated GET of `path` the way `runner` says and returns its status. */
QCoro::Task<int> runAuthenticated(APIClient &client, Runner runner, QString path)
{
    switch (runner) {
    case Runner::APICall:
        co_await client.data(path, {}, 20);
        co_return 200;
    case Runner::FetchMedia:
        co_return (co_await client.fetchMedia(QStringLiteral("/api/v1/") + path)).status;
    case Runner::OwnManager: {
        QNetworkAccessManager network;
        const auto request = client.mediaRequest(QStringLiteral("/api/v1/") + path);
        const std::unique_ptr<QNetworkReply> reply(network.get(request.request));
        co_await Async::finished(reply.get());
        if (reply->error() != QNetworkReply::NoError)
            throw APIError::transport(reply->errorString());
        co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    }
    co_return 0;
}

struct RedirectCase
{
    std::string name;
    Runner runner;
    bool toOtherOrigin;
    friend void PrintTo(const RedirectCase &c, std::ostream *os) { *os << c.name; }
};

class RedirectTest : public APIClientTest, public ::testing::WithParamInterface<RedirectCase>
{
protected:
    ScriptedHttpServer elsewhere; // 127.0.0.1 on another port: another origin
};

} // namespace

TEST_P(RedirectTest, CookieNeverFollowsToAnotherOrigin)
{
    const auto &c = GetParam();
    client.storeCookie(QStringLiteral("pelorin_session=abc"));
    const QUrl target = (c.toOtherOrigin ? elsewhere : server).url(QStringLiteral("/api/v1/moved"));
    server.enqueue(ScriptedReply{ScriptedReply::Action::Reply, 302, {{"Location", target.toEncoded()}}, {}, {}});
    server.setDefaultReply(ScriptedReply::json(200, "{}"));
    elsewhere.setDefaultReply(ScriptedReply::json(200, "{}"));

    if (c.toOtherOrigin) {
        EXPECT_THROW(TestAsync::await(runAuthenticated(client, c.runner, QStringLiteral("file"))), APIError);
        for (const RecordedRequest &request : elsewhere.requests())
            EXPECT_TRUE(request.header("Cookie").isNull()) << request.target.constData();
        EXPECT_TRUE(client.isAuthenticated());
    } else {
        EXPECT_EQ(TestAsync::await(runAuthenticated(client, c.runner, QStringLiteral("file"))), 200);
        QByteArrayList targets;
        for (const RecordedRequest &request : server.requests())
            targets << request.method + ' ' + request.target + " on connection " + QByteArray::number(request.connection)
                           + (request.header("Cookie").isNull() ? " without cookie" : " with cookie");
        // Under load Qt's HTTP stack now and then writes the GET a second time on its kept
        // connection before it follows the redirect (seen: "GET /api/v1/file on connection 1,
        // GET /api/v1/file on connection 1, GET /api/v1/moved on connection 2"). A GET may be
        // repeated; what matters is where the session went.
        QByteArrayList seen;
        for (const RecordedRequest &request : server.requests()) {
            seen << request.method + ' ' + request.target;
            EXPECT_EQ(request.header("Cookie"), "pelorin_session=abc") << targets.join(", ").constData();
        }
        EXPECT_EQ(seen.count("GET /api/v1/moved"), 1) << targets.join(", ").constData();
        EXPECT_GE(seen.count("GET /api/v1/file"), 1) << targets.join(", ").constData();
        EXPECT_EQ(seen.count("GET /api/v1/moved") + seen.count("GET /api/v1/file"), seen.size()) << targets.join(", ").constData();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runners, RedirectTest,
    ::testing::Values(RedirectCase{"APICallElsewhere", Runner::APICall, true},
                      RedirectCase{"FetchMediaElsewhere", Runner::FetchMedia, true},
                      RedirectCase{"OwnManagerElsewhere", Runner::OwnManager, true},
                      RedirectCase{"APICallSameOrigin", Runner::APICall, false},
                      RedirectCase{"FetchMediaSameOrigin", Runner::FetchMedia, false}),
    [](const auto &info) { return info.param.name; });

TEST_F(APIClientTest, RefusedRedirectIsATransportError)
{
    ScriptedHttpServer elsewhere;
    server.enqueue(ScriptedReply{ScriptedReply::Action::Reply, 307, {{"Location", elsewhere.url(QStringLiteral("/x")).toEncoded()}}, {}, {}});
    const APIError error = TestAsync::awaitFailure<APIError>(client.call("POST", QStringLiteral("auth/login")));
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Le serveur a renvoyé vers une adresse refusée."));
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

struct CutOffCase
{
    std::string name;
    int status;
    bool media;
    friend void PrintTo(const CutOffCase &c, std::ostream *os) { *os << c.name; }
};

class CutOffTest : public APIClientTest, public ::testing::WithParamInterface<CutOffCase>
{
};

TEST_P(CutOffTest, ReplyBrokenOffAfterItsHeadersIsOffline)
{
    const auto &c = GetParam();
    server.enqueue(ScriptedReply::cutOff(c.status, R"({"a":"bcdefgh"})", 1000));
    const APIError error = c.media ? TestAsync::awaitFailure<APIError>(client.fetchMedia(QStringLiteral("/f")))
                                   : TestAsync::awaitFailure<APIError>(client.data(QStringLiteral("x"), {}, 20));
    EXPECT_EQ(error.kind(), APIError::Kind::Offline) << error.errorDescription().value_or(QString()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CutOffTest,
    ::testing::Values(CutOffCase{"Success", 200, false}, CutOffCase{"ServerError", 500, false},
                      CutOffCase{"NotFound", 404, false}, CutOffCase{"MediaSuccess", 200, true}),
    [](const auto &info) { return info.param.name; });

struct GoneCase
{
    std::string name;
    std::function<QCoro::Task<>(APIClient &)> call;
    friend void PrintTo(const GoneCase &c, std::ostream *os) { *os << c.name; }
};

class ClientGoneTest : public APIClientTest, public ::testing::WithParamInterface<GoneCase>
{
};

TEST_P(ClientGoneTest, CallEndsCancelledWhenTheClientGoesAway)
{
    server.enqueue(ScriptedReply::stall());
    auto gone = std::make_unique<APIClient>();
    const auto outcome = TestAsync::start<APIError>(GetParam().call(*gone));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty(); }));
    gone.reset();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }, 5s));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->kind(), APIError::Kind::Cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ClientGoneTest,
    ::testing::Values(GoneCase{"Get", [](APIClient &c) -> QCoro::Task<> { co_await c.data(QStringLiteral("x"), {}, 20); }},
                      GoneCase{"ShareAIS",
                               [](APIClient &c) -> QCoro::Task<> {
                                   co_await c.shareAIS(QStringLiteral("v"), QStringLiteral("key"), {});
                               }}),
    [](const auto &info) { return info.param.name; });

struct BodyLimitCase
{
    std::string name;
    ScriptedReply reply;
    qint64 limit;
    bool taken;
    friend void PrintTo(const BodyLimitCase &c, std::ostream *os) { *os << c.name; }
};

class BodyLimitTest : public APIClientTest, public ::testing::WithParamInterface<BodyLimitCase>
{
};

TEST_P(BodyLimitTest, ABodyPastItsLimitFailsAsTooLarge)
{
    // Too large is a transport failure of its own, never a cancel: the caller did not stop it.
    const auto &c = GetParam();
    server.enqueue(c.reply);
    if (c.taken) {
        EXPECT_EQ(TestAsync::await(client.data(QStringLiteral("x"), {}, 20, {}, c.limit)), c.reply.body);
        return;
    }
    const APIError error = TestAsync::awaitFailure<APIError>(client.data(QStringLiteral("x"), {}, 20, {}, c.limit));
    EXPECT_EQ(error.kind(), APIError::Kind::Transport);
    EXPECT_EQ(error.errorDescription(), APIClient::kTooLargeText);
}

const QByteArray kBodyLimitBody(4096, 'x');

INSTANTIATE_TEST_SUITE_P(
    Limits, BodyLimitTest,
    ::testing::Values(BodyLimitCase{"WithinTheLimit", ScriptedReply::json(200, kBodyLimitBody), 4096, true},
                      BodyLimitCase{"NoLimit", ScriptedReply::json(200, kBodyLimitBody), 0, true},
                      BodyLimitCase{"AnnouncedPastTheLimit", ScriptedReply::json(200, kBodyLimitBody), 4095, false},
                      BodyLimitCase{"ReceivedPastTheLimitUnannounced", ScriptedReply::untilClose(200, kBodyLimitBody),
                                    4095, false},
                      BodyLimitCase{"ErrorBodyPastTheLimit", ScriptedReply::json(500, kBodyLimitBody), 100, false}),
    [](const auto &info) { return info.param.name; });
