#include "Routing/Router/WeatherRouter.h"

#include "Routing/Router/RouterPolar.h"
#include "Routing/RoutingWire.h"
#include "Routing/RtISO8601.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double kWrDeg = std::numbers::pi / 180.0;
const QString kWrDeparture = u"2025-06-01T00:00:00.000Z"_s;

/** A point `nm` nautical miles from 46°N 5°W on a bearing, on the sphere the router uses. */
RouteLocation wrPlace(double bearingDeg, double nm)
{
    const double d = nm / 3440.065;
    const double b = bearingDeg * kWrDeg;
    const double p1 = 46 * kWrDeg;
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
    const double l2 = -5 * kWrDeg + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    RouteLocation place;
    place.lat = p2 / kWrDeg;
    place.lon = l2 / kWrDeg;
    return place;
}

RoutingRequest wrRequest(double bearingDeg, double nm)
{
    RoutingRequest request;
    request.origin = wrPlace(0, 0);
    request.destination = wrPlace(bearingDeg, nm);
    request.departure = kWrDeparture;
    request.boat = u"cruiser_40ft"_s;
    request.profiles = {RtRouteProfile::sailing};
    request.options.isochroneIntervalMinutes = 10;
    return request;
}

RouterPolar wrPolar()
{
    return *RouterPolars::polar(*RouterPolars::boat(u"cruiser_40ft"_s), std::nullopt, 1.0);
}

RtOptimizedRoute wrRoute(const RoutingRequest &request, const RouterWeather &weather)
{
    RouterContext context;
    context.weather = &weather;
    const auto outcome = WeatherRouter::route(request, context);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome))
        ADD_FAILURE() << failure->code.toStdString() << ": " << failure->message.toStdString();
    if (!std::holds_alternative<RoutingResult>(outcome) || std::get<RoutingResult>(outcome).routes.empty())
        return {};
    return std::get<RoutingResult>(outcome).routes.front();
}

TEST(WeatherRouterWindTest, DeadUpwindTacksAtTheBestVmgAngle)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
    const RtOptimizedRoute route = wrRoute(wrRequest(0, 20), weather);
    const RouterBestVmg vmg = RouterPolars::bestVmg(wrPolar(), 12, 45, 175);
    EXPECT_NEAR(route.durationH, 20 / vmg.upwindVmgKn, 0.02 * 20 / vmg.upwindVmgKn);
    EXPECT_GE(route.tackCount, 1);
    ASSERT_GT(route.points.size(), 3u);
    // Every leg of the first three quarters is sailed at the best-VMG angle, to a heading step;
    // the last ones lay the mark.
    for (size_t i = 0; i < route.points.size() * 3 / 4; ++i)
        EXPECT_NEAR(route.points[i].twaDeg, vmg.upwindTwaDeg, 1.5) << "point " << i;
    EXPECT_NEAR(route.points.back().lat, wrPlace(0, 20).lat, 1e-9);
}

TEST(WeatherRouterWindTest, BeamReachGoesStraightAtPolarSpeed)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    const RtOptimizedRoute route = wrRoute(wrRequest(0, 30), weather);
    const double speed = wrPolar().speedKn(12, 90);
    EXPECT_NEAR(route.durationH, 30 / speed, 1e-3);
    EXPECT_NEAR(route.distanceNm, 30, 1e-3);
    EXPECT_EQ(route.tackCount + route.gybeCount, 0);
    for (const RtRoutePoint &point : route.points) {
        EXPECT_NEAR(point.lon, -5, 1e-9);
        EXPECT_NEAR(point.stwKn, speed, 1e-9);
    }
}

