/*
 * Pins down how a routing request is read from stored JSON, written back, compared and hashed.
 * Reading is lenient within a request but strict about its two endpoints: a damaged optional
 * member falls back to a default, while a damaged endpoint refuses the whole text. The read rows
 * hold a fragment of JSON and an edit of the default request, so each states just its difference
 * from requestDefaults(). Writing is checked byte by byte, which fixes the key order and the
 * spelling of numbers. The remaining suites cover the passage points and the mapping between
 * profiles, propulsion modes and their texts.
 */
#include "Core/APIError.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RtISO8601.h"
#include "RoutingTestPrint.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QHash>

#include <functional>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Two members without the enclosing braces, which requestFrom() adds around the complete text. The
// values have to match those in requestDefaults().
const QByteArray kRequestEnds =
    R"("origin":{"lat":43.1,"lon":5.9,"name":"Toulon"},"destination":{"lat":42.5,"lon":9.4,"name":"Bastia"})";

// Takes the members as raw JSON without braces, and an empty text for none.
RoutingRequest requestFrom(const QByteArray &members)
{
    QByteArray text = "{" + kRequestEnds;
    // A request without a departure reads as leaving now, which no fixed expectation could equal,
    // so one is supplied unless the row brings its own. Adding it regardless would put the key in
    // twice.
    if (!members.contains("\"departure\""))
        text += R"(,"departure":"2025-06-01T08:00:00.000Z")";
    if (!members.isEmpty())
        text += "," + members;
    return JSONDecode::record<RoutingRequest>(text + "}");
}

/** The request a stored text with only the endpoints and the departure reads as. */
RoutingRequest requestDefaults()
{
    // The options and constraints keep their struct defaults. Those options name the model
    // ecmwf_ifs, which holds only while the stored text has no options object; kOptionsOf covers
    // the other case.
    RoutingRequest r;
    r.origin = {43.1, 5.9, u"Toulon"_s};
    r.destination = {42.5, 9.4, u"Bastia"_s};
    r.departure = u"2025-06-01T08:00:00.000Z"_s;
    r.boat = u"cruiser_40ft"_s;
    r.profiles = {RtRouteProfile::sailing};
    return r;
}

// Place matches the waypoint JSON in the rows, latitude 43 and longitude 6.5. The two optional
// members stay absent, as they do when the text leaves them out.
RouteWaypoint requestWaypoint(const char *name)
{
    return {43.0, 6.5, QString::fromUtf8(name), std::nullopt, std::nullopt};
}

struct RequestReadCase
{
    const char *name;
    QByteArray members;
    // Edits the default request into the expected one. An empty body means the row's members must
    // leave no trace.
    std::function<void(RoutingRequest &)> expected;
};

