// The recalculation of an active route: the request it sends, the retries from a start moved
// towards the first target, and the route and saved routing it makes of the page's answer.
#include "NavLayerFixture.h"

#include "Core/AppConfig.h"
#include "Routing/RtNavigationRouteBuilder.h"
#include "Waypoints/RouteRelauncher.h"

#include "Support/DevServer.h"

namespace {

// The time lies exactly on a minute, so the departure rounding leaves it at 14:05. One millisecond
// more, as in the DepartureRoundedUp row, already gives 14:06.
const QDateTime kRelaunchNow = QDateTime(QDate(2024, 6, 1), QTime(14, 5), Qt::UTC);

// The text must be valid JSON, since the result is dereferenced without a check. A typing error in
// a literal therefore shows up here and not as a failed comparison.
JSONValue parsed(const char *json)
{
    return *JSONValue::from(QByteArray(json));
}

// A null pointer in settings leaves the route without settings, which differs from the literal
// text null: that one stores a JSON null. The PresetsSail row uses the latter and still gets its
// request from the presets.
struct RequestCase
{
    const char *name;
    /** The route's stored settings, or none. */
    const char *settings;
    // Without presets an empty JSONValue is passed. Presets use other names than the request:
    // maxWind becomes maxWindKn, minTwa becomes minTwaDeg, and the first entry of
    // selectedWeatherModels becomes the single weatherModel. The propulsion mode "sail" asks for
    // the sailing profile, "both" and "engine_sail" ask for fastest.
    const char *presets;
    // The departure of the expected request comes from this time, rounded up to a whole minute.
    QDateTime now;
    /** The request without "origin", "destination" and "waypoints". */
    const char *expected;
};

class RelaunchRequestTest : public ::testing::TestWithParam<RequestCase>
{
};

// Start and destination are the same in all rows and are checked here once. What remains of the
// request is compared as a whole, so a key too many fails just like a missing one.
TEST_P(RelaunchRequestTest, BuildsTheRequestFromTheStoredSettingsOrThePresets)
{
    ActiveNavigationRoute route = eastboundRoute(u"a"_qs, 4);
    if (GetParam().settings)
        route.settings = parsed(GetParam().settings);
    // The position given here becomes the origin under the given name; it is not taken from the
    // route. Index 0 is the first waypoint still to do, so nothing of the route counts as passed.
    const JSONValue request = RouteRelauncher::buildRequest(route, {47.5, -4.5}, 0, u"Position du bateau"_qs,
                                                            GetParam().now,
                                                            GetParam().presets ? parsed(GetParam().presets) : JSONValue());
    // A copy, because the checked keys are erased from it below.
    JSONValue::Object rest = *request.asObject();
    EXPECT_EQ(rest[u"origin"_qs], JSONValue::object({{"lat", 47.5}, {"lon", -4.5}, {"name", "Position du bateau"}}));
    // The four waypoints start at longitude -4 and lie 0.1 degrees apart, so the last one has
    // index 3 and longitude -4 + 0.1 * 3. The sum is written out to give the same double as the
    // fixture.
    EXPECT_EQ(rest[u"destination"_qs], JSONValue::object({{"lat", 47}, {"lon", -4 + 0.1 * 3}, {"name", "Arrivée"}}));
    // Only the two keys checked above are removed. "waypoints" stays in the comparison, so a row
    // passes only if a route without passage points yields no such key.
    rest.erase(u"origin"_qs);
    rest.erase(u"destination"_qs);
    // The expected text is parsed and written again, so the line breaks and indentation of the raw
    // literals play no part. Comparing text also makes a failure print both requests in readable
    // form.
    EXPECT_EQ(QString::fromUtf8(JSONValue(rest).data()), QString::fromUtf8(parsed(GetParam().expected).data()));
}

// Stored settings win over the presets as a whole: in StoredHres the boat of the presets is
// ignored. With stored settings, missing constraints leave the key out and an empty zone list is
// dropped, whereas the way through the presets always writes a constraints object, if need be an
// empty one. Options that are no object are replaced by the default model. In both ways
// ecmwf_ifs_hres turns into ecmwf_ifs, while gfs or arome pass unchanged. A custom polar is sent
// only if it is enabled and the table has an entry for the chosen boat.
INSTANTIATE_TEST_SUITE_P(
    Rows, RelaunchRequestTest,
    ::testing::Values(
        RequestCase{"NothingStored", nullptr, nullptr, kRelaunchNow,
                    R"({"departure":"2024-06-01T14:05:00.000Z","profiles":["fastest"],
                        "options":{"weatherModel":"ecmwf_ifs"},"constraints":{}})"},
        RequestCase{"DepartureRoundedUp", nullptr, nullptr, kRelaunchNow.addMSecs(1),
                    R"({"departure":"2024-06-01T14:06:00.000Z","profiles":["fastest"],
                        "options":{"weatherModel":"ecmwf_ifs"},"constraints":{}})"},
        RequestCase{"StoredHres", R"({"boat":"First 27","profile":"sailing","exclusionZones":[{"id":"z"}],
                                      "options":{"weatherModel":"ecmwf_ifs_hres","useWaves":true},
                                      "constraints":{"maxWindKn":30}})",
                    R"({"boat":"ignored"})", kRelaunchNow,
                    R"({"departure":"2024-06-01T14:05:00.000Z","boat":"First 27","profiles":["sailing"],
                        "exclusionZones":[{"id":"z"}],"options":{"weatherModel":"ecmwf_ifs","useWaves":true},
                        "constraints":{"maxWindKn":30}})"},
        RequestCase{"StoredOtherModelNoZonesNoConstraints",
                    R"({"efficiency":0.9,"exclusionZones":[],"options":{"weatherModel":"gfs"}})", nullptr,
                    kRelaunchNow,
                    R"({"departure":"2024-06-01T14:05:00.000Z","efficiency":0.9,"profiles":["fastest"],
                        "options":{"weatherModel":"gfs"}})"},
        RequestCase{"StoredOptionsNotAnObject", R"({"options":3})", nullptr, kRelaunchNow,
                    R"({"departure":"2024-06-01T14:05:00.000Z","profiles":["fastest"],
                        "options":{"weatherModel":"ecmwf_ifs"}})"},
        RequestCase{"PresetsSail",
                    R"(null)",
                    R"({"boat":"Sun Fast","efficiency":0.8,"propulsionMode":"sail","useCurrents":true,
                        "tackPenaltyMinutes":3,"selectedWeatherModels":["arome","gfs"],"maxWind":25,"minTwa":40,
                        "customPolarEnabled":true,"customPolarSpeeds":{"Sun Fast":[[1,2]],"Other":[[3]]}})",
                    kRelaunchNow,
                    R"({"departure":"2024-06-01T14:05:00.000Z","boat":"Sun Fast","efficiency":0.8,
                        "profiles":["sailing"],
                        "options":{"useCurrents":true,"tackPenaltyMinutes":3,"weatherModel":"arome",
                                   "customPolarSpeeds":[[1,2]]},
                        "constraints":{"maxWindKn":25,"minTwaDeg":40}})"},
        RequestCase{"PresetsBothHresNoCustomPolarTable",
                    nullptr,
                    R"({"boat":"Sun Fast","propulsionMode":"both","selectedWeatherModels":["ecmwf_ifs_hres"],
                        "customPolarEnabled":true,"customPolarSpeeds":{"Other":[[3]]}})",
                    kRelaunchNow,
                    R"({"departure":"2024-06-01T14:05:00.000Z","boat":"Sun Fast","profiles":["fastest"],
                        "options":{"weatherModel":"ecmwf_ifs"},"constraints":{}})"},
        RequestCase{"PresetsEngineSailCustomPolarOff",
                    nullptr,
                    R"({"boat":"B","propulsionMode":"engine_sail","customPolarEnabled":false,
                        "customPolarSpeeds":{"B":[[3]]}})",
                    kRelaunchNow,
                    R"({"departure":"2024-06-01T14:05:00.000Z","boat":"B","profiles":["fastest"],
                        "options":{"weatherModel":"ecmwf_ifs"},"constraints":{}})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RelaunchGeometryTest, PassagePointsAheadAndTheShiftedStart)
{
    // Five waypoints at longitudes -4, -3.9, -3.8, -3.7 and -3.6. No passage points are set yet,
    // and the first check expects an empty list for that.
    ActiveNavigationRoute route = eastboundRoute(u"a"_qs, 5);
    EXPECT_TRUE(NavRouteState::remainingPassagePoints(route, 3).empty());
    route.passagePoints = std::vector<RouteWaypoint>{{47.01, -3.8, u"P2"_qs, {}, {}}, {46.99, -3.7, u"P3"_qs, u"soft"_qs, 0.5}};
    // Waypoint 3 lies at -3.7. P2 at -3.8 is behind it and falls away; P3, level with the target
    // itself, still counts as ahead.
    EXPECT_EQ(NavRouteState::remainingPassagePoints(route, 3).size(), 1u);
    // Without a first waypoint to do, nothing is known to be passed and both points stay.
    EXPECT_EQ(NavRouteState::remainingPassagePoints(route, std::nullopt).size(), 2u);

    // The request must carry the same selection as remainingPassagePoints, here P3 alone, together
    // with its kind and radius.
    const JSONValue request = RouteRelauncher::buildRequest(route, {47, -4}, 3, u"Bateau"_qs, kRelaunchNow, {});
    EXPECT_EQ(*request["waypoints"], JSONValue::array({JSONValue::object(
                                          {{"lat", 46.99}, {"lon", -3.7}, {"name", "P3"}, {"kind", "soft"}, {"radiusNm", 0.5}})}));

    // towards the first passage point: due east at 47° N
    const JSONValue east = RouteRelauncher::shiftedOrigin(
        JSONValue::object({{"origin", JSONValue::object({{"lat", 47}, {"lon", -4}, {"name", "B"}})},
                           {"waypoints", JSONValue::array({JSONValue::object({{"lat", 47}, {"lon", -3}})})}}),
        1.5);
    // A move due east must leave the latitude as it is.
    EXPECT_DOUBLE_EQ(*(*east["origin"])["lat"]->asDouble(), 47);
    // 1.5 nautical miles are 1.5 / 60 = 0.025 degrees of latitude. A degree of longitude is
    // shorter by the cosine of the latitude, about 0.682 at 47 degrees, so the start moves by
    // about 0.0367 degrees to roughly -3.9633. The tolerance only absorbs rounding in the cosine.
    EXPECT_NEAR(*(*east["origin"])["lon"]->asDouble(), -4 + 0.025 / std::cos(47 * M_PI / 180), 1e-12);
    // Moving the start replaces its coordinates but keeps its name, which later names the origin
    // of the new route.
    EXPECT_EQ(*(*east["origin"])["name"], JSONValue("B"));

    // no passage point: towards the destination; at the equator due north
    const JSONValue north = RouteRelauncher::shiftedOrigin(
        JSONValue::object({{"origin", JSONValue::object({{"lat", 0}, {"lon", 10}})},
                           {"destination", JSONValue::object({{"lat", 1}, {"lon", 10}})}}),
        1.5);
    // The same 0.025 degrees, this time wholly in latitude, with the longitude unchanged.
    EXPECT_DOUBLE_EQ(*(*north["origin"])["lat"]->asDouble(), 0.025);
    EXPECT_DOUBLE_EQ(*(*north["origin"])["lon"]->asDouble(), 10);

    // a target on the start moves it north
    const JSONValue same = RouteRelauncher::shiftedOrigin(
        JSONValue::object({{"origin", JSONValue::object({{"lat", 0}, {"lon", 10}})}}), 3);
    // 3 / 60 = 0.05 degrees. This request has neither passage points nor a destination, so there
    // is no direction to take from it and north serves as the fallback.
    EXPECT_DOUBLE_EQ(*(*same["origin"])["lat"]->asDouble(), 0.05);

    // The latitude is text and not a number. A start that cannot be read is not moved, and the
    // request comes back unchanged.
    const JSONValue noLat = JSONValue::object({{"origin", JSONValue::object({{"lat", "47"}, {"lon", 1}})}});
    EXPECT_EQ(RouteRelauncher::shiftedOrigin(noLat, 3), noLat);
}