TEST(WeatherRouterAnalysisTest, CountsTheHoursByPointOfSailWindAndSpeed)
{
    // A beam reach in 12 kn: all of it "beam_reach", "moderate", at the polar's speed.
    const RouterConstantWeather beam(RouterWeatherSample::wind(12, 270, 14));
    const RtOptimizedRoute reach = wrRoute(wrRequest(0, 30), beam);
    const double speed = wrPolar().speedKn(12, 90);
    ASSERT_GT(speed, 4);
    ASSERT_LT(speed, 6);
    const auto only = [&](const std::vector<RouteDistributionItem> &rows, const char *key) {
        ASSERT_EQ(rows.size(), 1u) << key;
        EXPECT_EQ(rows[0].key, QString::fromLatin1(key));
        EXPECT_NEAR(rows[0].hours, reach.durationH, 1e-9);
        EXPECT_NEAR(rows[0].percent, 100, 1e-9);
    };
    only(reach.analysis.pointOfSail, "beam_reach");
    only(reach.analysis.windBands, "moderate");
    only(reach.analysis.sogBands, "sog_4_6");
    EXPECT_EQ(reach.analysis.sogBands[0].label, u"4–6 kn"_s);
    EXPECT_EQ(reach.comfortScore, 100);
    // 12 kn of wind against a 35 kn limit comes nearer than 14 kn of gust against 45.
    EXPECT_NEAR(reach.riskScore, 100 * 12.0 / 35, 1e-9);

    // Dead upwind in 16 kn: close-hauled throughout, never comfortable.
    const RouterConstantWeather fresh(RouterWeatherSample::wind(16, 0, 20));
    const RtOptimizedRoute beat = wrRoute(wrRequest(0, 10), fresh);
    ASSERT_FALSE(beat.analysis.pointOfSail.empty());
    EXPECT_EQ(beat.analysis.pointOfSail[0].key, u"close_hauled"_s);
    EXPECT_GT(beat.analysis.pointOfSail[0].percent, 90);
    double percent = 0;
    for (const RouteDistributionItem &row : beat.analysis.windBands)
        percent += row.percent;
    EXPECT_NEAR(percent, 100, 1e-9);
    EXPECT_EQ(beat.analysis.windBands.front().key, u"fresh"_s);
    EXPECT_LT(beat.comfortScore, 10);
}

/** The speed made good towards `twaDeg` off the wind on the convex hull of the polar, both tacks. */
double wrHullSpeed(const RouterPolar &polar, double twsKn, double twaDeg, double minTwa, double maxTwa)
{
    std::vector<std::pair<double, double>> points;
    for (double a = -180; a <= 180; a += 0.5) {
        const double angle = std::abs(a);
        const double s = angle >= minTwa && angle <= maxTwa ? polar.speedKn(twsKn, angle) : 0;
        points.emplace_back(s * std::sin(a * kWrDeg), s * std::cos(a * kWrDeg));
    }
    const double dx = std::sin(twaDeg * kWrDeg);
    const double dy = std::cos(twaDeg * kWrDeg);
    double best = 0;
    for (const auto &[ax, ay] : points)
        for (const auto &[bx, by] : points) {
            // t·d = A + u·(B − A), with u in [0, 1].
            const double ex = bx - ax;
            const double ey = by - ay;
            const double det = -dx * ey + dy * ex;
            if (std::abs(det) < 1e-12)
                continue;
            const double t = (-ax * ey + ay * ex) / det;
            const double u = (dx * ay - dy * ax) / det;
            if (u >= 0 && u <= 1 && t > best)
                best = t;
        }
    return best;
}

class WeatherRouterBearingTest : public ::testing::TestWithParam<int>
{
};

TEST_P(WeatherRouterBearingTest, TakesDistanceOverTheHullSpeed)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
    const RtOptimizedRoute route = wrRoute(wrRequest(GetParam(), 30), weather);
    const double expected = 30 / wrHullSpeed(wrPolar(), 12, GetParam(), 45, 175);
    EXPECT_NEAR(route.durationH, expected, 0.03 * expected);
}

INSTANTIATE_TEST_SUITE_P(Bearings, WeatherRouterBearingTest, ::testing::Values(0, 20, 45, 60, 90, 120, 150, 170, 180, 200, 270, 330),
                         [](const auto &info) { return "Bearing" + std::to_string(info.param); });

TEST(WeatherRouterCurrentTest, ACurrentAddsToTheBoatsVector)
{
    const double speed = wrPolar().speedKn(12, 90);
    for (const auto &[setTo, expectedKn] : {std::pair{0.0, speed + 1.5}, std::pair{180.0, speed - 1.5}}) {
        RouterWeatherSample sample = RouterWeatherSample::wind(12, 270, 14);
        sample.currentU = 1.5 * std::sin(setTo * kWrDeg);
        sample.currentV = 1.5 * std::cos(setTo * kWrDeg);
        const RouterConstantWeather weather(sample);
        const RtOptimizedRoute route = wrRoute(wrRequest(0, 30), weather);
        EXPECT_NEAR(route.durationH, 30 / expectedKn, 1e-3) << setTo;
        ASSERT_FALSE(route.points.empty());
        EXPECT_EQ(route.points.back().currentKn, 1.5);
    }
}

