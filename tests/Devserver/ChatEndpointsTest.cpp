// The moment, message and share-link endpoints: who may call them, and what they keep.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Goes to the users hook and then to signIn, so every account of a test shares it and both sides
// must use this same string.
const QString kPassword = QStringLiteral("Marée-haute-42");

// Whose session cookie the request carries. NoSession sends no cookie at all, rather than a wrong
// one.
enum class Asker { Owner, OtherUser, NoSession };

// One request and the status it must get. Each row runs against its own server with new accounts,
// so a row can't count on a moment or message that another row created.
struct AccessCase
{
    // Becomes the test's name suffix, so it must be unique among the rows and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char *name;
    QByteArray method;
    const char *path; // "%1" is the owner's vessel
    QByteArray body;
    Asker asker;
    int status;
    // GoogleTest finds this by argument lookup and prints the row's name when a check fails;
    // without it the failure would show a dump of raw bytes.
    friend void PrintTo(const AccessCase &row, std::ostream *out) { *out << row.name; }
};

// GoogleTest builds a new fixture for each test, and with it a new server, so tests can reuse the
// same e-mail addresses without a clash.
class ChatEndpointsTest : public ::testing::Test
{
protected:
    // What the tests need of an account: its id for the regattas hook, its vessel for the paths
    // and its session for the Cookie header.
    struct Crew
    {
        QString userId;
        QString vesselId;
        QByteArray cookie;
    };

