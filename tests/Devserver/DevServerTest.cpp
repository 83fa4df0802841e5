/*
 * Starts the real development server and talks to it over HTTP, to check its start options, its
 * test hooks and its shutdown. Requests go through sendRequest, which waits for each reply, so the
 * steps of a test run in order; the one exception is a request left open on purpose. Hooks are
 * called either through callTestHook, for calls that should succeed, or as plain requests to
 * /__test/ when the status itself is checked.
 */
#include "Support/DevServer.h"

#include "Core/Async.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A finished reply, copied out so that it outlives the QNetworkReply. The status stays 0 if no
// HTTP answer came, and json gives an empty object for a body that isn't a JSON object.
struct HttpResult
{
    int status = 0;
    QByteArray body;

    [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Sends one request and runs the event loop until it has finished, so a test can read the result
// on its next line.
HttpResult sendRequest(QNetworkAccessManager &network, const QByteArray &method, const QUrl &url, const QByteArray &body = {})
{
    QNetworkRequest request(url);
    // The type is set for any body, even one that isn't JSON, so the malformed hook request is
    // refused for its content and not for its header.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The caller owns the reply that the manager returns; the pointer frees it once status and
    // body have been taken.
    const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method, body));
    TestAsync::await(Async::finished(reply.get()));
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

/** The stand-in server, started fresh for each test, and a client on loopback. */
class DevServerTest : public ::testing::Test
{
protected:
    HttpResult send(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        return sendRequest(network, method, server.url(path), body);
    }

    HttpResult health() { return send("GET", QStringLiteral("/api/v1/health")); }

    DevServer server;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(DevServerTest, AnswersHealthOnLoopback)
{
    EXPECT_EQ(server.baseUrl().host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(server.port(), 0);
    const HttpResult result = health();
    EXPECT_EQ(result.status, 200);
    // Compared as a whole, so a field added to the health reply fails here. "dev" is the release
    // when no --release option is given.
    EXPECT_EQ(result.json(),
              (QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("status"), QStringLiteral("ok")},
                           {QStringLiteral("release"), QStringLiteral("dev")}}));
}

TEST_F(DevServerTest, UnknownPathGetsAJsonNotFound)
{
    const HttpResult result = send("GET", QStringLiteral("/api/v1/nowhere"));
    EXPECT_EQ(result.status, 404);
    // The same text is expected under both error and message.
    EXPECT_EQ(result.json().value(QStringLiteral("error")).toString(), QStringLiteral("Ressource introuvable."));
    EXPECT_EQ(result.json().value(QStringLiteral("message")).toString(), QStringLiteral("Ressource introuvable."));
}

TEST_F(DevServerTest, FaultHookFailsTheNextMatchingRequestsOnly)
{
    // The fault is to hit two GET requests on this path. The method is given in lower case and
    // must still match.
    server.callTestHook(QStringLiteral("faults"),
                        {{QStringLiteral("path"), QStringLiteral("/api/v1/health")},
                         {QStringLiteral("method"), QStringLiteral("get")},
                         {QStringLiteral("status"), 503},
                         {QStringLiteral("body"), QStringLiteral("{\"error\":\"Maintenance en cours.\"}")},
                         {QStringLiteral("count"), 2}});
    // Gets the normal 404 and doesn't use up one of the two faults, as the loop below still sees
    // both.
    EXPECT_EQ(send("POST", QStringLiteral("/api/v1/health"), "{}").status, 404); // another method
    for (int i = 0; i < 2; ++i) {
        const HttpResult failed = health();
        EXPECT_EQ(failed.status, 503);
        EXPECT_EQ(failed.json().value(QStringLiteral("error")).toString(), QStringLiteral("Maintenance en cours."));
    }
    // With the count used up, the path answers normally again without a reset.
    EXPECT_EQ(health().status, 200);
}

TEST_F(DevServerTest, FaultMayScriptAnEmptyBody)
{
    // Neither method nor body is given: the fault still catches a GET, and its reply is empty
    // rather than filled with a default error.
    server.callTestHook(QStringLiteral("faults"),
                        {{QStringLiteral("path"), QStringLiteral("/api/v1/health")}, {QStringLiteral("status"), 503}});
    const HttpResult failed = health();
    EXPECT_EQ(failed.status, 503);
    EXPECT_TRUE(failed.body.isEmpty());
}

TEST_F(DevServerTest, ResetClearsPendingFaults)
{
    // Five failures are pending and none has been used, so a reset that left even one would show
    // in the next request.
    server.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), QStringLiteral("/api/v1/health")},
                                                   {QStringLiteral("status"), 500},
                                                   {QStringLiteral("count"), 5}});
    server.callTestHook(QStringLiteral("reset"));
    EXPECT_EQ(health().status, 200);
}

