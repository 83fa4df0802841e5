/*
 * Checks how a computed route and the request behind it become a stored navigation route. Small
 * helpers make inputs with known values, builtRoute runs them through make, and the tests look at
 * the names, rounding and absent values of the waypoints. Two further groups call summary for the
 * statistics and settings for the JSON copy of the request, which is then handed to make. Numbers
 * that JSON can't hold and zone lists over a size limit are the main edge cases there.
 */
#include "Routing/RtNavigationRouteBuilder.h"

#include "Routing/Wire/RtISO8601.h"
#include "RoutingTestPrint.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const RouteLocation kBuilderOrigin{46.15, -1.15, u"La Rochelle"_s};
const RouteLocation kBuilderDestination{47.0, -2.3, u"Île d’Yeu"_s};

// headingDeg (250) and cogDeg (251.37) differ, so a test can tell which of them a waypoint field
// was filled from. Gust, wave, current, sail and engine are left at their defaults, which the row
// for absent sea values relies on.
RtRoutePoint builderPoint(int minute)
{
    RtRoutePoint point;
    point.lat = 46.15 + minute * 0.001;
    point.lon = -1.15 - minute * 0.001;
    // The base is 2025-07-01T08:00:00Z. The cast comes before the multiplication because minute
    // reaches 999,990 in the largest route, and from minute 35,792 on the product no longer fits a
    // 32-bit int.
    point.time = RtISO8601::string(1'751'356'800'000 + qint64(minute) * 60'000);
    point.headingDeg = 250;
    point.cogDeg = 251.37;
    point.stwKn = 6.04;
    point.sogKn = 6.37;
    point.twsKn = 14.04;
    point.twdFromDeg = 310;
    point.twaDeg = 60;
    return point;
}

// Points lie ten minutes apart from minute 0, so three points have minutes 0, 10 and 20. Zero
// gives a route with no points. Profile and weather model are not set here; tests that need them
// fill them in.
RtOptimizedRoute builderRoute(int points)
{
    RtOptimizedRoute route;
    route.id = u"route-1"_s;
    for (int i = 0; i < points; ++i)
        route.points.push_back(builderPoint(i * 10));
    return route;
}

// Passes empty settings ({}), so the result has none, and keeps only the route out of what make
// returns.
ActiveNavigationRoute builtRoute(const RtOptimizedRoute &route,
                                 const std::optional<std::vector<RouteWaypoint>> &passage = std::nullopt)
{
    return RtNavigationRouteBuilder::make(u"nav-1"_s, u"Vers l’Île d’Yeu"_s, kBuilderOrigin, kBuilderDestination, route,
                                          passage, {})
        .route;
}

std::vector<QString> waypointNames(const ActiveNavigationRoute &route)
{
    std::vector<QString> names;
    for (const NavigationRouteWaypoint &waypoint : route.waypoints)
        names.push_back(waypoint.name);
    return names;
}

// Numbers start at 1 and the destination's name replaces the last one, so three points give WP 01,
// WP 02 and Île d’Yeu, and a single point gets the destination's name straight away.
TEST(RtNavigationRouteBuilderTest, NamesWaypointsAfterTheirPlaceAndTheLastAfterTheDestination)
{
    EXPECT_EQ(waypointNames(builtRoute(builderRoute(3))),
              (std::vector<QString>{u"WP 01"_s, u"WP 02"_s, u"Île d’Yeu"_s}));
    EXPECT_EQ(waypointNames(builtRoute(builderRoute(1))), std::vector<QString>{u"Île d’Yeu"_s});
    EXPECT_TRUE(builtRoute(builderRoute(0)).waypoints.empty());
}

TEST(RtNavigationRouteBuilderTest, KeepsTheRouteAndCallerFieldsAsGiven)
{
    // Must exist before builtRoute runs: createdAt is read from this clock, which stands 12.345 s
    // after the first point's time.
    TestAsync::VirtualTime time(1'751'356'812'345);
    const std::vector<RouteWaypoint> passage{{46.5, -1.8, u"Bouée"_s, u"soft"_s, 0.5}};
    const ActiveNavigationRoute route = builtRoute(builderRoute(2), passage);
    EXPECT_EQ(route.id, u"nav-1"_s);
    EXPECT_EQ(route.name, u"Vers l’Île d’Yeu"_s);
    EXPECT_EQ(route.createdAt, 1'751'356'812'345);
    EXPECT_EQ(route.origin, kBuilderOrigin);
    EXPECT_EQ(route.destination, kBuilderDestination);
    EXPECT_EQ(route.passagePoints, passage);
    EXPECT_FALSE(route.settings);
    const NavigationRouteWaypoint &first = route.waypoints.front();
    EXPECT_EQ(first.lat, 46.15);
    EXPECT_EQ(first.lng, -1.15);
    EXPECT_EQ(first.eta, u"2025-07-01T08:00:00.000Z"_s);
    // The waypoint's headingDeg comes from the point's cogDeg, not from its headingDeg of 250,
    // which ends up rounded in capDeg. Both this and sogKn keep their decimals, unlike stwKn.
    EXPECT_EQ(first.headingDeg, 251.37);
    EXPECT_EQ(first.sogKn, 6.37);
}

// A list that is present but empty is stored like an absent one, so a reader of the route has a
// single case for no passage points.
TEST(RtNavigationRouteBuilderTest, EmptyPassagePointsAreLeftOut)
{
    EXPECT_FALSE(builtRoute(builderRoute(2), std::vector<RouteWaypoint>{}).passagePoints);
    EXPECT_FALSE(builtRoute(builderRoute(2), std::nullopt).passagePoints);
}

/** One point's values and the waypoint they give. */
struct WaypointValueCase
{
    const char *name;
    // Edits the single point before the route is built. A plain function pointer takes only
    // lambdas without captures, so a row has to carry its numbers in its code.
    void (*change)(RtRoutePoint &);
    void (*check)(const NavigationRouteWaypoint &);
};

void PrintTo(const WaypointValueCase &row, std::ostream *os) { *os << row.name; }

class RtNavigationWaypointTest : public ::testing::TestWithParam<WaypointValueCase>
{
};

TEST_P(RtNavigationWaypointTest, Rounds)
{
    RtOptimizedRoute route = builderRoute(1);
    GetParam().change(route.points.front());
    GetParam().check(builtRoute(route).waypoints.front());
}

// Halves go away from zero: 6.25 becomes 6.3, -0.25 becomes -0.3 and 44.5 becomes 45. Angles
// aren't wrapped after rounding, so 359.6 gives 360 and not 0. An engine that is off and an empty
// sail name are stored as absent values.
INSTANTIATE_TEST_SUITE_P(
    Points, RtNavigationWaypointTest,
    ::testing::Values(
        WaypointValueCase{"SpeedThroughWaterToATenth", [](RtRoutePoint &p) { p.stwKn = 6.25; },
                          [](const NavigationRouteWaypoint &w) { EXPECT_EQ(w.stwKn, 6.3); }},
        WaypointValueCase{"NegativeHalfTenthAwayFromZero", [](RtRoutePoint &p) { p.stwKn = -0.25; },
                          [](const NavigationRouteWaypoint &w) { EXPECT_EQ(w.stwKn, -0.3); }},
        WaypointValueCase{"WindAngleToWholeDegrees", [](RtRoutePoint &p) { p.twaDeg = 44.5; },
                          [](const NavigationRouteWaypoint &w) { EXPECT_EQ(w.twaDeg, 45); }},
        WaypointValueCase{"HeadingNotWrapped", [](RtRoutePoint &p) { p.headingDeg = 359.6; },
                          [](const NavigationRouteWaypoint &w) { EXPECT_EQ(w.capDeg, 360); }},
        WaypointValueCase{"WindDirectionAndSpeed",
                          [](RtRoutePoint &p) {
                              p.twdFromDeg = 309.5;
                              p.twsKn = 14.05;
                          },
                          [](const NavigationRouteWaypoint &w) {
                              EXPECT_EQ(w.twdFromDeg, 310);
                              EXPECT_EQ(w.twsKn, 14.1);
                          }},
        WaypointValueCase{"SeaValuesToATenth",
                          [](RtRoutePoint &p) {
                              p.gustKn = 19.96;
                              p.waveM = 1.25;
                              p.currentKn = 0.04;
                          },
                          [](const NavigationRouteWaypoint &w) {
                              EXPECT_EQ(w.gustKn, 20.0);
                              EXPECT_EQ(w.waveM, 1.3);
                              EXPECT_EQ(w.currentKn, 0.0);
                          }},
        WaypointValueCase{"AbsentSeaValuesStayAbsent", [](RtRoutePoint &) {},
                          [](const NavigationRouteWaypoint &w) {
                              EXPECT_FALSE(w.gustKn);
                              EXPECT_FALSE(w.waveM);
                              EXPECT_FALSE(w.currentKn);
                          }},
        WaypointValueCase{"NoEngineIsAbsentNotFalse", [](RtRoutePoint &p) { p.engine = false; },
                          [](const NavigationRouteWaypoint &w) { EXPECT_FALSE(w.engine.has_value()); }},
        WaypointValueCase{"Engine", [](RtRoutePoint &p) { p.engine = true; },
                          [](const NavigationRouteWaypoint &w) { EXPECT_EQ(w.engine, true); }},
        WaypointValueCase{"EmptySailIsAbsent", [](RtRoutePoint &p) { p.sail = QString(); },
                          [](const NavigationRouteWaypoint &w) { EXPECT_FALSE(w.sail); }},
        WaypointValueCase{"SailAndManoeuvreKept",
                          [](RtRoutePoint &p) {
                              p.sail = u"Spi"_s;
                              p.manoeuvre = u"gybe"_s;
                          },
                          [](const NavigationRouteWaypoint &w) {
                              EXPECT_EQ(w.sail, u"Spi"_s);
                              EXPECT_EQ(w.manoeuvre, u"gybe"_s);
                          }}),
    [](const auto &info) { return std::string(info.param.name); });

// The key fills both text fields and the third is a tenth of percent, so two rows built from the
// same arguments compare equal unless percent is not a number.
RouteDistributionItem builderRow(const char *key, double percent)
{
    return {QString::fromUtf8(key), QString::fromUtf8(key), percent / 10, percent};
}

TEST(RtNavigationSummaryTest, CarriesTheStatisticsAndKeepsUsedRows)
{
    RtOptimizedRoute route = builderRoute(3);
    route.points[1].sogKn = 8.04;
    route.points[2].sogKn = std::numeric_limits<double>::quiet_NaN();
    route.distanceNm = 42.123;
    route.durationH = 7.456;
    route.maxTwsKn = 18.44;
    route.maxGustKn = 24.46;
    route.maxWaveM = 1.77;
    route.averageSogKn = 5.65;
    route.tackCount = 3;
    route.gybeCount = 1;
    route.analysis.sailPercent = 80.5;
    route.analysis.motorPercent = 19.5;
    route.analysis.averageTwsKn = 13.37;
    route.analysis.averageGustKn = 17.25;
    route.analysis.averageWaveM = 0.95;
    route.analysis.averageCurrentKn = 0.449;
    // A row stays only when its percentage is above zero: 0, -1 and NaN all go, and the rest keep
    // their order.
    route.analysis.pointOfSail = {builderRow("close_hauled", 0), builderRow("beam_reach", 100)};
    route.analysis.windBands = {builderRow("light", 40), builderRow("moderate", 60), builderRow("fresh", -1)};
    route.analysis.sogBands = {builderRow("sog_0_2", std::numeric_limits<double>::quiet_NaN()), builderRow("sog_4_6", 100)};

    const NavigationRouteSummary summary = RtNavigationRouteBuilder::summary(route);
    // Distance, duration, the two shares, averageTwsKn and the route's three maxima are carried
    // over unrounded.
    EXPECT_EQ(summary.distanceNm, 42.123);
    EXPECT_EQ(summary.durationH, 7.456);
    EXPECT_EQ(summary.sailPercent, 80.5);
    EXPECT_EQ(summary.motorPercent, 19.5);
    EXPECT_EQ(summary.averageTwsKn, 13.37);
    EXPECT_EQ(summary.maxTwsKn, 18.44);
    EXPECT_EQ(summary.maxGustKn, 24.46);
    EXPECT_EQ(summary.maxWaveM, 1.77);
    // The other averages are rounded to a tenth: 5.65 to 5.7, 17.25 to 17.3, 0.95 to 1.0 and 0.449
    // to 0.4.
    EXPECT_EQ(summary.averageSogKn, 5.7);
    // Taken from the points' 6.37, 8.04 and NaN: the NaN is passed over, and the largest speed is
    // then rounded.
    EXPECT_EQ(summary.maxSogKn, 8.0);
    EXPECT_EQ(summary.averageGustKn, 17.3);
    EXPECT_EQ(summary.averageWaveM, 1.0);
    EXPECT_EQ(summary.averageCurrentKn, 0.4);
    EXPECT_EQ(summary.tackCount, 3);
    EXPECT_EQ(summary.gybeCount, 1);
    EXPECT_EQ(summary.pointOfSail, std::vector<RouteDistributionItem>{builderRow("beam_reach", 100)});
    EXPECT_EQ(summary.windBands, (std::vector<RouteDistributionItem>{builderRow("light", 40), builderRow("moderate", 60)}));
    EXPECT_EQ(summary.sogBands, std::vector<RouteDistributionItem>{builderRow("sog_4_6", 100)});
    EXPECT_TRUE(summary.sailUsage.empty());
}

TEST(RtNavigationSummaryTest, RouteWithoutPointsHasNoSpeed)
{
    RtOptimizedRoute route = builderRoute(0);
    route.analysis.sailUsage = std::vector<RouteDistributionItem>{builderRow("Génois", 0)};
    const NavigationRouteSummary summary = RtNavigationRouteBuilder::summary(route);
    // With no point to read, the maximum stays at 0.
    EXPECT_EQ(summary.maxSogKn, 0.0);
    EXPECT_TRUE(summary.sailUsage.empty());
    EXPECT_EQ(summary.sogBands, std::vector<RouteDistributionItem>{});
}

// The maximum never falls below 0; taken from the points alone, -3 and -1 would give -1.
TEST(RtNavigationSummaryTest, NegativeSpeedsRaiseNothing)
{
    RtOptimizedRoute route = builderRoute(2);
    route.points[0].sogKn = -3;
    route.points[1].sogKn = -1;
    EXPECT_EQ(RtNavigationRouteBuilder::summary(route).maxSogKn, 0.0);
}

// Two profiles are asked for and the model is arpege, so the settings tests can see the route's
// own profile and model take precedence.
RoutingRequest builderRequest()
{
    RoutingRequest request;
    request.origin = kBuilderOrigin;
    request.destination = kBuilderDestination;
    request.boat = u"cruiser_40ft"_s;
    request.efficiency = 0.85;
    request.profiles = {RtRouteProfile::sailing, RtRouteProfile::fastest};
    request.options.weatherModel = u"arpege"_s;
    request.options.isochroneIntervalMinutes = 15;
    request.constraints.maxWindKn = 28;
    return request;
}

/** A zone whose list writes exactly `bytes` bytes: [{"name":"…","points":[]}] is 25 bytes around the name. */
std::vector<RoutingExclusionZone> zonesOfBytes(int bytes)
{
    // Each z takes one byte in UTF-8, so 4000 bytes need a name of 3975; bytes has to be at least
    // 25.
    return {{QString(bytes - 25, u'z'), {}}};
}

// Returns nullptr both when there is no JSON at all and when the key is absent. The pointer refers
// into settings, so settings must outlive it.
const JSONValue *settingsMember(const RtNavigationRouteBuilder::Settings &settings, const char *key)
{
    return settings.json ? (*settings.json)[key] : nullptr;
}

TEST(RtNavigationSettingsTest, HoldsTheRequestWithTheRoutesProfileAndModel)
{
    RtOptimizedRoute route = builderRoute(2);
    route.profile = RtRouteProfile::fastest;
    route.weatherModel = u"icon"_s;
    const RtNavigationRouteBuilder::Settings settings = RtNavigationRouteBuilder::settings(builderRequest(), route);
    ASSERT_TRUE(settings.json && settings.json->asObject());
    EXPECT_EQ(*settingsMember(settings, "boat"), JSONValue(u"cruiser_40ft"_s));
    EXPECT_EQ(*settingsMember(settings, "efficiency"), JSONValue(0.85));
    EXPECT_EQ(*settingsMember(settings, "profile"), JSONValue(u"fastest"_s));
    const JSONValue *options = settingsMember(settings, "options");
    ASSERT_TRUE(options);
    // icon from the route replaces the request's arpege inside options, while the interval beside
    // it is kept.
    EXPECT_EQ(*(*options)["weatherModel"], JSONValue(u"icon"_s));
    EXPECT_EQ(*(*options)["isochroneIntervalMinutes"], JSONValue(15.0));
    const JSONValue *constraints = settingsMember(settings, "constraints");
    ASSERT_TRUE(constraints);
    EXPECT_EQ(*(*constraints)["maxWindKn"], JSONValue(28.0));
    EXPECT_FALSE(settingsMember(settings, "exclusionZones"));
    EXPECT_FALSE(settings.exclusionZonesLeftOut);
}

TEST(RtNavigationSettingsTest, RouteWithoutModelKeepsTheRequests)
{
    RtOptimizedRoute route = builderRoute(2);
    route.profile = RtRouteProfile::sailing;
    const RtNavigationRouteBuilder::Settings settings = RtNavigationRouteBuilder::settings(builderRequest(), route);
    // weatherModel isn't set on this route, so arpege from the request stays.
    EXPECT_EQ(*(*settingsMember(settings, "options"))["weatherModel"], JSONValue(u"arpege"_s));
    EXPECT_EQ(*settingsMember(settings, "profile"), JSONValue(u"sailing"_s));
}

// stored and leftOut are never both true. Both are false when there was nothing to store, with no
// list or an empty one; a list with zones sets exactly one, so leftOut means that real zones were
// lost.
struct ZonesCase
{
    const char *name;
    std::optional<std::vector<RoutingExclusionZone>> zones;
    bool stored;
    bool leftOut;
};

void PrintTo(const ZonesCase &row, std::ostream *os) { *os << row.name; }

class RtNavigationZonesTest : public ::testing::TestWithParam<ZonesCase>
{
};

// Zones are kept whole or dropped whole, never shortened: 4000 bytes are stored, 4001 are not. An
// infinite coordinate can't be written as JSON and counts as left out as well.
TEST_P(RtNavigationZonesTest, KeepsZonesWholeUpToTheLimit)
{
    RoutingRequest request = builderRequest();
    request.exclusionZones = GetParam().zones;
    const RtNavigationRouteBuilder::Settings settings = RtNavigationRouteBuilder::settings(request, builderRoute(2));
    const JSONValue *zones = settingsMember(settings, "exclusionZones");
    EXPECT_EQ(zones != nullptr, GetParam().stored);
    if (zones) {
        EXPECT_EQ(JSONDecode::decode<std::vector<RoutingExclusionZone>>(zones->data()), *GetParam().zones);
    }
    // Dropping the zones must not take any of these members with it.
    for (const char *key : {"boat", "efficiency", "profile", "options", "constraints"})
        EXPECT_TRUE(settingsMember(settings, key)) << key;
    EXPECT_EQ(settings.exclusionZonesLeftOut, GetParam().leftOut);
    // make passes on the flag it finds in settings, so a caller sees the loss in its result
    // without keeping settings.
    const RtNavigationRouteBuilder::Made made = RtNavigationRouteBuilder::make(
        u"nav-1"_s, u"Route"_s, kBuilderOrigin, kBuilderDestination, builderRoute(2), std::nullopt, settings);
    EXPECT_EQ(made.exclusionZonesLeftOut, GetParam().leftOut);
    EXPECT_EQ(made.route.settings, settings.json);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, RtNavigationZonesTest,
    ::testing::Values(ZonesCase{"None", std::nullopt, false, false},
                      ZonesCase{"EmptyList", std::vector<RoutingExclusionZone>{}, false, false},
                      ZonesCase{"Small",
                                std::vector<RoutingExclusionZone>{{u"Parc à huîtres"_s, {{46.1, -1.2}, {46.2, -1.2}, {46.2, -1.1}}}},
                                true, false},
                      ZonesCase{"AtTheLimit", zonesOfBytes(4000), true, false},
                      ZonesCase{"OneByteOver", zonesOfBytes(4001), false, true},
                      ZonesCase{"NotWritable",
                                std::vector<RoutingExclusionZone>{
                                    {u"Zone"_s, {{std::numeric_limits<double>::infinity(), -1.2}}}},
                                false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// options and constraints are each written or dropped as a unit: one NaN limit costs maxWindKn
// too, and one infinite speed costs the model and interval, but boat and profile remain.
TEST(RtNavigationSettingsTest, UnwritablePartsAreLeftOutAlone)
{
    RoutingRequest request = builderRequest();
    request.constraints.maxGustKn = std::numeric_limits<double>::quiet_NaN();
    request.options.engineStartSpeedKn = std::numeric_limits<double>::infinity();
    const RtNavigationRouteBuilder::Settings settings = RtNavigationRouteBuilder::settings(request, builderRoute(2));
    EXPECT_FALSE(settingsMember(settings, "constraints"));
    EXPECT_FALSE(settingsMember(settings, "options"));
    EXPECT_TRUE(settingsMember(settings, "boat"));
    EXPECT_TRUE(settingsMember(settings, "profile"));
}

// A number that is not finite would make the whole stored route unwritable ("null").
TEST(RtNavigationSettingsTest, EfficiencyThatIsNotANumberIsLeftOut)
{
    RoutingRequest request = builderRequest();
    request.efficiency = std::numeric_limits<double>::quiet_NaN();
    const RtNavigationRouteBuilder::Settings settings = RtNavigationRouteBuilder::settings(request, builderRoute(2));
    EXPECT_FALSE(settingsMember(settings, "efficiency"));
    const ActiveNavigationRoute route = RtNavigationRouteBuilder::make(u"nav-1"_s, u"Route"_s, kBuilderOrigin,
                                                                       kBuilderDestination, builderRoute(2),
                                                                       std::nullopt, settings)
                                            .route;
    EXPECT_NE(route.toJSON().data(), QByteArrayLiteral("null"));
}

// The number has at least two digits and grows as needed: index 99 is WP 100, index 99,998 is WP
// 99999, and the last index takes the destination's name, so WP 100000 never appears.
TEST(RtNavigationRouteBuilderTest, BuildsAHundredThousandPointRoute)
{
    const ActiveNavigationRoute route = builtRoute(builderRoute(100'000));
    ASSERT_EQ(route.waypoints.size(), 100'000u);
    EXPECT_EQ(route.waypoints[99].name, u"WP 100"_s);
    EXPECT_EQ(route.waypoints[99'998].name, u"WP 99999"_s);
    EXPECT_EQ(route.waypoints.back().name, u"Île d’Yeu"_s);
}

} // namespace
