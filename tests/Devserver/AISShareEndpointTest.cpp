/*
 * Checks over HTTP that a vessel's AIS sentences are accepted only with that vessel's own device
 * key, and that only proper sentences are kept. Vessels are created through the server's test
 * hook, which also hands back their keys; the requests then go to the public endpoint with the
 * vessel in the query and the key in a header. A table covers the status and the reply for each
 * mix of vessel, key and body. A separate test sends a mixed batch and reads back, through another
 * hook, what was stored for the vessel and for its neighbour.
 */
#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace {

// Says which key the request carries. `Missing` leaves the header out entirely instead of sending
// it empty.
enum class Key { Right, Wrong, OtherVessels, Missing };
enum class Vessel { Known, Unknown, Missing };

struct AISShareCase
{
    const char *name;
    Vessel vessel;
    Key key;
    QByteArray body;
    int status;
    QJsonObject reply; ///< on success
    // Also decides which check runs: an empty text marks a row that must succeed, and `reply` is
    // compared only then.
    QString error; ///< on refusal

    friend void PrintTo(const AISShareCase &row, std::ostream *out) { *out << row.name; }
};

// Two sentences, matching the count of 2 that the successful row expects.
const QByteArray kTwoLines = R"({"lines":["!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24","!AIVDM,1,1,,B,B52K>;h00Fc>jpUlNV@ikwpUoP06,0*4C"]})";
const QString kRefused = QStringLiteral("Clé du bord refusée par le serveur.");

