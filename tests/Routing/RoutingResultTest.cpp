/*
 * Reads short hand-written JSON texts and compares the records with expected ones built in C++, to
 * pin which damage falls back to a member's default and which makes the whole read throw. The
 * result and route tables start from a default record and let a row's lambda set what differs, so
 * an empty lambda claims that the text reads like the default. Routes go through the result
 * decoder too, wrapped by `routeFrom`, because a fallback can empty the list around them. Further
 * tests cover writing, fresh ids, the top speed, saved routes, route order and numbers that are
 * not finite.
 */
#include "Core/APIError.h"
#include "Routing/Wire/RoutingResult.h"
#include "RoutingTestPrint.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <functional>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

RoutingResult resultFrom(const QByteArray &text)
{
    return JSONDecode::record<RoutingResult>(text);
}

// `members` is the inside of a JSON object without its braces: `"durationH":12` gives
// `{"routes":[{"id":"R","durationH":12}]}`. The fixed id is needed because a route without one
// gets a random id and would compare unequal to the expected route. An empty text adds no comma,
// which would make the JSON invalid.
RtOptimizedRoute routeFrom(const QByteArray &members)
{
    const RoutingResult result = resultFrom(R"({"routes":[{"id":"R")" + (members.isEmpty() ? QByteArray() : "," + members)
                                            + "}]}");
    // One entry that is not an object empties the whole list, and `front()` on an empty vector is
    // undefined. ADD_FAILURE marks the test failed and goes on, since an ASSERT cannot be used in
    // a function that returns a value.
    if (result.routes.size() != 1) {
        ADD_FAILURE() << "the route list fell back";
        return {};
    }
    return result.routes.front();
}

