// A vessel's settings on the stand-in server: the tracker's whole configuration patched key by
// key with its revision, the bytes its uploads carried in the cellular usage, and the position
// source whose AIS part follows the MMSI through the sentences the account's vessels relayed.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

/** 2026-03-10 12:00 UTC. */
constexpr qint64 kNoon = 1773144000000;
/** A class A report of MMSI 265547250 at 57.66 N, 11.83 E. */
const QString kReport = u"!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24"_s;

// Drives one vessel's settings from both ends: the owner's requests go through call() with a
// session cookie, the tracker's through device() with its key. SetUp fixes the server's clock and
// creates the account, whose reply supplies the vessel's id and key that both helpers rely on. The
// tests then change settings from one side and check what the other side receives or causes.
class VesselSettingsEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is fixed before anything else so that the account, uploads and usage days all
        // fall on a known date.
        server.callTestHook(u"clock"_s, {{u"nowMs"_s, kNoon}});
        const QJsonObject created = server.callTestHook(u"users"_s, {{u"email"_s, u"skipper@example.test"_s},
                                                                     {u"password"_s, u"Brise-de-mer-1"_s},
                                                                     {u"vessels"_s, QJsonArray{u"Ar Men"_s}}});
        // The reply maps vessel ids to device keys. With a single vessel created, the first key
        // and the first value belong to the same entry.
        const QJsonObject keys = created.value(u"deviceKeys"_s).toObject();
        vesselId = keys.keys().constFirst();
        deviceKey = keys.begin()->toString();
        cookie = ApiCall::signIn(server, network, u"skipper@example.test"_s, u"Brise-de-mer-1"_s);
    }
    // The resource starts with its own slash, as in "/config". The content type is sent only when
    // there is a body.
    ApiReply call(const QByteArray &method, const QString &resource, const QByteArray &body = {},
                  const QUrlQuery &query = {})
    {
        QUrl url = server.url(u"/api/v1/vessels/"_s + vesselId + resource);
        url.setQuery(query);
        ApiCall::Headers headers{{"Cookie", cookie}};
        if (!body.isEmpty())
            headers.emplaceBack(QByteArray("Content-Type"), QByteArray("application/json"));
        return ApiCall::send(network, method, url, body, headers);
    }
    // Authenticates with the device key alone and names the vessel in the query; no account
    // session is involved.
    ApiReply device(const QString &path, const QByteArray &body)
    {
        QUrl url = server.url(path);
        url.setQuery(QUrlQuery{{u"vessel"_s, vesselId}});
        return ApiCall::send(network, "POST", url, body,
                             {{"X-Device-Key", deviceKey.toUtf8()}, {"Content-Type", "application/json"}});
    }

    DevServer server;
    QNetworkAccessManager network;
    QString vesselId;
    QString deviceKey;
    QByteArray cookie;
};

} // namespace

TEST_F(VesselSettingsEndpointTest, TheTrackerConfigurationIsWholeAndChangesKeyByKey)
{
    const QJsonObject first = call("GET", u"/config"_s).json();
    // Comparing the whole object also rejects extra keys, so smsPhone must be absent until a
    // number is set.
    EXPECT_EQ(first, (QJsonObject{{u"sampleIntervalSec"_s, 5}, {u"sendIntervalSec"_s, 30}, {u"cacheMaxPoints"_s, 5000},
                                  {u"recording"_s, true}, {u"gnssMode"_s, 15}, {u"revision"_s, 0}}));

    // Three keys change in one patch, yet the revision rises by one only, from 0 to 1. Fractional
    // seconds such as 2.5 are kept.
    const ApiReply set = call("PUT", u"/config"_s, R"({"recording":false,"smsPhone":"+33612345678","sampleIntervalSec":2.5})");
    ASSERT_EQ(set.status, 200) << set.body.toStdString();
    EXPECT_EQ(set.json()[u"recording"_s], false);
    EXPECT_EQ(set.json()[u"smsPhone"_s], u"+33612345678"_s);
    EXPECT_EQ(set.json()[u"sampleIntervalSec"_s].toDouble(), 2.5);
    EXPECT_EQ(set.json()[u"sendIntervalSec"_s].toDouble(), 30) << "a key left out keeps its value";
    EXPECT_EQ(set.json()[u"revision"_s].toInt(), 1);

    // An empty string removes the phone key instead of storing an empty value, and the recording
    // flag set earlier survives.
    const QJsonObject cleared = call("PUT", u"/config"_s, R"({"smsPhone":""})").json();
    EXPECT_FALSE(cleared.contains(u"smsPhone"_s)) << "no phone may drive the tracker";
    EXPECT_EQ(cleared[u"recording"_s], false);
    EXPECT_EQ(cleared[u"revision"_s].toInt(), 2);

    // Each body breaks one rule: an unaccepted mode, a phone without "+", a phone with 0 after the
    // "+", a number in place of a boolean, a cache that is too small, and a string in place of a
    // number.
    for (const QByteArray &body : {QByteArray(R"({"gnssMode":4})"), QByteArray(R"({"smsPhone":"0612345678"})"),
                                  QByteArray(R"({"smsPhone":"+0612345678"})"), QByteArray(R"({"recording":1})"),
                                  QByteArray(R"({"cacheMaxPoints":50})"), QByteArray(R"({"sendIntervalSec":"5"})")}) {
        const ApiReply refused = call("PUT", u"/config"_s, body);
        EXPECT_EQ(refused.status, 400) << body.toStdString();
        EXPECT_FALSE(refused.error().isEmpty());
    }
    // The two accepted patches account for revision 2; the six refusals must not have moved it.
    EXPECT_EQ(call("GET", u"/config"_s).json()[u"revision"_s].toInt(), 2) << "a refused patch changes nothing";
}