// One answer with good, rounded, incomplete and wrongly typed values goes through navigationRoute
// in a single call; the checks below go field by field.
TEST(RelaunchResultTest, TheChosenRouteBecomesAnActiveRoute)
{
    // The 3 among the waypoints is no object and must vanish without taking the passage point
    // before it along.
    const JSONValue request = parsed(R"({"origin":{"lat":47.1,"lon":-4.1,"name":"Bateau"},
        "destination":{"lat":47.5,"lon":-3.5,"name":"Port"},"boat":"B","profiles":["sailing"],
        "waypoints":[{"lat":47.2,"lon":-4,"name":"P","kind":"soft"},3],
        "options":{"weatherModel":"gfs","useWaves":true},"exclusionZones":[{"id":"z"}]})");
    // The middle entry of "points" is a plain text, and the last point lacks most fields. The
    // entry in windBands has only a key, and the second pointOfSail entry has zero hours.
    const JSONValue chosen = parsed(R"({"id":"gfs-abcd1234-r1","profile":"sailing","weatherModel":"gfs",
        "distanceNm":12.5,"durationH":2,"maxTwsKn":14,"averageSogKn":5.25,"tackCount":2.9,
        "analysis":{"sailPercent":90,"averageGustKn":16.25,
                    "pointOfSail":[{"key":"b","label":"Bon plein","hours":1,"percent":50},
                                   {"key":"z","label":"Rien","hours":0,"percent":0}],
                    "windBands":[{"key":"x"}]},
        "points":[{"lat":47.1,"lon":-4.1,"time":"2024-06-01T14:05:00Z","cogDeg":44.44,"sogKn":5.55,
                   "headingDeg":40.5,"stwKn":5.25,"twaDeg":-60.4,"engine":false,"sail":"","manoeuvre":""},
                  "odd",
                  {"lat":47.5,"lon":-3.5,"sogKn":6.06,"engine":true,"sail":"GV","twsKn":"12"}]})");
    // The caller supplies the id, the name and the creation time; places and settings come from
    // the request, the points and figures from the chosen route.
    const ActiveNavigationRoute route =
        RouteRelauncher::navigationRoute(u"old"_qs, u"Route du matin"_qs, request, chosen, 1234);
    EXPECT_EQ(route.id, u"old"_qs);
    EXPECT_EQ(route.createdAt, 1234);
    EXPECT_EQ(route.origin, (RouteLocation{47.1, -4.1, u"Bateau"_qs}));
    // The unreadable point still takes up a place, so positions in the answer and in the route
    // stay the same.
    ASSERT_EQ(route.waypoints.size(), 3u);
    const NavigationRouteWaypoint &first = route.waypoints[0];
    // Names are counted from 1 with two digits. The last waypoint is the exception further down:
    // it bears the name of the destination.
    EXPECT_EQ(first.name, u"WP 01"_qs);
    // The course over ground goes into headingDeg unrounded. The headingDeg of the answer, 40.5,
    // goes into capDeg instead, so the two are easily mixed up.
    EXPECT_EQ(first.headingDeg, 44.44);
    EXPECT_EQ(first.capDeg, 41); // half away from zero
    // Speeds are kept to one decimal, with halves rounded up: 5.25 becomes 5.3.
    EXPECT_EQ(first.stwKn, 5.3);
    // Angles are rounded to whole degrees and keep their sign: -60.4 becomes -60.
    EXPECT_EQ(first.twaDeg, -60);
    EXPECT_FALSE(first.engine);
    EXPECT_FALSE(first.sail);
    EXPECT_EQ(first.manoeuvre, QString());
    // Apart from its name, the entry that was no object must equal a default waypoint, so no value
    // of a neighbouring point may slip into it.
    NavigationRouteWaypoint odd;
    odd.name = u"WP 02"_qs;
    EXPECT_EQ(route.waypoints[1], odd);
    EXPECT_EQ(route.waypoints[2].name, u"Port"_qs);
    EXPECT_EQ(route.waypoints[2].engine, true);
    EXPECT_EQ(route.waypoints[2].sail, u"GV"_qs);
    EXPECT_FALSE(route.waypoints[2].twsKn); // a number written as text is no number

    ASSERT_TRUE(route.summary);
    EXPECT_EQ(route.summary->averageSogKn, 5.3);
    // The answer gives no maximum speed, so it is taken from the points: the larger of 5.55 and
    // 6.06, rounded to 6.1.
    EXPECT_EQ(route.summary->maxSogKn, 6.1);
    EXPECT_EQ(route.summary->averageGustKn, 16.3);
    // A count is cut off and not rounded, so 2.9 gives 2.
    EXPECT_EQ(route.summary->tackCount, 2);
    // A count the answer lacks stays absent and does not become 0.
    EXPECT_FALSE(route.summary->gybeCount);
    // The share with zero hours is left out, so only "Bon plein" remains.
    ASSERT_EQ(route.summary->pointOfSail.size(), 1u);
    // An entry with nothing but a key is dropped, which leaves this list empty. The missing list
    // of speed bands below ends up empty as well.
    EXPECT_TRUE(route.summary->windBands.empty());
    EXPECT_EQ(route.summary->sogBands, std::vector<RouteDistributionItem>{});

    ASSERT_TRUE(route.passagePoints);
    // The passage points come from the request. The missing radius stays absent.
    EXPECT_EQ(*route.passagePoints, (std::vector<RouteWaypoint>{{47.2, -4, u"P"_qs, u"soft"_qs, std::nullopt}}));
    // The settings hold a single "profile" where the request has the list "profiles". Constraints
    // were not in the request and are not added. buildRequest reads this same shape when the route
    // is recalculated again.
    EXPECT_EQ(*route.settings, parsed(R"({"boat":"B","profile":"sailing","exclusionZones":[{"id":"z"}],
                                           "options":{"weatherModel":"gfs","useWaves":true}})"));
}

