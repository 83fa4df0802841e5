// The owner's account endpoints and the forgotten-password path of the stand-in server.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

class AccountSettingsEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QJsonObject other = server.callTestHook(
            QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("autre@pelorinlink.test")},
                                      {QStringLiteral("password"), QStringLiteral("Autre-passe-1")},
                                      {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Pen Duick")}}});
        otherVessel = other[u"user"_qs][u"vessels"_qs][0][u"id"_qs].toString();
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
        const ApiReply me = call("GET", QStringLiteral("/api/v1/auth/me"));
        vessel = me.json()[u"user"_qs][u"vessels"_qs][0][u"id"_qs].toString();
    }

    ApiReply call(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QUrl url = server.url(path.section(u'?', 0, 0));
        if (path.contains(u'?'))
            url.setQuery(path.section(u'?', 1));
        return ApiCall::send(network, method, url, method == "GET" ? QByteArray() : json(body),
                             {{"Cookie", cookie}, {"Content-Type", "application/json"}});
    }

    DevServer server;
    QNetworkAccessManager network;
    QByteArray cookie;
    QString vessel;
    QString otherVessel;
};

struct SettingsRefusalCase
{
    std::string name;
    QByteArray method;
    QString path; // "{v}" is the demo vessel, "{o}" another owner's
    QJsonObject body;
    int status;
    QString text; // empty: any
    friend void PrintTo(const SettingsRefusalCase &c, std::ostream *os) { *os << c.name; }
};

class RefusalTest : public AccountSettingsEndpointTest, public ::testing::WithParamInterface<SettingsRefusalCase>
{
};

} // namespace

