// The crew-message and share-link calls: requests and reply decoding against the scripted
// server, and the regatta chat and share link on the devserver.

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace {

// Drives the message and share-link calls and checks both directions: what the client sent, read
// back from the scripted server by request index, and what it made of the reply. The fixture owns
// the server and the client. A test either queues replies, which are used up in order, or relies
// on the default reply, which serves as many requests as come. The last test uses no fixture: it
// runs two accounts against the devserver, where membership and ownership decide the answers.
const QByteArray kMessage = R"({"id":"c1","senderName":"Camille","senderRole":"onboard","body":"b","createdAt":5})";

class ChatCallsTest : public ::testing::Test
{
protected:
    // GoogleTest builds the fixture, client included, before this runs. The base URL set here
    // still applies to that client, because it is looked up when a request is made. If the ASSERT
    // fails, the test body is skipped.
    void SetUp() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // A well-formed message, so tests that look at requests alone need not queue a reply for
        // sending to succeed.
        server.setDefaultReply(ScriptedReply::json(200, "{\"message\":" + kMessage + "}"));
    }
    void TearDown() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        AppConfig::resetBaseURL();
    }

    // The result is empty when the body sent was not JSON, and an empty optional never equals an
    // expected object, so such a body fails the comparison.
    [[nodiscard]] std::optional<JSONValue> sentBody(qsizetype index) const
    {
        return JSONValue::from(server.requests()[index].body);
    }

    // Declared before the client so that it outlives it: members are destroyed in reverse order.
    ScriptedHttpServer server;
    APIClient client;
};

// One reply body and the number of messages it should decode to, or no number where decoding
// should fail.
struct MessagesReplyCase
{
    std::string name;
    QByteArray body;
    std::optional<size_t> count; // none: fails with decoding
    friend void PrintTo(const MessagesReplyCase &c, std::ostream *os) { *os << c.name; }
};

class RegattaMessagesReplyTest : public ChatCallsTest, public ::testing::WithParamInterface<MessagesReplyCase>
{
};

} // namespace

TEST_P(RegattaMessagesReplyTest, DecodesTheListWhole)
{
    server.setDefaultReply(ScriptedReply::json(200, GetParam().body));
    // Tests whether a count is present, not whether it is above zero: EmptyList holds 0 and still
    // takes the success branch.
    if (GetParam().count)
        EXPECT_EQ(TestAsync::await(client.regattaMessages(QStringLiteral("r1"), 0)).size(), *GetParam().count);
    else
        EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.regattaMessages(QStringLiteral("r1"), 0)).kind(),
                  APIError::Kind::Decoding);
}

