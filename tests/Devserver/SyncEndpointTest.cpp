// The account's revisioned documents and preferences on the stand-in server: writes by
// revision, conflicts that change nothing, and one account never seeing another's data.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

class SyncEndpointTest : public ::testing::Test
{
protected:
    // The second account has to be created before its sign-in; the demo account needs no such step
    // here.
    void SetUp() override
    {
        (void)server.callTestHook(QStringLiteral("users"),
                                  {{QStringLiteral("email"), QStringLiteral("autre@pelorinlink.test")},
                                   {QStringLiteral("password"), QStringLiteral("Autre-passe-1")}});
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
        otherCookie = ApiCall::signIn(server, network, QStringLiteral("autre@pelorinlink.test"),
                                      QStringLiteral("Autre-passe-1"));
    }

    // An empty session means the demo account's cookie, so this helper cannot send a request
    // without a session.
    ApiReply call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                  const QByteArray &session = {})
    {
        return ApiCall::send(network, method, server.url(path), body,
                             {{"Cookie", session.isEmpty() ? cookie : session},
                              {"Content-Type", "application/json"}});
    }

    // The content is pasted in unescaped and must itself be valid JSON: {"a":1} with base 0
    // becomes {"json":{"a":1},"baseRevision":0}.
    ApiReply put(const QString &kind, const QByteArray &json, qint64 base, const QByteArray &session = {})
    {
        return call("PUT", u"/api/v1/account/sync/"_qs + kind,
                    "{\"json\":" + json + ",\"baseRevision\":" + QByteArray::number(base) + '}', session);
    }

    // Declared before the network manager, hence destroyed after it.
    DevServer server;
    QNetworkAccessManager network;
    QByteArray cookie;
    QByteArray otherCookie;
};

} // namespace

TEST_F(SyncEndpointTest, DocumentIsWrittenByRevisionAndAStaleBaseChangesNothing)
{
    const QString path = QStringLiteral("/api/v1/account/sync/waypoints");
    EXPECT_TRUE(call("GET", path).json()[u"document"_qs].isNull());

    // Base 0 stands for a document not yet written. The revision returned here is the base that
    // the next accepted write must name.
    const ApiReply first = put(QStringLiteral("waypoints"), R"({"a":1})", 0);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    const qint64 revision = first.json()[u"revision"_qs].toInteger();

    // Same base as the first write, which has since moved the document on, so the answer is a
    // conflict and not an overwrite.
    const ApiReply stale = put(QStringLiteral("waypoints"), R"({"a":2})", 0);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.error(), QStringLiteral("Le document a changé sur le serveur."));

    // Reading back shows that the refused write left both parts alone: the revision is still the
    // first one and "a" is still 1, not 2.
    const QJsonObject document = call("GET", path).json()[u"document"_qs].toObject();
    EXPECT_EQ(document[u"revision"_qs].toInteger(), revision);
    EXPECT_EQ(document[u"json"_qs].toObject()[u"a"_qs].toInt(), 1);

    const ApiReply second = put(QStringLiteral("waypoints"), R"({"a":3})", revision);
    ASSERT_EQ(second.status, 200);
    // Only a different revision is required; the test does not depend on how far it advances.
    EXPECT_NE(second.json()[u"revision"_qs].toInteger(), revision);
}

TEST_F(SyncEndpointTest, DocumentsAndPreferencesBelongToOneAccount)
{
    ASSERT_EQ(put(QStringLiteral("ui_state"), R"({"mine":true})", 0).status, 200);
    // The same path under the other session still reads as null, so the kind alone does not
    // identify a document.
    EXPECT_TRUE(call("GET", QStringLiteral("/api/v1/account/sync/ui_state"), {}, otherCookie)
                    .json()[u"document"_qs].isNull());

    // Preferences are written without a base revision, unlike the synchronised documents.
    ASSERT_EQ(call("PUT", QStringLiteral("/api/v1/account/preferences"),
                   R"({"preferences":{"settings":{"x":1},"themeMode":"dark"}})").status, 200);
    const QJsonObject mine = call("GET", QStringLiteral("/api/v1/account/preferences")).json();
    EXPECT_EQ(mine[u"preferences"_qs].toObject()[u"themeMode"_qs].toString(), QStringLiteral("dark"));
    const QJsonObject theirs = call("GET", QStringLiteral("/api/v1/account/preferences"), {}, otherCookie).json();
    EXPECT_TRUE(theirs[u"preferences"_qs].toObject().isEmpty());
}

struct SyncRefusalCase
{
    // Also becomes the suffix of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there.
    std::string name;
    QByteArray method;
    QString path;
    QByteArray body;
    bool signedIn;
    int status;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw contents.
    friend void PrintTo(const SyncRefusalCase &c, std::ostream *os) { *os << c.name; }
};

// Adds WithParamInterface to the existing fixture, because TestWithParam would bring in a second
// ::testing::Test base.
class SyncRefusalTest : public SyncEndpointTest, public ::testing::WithParamInterface<SyncRefusalCase> {};

TEST_P(SyncRefusalTest, Refuses)
{
    const SyncRefusalCase &c = GetParam();
    // Cases without a session bypass call(), which would replace the empty session with the demo
    // cookie and hide the 401.
    const ApiReply reply = c.signedIn ? call(c.method, c.path, c.body)
                                      : ApiCall::send(network, c.method, server.url(c.path), c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body.constData();
}

// Malformed writes are sent signed in so that the 400 comes from the body and not from a missing
// session. A missing base is refused, not read as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncRefusalTest,
    ::testing::Values(
        SyncRefusalCase{"ReadWithoutSession", "GET", u"/api/v1/account/sync/waypoints"_qs, {}, false, 401},
        SyncRefusalCase{"PreferencesWithoutSession", "GET", u"/api/v1/account/preferences"_qs, {}, false, 401},
        SyncRefusalCase{"UnknownKind", "GET", u"/api/v1/account/sync/secrets"_qs, {}, true, 404},
        SyncRefusalCase{"WriteWithoutBase", "PUT", u"/api/v1/account/sync/waypoints"_qs, R"({"json":{}})", true, 400},
        SyncRefusalCase{"WriteWithoutJson", "PUT", u"/api/v1/account/sync/waypoints"_qs, R"({"baseRevision":0})", true, 400},
        SyncRefusalCase{"PreferencesNotAnObject", "PUT", u"/api/v1/account/preferences"_qs, R"({"preferences":[]})", true, 400}),
    [](const auto &info) { return info.param.name; });
