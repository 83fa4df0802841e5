// The owner's account endpoints and the forgotten-password path of the stand-in server.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {

// Compact form, used for the bodies that these tests send.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Sets up two owners: the demo account, whose session cookie `call` sends, and a second account
// with a vessel of its own. The tests act as the first owner and use the second to check that
// nothing crosses from one account to the other.
class AccountSettingsEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QJsonObject other = server.callTestHook(
            QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("autre@pelorinlink.test")},
                                      {QStringLiteral("password"), QStringLiteral("Autre-passe-1")},
                                      {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Pen Duick")}}});
        // The hook's answer is where the other vessel's id comes from; `/auth/me` under the demo
        // session lists the demo account's own vessels.
        otherVessel = other[u"user"_qs][u"vessels"_qs][0][u"id"_qs].toString();
        // Signing in has to come before the `/auth/me` request below, because `call` authenticates
        // with this cookie.
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
        const ApiReply me = call("GET", QStringLiteral("/api/v1/auth/me"));
        vessel = me.json()[u"user"_qs][u"vessels"_qs][0][u"id"_qs].toString();
    }

    // Sends a request as the signed-in owner. A GET goes out without a body; any other method
    // sends the object, which is `{}` when the caller gives none.
    ApiReply call(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        // The path and the query are set separately, so for "/x?vessel=v-1" the URL gets "/x" and
        // the query "vessel=v-1".
        QUrl url = server.url(path.section(u'?', 0, 0));
        if (path.contains(u'?'))
            url.setQuery(path.section(u'?', 1));
        return ApiCall::send(network, method, url, method == "GET" ? QByteArray() : json(body),
                             {{"Cookie", cookie}, {"Content-Type", "application/json"}});
    }

    DevServer server;
    QNetworkAccessManager network;
    // The session used by `call`. A test that clears it makes its following calls as a visitor who
    // isn't signed in.
    QByteArray cookie;
    QString vessel;
    QString otherVessel;
};

/** The vessel `id` among the vessels of an export; empty when it is not there. */
QJsonObject vesselIn(const QJsonArray &vessels, const QString &id)
{
    for (const QJsonValue &v : vessels) {
        if (v[u"id"_qs].toString() == id)
            return v.toObject();
    }
    // An empty object stands for "not found", so the callers assert that the result isn't empty
    // before they read its fields.
    return {};
}

// One request that must be refused, with the status and, where it matters, the exact text shown to
// the user.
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
    // Works on a copy because the table is built before any server runs: the real vessel ids exist
    // only after `SetUp` and replace the placeholders here.
    QString path = c.path;
    path.replace(u"{v}"_qs, vessel).replace(u"{o}"_qs, otherVessel);
    const ApiReply reply = call(c.method, path, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
    if (!c.text.isEmpty()) {
        EXPECT_EQ(reply.error(), c.text);
    }
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/auth/me")).status, 200); // the session survives every refusal
}

// Names made only of spaces count as blank, including the ideographic space U+3000 and the
// no-break spaces U+00A0 and U+202F. A tab, a line break, a line separator, a right-to-left
// override or a byte order mark inside a name is refused with its own text. Another owner's vessel
// gives 404, for a rename as for an export. Lowercase "supprimer" is refused with the confirmation
// text, so that word is compared with its case. The lengths of 41 and 10000 lie beyond the limits
// of 40 and 60 characters.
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
    // A second session of the same account, opened before the change, so there is something to
    // close besides the session in `cookie`.
    const QByteArray other = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
    const ApiReply changed = call("POST", QStringLiteral("/api/v1/account/password"),
                                  {{u"currentPassword"_qs, server.demoPassword()}, {u"password"_qs, u"Nouveau-cap-1"_qs}});
    ASSERT_EQ(changed.status, 200) << changed.body.toStdString();
    // The session that made the change goes on working, while the other one, checked next, gets
    // 401.
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/auth/me")).status, 200);
    EXPECT_EQ(ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/auth/me")), {}, {{"Cookie", other}}).status,
              401);
}