struct ResultReadCase
{
    // Becomes the end of the test's name, so it must be unique within its suite and hold letters,
    // digits and underscores.
    const char *name;
    QByteArray text;
    // Gets a default record and sets just the members that `text` is expected to fill.
    std::function<void(RoutingResult &)> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; otherwise a failure would print the raw bytes of the struct.
void PrintTo(const ResultReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoutingResultReadTest : public ::testing::TestWithParam<ResultReadCase>
{
};

TEST_P(RoutingResultReadTest, DamageTakesTheMemberDefault)
{
    RoutingResult expected;
    GetParam().expected(expected);
    EXPECT_EQ(resultFrom(GetParam().text), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EngineReplies, RoutingResultReadTest,
    ::testing::Values(
        ResultReadCase{"EmptyObject", "{}", [](RoutingResult &) {}},
        ResultReadCase{"NullForecastIsTheEmptyObject", R"({"forecast":null})", [](RoutingResult &) {}},
        ResultReadCase{"NumberForecastStays", R"({"forecast":3,"diagnostics":[true]})",
                       [](RoutingResult &r) {
                           // `forecast` and `diagnostics` take JSON of other kinds as it is: a
                           // number and an array both stay. The row above shows the exception, a
                           // null that reads as the empty object.
                           r.forecast = JSONValue(3);
                           r.diagnostics = JSONValue::array({true});
                       }},
        ResultReadCase{"OneRouteNotAnObjectEmptiesTheList", R"({"routes":[{"id":"A"},7]})", [](RoutingResult &) {}},
        ResultReadCase{"IsochroneNotAnObjectEmptiesTheList", R"({"isochrones":[{"time":"t"},"x"]})",
                       [](RoutingResult &) {}},
        ResultReadCase{"WarningsWithANumber", R"({"warnings":["a",1],"requestId":5})", [](RoutingResult &) {}},
        ResultReadCase{"WarningsAndRequestId", R"({"warnings":["a","b"],"requestId":"q1"})",
                       [](RoutingResult &r) {
                           // In the row above, one number among the warnings drops the whole list,
                           // and a number as `requestId` leaves it empty.
                           r.warnings = {u"a"_s, u"b"_s};
                           r.requestId = u"q1"_s;
                       }},
        ResultReadCase{"EndpointsWithoutDestination", R"({"resolvedEndpoints":{"origin":{"lat":1,"lon":2}}})",
                       [](RoutingResult &) {}},
        ResultReadCase{"EndpointsWithTextLatitude",
                       R"({"resolvedEndpoints":{"origin":{"lat":"1","lon":2},"destination":{"lat":3,"lon":4}}})",
                       [](RoutingResult &) {}},
        ResultReadCase{"Endpoints", R"({"resolvedEndpoints":{"origin":{"lat":1,"lon":2},"destination":{"lat":3,"lon":4}}})",
                       [](RoutingResult &r) { r.resolvedEndpoints = RoutingResult::ResolvedEndpoints{{1, 2}, {3, 4}}; }},
        ResultReadCase{"IsochroneWithVectorWithoutWindSpeed",
                       R"({"isochrones":[{"time":"t","points":[[5.1,43.2,9],[5.2]],)"
                       R"("vectors":[{"lat":1,"lon":2,"twsKn":3,"twdFromDeg":4},{"lat":1,"lon":2,"twdFromDeg":4}]}]})",
                       [](RoutingResult &r) {
                           // The second vector lacks `twsKn`, which makes all of `vectors` absent
                           // although the first one is complete. The isochrone keeps its time and
                           // points, and the points may differ in length.
                           r.isochrones = {RtRouteIsochrone{u"t"_s, {{5.1, 43.2, 9}, {5.2}}, std::nullopt, std::nullopt}};
                       }},
        ResultReadCase{"IsochroneWithDamagedPosition", R"({"isochrones":[{"time":"t","points":[[5.1,"43"]],"segments":[]}]})",
                       [](RoutingResult &r) {
                           // One text coordinate empties all the points, not just its own.
                           // `segments` was given as `[]`, so it is present and empty, which is
                           // not the same as `nullopt`.
                           r.isochrones = {RtRouteIsochrone{u"t"_s, {}, std::vector<std::vector<std::vector<double>>>{},
                                                            std::nullopt}};
                       }},
        ResultReadCase{"MinusZeroEqualsZero", R"({"isochrones":[{"time":"t","points":[[-0.0,-0]]}]})",
                       [](RoutingResult &r) {
                           // Floating-point comparison holds -0.0 and 0.0 equal; comparing the
                           // bytes of the numbers would tell them apart.
                           r.isochrones = {RtRouteIsochrone{u"t"_s, {{0, 0}}, std::nullopt, std::nullopt}};
                       }}),
    [](const auto &info) { return std::string(info.param.name); });

struct RouteReadCase
{
    const char *name;
    QByteArray members;
    std::function<void(RtOptimizedRoute &)> expected;
};

void PrintTo(const RouteReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoutingRouteReadTest : public ::testing::TestWithParam<RouteReadCase>
{
};

TEST_P(RoutingRouteReadTest, DamageTakesTheMemberDefault)
{
    RtOptimizedRoute expected;
    // `routeFrom` writes this id into its text, so the expected route needs it before the row's
    // own changes.
    expected.id = u"R"_s;
    GetParam().expected(expected);
    EXPECT_EQ(routeFrom(GetParam().members), expected);
}

// Leaves the other members at their defaults, which is also what reading a point with just `lat`
// and `lon` gives.
RtRoutePoint routePoint(double lat, double lon)
{
    RtRoutePoint point;
    point.lat = lat;
    point.lon = lon;
    return point;
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RoutingRouteReadTest,
    ::testing::Values(
        RouteReadCase{"Nothing", "", [](RtOptimizedRoute &) {}},
        RouteReadCase{"UnknownProfile", R"("profile":"motor")", [](RtOptimizedRoute &) {}},
        RouteReadCase{"NullProfile", R"("profile":null)", [](RtOptimizedRoute &) {}},
        RouteReadCase{"FastestProfile", R"("profile":"fastest")",
                      [](RtOptimizedRoute &r) { r.profile = RtRouteProfile::fastest; }},
        RouteReadCase{"DurationAsText", R"("durationH":"12")", [](RtOptimizedRoute &) {}},
        RouteReadCase{"DurationAsNumber", R"("durationH":12)", [](RtOptimizedRoute &r) { r.durationH = 12; }},
        RouteReadCase{"TackCountFraction", R"("tackCount":3.7,"gybeCount":-2.5)",
                      [](RtOptimizedRoute &r) {
                          // Fractions are cut toward zero: 3.7 gives 3 and -2.5 gives -2, where
                          // rounding down would give -3. The rows below show that the text "3" is
                          // not converted, and that 1e19, beyond the signed 64-bit limit of about
                          // 9.22e18, takes the default.
                          r.tackCount = 3;
                          r.gybeCount = -2;
                      }},
        RouteReadCase{"TackCountAsText", R"("tackCount":"3")", [](RtOptimizedRoute &) {}},
        RouteReadCase{"CountBeyond64Bits", R"("tackCount":1e19,"gybeCount":-1e300)", [](RtOptimizedRoute &) {}},
        RouteReadCase{"PointWithOnlyAPosition", R"("points":[{"lat":43.1,"lon":5.2}])",
                      [](RtOptimizedRoute &r) { r.points = {routePoint(43.1, 5.2)}; }},
        RouteReadCase{"PointEngineAsNumber", R"("points":[{"lat":1,"lon":2,"engine":1,"sail":"Spi","gustKn":"9"}])",
                      [](RtOptimizedRoute &r) {
                          // Damage inside a point stays there: the number for `engine` and the
                          // text for `gustKn` fall back, while the position and `sail` are kept.
                          // An entry that is no object, as in the next row, empties the list.
                          r.points = {routePoint(1, 2)};
                          r.points[0].sail = u"Spi"_s;
                      }},
        RouteReadCase{"PointNotAnObjectEmptiesPoints", R"("points":[{"lat":1,"lon":2},[1,2]])",
                      [](RtOptimizedRoute &) {}},
        RouteReadCase{"ExplanationWithNull", R"("explanation":["a",null])", [](RtOptimizedRoute &) {}},
        RouteReadCase{"PassagesWithOneWithoutTime",
                      R"("waypointPassages":[{"lat":1,"lon":2,"radiusNm":0.5,"closestApproachNm":0.1,"time":"t"},)"
                      R"({"lat":1,"lon":2,"radiusNm":0.5,"closestApproachNm":0.1}],"distanceNm":40)",
                      [](RtOptimizedRoute &r) { r.distanceNm = 40; }},
        RouteReadCase{"SinglePassageWithTextKind",
                      R"("waypointPassage":{"lat":1,"lon":2,"kind":3,"radiusNm":0.5,"closestApproachNm":0.1,"time":"t"})",
                      [](RtOptimizedRoute &) {}},
        RouteReadCase{"SinglePassage",
                      R"("waypointPassage":{"lat":1,"lon":2,"name":null,"kind":"soft","radiusNm":0.5,)"
                      R"("closestApproachNm":0.1,"time":"t"})",
                      [](RtOptimizedRoute &r) {
                          // A null `name` counts as absent, but the other members are strict: in
                          // the row above, a number as `kind` drops the whole passage.
                          r.waypointPassage = RtWaypointPassage{1, 2, std::nullopt, u"soft"_s, 0.5, 0.1, u"t"_s};
                      }},
        RouteReadCase{"PointOfSailRowWithoutPercent",
                      R"("analysis":{"sailH":3,"pointOfSail":[{"key":"a","label":"A","hours":1}],)"
                      R"("windBands":[{"key":"w","label":"W","hours":1,"percent":50}],"sogBands":[],"sailUsage":{}})",
                      [](RtOptimizedRoute &r) {
                          // The row without `percent` empties `pointOfSail` alone; `sailH` and
                          // `windBands` beside it are kept.
                          r.analysis.sailH = 3;
                          r.analysis.windBands = {{u"w"_s, u"W"_s, 1, 50}};
                      }},
        RouteReadCase{"AnalysisNotAnObject", R"("analysis":[1])", [](RtOptimizedRoute &) {}},
        RouteReadCase{"OptionalsOfTheWrongType",
                      R"("incomplete":"yes","remainingDistanceNm":"3","weatherModel":1,"isochrones":[1],)"
                      R"("weatherRunAt":"2025-06-01T06:00:00Z","incompleteReason":"meteo")",
                      [](RtOptimizedRoute &r) {
                          // The optional members are judged one by one, so four damaged ones stay
                          // unset without touching these two. The time is kept as text, exactly as
                          // it came.
                          r.weatherRunAt = u"2025-06-01T06:00:00Z"_s;
                          r.incompleteReason = u"meteo"_s;
                      }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoutingResultTest, EmptyResultWritesItsSixRequiredMembers)
{
    // Compares exact bytes, so the order of the members counts, and so does the absence of
    // `resolvedEndpoints`, which is left out rather than written as null.
    EXPECT_EQ(RoutingWire::encode(resultFrom("{}")),
              QByteArray(R"({"requestId":"","forecast":{},"routes":[],"isochrones":[],"diagnostics":{},"warnings":[]})"));
}

TEST(RoutingResultTest, PointWithOnlyAPositionWritesTheElevenRequiredMembers)
{
    EXPECT_EQ(RoutingWire::encode(routePoint(43.1, 5.2)),
              QByteArray(R"({"lat":43.1,"lon":5.2,"time":"","headingDeg":0,"cogDeg":0,"stwKn":0,"sogKn":0,"twsKn":0,)"
                         R"("twdFromDeg":0,"twaDeg":0,"engine":false})"));
}

TEST(RoutingResultTest, RouteWithoutIdGetsAFreshUuidUntilWritten)
{
    const QByteArray text = R"({"routes":[{}]})";
    const RoutingResult first = resultFrom(text);
    const RoutingResult second = resultFrom(text);
    ASSERT_EQ(first.routes.size(), 1u);
    const QString id = first.routes[0].id;
    // Upper case and no braces: the text QUuid gives by default is in lower case and in braces,
    // and would not match.
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s).match(id).hasMatch())
        << id.toStdString();
    EXPECT_NE(second.routes[0].id, id);
    EXPECT_NE(first, second);

    // The id made while reading is part of the written text, so from here on the route keeps it.
    const RoutingResult back = resultFrom(RoutingWire::encode(first));
    EXPECT_EQ(back, first);
    EXPECT_EQ(back.routes[0].id, id);
}

struct MaxSogCase
{
    const char *name;
    std::vector<double> speeds;
    double maxSogKn;
};

void PrintTo(const MaxSogCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoutingMaxSogTest : public ::testing::TestWithParam<MaxSogCase>
{
};

TEST_P(RoutingMaxSogTest, HighestSpeedToATenthHalvesAwayFromZero)
{
    RtOptimizedRoute route;
    for (const double speed : GetParam().speeds) {
        route.points.push_back({});
        route.points.back().sogKn = speed;
    }
    // The expected values are tenths, which binary doubles cannot hold exactly, so the comparison
    // leaves room for the last bits.
    EXPECT_DOUBLE_EQ(route.maxSogKn(), GetParam().maxSogKn);
}

INSTANTIATE_TEST_SUITE_P(Points, RoutingMaxSogTest,
                         ::testing::Values(MaxSogCase{"HalfRoundsUp", {3.24, 7.25, 7.1}, 7.3},
                                           MaxSogCase{"NegativeHalfRoundsDown", {-1.25}, -1.3},
                                           MaxSogCase{"NoPoints", {}, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

const QByteArray kSavedRequest = R"({"origin":{"lat":1,"lon":2,"name":"A"},"destination":{"lat":3,"lon":4,"name":"B"},)"
                                 R"("departure":"2025-06-01T08:00:00.000Z"})";

// Builds a saved route's JSON without the member `key`. A key that matches none, such as "", gives
// the complete text.
QByteArray savedWithout(const char *key)
{
    QByteArray text = "{";
    const std::pair<const char *, QByteArray> members[] = {
        {"id", R"("local-1")"}, {"name", R"("Corse")"}, {"request", kSavedRequest},
        {"result", "{}"},       {"createdAt", "1748764800000.5"}, {"updatedAt", "1748764800001"}};
    for (const auto &[name, value] : members) {
        if (qstrcmp(name, key) == 0)
            continue;
        // The text starts as a lone brace, so a size above 1 means a member came before; the
        // commas stay right even when the first member is the one left out.
        if (text.size() > 1)
            text += ',';
        text += '"' + QByteArray(name) + "\":" + value;
    }
    return text + "}";
}

TEST(RtSavedRouteTest, EveryMemberIsRequired)
{
    const RtSavedRoute saved = JSONDecode::record<RtSavedRoute>(savedWithout(""));
    EXPECT_EQ(saved.result, RoutingResult());
    // The half millisecond survives, so the time is not cut to an integer.
    EXPECT_EQ(saved.createdAt, 1748764800000.5);
    EXPECT_EQ(saved.request.origin.name, u"A"_s);
    for (const char *key : {"id", "name", "request", "result", "createdAt", "updatedAt"})
        EXPECT_THROW((void)JSONDecode::record<RtSavedRoute>(savedWithout(key)), JSONDecodeError) << key;
    QByteArray arrayResult = savedWithout("result");
    // Goes in right after the opening brace; its trailing comma is valid because five members
    // follow. An array is not taken for an empty result.
    arrayResult.insert(1, R"("result":[],)");
    EXPECT_THROW((void)JSONDecode::record<RtSavedRoute>(arrayResult), JSONDecodeError);
}

TEST(RoutingResultTest, RouteOrderCounts)
{
    RoutingResult a;
    a.routes = {routeFrom(R"("profile":"fastest")"), routeFrom("")};
    // Different ids make sure that the swap below changes something, whatever the default profile
    // is.
    a.routes[1].id = u"S"_s;
    RoutingResult b = a;
    std::swap(b.routes[0], b.routes[1]);
    EXPECT_NE(a, b);
    b.routes = a.routes;
    EXPECT_EQ(a, b);
    // Equal results must hash alike. Nothing is asserted about the hashes of the swapped pair,
    // since unequal values may collide.
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(RoutingResultTest, NumberThatIsNotFiniteIsNeverStored)
{
    RoutingResult result;
    result.routes = {routeFrom("")};
    // JSON has no text for NaN or infinity, so a single one deep inside a route's points refuses
    // the whole record.
    result.routes[0].points = {routePoint(43, std::numeric_limits<double>::quiet_NaN())};
    EXPECT_THROW((void)RoutingWire::encode(result), APIError);

    RtSavedRoute saved = JSONDecode::record<RtSavedRoute>(savedWithout(""));
    saved.updatedAt = std::numeric_limits<double>::infinity();
    // A plain try block, because the error's text is checked as well as its type.
    try {
        (void)RoutingWire::encode(saved);
        ADD_FAILURE() << "written";
    } catch (const APIError &error) {
        EXPECT_EQ(error.errorDescription(), u"Requête impossible à encoder."_s);
    }
}

TEST(RoutingResultTest, ValueThatIsNotAnObjectCannotBeRead)
{
    // All of these are valid JSON, the fourth being a string that merely contains braces. Damage
    // inside the object takes defaults, but with no object at all the read throws.
    for (const QByteArray text : {"[]", "null", "3", R"("{}")", "true"})
        EXPECT_THROW((void)resultFrom(text), JSONDecodeError) << text.constData();
}

TEST(RoutingResultTest, NumberBeyondDoublesMakesTheReplyUnreadable)
{
    // 1e400 is beyond the largest double, about 1.8e308, and fails the whole text. The 1e19 of the
    // table above still is a valid double, so just its member falls back.
    EXPECT_THROW((void)resultFrom(R"({"routes":[{"durationH":1e400}]})"), JSONDecodeError);
}

} // namespace