TEST_F(DevServerTest, MalformedHookRequestIsRefusedInFrench)
{
    const HttpResult notJson = send("POST", QStringLiteral("/__test/faults"), "status=503");
    EXPECT_EQ(notJson.status, 400);
    EXPECT_EQ(notJson.json().value(QStringLiteral("error")).toString(), QStringLiteral("Corps de requête JSON invalide."));
    // Valid JSON this time, so the refusal comes from the check of the fields and names the one
    // that is absent.
    const HttpResult noPath = send("POST", QStringLiteral("/__test/faults"), "{\"status\":503}");
    EXPECT_EQ(noPath.status, 400);
    EXPECT_EQ(noPath.json().value(QStringLiteral("error")).toString(), QStringLiteral("Champ « path » manquant ou invalide."));
}

TEST_F(DevServerTest, UsersHookCreatesAnAccountWithVesselsAndKeys)
{
    const QJsonObject body{{QStringLiteral("email"), QStringLiteral("equipier@example.test")},
                           {QStringLiteral("password"), QStringLiteral("bon vent")},
                           {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Korrigan"), QStringLiteral("Ar Vag")}}};
    const QJsonObject created = server.callTestHook(QStringLiteral("users"), body);
    const QJsonArray vessels = created.value(QStringLiteral("user")).toObject().value(QStringLiteral("vessels")).toArray();
    ASSERT_EQ(vessels.size(), 2);
    EXPECT_EQ(vessels[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Ar Vag"));
    // The deviceKeys object is indexed by vessel id, so the id must be read from the vessels list
    // first.
    const QString firstId = vessels[0].toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(created.value(QStringLiteral("deviceKeys")).toObject().value(firstId).toString().size(), 64);

    // The same body again: the e-mail address is taken, and the hook answers 409 instead of
    // returning the existing account. It is sent as a plain request so that the status can be
    // read.
    const HttpResult again = send("POST", QStringLiteral("/__test/users"), QJsonDocument(body).toJson());
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json().value(QStringLiteral("error")).toString(),
              QStringLiteral("Un compte existe déjà avec cette adresse e-mail."));
}

TEST_F(DevServerTest, QuitsCleanlyOnSigtermWithAClientConnected)
{
    EXPECT_EQ(health().status, 200); // leaves a kept-alive connection open
    // True is expected although the client still holds its connection: an idle one must not keep
    // the server from quitting.
    EXPECT_TRUE(server.stop());
}

TEST_F(DevServerTest, QuitsOnSigtermWhileARequestIsHeld)
{
    // a request held until the virtual clock moves a minute on, which it never does here:
    // the server would wait for it 60 s of real time
    ASSERT_EQ(send("POST", QStringLiteral("/__test/clock"), R"({"nowMs":1783238400000})").status, 200);
    ASSERT_EQ(send("POST", QStringLiteral("/__test/faults"), R"({"path":"/api/v1/auth/me","delayMs":60000})").status, 200);
    // Returns at once; the request only leaves when the event loop runs, which the polling below
    // sees to.
    const std::unique_ptr<QNetworkReply> held(network.get(QNetworkRequest(server.url(QStringLiteral("/api/v1/auth/me")))));
    // The stop must not come before the server holds the request, or the test would prove nothing.
    // Advancing the clock by 0 ms leaves time as it is and returns the number of waiting requests,
    // so it is asked until that number is 1.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const QJsonObject clock = send("POST", QStringLiteral("/__test/clock"), R"({"advanceMs":0})").json();
        return clock.value(QStringLiteral("waiting")).toInt() == 1;
    }));
    // far beyond the stop's own grace, far short of the held request's minute
    EXPECT_TRUE(server.stop(std::chrono::seconds(40)));
}

// The servers run side by side, so each needs a port of its own. Options given at the start
// replace the demo account's address and password and the release; without them the address is
// fixed and the password is generated.
TEST(DevServerStartTest, EachStartAnnouncesItsOwnPortAndDemoPassword)
{
    DevServer first;
    DevServer second({QStringLiteral("--demo-email"), QStringLiteral("skipper@example.test"),
                      QStringLiteral("--demo-password"), QStringLiteral("Brise-de-mer-7"),
                      QStringLiteral("--release"), QStringLiteral("2.4.1")});
    EXPECT_NE(first.port(), second.port());
    EXPECT_EQ(first.demoEmail(), QStringLiteral("demo@pelorinlink.test"));
    EXPECT_GE(first.demoPassword().size(), 12);
    EXPECT_EQ(second.demoEmail(), QStringLiteral("skipper@example.test"));
    EXPECT_EQ(second.demoPassword(), QStringLiteral("Brise-de-mer-7"));
    // Another start without options: the generated password must differ between starts.
    EXPECT_NE(DevServer().demoPassword(), first.demoPassword());

    QNetworkAccessManager network;
    const HttpResult health = sendRequest(network, "GET", second.url(QStringLiteral("/api/v1/health")));
    EXPECT_EQ(health.json().value(QStringLiteral("release")).toString(), QStringLiteral("2.4.1"));
}