// Thinning must respect the limit exactly and keep both ends, since the first and last points are
// the start and the arrival of a route.
TEST(RelaunchResultTest, SavedCopiesStaySmall)
{
    JSONValue::Array points;
    for (int i = 0; i < 1500; ++i)
        points.emplace_back(i);
    const JSONValue::Array sampled = RouteRelauncher::sampleEvenly(points, 1200);
    ASSERT_EQ(sampled.size(), 1200u);
    EXPECT_EQ(sampled.front(), JSONValue(0));
    EXPECT_EQ(sampled.back(), JSONValue(1499));
    // A list exactly at the limit is not shortened.
    points.resize(1200);
    EXPECT_EQ(RouteRelauncher::sampleEvenly(points, 1200).size(), 1200u);
    // One entry over the limit costs one entry. A whole-number step would have to be 2 and leave
    // just 51 of the 101.
    EXPECT_EQ(RouteRelauncher::sampleEvenly(JSONValue::Array(101, JSONValue(1)), 100).size(), 100u);
    // compact drops "isochrones" here and thins "points" to 1200 in the same way as sampleEvenly.
    EXPECT_EQ(RouteRelauncher::compact(JSONValue::object({{"isochrones", 1}, {"points", JSONValue(JSONValue::Array(1500))}})),
              JSONValue::object({{"points", JSONValue(RouteRelauncher::sampleEvenly(JSONValue::Array(1500), 1200))}}));
}