TEST(WeatherRouterCurrentTest, ACrossCurrentIsSteeredIntoAndStillArrivesExactly)
{
    RouterWeatherSample sample = RouterWeatherSample::wind(12, 270, 14);
    sample.currentU = 1; // setting east, across the course
    const RouterConstantWeather weather(sample);
    const RtOptimizedRoute route = wrRoute(wrRequest(0, 30), weather);
    ASSERT_FALSE(route.points.empty());
    EXPECT_NEAR(route.points.back().lat, wrPlace(0, 30).lat, 1e-9);
    EXPECT_NEAR(route.points.back().lon, -5, 1e-9);
    // The last leg makes good its course: the boat's water track and the current sum along it.
    const RtRoutePoint &leg = route.points.back();
    const RtRoutePoint &before = route.points[route.points.size() - 2];
    const double course = std::atan2((leg.lon - before.lon) * std::cos(46 * kWrDeg), leg.lat - before.lat);
    const double east = leg.stwKn * std::sin(leg.headingDeg * kWrDeg) + 1;
    const double north = leg.stwKn * std::cos(leg.headingDeg * kWrDeg);
    EXPECT_NEAR(std::atan2(east, north), course, 0.01);
}

TEST(WeatherRouterEngineTest, FastestMotorsInACalmAndSailingFindsNoRoute)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(1, 270, 2));
    RoutingRequest request = wrRequest(0, 13);
    request.profiles = {RtRouteProfile::fastest};
    const RtOptimizedRoute route = wrRoute(request, weather);
    EXPECT_NEAR(route.durationH, 2, 1e-3); // 13 NM at 6.5 kn
    EXPECT_NEAR(route.engineH, 2, 1e-3);
    ASSERT_FALSE(route.points.empty());
    EXPECT_TRUE(route.points.back().engine);

    request.options.allowEngine = false;
    RouterContext context;
    context.weather = &weather;
    RoutingRequest windy = wrRequest(0, 13);
    const RouterConstantWeather gale(RouterWeatherSample::wind(40, 270, 50));
    context.weather = &gale;
    const auto refused = WeatherRouter::route(windy, context);
    ASSERT_TRUE(std::holds_alternative<RouterFailure>(refused));
    EXPECT_EQ(std::get<RouterFailure>(refused).code, u"NO_FEASIBLE_ROUTE"_s);
}

TEST(WeatherRouterZoneTest, GoesRoundAZoneAcrossTheCourse)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RoutingRequest request = wrRequest(0, 30);
    // A wall 0.1° of latitude deep and 0.4° of longitude wide, astride the course half way.
    const double south = 46.2;
    const double north = 46.3;
    request.exclusionZones = std::vector<RoutingExclusionZone>{
        {u"Mur"_s, {{south, -5.2}, {south, -4.8}, {north, -4.8}, {north, -5.2}}}};
    const RtOptimizedRoute route = wrRoute(request, weather);
    ASSERT_GT(route.points.size(), 2u);
    EXPECT_GT(route.distanceNm, 30.5);
    // Checked apart from the router: a hundred points along each leg, none inside the wall.
    for (size_t i = 1; i < route.points.size(); ++i)
        for (int k = 0; k <= 100; ++k) {
            const double f = k / 100.0;
            const double lat = route.points[i - 1].lat + f * (route.points[i].lat - route.points[i - 1].lat);
            const double lon = route.points[i - 1].lon + f * (route.points[i].lon - route.points[i - 1].lon);
            EXPECT_FALSE(lat > south && lat < north && lon > -5.2 && lon < -4.8) << "leg " << i << " at " << f;
        }
}

