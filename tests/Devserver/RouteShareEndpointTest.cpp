// The route form of a Windy share on the stand-in server: its times, the checks of its points
// and the owner of the vessel it may name.
#include "ApiCall.h"

#include "devserver/RouteShare.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// One text with the instant it must give, in milliseconds since the Unix epoch. An empty ms means
// that the text must be refused.
struct ShareInstantCase
{
    const char *text;
    std::optional<std::int64_t> ms;

    // GoogleTest finds this friend through the argument's type and prints the row by its text.
    // Without it a failing row would be shown as raw bytes.
    friend void PrintTo(const ShareInstantCase &row, std::ostream *out) { *out << row.text; }
};

class ShareInstantTest : public ::testing::TestWithParam<ShareInstantCase>
{
};

} // namespace

TEST_P(ShareInstantTest, ReadsOnlyInternetDateTimes)
{
    // Both sides are optionals, so a refused text has to compare equal to nullopt. A reader that
    // gave 0 on failure would fail here, since 0 is the right answer for the first row alone.
    EXPECT_EQ(RouteShare::instantMs(GetParam().text), GetParam().ms);
}

// An offset is taken off to reach UTC: 10:00 at +02:00 is 08:00Z, and 07:30:00.5 at -00:30 is
// 08:00:00.5Z, hence the 500 at the end. Six fraction digits give 123 ms. Years before 1970 are
// negative, down to year 1, while year 0 is refused. 29 February is taken in 2024 and refused in
// 2025. A missing zone, an empty fraction and trailing text are refused as well, so the whole text
// has to match.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShareInstantTest,
    ::testing::Values(ShareInstantCase{"1970-01-01T00:00:00Z", 0},
                      ShareInstantCase{"2026-07-05T08:00:00.000Z", 1'783'238'400'000},
                      ShareInstantCase{"2026-07-05T10:00:00+02:00", 1'783'238'400'000},
                      ShareInstantCase{"2026-07-05T07:30:00.5-00:30", 1'783'238'400'500},
                      ShareInstantCase{"2026-07-05T08:00:00.123456Z", 1'783'238'400'123},
                      ShareInstantCase{"2024-02-29T00:00:00Z", 1'709'164'800'000},
                      ShareInstantCase{"0001-01-01T00:00:00Z", -62'135'596'800'000},
                      ShareInstantCase{"2025-02-29T00:00:00Z", std::nullopt},
                      ShareInstantCase{"2026-07-05T24:00:00Z", std::nullopt},
                      ShareInstantCase{"2026-07-05T08:00:60Z", std::nullopt},
                      ShareInstantCase{"2026-13-05T08:00:00Z", std::nullopt},
                      ShareInstantCase{"0000-07-05T08:00:00Z", std::nullopt},
                      ShareInstantCase{"2026-07-05T08:00:00", std::nullopt},
                      ShareInstantCase{"2026-07-05T08:00:00.Z", std::nullopt},
                      ShareInstantCase{"2026-07-05T08:00:00Zx", std::nullopt},
                      ShareInstantCase{"2026-07-05", std::nullopt}, ShareInstantCase{"", std::nullopt}));

