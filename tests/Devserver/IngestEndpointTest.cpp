// The tracker's upload: points whose time or position cannot be are refused whole, before
// anything is stored, so that they never reach the history, the live stream or the anchor view;
// an instrument value that cannot be is left out of its point, which is kept.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Uploads points to a development server as a tracker would, then looks at them from both sides:
// what was stored, through a test hook, and what is served to the signed-in owner. The fixture
// first sets the clock to this constant, then creates a user with one vessel, whose id and device
// key the uploads need. Two tables of cases share it: one for points refused for their time or
// position, one for single values left out of a point that is kept. The tests after them follow
// points through the latest, anchor and history routes.
constexpr qint64 kServerNowMs = 1'700'000'000'000;

struct IngestCase
{
    // Becomes part of the test's name, so it has to be unique in its table and made of letters and
    // digits.
    const char *name;
    QByteArray point; ///< one point object, written as JSON
    int status;
    QString error; ///< on refusal
    // Found by GoogleTest through the type, so a failing case is reported by its name and not as
    // raw bytes.
    friend void PrintTo(const IngestCase &row, std::ostream *out) { *out << row.name; }
};

/** A server at a fixed time with one user, its vessel and the vessel's device key. */
class IngestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), kServerNowMs}});
        // The reply to this hook is the one place the test learns the vessel's id and its key
        // from: "deviceKeys" maps the one to the other.
        const QJsonObject created = server.callTestHook(QStringLiteral("users"),
                                                        {{QStringLiteral("email"), QStringLiteral("bord@example.test")},
                                                         {QStringLiteral("password"), QStringLiteral("x")},
                                                         {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Bro")}}});
        const QJsonObject keys = created.value(QStringLiteral("deviceKeys")).toObject();
        // The user has one vessel, so the first name and the first value belong to the same entry.
        vesselId = keys.keys().constFirst();
        deviceKey = keys.begin()->toString().toUtf8();
    }

    // `points` is the inside of a JSON array: objects separated by commas, without the brackets.
    // It is pasted in as text, so a case can send numbers exactly as written, such as
    // 18446744073709551615, which building the object in Qt might alter.
    ApiReply ingest(const QByteArray &points)
    {
        QUrl url = server.url(QStringLiteral("/api/v1/ingest"));
        url.setQuery(QUrlQuery{{QStringLiteral("vessel"), vesselId}});
        return ApiCall::send(network, "POST", url, R"({"points":[)" + points + R"(],"status":{},"fw":"t"})",
                             {{"X-Device-Key", deviceKey}, {"Content-Type", "application/json"}});
    }

    /** GET of one of the vessel's routes under the owner's session. */
    ApiReply vesselGet(const QString &route)
    {
        // Signs in on first use and keeps the cookie, so tests that only upload do without a
        // session. A test that uses `cookie` itself must have called this before.
        if (cookie.isEmpty())
            cookie = ApiCall::signIn(server, network, QStringLiteral("bord@example.test"), QStringLiteral("x"));
        return ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/vessels/") + vesselId + route), {},
                             {{"Cookie", cookie}});
    }

    DevServer server;
    QNetworkAccessManager network;
    QString vesselId;
    QByteArray deviceKey;
    QByteArray cookie;
};

class IngestEndpointTest : public IngestFixture, public ::testing::WithParamInterface<IngestCase>
{
};

// Ten seconds before the server's time and in a possible place, so nothing about it gives cause
// for refusal.
const QByteArray kGoodPoint = R"({"ts":1699999990000,"lat":47.7,"lng":-3.9})";

} // namespace