// A list decodes completely or not at all: in OneBadMessage the first entry is fine, but the
// second has nothing but an id, so the call fails instead of returning one message. TwoMessages
// repeats the same id and expects 2, as duplicates are not merged. A missing or null list is an
// error, unlike an empty one.
INSTANTIATE_TEST_SUITE_P(
    Replies, RegattaMessagesReplyTest,
    ::testing::Values(MessagesReplyCase{"EmptyList", R"({"messages":[]})", 0u},
                      MessagesReplyCase{"TwoMessages", "{\"messages\":[" + kMessage + "," + kMessage + "]}", 2u},
                      MessagesReplyCase{"EmptyObject", "{}", std::nullopt},
                      MessagesReplyCase{"NullMessages", R"({"messages":null})", std::nullopt},
                      MessagesReplyCase{"EmptyBody", "", std::nullopt},
                      MessagesReplyCase{"OneBadMessage", "{\"messages\":[" + kMessage + R"(,{"id":"c2"}]})", std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(ChatCallsTest, RegattaReadSendsSinceEvenWhenZeroAndNoOrigin)
{
    server.setDefaultReply(ScriptedReply::json(200, R"({"messages":[]})"));
    TestAsync::await(client.regattaMessages(QStringLiteral("r1"), 0));
    // A negative time is passed through as it is, neither raised to zero nor dropped from the
    // query.
    TestAsync::await(client.regattaMessages(QStringLiteral("r1"), -1'700'000'000'000));
    const RecordedRequest &request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v1/account/regattas/r1/messages?since=0");
    // In these tests reads carry no Origin header, while calls that post or delete do.
    EXPECT_TRUE(request.header("Origin").isNull());
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(server.requests()[1].target, "/api/v1/account/regattas/r1/messages?since=-1700000000000");
}

TEST_F(ChatCallsTest, MessageBodiesHoldExactlyTheirKeys)
{
    TestAsync::await(client.sendMessage(QStringLiteral("v1"), QStringLiteral("Bonjour")));
    // Empty text is allowed when a medium goes with it, and "body" is then sent as an empty string
    // rather than left out.
    TestAsync::await(client.sendMessage(QStringLiteral("v1"), QString(), QStringLiteral("m1")));
    TestAsync::await(client.sendRegattaMessage(QStringLiteral("r1"), QStringLiteral("Top départ")));
    EXPECT_EQ(server.requests()[0].target, "/api/v1/vessels/v1/messages");
    // Without a medium the mediaId key is absent, not null. The comparison covers the whole
    // object, so an unexpected key would fail it.
    EXPECT_EQ(sentBody(0), JSONValue::object({{"body", "Bonjour"}, {"senderRole", "onboard"}}));
    EXPECT_EQ(sentBody(1), JSONValue::object({{"body", ""}, {"senderRole", "onboard"}, {"mediaId", "m1"}}));
    EXPECT_EQ(server.requests()[2].target, "/api/v1/account/regattas/r1/messages");
    // Unlike a vessel message, a regatta message names no sender role.
    EXPECT_EQ(sentBody(2), JSONValue::object({{"body", "Top départ"}}));
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(server.requests()[i].header("Content-Type"), "application/json");
        EXPECT_FALSE(server.requests()[i].header("Origin").isNull());
    }
}

TEST_F(ChatCallsTest, EmptyVesselIdLeavesNoEmptySegment)
{
    TestAsync::await(client.sendMessage(QString(), QStringLiteral("x")));
    // An empty id drops its segment together with the slash; plain joining would have given
    // /vessels//messages.
    EXPECT_EQ(server.requests()[0].target, "/api/v1/vessels/messages");
}

TEST_F(ChatCallsTest, StoredMessageWithUnreadableReplyIsADecodingFailureNotANetworkOne)
{
    // Both replies say 201, so the message was accepted. The first is JSON without a message, the
    // second is no JSON at all, and the loop expects the same error from both.
    server.enqueue(ScriptedReply::json(201, R"({"ok":true})"));
    server.enqueue(ScriptedReply::json(201, "<html>"));
    for (int i = 0; i < 2; ++i) {
        const APIError error =
            TestAsync::awaitFailure<APIError>(client.sendMessage(QStringLiteral("v1"), QStringLiteral("x")));
        EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
        // Keeps the two failures apart: a caller that resends after a network failure would
        // otherwise post a stored message twice.
        EXPECT_FALSE(error.isNetworkFailure());
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Réponse inattendue du serveur."));
    }
}

TEST_F(ChatCallsTest, ShareCreationSendsNoBodyAndIsAlwaysActive)
{
    // Four replies for the four calls below, in order: an empty object, a full one, an array, and
    // a token of the wrong type.
    server.enqueue(ScriptedReply::json(200, "{}"));
    server.enqueue(ScriptedReply::json(201, R"({"token":"t","path":"/chat/t","createdAt":42})"));
    server.enqueue(ScriptedReply::json(200, "[]"));
    server.enqueue(ScriptedReply::json(200, R"({"token":7})"));
    const ChatShareState empty = TestAsync::await(client.createChatShare(QStringLiteral("v1")));
    // The reply says nothing about "active"; a successful creation is enough to set it. The other
    // fields stay absent rather than taking zero or empty values.
    EXPECT_TRUE(empty.active);
    EXPECT_FALSE(empty.path || empty.createdAt || empty.lastUsedAt);
    const ChatShareState full = TestAsync::await(client.createChatShare(QStringLiteral("v1")));
    EXPECT_TRUE(full.active);
    EXPECT_EQ(full.path, QStringLiteral("/chat/t"));
    EXPECT_EQ(full.createdAt, 42);
    EXPECT_FALSE(full.lastUsedAt);
    // The array is refused because an object is expected. The last reply is refused because token
    // is a number: a missing token is accepted, as the first reply shows, but a wrongly typed one
    // is not.
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.createChatShare(QStringLiteral("v1"))).kind(), APIError::Kind::Decoding);
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.createChatShare(QStringLiteral("v1"))).kind(), APIError::Kind::Decoding);

    const RecordedRequest &request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/vessels/v1/chat-share");
    EXPECT_TRUE(request.body.isEmpty());
    // No body is sent, so no type is declared for one.
    EXPECT_TRUE(request.header("Content-Type").isNull());
    EXPECT_FALSE(request.header("Origin").isNull());
}