TEST(WeatherRouterZoneTest, AStartShutInByZonesFindsNoRoute)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RoutingRequest request = wrRequest(0, 30);
    request.options.isochroneIntervalMinutes = 60;
    // Four walls round the start, overlapping at the corners.
    const auto wall = [](double south, double west, double north, double east) {
        return RoutingExclusionZone{u"Mur"_s, {{south, west}, {south, east}, {north, east}, {north, west}}};
    };
    request.exclusionZones = std::vector<RoutingExclusionZone>{
        wall(46.1, -5.2, 46.15, -4.8), wall(45.85, -5.2, 45.9, -4.8), wall(45.85, -5.2, 46.15, -5.15),
        wall(45.85, -4.85, 46.15, -4.8)};
    RouterContext context;
    context.weather = &weather;
    const auto outcome = WeatherRouter::route(request, context);
    ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome));
    EXPECT_EQ(std::get<RouterFailure>(outcome).code, u"NO_FEASIBLE_ROUTE"_s);
}

TEST(WeatherRouterPassageTest, PassesItsPointsInOrderWithinTheirRadius)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RoutingRequest request = wrRequest(0, 30);
    RouteWaypoint east;
    east.lat = wrPlace(45, 10).lat;
    east.lon = wrPlace(45, 10).lon;
    east.name = u"Est"_s;
    east.kind = u"soft"_s;
    east.radiusNm = 2;
    RouteWaypoint west;
    west.lat = wrPlace(330, 20).lat;
    west.lon = wrPlace(330, 20).lon;
    west.name = u"Ouest"_s;
    request.waypoints = std::vector<RouteWaypoint>{east, west};
    const RtOptimizedRoute route = wrRoute(request, weather);
    ASSERT_TRUE(route.waypointPassages);
    ASSERT_EQ(route.waypointPassages->size(), 2u);
    EXPECT_EQ((*route.waypointPassages)[0].name, u"Est"_s);
    EXPECT_NEAR((*route.waypointPassages)[0].closestApproachNm, 2, 1e-6);
    EXPECT_EQ((*route.waypointPassages)[1].radiusNm, 1);
    EXPECT_LE((*route.waypointPassages)[1].closestApproachNm, 1 + 1e-6);
    EXPECT_LT(*RtISO8601::epochMs((*route.waypointPassages)[0].time), *RtISO8601::epochMs((*route.waypointPassages)[1].time));
    EXPECT_LT(*RtISO8601::epochMs((*route.waypointPassages)[1].time), *RtISO8601::epochMs(route.arrival));
}

TEST(WeatherRouterPenaltyTest, TacksCostTheirPenalty)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
    RoutingRequest request = wrRequest(0, 20);
    const RtOptimizedRoute free = wrRoute(request, weather);
    request.options.tackPenaltyMinutes = 6;
    const RtOptimizedRoute penalised = wrRoute(request, weather);
    EXPECT_GE(penalised.durationH, free.durationH + penalised.tackCount * 0.1 * 0.9);
    EXPECT_LE(penalised.tackCount, free.tackCount);
}

TEST(WeatherRouterSailTest, SailsOnlyWithinTheSailPlansRanges)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
    RoutingRequest request = wrRequest(0, 10);
    request.options.sailConfigurationEnabled = true;
    request.options.sails = {{u"foc"_s, u"Foc"_s, 60, 120, 5, 25}, {u"spi"_s, u"Spi"_s, 120, 170, 5, 18}};
    const RtOptimizedRoute route = wrRoute(request, weather);
    ASSERT_GT(route.points.size(), 2u);
    for (const RtRoutePoint &point : route.points) {
        EXPECT_GE(point.twaDeg, 60 - 1e-9);
        EXPECT_EQ(point.sail, u"Foc"_s);
    }
    // In 30 kn, within the boat's limits but past every sail's, nothing is sailed.
    const RouterConstantWeather fresh(RouterWeatherSample::wind(30, 0, 34));
    RouterContext context;
    context.weather = &fresh;
    const auto outcome = WeatherRouter::route(request, context);
    ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome));
    EXPECT_EQ(std::get<RouterFailure>(outcome).code, u"NO_FEASIBLE_ROUTE"_s);
}

