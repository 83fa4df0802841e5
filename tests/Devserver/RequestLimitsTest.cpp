// The server against greedy and slow clients: body limits per route, the nesting depth of
// JSON bodies, the deadline of a request's head, free workers for everyone else, and the
// slowing of password guesses at sign-in.

#include "ApiCall.h"
#include "LoopbackSocket.h"

#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>


#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Without a line end, find gives npos and the whole text is returned; an empty reply gives an
// empty string, which matches no expected status.
std::string statusLine(const std::string &reply)
{
    return reply.substr(0, reply.find("\r\n"));
}

// Asking for a close makes the server end the connection after its reply instead of keeping it for
// another request.
const std::string kHealthRequest = "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

// Starts a server per test and signs the demo account in. Requests go through Qt's client where
// the reply alone matters, and through a raw LoopbackSocket where a test needs an unfinished head,
// a false length or a look at the headers.
class RequestLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
    }

    ApiReply put(const QString &path, const QByteArray &body)
    {
        return ApiCall::send(network, "PUT", server.url(path), body, {{"Cookie", cookie}});
    }

    ApiReply login(const QString &email, const QString &password)
    {
        return ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/login")),
                             QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                                       {QStringLiteral("password"), password}})
                                 .toJson(QJsonDocument::Compact));
    }

    /** The health call on a connection of its own, answered within `timeout` or not at all. */
    std::string health(std::chrono::milliseconds timeout = 2s)
    {
        // A network manager may reuse an open connection, which could hide that no worker is free
        // to take a new one.
        LoopbackSocket connection(server.port());
        connection.send(kHealthRequest);
        return statusLine(connection.receive(timeout));
    }

    DevServer server;
    QNetworkAccessManager network;
    QByteArray cookie;
};

/** A sync write whose document nests `levels` arrays. */
QByteArray nestedDocument(int levels)
{
    // Two levels give {"json":[[]],"baseRevision":0}. Revision 0 is right for a document not yet
    // written, so depth is the one thing that can go wrong.
    return "{\"json\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + ",\"baseRevision\":0}";
}

struct DepthCase
{
    const char *name;
    int arrays; ///< inside the body's own object, which is the first level
    int status;
    friend void PrintTo(const DepthCase &row, std::ostream *out) { *out << row.name; }
};

class JsonDepthTest : public RequestLimitsTest, public ::testing::WithParamInterface<DepthCase>
{
};

} // namespace

TEST_P(JsonDepthTest, BodiesNestedPastTheLimitAreRefusedAndTheServerStaysUp)
{
    const ApiReply reply = put(QStringLiteral("/api/v1/account/sync/waypoints"), nestedDocument(GetParam().arrays));
    EXPECT_EQ(reply.status, GetParam().status) << reply.body.left(200).toStdString();
    if (GetParam().status == 400) {
        EXPECT_EQ(reply.error(), QStringLiteral("Le document JSON est trop profondément imbriqué."));
    }
    // Deep nesting can exhaust the stack of a recursive parser and end the process; a healthy
    // answer afterwards shows that it did not.
    EXPECT_EQ(health(), "HTTP/1.1 200 OK");
}