TEST_F(AccountSettingsEndpointTest, ResetTokenWorksOnceAndClosesEverySession)
{
    const QByteArray body = json({{u"email"_qs, u"personne@pelorinlink.test"_qs}});
    // Sent without a cookie, since someone who has forgotten the password can't be signed in.
    const ApiReply unknown = ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/password/forgot")), body);
    const ApiReply known = ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/password/forgot")),
                                         json({{u"email"_qs, server.demoEmail()}}));
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, known.body); // nothing tells which addresses have an account
    // The token never appears in the public reply, which is the same for an unknown address, so
    // the test fetches it through a hook.
    const QString token =
        server.callTestHook(QStringLiteral("password-resets"), {{u"email"_qs, server.demoEmail()}})[u"token"_qs].toString();
    // The same bytes are posted twice. The first use gives 200 and spends the token, so the second
    // gives 400 although nothing in the request has changed.
    const QByteArray reset = json({{u"token"_qs, token}, {u"password"_qs, u"Nouveau-cap-1"_qs}});
    EXPECT_EQ(ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/password/reset")), reset).status, 200);
    EXPECT_EQ(ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/password/reset")), reset).status, 400);
    // The cookie from `SetUp` was valid until the reset, so 401 here shows that the reset closed a
    // session it wasn't made from.
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/auth/me")).status, 401);
    EXPECT_FALSE(ApiCall::signIn(server, network, server.demoEmail(), QStringLiteral("Nouveau-cap-1")).isEmpty());
}

TEST_F(AccountSettingsEndpointTest, DeletionRemovesTheAccountItsVesselsAndSessions)
{
    const ApiReply deleted = call("POST", QStringLiteral("/api/v1/account/delete"),
                                  {{u"password"_qs, server.demoPassword()}, {u"confirm"_qs, u"SUPPRIMER"_qs}});
    ASSERT_EQ(deleted.status, 200) << deleted.body.toStdString();
    // `Max-Age=0` tells the browser to drop the cookie at once, in addition to the session ending
    // on the server.
    EXPECT_TRUE(deleted.setCookie.contains("Max-Age=0"));
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/auth/me")).status, 401);
    // The old credentials are tried as well, because a closed session alone wouldn't show that the
    // account is gone.
    const QByteArray credentials = json({{u"email"_qs, server.demoEmail()}, {u"password"_qs, server.demoPassword()}});
    EXPECT_EQ(ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/auth/login")), credentials).status, 401);
    // No session of the demo account is left, so the vessel is asked for under the other owner's.
    // That sign-in also shows that deleting one account leaves the other usable.
    const QByteArray other = ApiCall::signIn(server, network, QStringLiteral("autre@pelorinlink.test"),
                                             QStringLiteral("Autre-passe-1"));
    const ApiReply gone = ApiCall::send(network, "GET",
                                        server.url(QStringLiteral("/api/v1/account/vessels/") + vessel + u"/device-key"_qs),
                                        {}, {{"Cookie", other}});
    EXPECT_EQ(gone.status, 404);
}

// The accepting side of the limits whose refusals are in the table above. Forty "é" take 80 bytes
// in UTF-8, so passing here shows that characters are counted and not bytes.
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
    // Writes a known registration first, so that the export's logbook profile can be checked
    // against a real value and not only for being present.
    ASSERT_EQ(call("PUT", u"/api/v1/vessels/"_qs + vessel + u"/logbook/profile"_qs,
                   {{u"registration"_qs, u"LR 123456"_qs}})
                  .status,
              200);
    const ApiReply reply = call("GET", QStringLiteral("/api/v1/account/export"));
    ASSERT_EQ(reply.status, 200);
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(reply.body, &error).object();
    // Checks the parse itself, because a broken document would otherwise become an empty object
    // and fail further down with less to go on. Only the first 300 bytes are printed, as an export
    // can be long.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << reply.body.left(300).toStdString();
    EXPECT_EQ(document[u"user"_qs][u"email"_qs].toString(), server.demoEmail());
    EXPECT_TRUE(document.contains(u"preferences"_qs));
    EXPECT_TRUE(document[u"syncDocuments"_qs].isArray());
    const QJsonArray vessels = document[u"vessels"_qs].toArray();
    const QJsonArray owned = call("GET", QStringLiteral("/api/v1/auth/me")).json()[u"user"_qs][u"vessels"_qs].toArray();
    // The number of vessels must equal what `/auth/me` lists, so neither an omitted vessel nor an
    // extra one gets by.
    ASSERT_EQ(vessels.size(), owned.size());
    const QJsonObject demo = vesselIn(vessels, vessel);
    ASSERT_FALSE(demo.isEmpty());
    EXPECT_EQ(demo[u"logbookProfile"_qs][u"registration"_qs].toString(), u"LR 123456"_qs);
    // Only the type is checked here: a kind without records must still be an array, so a reader of
    // the export needs no special case for it.
    for (const QString &key : {u"logbookNavigations"_qs, u"logbookEntries"_qs, u"moments"_qs, u"maintenance"_qs})
        EXPECT_TRUE(demo[key].isArray()) << key.toStdString();
    // Searches the raw text, so the other vessel's id would be found wherever it appeared, not
    // just in the list of vessels.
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
    // Arms an anchor watch, which also produces the anchor events that the export is compared with
    // below.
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
    // Two empty lists would compare equal and prove nothing, so each source has to hold something
    // before the export is read.
    ASSERT_FALSE(messages.isEmpty());
    ASSERT_TRUE(anchor[u"watch"_qs].isObject());
    ASSERT_FALSE(anchor[u"events"_qs].toArray().isEmpty());
    ASSERT_FALSE(routes.isEmpty());

    const ApiReply reply = call("GET", QStringLiteral("/api/v1/account/export"));
    ASSERT_EQ(reply.status, 200);
    const QJsonObject document = QJsonDocument::fromJson(reply.body).object();
    const QJsonObject demo = vesselIn(document[u"vessels"_qs].toArray(), vessel);
    ASSERT_FALSE(demo.isEmpty());
    // Collects one field from each row and sorts the result, so two lists match on their content
    // whatever order the server returns them in.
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
    // Events are compared by number only, unlike the watch, whose id and radius are checked just
    // above.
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
    // The lowest possible value, so the first row always passes the comparison and every later row
    // is held against the one before.
    qint64 previous = std::numeric_limits<qint64>::min();
    int rows = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The file ends with a line break, so splitting leaves an empty last piece that isn't a
        // row.
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> fields = lines[i].split(',');
        // `split` keeps empty fields, so a row with no speed or course still has to have all six
        // columns.
        ASSERT_EQ(fields.size(), 6) << lines[i].toStdString();
        EXPECT_EQ(fields[0], vessel.toUtf8());
        const qint64 ts = fields[1].toLongLong();
        // The comparison is strict, so two rows with the same time fail just as rows in the wrong
        // order do.
        EXPECT_GT(ts, previous); // one row per time, oldest first
        previous = ts;
        ++rows;
    }
    EXPECT_GT(rows, 5); // the demo's logbook track, not a handful of made-up rows

    // A vessel that never uploaded has a header and nothing else.
    const QJsonObject added = server.callTestHook(
        QStringLiteral("vessels"), {{u"email"_qs, server.demoEmail()}, {u"name"_qs, u"Neuf"_qs}});
    // Compared with the header and its line break as a whole, so not even a blank row may follow.
    const ApiReply empty = call("GET", u"/api/v1/account/export/telemetry.csv?vessel="_qs + added[u"id"_qs].toString());
    EXPECT_EQ(empty.body, "vesselId,timestampMs,lat,lng,sogKn,cogDeg\n");
}

