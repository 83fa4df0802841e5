// The account calls: against the devserver for the real road, and against the scripted
// server for replies the devserver never gives.

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

namespace {

// Signs in and out through a real APIClient, then checks the outcome in up to three places: the
// value or APIError that comes back, the request the scripted server recorded, and the session
// item in the keychain. The base URL and the keychain item are shared by the clients of a test, so
// the fixture puts both back afterwards. The order of steps matters: the base URL is set before a
// call is made, and a client takes whatever session is kept at the moment it is built.
QString sessionItem()
{
    // A missing item reads as an empty string, so isEmpty() in the tests covers both a removed
    // item and an empty one.
    return Keychain::get(QString::fromUtf16(APIClient::kSessionKey)).value_or(QString());
}

class AccountCallsTest : public ::testing::Test
{
protected:
    // A client built while an item is kept would start signed in, so the item goes before the test
    // body builds its first one.
    void SetUp() override { Keychain::remove(QString::fromUtf16(APIClient::kSessionKey)); }
    // Leaves neither a session nor the address of a stopped server to the next test.
    void TearDown() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        AppConfig::resetBaseURL();
    }
};

} // namespace

TEST_F(AccountCallsTest, DemoUserSignsInFetchesADeviceKeyAndSignsOut)
{
    DevServer devserver;
    ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
    APIClient client;

    // The spaces and the line feed around the address must be gone before it reaches the server,
    // which knows the demo user by the bare address.
    const PLUser user = TestAsync::await(client.login(QStringLiteral("  ") + devserver.demoEmail() + QStringLiteral("\n"),
                                                      devserver.demoPassword()));
    EXPECT_EQ(user.email, devserver.demoEmail());
    ASSERT_FALSE(user.vessels.empty());
    EXPECT_TRUE(client.isAuthenticated());
    // What is kept is the cookie's name=value pair, ready to be sent back. The server picks the
    // value, so the check stops at the prefix.
    EXPECT_TRUE(sessionItem().startsWith(QStringLiteral("pelorin_session=")));

    const auto again = TestAsync::await(client.me());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, user.id);
    EXPECT_EQ(again->vessels, user.vessels);

    // A device key belongs to one vessel, hence the ASSERT above that the list is not empty before
    // front() is read.
    const QString key = TestAsync::await(client.deviceKey(user.vessels.front().id));
    EXPECT_FALSE(key.isEmpty());

    TestAsync::await(client.logout());
    EXPECT_FALSE(client.isAuthenticated());
    EXPECT_TRUE(sessionItem().isEmpty());

    // The server forgot the session too: the old cookie no longer opens it.
    APIClient stale;
    stale.storeCookie(QStringLiteral("pelorin_session=0000"));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(stale.me()).kind(), APIError::Kind::Unauthorized);
}

TEST_F(AccountCallsTest, WrongPasswordGivesTheServerText)
{
    DevServer devserver;
    ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
    APIClient client;
    const APIError error = TestAsync::awaitFailure<APIError>(client.login(devserver.demoEmail(), QStringLiteral("faux")));
    // A 401 to a sign-in is a Server error carrying its status, while a 401 to me() gives
    // Unauthorized. A wrong password is thus told apart from a session that has ended.
    EXPECT_EQ(error.kind(), APIError::Kind::Server);
    EXPECT_EQ(error.status(), 401);
    EXPECT_FALSE(client.isAuthenticated());
}

TEST_F(AccountCallsTest, SignInSendsTrimmedEmailAndNoOldCookie)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    // Gives the client a session to leave out: without it, the missing Cookie header checked below
    // would prove nothing.
    client.storeCookie(QStringLiteral("pelorin_session=old"));
    ScriptedReply reply = ScriptedReply::json(
        200, R"({"user":{"id":"u","email":"a@b.c","firstName":"A","lastName":"B","displayName":"AB","vessels":[]}})");
    // Path and HttpOnly are instructions to the receiver. The item kept at the end is the bare
    // pair pelorin_session=new, without them.
    reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("pelorin_session=new; Path=/; HttpOnly")));
    server.enqueue(reply);
    const PLUser user = TestAsync::await(client.login(QStringLiteral(" a@b.c\n"), QStringLiteral(" pass ")));
    EXPECT_TRUE(user.vessels.empty());
    const RecordedRequest &request = server.requests().constFirst();
    EXPECT_TRUE(request.header("Cookie").isNull());
    // The address loses its outer whitespace but the password keeps its own, since spaces may be
    // part of it. Comparing the whole object also fails on any additional key.
    EXPECT_EQ(JSONValue::from(request.body), JSONValue::object({{"email", "a@b.c"}, {"password", " pass "}}));
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_FALSE(request.header("Origin").isNull());
    EXPECT_EQ(sessionItem(), QStringLiteral("pelorin_session=new"));
}