class AISShareEndpointTest : public ::testing::TestWithParam<AISShareCase>
{
protected:
    /** The vessel's id and its device key, made through the users hook. */
    std::pair<QString, QString> createVessel(const QString &email)
    {
        // The hook answers with the device keys as an object keyed by vessel id. One vessel is
        // requested, so the first entry holds both halves of the returned pair.
        const QJsonObject created = server.callTestHook(QStringLiteral("users"),
                                                        {{QStringLiteral("email"), email},
                                                         {QStringLiteral("password"), QStringLiteral("x")},
                                                         {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Bro")}}});
        const QJsonObject keys = created.value(QStringLiteral("deviceKeys")).toObject();
        return {keys.keys().constFirst(), keys.begin()->toString()};
    }

    // GoogleTest builds a new fixture for each test, so each one has its own server object and can
    // register the same two addresses again.
    DevServer server;
    QNetworkAccessManager network;
};

} // namespace

TEST_P(AISShareEndpointTest, AcceptsOnlyTheVesselsOwnKey)
{
    const AISShareCase &row = GetParam();
    const auto [vesselId, deviceKey] = createVessel(QStringLiteral("bord@example.test"));
    const auto [otherId, otherKey] = createVessel(QStringLiteral("voisin@example.test"));

    QUrl url = server.url(QStringLiteral("/api/v1/ais-share"));
    // For `Missing` the query is left off altogether, which has to give 400; an id that matches no
    // vessel gives 401 instead.
    if (row.vessel != Vessel::Missing) {
        url.setQuery(QUrlQuery{{QStringLiteral("vessel"),
                                row.vessel == Vessel::Known ? vesselId : QStringLiteral("v-0000000000000000")}});
    }
    ApiCall::Headers headers;
    // The wrong key keeps the first 63 characters of the right one and changes what follows: a key
    // ending in 0 gets a 1, any other ending gets a 0. It therefore never equals the right key,
    // and a comparison that stopped early would accept it.
    if (row.key == Key::Right)
        headers.append({"X-Device-Key", deviceKey.toUtf8()});
    else if (row.key == Key::Wrong)
        headers.append({"X-Device-Key", deviceKey.left(63).toUtf8() + (deviceKey.endsWith(u'0') ? "1" : "0")});
    else if (row.key == Key::OtherVessels)
        headers.append({"X-Device-Key", otherKey.toUtf8()});

    const ApiReply reply = ApiCall::send(network, "POST", url, row.body, headers);
    // Stops at a wrong status and prints the body, as comparing the reply after that would only
    // add noise.
    ASSERT_EQ(reply.status, row.status) << reply.body.toStdString();
    if (row.error.isEmpty())
        EXPECT_EQ(reply.json(), row.reply);
    else
        EXPECT_EQ(reply.error(), row.error);
}

// A wrong key, a neighbour's key, no key and an unknown vessel all get the same 401 and text, so
// the answer doesn't reveal whether a vessel exists. The malformed bodies are sent with the right
// key, so their 400 can only be about the body. An empty batch is valid and accepts 0.
INSTANTIATE_TEST_SUITE_P(
    Batches, AISShareEndpointTest,
    ::testing::Values(
        AISShareCase{"RightKey", Vessel::Known, Key::Right, kTwoLines, 200, {{QStringLiteral("accepted"), 2}}, {}},
        AISShareCase{"EmptyBatch", Vessel::Known, Key::Right, R"({"lines":[]})", 200, {{QStringLiteral("accepted"), 0}}, {}},
        AISShareCase{"WrongKey", Vessel::Known, Key::Wrong, kTwoLines, 401, {}, kRefused},
        AISShareCase{"AnotherVesselsKey", Vessel::Known, Key::OtherVessels, kTwoLines, 401, {}, kRefused},
        AISShareCase{"MissingKey", Vessel::Known, Key::Missing, kTwoLines, 401, {}, kRefused},
        AISShareCase{"UnknownVessel", Vessel::Unknown, Key::Right, kTwoLines, 401, {}, kRefused},
        AISShareCase{"MissingVessel", Vessel::Missing, Key::Right, kTwoLines, 400, {},
                     QStringLiteral("Paramètre « vessel » manquant.")},
        AISShareCase{"LinesNotText", Vessel::Known, Key::Right, R"({"lines":[1,2]})", 400, {},
                     QStringLiteral("Champ « lines » manquant ou invalide.")},
        AISShareCase{"NoLines", Vessel::Known, Key::Right, R"({"sentences":[]})", 400, {},
                     QStringLiteral("Champ « lines » manquant ou invalide.")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AISShareEndpointTest, KeepsOnlyAISSentencesOfTheRightVessel)
{
    const auto [vesselId, deviceKey] = createVessel(QStringLiteral("bord@example.test"));
    const auto [otherId, otherKey] = createVessel(QStringLiteral("voisin@example.test"));
    QUrl url = server.url(QStringLiteral("/api/v1/ais-share"));
    url.setQuery(QUrlQuery{{QStringLiteral("vessel"), vesselId}});
    const QString ais = QStringLiteral("!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24");
    // 121 characters that begin with "!" as an AIS sentence does, so the first character alone
    // can't get it accepted.
    const QString tooLong = QString(QStringLiteral("!") + QString(120, u'A'));
    const QString control = QString(QStringLiteral("!AIVDM") + QChar(1));
    // One good line among three bad ones: a sentence that isn't AIS, one too long and one with a
    // control character. The batch still gets 200, and `accepted` counts 1 of the 4.
    const QJsonObject body{{QStringLiteral("lines"), QJsonArray{ais, QStringLiteral("$GPRMC,1,2"), tooLong, control}}};
    const ApiReply reply = ApiCall::send(network, "POST", url, QJsonDocument(body).toJson(),
                                         {{"X-Device-Key", deviceKey.toUtf8()}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(reply.json(), (QJsonObject{{QStringLiteral("accepted"), 1}}));

    const QJsonObject kept = server.callTestHook(QStringLiteral("ais-share"), {{QStringLiteral("vessel"), vesselId}});
    EXPECT_EQ(kept, (QJsonObject{{QStringLiteral("batches"), 1}, {QStringLiteral("lines"), QJsonArray{ais}}}));
    // The neighbour's store must stay empty, which shows that the batch was filed under the vessel
    // named in the query.
    const QJsonObject none = server.callTestHook(QStringLiteral("ais-share"), {{QStringLiteral("vessel"), otherId}});
    EXPECT_EQ(none, (QJsonObject{{QStringLiteral("batches"), 0}, {QStringLiteral("lines"), QJsonArray{}}}));
}