    // Creates the account through the users hook, then signs in over the API for a session of its
    // own. A field absent from the hook's reply reads as an empty string and not as an error, so
    // the first sign of trouble would be an odd path in a later call. The display name "Lou" is
    // what the regatta test expects as the sender's name.
    Crew signUp(const QString &email)
    {
        const QJsonObject user = server.callTestHook(QStringLiteral("users"),
                                                     {{QStringLiteral("email"), email},
                                                      {QStringLiteral("password"), kPassword},
                                                      {QStringLiteral("displayName"), QStringLiteral("Lou")},
                                                      {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Bro")}}})
                                     [QStringLiteral("user")]
                                         .toObject();
        // The hook was given one vessel name, so index 0 is that vessel.
        return {user[QStringLiteral("id")].toString(),
                user[QStringLiteral("vessels")].toArray()[0].toObject()[QStringLiteral("id")].toString(),
                ApiCall::signIn(server, network, email, kPassword)};
    }

    // Sends one request as the holder of the cookie. The path may carry a query, which is split
    // off here: "/messages?since=0" becomes the path "/messages" and the query "since=0".
    ApiReply call(const QByteArray &method, const QString &path, const QByteArray &body, const QByteArray &cookie)
    {
        ApiCall::Headers headers;
        // An empty cookie stands for no session: the header is left out altogether, so the server
        // sees a request without one.
        if (!cookie.isEmpty())
            headers.append({"Cookie", cookie});
        // Only the part before the first '?' goes through server.url; all that follows it is set
        // as the query of the finished URL.
        QUrl url = server.url(path.section(u'?', 0, 0));
        if (path.contains(u'?'))
            url.setQuery(path.section(u'?', 1));
        return ApiCall::send(network, method, url, body, headers);
    }

    // Declared before the network manager, so destroyed after it: the client's connections are
    // gone by the time the server object goes.
    DevServer server;
    QNetworkAccessManager network;
};

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from Test
// and a second Test base would be ambiguous.
class ChatAccessTest : public ChatEndpointsTest, public ::testing::WithParamInterface<AccessCase>
{
};

} // namespace

// Both accounts exist for every row, whoever asks. The other user thus has a valid session and the
// vessel is real, so a 404 for that user comes from the vessel not being theirs.
TEST_P(ChatAccessTest, OnlyTheOwnerIsServed)
{
    const AccessCase &row = GetParam();
    const Crew owner = signUp(QStringLiteral("bord@example.test"));
    const Crew other = signUp(QStringLiteral("voisin@example.test"));
    const QByteArray cookie = row.asker == Asker::Owner ? owner.cookie : row.asker == Asker::OtherUser ? other.cookie : QByteArray();
    // Rows that name a fixed id, such as v-0 or r-0, hold no "%1" and pass through replace
    // unchanged, where arg would log a warning about a missing place marker.
    const ApiReply reply = call(row.method, QString::fromUtf8(row.path).replace(QStringLiteral("%1"), owner.vesselId), row.body, cookie);
    // The body is printed on a mismatch, since it tells why the server refused.
    EXPECT_EQ(reply.status, row.status) << reply.body.toStdString();
}

namespace {
// The moment test swaps the capturedAt digits of this text by a plain search, so a change to them
// here must be made there too, or its two moments get the same time.
const QByteArray kPost = R"({"title":"Houat","body":"","lat":47.39,"lng":-2.96,"capturedAt":1700000000000,"anchorToTrack":true})";
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Calls, ChatAccessTest,
    ::testing::Values(
        AccessCase{"ListPosts", "GET", "/api/v1/vessels/%1/track-posts", {}, Asker::Owner, 200},
        AccessCase{"ListPostsOther", "GET", "/api/v1/vessels/%1/track-posts", {}, Asker::OtherUser, 404},
        AccessCase{"ListPostsNoSession", "GET", "/api/v1/vessels/%1/track-posts", {}, Asker::NoSession, 401},
        AccessCase{"ListPostsUnknownVessel", "GET", "/api/v1/vessels/v-0/track-posts", {}, Asker::Owner, 404},
        AccessCase{"CreatePost", "POST", "/api/v1/vessels/%1/track-posts", kPost, Asker::Owner, 201},
        AccessCase{"CreatePostOther", "POST", "/api/v1/vessels/%1/track-posts", kPost, Asker::OtherUser, 404},
        AccessCase{"CreatePostLatitudeOutOfRange", "POST", "/api/v1/vessels/%1/track-posts",
                   R"({"title":"t","body":"b","lat":91,"lng":0,"capturedAt":1,"anchorToTrack":true})", Asker::Owner, 400},
        AccessCase{"CreatePostCapturedAtLargestInteger", "POST", "/api/v1/vessels/%1/track-posts",
                   R"({"title":"t","body":"b","lat":1,"lng":0,"capturedAt":9223372036854775807})", Asker::Owner, 201},
        AccessCase{"CreatePostCapturedAtPastTheIntegers", "POST", "/api/v1/vessels/%1/track-posts",
                   R"({"title":"t","body":"b","lat":1,"lng":0,"capturedAt":18446744073709551615})", Asker::Owner, 400},
        AccessCase{"CreatePostTitleWithNul", "POST", "/api/v1/vessels/%1/track-posts",
                   R"({"title":"Hou\u0000at","body":"","lat":1,"lng":0,"capturedAt":1})", Asker::Owner, 400},
        AccessCase{"CreatePostTitleWithLineFeed", "POST", "/api/v1/vessels/%1/track-posts",
                   R"({"title":"Hou\nat","body":"","lat":1,"lng":0,"capturedAt":1})", Asker::Owner, 400},
        AccessCase{"CreatePostTitleOfZeroWidthSpace", "POST", "/api/v1/vessels/%1/track-posts",
                   R"({"title":"\u200b","body":"b","lat":1,"lng":0,"capturedAt":1})", Asker::Owner, 400},
        AccessCase{"CreatePostWithoutTitle", "POST", "/api/v1/vessels/%1/track-posts",
                   R"({"title":"","body":"Mouillage","lat":1,"lng":0,"capturedAt":1})", Asker::Owner, 201},
        AccessCase{"MessageRoleWithControl", "POST", "/api/v1/vessels/%1/messages",
                   R"({"body":"Salut","senderRole":"on\u0007board"})", Asker::Owner, 400},
        AccessCase{"CreatePostUnknownMedia", "POST", "/api/v1/vessels/%1/track-posts",
                   R"({"title":"t","body":"b","mediaId":"m-0","lat":1,"lng":0,"capturedAt":1})", Asker::Owner, 400},
        AccessCase{"DeleteUnknownPost", "DELETE", "/api/v1/vessels/%1/track-posts/p-0", {}, Asker::Owner, 404},
        AccessCase{"DeletePostOther", "DELETE", "/api/v1/vessels/%1/track-posts/p-0", {}, Asker::OtherUser, 404},
        AccessCase{"DeletePostNoSession", "DELETE", "/api/v1/vessels/%1/track-posts/p-0", {}, Asker::NoSession, 401},
        AccessCase{"CreatePostNoSession", "POST", "/api/v1/vessels/%1/track-posts", kPost, Asker::NoSession, 401},
        AccessCase{"Message", "POST", "/api/v1/vessels/%1/messages", R"({"body":"Salut","senderRole":"onboard"})",
                   Asker::Owner, 201},
        AccessCase{"MessageOther", "POST", "/api/v1/vessels/%1/messages", R"({"body":"Salut"})", Asker::OtherUser, 404},
        AccessCase{"EmptyMessage", "POST", "/api/v1/vessels/%1/messages", R"({"body":"  "})", Asker::Owner, 400},
        AccessCase{"MessageOfZeroWidthSpaces", "POST", "/api/v1/vessels/%1/messages", R"({"body":"\u200b\u200b"})",
                   Asker::Owner, 400},
        AccessCase{"MessageOfWideAndNoBreakSpaces", "POST", "/api/v1/vessels/%1/messages",
                   R"({"body":"\u3000\u00a0\n\u2029"})", Asker::Owner, 400},
        AccessCase{"ListMessages", "GET", "/api/v1/vessels/%1/messages?since=0", {}, Asker::Owner, 200},
        AccessCase{"ListMessagesOther", "GET", "/api/v1/vessels/%1/messages", {}, Asker::OtherUser, 404},
        AccessCase{"ListMessagesNoSession", "GET", "/api/v1/vessels/%1/messages", {}, Asker::NoSession, 401},
        AccessCase{"ListMessagesUnknownVessel", "GET", "/api/v1/vessels/v-0/messages", {}, Asker::Owner, 404},
        AccessCase{"ListMessagesBadSince", "GET", "/api/v1/vessels/%1/messages?since=hier", {}, Asker::Owner, 400},
        AccessCase{"EditUnknownMessage", "PUT", "/api/v1/vessels/%1/messages/c-0", R"({"body":"x"})", Asker::Owner, 404},
        AccessCase{"EditMessageOther", "PUT", "/api/v1/vessels/%1/messages/c-0", R"({"body":"x"})", Asker::OtherUser,
                   404},
        AccessCase{"DeleteUnknownMessage", "DELETE", "/api/v1/vessels/%1/messages/c-0", {}, Asker::Owner, 404},
        AccessCase{"DeleteMessageNoSession", "DELETE", "/api/v1/vessels/%1/messages/c-0", {}, Asker::NoSession, 401},
        AccessCase{"ShareRead", "GET", "/api/v1/vessels/%1/chat-share", {}, Asker::Owner, 200},
        AccessCase{"ShareCreateOther", "POST", "/api/v1/vessels/%1/chat-share", {}, Asker::OtherUser, 404},
        AccessCase{"ShareRevokeNoSession", "DELETE", "/api/v1/vessels/%1/chat-share", {}, Asker::NoSession, 401},
        AccessCase{"ShareRevokeWithoutLink", "DELETE", "/api/v1/vessels/%1/chat-share", {}, Asker::Owner, 204},
        AccessCase{"UnknownRegatta", "GET", "/api/v1/account/regattas/r-0/messages?since=0", {}, Asker::Owner, 404}),
    [](const auto &info) { return std::string(info.param.name); });

// Follows one message along the virtual clock: written at 1000, edited at 2000, deleted at 3000.
// Each step sets the clock first, so the times in the replies and the since values can be exact
// numbers.
TEST_F(ChatEndpointsTest, CrewReadsEveryChangeAndOnlyTheAuthorEditsOrDeletes)
{
    const Crew owner = signUp(QStringLiteral("bord@example.test"));
    const Crew mate = signUp(QStringLiteral("matelot@example.test"));
    const QString messages = QStringLiteral("/api/v1/vessels/%1/messages").arg(owner.vesselId);
    // To someone outside the crew the vessel looks as if it did not exist, hence 404 and not 403.
    EXPECT_EQ(call("GET", messages, {}, mate.cookie).status, 404) << "not yet in the crew";
    // The mate joins after signing in, and the cookie from before must give access at once,
    // without a new session.
    server.callTestHook(QStringLiteral("crew"), {{QStringLiteral("email"), QStringLiteral("matelot@example.test")},
                                                 {QStringLiteral("vesselId"), owner.vesselId}});
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), 1000.0}});
    const ApiReply posted = call("POST", messages, R"({"body":"Bonjour","senderRole":"onboard"})", owner.cookie);
    // Fatal on failure, because every later path is built from the id in this reply.
    ASSERT_EQ(posted.status, 201);
    const QString id = posted.json()[QStringLiteral("message")].toObject()[QStringLiteral("id")].toString();

    const QJsonObject seen = call("GET", messages + QStringLiteral("?since=0"), {}, mate.cookie).json();
    const QJsonObject first = seen[QStringLiteral("messages")].toArray()[0].toObject();
    // The own flag depends on who reads: the same message gives false to the mate here and true to
    // its author below.
    EXPECT_EQ(first[QStringLiteral("own")], false) << "the crew member did not write it";
    EXPECT_EQ(first[QStringLiteral("senderRole")], QStringLiteral("onboard"));
    EXPECT_EQ(call("GET", messages, {}, owner.cookie).json()[QStringLiteral("messages")].toArray()[0].toObject()[QStringLiteral("own")],
              true);

    // Here the answer is 403 and not 404: a crew member can already read the message, so there is
    // nothing to hide, only a change to refuse.
    EXPECT_EQ(call("PUT", messages + u'/' + id, R"({"body":"Réécrit"})", mate.cookie).status, 403);
    EXPECT_EQ(call("DELETE", messages + u'/' + id, {}, mate.cookie).status, 403);
    // Moved on before the edit, so that editedAt and updatedAt can be told from the creation time
    // of 1000.
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), 2000.0}});
    const ApiReply edited = call("PUT", messages + u'/' + id, R"({"body":"Bonjour à tous"})", owner.cookie);
    ASSERT_EQ(edited.status, 200);
    const QJsonObject message = edited.json()[QStringLiteral("message")].toObject();
    EXPECT_EQ(message[QStringLiteral("body")], QStringLiteral("Bonjour à tous"));
    EXPECT_EQ(message[QStringLiteral("editedAt")], 2000);
    EXPECT_EQ(message[QStringLiteral("updatedAt")], 2000);

    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), 3000.0}});
    EXPECT_EQ(call("DELETE", messages + u'/' + id, {}, owner.cookie).status, 204);
    // 2500 lies after the edit at 2000 and before the deletion at 3000, so the deletion alone can
    // bring the message into this list.
    const QJsonArray changes =
        call("GET", messages + QStringLiteral("?since=2500"), {}, mate.cookie).json()[QStringLiteral("messages")].toArray();
    ASSERT_EQ(changes.size(), 1) << "the deletion is listed for readers who knew the message";
    EXPECT_EQ(changes[0].toObject()[QStringLiteral("deleted")], true);
    // The entry stays in the list as a mark of the deletion, but its text is no longer given out.
    EXPECT_EQ(changes[0].toObject()[QStringLiteral("body")], QString());
    // Once deleted, the message is unknown even to its author, so it can't be brought back by an
    // edit.
    EXPECT_EQ(call("PUT", messages + u'/' + id, R"({"body":"encore"})", owner.cookie).status, 404);
    // The since bound is exclusive: a change made at 3000 is not listed for since=3000. A reader
    // can thus pass the last time it saw and not get that change twice.
    EXPECT_TRUE(call("GET", messages + QStringLiteral("?since=3000"), {}, mate.cookie)
                    .json()[QStringLiteral("messages")]
                    .toArray()
                    .isEmpty());
}