TEST_F(AccountSettingsEndpointTest, ProfilePutKeepsTheFieldsItDoesNotSend)
{
    const QString path = u"/api/v1/vessels/"_qs + vessel + u"/logbook/profile"_qs;
    // Sets the two fields that the second request leaves out. They must still be there after it,
    // so this PUT merges into the profile and doesn't replace it.
    ASSERT_EQ(call("PUT", path, {{u"name"_qs, u"Alizé"_qs}, {u"mmsi"_qs, u"227000000"_qs}}).status, 200);
    const ApiReply put = call("PUT", path,
                              {{u"registration"_qs, u"LR 1"_qs}, {u"callSign"_qs, u""_qs}, {u"homePort"_qs, u"Brest"_qs},
                               {u"flag"_qs, u"France"_qs}, {u"vesselType"_qs, u"Voilier"_qs}, {u"lengthM"_qs, u"11,2"_qs}});
    ASSERT_EQ(put.status, 200);
    const ApiReply read = call("GET", path);
    ASSERT_EQ(read.status, 200);
    const QJsonObject profile = read.json()[u"profile"_qs].toObject();
    // What is read back must equal the reply to the PUT, so that reply already showed the merged
    // profile and not just the fields sent.
    EXPECT_EQ(profile, put.json()[u"profile"_qs].toObject());
    EXPECT_EQ(profile[u"name"_qs].toString(), u"Alizé"_qs);
    EXPECT_EQ(profile[u"mmsi"_qs].toString(), u"227000000"_qs);
    EXPECT_EQ(profile[u"homePort"_qs].toString(), u"Brest"_qs);
    // The length is kept as typed, decimal comma included: it is text here and not a number.
    EXPECT_EQ(profile[u"lengthM"_qs].toString(), u"11,2"_qs);
    EXPECT_EQ(call("GET", u"/api/v1/vessels/"_qs + otherVessel + u"/logbook/profile"_qs).status, 404);
}