/**
 * The run against a page-less services engine whose "route" service answers from a script,
 * and the devserver for the saved routing.
 */
class RelaunchRunTest : public NavLayerFixture
{
protected:
    // The members below are initialised before this body runs. The base URL is set before the
    // login, so that the login already goes to the devserver.
    RelaunchRunTest()
    {
        // This takes the place of the page. It records the request of each attempt and hands out
        // the scripted answers in order, one per call. Once they are used up it replies with an
        // empty value, so a call too many shows in the number of requests.
        services.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            EXPECT_EQ(function, u"route"_qs);
            requests.push_back(*arguments["request"]);
            // The answer is copied out before the erase below removes it from the list.
            const JSONValue reply = answers.empty() ? JSONValue() : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            co_return reply;
        });
        services.setReady(true);
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
    }

    // The shape in which the page refuses a request. The code decides about a retry:
    // NO_FEASIBLE_ROUTE leads to one, WEATHER_MISSING does not.
    static JSONValue noRoute(const char *code)
    {
        return JSONValue::object({{"ok", false}, {"error", "Pas de route."}, {"code", code}});
    }
    // The shape of a successful answer: the result sits under "value", and json must be valid, as
    // for parsed.
    static JSONValue routes(const char *json) { return JSONValue::object({{"ok", true}, {"value", parsed(json)}}); }

    // Runs the recalculation to its end on the fixture's route. The text passed here is the name
    // under which the routing is saved on the server.
    RouteRelauncher::Outcome run(const JSONValue &request)
    {
        return TestAsync::await(RouteRelauncher::relaunch(route, request, u"Route · 14:05"_qs,
                                                          {services, client, *store}));
    }
    // Returns the error the run ended with, or nothing if it succeeded. Other exception types are
    // not caught and fail the test.
    std::optional<EngineError> failure(const JSONValue &request)
    {
        try {
            (void)run(request);
        } catch (const EngineError &error) {
            return error;
        }
        return std::nullopt;
    }

    DevServer server;
    MapEngine services{u"services"_qs};
    // Filled by a test before the run and emptied from the front by the page call.
    std::vector<JSONValue> answers;
    // Collects the requests of several runs in one test, so a test that counts them for a second
    // run has to clear the list first.
    std::vector<JSONValue> requests;
    ActiveNavigationRoute route = eastboundRoute(u"a"_qs, 3);
    // Must stay below route, because members are initialised in the order of their declaration and
    // this one is built from it.
    JSONValue request = RouteRelauncher::buildRequest(route, {47, -4.2}, 0, u"Bateau"_qs, kRelaunchNow, {});
};