TEST_P(RefusalTest, AnswersWithItsStatusAndText)
{
    const SettingsRefusalCase &c = GetParam();
    QString path = c.path;
    path.replace(u"{v}"_qs, vessel).replace(u"{o}"_qs, otherVessel);
    const ApiReply reply = call(c.method, path, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
    if (!c.text.isEmpty()) {
        EXPECT_EQ(reply.error(), c.text);
    }
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/auth/me")).status, 200); // the session survives every refusal
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        SettingsRefusalCase{"BlankFirstName", "PATCH", u"/api/v1/account/profile"_qs,
                    {{u"firstName"_qs, u" "_qs}, {u"lastName"_qs, u"B"_qs}}, 400, u"Indiquez votre prénom."_qs},
        SettingsRefusalCase{"IdeographicSpaceFirstName", "PATCH", u"/api/v1/account/profile"_qs,
                    {{u"firstName"_qs, u"\u3000"_qs}, {u"lastName"_qs, u"B"_qs}}, 400, u"Indiquez votre prénom."_qs},
        SettingsRefusalCase{"LastNameWithATab", "PATCH", u"/api/v1/account/profile"_qs,
                    {{u"firstName"_qs, u"Anne"_qs}, {u"lastName"_qs, u"Le\tGoff"_qs}}, 400,
                    u"Le nom contient des caractères non autorisés."_qs},
        SettingsRefusalCase{"EmailWithWrongPassword", "PATCH", u"/api/v1/account/email"_qs,
                    {{u"email"_qs, u"x@y.z"_qs}, {u"currentPassword"_qs, u"faux"_qs}}, 400,
                    u"Mot de passe actuel incorrect."_qs},
        SettingsRefusalCase{"EmailTaken", "PATCH", u"/api/v1/account/email"_qs,
                    {{u"email"_qs, u"AUTRE@pelorinlink.test"_qs}, {u"currentPassword"_qs, u""_qs}}, 400, {}},
        SettingsRefusalCase{"RenameOtherOwnersVessel", "PATCH", u"/api/v1/account/vessels/{o}"_qs, {{u"name"_qs, u"X"_qs}}, 404, {}},
        SettingsRefusalCase{"RenameToBlank", "PATCH", u"/api/v1/account/vessels/{v}"_qs, {{u"name"_qs, u"  "_qs}}, 400,
                    u"Indiquez le nom du bateau."_qs},
        SettingsRefusalCase{"RenameToNoBreakSpaces", "PATCH", u"/api/v1/account/vessels/{v}"_qs, {{u"name"_qs, u"\u00a0\u202f"_qs}},
                    400, u"Indiquez le nom du bateau."_qs},
        SettingsRefusalCase{"RenameWithALineBreak", "PATCH", u"/api/v1/account/vessels/{v}"_qs, {{u"name"_qs, u"Ali\nzé"_qs}},
                    400, u"Le nom contient des caractères non autorisés."_qs},
        SettingsRefusalCase{"RenameWithRightToLeftOverride", "PATCH", u"/api/v1/account/vessels/{v}"_qs,
                    {{u"name"_qs, u"Ali\u202ezé"_qs}}, 400, u"Le nom contient des caractères non autorisés."_qs},
        SettingsRefusalCase{"LastNameWithLineSeparator", "PATCH", u"/api/v1/account/profile"_qs,
                    {{u"firstName"_qs, u"Anne"_qs}, {u"lastName"_qs, u"Le\u2028Goff"_qs}}, 400,
                    u"Le nom contient des caractères non autorisés."_qs},
        SettingsRefusalCase{"FirstNameWithByteOrderMark", "PATCH", u"/api/v1/account/profile"_qs,
                    {{u"firstName"_qs, u"An\ufeffne"_qs}, {u"lastName"_qs, u"B"_qs}}, 400,
                    u"Le nom contient des caractères non autorisés."_qs},
        SettingsRefusalCase{"WeakNewPassword", "POST", u"/api/v1/account/password"_qs,
                    {{u"currentPassword"_qs, u""_qs}, {u"password"_qs, u"court"_qs}}, 400, {}},
        SettingsRefusalCase{"DeleteWithoutConfirmation", "POST", u"/api/v1/account/delete"_qs,
                    {{u"password"_qs, u"x"_qs}, {u"confirm"_qs, u"supprimer"_qs}}, 400,
                    u"Tapez SUPPRIMER pour confirmer la suppression."_qs},
        SettingsRefusalCase{"ExportOtherOwnersVessel", "GET", u"/api/v1/account/export/telemetry.csv?vessel={o}"_qs, {}, 404, {}},
        SettingsRefusalCase{"ExportWithoutVessel", "GET", u"/api/v1/account/export/telemetry.csv"_qs, {}, 400,
                    u"Indiquez le bateau."_qs},
        SettingsRefusalCase{"FirstNameOfTenThousand", "PATCH", u"/api/v1/account/profile"_qs,
                    {{u"firstName"_qs, QString(10000, u'a')}, {u"lastName"_qs, u"B"_qs}}, 400,
                    u"Le prénom et le nom ne peuvent pas dépasser 40 caractères."_qs},
        SettingsRefusalCase{"LastNameOfFortyOne", "PATCH", u"/api/v1/account/profile"_qs,
                    {{u"firstName"_qs, u"Anne"_qs}, {u"lastName"_qs, QString(41, u'é')}}, 400,
                    u"Le prénom et le nom ne peuvent pas dépasser 40 caractères."_qs},
        SettingsRefusalCase{"VesselNameOfTenThousand", "PATCH", u"/api/v1/account/vessels/{v}"_qs,
                    {{u"name"_qs, QString(10000, u'x')}}, 400, u"Le nom du bateau ne peut pas dépasser 60 caractères."_qs},
        SettingsRefusalCase{"ResetWithUnknownToken", "POST", u"/api/v1/auth/password/reset"_qs,
                    {{u"token"_qs, u"0000"_qs}, {u"password"_qs, u"Assez-long-1"_qs}}, 400,
                    u"Ce lien de réinitialisation est invalide ou a expiré."_qs}),
    [](const auto &info) { return info.param.name; });