TEST_P(IngestEndpointTest, StoresOnlyPointsThatCanBe)
{
    const IngestCase &row = GetParam();
    // The good point goes first. If points were stored one by one as they are read, it would
    // already be there when the second is refused, and the check for an empty store would catch
    // it.
    const ApiReply reply = ingest(kGoodPoint + ',' + row.point);
    EXPECT_EQ(reply.status, row.status) << reply.body.toStdString();
    // Asks the store itself and not a served route, which might hide a point that was kept all the
    // same.
    const QJsonArray stored = server.callTestHook(QStringLiteral("ingested"), {{QStringLiteral("vessel"), vesselId}})
                                  .value(QStringLiteral("points"))
                                  .toArray();
    if (row.status == 200) {
        EXPECT_EQ(reply.json().value(QStringLiteral("accepted")).toInt(), 2);
        EXPECT_EQ(stored.size(), 2);
    } else {
        EXPECT_EQ(reply.error(), row.error);
        EXPECT_TRUE(stored.isEmpty()) << QJsonDocument(stored).toJson().toStdString();
    }
}

// The rows sit on both sides of each limit. 300,000 ms ahead of the server is accepted and 300,001
// refused; latitude -90 and longitude 180 pass, while 91, -91, 181 and -181 do not. The time
// 18446744073709551615 is 2^64 - 1, beyond any signed 64-bit number, and must not wrap round to -1
// or anything else that looks like a time.
INSTANTIATE_TEST_SUITE_P(
    Points, IngestEndpointTest,
    ::testing::Values(
        IngestCase{"Plausible", R"({"ts":1700000000000,"lat":-90,"lng":180,"sog":5.2})", 200, {}},
        IngestCase{"ClockAMinuteAhead", R"({"ts":1700000060000,"lat":47.7,"lng":-3.9})", 200, {}},
        IngestCase{"ClockFiveMinutesAhead", R"({"ts":1700000300000,"lat":47.7,"lng":-3.9})", 200, {}},
        IngestCase{"JustPastFiveMinutesAhead", R"({"ts":1700000300001,"lat":47.7,"lng":-3.9})", 400,
                   QStringLiteral("Heure de point invalide.")},
        IngestCase{"ClockSixHoursAhead", R"({"ts":1700021600000,"lat":47.7,"lng":-3.9})", 400,
                   QStringLiteral("Heure de point invalide.")},
        IngestCase{"TimePastTheSignedIntegers", R"({"ts":18446744073709551615,"lat":47.7,"lng":-3.9})", 400,
                   QStringLiteral("Heure de point invalide.")},
        IngestCase{"TimeBefore1970", R"({"ts":-1,"lat":47.7,"lng":-3.9})", 400, QStringLiteral("Heure de point invalide.")},
        IngestCase{"TimeDaysAhead", R"({"ts":1700172800000,"lat":47.7,"lng":-3.9})", 400,
                   QStringLiteral("Heure de point invalide.")},
        IngestCase{"HugeLatitude", R"({"ts":1700000000000,"lat":1e308,"lng":-3.9})", 400,
                   QStringLiteral("Position de point invalide.")},
        IngestCase{"LatitudeBelowTheSouthPole", R"({"ts":1700000000000,"lat":-91,"lng":-3.9})", 400,
                   QStringLiteral("Position de point invalide.")},
        IngestCase{"LongitudePastTheAntimeridian", R"({"ts":1700000000000,"lat":47.7,"lng":181})", 400,
                   QStringLiteral("Position de point invalide.")},
        IngestCase{"LongitudePastTheAntimeridianWestward", R"({"ts":1700000000000,"lat":47.7,"lng":-181})", 400,
                   QStringLiteral("Position de point invalide.")},
        IngestCase{"LatitudePastTheNorthPole", R"({"ts":1700000000000,"lat":91,"lng":-3.9})", 400,
                   QStringLiteral("Position de point invalide.")}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct RangeCase
{
    const char *name;
    // One or more members without a comma at either end: the text before them already ends in one,
    // and the closing brace follows.
    QByteArray members; ///< appended to a plausible point
    const char *key; ///< of the point, or of its "nmea" extras when `inExtras`
    bool inExtras;
    // Whether `key` is still in the point afterwards, both as stored and as served.
    bool kept;
    friend void PrintTo(const RangeCase &row, std::ostream *out) { *out << row.name; }
};

class IngestRangeTest : public IngestFixture, public ::testing::WithParamInterface<RangeCase>
{
};

} // namespace

TEST_P(IngestRangeTest, KeepsThePointAndOnlyPossibleValues)
{
    const RangeCase &row = GetParam();
    // "alt" goes along as a value that is plainly possible, to show that dropping one member
    // leaves its neighbours alone.
    const ApiReply reply = ingest(R"({"ts":1699999990000,"lat":47.7,"lng":-3.9,"alt":2,)" + row.members + '}');
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(reply.json().value(QStringLiteral("accepted")).toInt(), 1);
    const ApiReply latest = vesselGet(QStringLiteral("/latest"));
    ASSERT_EQ(latest.status, 200) << latest.body.toStdString();
    const QJsonObject point = latest.json();
    EXPECT_EQ(point.value(QStringLiteral("ts")).toInteger(), 1699999990000) << "the point itself is kept";
    EXPECT_EQ(point.value(QStringLiteral("alt")).toDouble(), 2) << "its other values too";
    // A missing "nmea" gives an empty object here, so a value also counts as left out when its
    // whole group is gone.
    const QJsonObject holder = row.inExtras ? point.value(QStringLiteral("nmea")).toObject() : point;
    EXPECT_EQ(holder.contains(QLatin1String(row.key)), row.kept) << latest.body.toStdString();
    const QJsonObject stored = server.callTestHook(QStringLiteral("ingested"), {{QStringLiteral("vessel"), vesselId}})
                                   .value(QStringLiteral("points"))
                                   .toArray()
                                   .first()
                                   .toObject();
    const QJsonObject storedHolder = row.inExtras ? stored.value(QStringLiteral("nmea")).toObject() : stored;
    // Checked in the store as well: a value filtered out only on the way to the client would pass
    // the check above and fail this one.
    EXPECT_EQ(storedHolder.contains(QLatin1String(row.key)), row.kept) << "what is stored is what is served";
}

// Most instruments have an impossible value, and several a border case that must survive: a
// heading of 360, an "awa" of -150, no "sats" at all. `NegativeDepth` and `ExtrasKeepTheirOthers`
// send the same upload and look at different members of it: the depth goes, the water temperature
// stays.
INSTANTIATE_TEST_SUITE_P(
    Values, IngestRangeTest,
    ::testing::Values(RangeCase{"NegativeSog", R"("sog":-5)", "sog", false, false},
                      RangeCase{"HugeSog", R"("sog":1e308)", "sog", false, false},
                      RangeCase{"FastSog", R"("sog":35.5)", "sog", false, true},
                      RangeCase{"NegativeStw", R"("stw":-1e300)", "stw", false, false},
                      RangeCase{"CogPastAFullTurn", R"("cog":720)", "cog", false, false},
                      RangeCase{"HeadingNegative", R"("heading":-400)", "heading", false, false},
                      RangeCase{"HeadingNorthAs360", R"("heading":360)", "heading", false, true},
                      RangeCase{"NegativeTws", R"("tws":-8)", "tws", false, false},
                      RangeCase{"HugeTwd", R"("twd":1e300)", "twd", false, false},
                      RangeCase{"AwaPastHalfATurn", R"("awa":999)", "awa", false, false},
                      RangeCase{"AwaToPort", R"("awa":-150)", "awa", false, true},
                      RangeCase{"HugeAws", R"("aws":250)", "aws", false, false},
                      RangeCase{"NegativeSats", R"("sats":-3)", "sats", false, false},
                      RangeCase{"NoSats", R"("sats":0)", "sats", false, true},
                      RangeCase{"NegativeHdop", R"("hdop":-1)", "hdop", false, false},
                      RangeCase{"NegativeDepth", R"("nmea":{"depth":-1e308,"waterTemp":14})", "depth", true, false},
                      RangeCase{"ExtrasKeepTheirOthers", R"("nmea":{"depth":-1e308,"waterTemp":14})", "waterTemp",
                                true, true},
                      RangeCase{"DeepWater", R"("nmea":{"depth":4200})", "depth", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IngestFixture, APointFromTheFutureNeverStandsForTheVessel)
{
    ASSERT_EQ(ingest(R"({"ts":1699999990000,"lat":47.7,"lng":-3.9})").status, 200);
    // Six hours ahead and 11 km off: refused with the rest of its upload.
    const ApiReply far = ingest(R"({"ts":1699999995000,"lat":47.71,"lng":-3.9},{"ts":1700021600000,"lat":47.8,"lng":-3.9})");
    EXPECT_EQ(far.status, 400);
    EXPECT_EQ(far.error(), QStringLiteral("Heure de point invalide."));
    // A minute ahead: kept, but it stands for the vessel only once its time has come.
    ASSERT_EQ(ingest(R"({"ts":1700000060000,"lat":47.75,"lng":-3.9})").status, 200);
    // With an empty `key` the point is the body itself; otherwise it is the member of that name,
    // as the anchor route wraps it.
    const auto latestTs = [this](const QString &route, const QString &key) {
        const ApiReply reply = vesselGet(route);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        const QJsonObject body = reply.json();
        return (key.isEmpty() ? body : body.value(key).toObject()).value(QStringLiteral("ts")).toInteger();
    };
    // Still the first point: the one a minute ahead is stored, but its time lies in the server's
    // future.
    EXPECT_EQ(latestTs(QStringLiteral("/latest"), {}), 1699999990000);
    EXPECT_EQ(latestTs(QStringLiteral("/anchor"), QStringLiteral("latest")), 1699999990000);

    // Moves the clock to exactly the time of the waiting point, which is enough for it to count.
    // No new upload is needed.
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), kServerNowMs + 60'000}});
    EXPECT_EQ(latestTs(QStringLiteral("/latest"), {}), 1700000060000);
    EXPECT_EQ(latestTs(QStringLiteral("/anchor"), QStringLiteral("latest")), 1700000060000);
}

TEST_F(IngestFixture, AnUploadIsServedWithATelemetryPointsMembersOnly)
{
    // Members of no telemetry point, numbers sent as text and extras that are not numbers are
    // stored as sent and left out of what is served; an "nmea" left empty goes too.
    ASSERT_EQ(ingest(R"({"ts":1699999860000,"lat":47.7,"lng":-3.9,"sog":"vite","cog":12.5,"crew":"Anne",)"
                     R"("source":"ais","nmea":{"depth":4200,"note":"x","rpm":null}},)"
                     R"({"ts":1699999980000,"lat":47.71,"lng":-3.91,"hdop":0.9,"nmea":{"note":"x"}})")
                  .status,
              200);
    // Written as the server's compact JSON has it, with the members in alphabetical order, because
    // the history is compared as text below. The "source" sent as "ais" comes back as "tracker",
    // and of the extras only the numeric depth is left.
    const QByteArray first = R"({"cog":12.5,"lat":47.7,"lng":-3.9,"nmea":{"depth":4200},"source":"tracker","ts":1699999860000})";
    const QByteArray second = R"({"hdop":0.9,"lat":47.71,"lng":-3.91,"source":"tracker","ts":1699999980000})";
    const ApiReply latest = vesselGet(QStringLiteral("/latest")); // signs in
    ASSERT_EQ(latest.status, 200) << latest.body.toStdString();
    // Compared as objects, so the order of the members plays no part here. The second point is the
    // later one, 20 seconds before the server's time.
    EXPECT_EQ(latest.json(), QJsonDocument::fromJson(second).object());
    QUrl url = server.url(QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/history"));
    // The points lie 60 and 180 seconds after this start, so at one minute they fall into
    // different windows and both are served.
    url.setQuery(QUrlQuery{{QStringLiteral("start"), QStringLiteral("1699999800000")},
                           {QStringLiteral("end"), QStringLiteral("1700000000000")},
                           {QStringLiteral("resolution"), QStringLiteral("1m")}});
    // Uses the cookie that `vesselGet` obtained above.
    const ApiReply history = ApiCall::send(network, "GET", url, {}, {{"Cookie", cookie}});
    ASSERT_EQ(history.status, 200) << history.body.toStdString();
    // The whole body as text: a stray member, a changed number format or an empty "nmea" would all
    // show.
    EXPECT_EQ(history.body.toStdString(), "[" + first.toStdString() + "," + second.toStdString() + "]");
}