TEST(WeatherRouterStopTest, PastTheHorizonTheRouteIsIncomplete)
{
    const qint64 departure = *RtISO8601::epochMs(kWrDeparture);
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14), departure + 2 * 3'600'000);
    RouterContext context;
    context.weather = &weather;
    context.modelRunAt = u"2025-05-31T18:00:00Z"_s;
    const auto outcome = WeatherRouter::route(wrRequest(0, 30), context);
    ASSERT_TRUE(std::holds_alternative<RoutingResult>(outcome));
    const RoutingResult &result = std::get<RoutingResult>(outcome);
    ASSERT_EQ(result.routes.size(), 1u);
    EXPECT_EQ(result.routes[0].incomplete, true);
    EXPECT_GT(*result.routes[0].remainingDistanceNm, 10);
    EXPECT_FALSE(result.warnings.empty());
    ASSERT_TRUE(result.forecast[u"modelRunAt"]);
    EXPECT_EQ(result.forecast[u"modelRunAt"]->asString(), u"2025-05-31T18:00:00Z"_s);
    EXPECT_FALSE(result.isochrones.empty());
}

TEST(WeatherRouterStopTest, PastItsDeadlineItGivesItsBestPartialRoute)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RouterContext context;
    context.weather = &weather;
    context.deadline = std::chrono::steady_clock::time_point{};
    const auto outcome = WeatherRouter::route(wrRequest(0, 30), context);
    ASSERT_TRUE(std::holds_alternative<RoutingResult>(outcome));
    const RoutingResult &result = std::get<RoutingResult>(outcome);
    ASSERT_TRUE(result.diagnostics[u"runtimeLimited"]);
    EXPECT_EQ(result.diagnostics[u"runtimeLimited"]->asBool(), true);
    EXPECT_EQ(result.routes.at(0).incomplete, true);
}

TEST(WeatherRouterStopTest, PastItsPointBudgetItGivesItsBestPartialRoute)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RoutingRequest request = wrRequest(0, 300);
    request.options.isochroneIntervalMinutes = 1;
    RouterContext context;
    context.weather = &weather;
    context.maxPoints = 20'000;
    const auto outcome = WeatherRouter::route(request, context);
    ASSERT_TRUE(std::holds_alternative<RoutingResult>(outcome));
    const RoutingResult &result = std::get<RoutingResult>(outcome);
    ASSERT_TRUE(result.diagnostics[u"runtimeLimited"]);
    EXPECT_EQ(result.diagnostics[u"runtimeLimited"]->asBool(), true);
    EXPECT_EQ(result.routes.at(0).incomplete, true);
    EXPECT_GT(result.routes.at(0).distanceNm, 0);
}

TEST(WeatherRouterOutputTest, TheSameRequestGivesTheSameBytes)
{
    const RouterAnalyticWeather weather([](double lat, double lon, qint64) {
        return RouterWeatherSample::wind(10 + 20 * (lat - 46), 300 + 40 * (lon + 5), 18);
    });
    RoutingRequest request = wrRequest(20, 25);
    request.profiles = {RtRouteProfile::sailing, RtRouteProfile::fastest};
    RouterContext context;
    context.weather = &weather;
    const QByteArray first = RoutingWire::encode(std::get<RoutingResult>(WeatherRouter::route(request, context)));
    const QByteArray second = RoutingWire::encode(std::get<RoutingResult>(WeatherRouter::route(request, context)));
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 1000);
}

struct BadRequestCase
{
    const char *name;
    std::function<void(RoutingRequest &)> damage;
    const char *code;
};

void PrintTo(const BadRequestCase &row, std::ostream *os) { *os << row.name; }

class WeatherRouterBadRequestTest : public ::testing::TestWithParam<BadRequestCase>
{
};

TEST_P(WeatherRouterBadRequestTest, FailsWithItsCodeInFrench)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RoutingRequest request = wrRequest(0, 30);
    GetParam().damage(request);
    RouterContext context;
    context.weather = &weather;
    const auto outcome = WeatherRouter::route(request, context);
    ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome));
    EXPECT_EQ(std::get<RouterFailure>(outcome).code, QString::fromLatin1(GetParam().code));
    EXPECT_FALSE(std::get<RouterFailure>(outcome).message.isEmpty());
}

std::vector<RoutingZonePoint> wrSquare(double lat, double lon, double half)
{
    return {{lat - half, lon - half}, {lat - half, lon + half}, {lat + half, lon + half}, {lat + half, lon - half}};
}