// Every kind of record the server lists through its own endpoints is in the export, row for
// row: the same keys on both sides, and a deleted record said to be deleted.
TEST_F(AccountSettingsEndpointTest, AccountExportHoldsEveryKindTheServerLists)
{
    constexpr qint64 kNow = 1798718400000; // 2026-12-31 12:00 UTC
    // Fixes the server's clock, because later steps depend on it: the tracker point is stamped ten
    // seconds before it, and the cellular usage is read for its current day.
    server.callTestHook(u"clock"_qs, {{u"nowMs"_qs, kNow}});
    const QString vesselPath = u"/api/v1/vessels/"_qs + vessel;
    const QString maintenance = u"/api/v1/account/maintenance"_qs;
    const QString userId = call("GET", QStringLiteral("/api/v1/auth/me")).json()[u"user"_qs][u"id"_qs].toString();
    // Sends bytes as they are with a content type of the caller's choosing, for PDF and image
    // uploads and for JSON written by hand. `call` can't do this, since it turns an object into
    // JSON and always declares it as such.
    const auto raw = [&](const QByteArray &method, const QString &path, const QByteArray &body, const QByteArray &type) {
        QUrl url = server.url(path.section(u'?', 0, 0));
        url.setQuery(path.section(u'?', 1));
        return ApiCall::send(network, method, url, body, {{"Cookie", cookie}, {"Content-Type", type}});
    };

    // A message kept and one deleted.
    ASSERT_EQ(call("POST", vesselPath + u"/messages"_qs, {{u"body"_qs, u"On appareille à 8 h"_qs}}).status, 201);
    // This text is chosen to be easy to search for: after the deletion the message must still be
    // listed, but its words must appear nowhere in the export.
    const ApiReply gone = call("POST", vesselPath + u"/messages"_qs, {{u"body"_qs, u"Message effacé ensuite"_qs}});
    ASSERT_EQ(gone.status, 201);
    const QString goneId = gone.json()[u"message"_qs][u"id"_qs].toString();
    ASSERT_LT(call("DELETE", vesselPath + u"/messages/"_qs + goneId).status, 300);
    // An entry corrected, then deleted: two archived revisions.
    const QByteArray entry =
        R"({"id":"e-export","category":"engine","action":"start","occurredAt":1000,"lat":47.5,"lng":-3.2,"note":"moteur","details":{}})";
    // Creates the entry at revision 1, which is the number that the correction below gives as
    // `expectedRevision`.
    ASSERT_EQ(raw("POST", vesselPath + u"/logbook/entries"_qs, entry, "application/json").status, 201);
    ASSERT_EQ(raw("PUT", vesselPath + u"/logbook/entries/e-export"_qs,
                  R"({"category":"engine","action":"stop","occurredAt":2000,"lat":null,"lng":null,"note":"arrêt","details":{},"expectedRevision":1})",
                  "application/json")
                  .status,
              200);
    // The deletion archives the corrected state, as the correction archived the first one, so the
    // entry ends with two past revisions.
    ASSERT_EQ(raw("DELETE", vesselPath + u"/logbook/entries/e-export"_qs, R"({"reason":"doublon"})", "application/json").status,
              200);
    // The entry's times of 1000 and 2000 milliseconds fall on this first day of the epoch, and so
    // does the journal range of 0 to 5000 read further down.
    const QString scope = u"day:1970-01-01"_qs;
    ASSERT_EQ(raw("PUT", vesselPath + u"/logbook/voyage?scope="_qs + scope,
                  R"({"departurePort":"Lorient","skipper":"Anne","crew":[{"name":"Yann","role":"équipier"}]})",
                  "application/json")
                  .status,
              200);
    // A budget, one of its lines, and an invoice document.
    ASSERT_EQ(call("GET", maintenance + u"?vesselId="_qs + vessel).status, 200);
    ASSERT_EQ(call("PUT", maintenance + u"/budgets/2026"_qs, {{u"vesselId"_qs, vessel}, {u"amount"_qs, 4200}}).status, 200);
    // "port" is one family within the 2026 budget; its 900 is stored as a line of its own beside
    // the yearly 4200.
    ASSERT_EQ(call("PUT", maintenance + u"/budgets/2026/port"_qs, {{u"vesselId"_qs, vessel}, {u"amount"_qs, 900}}).status,
              200);
    // Uploaded on its own and attached to no record, so the lists of records won't mention it and
    // the comparison has to add it by hand.
    const ApiReply document =
        raw("POST", maintenance + u"/documents?vesselId="_qs + vessel, "%PDF-1.4\n%%EOF\n", "application/pdf");
    ASSERT_EQ(document.status, 201) << document.body.toStdString();
    // A race the user organises, beside the demo's.
    server.callTestHook(u"regattas"_qs, {{u"name"_qs, u"Tour de Groix"_qs}, {u"owner"_qs, userId},
                                         {u"members"_qs, QJsonArray{userId}}});
    // A crew member, who may then read the vessel's chat.
    ASSERT_EQ(server.callTestHook(u"crew"_qs, {{u"email"_qs, u"autre@pelorinlink.test"_qs}, {u"vesselId"_qs, vessel}})
                  .isEmpty(),
              true);
    // A cookie separate from the fixture's, so `call` goes on acting as the owner while `asCrew`
    // acts as the crew member.
    const QByteArray crewCookie = ApiCall::signIn(server, network, u"autre@pelorinlink.test"_qs, u"Autre-passe-1"_qs);
    const auto asCrew = [&](const QString &path) {
        return ApiCall::send(network, "GET", server.url(path), {}, {{"Cookie", crewCookie}});
    };
    // Two files: one sent in the chat, one left unattached.
    const ApiReply photo = raw("POST", vesselPath + u"/media"_qs, QByteArray(2048, 'p'), "image/jpeg");
    ASSERT_EQ(photo.status, 201) << photo.body.toStdString();
    const ApiReply note = raw("POST", vesselPath + u"/media"_qs, "notes de bord", "text/plain");
    ASSERT_EQ(note.status, 201) << note.body.toStdString();
    // Attaches the photo and leaves the text file alone, so the export has to find files by vessel
    // and not only through the messages that refer to them.
    ASSERT_EQ(call("POST", vesselPath + u"/messages"_qs,
                   {{u"body"_qs, u"La photo du mouillage"_qs},
                    {u"mediaId"_qs, photo.json()[u"media"_qs][u"id"_qs].toString()}})
                  .status,
              201);
    // A route shared to Windy; its link is its secret.
    const auto sharePoint = [](int minute) {
        // Pads the minute to two digits, so 0 gives 08:00:00 and 10 gives 08:10:00. The speed is
        // an explicit null, which the comparison of whole points expects to find again in the
        // export.
        return QJsonObject{{u"lat"_qs, 47.8}, {u"lon"_qs, -3.9},
                           {u"time"_qs, u"2026-07-05T08:%1:00.000Z"_qs.arg(minute, 2, 10, QLatin1Char('0'))},
                           {u"cogDeg"_qs, 200}, {u"sogKn"_qs, QJsonValue::Null}, {u"engine"_qs, false}};
    };
    // Serves twice: it is the body sent here and, later, the row that the export must contain.
    const QJsonObject share{{u"version"_qs, 1}, {u"name"_qs, u"Glénan"_qs}, {u"incomplete"_qs, false},
                            {u"markerIntervalMinutes"_qs, 30}, {u"liveVesselId"_qs, vessel},
                            {u"points"_qs, QJsonArray{sharePoint(0), sharePoint(10), sharePoint(20)}}};
    const ApiReply shared = call("POST", u"/api/v1/routing/windy-shares"_qs, share);
    ASSERT_EQ(shared.status, 201) << shared.body.toStdString();
    // The token is whatever follows "share=" in the returned link. It is kept so that the end of
    // the test can show it is absent from the export.
    const QByteArray shareToken = shared.json()[u"url"_qs].toString().section(u"share="_qs, 1).toUtf8();
    // An empty token would be found in any text, so the later search means something only when
    // there is a real one.
    ASSERT_FALSE(shareToken.isEmpty());
    // The boat's live position shared to Windy; its link is its secret too.
    const QJsonObject liveShare{{u"liveVesselId"_qs, vessel}, {u"liveOnly"_qs, true}};
    const ApiReply liveShared = call("POST", u"/api/v1/routing/windy-shares"_qs, liveShare);
    ASSERT_EQ(liveShared.status, 201) << liveShared.body.toStdString();
    const QByteArray liveToken = liveShared.json()[u"url"_qs].toString().section(u"share="_qs, 1).toUtf8();
    ASSERT_FALSE(liveToken.isEmpty());
    // A tracker upload, counted in today's cellular data.
    const QString deviceKey = call("GET", u"/api/v1/account/vessels/"_qs + vessel + u"/device-key"_qs)
                                  .json()[u"deviceKey"_qs]
                                  .toString();
    ASSERT_FALSE(deviceKey.isEmpty());
    // Ten seconds before the fixed clock, which stands at noon, so the point and its traffic
    // belong to the same day.
    const QByteArray point = QJsonDocument(QJsonObject{
        {u"points"_qs, QJsonArray{QJsonObject{{u"ts"_qs, kNow - 10000}, {u"lat"_qs, 47.7}, {u"lng"_qs, -3.9}}}}})
                                 .toJson(QJsonDocument::Compact);
    QUrl ingest = server.url(u"/api/v1/ingest"_qs);
    ingest.setQuery(u"vessel="_qs + vessel);
    // Goes out without the session cookie: a tracker proves itself with the vessel's device key
    // alone.
    ASSERT_EQ(ApiCall::send(network, "POST", ingest, point, {{"X-Device-Key", deviceKey.toUtf8()}, {"Content-Type", "application/json"}})
                  .status,
              200);

    // A word in each race's chat.
    const QJsonArray races = call("GET", u"/api/v1/account/regattas"_qs).json()[u"regattas"_qs].toArray();
    // Covers the demo's race as well as the one added above, so messages from more than one race
    // must reach the export.
    for (const QJsonValue &race : races) {
        ASSERT_EQ(call("POST", u"/api/v1/account/regattas/"_qs + race[u"id"_qs].toString() + u"/messages"_qs,
                       {{u"body"_qs, u"Départ dans 5 minutes"_qs}})
                      .status,
                  201);
    }

    // Taken once every record is in place. Only reads follow, so the lists fetched below describe
    // the same state as this snapshot; a write added between them would make the two sides differ.
    const ApiReply reply = call("GET", QStringLiteral("/api/v1/account/export"));
    ASSERT_EQ(reply.status, 200);
    QJsonParseError error;
    const QJsonObject exported = QJsonDocument::fromJson(reply.body, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonObject demo = vesselIn(exported[u"vessels"_qs].toArray(), vessel);
    ASSERT_FALSE(demo.isEmpty());

    // What the server's own endpoints list.
    const QJsonArray messages = call("GET", vesselPath + u"/messages"_qs).json()[u"messages"_qs].toArray();
    // `deleted=1` brings in the deleted entry and the far end date covers all times; without the
    // flag the deleted entry wouldn't be expected in the export.
    const QJsonArray entries =
        call("GET", vesselPath + u"/logbook/entries?start=0&end=9000000000000&deleted=1"_qs).json()[u"entries"_qs].toArray();
    QJsonArray revisions;
    // Revisions are served one entry at a time, so they are gathered entry by entry. Each row gets
    // its `entryId` added, because the export puts them all in one list and has to say which entry
    // each belongs to.
    for (const QJsonValue &e : entries) {
        const QString id = e[u"id"_qs].toString();
        for (const QJsonValue &r : call("GET", vesselPath + u"/logbook/entries/"_qs + id + u"/revisions"_qs)
                                       .json()[u"revisions"_qs]
                                       .toArray()) {
            QJsonObject revision = r.toObject();
            revision[u"entryId"_qs] = id;
            revisions.append(revision);
        }
    }
    const QJsonObject journal =
        call("GET", vesselPath + u"/logbook/journal?start=0&end=5000&cadence=6&scope="_qs + scope).json();
    // Wraps the sheet with its scope, to give it the shape of a row in the export.
    const QJsonArray voyages{QJsonObject{{u"scope"_qs, scope}, {u"sheet"_qs, journal[u"voyage"_qs][u"sheet"_qs]}}};
    // Makes sure that the journal is showing the sheet saved earlier, since it is the source of
    // the expected row.
    ASSERT_TRUE(journal[u"voyage"_qs][u"saved"_qs].toBool());
    const QJsonObject log = call("GET", maintenance + u"?vesselId="_qs + vessel).json();
    QJsonArray records;
    // Starts with the uploaded invoice, which no record points to; the loop below adds the
    // documents that records do refer to.
    QJsonArray documents{QJsonObject{{u"url"_qs, document.json()[u"document"_qs][u"url"_qs]}}};
    // The server keeps these as four lists while the export has a single "maintenance" list, so
    // they are poured into one before comparing.
    for (const QString &list : {u"tickets"_qs, u"events"_qs, u"invoices"_qs, u"shoppingItems"_qs}) {
        for (const QJsonValue &record : log[list].toArray()) {
            records.append(record);
            if (!record[u"documentUrl"_qs].toString().isEmpty())
                documents.append(QJsonObject{{u"url"_qs, record[u"documentUrl"_qs]}});
        }
    }
    const QJsonArray regattas = call("GET", u"/api/v1/account/regattas"_qs).json()[u"regattas"_qs].toArray();
    const QJsonObject usage = call("GET", vesselPath + u"/cellular-usage?days=1"_qs).json();
    // Takes the last row of the daily list as today's, the day on which the tracker upload was
    // counted.
    const QJsonArray today{usage[u"daily"_qs].toArray().last()};

    QJsonArray ownRegattaMessages;
    for (const QJsonValue &race : regattas) {
        for (const QJsonValue &m : call("GET", u"/api/v1/account/regattas/"_qs + race[u"id"_qs].toString() + u"/messages"_qs)
                                       .json()[u"messages"_qs]
                                       .toArray()) {
            // Only messages written by this user are expected; what others wrote in the same race
            // isn't part of this account's data.
            if (m[u"own"_qs].toBool())
                ownRegattaMessages.append(m);
        }
    }
    // The files as the server describes them: in its upload replies, and beside the messages and moments listed.
    QJsonArray media{photo.json()[u"media"_qs], note.json()[u"media"_qs]};
    // The photo is already in the list from its upload reply and comes in again with its message.
    // The repeats do no harm, because keys are made unique before they are compared.
    for (const QJsonValue &m : messages)
        if (m[u"media"_qs].isObject())
            media.append(m[u"media"_qs]);
    for (const QJsonValue &post : call("GET", vesselPath + u"/track-posts"_qs).json()[u"posts"_qs].toArray())
        if (post[u"media"_qs].isObject())
            media.append(post[u"media"_qs]);
    const ApiReply crewMe = asCrew(u"/api/v1/auth/me"_qs);
    ASSERT_EQ(asCrew(vesselPath + u"/messages"_qs).status, 200) << "a crew member reads the chat";
    // Only the crew member's user id is expected; the address must not appear at all, as checked
    // at the end.
    const QJsonArray crew{QJsonObject{{u"userId"_qs, crewMe.json()[u"user"_qs][u"id"_qs]}}};
    // The expected share is the request itself, so its name and points must come back unchanged.
    const QJsonArray shares{share};
    // The request called the vessel `liveVesselId`, while the export's row uses `vesselId`, so the
    // expected row is written out again under that name.
    const QJsonArray liveShares{QJsonObject{{u"vesselId"_qs, vessel}, {u"liveOnly"_qs, true}}};

    using Key = std::function<QString(const QJsonObject &)>;
    // Builds a function that reads one member of a row as text. Fifteen significant digits keep a
    // millisecond time such as 1798718400000 whole, where the default of six would make different
    // times look alike. The name is held as a bare pointer, so it must be a string literal or
    // outlive the function.
    const auto field = [](const char *name) -> Key {
        return [name](const QJsonObject &row) {
            const QJsonValue value = row[QLatin1StringView(name)];
            return value.isString() ? value.toString() : QString::number(value.toDouble(), 'g', 15);
        };
    };
    // Combines several members into one key, separated by "|": a budget with year 2026 and amount
    // 4200 becomes "2026|4200". Rows then match only when all these members do.
    const auto joined = [](std::vector<Key> keys) -> Key {
        return [keys](const QJsonObject &row) {
            QStringList parts;
            for (const Key &key : keys)
                parts << key(row);
            return parts.join(u'|');
        };
    };
    // The records give a document's address where the export gives its id. For
    // ".../documents/abc?vesselId=v-1" the query is cut off first and the last path segment,
    // "abc", is what remains.
    const auto urlId = [](const QJsonObject &row) -> QString { // ".../documents/<id>?vesselId=…"
        return row[u"url"_qs].toString().section(u'?', 0, 0).section(u'/', -1);
    };
    // One kind of record seen from both sides. There are two key functions because the sides may
    // describe the same record differently, as documents do with an id on one and a URL on the
    // other.
    struct Kind
    {
        const char *name;
        QJsonArray exported;
        QJsonArray listed;
        Key exportKey;
        Key listKey;
    };
    // Puts the deleted mark into the key, so a deleted message exported as if it were still live
    // wouldn't match, even with the right id.
    const auto deletedFlag = [](const QJsonObject &row) -> QString {
        return row[u"id"_qs].toString() + (row[u"deleted"_qs].toBool() ? u" supprimé"_qs : QString());
    };
    const auto revision = joined({field("entryId"), field("revision"), field("change"), field("reason")});
    // Compares the entire sheet as text. This works because `QJsonObject` keeps its members sorted
    // by name, so equal sheets give equal text.
    const auto voyage = [](const QJsonObject &row) -> QString {
        return row[u"scope"_qs].toString() + QString::fromUtf8(QJsonDocument(row[u"sheet"_qs].toObject()).toJson());
    };
    const auto usageKey = joined({field("day"), field("txBytes"), field("rxBytes")});
    const auto regattaMessage = [&](const QJsonObject &row) -> QString {
        return joined({field("id"), field("body"), field("createdAt")})(row) + (row[u"deleted"_qs].toBool() ? u" supprimé"_qs : QString());
    };
    const auto mediaKey = joined({field("id"), field("kind"), field("mime"), field("bytes")});
    // Includes the points as compact JSON, so a changed, reordered or dropped point makes the key
    // differ.
    const auto shareKey = [&](const QJsonObject &row) -> QString {
        return joined({field("name"), field("liveVesselId"), field("markerIntervalMinutes")})(row) +
               QString::fromUtf8(QJsonDocument(row[u"points"_qs].toArray()).toJson(QJsonDocument::Compact));
    };
    // To cover a new kind, add a row here and have the steps above create at least one such
    // record, because an empty list fails the test.
    const std::vector<Kind> kinds{
        {"chatMessages", demo[u"chatMessages"_qs].toArray(), messages, deletedFlag, deletedFlag},
        {"logbookEntries", demo[u"logbookEntries"_qs].toArray(), entries, field("id"), field("id")},
        {"logbookRevisions", demo[u"logbookRevisions"_qs].toArray(), revisions, revision, revision},
        {"voyageSheets", demo[u"voyageSheets"_qs].toArray(), voyages, voyage, voyage},
        {"maintenance", demo[u"maintenance"_qs].toArray(), records, field("id"),
         field("id")},
        {"maintenanceBudgets", demo[u"maintenanceBudgets"_qs].toArray(), log[u"budgets"_qs].toArray(),
         joined({field("year"), field("amount")}), joined({field("year"), field("amount")})},
        {"maintenanceBudgetLines", demo[u"maintenanceBudgetLines"_qs].toArray(), log[u"budgetLines"_qs].toArray(),
         joined({field("year"), field("family"), field("amount")}), joined({field("year"), field("family"), field("amount")})},
        {"maintenanceDocuments", demo[u"maintenanceDocuments"_qs].toArray(), documents, field("id"), urlId},
        {"regattas", exported[u"regattas"_qs].toArray(), regattas, field("id"), field("id")},
        {"cellularUsage", demo[u"cellularUsage"_qs].toArray(), today, usageKey, usageKey},
        {"regattaMessages", exported[u"regattaMessages"_qs].toArray(), ownRegattaMessages, regattaMessage,
         regattaMessage},
        {"media", demo[u"media"_qs].toArray(), media, mediaKey, mediaKey},
        {"crew", demo[u"crew"_qs].toArray(), crew, field("userId"), field("userId")},
        {"windyRouteShares", exported[u"windyRouteShares"_qs].toArray(), shares, shareKey, shareKey},
        {"windyLiveShares", exported[u"windyLiveShares"_qs].toArray(), liveShares,
         joined({field("vesselId"), field("liveOnly")}), joined({field("vesselId"), field("liveOnly")})},
    };
    for (const Kind &kind : kinds) {
        // Turns rows into a sorted list of unique keys, so neither the order nor a record gathered
        // from two places affects the comparison.
        const auto keys = [](const QJsonArray &rows, const Key &key) {
            QStringList list;
            for (const QJsonValue &row : rows)
                list << key(row.toObject());
            list.sort();
            list.removeDuplicates();
            return list;
        };
        // Guards the next check, which would pass for two empty lists.
        EXPECT_FALSE(kind.listed.isEmpty()) << kind.name;
        EXPECT_EQ(keys(kind.exported, kind.exportKey), keys(kind.listed, kind.listKey)) << kind.name;
        // Catches what the comparison of unique keys hides: rows a, a, b in the export would match
        // a, b in the list, but 3 rows aren't 2 keys.
        EXPECT_EQ(kind.exported.size(), keys(kind.listed, kind.listKey).size()) << kind.name << ": each row once";
    }
    // Looks up the deleted message by its id. If it isn't in the export, the empty object has no
    // deleted mark, so the check that follows fails.
    const QJsonObject tombstone = [&] {
        for (const QJsonValue &m : demo[u"chatMessages"_qs].toArray())
            if (m[u"id"_qs].toString() == goneId)
                return m.toObject();
        return QJsonObject();
    }();
    EXPECT_TRUE(tombstone[u"deleted"_qs].toBool());
    EXPECT_FALSE(reply.body.contains(QByteArrayLiteral("Message effacé ensuite")));
    EXPECT_TRUE(exported[u"regattas"_qs].toArray().first()[u"course"_qs].isObject()) << "a race with its course";
    // No secret rides along: neither the share's token nor its digest, nor the crew member's address.
    EXPECT_FALSE(reply.body.contains(shareToken));
    EXPECT_FALSE(reply.body.contains(liveToken));
    // The hex SHA-256 of the token is searched for as well as the token, because the digest
    // mustn't leave the server either.
    EXPECT_FALSE(reply.body.contains(QCryptographicHash::hash(liveToken, QCryptographicHash::Sha256).toHex()));
    EXPECT_FALSE(reply.body.contains(QCryptographicHash::hash(shareToken, QCryptographicHash::Sha256).toHex()));
    EXPECT_FALSE(reply.body.contains(QByteArrayLiteral("autre@pelorinlink.test")));

    // The settings and the workspace, each as its own endpoint answers it.
    EXPECT_EQ(demo[u"performance"_qs].toObject(), call("GET", vesselPath + u"/performance"_qs).json());
    EXPECT_EQ(demo[u"trackerConfig"_qs].toObject(), call("GET", vesselPath + u"/config"_qs).json());
    EXPECT_EQ(demo[u"positionConfig"_qs].toObject(), call("GET", vesselPath + u"/position-config"_qs).json());
    // Requires a real workspace object, which the equality above doesn't: that one would also hold
    // if both sides were empty.
    EXPECT_TRUE(demo[u"performance"_qs][u"workspace"_qs].isObject());
}
