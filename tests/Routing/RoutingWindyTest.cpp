// A route shared to Windy: the checks and members of the share request as tables, the replies
// of a scripted server, and the shares and configuration of the stand-in server.
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Routing/RoutingFailure.h"
#include "Routing/RoutingWindy.h"
#include "Routing/Wire/RtISO8601.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kWindyStartMs = 1'783'238'400'000; // 2026-07-05T08:00:00Z
constexpr double kWindyNaN = std::numeric_limits<double>::quiet_NaN();

/** A route of `count` points, ten minutes apart, under sail. */
RtOptimizedRoute windyRoute(int count)
{
    RtOptimizedRoute route;
    for (int i = 0; i < count; ++i) {
        RtRoutePoint point;
        // The steps are small enough that the longest routes stay inside the coordinate limits:
        // point 10,000 lies at 37.8 north and 6.1 east. A route refused for its length is
        // therefore refused for nothing else.
        point.lat = 47.8 - i * 1e-3;
        point.lon = -3.9 + i * 1e-3;
        // Widened before the product, because i * 600'000 no longer fits in 32 bits from i = 3,580
        // on and the 10,000-point routes go well past that.
        point.time = RtISO8601::string(kWindyStartMs + qint64(i) * 600'000);
        point.cogDeg = 200;
        point.sogKn = 6.5;
        point.twaDeg = 95;
        point.twsKn = 14;
        point.sail = u"Génois"_s;
        route.points.push_back(point);
    }
    return route;
}

QString windyText(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

/** A route changed by a case, and what the share request becomes: its refusal, or its check. */
struct WindyRequestCase
{
    // Supplies the defaults that let a row stop after its refusal. The default check does nothing
    // rather than being empty, since the test calls it without asking and an empty std::function
    // would throw. The vessel comes last, so a row that names one must also give a check.
    WindyRequestCase(const char *caseName, std::function<void(RtOptimizedRoute &)> routeChange,
                     std::optional<const char *> caseRefusal,
                     std::function<void(const JSONValue &)> requestCheck = [](const JSONValue &) {},
                     std::optional<QString> vesselId = std::nullopt)
        : name(caseName), change(std::move(routeChange)), refusal(caseRefusal), check(std::move(requestCheck)),
          vessel(std::move(vesselId))
    {
    }

    // Becomes part of the test's name in the instantiation below, so it has to be unique in the
    // table and made of letters, digits or underscores.
    const char *name;
    std::function<void(RtOptimizedRoute &)> change;
    // Absent when the request must be built. When present, the test ends after comparing the text,
    // so a check in the same row would not run.
    std::optional<const char *> refusal;
    std::function<void(const JSONValue &)> check;
    // Absent and empty differ: without a value the request has no liveVesselId member, while an
    // empty text is sent as it is.
    std::optional<QString> vessel;

    friend void PrintTo(const WindyRequestCase &row, std::ostream *os) { *os << row.name; }
};

// Needs a points array with at least one element, since nothing is tested before front(). Accepted
// requests meet this, as routes of fewer than two points are refused.
const JSONValue &windyFirstPoint(const JSONValue &request)
{
    return (*request["points"]).asArray()->front();
}

class WindyRequestTest : public ::testing::TestWithParam<WindyRequestCase>
{
};

} // namespace

// The builder answers with a variant: the JSON request, or the text of the refusal. The row
// settles which side is expected. For a built request, the version and the number of points are
// compared before the row's own check runs.
TEST_P(WindyRequestTest, ChecksTheRouteAndWritesItsShare)
{
    const WindyRequestCase &row = GetParam();
    RtOptimizedRoute route = windyRoute(3);
    row.change(route);
    const std::variant<JSONValue, QString> request =
        RoutingService::windyShareRequest(route, u"Glénan"_s, 30, row.vessel);
    if (row.refusal) {
        ASSERT_TRUE(std::holds_alternative<QString>(request));
        EXPECT_EQ(std::get<QString>(request), windyText(*row.refusal));
        return;
    }
    // The message after << is evaluated only when the assertion fails. At that point the variant
    // holds the text, so the std::get there does not throw.
    ASSERT_TRUE(std::holds_alternative<JSONValue>(request)) << std::get<QString>(request).toStdString();
    const JSONValue &sent = std::get<JSONValue>(request);
    EXPECT_EQ(*sent["version"], JSONValue(1));
    EXPECT_EQ((*sent["points"]).asArray()->size(), route.points.size()) << "every point is sent";
    row.check(sent);
}

// Accepted lengths run from 2 to 10,000, with rows on both sides of each limit. Times must
// strictly increase: equal times are refused, one millisecond apart is enough. One unreadable
// time, or one coordinate out of range or not finite, refuses the whole route rather than dropping
// that point. Length has its own text; the other refusals share kWindyInvalidText.
INSTANTIATE_TEST_SUITE_P(
    Routes, WindyRequestTest,
    ::testing::Values(
        WindyRequestCase{"OnePoint", [](RtOptimizedRoute &r) { r.points.resize(1); }, RoutingService::kWindyCountText},
        WindyRequestCase{"NoPoint", [](RtOptimizedRoute &r) { r.points.clear(); }, RoutingService::kWindyCountText},
        WindyRequestCase{"TenThousandAndOne", [](RtOptimizedRoute &r) { r = windyRoute(10'001); },
                         RoutingService::kWindyCountText},
        WindyRequestCase{"TwoPoints", [](RtOptimizedRoute &r) { r.points.resize(2); }, std::nullopt},
        WindyRequestCase{"TenThousand", [](RtOptimizedRoute &r) { r = windyRoute(10'000); }, std::nullopt},
        WindyRequestCase{"SameTimeTwice", [](RtOptimizedRoute &r) { r.points[2].time = r.points[1].time; },
                         RoutingService::kWindyInvalidText},
        WindyRequestCase{"TimeGoesBack", [](RtOptimizedRoute &r) { std::swap(r.points[1].time, r.points[2].time); },
                         RoutingService::kWindyInvalidText},
        WindyRequestCase{"AMillisecondApart",
                         [](RtOptimizedRoute &r) { r.points[1].time = RtISO8601::string(kWindyStartMs + 1); },
                         std::nullopt},
        WindyRequestCase{"FirstTimeUnreadable", [](RtOptimizedRoute &r) { r.points[0].time = u"hier"_s; },
                         RoutingService::kWindyInvalidText},
        WindyRequestCase{"LaterTimeUnreadable", [](RtOptimizedRoute &r) { r.points[2].time = u""_s; },
                         RoutingService::kWindyInvalidText},
        WindyRequestCase{"PolesAndAntimeridian",
                         [](RtOptimizedRoute &r) {
                             // The limits themselves are allowed: 90 and 180 pass with either
                             // sign, while 90.000001 and -180.5 in the next rows do not.
                             r.points[0].lat = 90;
                             r.points[0].lon = 180;
                             r.points[1].lat = -90;
                             r.points[1].lon = -180;
                         },
                         std::nullopt,
                         [](const JSONValue &s) {
                             EXPECT_EQ(*windyFirstPoint(s)["lat"], JSONValue(90));
                             // Longitude 180 goes out as given; it is not folded to -180, although
                             // both name the same meridian.
                             EXPECT_EQ(*windyFirstPoint(s)["lon"], JSONValue(180));
                         }},
        WindyRequestCase{"PastThePole", [](RtOptimizedRoute &r) { r.points[1].lat = 90.000001; },
                         RoutingService::kWindyInvalidText},
        WindyRequestCase{"LongitudePast180", [](RtOptimizedRoute &r) { r.points[2].lon = -180.5; },
                         RoutingService::kWindyInvalidText},
        WindyRequestCase{"LatitudeNaN", [](RtOptimizedRoute &r) { r.points[0].lat = kWindyNaN; },
                         RoutingService::kWindyInvalidText},
        WindyRequestCase{"LongitudeInfinite",
                         [](RtOptimizedRoute &r) { r.points[1].lon = std::numeric_limits<double>::infinity(); },
                         RoutingService::kWindyInvalidText},
        WindyRequestCase{"PointMembers",
                         [](RtOptimizedRoute &r) { r.points[0].time = u"2026-07-05T10:00:00+02:00"_s; }, std::nullopt,
                         [](const JSONValue &s) {
                             // The whole object is compared, so a member added, dropped or renamed
                             // fails here. The time was given as 10:00 with a +02:00 offset and
                             // must come out as 08:00 in UTC with milliseconds.
                             EXPECT_EQ(windyFirstPoint(s),
                                       JSONValue::object({{"lat", 47.8},
                                                          {"lon", -3.9},
                                                          {"time", "2026-07-05T08:00:00.000Z"},
                                                          {"cogDeg", 200},
                                                          {"sogKn", 6.5},
                                                          {"twaDeg", 95},
                                                          {"twsKn", 14},
                                                          {"engine", false},
                                                          {"sail", "Génois"}}));
                         }},
        WindyRequestCase{"UnknownValues",
                         [](RtOptimizedRoute &r) {
                             // NaN and infinity both stand for a value that is not known, but the
                             // members then differ: cogDeg and sogKn are kept as null, while
                             // twaDeg and twsKn are left out.
                             r.points[0].cogDeg = kWindyNaN;
                             r.points[0].sogKn = -std::numeric_limits<double>::infinity();
                             r.points[0].twaDeg = kWindyNaN;
                             r.points[0].twsKn = kWindyNaN;
                             // An empty sail name counts as no sail and is left out, like the one
                             // reset on the next point.
                             r.points[0].sail = u""_s;
                             r.points[0].engine = true;
                             r.points[1].sail.reset();
                         },
                         std::nullopt,
                         [](const JSONValue &s) {
                             const JSONValue &first = windyFirstPoint(s);
                             EXPECT_EQ(*first["cogDeg"], JSONValue()) << "null, not left out";
                             EXPECT_EQ(*first["sogKn"], JSONValue());
                             EXPECT_FALSE(first["twaDeg"]);
                             EXPECT_FALSE(first["twsKn"]);
                             EXPECT_FALSE(first["sail"]);
                             EXPECT_EQ(*first["engine"], JSONValue(true));
                             EXPECT_FALSE((*s["points"]).asArray()->at(1)["sail"]);
                             // JSON has no form for NaN or infinity. This is the one accepted
                             // route that holds such values, so encoding it shows that they were
                             // converted.
                             EXPECT_EQ(APIClient::encode(s).isEmpty(), false) << "the request can be written";
                         }},
        WindyRequestCase{"IncompleteAbsent", [](RtOptimizedRoute &) {}, std::nullopt,
                         [](const JSONValue &s) {
                             EXPECT_EQ(*s["incomplete"], JSONValue(false));
                             EXPECT_EQ(*s["markerIntervalMinutes"], JSONValue(30));
                             EXPECT_EQ(*s["name"], JSONValue("Glénan"));
                             EXPECT_FALSE(s["liveVesselId"]) << "no vessel, no member";
                         }},
        WindyRequestCase{"IncompleteRoute", [](RtOptimizedRoute &r) { r.incomplete = true; }, std::nullopt,
                         [](const JSONValue &s) { EXPECT_EQ(*s["incomplete"], JSONValue(true)); }},
        WindyRequestCase{"EmptyVesselId", [](RtOptimizedRoute &) {}, std::nullopt,
                         [](const JSONValue &s) { EXPECT_EQ(*s["liveVesselId"], JSONValue("")); }, u""_s},
        WindyRequestCase{"VesselId", [](RtOptimizedRoute &) {}, std::nullopt,
                         [](const JSONValue &s) { EXPECT_EQ(*s["liveVesselId"], JSONValue("v-1")); }, u"v-1"_s}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct WindyNameCase
{
    const char *name;
    QString given;
    QString sent;

    friend void PrintTo(const WindyNameCase &row, std::ostream *os) { *os << row.name; }
};

class WindyNameTest : public ::testing::TestWithParam<WindyNameCase>
{
};

// In UTF-16 it takes 8 units: three surrogate pairs and two joiners. Twelve families fill 96
// units, so a cut at 100 units would fall inside the 13th; the limit has to count whole
// characters.
const QString kWindyFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one character of five scalars

} // namespace

TEST_P(WindyNameTest, IsTrimmedCutAndNeverEmpty)
{
    EXPECT_EQ(RoutingService::windyShareName(GetParam().given), GetParam().sent);
}

// Trimming comes before the cut: in the 150-letter row, cutting first would count the two leading
// spaces and leave 98 letters instead of 100. A name with nothing left after trimming is replaced
// by a default one. In the accent row, 99 letters and two accented e make 101 characters; the
// 100th keeps its combining accent, although the result then has 101 UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Names, WindyNameTest,
    ::testing::Values(WindyNameCase{"Plain", u"Glénan"_s, u"Glénan"_s},
                      WindyNameCase{"SpacesAndLineBreaks", u" \n Glénan \t\r\n"_s, u"Glénan"_s},
                      WindyNameCase{"OnlySpaces", u"   \n"_s, u"Routage Pelorin"_s},
                      WindyNameCase{"Empty", u""_s, u"Routage Pelorin"_s},
                      WindyNameCase{"OneHundredAndFifty", u"  "_s + QString(150, u'a') + u"  "_s, QString(100, u'a')},
                      WindyNameCase{"EmojiAreOneCharacterEach", kWindyFamily.repeated(101), kWindyFamily.repeated(100)},
                      WindyNameCase{"DecomposedAccentsStayWhole", QString(99, u'a') + u"e\u0301e\u0301"_s,
                                    QString(99, u'a') + u"e\u0301"_s},
                      WindyNameCase{"TenThousand", QString(10'000, u'x'), QString(100, u'x')}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindyMarkerTest, OnlyTheSixIntervalsPass)
{
    for (const int allowed : {5, 15, 30, 45, 60, 90})
        EXPECT_EQ(RoutingService::windyMarkerInterval(allowed), allowed);
    // Other values become 60 instead of the nearest permitted one: 10 does not become 5 or 15, and
    // 120 does not become 90.
    for (const int other : {0, 10, -5, 61, 120, std::numeric_limits<int>::min()})
        EXPECT_EQ(RoutingService::windyMarkerInterval(other), 60) << other;
}

namespace {

/** A scripted reply to the share, and the page or the failure it gives. */
struct WindyReplyCase
{
    const char *name;
    ScriptedReply reply;
    QString outcome; ///< the page, or the failure's text

    friend void PrintTo(const WindyReplyCase &row, std::ostream *os) { *os << row.name; }
};

class WindyReplyTest : public ::testing::TestWithParam<WindyReplyCase>
{
};

// Folds success and failure into one text so that a table can hold either. A failure must also be
// local and carry no code, even when the server refused the request. Another type of exception is
// not caught here and fails the test.
QString windyOutcome(APIClient &client, const RtOptimizedRoute &route)
{
    try {
        return TestAsync::await(RoutingService::publishWindy(client, route, u"Glénan"_s, 30, u"v-1"_s)).toString();
    } catch (const RoutingFailure &failure) {
        EXPECT_TRUE(failure.isLocal);
        EXPECT_FALSE(failure.code);
        return failure.message;
    }
}

} // namespace

TEST_P(WindyReplyTest, ThePageIsOnlyAnHttpsAddress)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    server.setDefaultReply(GetParam().reply);
    APIClient client;
    EXPECT_EQ(windyOutcome(client, windyRoute(3)), GetParam().outcome);
    // One request per share: a refusal or an unusable page is not tried again.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].target, "/api/v1/routing/windy-shares");
}

// A page is accepted only as an https address with a host. Other schemes, a missing host, a
// malformed address and a null or absent url share one failure text. A url of the wrong type is
// different: the reply then fails to decode, with its own message. The 403 row replaces the
// server's text with a fixed one, whereas the 400 row passes the server's text on. The extra
// member x in the first row is ignored.
INSTANTIATE_TEST_SUITE_P(
    Replies, WindyReplyTest,
    ::testing::Values(
        WindyReplyCase{"Https", ScriptedReply::json(201, R"({"url":"https://www.windy.com/plugins/p?share=ab","x":1})"),
                       u"https://www.windy.com/plugins/p?share=ab"_s},
        WindyReplyCase{"PlainHttp", ScriptedReply::json(201, R"({"url":"http://www.windy.com/p?share=ab"})"),
                       windyText(RoutingService::kWindyFailedText)},
        WindyReplyCase{"Script", ScriptedReply::json(201, R"({"url":"javascript:alert"})"),
                       windyText(RoutingService::kWindyFailedText)},
        WindyReplyCase{"File", ScriptedReply::json(201, R"({"url":"file:///etc/passwd"})"),
                       windyText(RoutingService::kWindyFailedText)},
        WindyReplyCase{"NoHost", ScriptedReply::json(201, R"({"url":"https:///share"})"),
                       windyText(RoutingService::kWindyFailedText)},
        WindyReplyCase{"NotAnAddress", ScriptedReply::json(201, R"({"url":"https://exa mple.com/"})"),
                       windyText(RoutingService::kWindyFailedText)},
        WindyReplyCase{"NullUrl", ScriptedReply::json(201, R"({"url":null})"), windyText(RoutingService::kWindyFailedText)},
        WindyReplyCase{"NoUrl", ScriptedReply::json(201, "{}"), windyText(RoutingService::kWindyFailedText)},
        WindyReplyCase{"UrlNotText", ScriptedReply::json(201, R"({"url":3})"), u"Réponse inattendue du serveur."_s},
        WindyReplyCase{"Refused", ScriptedReply::json(403, R"({"error":"Interdit."})"), u"Accès refusé."_s},
        WindyReplyCase{"ServerText", ScriptedReply::json(400, R"({"error":"Champ « name » invalide."})"),
                       u"Champ « name » invalide."_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindyLocalTest, ARefusedRouteSendsNothingAndNoServerIsOffline)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    RtOptimizedRoute route = windyRoute(3);
    // A date without a time of day is not accepted as a point's time, although it is valid ISO
    // 8601.
    route.points[0].time = u"2026-07-05"_s;
    EXPECT_EQ(windyOutcome(client, route), windyText(RoutingService::kWindyInvalidText));
    EXPECT_EQ(windyOutcome(client, windyRoute(1)), windyText(RoutingService::kWindyCountText));
    // Both refusals come before the request is sent, so the server, which is listening, has seen
    // nothing.
    EXPECT_TRUE(server.requests().isEmpty());

    // The same client is used again, so this step relies on the address being read from the
    // configuration after the client is made.
    ASSERT_TRUE(AppConfig::setBaseURL(closedLoopbackUrl().toString()));
    EXPECT_EQ(windyOutcome(client, windyRoute(3)), u"Aucune connexion réseau."_s);
    EXPECT_FALSE(TestAsync::await(RoutingService::windyConfig(client))) << "no failure, only no configuration";
}

TEST(WindyConfigTest, AnyFailureGivesNoConfiguration)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient client;
    server.enqueue(ScriptedReply::json(200, R"({"enabled":true,"installUrl":"https://www.windy.com/plugins"})"));
    const std::optional<RtWindyConfig> config = TestAsync::await(RoutingService::windyConfig(client));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->enabled, true);
    EXPECT_EQ(config->installUrl, u"https://www.windy.com/plugins"_s);
    // A server error, a null body, a member of the wrong type and a refused login end in the same
    // empty optional. The body is printed to tell the iterations apart.
    for (const ScriptedReply &reply : {ScriptedReply::json(500, R"({"error":"Panne."})"), ScriptedReply::json(200, "null"),
                                       ScriptedReply::json(200, R"({"enabled":"oui"})"), ScriptedReply::json(401, "{}")}) {
        server.enqueue(reply);
        EXPECT_FALSE(TestAsync::await(RoutingService::windyConfig(client))) << reply.body.toStdString();
    }
    EXPECT_EQ(server.requests().constFirst().target, "/api/v1/routing/windy-config");
}

TEST(WindyServerTest, SharesARouteBesideTheAccountsOwnVessel)
{
    DevServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient owner;
    const PLUser skipper = TestAsync::await(owner.login(server.demoEmail(), server.demoPassword()));
    ASSERT_FALSE(skipper.vessels.empty());
    // A second account gives a vessel ID that exists but is not the skipper's. The hook answers
    // with deviceKeys as an object keyed by vessel ID, so the ID is read from its keys.
    const QJsonObject created = server.callTestHook(u"users"_s, {{u"email"_s, u"voisin@example.test"_s},
                                                                {u"password"_s, u"Brise-de-mer-1"_s},
                                                                {u"vessels"_s, QJsonArray{u"Ar Men"_s}}});
    const QString otherVessel = created.value(u"deviceKeys"_s).toObject().keys().constFirst();

    const QUrl alone = TestAsync::await(RoutingService::publishWindy(owner, windyRoute(3), u"Glénan"_s, 30, std::nullopt));
    // The longest accepted route, with an interval of 10 that is not among the six permitted ones:
    // neither stops the share.
    const QUrl beside =
        TestAsync::await(RoutingService::publishWindy(owner, windyRoute(10'000), u"Glénan"_s, 10, skipper.vessels[0].id));
    for (const QUrl &page : {alone, beside}) {
        EXPECT_EQ(page.scheme(), u"https"_s);
        EXPECT_TRUE(page.toString().startsWith(u"https://www.windy.com/plugins/pelorinlink?share="_s)) << page.toString().toStdString();
    }
    EXPECT_NE(alone, beside) << "each share has its own token";

    // A share that goes through returns "sent", which matches none of the expected texts, so a
    // wrongly accepted vessel fails the comparison. The return type is deduced, so both returns
    // have to be QStrings.
    const auto failure = [&](std::optional<QString> vessel) {
        try {
            (void)TestAsync::await(RoutingService::publishWindy(owner, windyRoute(3), u"Glénan"_s, 30, vessel));
        } catch (const RoutingFailure &error) {
            return error.message;
        }
        return u"sent"_s;
    };
    EXPECT_EQ(failure(otherVessel), u"Bateau introuvable."_s) << "another account's vessel answers as an unknown one";
    EXPECT_EQ(failure(u"v-inconnu"_s), u"Bateau introuvable."_s);
    // An empty ID is not treated as no vessel: it is refused, where nullopt above was accepted.
    EXPECT_EQ(failure(u""_s), u"Bateau introuvable."_s);

    const std::optional<RtWindyConfig> config = TestAsync::await(RoutingService::windyConfig(owner));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->enabled, true);
}