std::vector<RoutingZonePoint> wrZigZag(size_t corners)
{
    std::vector<RoutingZonePoint> points;
    for (size_t i = 0; i < corners; ++i)
        points.push_back({40 + (i % 2) * 1.0, -20 + double(i) * 1e-3});
    return points;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WeatherRouterBadRequestTest,
    ::testing::Values(
        BadRequestCase{"NaNOrigin", [](RoutingRequest &r) { r.origin.lat = std::nan(""); }, "INVALID_REQUEST"},
        BadRequestCase{"LatitudePastThePole", [](RoutingRequest &r) { r.destination.lat = 91; }, "INVALID_REQUEST"},
        BadRequestCase{"InfiniteWaypoint",
                       [](RoutingRequest &r) {
                           RouteWaypoint w;
                           w.lon = INFINITY;
                           r.waypoints = std::vector<RouteWaypoint>{w};
                       },
                       "INVALID_REQUEST"},
        BadRequestCase{"ZeroInterval", [](RoutingRequest &r) { r.options.isochroneIntervalMinutes = 0; }, "INVALID_REQUEST"},
        BadRequestCase{"HundredThousandMinutes", [](RoutingRequest &r) { r.options.isochroneIntervalMinutes = 100'000; },
                       "INVALID_REQUEST"},
        BadRequestCase{"UnreadableDeparture", [](RoutingRequest &r) { r.departure = u"demain"_s; }, "INVALID_REQUEST"},
        BadRequestCase{"UnknownBoat", [](RoutingRequest &r) { r.boat = u"pedalo"_s; }, "INVALID_REQUEST"},
        BadRequestCase{"PolarOfTheWrongShape",
                       [](RoutingRequest &r) { r.options.customPolarSpeeds = std::vector<std::vector<double>>{{1, 2, 3}}; },
                       "INVALID_REQUEST"},
        BadRequestCase{"PolarWithNaN",
                       [](RoutingRequest &r) {
                           std::vector<std::vector<double>> speeds = *RouterPolars::boat(u"cruiser_40ft"_s)->speeds;
                           speeds[3][7] = std::nan("");
                           r.options.customPolarSpeeds = speeds;
                       },
                       "INVALID_REQUEST"},
        BadRequestCase{"NaNLimit", [](RoutingRequest &r) { r.constraints.maxWindKn = std::nan(""); }, "INVALID_REQUEST"},
        BadRequestCase{"NegativePenalty", [](RoutingRequest &r) { r.options.tackPenaltyMinutes = -3; }, "INVALID_REQUEST"},
        BadRequestCase{"SameStartAndArrival", [](RoutingRequest &r) { r.destination = r.origin; },
                       "ROUTE_DISTANCE_OUT_OF_RANGE"},
        BadRequestCase{"ZoneOfTwoPoints",
                       [](RoutingRequest &r) { r.exclusionZones = std::vector<RoutingExclusionZone>{{u"Z"_s, {{40, -20}, {41, -20}}}}; },
                       "INVALID_ZONE"},
        BadRequestCase{"SelfCrossingZone",
                       [](RoutingRequest &r) {
                           r.exclusionZones = std::vector<RoutingExclusionZone>{
                               {u"Nœud"_s, {{40, -20}, {41, -19}, {41, -20}, {40, -19}}}};
                       },
                       "INVALID_ZONE"},
        BadRequestCase{"ZoneOfTenThousandPoints",
                       [](RoutingRequest &r) { r.exclusionZones = std::vector<RoutingExclusionZone>{{u"Z"_s, wrZigZag(10'000)}}; },
                       "INVALID_REQUEST"},
        // The navigation relaunch relies on a start inside a zone finding no route.
        BadRequestCase{"StartInsideAZone",
                       [](RoutingRequest &r) {
                           r.exclusionZones = std::vector<RoutingExclusionZone>{{u"Z"_s, wrSquare(46, -5, 0.1)}};
                       },
                       "NO_FEASIBLE_ROUTE"},
        BadRequestCase{"ArrivalInsideAZone",
                       [](RoutingRequest &r) {
                           r.exclusionZones =
                               std::vector<RoutingExclusionZone>{{u"Z"_s, wrSquare(r.destination.lat, r.destination.lon, 0.1)}};
                       },
                       "EXCLUDED_ZONE"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