TEST_F(RelaunchRunTest, RetriesFromStartsMovedTowardsTheTarget)
{
    // The refusal uses up the unmoved start, and the second answer meets the start moved by 1.5
    // miles. Its first route has another profile than the requested "fastest" and no points; the
    // second one matches.
    answers = {noRoute("NO_FEASIBLE_ROUTE"),
               routes(R"({"routes":[{"id":"r1","profile":"other"},{"profile":"fastest","points":[{"lat":1,"lon":2}]}],
                          "forecast":{"modelRunAt":"2024-06-01T12:00:00Z"},"warnings":["attention",4]})")};
    // Another route is in navigation too, to show that only the one with the same id is replaced.
    store->sendRoute(eastboundRoute(u"b"_qs, 2));
    store->sendRoute(route);
    const RouteRelauncher::Outcome outcome = run(request);
    ASSERT_EQ(requests.size(), 2u);
    // The first attempt always uses the request as given, without a shift.
    EXPECT_EQ(requests[0], request);
    EXPECT_EQ(requests[1], RouteRelauncher::shiftedOrigin(request, 1.5));
    EXPECT_EQ(outcome.originShiftNm, 1.5);
    EXPECT_TRUE(outcome.savedInRouting);
    // The 4 among the warnings is no text and is left out.
    EXPECT_EQ(outcome.warnings, std::vector<QString>{u"attention"_qs});
    // The new route starts where the successful attempt started, not at the boat's position in the
    // first request.
    EXPECT_EQ(outcome.route.origin.lat, *(*requests[1]["origin"])["lat"]->asDouble());
    EXPECT_EQ(outcome.route.origin.name, u"Bateau"_qs);
    // the route of the requested profile replaces the old one, first in navigation
    ASSERT_EQ(store->activeRoutes().size(), 2u);
    EXPECT_EQ(store->activeRoutes()[0], outcome.route);
    // One waypoint proves the choice by profile, as the route listed first has no points at all.
    ASSERT_EQ(outcome.route.waypoints.size(), 1u);
    const QString settingsModel = *(*(*outcome.route.settings)["options"])["weatherModel"]->asString();
    EXPECT_EQ(settingsModel, u"ecmwf_ifs"_qs);

    // Asks the server itself, so the check covers what was really stored and not just the flag in
    // the outcome.
    const auto saved = TestAsync::await(client.get<JSONValue>(u"account/routes"_qs, {}));
    ASSERT_EQ((*saved["routes"]).asArray()->size(), 1u);
    EXPECT_EQ(*(*saved["routes"]).asArray()->front()["name"], JSONValue("Route · 14:05"));
}