namespace {

using ShareBody = QJsonObject;

// A point at 08:MM on a fixed day, the minute padded to two digits: 5 gives 08:05:00.000Z. Nothing
// carries into the hour, so the minute must stay within 0 to 59. The null sogKn is deliberate
// data: the unchanged body is expected to be taken, so a null speed is allowed.
QJsonObject sharePoint(int minute)
{
    return {{QStringLiteral("lat"), 47.8},
            {QStringLiteral("lon"), -3.9},
            {QStringLiteral("time"), QStringLiteral("2026-07-05T08:%1:00.000Z").arg(minute, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("cogDeg"), 200},
            {QStringLiteral("sogKn"), QJsonValue::Null},
            {QStringLiteral("engine"), false}};
}

// The body that the cases start from, with points at 08:00, 08:10 and 08:20. It has to stay
// acceptable in every member, or the refusals in the table would no longer show what caused them.
ShareBody validShare()
{
    return {{QStringLiteral("version"), 1},
            {QStringLiteral("name"), QStringLiteral("Glénan")},
            {QStringLiteral("incomplete"), false},
            {QStringLiteral("markerIntervalMinutes"), 30},
            {QStringLiteral("points"), QJsonArray{sharePoint(0), sharePoint(10), sharePoint(20)}}};
}

/** One change of a valid share body, and whether the server takes it. */
struct ShareBodyCase
{
    // Also becomes the end of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char *name;
    // Edits a body that validShare() has just built, so no change is carried over to another case.
    std::function<void(ShareBody &)> change;
    int status;

    friend void PrintTo(const ShareBodyCase &row, std::ostream *out) { *out << row.name; }
};

// Sets one member of one point, or removes it when the value is undefined. The index must be that
// of an existing point.
void setPointMember(ShareBody &body, int index, const QString &key, const QJsonValue &value)
{
    QJsonArray points = body.value(QStringLiteral("points")).toArray();
    QJsonObject point = points[index].toObject();
    // Undefined stands for a member that is absent, as in TimeMissing. A JSON null would go
    // through the other branch and be sent as null, which is a different case for the server.
    if (value.isUndefined())
        point.remove(key);
    else
        point[key] = value;
    // toArray() and toObject() gave copies, so the point goes back into the array and the array
    // back into the body. Without both steps the request would be sent unchanged.
    points[index] = point;
    body[QStringLiteral("points")] = points;
}

// All cases share one server, started before the first and deleted after the last. Shares taken in
// one case are still there in the next, so a case must not count on an empty server.
class RouteShareBodyTest : public ::testing::TestWithParam<ShareBodyCase>
{
protected:
    static void SetUpTestSuite() { server = new DevServer(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static DevServer *server;
};

DevServer *RouteShareBodyTest::server = nullptr;

} // namespace

TEST_P(RouteShareBodyTest, PointsAreCheckedAsTheyAreSent)
{
    QNetworkAccessManager network;
    const QByteArray cookie = ApiCall::signIn(*server, network, server->demoEmail(), server->demoPassword());
    ShareBody body = validShare();
    GetParam().change(body);
    const ApiReply reply = ApiCall::send(network, "POST", server->url(QStringLiteral("/api/v1/routing/windy-shares")),
                                         QJsonDocument(body).toJson(),
                                         {{"Cookie", cookie}, {"Content-Type", "application/json"}});
    // The reply's body goes into the failure message, so an unexpected refusal shows the server's
    // own reason.
    EXPECT_EQ(reply.status, GetParam().status) << reply.body.toStdString();
    if (reply.status == 201) {
        EXPECT_TRUE(reply.json()[u"url"].toString().startsWith(u"https://www.windy.com/plugins/pelorinlink?share="_qs));
        // The request has no liveOnly, yet the reply must state it. Comparing with a JSON false
        // also fails when the member is missing, which toBool() would hide.
        EXPECT_EQ(reply.json()[u"liveOnly"], QJsonValue(false));
    }
}

// SameTime gives the last point the 08:10 of the one before it, so equal times are refused.
// WindAsText adds a member the valid body lacks: it may be left out, but is checked once it is
// sent. A vessel id of the wrong type is a malformed request, 400, whereas a well-formed id that
// matches no vessel is 404.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RouteShareBodyTest,
    ::testing::Values(
        ShareBodyCase{"Valid", [](ShareBody &) {}, 201},
        ShareBodyCase{"WindAndSail",
                      [](ShareBody &b) {
                          setPointMember(b, 0, QStringLiteral("twaDeg"), 95);
                          setPointMember(b, 0, QStringLiteral("sail"), QStringLiteral("Génois"));
                      },
                      201},
        ShareBodyCase{"OnePoint", [](ShareBody &b) { b[QStringLiteral("points")] = QJsonArray{sharePoint(0)}; }, 400},
        ShareBodyCase{"PointsNotAList", [](ShareBody &b) { b[QStringLiteral("points")] = QStringLiteral("[]"); }, 400},
        ShareBodyCase{"SameTime", [](ShareBody &b) { setPointMember(b, 2, QStringLiteral("time"), QStringLiteral("2026-07-05T08:10:00.000Z")); }, 400},
        ShareBodyCase{"TimeUnreadable", [](ShareBody &b) { setPointMember(b, 0, QStringLiteral("time"), QStringLiteral("0001")); }, 400},
        ShareBodyCase{"TimeMissing", [](ShareBody &b) { setPointMember(b, 1, QStringLiteral("time"), QJsonValue::Undefined); }, 400},
        ShareBodyCase{"LatitudePastThePole", [](ShareBody &b) { setPointMember(b, 1, QStringLiteral("lat"), 90.5); }, 400},
        ShareBodyCase{"LongitudeAsText", [](ShareBody &b) { setPointMember(b, 1, QStringLiteral("lon"), QStringLiteral("-3")); }, 400},
        ShareBodyCase{"EngineMissing", [](ShareBody &b) { setPointMember(b, 2, QStringLiteral("engine"), QJsonValue::Undefined); }, 400},
        ShareBodyCase{"CourseMissing", [](ShareBody &b) { setPointMember(b, 2, QStringLiteral("cogDeg"), QJsonValue::Undefined); }, 400},
        ShareBodyCase{"WindAsText", [](ShareBody &b) { setPointMember(b, 2, QStringLiteral("twsKn"), QStringLiteral("12")); }, 400},
        ShareBodyCase{"MarkerNotAllowed", [](ShareBody &b) { b[QStringLiteral("markerIntervalMinutes")] = 10; }, 400},
        ShareBodyCase{"VersionTwo", [](ShareBody &b) { b[QStringLiteral("version")] = 2; }, 400},
        ShareBodyCase{"NameBlank", [](ShareBody &b) { b[QStringLiteral("name")] = QStringLiteral("  "); }, 400},
        ShareBodyCase{"NameWithAControl", [](ShareBody &b) { b[QStringLiteral("name")] = QStringLiteral("a\u0007b"); }, 400},
        ShareBodyCase{"IncompleteMissing", [](ShareBody &b) { b.remove(QStringLiteral("incomplete")); }, 400},
        ShareBodyCase{"LiveOnlyWithPoints", [](ShareBody &b) { b[QStringLiteral("liveOnly")] = true; }, 400},
        ShareBodyCase{"UnknownVessel", [](ShareBody &b) { b[QStringLiteral("liveVesselId")] = QStringLiteral("v-inconnu"); }, 404},
        ShareBodyCase{"VesselNotText", [](ShareBody &b) { b[QStringLiteral("liveVesselId")] = 3; }, 400}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RouteShareOwnerTest, OnlyTheAccountsOwnVesselMayBeNamed)
{
    DevServer server;
    QNetworkAccessManager network;
    // Creates an account through the test hook and signs it in, giving its vessel's id and its
    // cookie. Both accounts name their vessel alike, so only the id can tell the two apart.
    const auto account = [&](const QString &email) {
        const QJsonObject created = server.callTestHook(QStringLiteral("users"),
                                                        {{QStringLiteral("email"), email},
                                                         {QStringLiteral("password"), QStringLiteral("Brise-de-mer-1")},
                                                         {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Ar Men")}}});
        // deviceKeys is keyed by vessel id, and with one vessel its first key is that id. The pair
        // holds a copy, as the list of keys is a temporary.
        return std::pair(created.value(QStringLiteral("deviceKeys")).toObject().keys().constFirst(),
                         ApiCall::signIn(server, network, email, QStringLiteral("Brise-de-mer-1")));
    };
    const auto [ownVessel, owner] = account(QStringLiteral("skipper@example.test"));
    const auto [otherVessel, other] = account(QStringLiteral("voisin@example.test"));
    const auto share = [&](const QByteArray &cookie, const QString &vessel) {
        ShareBody body = validShare();
        body[QStringLiteral("liveVesselId")] = vessel;
        return ApiCall::send(network, "POST", server.url(QStringLiteral("/api/v1/routing/windy-shares")),
                             QJsonDocument(body).toJson(), {{"Cookie", cookie}, {"Content-Type", "application/json"}})
            .status;
    };
    EXPECT_EQ(share(owner, ownVessel), 201);
    EXPECT_EQ(share(owner, otherVessel), 404);
    // The refusal is checked in both directions, so it can't come from the order in which the
    // accounts were made.
    EXPECT_EQ(share(other, ownVessel), 404);
    // The vessel exists, but without a session the answer is 401 and says nothing about it.
    EXPECT_EQ(share({}, ownVessel), 401);
}