TEST_F(ChatCallsTest, ShareReadAndRevoke)
{
    server.enqueue(ScriptedReply::json(200, R"({"active":false})"));
    server.enqueue(ScriptedReply::json(200, "{}"));
    server.enqueue(ScriptedReply{ScriptedReply::Action::Reply, 204, {}, {}, {}});
    server.enqueue(ScriptedReply::json(200, "pas du JSON"));
    server.enqueue(ScriptedReply::json(404, ""));
    EXPECT_FALSE(TestAsync::await(client.chatShare(QStringLiteral("v1"))).active);
    EXPECT_TRUE(server.requests()[0].header("Origin").isNull());
    // Reading is stricter than creating: the same "{}" that createChatShare() accepts fails here,
    // since nothing says whether the link is active.
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.chatShare(QStringLiteral("v1"))).kind(), APIError::Kind::Decoding);
    // The first revocation gets an empty 204, the second a 200 whose text is not JSON. Both
    // succeed, because the body of a successful revocation is not decoded.
    TestAsync::await(client.revokeChatShare(QStringLiteral("v1")));
    TestAsync::await(client.revokeChatShare(QStringLiteral("v1")));
    // Index 2 is the first revocation, after the two reads.
    EXPECT_EQ(server.requests()[2].method, "DELETE");
    EXPECT_FALSE(server.requests()[2].header("Origin").isNull());
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.revokeChatShare(QStringLiteral("v1"))).kind(), APIError::Kind::NotFound);
}

TEST(ChatRoadTest, RegattaChatForMembersAndShareLinkForTheOwner)
{
    // No fixture clears the item for this test, and it has to go before the first client is built.
    Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
    DevServer devserver;
    ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
    const QString password = QStringLiteral("Marée-haute-42");
    // The hook makes an account with one vessel. The id in its reply is what the regatta's member
    // list needs next.
    const QJsonObject sailor = devserver.callTestHook(
        QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("regate@example.test")},
                                  {QStringLiteral("password"), password},
                                  {QStringLiteral("displayName"), QStringLiteral("Lou")},
                                  {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Fleur de sel")}}});
    const QString sailorId = sailor[QStringLiteral("user")].toObject()[QStringLiteral("id")].toString();
    const QString regattaId = devserver.callTestHook(QStringLiteral("regattas"),
                                                     {{QStringLiteral("members"), QJsonArray{sailorId}}})[QStringLiteral("id")]
                                  .toString();

    APIClient client;
    const PLUser user = TestAsync::await(client.login(QStringLiteral("regate@example.test"), password));
    const ChatMessage sent = TestAsync::await(client.sendRegattaMessage(regattaId, QStringLiteral("Bouée 1 passée")));
    EXPECT_EQ(sent.senderName, QStringLiteral("Lou"));
    EXPECT_FALSE(sent.media);
    const auto all = TestAsync::await(client.regattaMessages(regattaId, 0));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front(), sent);
    // The bound is exclusive: asking from the message's own createdAt no longer returns it. A
    // caller can therefore pass the time of its last message without receiving that message again.
    EXPECT_TRUE(TestAsync::await(client.regattaMessages(regattaId, sent.createdAt)).empty());

    const QString vesselId = user.vessels.front().id;
    EXPECT_FALSE(TestAsync::await(client.chatShare(vesselId)).active);
    const ChatShareState created = TestAsync::await(client.createChatShare(vesselId));
    const ChatShareState read = TestAsync::await(client.chatShare(vesselId));
    EXPECT_TRUE(read.active);
    EXPECT_EQ(read.path, created.path);
    EXPECT_EQ(read.createdAt, created.createdAt);
    TestAsync::await(client.revokeChatShare(vesselId));
    EXPECT_FALSE(TestAsync::await(client.chatShare(vesselId)).active);

    // The demo account races elsewhere: this regatta's chat and this vessel stay closed to it.
    APIClient other;
    (void)TestAsync::await(other.login(devserver.demoEmail(), devserver.demoPassword()));
    // The two refusals differ: a regatta the account is not in answers Forbidden, while someone
    // else's vessel answers 404, which does not reveal that it exists.
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(other.regattaMessages(regattaId, 0)).kind(), APIError::Kind::Forbidden);
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(other.chatShare(vesselId)).status(), 404) << "as an unknown vessel";
    AppConfig::resetBaseURL();
}