TEST_F(RelaunchRunTest, FailuresEndTheRunAndLeaveNavigationAlone)
{
    // Three refusals for three attempts: at the start itself, then 1.5 and 3 miles from it. After
    // the third the run gives up and passes on the page's error code.
    answers = {noRoute("NO_FEASIBLE_ROUTE"), noRoute("NO_FEASIBLE_ROUTE"), noRoute("NO_FEASIBLE_ROUTE")};
    auto error = failure(request);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), u"NO_FEASIBLE_ROUTE"_qs);
    EXPECT_EQ(requests.size(), 3u);
    // The shift is measured from the original start and does not add up: the last attempt is 3
    // miles away, not 4.5.
    EXPECT_EQ(requests[2], RouteRelauncher::shiftedOrigin(request, 3));

    // Otherwise the three requests of the first run would be included in the count below.
    requests.clear();
    answers = {noRoute("WEATHER_MISSING")};
    error = failure(request);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), u"WEATHER_MISSING"_qs);
    // A moved start would not bring missing weather data, so this refusal ends the run after one
    // attempt.
    EXPECT_EQ(requests.size(), 1u);

    // A successful answer without routes is an error as well. It has a message of its own but no
    // code, since the page gave none.
    answers = {routes(R"({"routes":[]})")};
    error = failure(request);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), RouteRelauncher::kNoRouteText);
    EXPECT_FALSE(error->code());
    // After three failed runs the store is still empty: a route enters navigation only once it has
    // been computed.
    EXPECT_TRUE(store->activeRoutes().empty());
}