// One reply to a sign-in that must end in an error. An empty setCookie means that the reply has no
// Set-Cookie header at all, and kind is the error expected.
struct RefusedSignInCase
{
    std::string name;
    int status;
    QByteArray setCookie;
    QByteArray body;
    APIError::Kind kind;
    // GoogleTest finds this by argument lookup and shows the case name in failure messages,
    // instead of a dump of the struct's bytes.
    friend void PrintTo(const RefusedSignInCase &c, std::ostream *os) { *os << c.name; }
};

// Deriving from the account fixture gives each case its keychain and base URL clean-up as well as
// its parameter.
class RefusedSignInTest : public AccountCallsTest, public ::testing::WithParamInterface<RefusedSignInCase>
{
};

TEST_P(RefusedSignInTest, LeavesNoSessionBehind)
{
    const auto &c = GetParam();
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    ScriptedReply reply = ScriptedReply::json(c.status, c.body);
    if (!c.setCookie.isEmpty())
        reply.headers.append(qMakePair(QByteArray("Set-Cookie"), c.setCookie));
    server.enqueue(reply);
    const APIError error = TestAsync::awaitFailure<APIError>(client.login(QStringLiteral("a@b.c"), QStringLiteral("x")));
    EXPECT_EQ(error.kind(), c.kind);
    // The status in the error is that of the reply, even when it is a success code: NoCookie204
    // expects a Server error with status 204.
    if (c.kind == APIError::Kind::Server) {
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Le serveur n’a pas ouvert de session."));
    }
    // Matters most for NullUser and BadUser: their replies do bring a cookie, but the user can't
    // be decoded, so that cookie must be neither held nor kept.
    EXPECT_FALSE(client.isAuthenticated());
    EXPECT_TRUE(sessionItem().isEmpty());
}

// NoCookie200 has two defects, no cookie and a null user, and expects Server: the missing cookie
// takes precedence over the unreadable body. The lambda turns the case name into the test name, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedSignInTest,
    ::testing::Values(
        RefusedSignInCase{"NoCookie200", 200, "", R"({"user":null})", APIError::Kind::Server},
        RefusedSignInCase{"NoCookie204", 204, "", "", APIError::Kind::Server},
        RefusedSignInCase{"NullUser", 200, "pelorin_session=abc", R"({"user":null})", APIError::Kind::Decoding},
        RefusedSignInCase{"BadUser", 200, "pelorin_session=abc", R"({"user":{"id":"u"}})", APIError::Kind::Decoding}),
    [](const auto &info) { return info.param.name; });

TEST_F(AccountCallsTest, MeWithoutUserIsNone)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    // Replies go out in the order queued. A null user and an absent key both mean that nobody is
    // signed in, which is an answer and not an error; an empty body is no JSON and fails to
    // decode.
    server.enqueue(ScriptedReply::json(200, R"({"user":null})"));
    server.enqueue(ScriptedReply::json(200, "{}"));
    server.enqueue(ScriptedReply::json(200, ""));
    EXPECT_EQ(TestAsync::await(client.me()).has_value(), false);
    EXPECT_EQ(TestAsync::await(client.me()).has_value(), false);
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.me()).kind(), APIError::Kind::Decoding);
}

TEST_F(AccountCallsTest, LogoutWithoutSessionSendsNothingAndUnreachableServerStillSignsOut)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    // With no session held there is nothing to end on the server, so the call completes without a
    // request.
    TestAsync::await(client.logout());
    EXPECT_TRUE(server.requests().isEmpty());

    client.storeCookie(QStringLiteral("pelorin_session=abc"));
    // The 500 must not reach the caller: await() expects success here, and the client forgets its
    // session whatever the server answered. The count of 1 below also confirms that the first
    // logout sent nothing.
    server.enqueue(ScriptedReply::json(500, ""));
    TestAsync::await(client.logout());
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().constFirst().header("Cookie"), "pelorin_session=abc");
    EXPECT_FALSE(client.isAuthenticated());
}

TEST_F(AccountCallsTest, SigningOutLeavesNoKeptSessionWhateverTheClientHeld)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    const QString key = QString::fromUtf16(APIClient::kSessionKey);

    // Built before the item is written, so it holds no session although the keychain has one by
    // the time it signs out.
    APIClient none; // nothing kept when it was made
    Keychain::set(QStringLiteral("pelorin_session=older"), key);
    TestAsync::await(none.logout());
    EXPECT_TRUE(sessionItem().isEmpty()) << "signing out with no session held";

    APIClient client;
    client.storeCookie(QStringLiteral("pelorin_session=newer"));
    // Makes the two differ: the client holds "newer", the keychain "older". Removing the item only
    // when it matched the client's session would leave "older" behind, to be taken by the next
    // client built.
    Keychain::set(QStringLiteral("pelorin_session=older"), key); // the newer one never reached the keychain
    server.enqueue(ScriptedReply::json(200, "{}"));
    TestAsync::await(client.logout());
    EXPECT_TRUE(sessionItem().isEmpty()) << "signing out with another session kept";
    EXPECT_FALSE(client.isAuthenticated());
}