// Messages 0 to 500 get the times 1000 to 1500. The first reply stops at 500 entries, the last
// being message 499 at 1499, and asking again with since=1499 gives message 500 alone.
TEST_F(ChatEndpointsTest, AReplyHoldsTheOldestChangesAndTheNextAskGivesTheRest)
{
    const Crew owner = signUp(QStringLiteral("bord@example.test"));
    const QString messages = QStringLiteral("/api/v1/vessels/%1/messages").arg(owner.vesselId);
    // a millisecond apart on the virtual clock: one more than a reply holds
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), 1000.0}});
    for (int i = 0; i < 501; ++i) {
        ASSERT_EQ(call("POST", messages, QStringLiteral(R"({"body":"n° %1"})").arg(i).toUtf8(), owner.cookie).status, 201);
        // Each message needs a time of its own. If messages 499 and 500 shared one, the exclusive
        // since bound would skip message 500 on the second ask.
        server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 1}});
    }
    const QJsonArray first = call("GET", messages + QStringLiteral("?since=0"), {}, owner.cookie).json()[u"messages"].toArray();
    ASSERT_EQ(first.size(), 500);
    EXPECT_EQ(first.first().toObject()[u"body"].toString(), QStringLiteral("n° 0")) << "the oldest first";
    // A double holds integers exactly up to 2 to the power 53, so the millisecond time survives
    // the conversion.
    const qint64 last = qint64(first.last().toObject()[u"createdAt"].toDouble());
    const QJsonArray rest =
        call("GET", messages + QStringLiteral("?since=%1").arg(last), {}, owner.cookie).json()[u"messages"].toArray();
    // One entry means that the cut neither repeated message 499 nor lost the one after it.
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest.first().toObject()[u"body"].toString(), QStringLiteral("n° 500"));
}