TEST_F(RelaunchRunTest, ARefusedSaveKeepsTheNewRoute)
{
    (void)server.callTestHook(QStringLiteral("faults"), QJsonObject{{QStringLiteral("path"), QStringLiteral("/api/v1/account/routes")},
                                                                    {QStringLiteral("method"), QStringLiteral("POST")},
                                                                    {QStringLiteral("status"), 500},
                                                                    {QStringLiteral("body"), QStringLiteral("{}")}});
    // The only route names no profile, yet it is used although the request asks for "fastest".
    answers = {routes(R"({"routes":[{"id":"r1"}],"isochrones":[{"time":1,"points":[1],"extra":2}]})")};
    const RouteRelauncher::Outcome outcome = run(request);
    // The server's 500 is reported through this flag and not thrown, because the new route is
    // already usable without the saved copy.
    EXPECT_FALSE(outcome.savedInRouting);
    EXPECT_EQ(outcome.originShiftNm, 0);
    ASSERT_EQ(store->activeRoutes().size(), 1u);
    // The new route keeps the id of the old one, by which the store recognises it.
    EXPECT_TRUE(store->activeRoutes()[0].id == u"a"_qs);
}

/** A route computed by the routing screen and the model the relaunch asks for again. */
struct HandOverCase
{
    const char *name;
    RtRouteProfile profile;
    // Without a value the computed route names no model of its own, and the one in the request
    // applies.
    std::optional<QString> routeModel;
    QString relaunchedModel;
};

// GoogleTest finds this function by the parameter's type and prints the row's name in place of the
// raw bytes.
void PrintTo(const HandOverCase &row, std::ostream *os) { *os << row.name; }

class RelaunchHandOverTest : public ::testing::TestWithParam<HandOverCase>
{
};

// Fills optional parts such as the radius of the passage point, the exclusion zone, the sails and
// the constraints, so that a value lost on the way to the relaunch shows up in a comparison.
RoutingRequest handOverRequest()
{
    RoutingRequest request;
    request.origin = {46.15, -1.15, u"La Rochelle"_qs};
    request.destination = {46.72, -2.35, u"Île d’Yeu"_qs};
    request.waypoints = std::vector<RouteWaypoint>{{46.3, -1.5, u"Chauveau"_qs, u"soft"_qs, 0.5}};
    request.exclusionZones =
        std::vector<RoutingExclusionZone>{{u"Parc à huîtres"_qs, {{46.2, -1.3}, {46.25, -1.3}, {46.25, -1.25}}}};
    request.departure = u"2024-06-01T08:00:00.000Z"_qs;
    request.boat = u"cruiser_40ft"_qs;
    request.efficiency = 0.85;
    // Two profiles are asked for, but a computed route has one. The relaunch must then ask for
    // that one alone.
    request.profiles = {RtRouteProfile::sailing, RtRouteProfile::fastest};
    request.options.useWaves = false;
    request.options.isochroneIntervalMinutes = 15;
    request.options.tackPenaltyMinutes = 3;
    request.options.weatherModel = u"arpege"_qs;
    request.options.waveModel = u"ecmwf_wam025"_qs;
    request.options.sailConfigurationEnabled = true;
    request.options.sails = {{u"genoa"_qs, u"Génois"_qs, 40, 150, 0, 25}};
    request.constraints.maxWindKn = 28;
    request.constraints.coastBufferNm = 1;
    return request;
}