void PrintTo(const RequestReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoutingRequestReadTest : public ::testing::TestWithParam<RequestReadCase>
{
};

// Compares whole requests, so a damaged member that disturbs one of its neighbours fails as well.
TEST_P(RoutingRequestReadTest, FallsBackMemberByMember)
{
    RoutingRequest expected = requestDefaults();
    GetParam().expected(expected);
    EXPECT_EQ(requestFrom(GetParam().members), expected);
}

// Builds the expectation for rows whose options are an object: a missing model then reads as
// best_match, not as the struct's default. The model is set before the edit so that a row can
// still name its own, such as gfs. The edit is captured by value because the returned function
// outlives this call.
const auto kOptionsOf = [](auto edit) {
    return [edit](RoutingRequest &r) {
        r.options.weatherModel = u"best_match"_s;
        edit(r.options);
    };
};

// How much is lost depends on the member. Options and constraints fall back one by one, but a
// single bad element drops a whole list of sails, zones, track points or waypoints. Profiles
// differ again: unknown texts are skipped, and sailing stands in when nothing is left. Intervals
// are cut toward zero, so 12.9 gives 12 and -2.5 gives -2, where rounding down would give -3. An
// interval that is text or exceeds 64 bits makes the reader try the older key.
INSTANTIATE_TEST_SUITE_P(
    StoredRequests, RoutingRequestReadTest,
    ::testing::Values(
        RequestReadCase{"NoOptionsTakesTheFormDefaults", "", [](RoutingRequest &) {}},
        RequestReadCase{"OptionsWithoutModelTakeBestMatch", R"("options":{})", kOptionsOf([](RoutingOptions &) {})},
        RequestReadCase{"OptionsNotAnObject", R"("options":[1])", [](RoutingRequest &) {}},
        RequestReadCase{"IntervalUnderOldCamelKey", R"("options":{"timeStepMinutes":20})",
                        kOptionsOf([](RoutingOptions &o) { o.isochroneIntervalMinutes = 20; })},
        RequestReadCase{"IntervalUnderOldSnakeKey", R"("options":{"time_step_minutes":10})",
                        kOptionsOf([](RoutingOptions &o) { o.isochroneIntervalMinutes = 10; })},
        RequestReadCase{"IntervalAsTextFallsToOldKey",
                        R"("options":{"isochroneIntervalMinutes":"15","timeStepMinutes":45})",
                        kOptionsOf([](RoutingOptions &o) { o.isochroneIntervalMinutes = 45; })},
        RequestReadCase{"IntervalFractionTruncated", R"("options":{"isochroneIntervalMinutes":12.9})",
                        kOptionsOf([](RoutingOptions &o) { o.isochroneIntervalMinutes = 12; })},
        RequestReadCase{"NegativeIntervalTowardZero", R"("options":{"isochroneIntervalMinutes":-2.5})",
                        kOptionsOf([](RoutingOptions &o) { o.isochroneIntervalMinutes = -2; })},
        RequestReadCase{"IntervalBeyond64BitsFallsThrough",
                        R"("options":{"isochroneIntervalMinutes":1e300,"timeStepMinutes":15})",
                        kOptionsOf([](RoutingOptions &o) { o.isochroneIntervalMinutes = 15; })},
        RequestReadCase{"EachOptionOnItsOwn",
                        R"("options":{"useWaves":1,"allowEngine":false,"engineStartSpeedKn":"3","tackPenaltyMinutes":4,)"
                        R"("waveModel":7,"currentModel":"cmems","weatherModel":"gfs","customPolarSpeeds":[[1,2],[3]]})",
                        kOptionsOf([](RoutingOptions &o) {
                            // Five of the eight members are usable. The 1 for useWaves, the text
                            // "3" for the engine speed and the 7 for waveModel have the wrong type
                            // and leave their defaults, without harming the members around them.
                            o.allowEngine = false;
                            o.tackPenaltyMinutes = 4;
                            o.currentModel = u"cmems"_s;
                            o.weatherModel = u"gfs"_s;
                            o.customPolarSpeeds = std::vector<std::vector<double>>{{1, 2}, {3}};
                        })},
        RequestReadCase{"DamagedPolarIsAbsent", R"("options":{"customPolarSpeeds":[[1,"2"]]})",
                        kOptionsOf([](RoutingOptions &) {})},
        RequestReadCase{"SailWithoutMaxTwsDropsTheSailPlan",
                        R"("options":{"sailConfigurationEnabled":true,"sails":[)"
                        R"({"id":"j","name":"Génois","minTwaDeg":30,"maxTwaDeg":120,"minTwsKn":0,"maxTwsKn":25},)"
                        R"({"id":"s","name":"Spi","minTwaDeg":100,"maxTwaDeg":170,"minTwsKn":0}]})",
                        kOptionsOf([](RoutingOptions &o) { o.sailConfigurationEnabled = true; })},
        RequestReadCase{"ConstraintsKeepTheOthersDefault", R"("constraints":{"maxWindKn":25})",
                        [](RoutingRequest &r) { r.constraints.maxWindKn = 25; }},
        RequestReadCase{"ConstraintsNeitherClampedNorCompared",
                        R"("constraints":{"minTwaDeg":170,"maxTwaDeg":20,"maxWaveM":"2","coastBufferNm":-1})",
                        [](RoutingRequest &r) {
                            // A minimum angle of 170 above a maximum of 20 is kept as stored, and
                            // so is the negative buffer. The wave limit is text, so it stays at
                            // its default.
                            r.constraints.minTwaDeg = 170;
                            r.constraints.maxTwaDeg = 20;
                            r.constraints.coastBufferNm = -1;
                        }},
        RequestReadCase{"ProfileAndUnknownText", R"("profiles":["sailing","motor"])", [](RoutingRequest &) {}},
        RequestReadCase{"OnlyUnknownProfiles", R"("profiles":["motor","Fastest"])", [](RoutingRequest &) {}},
        RequestReadCase{"EmptyProfiles", R"("profiles":[])", [](RoutingRequest &) {}},
        RequestReadCase{"SingleProfileTextNotAList", R"("profiles":"fastest")", [](RoutingRequest &) {}},
        RequestReadCase{"RepeatedFastestKept", R"("profiles":["fastest","fastest"])",
                        [](RoutingRequest &r) { r.profiles = {RtRouteProfile::fastest, RtRouteProfile::fastest}; }},
        RequestReadCase{"ZoneWithPointWithoutLonDropsAllZones",
                        R"("exclusionZones":[{"name":"A","points":[{"lat":1,"lon":2}]},{"name":"B","points":[{"lat":1}]}])",
                        [](RoutingRequest &) {}},
        RequestReadCase{"ZonesRead", R"("exclusionZones":[{"name":"A","points":[{"lat":1,"lon":2},{"lat":3,"lon":4}]}])",
                        [](RoutingRequest &r) {
                            r.exclusionZones = std::vector<RoutingExclusionZone>{{u"A"_s, {{1, 2}, {3, 4}}}};
                        }},
        RequestReadCase{"AisTrackWithTextCourseDropped",
                        R"("aisTrack":[{"lat":1,"lon":2,"ts":3,"cogDeg":"n"}])", [](RoutingRequest &) {}},
        RequestReadCase{"AisTrackWithNullCourse", R"("aisTrack":[{"lat":1,"lon":2,"ts":3,"cogDeg":null,"sogKn":4}])",
                        [](RoutingRequest &r) {
                            // A null course counts as absent and the point survives with its speed
                            // of 4, whereas the text course in the row before drops the whole
                            // track.
                            r.aisTrack = std::vector<RtAisTrackPoint>{{1, 2, 3, std::nullopt, 4}};
                        }},
        RequestReadCase{"OlderSinglePassagePoint", R"("waypoint":{"lat":43,"lon":6.5,"name":"X"})",
                        [](RoutingRequest &r) { r.waypoint = requestWaypoint("X"); }},
        RequestReadCase{"WaypointsNotAList", R"("waypoints":{"lat":43,"lon":6.5,"name":"X"})", [](RoutingRequest &) {}},
        RequestReadCase{"WaypointWithNumericKindDropsList",
                        R"("waypoints":[{"lat":43,"lon":6.5,"name":"X","kind":1}])", [](RoutingRequest &) {}},
        RequestReadCase{"EmptyDepartureStays", R"("departure":"")", [](RoutingRequest &r) { r.departure.clear(); }},
        RequestReadCase{"DepartureUsedUnchecked", R"("departure":"demain")",
                        [](RoutingRequest &r) { r.departure = u"demain"_s; }},
        RequestReadCase{"BoatAndEfficiencyWrongTypes", R"("boat":12,"efficiency":"0.9")", [](RoutingRequest &) {}},
        RequestReadCase{"EfficiencyNotClamped", R"("efficiency":7.5,"boat":"")",
                        [](RoutingRequest &r) {
                            // Out of range or empty does not mean unreadable: 7.5 and the empty
                            // boat are kept, while the wrong types in the row before give the
                            // defaults.
                            r.efficiency = 7.5;
                            r.boat.clear();
                        }},
        RequestReadCase{"UnknownKeysIgnored", R"("aisTrackV2":[],"future":{"a":1})", [](RoutingRequest &) {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct RequestRefusalCase
{
    const char *name;
    // The complete text to read, unlike the fragments of the read rows, since here the endpoints
    // themselves are at fault.
    QByteArray text;
};

void PrintTo(const RequestRefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoutingRequestRefusalTest : public ::testing::TestWithParam<RequestRefusalCase>
{
};

TEST_P(RoutingRequestRefusalTest, FailsAsAWhole)
{
    EXPECT_THROW((void)JSONDecode::record<RoutingRequest>(GetParam().text), JSONDecodeError);
}

// An endpoint has no default to fall back on, so a missing one, a null one or one without its name
// throws. The last row's 1e400 is beyond the largest double, about 1.8e308, and is refused instead
// of becoming infinity.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, RoutingRequestRefusalTest,
    ::testing::Values(
        RequestRefusalCase{"NoOrigin", R"({"destination":{"lat":1,"lon":2,"name":"B"}})"},
        RequestRefusalCase{"NullDestination", R"({"origin":{"lat":1,"lon":2,"name":"A"},"destination":null})"},
        RequestRefusalCase{"OriginWithoutName",
                           R"({"origin":{"lat":1,"lon":2},"destination":{"lat":1,"lon":2,"name":"B"}})"},
        RequestRefusalCase{"NotAnObject", R"([{"origin":{}}])"},
        RequestRefusalCase{"NumberBeyondDoubles",
                           R"({"origin":{"lat":1e400,"lon":2,"name":"A"},"destination":{"lat":1,"lon":2,"name":"B"}})"}),
    [](const auto &info) { return std::string(info.param.name); });

// The clock is read on both sides of the decoding, so the departure must fall between the two
// readings however slow the run is. This needs the milliseconds: a time cut to whole seconds could
// lie before the first reading.
TEST(RoutingRequestTest, MissingDepartureIsNowInUtcWithMilliseconds)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QByteArray text = R"({"origin":{"lat":1,"lon":2,"name":"A"},"destination":{"lat":3,"lon":4,"name":"B"}})";
    const RoutingRequest request = JSONDecode::record<RoutingRequest>(text);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_TRUE(request.departure.endsWith(u'Z'));
    // Ten characters of date, the T, twelve of time with milliseconds and the Z make 24.
    EXPECT_EQ(request.departure.size(), 24) << request.departure.toStdString();
    const auto departure = RtISO8601::date(request.departure);
    // Stops the test here if the text cannot be parsed, as the lines below dereference the
    // optional.
    ASSERT_TRUE(departure.has_value());
    EXPECT_GE(departure->toMSecsSinceEpoch(), before);
    EXPECT_LE(departure->toMSecsSinceEpoch(), after);
}

TEST(RoutingRequestTest, WritesOnlyThePresentOptionalMembers)
{
    RoutingRequest request = requestDefaults();
    request.options = RoutingOptions();
    // An empty list is present and is written as [], while the absent waypoint, zones and track
    // leave no key at all.
    request.waypoints = std::vector<RouteWaypoint>{};
    // Whole numbers are expected without a decimal part, so an efficiency of 1.0 is written as 1.
    EXPECT_EQ(RoutingWire::encode(request),
              QByteArray(R"({"origin":{"lat":43.1,"lon":5.9,"name":"Toulon"},"destination":{"lat":42.5,"lon":9.4,)"
                         R"("name":"Bastia"},"waypoints":[],"departure":"2025-06-01T08:00:00.000Z","boat":"cruiser_40ft",)"
                         R"("efficiency":1,"profiles":["sailing"],"options":{"useCurrents":true,"useWaves":true,)"
                         R"("allowEngine":true,"engineStartSpeedKn":2.5,"isochroneIntervalMinutes":30,)"
                         R"("weatherModel":"ecmwf_ifs","sailConfigurationEnabled":false,"sails":[]},)"
                         R"("constraints":{"maxWindKn":35,"maxGustKn":45,"maxWaveM":4,"coastBufferNm":0.5,)"
                         R"("minTwaDeg":45,"maxTwaDeg":175}})"));
}

// Sets optional members from different places in the object to show where each one lands: the tack
// penalty comes before the interval, the weather efficiency before the sail settings, and the
// polar speeds last.
TEST(RoutingRequestTest, OptionsWriteTheirOwnKeyOrder)
{
    RoutingOptions options;
    options.tackPenaltyMinutes = 3;
    options.waveModel = u"mfwam"_s;
    options.weatherEfficiency = 0.9;
    options.customPolarSpeeds = std::vector<std::vector<double>>{{4.5}};
    EXPECT_EQ(RoutingWire::encode(options),
              QByteArray(R"({"useCurrents":true,"useWaves":true,"allowEngine":true,"engineStartSpeedKn":2.5,)"
                         R"("tackPenaltyMinutes":3,"isochroneIntervalMinutes":30,"weatherModel":"ecmwf_ifs",)"
                         R"("waveModel":"mfwam","weatherEfficiency":0.9,"sailConfigurationEnabled":false,"sails":[],)"
                         R"("customPolarSpeeds":[[4.5]]})"));
}

// JSON has no spelling for NaN or infinity, so encoding must throw rather than write null or
// broken text.
TEST(RoutingRequestTest, NumberThatIsNotFiniteIsNeverWritten)
{
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        RoutingRequest request = requestDefaults();
        request.constraints.maxGustKn = bad;
        try {
            (void)RoutingWire::encode(request);
            // Reached only when encode() returns. An exception of another type is not caught here
            // and fails the test through GoogleTest.
            ADD_FAILURE() << "written with " << bad;
        } catch (const APIError &error) {
            EXPECT_EQ(error.errorDescription(), u"Requête impossible à encoder."_s);
        }
    }
}

struct PassageCase
{
    const char *name;
    // Passage points are stored in two forms, this list and the older single point below. Both are
    // optional, and a request may carry both.
    std::optional<std::vector<RouteWaypoint>> waypoints;
    std::optional<RouteWaypoint> waypoint;
    std::vector<RouteWaypoint> expected;
};

void PrintTo(const PassageCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoutingPassagePointsTest : public ::testing::TestWithParam<PassageCase>
{
};

// A non-empty list wins outright and the single point is not appended to it. An empty list counts
// as no list, so the single point is used; with neither, the result is empty.
TEST_P(RoutingPassagePointsTest, PrefersTheListWhenItHoldsPoints)
{
    RoutingRequest request = requestDefaults();
    request.waypoints = GetParam().waypoints;
    request.waypoint = GetParam().waypoint;
    EXPECT_EQ(request.passagePoints(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RoutingPassagePointsTest,
    ::testing::Values(
        PassageCase{"EmptyListThenSingle", std::vector<RouteWaypoint>{}, requestWaypoint("X"), {requestWaypoint("X")}},
        PassageCase{"ListWinsOverSingle", std::vector<RouteWaypoint>{requestWaypoint("A"), requestWaypoint("B")},
                    requestWaypoint("X"), {requestWaypoint("A"), requestWaypoint("B")}},
        PassageCase{"Neither", std::nullopt, std::nullopt, {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct PropulsionCase
{
    const char *name;
    // Order and repeats are free, as a stored request keeps its profiles just as they were
    // written.
    std::vector<RtRouteProfile> profiles;
    RoutingPropulsionMode mode;
};

void PrintTo(const PropulsionCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoutingPropulsionTest : public ::testing::TestWithParam<PropulsionCase>
{
};

TEST_P(RoutingPropulsionTest, ModeOfProfiles)
{
    EXPECT_EQ(RoutingVocabulary::propulsionModeOf(GetParam().profiles), GetParam().mode);
}

// What counts is which profiles occur, not how often or in what order. Both kinds together give
// both, fastest alone gives engineSail, and an empty list gives sail, like sailing alone.
INSTANTIATE_TEST_SUITE_P(
    Lists, RoutingPropulsionTest,
    ::testing::Values(PropulsionCase{"Empty", {}, RoutingPropulsionMode::sail},
                      PropulsionCase{"Sailing", {RtRouteProfile::sailing}, RoutingPropulsionMode::sail},
                      PropulsionCase{"SailingFastest", {RtRouteProfile::sailing, RtRouteProfile::fastest},
                                     RoutingPropulsionMode::both},
                      PropulsionCase{"FastestSailing", {RtRouteProfile::fastest, RtRouteProfile::sailing},
                                     RoutingPropulsionMode::both},
                      PropulsionCase{"Fastest", {RtRouteProfile::fastest}, RoutingPropulsionMode::engineSail},
                      PropulsionCase{"FastestRepeated", {RtRouteProfile::fastest, RtRouteProfile::fastest},
                                     RoutingPropulsionMode::engineSail},
                      PropulsionCase{"SailingRepeatedThenFastest",
                                     {RtRouteProfile::sailing, RtRouteProfile::sailing, RtRouteProfile::fastest},
                                     RoutingPropulsionMode::both}),
    [](const auto &info) { return std::string(info.param.name); });

// Goes through the list of modes itself, so a mode added to it is covered here at once. Each mode
// must survive the way to its profiles and back, and to its text and back, which also means that
// no two modes share either form.
TEST(RoutingVocabularyTest, EachModeComesBackFromItsProfilesAndItsText)
{
    for (const RoutingPropulsionMode mode : RoutingVocabulary::kPropulsionModes) {
        EXPECT_EQ(RoutingVocabulary::propulsionModeOf(RoutingVocabulary::profiles(mode)), mode);
        EXPECT_EQ(RoutingVocabulary::propulsionMode(RoutingVocabulary::text(mode)), mode);
    }
    // The order matters here, although propulsionModeOf() accepts both: sailing has to come first.
    EXPECT_EQ(RoutingVocabulary::profiles(RoutingPropulsionMode::both),
              (std::vector{RtRouteProfile::sailing, RtRouteProfile::fastest}));
    // Texts are matched with their exact case, and the C++ name of a mode is not its text; both
    // attempts give an empty optional, not a default mode.
    EXPECT_FALSE(RoutingVocabulary::propulsionMode(u"Sail").has_value());
    EXPECT_FALSE(RoutingVocabulary::propulsionMode(u"engineSail").has_value());
    EXPECT_EQ(RoutingVocabulary::text(RtBestStartObjective::arriveBy), u"arrive_by"_s);
}

// The two zeros compare equal as doubles but differ in their sign bit, so a hash over the raw
// bytes would tell them apart. QHash needs equal keys to have equal hashes, or a lookup could miss
// an entry. The zeros are placed in a plain member, an optional one and a list element, as each
// may be hashed by a different path.
TEST(RoutingRequestTest, ZeroAndMinusZeroAreEqualAndHashAlike)
{
    RoutingRequest a = requestDefaults();
    RoutingRequest b = requestDefaults();
    a.origin.lon = 0.0;
    b.origin.lon = -0.0;
    a.options.tackPenaltyMinutes = 0.0;
    b.options.tackPenaltyMinutes = -0.0;
    a.aisTrack = std::vector<RtAisTrackPoint>{{0.0, 1, 2, 0.0, std::nullopt}};
    b.aisTrack = std::vector<RtAisTrackPoint>{{-0.0, 1, 2, -0.0, std::nullopt}};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Guards against an equality that ignores the track: an absent one must differ from one
    // holding a point.
    b.aisTrack.reset();
    EXPECT_NE(a, b);
}

// The same point stored as a list of one and as the single older member yields the same passage
// points, yet the requests differ. Equality follows the stored form, so code that asks whether two
// requests pass through the same places must compare passagePoints().
TEST(RoutingRequestTest, StorageFormOfPassagePointsCounts)
{
    RoutingRequest list = requestDefaults();
    list.waypoints = std::vector<RouteWaypoint>{requestWaypoint("X")};
    RoutingRequest single = requestDefaults();
    single.waypoint = requestWaypoint("X");
    EXPECT_EQ(list.passagePoints(), single.passagePoints());
    EXPECT_NE(list, single);
}

} // namespace