// The later capture is posted first, so a list in order of creation would fail: only sorting by
// capturedAt puts the second post in front.
TEST_F(ChatEndpointsTest, MomentsAreListedByCaptureTimeAndDeleted)
{
    const Crew owner = signUp(QStringLiteral("bord@example.test"));
    const QString posts = QStringLiteral("/api/v1/vessels/") + owner.vesselId + QStringLiteral("/track-posts");
    QByteArray late = kPost;
    // Moves the capture time 500 seconds on and leaves the rest of the body as it is.
    late.replace("1700000000000", "1700000500000");
    ASSERT_EQ(call("POST", posts, late, owner.cookie).status, 201);
    const ApiReply early = call("POST", posts, kPost, owner.cookie);
    ASSERT_EQ(early.status, 201);
    const QJsonObject created = early.json()[QStringLiteral("post")].toObject();
    // Read as a 64-bit integer, since the value is far beyond what an int can hold.
    EXPECT_EQ(created[QStringLiteral("capturedAt")].toInteger(), 1700000000000);
    // With no mediaId in the request, the key is absent from the reply, not null.
    EXPECT_FALSE(created.contains(QStringLiteral("media")));

    const QJsonArray listed = call("GET", posts, {}, owner.cookie).json()[QStringLiteral("posts")].toArray();
    ASSERT_EQ(listed.size(), 2);
    // Compares whole objects: the list must give the same fields and values as the reply to the
    // creation, besides having the earlier capture in front.
    EXPECT_EQ(listed[0].toObject(), created);
    const QString id = created[QStringLiteral("id")].toString();
    EXPECT_EQ(call("DELETE", posts + u'/' + id, {}, owner.cookie).status, 204);
    // A repeated deletion is not silently accepted: the id is unknown by now.
    EXPECT_EQ(call("DELETE", posts + u'/' + id, {}, owner.cookie).status, 404);
    EXPECT_EQ(call("GET", posts, {}, owner.cookie).json()[QStringLiteral("posts")].toArray().size(), 1);
}

