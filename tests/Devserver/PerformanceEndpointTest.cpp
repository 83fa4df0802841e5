// The vessel's performance workspace on the stand-in server: saves by revision, the 409 of a
// stale revision that stores nothing, the bodies refused, and the owner check.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

// Compared in full with the reply's error, so a change of wording on the server must be made here
// too.
const QString kStaleRevisionText =
    QStringLiteral("Une autre version a été enregistrée depuis un autre appareil. Rechargez le compte avant d'enregistrer.");

class PerformanceEndpointTest : public ::testing::Test
{
protected:
    // The neighbour's vessel really exists, so a refusal on it comes from ownership and not from
    // an unknown id. Sign-in must come before the call to auth/me, because call() falls back on
    // the cookie stored here. The order of the demo account's vessels matters: the first has a
    // seeded workspace, the second has none.
    void SetUp() override
    {
        const QJsonObject other = server.callTestHook(
            QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("voisin@pelorinlink.test")},
                                      {QStringLiteral("password"), QStringLiteral("Voisin-passe-1")},
                                      {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Voisine")}}});
        otherVessel = other[u"user"].toObject()[u"vessels"].toArray()[0].toObject()[u"id"].toString();
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
        const ApiReply me = call("GET", QStringLiteral("/api/v1/auth/me"));
        const QJsonArray vessels = me.json()[u"user"].toObject()[u"vessels"].toArray();
        sailing = vessels[0].toObject()[u"id"].toString();
        inPort = vessels[1].toObject()[u"id"].toString();
    }

    // An empty session means the demo account's cookie, so a test that wants to be refused must
    // pass some other cookie value.
    ApiReply call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                  const QByteArray &session = {})
    {
        return ApiCall::send(network, method, server.url(path), body,
                             {{"Cookie", session.isEmpty() ? cookie : session}, {"Content-Type", "application/json"}});
    }

    static QString path(const QString &vessel) { return u"/api/v1/vessels/"_qs + vessel + u"/performance"_qs; }

    // Workspace and revision are pasted in as raw JSON: {"mark":"a"} and 1 give
    // {"workspace":{"mark":"a"},"revision":1,"dirty":true}. The caller must therefore pass valid
    // JSON text.
    ApiReply put(const QString &vessel, const QByteArray &workspace, const QByteArray &revision, const QByteArray &session = {})
    {
        return call("PUT", path(vessel), "{\"workspace\":" + workspace + ",\"revision\":" + revision + ",\"dirty\":true}", session);
    }

    // GoogleTest builds a new fixture for each test, and the expected revisions count on a fresh
    // server: 1 for the seeded vessel, 0 for the other.
    DevServer server;
    QNetworkAccessManager network;
    QByteArray cookie;
    QString sailing;
    QString inPort;
    QString otherVessel;
};

} // namespace

TEST_F(PerformanceEndpointTest, SavesGoByRevisionAndAStaleOneStoresNothing)
{
    // The demo vessel's seeded copy counts as revision 1, a vessel without one as 0.
    EXPECT_EQ(put(sailing, R"({"mark":"zero"})", "0").status, 409);
    const ApiReply first = put(sailing, R"({"mark":"a"})", "1");
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.json()[u"revision"_qs].toInteger(), 2);

    // Revision 1 was current a moment ago, but the save above moved the vessel to 2. Reading back
    // both the revision and the mark shows that the refusal changed neither.
    const ApiReply stale = put(sailing, R"({"mark":"b"})", "1");
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.error(), kStaleRevisionText);
    const QJsonObject read = call("GET", path(sailing)).json();
    EXPECT_EQ(read[u"revision"_qs].toInteger(), 2);
    EXPECT_EQ(read[u"workspace"_qs].toObject()[u"mark"_qs].toString(), u"a"_qs);

    // Revision 0 is right for a vessel never saved, and the save takes it to 1 without touching
    // the other vessel's copy.
    ASSERT_EQ(put(inPort, R"({"mark":"c"})", "0").status, 200);
    EXPECT_EQ(call("GET", path(inPort)).json()[u"revision"_qs].toInteger(), 1);
    EXPECT_EQ(call("GET", path(sailing)).json()[u"workspace"_qs].toObject()[u"mark"_qs].toString(), u"a"_qs)
        << "each vessel its own";
}

TEST_F(PerformanceEndpointTest, BadBodiesAreRefused)
{
    // The first six bodies are well-formed JSON with one field missing, of the wrong type or out
    // of range; the seventh is cut short. The last carries 4,194,304 bytes of padding, and its
    // size gives 413 instead of 400.
    const struct
    {
        QByteArray body;
        int status;
    } cases[] = {
        {R"({"revision":0,"dirty":true})", 400},
        {R"({"workspace":[],"revision":0,"dirty":true})", 400},
        {R"({"workspace":{},"revision":"0","dirty":true})", 400},
        {R"({"workspace":{},"revision":0.5,"dirty":true})", 400},
        {R"({"workspace":{},"revision":-1,"dirty":true})", 400},
        {R"({"workspace":{},"revision":0,"dirty":"oui"})", 400},
        {"{\"workspace\":", 400},
        {"{\"workspace\":{\"pad\":\"" + QByteArray(4 * 1024 * 1024, 'x') + "\"},\"revision\":0}", 413},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call("PUT", path(inPort), c.body).status, c.status) << c.body.left(80).constData();
    // One stored body would have raised the revision to 1.
    EXPECT_EQ(call("GET", path(inPort)).json()[u"revision"_qs].toInteger(), 0) << "nothing stored";
}

TEST_F(PerformanceEndpointTest, OnlyTheOwnerSaves)
{
    // The session is valid and the vessel exists, yet the answer is 404, not 403.
    EXPECT_EQ(put(otherVessel, "{}", "0").status, 404);
    EXPECT_EQ(call("PUT", path(inPort), R"({"workspace":{},"revision":0})", "pelorin_session=inconnue").status, 401);
    EXPECT_EQ(call("GET", path(inPort)).json()[u"revision"_qs].toInteger(), 0);
}