// The body's object adds one level: 511 arrays make 512 levels and pass, 512 make 513 and fail.
// The largest case is about 400 kB and is still answered with 400 and not 413, so it is the depth
// that stops it.
INSTANTIATE_TEST_SUITE_P(Depths, JsonDepthTest,
                         ::testing::Values(DepthCase{"AtTheLimit", 511, 200}, DepthCase{"OneLevelPast", 512, 400},
                                           DepthCase{"TwoHundredThousandLevels", 200'000, 400}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RequestLimitsTest, EachRouteHasItsOwnBodyLimit)
{
    // The size is judged before the password: 413, not the 401 of a wrong one.
    const ApiReply signIn = login(server.demoEmail(), QString(100'000, u'x'));
    EXPECT_EQ(signIn.status, 413);
    EXPECT_EQ(signIn.error(), QStringLiteral("La requête est trop volumineuse."));

    // A synced document may be far larger than a sign-in.
    const QJsonArray points(QJsonArray::fromStringList(QStringList(20'000, QStringLiteral("Pointe du Grouin"))));
    const QByteArray document = QJsonDocument(QJsonObject{{QStringLiteral("json"), points},
                                                          {QStringLiteral("baseRevision"), 0}})
                                    .toJson(QJsonDocument::Compact);
    // Each entry takes 19 bytes with its quotes and comma, about 380,000 in all. The check makes
    // sure that the accepted document is well above the 100,000 characters refused at sign-in.
    ASSERT_GT(document.size(), 300'000);
    EXPECT_EQ(put(QStringLiteral("/api/v1/account/sync/waypoints"), document).status, 200);
}

TEST_F(RequestLimitsTest, AnAnnouncedGiantBodyIsRefusedBeforeItIsSent)
{
    LoopbackSocket connection(server.port());
    // The head announces 300 MiB (300 × 1024 × 1024), but nine bytes of body follow. A server
    // waiting for the rest would not answer in time.
    ASSERT_TRUE(connection.send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nContent-Length: 314572800\r\n\r\n{\"email\":"));
    const std::string reply = connection.receive(3s);
    EXPECT_EQ(statusLine(reply), "HTTP/1.1 413 Payload Too Large");
    // The rest of the body is never read, so the connection cannot carry another request and has
    // to be closed.
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
    EXPECT_NE(reply.find("La requête est trop volumineuse."), std::string::npos) << reply;
}

TEST_F(RequestLimitsTest, AChunkedBodyIsCutAtTheLimit)
{
    LoopbackSocket connection(server.port());
    ASSERT_TRUE(connection.send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Two quotes and 9,998 letters make 10,000 bytes, which is 2710 in the hexadecimal of a chunk
    // header.
    const std::string chunk = "\"" + std::string(9'998, 'x') + "\"";
    bool sending = true;
    // No length is announced and the closing zero chunk is never sent, so the refusal must come
    // from counting bytes as they arrive. A failed send means the server has already closed, and
    // ends the loop early.
    for (int i = 0; i < 40 && sending; ++i) // 400 kB, far past the sign-in's limit
        sending = connection.send("2710\r\n" + chunk + "\r\n");
    EXPECT_EQ(statusLine(connection.receive(3s)), "HTTP/1.1 413 Payload Too Large");
}

TEST_F(RequestLimitsTest, SlowHeadsDoNotTakeEveryWorker)
{
    // Holding the sockets keeps all 40 connections open until the test ends; destroying one would
    // free whatever it occupies.
    std::vector<std::unique_ptr<LoopbackSocket>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<LoopbackSocket>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
        // The head stops in the middle of a header, without the blank line that would end it, so
        // the server is left waiting for more.
        slow.back()->send("GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pending: ");
    }
    EXPECT_EQ(health(), "HTTP/1.1 200 OK");
}

TEST_F(RequestLimitsTest, RepeatedWrongPasswordsSlowThatAccountOnly)
{
    const QString email = QStringLiteral("cible@example.test");
    const QString password = QStringLiteral("Vent-de-suroit-9");
    server.callTestHook(QStringLiteral("users"), {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(login(email, QStringLiteral("mauvais")).status, 401) << i;

    // The sixth guess is refused before the password is looked at. Capitals do not give the
    // account a second count.
    const ApiReply slowed = login(email.toUpper(), QStringLiteral("mauvais"));
    EXPECT_EQ(slowed.status, 429);
    EXPECT_EQ(slowed.error(), QStringLiteral("Trop de tentatives de connexion. Réessayez dans quelques instants."));
    EXPECT_EQ(login(email, password).status, 429); // even the right password waits its turn
    EXPECT_EQ(login(server.demoEmail(), server.demoPassword()).status, 200);

    // Once the first guesses are five minutes old, the account may try again.
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 5 * 60 * 1000}});
    EXPECT_EQ(login(email, password).status, 200);
}

TEST_F(RequestLimitsTest, ASlowedSignInSaysWhenToRetry)
{
    // These five use up the share; their replies do not matter here.
    for (int i = 0; i < 5; ++i)
        (void)login(server.demoEmail(), QStringLiteral("mauvais"));
    // A raw connection shows the reply's headers as sent.
    LoopbackSocket connection(server.port());
    const std::string body = R"({"email":"demo@pelorinlink.test","password":"mauvais"})";
    connection.send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                    "Content-Type: application/json\r\nContent-Length: "
                    + std::to_string(body.size()) + "\r\n\r\n" + body);
    const std::string reply = connection.receive(3s);
    EXPECT_EQ(statusLine(reply), "HTTP/1.1 429 Too Many Requests");
    const auto at = reply.find("Retry-After: ");
    ASSERT_NE(at, std::string::npos) << reply;
    // "Retry-After: " is 13 characters long, and stoi stops at the line end that follows the
    // digits.
    const int seconds = std::stoi(reply.substr(at + 13));
    EXPECT_GT(seconds, 0);
    // The wait cannot exceed the window of five minutes, 300 seconds, and a zero would invite the
    // client to try again at once.
    EXPECT_LE(seconds, 300);
}

TEST_F(RequestLimitsTest, TheOwnerSigningInFromAnotherAddressIsNotHeldUpByAGuesser)
{
    for (int i = 0; i < 5; ++i)
        (void)login(server.demoEmail(), QStringLiteral("mauvais"));
    // Proves that the account is really held up here, even with the right password; otherwise the
    // success below would show nothing.
    ASSERT_EQ(login(server.demoEmail(), server.demoPassword()).status, 429);

    LoopbackSocket owner(server.port(), "127.0.0.2");
    ASSERT_TRUE(owner.connected());
    const std::string body = QJsonDocument(QJsonObject{{QStringLiteral("email"), server.demoEmail()},
                                                       {QStringLiteral("password"), server.demoPassword()}})
                                 .toJson(QJsonDocument::Compact)
                                 .toStdString();
    owner.send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
               "Content-Type: application/json\r\nContent-Length: "
               + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(statusLine(owner.receive(5s)), "HTTP/1.1 200 OK");
}

// One route that asks for the account's password again. The wrong password goes under passwordKey,
// while rest holds the other keys with acceptable values, so the password is what fails.
struct PasswordCheckCase
{
    const char *name;
    QByteArray method;
    const char *path;
    const char *passwordKey;
    QJsonObject rest; ///< the body's other keys
    friend void PrintTo(const PasswordCheckCase &row, std::ostream *out) { *out << row.name; }
};

class PasswordCheckLimitTest : public RequestLimitsTest, public ::testing::WithParamInterface<PasswordCheckCase>
{
};

TEST_P(PasswordCheckLimitTest, WrongPasswordsAreLimitedAsAtSignIn)
{
    const PasswordCheckCase &row = GetParam();
    QJsonObject body = row.rest;
    body.insert(QString::fromUtf8(row.passwordKey), QStringLiteral("mauvais"));
    const auto attempt = [&] {
        return ApiCall::send(network, row.method, server.url(QString::fromUtf8(row.path)),
                             QJsonDocument(body).toJson(QJsonDocument::Compact), {{"Cookie", cookie}});
    };
    // The session is valid, so a wrong password is a 400 here and not the 401 of sign-in. Nothing
    // is changed or deleted, which keeps the cookie usable for the next turn.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(attempt().status, 400) << i;
    const ApiReply slowed = attempt();
    EXPECT_EQ(slowed.status, 429);
    EXPECT_EQ(slowed.error(), QStringLiteral("Trop de tentatives de mot de passe. Réessayez dans quelques instants."));
    // One count for every password check: sign-in from the same address waits as well.
    EXPECT_EQ(login(server.demoEmail(), server.demoPassword()).status, 429);

    // Moves the server's clock on by 300,000 ms instead of waiting. The next attempt is judged
    // again and fails for its password, no longer for its number.
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 5 * 60 * 1000}});
    EXPECT_EQ(attempt().status, 400);
}

// The key differs by route: for a password change "password" holds the new one, for a deletion it
// holds the current one.
INSTANTIATE_TEST_SUITE_P(
    Routes, PasswordCheckLimitTest,
    ::testing::Values(PasswordCheckCase{"PasswordChange", "POST", "/api/v1/account/password", "currentPassword",
                                        {{QStringLiteral("password"), QStringLiteral("Nouveau-cap-12")}}},
                      PasswordCheckCase{"EmailChange", "PATCH", "/api/v1/account/email", "currentPassword",
                                        {{QStringLiteral("email"), QStringLiteral("neuf@example.test")}}},
                      PasswordCheckCase{"Deletion", "POST", "/api/v1/account/delete", "password",
                                        {{QStringLiteral("confirm"), QStringLiteral("SUPPRIMER")}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RequestHeadTest, AHeadTricklingInPastItsDeadlineIsCutOff)
{
    HttpLimits limits;
    limits.headTimeout = 300ms;
    limits.ioTimeout = 5s; // each byte comes well within it: only the head's deadline can end this
    Options options;
    // Port 0 lets the system choose a free one, and bind returns the number. Binding has to come
    // before the sockets below can be given a port.
    options.port = 0;
    Server server(options, limits);
    registerHealthEndpoints(server);
    const auto port = quint16(server.bind());
    server.start();

    LoopbackSocket connection(port);
    ASSERT_TRUE(connection.send("GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    bool cutOff = false;
    // With the deadline at 300 ms, the cut should come after about six bytes; the 3 s merely bound
    // the test. The wait for an answer also sets the pace of the loop.
    for (int i = 0; i < 60 && !cutOff; ++i) { // 3 s of one byte every 50 ms
        connection.send("a");
        cutOff = connection.hearsBackWithin(50ms);
    }
    ASSERT_TRUE(cutOff);
    EXPECT_EQ(statusLine(connection.receive(1s)), "HTTP/1.1 400 Bad Request");

    // A prompt request under the same short limits must pass, so the cut-off hits the slow
    // connection and not the server as a whole.
    LoopbackSocket prompt(port);
    prompt.send(kHealthRequest);
    EXPECT_EQ(statusLine(prompt.receive(2s)), "HTTP/1.1 200 OK");
    server.stop();
}