// The settings the routing screen stores with a route are read back by navigation's relaunch,
// after a trip through the stored route's own JSON, as the same request but for its start.
TEST_P(RelaunchHandOverTest, RelaunchAsksForTheRouteAsComputed)
{
    const RoutingRequest request = handOverRequest();
    RtOptimizedRoute computed;
    computed.profile = GetParam().profile;
    computed.weatherModel = GetParam().routeModel;
    // The points are an hour apart and end at 46.55, -1.95, short of the destination. Taking the
    // last point for the destination would therefore fail the comparison below.
    for (int i = 0; i < 3; ++i) {
        RtRoutePoint point;
        point.lat = 46.15 + 0.2 * i;
        point.lon = -1.15 - 0.4 * i;
        point.time = QDateTime(QDate(2024, 6, 1), QTime(8 + i, 0), Qt::UTC).toString(Qt::ISODateWithMs);
        computed.points.push_back(point);
    }
    const RtNavigationRouteBuilder::Made made = RtNavigationRouteBuilder::make(
        u"nav-1"_qs, u"Vers l’Île d’Yeu"_qs, request.origin, request.destination, computed, request.waypoints,
        RtNavigationRouteBuilder::settings(request, computed));
    // If the zones had been left out of the settings, the later comparison of the zones could not
    // succeed, so the test stops here with the clearer reason.
    ASSERT_FALSE(made.exclusionZonesLeftOut);
    // Writing and reading the route once also catches fields that exist in memory but get lost in
    // the stored JSON.
    const auto stored = JSONDecode::decode<ActiveNavigationRoute>(made.route.toJSON().data());

    const JSONValue relaunch =
        RouteRelauncher::buildRequest(stored, {46.16, -1.16}, 0, u"Bateau"_qs, kRelaunchNow, JSONValue());
    // Decoding into the routing screen's own type allows a comparison field by field. Origin and
    // departure are not compared, as the relaunch sets both anew.
    const auto asked = JSONDecode::decode<RoutingRequest>(relaunch.data());
    EXPECT_EQ(asked.destination, request.destination);
    EXPECT_EQ(asked.waypoints, request.waypoints);
    EXPECT_EQ(asked.exclusionZones, request.exclusionZones);
    EXPECT_EQ(asked.boat, request.boat);
    EXPECT_EQ(asked.efficiency, request.efficiency);
    EXPECT_EQ(asked.profiles, std::vector<RtRouteProfile>{GetParam().profile});
    // Only the weather model may differ from the original options. Values such as useWaves = false
    // must survive and not fall back to a default.
    RoutingOptions options = request.options;
    options.weatherModel = GetParam().relaunchedModel;
    EXPECT_EQ(asked.options, options);
    EXPECT_EQ(asked.constraints, request.constraints);
}

// In the first row the route's "icon" wins over the request's "arpege"; in the second the route
// has no model and "arpege" remains.
INSTANTIATE_TEST_SUITE_P(
    Routes, RelaunchHandOverTest,
    ::testing::Values(HandOverCase{"SailingWithItsOwnModel", RtRouteProfile::sailing, u"icon"_qs, u"icon"_qs},
                      HandOverCase{"FastestWithTheRequestsModel", RtRouteProfile::fastest, std::nullopt, u"arpege"_qs},
                      // The relaunch asks for the quarter-degree run of the 9 km model.
                      HandOverCase{"HighResolutionModel", RtRouteProfile::sailing, u"ecmwf_ifs_hres"_qs,
                                   u"ecmwf_ifs"_qs}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