// Unlike a vessel's chat, which answers 404 to strangers, a regatta that exists answers 403 to an
// account that is not a member.
TEST_F(ChatEndpointsTest, RegattaChatIsForMembersAndReadsAfterSince)
{
    const Crew member = signUp(QStringLiteral("bord@example.test"));
    const Crew outsider = signUp(QStringLiteral("voisin@example.test"));
    // The hook takes user ids rather than e-mail addresses, and the outsider is left out of the
    // list.
    const QString regattaId = server.callTestHook(QStringLiteral("regattas"),
                                                  {{QStringLiteral("members"), QJsonArray{member.userId}}})[QStringLiteral("id")]
                                  .toString();
    const QString path = QStringLiteral("/api/v1/account/regattas/") + regattaId + QStringLiteral("/messages");
    // The mediaId neither gets the message refused nor shows up in the reply, whereas a moment
    // with the unknown media m-0 is answered 400.
    const ApiReply sent = call("POST", path, R"({"body":"Bouée 1","mediaId":"m-1"})", member.cookie);
    ASSERT_EQ(sent.status, 201) << sent.body.toStdString();
    const QJsonObject message = sent.json()[QStringLiteral("message")].toObject();
    EXPECT_EQ(message[QStringLiteral("senderName")], QStringLiteral("Lou"));
    EXPECT_FALSE(message.contains(QStringLiteral("media")));
    EXPECT_FALSE(message.contains(QStringLiteral("senderRole")));

    // The clock is not set in this test, so the bounds are taken from the message's own time: one
    // millisecond before it lists the message, the exact time does not.
    const qint64 at = message[QStringLiteral("createdAt")].toInteger();
    EXPECT_EQ(call("GET", path + QStringLiteral("?since=") + QString::number(at - 1), {}, member.cookie)
                  .json()[QStringLiteral("messages")].toArray().size(), 1);
    EXPECT_EQ(call("GET", path + QStringLiteral("?since=") + QString::number(at), {}, member.cookie)
                  .json()[QStringLiteral("messages")].toArray().size(), 0);
    EXPECT_EQ(call("GET", path + QStringLiteral("?since=hier"), {}, member.cookie).status, 400);
    EXPECT_EQ(call("GET", path + QStringLiteral("?since=0"), {}, outsider.cookie).status, 403);
    EXPECT_EQ(call("POST", path, R"({"body":"Coucou"})", outsider.cookie).status, 403);
}

