// The navigation map's services on the stand-in server: the AIS picture of what the
// account's own vessels relayed, the tracker configuration and the Windy shares, each behind
// the session and the vessel's owner.
#include "ApiCall.h"

#include "devserver/AISPicture.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <ostream>

namespace {

/** Position reports with their published decodings (gpsd's AIVDM samples). */
const std::string kNavClassA = "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24";
// The relay tests reuse these sentences, so the MMSIs and positions they look for in the picture
// are the ones given in the decoding table below.
const std::string kNavClassB = "!AIVDM,1,1,,A,B52K>;h00Fc>jpUlNV@ikwpUoP06,0*4C";
// Used by the half-hour test as well, which needs a single target.
const std::string kNavMoored = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

// One sentence and the target it must give, or nullopt when it must be refused.
struct AISPositionCase
{
    const char *name;
    std::string sentence;
    std::optional<AISPicture::Target> expected;

    friend void PrintTo(const AISPositionCase &row, std::ostream *out) { *out << row.name; }
};

// Needs no server: AISPicture::position() is called directly on the sentence.
class AISPositionTest : public ::testing::TestWithParam<AISPositionCase>
{
};

} // namespace

// Whether a target comes back must agree with the row before any field is compared. Rows that
// expect a refusal end there, as there is nothing further to read.
TEST_P(AISPositionTest, ReadsOnlyWholePositionReports)
{
    const AISPositionCase &row = GetParam();
    const std::optional<AISPicture::Target> target = AISPicture::position(row.sentence);
    ASSERT_EQ(target.has_value(), row.expected.has_value());
    if (!target)
        return;
    EXPECT_EQ(target->mmsi, row.expected->mmsi);
    // A millionth of a degree is about 11 cm of latitude, in keeping with the six decimals of the
    // table.
    EXPECT_NEAR(target->lat, row.expected->lat, 1e-6);
    EXPECT_NEAR(target->lon, row.expected->lon, 1e-6);
    // An ASSERT and not an EXPECT: the two optionals must agree before both are dereferenced
    // below.
    ASSERT_EQ(target->course.has_value(), row.expected->course.has_value());
    if (target->course) {
        EXPECT_NEAR(*target->course, *row.expected->course, 1e-9);
    }
}