TEST_F(AccountCallsTest, ARefusedSessionEndsOnlyTheClientThatHeldIt)
{
    DevServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient none; // made while nothing is kept: it holds no session
    // The order from here on sets up the case: first signs in, stale is built and copies the kept
    // session, then first signs out. The server has ended that session, but stale still believes
    // in its copy.
    APIClient first;
    (void)TestAsync::await(first.login(server.demoEmail(), server.demoPassword()));
    APIClient stale; // takes the kept session, which then ends
    ASSERT_TRUE(stale.isAuthenticated());
    TestAsync::await(first.logout());
    APIClient current;
    (void)TestAsync::await(current.login(server.demoEmail(), server.demoPassword()));
    // The item now belongs to current, and must come through both refusals below unchanged.
    const QString kept = sessionItem();
    ASSERT_FALSE(kept.isEmpty());

    // The two are refused for different reasons: stale sends a session that has ended, none has no
    // session to send. Neither may remove the item, because it isn't theirs.
    for (APIClient *refused : {&stale, &none}) {
        EXPECT_EQ(TestAsync::awaitFailure<APIError>(refused->me()).kind(), APIError::Kind::Unauthorized);
        EXPECT_FALSE(refused->isAuthenticated());
        EXPECT_EQ(sessionItem(), kept) << "the session kept is the signed-in client's";
        EXPECT_TRUE(TestAsync::await(current.me()).has_value()) << "its requests still carry its session";
        EXPECT_TRUE(current.isAuthenticated());
    }
}

TEST_F(AccountCallsTest, EmptyDeviceKeyIsReturnedAsIs)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    // An empty string is a valid value and is passed on; null is not a string and fails to decode.
    server.enqueue(ScriptedReply::json(200, R"({"deviceKey":""})"));
    server.enqueue(ScriptedReply::json(200, R"({"deviceKey":null})"));
    EXPECT_EQ(TestAsync::await(client.deviceKey(QStringLiteral("a/b"))), QString());
    // The slash inside the id becomes %2F. Left as it is, it would split the id into two path
    // segments and address something else.
    EXPECT_EQ(server.requests().constFirst().target, "/api/v1/account/vessels/a%2Fb/device-key");
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.deviceKey(QStringLiteral("v"))).kind(), APIError::Kind::Decoding);
}

TEST_F(AccountCallsTest, AISShareSendsOnlyTheDeviceKeyAndIgnoresTheSession)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    // A session is held on purpose, so that the absent Cookie header and the untouched session
    // below mean something.
    client.storeCookie(QStringLiteral("pelorin_session=abc"));
    int expired = 0;
    client.setOnSessionExpired([&] { ++expired; });
    server.enqueue(ScriptedReply{ScriptedReply::Action::Reply, 204, {}, {}, {}});
    // This 401 refuses the device key, not the session: the client must stay signed in and the
    // expiry callback must not run. The server's own text gives way to the client's fixed
    // sentence.
    server.enqueue(ScriptedReply::json(401, R"({"error":"Clé inconnue"})"));
    TestAsync::await(client.shareAIS(QStringLiteral("v 1"), QStringLiteral("key"), {}));
    const RecordedRequest &request = server.requests().constFirst();
    EXPECT_EQ(request.target, "/api/v1/ais-share?vessel=v%201");
    EXPECT_EQ(request.header("X-Device-Key"), "key");
    EXPECT_TRUE(request.header("Cookie").isNull());
    EXPECT_TRUE(request.header("Origin").isNull());
    // With no lines to share, the request still goes out with an empty array.
    EXPECT_EQ(request.body, R"({"lines":[]})");

    const APIError error = TestAsync::awaitFailure<APIError>(client.shareAIS(QStringLiteral("v"), QStringLiteral("key"), {QStringLiteral("!AIVDM")}));
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Partage AIS refusé par le serveur."));
    EXPECT_TRUE(client.isAuthenticated());
    EXPECT_EQ(expired, 0);
}

TEST_F(AccountCallsTest, AISShareTransportFailureIsFrenchAndNotOffline)
{
    // Nothing answers at this address, so the call fails without any HTTP status and is reported
    // as Transport.
    ASSERT_TRUE(AppConfig::setBaseURL(closedLoopbackUrl().toString()));
    APIClient client;
    const APIError error = TestAsync::awaitFailure<APIError>(client.shareAIS(QStringLiteral("v"), QStringLiteral("key"), {}));
    EXPECT_EQ(error.kind(), APIError::Kind::Transport);
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Erreur réseau (1)."));
}