TEST_F(AccountSettingsEndpointTest, PasswordChangeKeepsThisSessionAndClosesTheOthers)
{
    const QByteArray other = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
    const ApiReply changed = call("POST", QStringLiteral("/api/v1/account/password"),
                                  {{u"currentPassword"_qs, server.demoPassword()}, {u"password"_qs, u"Nouveau-cap-1"_qs}});
    ASSERT_EQ(changed.status, 200) << changed.body.toStdString();
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/auth/me")).status, 200);
    EXPECT_EQ(ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/auth/me")), {}, {{"Cookie", other}}).status,
              401);
}

TEST_F(AccountSettingsEndpointTest, ResetTokenWorksOnceAndClosesEverySession)
{
    const QByteArray body = json({{u"email"_qs, u"personne@pelorinlink.test"_qs}});
    const ApiReply unknown = ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/password/forgot")), body);
    const ApiReply known = ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/password/forgot")),
                                         json({{u"email"_qs, server.demoEmail()}}));
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, known.body); // nothing tells which addresses have an account
    const QString token =
        server.callTestHook(QStringLiteral("password-resets"), {{u"email"_qs, server.demoEmail()}})[u"token"_qs].toString();
    const QByteArray reset = json({{u"token"_qs, token}, {u"password"_qs, u"Nouveau-cap-1"_qs}});
    EXPECT_EQ(ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/password/reset")), reset).status, 200);
    EXPECT_EQ(ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/password/reset")), reset).status, 400);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/auth/me")).status, 401);
    EXPECT_FALSE(ApiCall::signIn(server, network, server.demoEmail(), QStringLiteral("Nouveau-cap-1")).isEmpty());
}