// The refused rows differ in what is wrong. "WrongChecksum" is the class B sentence with channel A
// turned into B: the XOR moves by 3, from 4C to 4F, yet the sentence still says 4C. "CutShort" and
// "BadArmour" carry checksums that fit their altered text, so the payload itself must be found
// wanting: 15 characters of 6 bits give 90 bits where the whole report has 168, and `{` is no
// character of the AIS six-bit alphabet.
INSTANTIATE_TEST_SUITE_P(
    Sentences, AISPositionTest,
    ::testing::Values(
        AISPositionCase{"ClassAHeadingWins", kNavClassA, AISPicture::Target{265547250, 57.660353, 11.832977, 41}},
        AISPositionCase{"ClassBWithoutHeadingTakesTheCourse", kNavClassB,
                        AISPicture::Target{338087471, 40.68454, -74.072132, 79.6}},
        AISPositionCase{"WesternLongitude", kNavMoored, AISPicture::Target{477553000, 47.582833, -122.345833, 181}},
        AISPositionCase{"WrongChecksum", "!AIVDM,1,1,,B,B52K>;h00Fc>jpUlNV@ikwpUoP06,0*4C", std::nullopt},
        AISPositionCase{"NoChecksum", "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0", std::nullopt},
        AISPositionCase{"FirstPartOfTwo", "!AIVDM,2,1,3,B,55P5TL01VIaAL@7WKO@mBplU@<PDhh000000001S;AJ::4A80?4i@E53,0*3E",
                        std::nullopt},
        AISPositionCase{"CutShort", "!AIVDM,1,1,,A,13u?etPv2;0n:dD,0*14", std::nullopt},
        AISPositionCase{"BadArmour", "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069{,0*1B", std::nullopt},
        AISPositionCase{"NotAIS", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", std::nullopt},
        AISPositionCase{"Empty", "", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// Starts a new server for each test, without any account; tests create those they need, often a
// second one to stand for a stranger.
class NavServicesEndpointTest : public ::testing::Test
{
protected:
    // The session cookie serves the account's own requests, and the device key serves its vessel's
    // relays.
    struct Account
    {
        QString vesselId;
        QString deviceKey;
        QByteArray cookie;
    };

    // Creates the account and its single vessel through the test hook, then signs in. The hook's
    // `deviceKeys` object maps vessel ids to device keys; with one vessel it has one entry, whose
    // key and value give the id and the device key.
    Account createAccount(const QString &email)
    {
        const QJsonObject created = server.callTestHook(QStringLiteral("users"),
                                                        {{QStringLiteral("email"), email},
                                                         {QStringLiteral("password"), QStringLiteral("Brise-de-mer-1")},
                                                         {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Ar Men")}}});
        const QJsonObject keys = created.value(QStringLiteral("deviceKeys")).toObject();
        return {keys.keys().constFirst(), keys.begin()->toString(),
                ApiCall::signIn(server, network, email, QStringLiteral("Brise-de-mer-1"))};
    }

    // Sends one request as the holder of `cookie`. An empty cookie sends no Cookie header, which
    // makes the request anonymous, and an empty body sends no JSON content type. The reply is
    // returned as it came, so callers check refusals too.
    ApiReply call(const QByteArray &method, const QString &path, const QByteArray &cookie, const QByteArray &body = {},
                  const QUrlQuery &query = {})
    {
        QUrl url = server.url(path);
        url.setQuery(query);
        ApiCall::Headers headers;
        if (!cookie.isEmpty())
            headers.emplaceBack(QByteArray("Cookie"), cookie);
        if (!body.isEmpty())
            headers.emplaceBack(QByteArray("Content-Type"), QByteArray("application/json"));
        return ApiCall::send(network, method, url, body, headers);
    }

    // Posts AIS sentences as a vessel does: the device key in X-Device-Key identifies it and no
    // session cookie is sent. The vessel's id goes in the query.
    void relay(const Account &account, const QStringList &lines)
    {
        QUrl url = server.url(QStringLiteral("/api/v1/ais-share"));
        url.setQuery(QUrlQuery{{QStringLiteral("vessel"), account.vesselId}});
        const QJsonObject body{{QStringLiteral("lines"), QJsonArray::fromStringList(lines)}};
        const ApiReply reply = ApiCall::send(network, "POST", url, QJsonDocument(body).toJson(),
                                             {{"X-Device-Key", account.deviceKey.toUtf8()}});
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    }

    // Takes the edges as text and not as numbers, so that tests can also send what no number would
    // print, such as "x" or "12e".
    static QUrlQuery bounds(const char *south, const char *west, const char *north, const char *east)
    {
        return QUrlQuery{{QStringLiteral("south"), QString::fromUtf8(south)},
                         {QStringLiteral("west"), QString::fromUtf8(west)},
                         {QStringLiteral("north"), QString::fromUtf8(north)},
                         {QStringLiteral("east"), QString::fromUtf8(east)},
                         {QStringLiteral("t"), QStringLiteral("27000000")}};
    }

    // Declared before the network manager, so the manager is destroyed first, while the server
    // still runs.
    DevServer server;
    QNetworkAccessManager network;
};

} // namespace

// Each request is first sent without a session and then as the owner, with the same valid body and
// query. The 401 can therefore come only from the missing session, as the identical request
// succeeds with one.
TEST_F(NavServicesEndpointTest, EveryPathNeedsTheSessionAndTheVesselsOwner)
{
    const Account owner = createAccount(QStringLiteral("skipper@example.test"));
    const Account other = createAccount(QStringLiteral("voisin@example.test"));
    const QString config = QStringLiteral("/api/v1/vessels/") + owner.vesselId + QStringLiteral("/config");
    // Names its vessel in the body, not in the path, so ownership has to be checked there too.
    const QByteArray share = QJsonDocument(QJsonObject{{QStringLiteral("liveOnly"), true},
                                                       {QStringLiteral("liveVesselId"), owner.vesselId}})
                                 .toJson();
    const QByteArray sleep = R"({"sampleIntervalSec":3600,"sendIntervalSec":3600})";
    const struct
    {
        QByteArray method;
        QString path;
        QByteArray body;
        QUrlQuery query;
    } calls[] = {
        {"GET", QStringLiteral("/api/v1/ais/status"), {}, {}},
        {"GET", QStringLiteral("/api/v1/ais/overlay.svg"), {}, bounds("47", "-4", "48", "-3")},
        {"GET", QStringLiteral("/api/v1/routing/windy-config"), {}, {}},
        {"POST", QStringLiteral("/api/v1/routing/windy-shares"), share, {}},
        {"GET", config, {}, {}},
        {"PUT", config, sleep, {}},
    };
    for (const auto &request : calls) {
        const ApiReply anonymous = call(request.method, request.path, {}, request.body, request.query);
        EXPECT_EQ(anonymous.status, 401) << request.method.toStdString() << " " << request.path.toStdString();
        const ApiReply own = call(request.method, request.path, owner.cookie, request.body, request.query);
        // Integer division keeps the class of the status: 200 and 201 both give 2, since creating
        // a share answers 201 and reads answer 200.
        EXPECT_EQ(own.status / 100, 2) << request.path.toStdString() << ": " << own.body.toStdString();
    }
    // another account reaches none of the owner's vessel
    EXPECT_EQ(call("GET", config, other.cookie).status, 404);
    // Uses a body that the owner's own PUT has just had accepted, so only ownership can explain
    // the refusal.
    EXPECT_EQ(call("PUT", config, other.cookie, sleep).status, 404);
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/routing/windy-shares"), other.cookie, share).status, 404);
    // A vessel that does not exist gets the same 404 as another account's vessel, so the two
    // cannot be told apart.
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/vessels/v-inconnu/config"), owner.cookie).status, 404);
}

// Follows one configuration through its default, a full write, a partial write and refused writes.
// Each step builds on the values left by the one before, so their order matters.
TEST_F(NavServicesEndpointTest, TrackerConfigurationKeepsWhatWasSet)
{
    const Account owner = createAccount(QStringLiteral("skipper@example.test"));
    const QString path = QStringLiteral("/api/v1/vessels/") + owner.vesselId + QStringLiteral("/config");
    EXPECT_EQ(call("GET", path, owner.cookie).json()[u"sendIntervalSec"].toInt(), 30) << "live until set";
    const ApiReply asleep = call("PUT", path, owner.cookie, R"({"sampleIntervalSec":3600,"sendIntervalSec":3600})");
    ASSERT_EQ(asleep.status, 200) << asleep.body.toStdString();
    EXPECT_EQ(asleep.json()[u"sendIntervalSec"].toInt(), 3600);
    // Read back with a separate GET, as the PUT's own answer could repeat the request without
    // storing it.
    EXPECT_EQ(call("GET", path, owner.cookie).json()[u"sampleIntervalSec"].toInt(), 3600);
    // Only one key is sent. The other must stay at 3600, not fall back to its default.
    const ApiReply half = call("PUT", path, owner.cookie, R"({"sendIntervalSec":5})");
    EXPECT_EQ(half.json()[u"sampleIntervalSec"].toInt(), 3600) << "a key left out keeps its value";
    EXPECT_EQ(half.json()[u"sendIntervalSec"].toInt(), 5);
    // In turn: an interval of zero, a number written as a string, one second more than a day (24 x
    // 3600 + 1 = 86,401), and JSON that is an array where an object is needed.
    for (const QByteArray &body : {QByteArray(R"({"sendIntervalSec":0})"), QByteArray(R"({"sendIntervalSec":"5"})"),
                                  QByteArray(R"({"sampleIntervalSec":86401})"), QByteArray("[]")})
        EXPECT_EQ(call("PUT", path, owner.cookie, body).status, 400) << body.toStdString();
    // 5 is the last accepted value; the refused bodies asked for 0 and "5" as text.
    EXPECT_EQ(call("GET", path, owner.cookie).json()[u"sendIntervalSec"].toInt(), 5) << "a refused write changes nothing";
}

// Checks the share's page address, then the ways a request can be refused, and lastly the two
// fixed answers that tell the map which services are there.
TEST_F(NavServicesEndpointTest, WindyShareIsAnHttpsPageOfTheOwnersVessel)
{
    const Account owner = createAccount(QStringLiteral("skipper@example.test"));
    const QString path = QStringLiteral("/api/v1/routing/windy-shares");
    // Takes a QJsonValue so that the same body can carry a vessel id of the wrong type, such as
    // the number 42.
    const auto body = [&](const QJsonValue &vessel) {
        return QJsonDocument(QJsonObject{{QStringLiteral("liveOnly"), true}, {QStringLiteral("liveVesselId"), vessel}}).toJson();
    };
    const ApiReply first = call("POST", path, owner.cookie, body(owner.vesselId));
    ASSERT_EQ(first.status, 201) << first.body.toStdString();
    const QUrl page(first.json()[u"url"].toString());
    EXPECT_EQ(page.scheme(), u"https"_qs);
    // The same request sent twice must give two different addresses, so a share is never handed
    // out again for a repeated request.
    EXPECT_NE(call("POST", path, owner.cookie, body(owner.vesselId)).json()[u"url"].toString(), page.toString())
        << "each share has its own token";
    // A vessel id that is not a string, or is absent, makes the request malformed and gives 400. A
    // well-formed id that matches no vessel of the account gives 404.
    EXPECT_EQ(call("POST", path, owner.cookie, body(42)).status, 400);
    EXPECT_EQ(call("POST", path, owner.cookie, "{}").status, 400);
    EXPECT_EQ(call("POST", path, owner.cookie, body(u"v-inconnu"_qs)).status, 404);
    // Compares the whole object, so an added, missing or renamed key fails the test as much as a
    // wrong value.
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/routing/windy-config"), owner.cookie).json(),
              (QJsonObject{{QStringLiteral("enabled"), true},
                           {QStringLiteral("installUrl"), QStringLiteral("https://www.windy.com/plugins/pelorinlink/plugin.js")}}));
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/ais/status"), owner.cookie).json(),
              (QJsonObject{{QStringLiteral("available"), true}}));
}

// Relays two targets far apart from one vessel, then asks for pictures of different areas and as
// different accounts. The MMSI in the SVG's `data-mmsi` attribute tells which targets were drawn.
TEST_F(NavServicesEndpointTest, AISPictureShowsTheTargetsTheAccountsVesselsRelayed)
{
    const Account owner = createAccount(QStringLiteral("skipper@example.test"));
    const Account other = createAccount(QStringLiteral("voisin@example.test"));
    relay(owner, {QString::fromStdString(kNavClassA), QString::fromStdString(kNavClassB)});
    const QString path = QStringLiteral("/api/v1/ais/overlay.svg");

    // These bounds enclose the class A target at 57.66, 11.83 and leave out the class B one at
    // 40.68, -74.07.
    const ApiReply kattegat = call("GET", path, owner.cookie, {}, bounds("57", "11", "58.5", "12.5"));
    ASSERT_EQ(kattegat.status, 200) << kattegat.body.toStdString();
    EXPECT_TRUE(kattegat.body.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_TRUE(kattegat.body.contains("data-mmsi=\"265547250\"")) << kattegat.body.toStdString();
    EXPECT_FALSE(kattegat.body.contains("338087471")) << "New York lies outside the bounds";
    // Shows that the second target was stored, so its absence from the first picture came from the
    // bounds and not from a lost sentence.
    const ApiReply newYork = call("GET", path, owner.cookie, {}, bounds("40", "-75", "41", "-73.5"));
    EXPECT_TRUE(newYork.body.contains("data-mmsi=\"338087471\"")) << newYork.body.toStdString();

    // The same area that showed a target to the owner. The stranger still gets 200, with a picture
    // that has no target in it, not a refusal.
    const ApiReply neighbour = call("GET", path, other.cookie, {}, bounds("57", "11", "58.5", "12.5"));
    ASSERT_EQ(neighbour.status, 200);
    EXPECT_FALSE(neighbour.body.contains("data-mmsi")) << "another account's relays stay its own";

    // In turn: south above north, text for a number, a longitude beyond -180, "nan", a number cut
    // off after its exponent sign, and three edges left out. "nan" needs its own row because
    // number parsers may accept it, and comparisons with it are false, so a check for values out
    // of range can let it by.
    for (const QUrlQuery &bad : {bounds("58", "11", "57", "12"), bounds("57", "11", "58", "x"),
                                 bounds("57", "-181", "58", "12"), bounds("57", "11", "58", "nan"),
                                 bounds("57", "11", "58", "12e"), QUrlQuery{{QStringLiteral("south"), QStringLiteral("57")}}})
        EXPECT_EQ(call("GET", path, owner.cookie, {}, bad).status, 400) << bad.toString().toStdString();
}

// Moves the server's clock through the test hook, so half an hour passes without any waiting.
TEST_F(NavServicesEndpointTest, AISPictureForgetsSentencesOlderThanHalfAnHour)
{
    const Account owner = createAccount(QStringLiteral("skipper@example.test"));
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 0}});
    relay(owner, {QString::fromStdString(kNavMoored)});
    // Encloses the relayed target at 47.58, -122.35.
    const QUrlQuery seattle = bounds("47", "-123", "48", "-122");
    const QString path = QStringLiteral("/api/v1/ais/overlay.svg");
    // Seen first while fresh, as otherwise the absence checked at the end could come from a relay
    // that never arrived.
    EXPECT_TRUE(call("GET", path, owner.cookie, {}, seattle).body.contains("477553000"));
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 31 * 60 * 1000}});
    // The clock has moved on by 31 x 60 x 1000 = 1,860,000 ms, one minute past the half hour, and
    // the same request no longer shows the target.
    EXPECT_FALSE(call("GET", path, owner.cookie, {}, seattle).body.contains("477553000"));
}