TEST_F(VesselSettingsEndpointTest, UploadsTakeTheConfigurationAndCountInTodaysUsage)
{
    (void)call("PUT", u"/config"_s, R"({"sendIntervalSec":120})");
    // The point is dated ten seconds before the server's fixed noon.
    const QByteArray upload = R"({"points":[{"ts":1773143990000,"lat":47.7,"lng":-3.9}]})";
    const ApiReply ingest = device(u"/api/v1/ingest"_s, upload);
    ASSERT_EQ(ingest.status, 200) << ingest.body.toStdString();
    // The ingest reply carries the configuration, so a tracker learns of the 120-second interval
    // from its own upload.
    EXPECT_EQ(ingest.json()[u"config"_s].toObject()[u"sendIntervalSec"_s].toDouble(), 120);

    const QJsonObject usage = call("GET", u"/cellular-usage"_s, {}, QUrlQuery{{u"days"_s, u"31"_s}}).json();
    const QJsonObject today = usage[u"today"_s].toObject();
    // Strictly greater, because the sent count covers more than the body, whereas the received
    // count below equals the reply's body exactly.
    EXPECT_GT(today[u"txBytes"_s].toDouble(), double(upload.size()));
    EXPECT_EQ(today[u"rxBytes"_s].toDouble(), double(ingest.body.size()));
    EXPECT_EQ(today[u"totalBytes"_s].toDouble(), today[u"txBytes"_s].toDouble() + today[u"rxBytes"_s].toDouble());
    const QJsonArray daily = usage[u"daily"_s].toArray();
    ASSERT_EQ(daily.size(), 31);
    EXPECT_EQ(daily.last().toObject()[u"day"_s], u"2026-03-10"_s);
    // Thirty-one days counting today: nine steps back from 10 March reach 1 March, and twenty-one
    // more reach 8 February.
    EXPECT_EQ(daily.first().toObject()[u"day"_s], u"2026-02-08"_s);
    EXPECT_GT(daily.first().toObject()[u"totalBytes"_s].toDouble(), 0) << "a history before the first upload";
    EXPECT_GE(usage[u"last7Days"_s].toObject()[u"totalBytes"_s].toDouble(), today[u"totalBytes"_s].toDouble());
    // This ordering depends on the fixed date: the seven days ending 10 March start on the 4th,
    // inside the month. Early in a month they would reach into the previous one and the comparison
    // could fail.
    EXPECT_GE(usage[u"currentMonth"_s].toObject()[u"totalBytes"_s].toDouble(),
              usage[u"last7Days"_s].toObject()[u"totalBytes"_s].toDouble());
    // Leaving out the day count gives the same answer as asking for 31, and reading the usage does
    // not add to it.
    EXPECT_EQ(call("GET", u"/cellular-usage"_s).json(), usage) << "the same at every call";
    EXPECT_EQ(call("GET", u"/cellular-usage"_s, {}, QUrlQuery{{u"days"_s, u"1"_s}}).json()[u"daily"_s].toArray().size(), 1);
    // Counts outside the accepted range and text that is not a number are refused, not clamped to
    // a usable value.
    for (const char *days : {"0", "367", "x", "10000"})
        EXPECT_EQ(call("GET", u"/cellular-usage"_s, {}, QUrlQuery{{u"days"_s, QString::fromUtf8(days)}}).status, 400) << days;
}