TEST_F(AccountSettingsEndpointTest, DeletionRemovesTheAccountItsVesselsAndSessions)
{
    const ApiReply deleted = call("POST", QStringLiteral("/api/v1/account/delete"),
                                  {{u"password"_qs, server.demoPassword()}, {u"confirm"_qs, u"SUPPRIMER"_qs}});
    ASSERT_EQ(deleted.status, 200) << deleted.body.toStdString();
    EXPECT_TRUE(deleted.setCookie.contains("Max-Age=0"));
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/auth/me")).status, 401);
    const QByteArray credentials = json({{u"email"_qs, server.demoEmail()}, {u"password"_qs, server.demoPassword()}});
    EXPECT_EQ(ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/login")), credentials).status, 401);
    const QByteArray other = ApiCall::signIn(server, network, QStringLiteral("autre@pelorinlink.test"),
                                             QStringLiteral("Autre-passe-1"));
    const ApiReply gone = ApiCall::send(network, "GET",
                                        server.url(QStringLiteral("/api/v1/account/vessels/") + vessel + u"/device-key"_qs),
                                        {}, {{"Cookie", other}});
    EXPECT_EQ(gone.status, 404);
}

TEST_F(AccountSettingsEndpointTest, NamesAtTheirLongestAreKept)
{
    const ApiReply profile =
        call("PATCH", QStringLiteral("/api/v1/account/profile"),
             {{u"firstName"_qs, QString(40, u'é')}, {u"lastName"_qs, QString(40, u'b')}});
    EXPECT_EQ(profile.status, 200) << profile.body.toStdString();
    const ApiReply vesselName =
        call("PATCH", QStringLiteral("/api/v1/account/vessels/") + vessel, {{u"name"_qs, QString(60, u'n')}});
    EXPECT_EQ(vesselName.status, 200) << vesselName.body.toStdString();
}

TEST_F(AccountSettingsEndpointTest, AccountExportHoldsTheAccountsOwnDataOnly)
{
    ASSERT_EQ(call("PUT", u"/api/v1/vessels/"_qs + vessel + u"/logbook/profile"_qs,
                   {{u"registration"_qs, u"LR 123456"_qs}})
                  .status,
              200);
    const ApiReply reply = call("GET", QStringLiteral("/api/v1/account/export"));
    ASSERT_EQ(reply.status, 200);
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(reply.body, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << reply.body.left(300).toStdString();
    EXPECT_EQ(document[u"user"_qs][u"email"_qs].toString(), server.demoEmail());
    EXPECT_TRUE(document.contains(u"preferences"_qs));
    EXPECT_TRUE(document[u"syncDocuments"_qs].isArray());
    const QJsonArray vessels = document[u"vessels"_qs].toArray();
    const QJsonArray owned = call("GET", QStringLiteral("/api/v1/auth/me")).json()[u"user"_qs][u"vessels"_qs].toArray();
    ASSERT_EQ(vessels.size(), owned.size());
    QJsonObject demo;
    for (const QJsonValue &v : vessels) {
        if (v[u"id"_qs].toString() == vessel)
            demo = v.toObject();
    }
    ASSERT_FALSE(demo.isEmpty());
    EXPECT_EQ(demo[u"logbookProfile"_qs][u"registration"_qs].toString(), u"LR 123456"_qs);
    for (const QString &key : {u"logbookNavigations"_qs, u"logbookEntries"_qs, u"moments"_qs, u"maintenance"_qs})
        EXPECT_TRUE(demo[key].isArray()) << key.toStdString();
    EXPECT_FALSE(reply.body.contains(otherVessel.toUtf8())); // another owner's vessel is not there

    cookie.clear();
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/account/export")).status, 401);
}

// What the data section promises ("… routes et mouillages") and the chat: each kind the
// server lists through its own endpoints is in the export, row for row.
TEST_F(AccountSettingsEndpointTest, AccountExportHoldsTheChatTheAnchoragesAndTheSavedRoutes)
{
    const QString vesselPath = u"/api/v1/vessels/"_qs + vessel;
    ASSERT_EQ(call("POST", vesselPath + u"/messages"_qs, {{u"body"_qs, u"Mouillage à Houat ce soir"_qs}}).status, 201);
    const ApiReply armed = call("POST", vesselPath + u"/anchor"_qs,
                                {{u"lat"_qs, 47.39},
                                 {u"lng"_qs, -2.96},
                                 {u"settings"_qs, QJsonObject{{u"radiusM"_qs, 40}, {u"confirmFixes"_qs, 2}, {u"gpsLostMin"_qs, 10}, {u"logStepMin"_qs, 30}}}});
    ASSERT_LT(armed.status, 300) << armed.body.toStdString();
    const ApiReply saved = call("POST", u"/api/v1/account/routes"_qs,
                                {{u"name"_qs, u"Houat – Hoëdic"_qs}, {u"request"_qs, QJsonObject{}}, {u"result"_qs, QJsonObject{}}});
    ASSERT_EQ(saved.status, 201) << saved.body.toStdString();

    const QJsonArray messages = call("GET", vesselPath + u"/messages"_qs).json()[u"messages"_qs].toArray();
    const QJsonObject anchor = call("GET", vesselPath + u"/anchor"_qs).json();
    const QJsonArray routes = call("GET", u"/api/v1/account/routes"_qs).json()[u"routes"_qs].toArray();
    ASSERT_FALSE(messages.isEmpty());
    ASSERT_TRUE(anchor[u"watch"_qs].isObject());
    ASSERT_FALSE(anchor[u"events"_qs].toArray().isEmpty());
    ASSERT_FALSE(routes.isEmpty());

    const ApiReply reply = call("GET", QStringLiteral("/api/v1/account/export"));
    ASSERT_EQ(reply.status, 200);
    const QJsonObject document = QJsonDocument::fromJson(reply.body).object();
    QJsonObject demo;
    for (const QJsonValue &v : document[u"vessels"_qs].toArray()) {
        if (v[u"id"_qs].toString() == vessel)
            demo = v.toObject();
    }
    ASSERT_FALSE(demo.isEmpty());
    const auto ids = [](const QJsonArray &rows, const QString &key) {
        QStringList list;
        for (const QJsonValue &row : rows)
            list.append(row[key].toString());
        list.sort();
        return list;
    };
    EXPECT_EQ(ids(demo[u"chatMessages"_qs].toArray(), u"id"_qs), ids(messages, u"id"_qs));
    EXPECT_TRUE(reply.body.contains(QStringLiteral("Mouillage à Houat ce soir").toUtf8()));
    const QJsonArray watches = demo[u"anchorWatches"_qs].toArray();
    ASSERT_EQ(watches.size(), 1);
    EXPECT_EQ(watches[0][u"id"_qs].toString(), anchor[u"watch"_qs][u"id"_qs].toString());
    EXPECT_EQ(watches[0][u"settings"_qs][u"radiusM"_qs].toDouble(), 40);
    EXPECT_EQ(demo[u"anchorEvents"_qs].toArray().size(), anchor[u"events"_qs].toArray().size());
    EXPECT_EQ(ids(document[u"savedRoutes"_qs].toArray(), u"id"_qs), ids(routes, u"id"_qs));
    EXPECT_EQ(document[u"savedRoutes"_qs][0][u"name"_qs].toString(), u"Houat – Hoëdic"_qs);
}

TEST_F(AccountSettingsEndpointTest, TelemetryCsvIsTheVesselsStoredPoints)
{
    const ApiReply reply = call("GET", u"/api/v1/account/export/telemetry.csv?vessel="_qs + vessel);
    ASSERT_EQ(reply.status, 200);
    const QList<QByteArray> lines = reply.body.split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "vesselId,timestampMs,lat,lng,sogKn,cogDeg");
    qint64 previous = std::numeric_limits<qint64>::min();
    int rows = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> fields = lines[i].split(',');
        ASSERT_EQ(fields.size(), 6) << lines[i].toStdString();
        EXPECT_EQ(fields[0], vessel.toUtf8());
        const qint64 ts = fields[1].toLongLong();
        EXPECT_GT(ts, previous); // one row per time, oldest first
        previous = ts;
        ++rows;
    }
    EXPECT_GT(rows, 5); // the demo's logbook track, not a handful of made-up rows

    // A vessel that never uploaded has a header and nothing else.
    const QJsonObject added = server.callTestHook(
        QStringLiteral("vessels"), {{u"email"_qs, server.demoEmail()}, {u"name"_qs, u"Neuf"_qs}});
    const ApiReply empty = call("GET", u"/api/v1/account/export/telemetry.csv?vessel="_qs + added[u"id"_qs].toString());
    EXPECT_EQ(empty.body, "vesselId,timestampMs,lat,lng,sogKn,cogDeg\n");
}