// A vessel has one link at a time: the second POST makes another token, and from then on the state
// shows the second link's path.
TEST_F(ChatEndpointsTest, NewShareLinkReplacesTheOld)
{
    const Crew owner = signUp(QStringLiteral("bord@example.test"));
    const QString path = QStringLiteral("/api/v1/vessels/") + owner.vesselId + QStringLiteral("/chat-share");
    // The whole object is compared, so no path or token may appear before a link exists. The extra
    // parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(call("GET", path, {}, owner.cookie).json(), (QJsonObject{{QStringLiteral("active"), false}}));
    const QJsonObject first = call("POST", path, {}, owner.cookie).json();
    const QJsonObject second = call("POST", path, {}, owner.cookie).json();
    EXPECT_NE(first[QStringLiteral("token")], second[QStringLiteral("token")]);
    const QJsonObject state = call("GET", path, {}, owner.cookie).json();
    EXPECT_EQ(state[QStringLiteral("active")], true);
    EXPECT_EQ(state[QStringLiteral("path")], second[QStringLiteral("path")]);
    // Nobody has opened the link yet, and the key is then left out instead of being zero or null.
    EXPECT_FALSE(state.contains(QStringLiteral("lastUsedAt")));
    EXPECT_EQ(call("DELETE", path, {}, owner.cookie).status, 204);
    EXPECT_EQ(call("GET", path, {}, owner.cookie).json()[QStringLiteral("active")], false);
}