TEST_F(VesselSettingsEndpointTest, AnAISSourceFollowsTheMMSIThroughTheRelayedReports)
{
    const QJsonObject first = call("GET", u"/position-config"_s).json();
    EXPECT_EQ(first[u"positionSource"_s], u"auto"_s);
    EXPECT_EQ(first[u"fallbackAgeSec"_s].toDouble(), 300);
    // The key must be present with an explicit null: on a const object a missing key reads as
    // undefined, for which isNull() is false.
    EXPECT_TRUE(first[u"mmsi"_s].isNull());
    EXPECT_EQ(first[u"ais"_s].toObject()[u"available"_s], false);

    const ApiReply set = call("PUT", u"/position-config"_s,
                              R"({"mmsi":"265547250","positionSource":"ais","fallbackAgeSec":600})");
    ASSERT_EQ(set.status, 200) << set.body.toStdString();
    EXPECT_EQ(set.json()[u"mmsi"_s], u"265547250"_s);
    // The two flags are independent: this one turns true once the MMSI is set, while the other
    // waits for a relayed report.
    EXPECT_EQ(set.json()[u"ais"_s].toObject()[u"pelyrAvailable"_s], true);
    EXPECT_EQ(set.json()[u"ais"_s].toObject()[u"available"_s], false) << "nothing relayed yet";
    EXPECT_EQ(call("POST", u"/position-config/prime"_s, "{}").status, 200);

    // The report carries the MMSI just configured, which is what ties it to this vessel. It
    // arrives with the device key, like an ingest upload.
    ASSERT_EQ(device(u"/api/v1/ais-share"_s, QJsonDocument(QJsonObject{{u"lines"_s, QJsonArray{kReport}}}).toJson()).status, 200);
    const QJsonObject ais = call("GET", u"/position-config"_s).json()[u"ais"_s].toObject();
    EXPECT_EQ(ais[u"available"_s], true);
    // The relayed line is sent without a date, so the position takes the server's fixed time.
    EXPECT_EQ(ais[u"lastPositionAt"_s].toDouble(), double(kNoon));
    const QJsonObject latest = call("GET", u"/latest"_s, {}, QUrlQuery{{u"source"_s, u"ais"_s}}).json();
    // The tolerance leaves room for rounding: AIS stores coordinates in 1/10000 of a minute, about
    // 0.0000017 degree.
    EXPECT_NEAR(latest[u"lat"_s].toDouble(), 57.660353, 1e-5);
    EXPECT_NEAR(latest[u"lng"_s].toDouble(), 11.832977, 1e-5);
    EXPECT_EQ(latest[u"ts"_s].toDouble(), double(kNoon));

    // In turn: an MMSI of eight digits, one sent as a number, one of nine characters whose eighth
    // is a full-width 5 and not an ASCII digit, an unknown source, a fallback age that is too
    // short, and a body without the MMSI key. Unlike the tracker configuration, this one is not
    // patched key by key, so null has to be written out.
    for (const QByteArray &body : {QByteArray(R"({"mmsi":"26554725","positionSource":"ais","fallbackAgeSec":600})"),
                                  QByteArray(R"({"mmsi":265547250,"positionSource":"ais","fallbackAgeSec":600})"),
                                  QByteArray(R"({"mmsi":"2655472５0","positionSource":"ais","fallbackAgeSec":600})"),
                                  QByteArray(R"({"mmsi":null,"positionSource":"gps","fallbackAgeSec":600})"),
                                  QByteArray(R"({"mmsi":null,"positionSource":"tracker","fallbackAgeSec":30})"),
                                  QByteArray(R"({"positionSource":"tracker","fallbackAgeSec":300})")}) {
        const ApiReply refused = call("PUT", u"/position-config"_s, body);
        EXPECT_EQ(refused.status, 400) << body.toStdString();
        EXPECT_FALSE(refused.error().isEmpty());
    }
    // The source from the accepted write is still in place after all the refusals.
    EXPECT_EQ(call("GET", u"/position-config"_s).json()[u"positionSource"_s], u"ais"_s);
}