TEST_F(AccountSettingsEndpointTest, ProfilePutKeepsTheFieldsItDoesNotSend)
{
    const QString path = u"/api/v1/vessels/"_qs + vessel + u"/logbook/profile"_qs;
    ASSERT_EQ(call("PUT", path, {{u"name"_qs, u"Alizé"_qs}, {u"mmsi"_qs, u"227000000"_qs}}).status, 200);
    const ApiReply put = call("PUT", path,
                              {{u"registration"_qs, u"LR 1"_qs}, {u"callSign"_qs, u""_qs}, {u"homePort"_qs, u"Brest"_qs},
                               {u"flag"_qs, u"France"_qs}, {u"vesselType"_qs, u"Voilier"_qs}, {u"lengthM"_qs, u"11,2"_qs}});
    ASSERT_EQ(put.status, 200);
    const ApiReply read = call("GET", path);
    ASSERT_EQ(read.status, 200);
    const QJsonObject profile = read.json()[u"profile"_qs].toObject();
    EXPECT_EQ(profile, put.json()[u"profile"_qs].toObject());
    EXPECT_EQ(profile[u"name"_qs].toString(), u"Alizé"_qs);
    EXPECT_EQ(profile[u"mmsi"_qs].toString(), u"227000000"_qs);
    EXPECT_EQ(profile[u"homePort"_qs].toString(), u"Brest"_qs);
    EXPECT_EQ(profile[u"lengthM"_qs].toString(), u"11,2"_qs);
    EXPECT_EQ(call("GET", u"/api/v1/vessels/"_qs + otherVessel + u"/logbook/profile"_qs).status, 404);
}
