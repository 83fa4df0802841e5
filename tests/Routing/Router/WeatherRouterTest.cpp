/*
 * Drives WeatherRouter::route with made-up winds and checks the routes, failures and diagnostics
 * that come back against figures worked out here from the same boat's polar. A test takes a
 * passage starting at 46°N 5°W, alters it, puts a constant or analytic weather behind a
 * RouterContext, and reads the outcome as either a RoutingResult or a RouterFailure. wrRoute turns
 * an unexpected failure into a test failure, while tests that expect a failure or set more of the
 * context call the router themselves. Three yardsticks are computed apart from the router: the
 * hull of the polar, the least time at best VMG, and a minute-by-minute re-sailing of the route's
 * headings. The tests share constants and helpers but no mutable state, so they can run in any
 * order.
 */
#include "Routing/Router/WeatherRouter.h"

#include "Routing/Router/RouterPolar.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Radians in one degree: multiply by it before a sine or cosine, divide by it to come back to
// degrees.
constexpr double kWrDeg = std::numbers::pi / 180.0;
// Midnight UTC. The tests that give a weather a horizon or a rate of change parse this same string
// to epoch milliseconds, so their clock starts with the route's.
const QString kWrDeparture = u"2025-06-01T00:00:00.000Z"_s;

/** A point `nm` nautical miles from 46°N 5°W on a bearing, on the sphere the router uses. */
RouteLocation wrPlace(double bearingDeg, double nm)
{
    // Distance over the sphere's radius in nautical miles gives the angle travelled, in radians:
    // 30 NM is 0.00872 rad, almost exactly half a degree.
    const double d = nm / 3440.065;
    const double b = bearingDeg * kWrDeg;
    const double p1 = 46 * kWrDeg;
    // The great-circle destination formula. At zero distance it reduces to the starting latitude,
    // which is how wrRequest gets its origin from the same function as its destination.
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
    // atan2 keeps the sign of the bearing's sine, so 330° gives a longitude west of -5 and 45° one
    // east of it. It needs the new latitude p2, hence the order.
    const double l2 = -5 * kWrDeg + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    RouteLocation place;
    place.lat = p2 / kWrDeg;
    place.lon = l2 / kWrDeg;
    return place;
}

// The baseline that the tests alter: sailing profile alone, so a successful result's first route
// is the sailing one, and a step of 10 minutes. Tests that replace the profiles, the step or the
// destination do so after this call.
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
    // Takes the polar of the boat named in wrRequest. The two names have to stay the same, or the
    // expected times would describe another boat than the one routed.
    return *RouterPolars::polar(*RouterPolars::boat(u"cruiser_40ft"_s), std::nullopt, 1.0);
}

// A failure is recorded without ending the test, because ADD_FAILURE is not fatal, and an empty
// route is returned. Callers therefore check that there are points before they index them or take
// the last one.
RtOptimizedRoute wrRoute(const RoutingRequest &request, const RouterWeather &weather)
{
    RouterContext context;
    // The context holds a pointer, so the weather has to outlive the call to the router. Here the
    // caller owns it.
    context.weather = &weather;
    const auto outcome = WeatherRouter::route(request, context);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome))
        ADD_FAILURE() << failure->code.toStdString() << ": " << failure->message.toStdString();
    if (!std::holds_alternative<RoutingResult>(outcome) || std::get<RoutingResult>(outcome).routes.empty())
        return {};
    // Returns a copy, as the outcome it is taken from ends with this function.
    return std::get<RoutingResult>(outcome).routes.front();
}

TEST(WeatherRouterWindTest, DeadUpwindTacksAtTheBestVmgAngle)
{
    // The arguments are the wind in knots, the direction it blows from in degrees, and the gust in
    // knots. With the mark due north and the wind from north, the direct course cannot be sailed.
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
    const RtOptimizedRoute route = wrRoute(wrRequest(0, 20), weather);
    // The best angles are searched between 45° and 175° off the wind. wrHullSpeed is given the
    // same bounds, so both yardsticks describe the same sailable range.
    const RouterBestVmg vmg = RouterPolars::bestVmg(wrPolar(), 12, 45, 175);
    // However the tacks are split, progress to windward is the upwind VMG, so the time is 20 NM
    // over that VMG. The margin is 2 % either way.
    EXPECT_NEAR(route.durationH, 20 / vmg.upwindVmgKn, 0.02 * 20 / vmg.upwindVmgKn);
    EXPECT_GE(route.tackCount, 1);
    // Fatal, since the lines below index the points and take the last one.
    ASSERT_GT(route.points.size(), 3u);
    // Every leg of the first three quarters is sailed at the best-VMG angle, to a heading step;
    // the last ones lay the mark.
    for (size_t i = 0; i < route.points.size() * 3 / 4; ++i)
        EXPECT_NEAR(route.points[i].twaDeg, vmg.upwindTwaDeg, 1.5) << "point " << i;
    // 1e-9 of a degree of latitude is about a tenth of a millimetre: the route has to end on the
    // mark itself, not merely near it.
    EXPECT_NEAR(route.points.back().lat, wrPlace(0, 20).lat, 1e-9);
}

TEST(WeatherRouterWindTest, BeamReachGoesStraightAtPolarSpeed)
{
    // Wind from the west on a course due north is 90° off the bow, an angle the polar allows, so
    // the straight line is also the fastest way.
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    const RtOptimizedRoute route = wrRoute(wrRequest(0, 30), weather);
    const double speed = wrPolar().speedKn(12, 90);
    EXPECT_NEAR(route.durationH, 30 / speed, 1e-3);
    EXPECT_NEAR(route.distanceNm, 30, 1e-3);
    EXPECT_EQ(route.tackCount + route.gybeCount, 0);
    for (const RtRoutePoint &point : route.points) {
        // The course runs up the meridian, so any change of longitude would be a detour.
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
    // The speed band expected below, 4 to 6 kn, holds only while the polar's speed lies inside it.
    // If the polar changes, the test stops here and shows the cause.
    ASSERT_GT(speed, 4);
    ASSERT_LT(speed, 6);
    // Checks that a distribution has a single row holding the whole duration. The ASSERT leaves
    // the lambda, not the test, so the calls that follow still run.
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
    // The rows of one distribution share out the whole passage, so their percentages have to add
    // up to 100 however many bands there are.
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
    // Velocities in a plane with the wind from the top: x across the wind, y into it. Half-degree
    // steps from -180° to 180° give 721 points, covering both tacks.
    std::vector<std::pair<double, double>> points;
    for (double a = -180; a <= 180; a += 0.5) {
        const double angle = std::abs(a);
        // An angle the boat may not sail becomes the origin, a boat standing still. Progress in
        // that direction can then come only from mixing two other points.
        const double s = angle >= minTwa && angle <= maxTwa ? polar.speedKn(twsKn, angle) : 0;
        points.emplace_back(s * std::sin(a * kWrDeg), s * std::cos(a * kWrDeg));
    }
    // The unit vector towards the mark. Since the angle is used only in a sine and a cosine,
    // bearings above 180°, such as 330°, need no folding back.
    const double dx = std::sin(twaDeg * kWrDeg);
    const double dy = std::cos(twaDeg * kWrDeg);
    // Starting at zero also discards crossings behind the origin, where t is negative.
    double best = 0;
    for (const auto &[ax, ay] : points)
        for (const auto &[bx, by] : points) {
            // t·d = A + u·(B − A), with u in [0, 1].
            const double ex = bx - ax;
            const double ey = by - ay;
            const double det = -dx * ey + dy * ex;
            // Zero when the segment is parallel to the line, or when A and B coincide. Skipping
            // these loses no answer: a point lying on the line is also the end of segments that
            // are not parallel to it.
            if (std::abs(det) < 1e-12)
                continue;
            // Cramer's rule on the two equations in t and u. t is the speed towards the mark
            // because the direction has length one, and u is the share of time spent at B.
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

// The wind is from north, so the parameter is both the mark's bearing and its angle off the wind.
TEST_P(WeatherRouterBearingTest, TakesDistanceOverTheHullSpeed)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
    const RtOptimizedRoute route = wrRoute(wrRequest(GetParam(), 30), weather);
    // The hull covers straight courses and mixed tacks or gybes with one formula, so this test
    // needs no separate case for the no-go zone.
    const double expected = 30 / wrHullSpeed(wrPolar(), 12, GetParam(), 45, 175);
    EXPECT_NEAR(route.durationH, expected, 0.03 * expected);
}

// 0° and 20° lie inside the 45° limit and 180° past the 175° one, so those need tacks or gybes.
// 200°, 270° and 330° mirror 160°, 90° and 30° on the other side of the wind. The names join a
// word and a number because GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Bearings, WeatherRouterBearingTest, ::testing::Values(0, 20, 45, 60, 90, 120, 150, 170, 180, 200, 270, 330),
                         [](const auto &info) { return "Bearing" + std::to_string(info.param); });

TEST(WeatherRouterCurrentTest, ACurrentAddsToTheBoatsVector)
{
    const double speed = wrPolar().speedKn(12, 90);
    // The pairs hold the direction the current flows towards and the ground speed expected from
    // it. On a course due north, a set of 0° helps by the full 1.5 kn and a set of 180° hinders by
    // as much.
    for (const auto &[setTo, expectedKn] : {std::pair{0.0, speed + 1.5}, std::pair{180.0, speed - 1.5}}) {
        RouterWeatherSample sample = RouterWeatherSample::wind(12, 270, 14);
        // U is the eastward part and V the northward part, hence the sine for the first and the
        // cosine for the second.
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
    // A degree of longitude is shorter than one of latitude by the cosine of the latitude, so it
    // is scaled before the two are compared. atan2 with east first gives an angle clockwise from
    // north, as a bearing.
    const double course = std::atan2((leg.lon - before.lon) * std::cos(46 * kWrDeg), leg.lat - before.lat);
    // The 1 is the current's eastward knot. To hold a course due north at 5 kn through the water,
    // the boat would head about 348.5°: 5 times the sine of -11.5° is -1, which cancels it.
    const double east = leg.stwKn * std::sin(leg.headingDeg * kWrDeg) + 1;
    const double north = leg.stwKn * std::cos(leg.headingDeg * kWrDeg);
    // Directions are compared, not speeds. The tolerance of 0.01 rad is a little over half a
    // degree.
    EXPECT_NEAR(std::atan2(east, north), course, 0.01);
}

TEST(WeatherRouterEngineTest, FastestMotorsInACalmAndSailingFindsNoRoute)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(1, 270, 2));
    RoutingRequest request = wrRequest(0, 13);
    // Replaces the sailing profile. In 1 kn of wind this profile makes the passage under engine,
    // so the engine hours below equal the whole duration.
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
    // The wind of 40 kn and the gust of 50 kn both exceed the 35 kn and 45 kn limits, so this
    // request, back on the sailing profile, has no step it may sail.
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
    // Corners are latitude then longitude, in order round the edge, and the first is not repeated
    // to close the ring.
    request.exclusionZones = std::vector<RoutingExclusionZone>{
        {u"Mur"_s, {{south, -5.2}, {south, -4.8}, {north, -4.8}, {north, -5.2}}}};
    const RtOptimizedRoute route = wrRoute(request, weather);
    ASSERT_GT(route.points.size(), 2u);
    // A loose bound. The shortest way round goes by two corners: 14.6 NM out, 6 NM along the side
    // and 14.6 NM back, about 35.2 NM against 30 for the straight course.
    EXPECT_GT(route.distanceNm, 30.5);
    // Checked apart from the router: a hundred points along each leg, none inside the wall.
    for (size_t i = 1; i < route.points.size(); ++i)
        for (int k = 0; k <= 100; ++k) {
            // Both ends are included, at 0 and 1. The legs' ends alone would not do, since a leg
            // could start before the wall and finish beyond it.
            const double f = k / 100.0;
            const double lat = route.points[i - 1].lat + f * (route.points[i].lat - route.points[i - 1].lat);
            const double lon = route.points[i - 1].lon + f * (route.points[i].lon - route.points[i - 1].lon);
            // The comparisons are strict, so a route may touch the wall's edge or turn exactly on
            // a corner.
            EXPECT_FALSE(lat > south && lat < north && lon > -5.2 && lon < -4.8) << "leg " << i << " at " << f;
        }
}

TEST(WeatherRouterZoneTest, AStartShutInByZonesFindsNoRoute)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RoutingRequest request = wrRequest(0, 30);
    // At the 4 to 6 kn of a beam reach in this wind, an hour's step is longer than the walls are
    // thick, 3 NM north and south and about 2.1 NM east and west. A check of a step's end alone
    // could let it jump one.
    request.options.isochroneIntervalMinutes = 60;
    // Four walls round the start, overlapping at the corners.
    const auto wall = [](double south, double west, double north, double east) {
        // The arguments are south, west, north, east. The corners go round from the south-west, so
        // the outline does not cross itself.
        return RoutingExclusionZone{u"Mur"_s, {{south, west}, {south, east}, {north, east}, {north, west}}};
    };
    request.exclusionZones = std::vector<RoutingExclusionZone>{
        wall(46.1, -5.2, 46.15, -4.8), wall(45.85, -5.2, 45.9, -4.8), wall(45.85, -5.2, 46.15, -5.15),
        wall(45.85, -4.85, 46.15, -4.8)};
    RouterContext context;
    context.weather = &weather;
    // Called directly, since wrRoute would record the expected failure as a test failure.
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
    // Wider than the radius the second waypoint gets without asking, so the two passages show both
    // a given radius and the default one.
    east.radiusNm = 2;
    RouteWaypoint west;
    west.lat = wrPlace(330, 20).lat;
    west.lon = wrPlace(330, 20).lon;
    // Neither kind nor radius is set here. The passage below has to report the radius that applies
    // in that case, 1 NM.
    west.name = u"Ouest"_s;
    request.waypoints = std::vector<RouteWaypoint>{east, west};
    const RtOptimizedRoute route = wrRoute(request, weather);
    // The passages are optional, so their presence is checked before they are dereferenced.
    ASSERT_TRUE(route.waypointPassages);
    ASSERT_EQ(route.waypointPassages->size(), 2u);
    EXPECT_EQ((*route.waypointPassages)[0].name, u"Est"_s);
    // The boat turns as soon as it touches the circle, so the closest approach equals the radius.
    // Going nearer would lengthen the route.
    EXPECT_NEAR((*route.waypointPassages)[0].closestApproachNm, 2, 1e-6);
    EXPECT_EQ((*route.waypointPassages)[1].radiusNm, 1);
    EXPECT_LE((*route.waypointPassages)[1].closestApproachNm, 1 + 1e-6);
    // Compared as epoch milliseconds, because the order wanted is that of instants, not of text.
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
    // Six minutes are 0.1 h for each tack, and the 0.9 leaves a tenth of slack. With two tacks the
    // route has to be at least 0.18 h longer than the free one.
    EXPECT_GE(penalised.durationH, free.durationH + penalised.tackCount * 0.1 * 0.9);
    // A dearer tack must not lead to more of them.
    EXPECT_LE(penalised.tackCount, free.tackCount);
}

TEST(WeatherRouterSailTest, SailsOnlyWithinTheSailPlansRanges)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
    RoutingRequest request = wrRequest(0, 10);
    request.options.sailConfigurationEnabled = true;
    // After the identifier and the name come the least and greatest wind angle, then the least and
    // greatest wind speed. On a beat the jib's lower limit of 60° replaces the polar's own best
    // angle, and the spinnaker's range from 120° is of no use.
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
    // The second argument is the last instant the weather covers, in epoch milliseconds: two hours
    // after departure. The beam reach makes less than 6 kn, so 30 NM takes over five hours and the
    // forecast runs out on the way.
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14), departure + 2 * 3'600'000);
    RouterContext context;
    context.weather = &weather;
    context.modelRunAt = u"2025-05-31T18:00:00Z"_s;
    const auto outcome = WeatherRouter::route(wrRequest(0, 30), context);
    ASSERT_TRUE(std::holds_alternative<RoutingResult>(outcome));
    const RoutingResult &result = std::get<RoutingResult>(outcome);
    ASSERT_EQ(result.routes.size(), 1u);
    EXPECT_EQ(result.routes[0].incomplete, true);
    // Two hours at under 6 kn cover less than 12 NM, which leaves more than 18 of the 30.
    EXPECT_GT(*result.routes[0].remainingDistanceNm, 10);
    EXPECT_FALSE(result.warnings.empty());
    ASSERT_TRUE(result.forecast[u"modelRunAt"]);
    // The model run given in the context has to come back unchanged, in the same text form.
    EXPECT_EQ(result.forecast[u"modelRunAt"]->asString(), u"2025-05-31T18:00:00Z"_s);
    EXPECT_FALSE(result.isochrones.empty());
}

TEST(WeatherRouterStopTest, PastItsDeadlineItGivesItsBestPartialRoute)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 270, 14));
    RouterContext context;
    context.weather = &weather;
    // A default time point is the steady clock's epoch, so the deadline has passed before the
    // search begins. What is checked is that this ends in a result marked as limited, not in a
    // failure.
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
    // At under 6 kn, 300 NM takes more than 50 hours, or 3,000 steps of one minute. The budget of
    // 20,000 points below allows fewer than seven for each, far from enough to arrive.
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
    // The search has to have moved before its budget ran out, so a partial route that stays at the
    // start would fail.
    EXPECT_GT(result.routes.at(0).distanceNm, 0);
}

TEST(WeatherRouterOutputTest, TheSameRequestGivesTheSameBytes)
{
    const RouterAnalyticWeather weather([](double lat, double lon, qint64) {
        // The wind changes with place and not with time: 10 kn from 300° at the start, close to 18
        // kn from 308° at the mark. The route is therefore less regular than in a constant wind,
        // with more for two runs to disagree on.
        return RouterWeatherSample::wind(10 + 20 * (lat - 46), 300 + 40 * (lon + 5), 18);
    });
    RoutingRequest request = wrRequest(20, 25);
    request.profiles = {RtRouteProfile::sailing, RtRouteProfile::fastest};
    RouterContext context;
    context.weather = &weather;
    // Comparing the encoded bytes covers every encoded field and also the order of lists, with no
    // need to name them. std::get throws if either run failed.
    const QByteArray first = RoutingWire::encode(std::get<RoutingResult>(WeatherRouter::route(request, context)));
    const QByteArray second = RoutingWire::encode(std::get<RoutingResult>(WeatherRouter::route(request, context)));
    EXPECT_EQ(first, second);
    // Guards against two outputs that are equal because both are almost empty.
    EXPECT_GT(first.size(), 1000);
}


/** The least time to sail `nm` on a bearing off a constant wind, at the polar's best, tacking freely. */
double wrOptimumH(double twsKn, double offWindDeg, double nm)
{
    const RouterPolar polar = wrPolar();
    const RouterBestVmg vmg = RouterPolars::bestVmg(polar, twsKn, 45, 175);
    // The polar is the same on both tacks, so only the size of the angle counts. Angles are
    // expected between -180° and 180°.
    const double off = std::abs(offWindDeg);
    // Too close to the wind to sail straight: only the part of the distance lying upwind counts.
    // 60 NM at 30° off is 51.96 NM to windward, divided by the VMG. Exactly at the best angle the
    // VMG is the speed times the same cosine, so this agrees with the straight-line formula below.
    if (off <= vmg.upwindTwaDeg)
        return nm * std::cos(off * kWrDeg) / vmg.upwindVmgKn;
    // Past 90° the cosine is negative, and the minus sign makes the downwind distance positive: at
    // 180°, 20 NM count in full.
    if (off >= vmg.downwindTwaDeg)
        return -nm * std::cos(off * kWrDeg) / vmg.downwindVmgKn;
    return nm / polar.speedKn(twsKn, off);
}

/** Where a route's own headings lead, sailed minute by minute in the weather itself. */
struct WrResailed
{
    // Nautical miles between the mark and the place where the re-sailing ends.
    double missNm = 0;
    /** Hours sailed closer to the wind than the polar goes. */
    double noGoH = 0;
};

WrResailed wrResail(const RtOptimizedRoute &route, const RouterWeather &weather, const RouteLocation &mark)
{
    // Works from the points' times and headings alone and uses the router's positions only for the
    // start, so an error in the positions shows up as a miss. It adds no current and no slowing by
    // waves, so it suits weathers without them. The route needs at least one point.
    const RouterPolar polar = wrPolar();
    WrResailed out;
    double lat = route.points.front().lat;
    double lon = route.points.front().lon;
    for (size_t i = 1; i < route.points.size(); ++i) {
        // A point carries the heading of the leg that ends at it, so the loop starts at the second
        // point and takes the start time from the one before.
        const RtRoutePoint &leg = route.points[i];
        double t = double(*RtISO8601::epochMs(route.points[i - 1].time));
        const double end = double(*RtISO8601::epochMs(leg.time));
        while (t < end) {
            // The last slice is cut short to end exactly at the leg's time: a leg of 10.5 minutes
            // is ten slices of a minute and one of 30 seconds.
            const double dt = std::min(60'000.0, end - t);
            // The wind is read at the middle of the slice in time, but at the place where the
            // slice begins.
            const RouterWeatherSample w = *weather.at(lat, lon, qint64(t + dt / 2));
            // The remainder brings the difference between -180° and 180° before its sign is
            // dropped: wind from 350° on a heading of 10° gives 340, then -20, then 20° off the
            // bow.
            const double twa = std::abs(std::remainder(w.windFromDeg() - leg.headingDeg, 360.0));
            const double speed = polar.speedKn(w.windKn(), twa);
            // Written as a negation so that a speed that is not a number counts here too. At zero
            // speed the boat stays put while time runs on, so such minutes also add to the miss.
            if (!(speed > 0))
                out.noGoH += dt / 3'600'000.0;
            const double hours = dt / 3'600'000.0;
            // Knots times hours are nautical miles, and sixty of them make a degree of latitude.
            // The longitude below also divides by the cosine of the latitude, because its degrees
            // are shorter.
            lat += speed * std::cos(leg.headingDeg * kWrDeg) * hours / 60;
            lon += speed * std::sin(leg.headingDeg * kWrDeg) * hours / 60 / std::cos(lat * kWrDeg);
            t += dt;
        }
    }
    const double dLat = (mark.lat - lat) * 60;
    const double dLon = (mark.lon - lon) * 60 * std::cos(lat * kWrDeg);
    out.missNm = std::hypot(dLat, dLon);
    return out;
}

struct ConstantWindCase
{
    const char *name;
    /** The mark's bearing off a wind from the north; none: on the starboard layline. */
    std::optional<double> bearingDeg;
};

// GoogleTest finds this through the type's namespace and prints the name for a failing case.
// Without it, the parameter would appear as raw bytes.
void PrintTo(const ConstantWindCase &c, std::ostream *os) { *os << c.name; }

class WeatherRouterConstantWindTest : public ::testing::TestWithParam<ConstantWindCase>
{
};

// 60 NM in 12 kn: within half a percent of the polar's best at steps up to 10 minutes, one
// percent up to an hour, and never more than four tacks or gybes whatever the step.
TEST_P(WeatherRouterConstantWindTest, ComesWithinItsToleranceOfThePolarsBestAtEveryStep)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
    // The layline depends on the polar, so a case cannot hold it as a number. It leaves the
    // bearing empty and takes the value from here.
    const double layline = RouterPolars::bestVmg(wrPolar(), 12, 45, 175).upwindTwaDeg;
    const double bearing = GetParam().bearingDeg.value_or(layline);
    const double optimum = wrOptimumH(12, bearing, 60);
    // 60 NM on that bearing on the plane of the middle latitude, where the router steps.
    RouteLocation mark;
    // 60 NM is one degree of latitude, so the cosine needs no further scaling. At a bearing of 90°
    // the mark is at 46°N and 1/cos 46°, or 1.44°, east of the start.
    mark.lat = 46 + std::cos(bearing * kWrDeg);
    mark.lon = -5 + std::sin(bearing * kWrDeg) / std::cos((46 + mark.lat) / 2 * kWrDeg);
    for (const auto &[minutes, tolerance] : {std::pair{5, 1.005}, std::pair{10, 1.005}, std::pair{15, 1.01},
                                             std::pair{30, 1.01}, std::pair{60, 1.01}, std::pair{90, 1.015}}) {
        RoutingRequest request = wrRequest(bearing, 60);
        // Replaces the mark that wrRequest placed on the sphere with the plane one, so that the
        // distance behind the optimum is the distance the router steps over.
        request.destination = mark;
        request.options.isochroneIntervalMinutes = minutes;
        const RtOptimizedRoute route = wrRoute(request, weather);
        const double ratio = route.durationH / optimum;
        std::printf("%-14s %3d min  %.4f  %lld tacks %lld gybes\n", GetParam().name, minutes, ratio, route.tackCount,
                    route.gybeCount);
        // No route can beat the polar. A ratio under 1 would mean the boat was given speed it does
        // not have, so this side has no tolerance beyond rounding.
        EXPECT_GE(ratio, 1 - 1e-6) << minutes << " min";
        EXPECT_LE(ratio, tolerance) << minutes << " min";
        EXPECT_LE(route.tackCount + route.gybeCount, 4) << minutes << " min";
        ASSERT_FALSE(route.points.empty());
        EXPECT_NEAR(route.points.back().lat, request.destination.lat, 1e-9);
        EXPECT_NEAR(route.points.back().lon, request.destination.lon, 1e-9);
        // No point lies past the mark, to come back to it.
        const double cosLat = std::cos(46.5 * kWrDeg);
        // The mark in nautical miles east and north of the start.
        const double markX = (mark.lon + 5) * cosLat * 60;
        const double markY = (mark.lat - 46) * 60;
        for (const RtRoutePoint &point : route.points) {
            // The scalar product with the mark's vector, divided by its length of 60 NM, gives how
            // far a point lies along the line to the mark. With the mark due north this is simply
            // the miles made north.
            const double along = ((point.lon + 5) * cosLat * 60 * markX + (point.lat - 46) * 60 * markY) / 60;
            EXPECT_LE(along, 60 + 1e-3) << minutes << " min";
        }
    }
}

// The first two cases lie inside the no-go zone and are timed by upwind VMG, the third is where
// tacking and sailing straight cost the same, the fourth goes straight, and the last is timed by
// downwind VMG.
INSTANTIATE_TEST_SUITE_P(Marks, WeatherRouterConstantWindTest,
                         ::testing::Values(ConstantWindCase{"DeadUpwind", 0.0}, ConstantWindCase{"ThirtyOff", 30.0},
                                           ConstantWindCase{"OnTheLayline", std::nullopt}, ConstantWindCase{"BeamReach", 90.0},
                                           ConstantWindCase{"DeadDownwind", 180.0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The wind veers 5° an hour for 12 hours, from north to north-east, over a 60 NM beat north:
// a step reads the wind of its whole duration, so the route's time hardly depends on the step,
// and its headings sailed in the wind itself reach the mark.
TEST(WeatherRouterChangingWindTest, AVeeringWindIsReadAlongEachStep)
{
    const qint64 departure = *RtISO8601::epochMs(kWrDeparture);
    const RouterAnalyticWeather weather([departure](double, double, qint64 epochMs) {
        // The clamp keeps the direction steady outside the twelve hours, so instants before
        // departure read 0° and late ones 60°. Three hours in, the wind is from 15°.
        const double hours = std::clamp(double(epochMs - departure) / 3'600'000.0, 0.0, 12.0);
        return RouterWeatherSample::wind(12, 5 * hours, 14);
    });
    const RoutingRequest base = wrRequest(0, 60);
    // Durations by step length in minutes, kept so that the steps can be compared once all have
    // run.
    std::map<int, double> hours;
    for (int minutes : {5, 10, 15, 30, 60, 90}) {
        RoutingRequest request = base;
        request.options.isochroneIntervalMinutes = minutes;
        const RtOptimizedRoute route = wrRoute(request, weather);
        const WrResailed resailed = wrResail(route, weather, request.destination);
        hours[minutes] = route.durationH;
        std::printf("veering %3d min  %.3f h  %lld tacks  re-sailed %.3f NM off, %.2f h in the no-go zone\n", minutes,
                    route.durationH, route.tackCount, resailed.missNm, resailed.noGoH);
        // Sailed through the real wind, the headings must end within half a mile of the mark after
        // 60 NM. A router that took the wind at the start of a long step would steer by a
        // direction up to 7.5° out of date at 90 minutes.
        EXPECT_LT(resailed.missNm, 0.5) << minutes << " min";
        // 0.05 h is three minutes in the whole passage.
        EXPECT_LT(resailed.noGoH, 0.05) << minutes << " min";
        EXPECT_LE(route.tackCount, 4) << minutes << " min";
    }
    // The 10-minute route is the reference for the hour and the half hour. The other steps are
    // held by the miss, the no-go time and the tack count.
    EXPECT_LT(std::abs(hours[60] / hours[10] - 1), 0.01);
    EXPECT_LT(std::abs(hours[30] / hours[10] - 1), 0.01);
}

// A breeze building from 8 kn in the south to 20 kn in the north, and backing across the
// course: a step reads it where it is half done, so the route's headings reach the mark.
TEST(WeatherRouterChangingWindTest, AWindChangingInSpaceIsReadAlongEachStep)
{
    const RouterAnalyticWeather weather([](double lat, double lon, qint64) {
        // At the start this gives 8 kn from 300°, and near the mark, 0.78° farther north and 0.41°
        // farther east, about 17.4 kn from 325°.
        return RouterWeatherSample::wind(8 + 12 * (lat - 46), 300 + 60 * (lon + 5), 24);
    });
    for (int minutes : {10, 60}) {
        RoutingRequest request = wrRequest(20, 50);
        request.options.isochroneIntervalMinutes = minutes;
        const RtOptimizedRoute route = wrRoute(request, weather);
        const WrResailed resailed = wrResail(route, weather, request.destination);
        std::printf("building %3d min  %.3f h  re-sailed %.3f NM off\n", minutes, route.durationH, resailed.missNm);
        EXPECT_LT(resailed.missNm, 0.5) << minutes << " min";
    }
}

/** One case of the limits and costs a route is timed by, with its time worked out by hand. */
struct CostCase
{
    const char *name;
    // May change the request, the wind, or both, and may replace either outright.
    std::function<void(RoutingRequest &, RouterWeatherSample &)> set;
    /** Hours, from the polar at 12 kn; none: no route. */
    std::function<std::optional<double>()> expectedH;
    /** How much longer than that the route may be, as a share of it. */
    double over = 0.004;
};

void PrintTo(const CostCase &c, std::ostream *os) { *os << c.name; }

class WeatherRouterCostTest : public ::testing::TestWithParam<CostCase>
{
};

// A beam reach of 30 NM north in 12 kn from the west, unless the case says otherwise.
TEST_P(WeatherRouterCostTest, TimesTheRouteAsWorkedByHand)
{
    RoutingRequest request = wrRequest(0, 30);
    RouterWeatherSample sample = RouterWeatherSample::wind(12, 270, 14);
    // Has to come after the defaults, which it overrides, and before the weather is built from the
    // sample.
    GetParam().set(request, sample);
    const RouterConstantWeather weather(sample);
    RouterContext context;
    context.weather = &weather;
    const auto outcome = WeatherRouter::route(request, context);
    const std::optional<double> expected = GetParam().expectedH();
    if (!expected) {
        ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome));
        EXPECT_EQ(std::get<RouterFailure>(outcome).code, u"NO_FEASIBLE_ROUTE"_s);
        // Needed because the checks below dereference the expected time, which is empty in this
        // case.
        return;
    }
    if (const auto *failure = std::get_if<RouterFailure>(&outcome))
        FAIL() << failure->code.toStdString() << ": " << failure->message.toStdString();
    const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
    // The lower bound matters as much as the upper one: a penalty or a slowing that the router
    // failed to charge would make the route too short.
    EXPECT_GE(route.durationH, *expected * 0.996);
    EXPECT_LE(route.durationH, *expected * (1 + GetParam().over));
}

// Fixed at 12 kn, so cases that use it have to keep that wind speed.
double wrSpeed(double twa) { return wrPolar().speedKn(12, twa); }

/** A run of 20 NM south in 12 kn from the north: one gybe at the best downwind angles. */
void wrRun(RoutingRequest &r, RouterWeatherSample &w)
{
    // Replaces the whole request, so cases that use this call it first and set their own options
    // afterwards.
    r = wrRequest(180, 20);
    w = RouterWeatherSample::wind(12, 0, 14);
}

double wrRunH() { return wrOptimumH(12, 180, 20); }

/** Two legs of 15 NM, a beam reach north then a broad reach north-east, under jib then spinnaker. */
void wrTwoSails(RoutingRequest &r, RouterWeatherSample &)
{
    RouteWaypoint turn;
    turn.lat = wrPlace(0, 15).lat;
    turn.lon = wrPlace(0, 15).lon;
    turn.kind = u"soft"_s;
    // Small, so that the route turns close to the point, but not zero: the expected time has to
    // allow for it.
    turn.radiusNm = 0.2;
    r.waypoints = std::vector<RouteWaypoint>{turn};
    // 15 NM on from the turn, on a bearing of 45°, on the plane the router steps on.
    r.destination.lat = turn.lat + 15 * std::cos(45 * kWrDeg) / 60;
    r.destination.lon = turn.lon + 15 * std::sin(45 * kWrDeg) / 60 / std::cos(turn.lat * kWrDeg);
    r.options.sailConfigurationEnabled = true;
    // The ranges meet at 120°. The wind from the west is 90° off on the first leg and 135° off on
    // the second, so the jib serves one, the spinnaker the other, and there is exactly one change.
    r.options.sails = {{u"foc"_s, u"Foc"_s, 40, 120, 0, 40}, {u"spi"_s, u"Spi"_s, 120, 180, 0, 40}};
}

/** The turn reached on its circle, 0.2 NM short; from there to the mark, a broad reach. */
double wrTwoSailsH()
{
    // Turning 0.2 NM early adds that much to the northward part of the second leg: 10.81 NM north
    // and 10.61 NM east, 15.14 NM in all.
    const double north = 15 * std::cos(45 * kWrDeg) + 0.2;
    const double east = 15 * std::sin(45 * kWrDeg);
    // The first leg is 15 less 0.2 NM. The second bears 44.5°, not 45°, and its angle off the west
    // wind is that plus 90°, so 134.5°.
    return 14.8 / wrSpeed(90) + std::hypot(north, east) / wrSpeed(90 + std::atan2(east, north) / kWrDeg);
}

// The cases at 12 and 11.9 kn show that the wind limit is inclusive: a wind equal to it is sailed,
// one just above it is refused. The penalties are whole events added to a time without them, so a
// charge missed, doubled or given to the wrong manoeuvre falls outside the tolerance.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeatherRouterCostTest,
    ::testing::Values(
        CostCase{"BeamReach", [](RoutingRequest &, RouterWeatherSample &) {}, [] { return std::optional(30 / wrSpeed(90)); }},
        CostCase{"WindAtItsLimit", [](RoutingRequest &r, RouterWeatherSample &) { r.constraints.maxWindKn = 12; },
                 [] { return std::optional(30 / wrSpeed(90)); }},
        CostCase{"WindOverItsLimit", [](RoutingRequest &r, RouterWeatherSample &) { r.constraints.maxWindKn = 11.9; },
                 [] { return std::optional<double>(); }},
        CostCase{"GustOverItsLimit", [](RoutingRequest &r, RouterWeatherSample &) { r.constraints.maxGustKn = 13.9; },
                 [] { return std::optional<double>(); }},
        // 2.5 m of waves: 4 % lost per metre over one, 6 % in all.
        CostCase{"SlowedByWaves", [](RoutingRequest &, RouterWeatherSample &w) { w.waveM = 2.5; },
                 [] { return std::optional(30 / (0.94 * wrSpeed(90))); }},
        CostCase{"WavesIgnored",
                 [](RoutingRequest &r, RouterWeatherSample &w) {
                     w.waveM = 2.5;
                     // The same 2.5 m of waves as the slowed case, with the option off: the full
                     // polar speed has to come back.
                     r.options.useWaves = false;
                 },
                 [] { return std::optional(30 / wrSpeed(90)); }},
        CostCase{"WavesOverTheirLimit", [](RoutingRequest &, RouterWeatherSample &w) { w.waveM = 4.5; },
                 [] { return std::optional<double>(); }},
        // The run's one gybe costs the gybe's penalty, not the tack's.
        CostCase{"GybePenalty",
                 [](RoutingRequest &r, RouterWeatherSample &w) {
                     wrRun(r, w);
                     r.options.isochroneIntervalMinutes = 30;
                     // 12 minutes are the 0.2 h added to the expected time. With the tack penalty
                     // at zero, nothing else can supply them.
                     r.options.gybePenaltyMinutes = 12;
                     r.options.tackPenaltyMinutes = 0;
                 },
                 [] { return std::optional(wrRunH() + 0.2); }},
        CostCase{"TackPenaltyOnARun",
                 [](RoutingRequest &r, RouterWeatherSample &w) {
                     wrRun(r, w);
                     r.options.gybePenaltyMinutes = 0;
                     // The reverse of the case above: a run is gybed and not tacked, so this
                     // penalty must leave the time as it was.
                     r.options.tackPenaltyMinutes = 12;
                 },
                 [] { return std::optional(wrRunH()); }},
        // A penalty longer than the step: carried over into the next.
        CostCase{"TackPenaltyLongerThanTheStep",
                 [](RoutingRequest &r, RouterWeatherSample &w) {
                     r = wrRequest(0, 20);
                     w = RouterWeatherSample::wind(12, 0, 14);
                     r.options.isochroneIntervalMinutes = 5;
                     // Twice the step. The beat is expected to take a single tack, so exactly ten
                     // minutes are added; charging no more than one step would give five.
                     r.options.tackPenaltyMinutes = 10;
                 },
                 [] { return std::optional(wrOptimumH(12, 0, 20) + 10.0 / 60); }},
        CostCase{"SailChangePenalty",
                 [](RoutingRequest &r, RouterWeatherSample &w) {
                     wrTwoSails(r, w);
                     r.options.isochroneIntervalMinutes = 30;
                     // One change of sail at 20 minutes, against the same two legs with no penalty
                     // in the last case.
                     r.options.sailChangePenaltyMinutes = 20;
                 },
                 [] { return std::optional(wrTwoSailsH() + 20.0 / 60); }},
        CostCase{"NoSailChangePenalty", wrTwoSails, [] { return std::optional(wrTwoSailsH()); }}),
    [](const auto &info) { return std::string(info.param.name); });

struct BadRequestCase
{
    const char *name;
    // Breaks one thing in a request that is otherwise valid.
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
    // The undamaged request is the beam reach that the other tests route successfully in this
    // wind, so the refusal can be put down to the damage alone.
    GetParam().damage(request);
    RouterContext context;
    context.weather = &weather;
    const auto outcome = WeatherRouter::route(request, context);
    ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome));
    EXPECT_EQ(std::get<RouterFailure>(outcome).code, QString::fromLatin1(GetParam().code));
    // The code identifies the failure, so the wording of the message is left free.
    EXPECT_FALSE(std::get<RouterFailure>(outcome).message.isEmpty());
}

std::vector<RoutingZonePoint> wrSquare(double lat, double lon, double half)
{
    return {{lat - half, lon - half}, {lat - half, lon + half}, {lat + half, lon + half}, {lat + half, lon - half}};
}

// Latitudes alternate between 40° and 41° while the longitude creeps east by 0.001° a corner. Ten
// thousand corners span about 10° of longitude, well south of the passage.
std::vector<RoutingZonePoint> wrZigZag(size_t corners)
{
    std::vector<RoutingZonePoint> points;
    for (size_t i = 0; i < corners; ++i)
        points.push_back({40 + (i % 2) * 1.0, -20 + double(i) * 1e-3});
    return points;
}

// The expected codes separate the kinds of refusal: values or sizes out of bounds, a distance that
// makes no passage, a zone with no usable outline, and a sound zone that covers one end of the
// route.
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
                           // Starts from the boat's own table so that the shape is right and the
                           // single NaN is the only thing to object to.
                           std::vector<std::vector<double>> speeds = *RouterPolars::boat(u"cruiser_40ft"_s)->speeds;
                           speeds[3][7] = std::nan("");
                           r.options.customPolarSpeeds = speeds;
                       },
                       "INVALID_REQUEST"},
        BadRequestCase{"NaNLimit", [](RoutingRequest &r) { r.constraints.maxWindKn = std::nan(""); }, "INVALID_REQUEST"},
        BadRequestCase{"NegativePenalty", [](RoutingRequest &r) { r.options.tackPenaltyMinutes = -3; }, "INVALID_REQUEST"},
        BadRequestCase{"PenaltyOverAnHour", [](RoutingRequest &r) { r.options.gybePenaltyMinutes = 61; }, "INVALID_REQUEST"},
        BadRequestCase{"SameStartAndArrival", [](RoutingRequest &r) { r.destination = r.origin; },
                       "ROUTE_DISTANCE_OUT_OF_RANGE"},
        BadRequestCase{"ZoneOfTwoPoints",
                       [](RoutingRequest &r) { r.exclusionZones = std::vector<RoutingExclusionZone>{{u"Z"_s, {{40, -20}, {41, -20}}}}; },
                       "INVALID_ZONE"},
        BadRequestCase{"SelfCrossingZone",
                       [](RoutingRequest &r) {
                           // Joined in this order, the corners form a bow tie: the edge from (40,
                           // -20) to (41, -19) crosses the one from (41, -20) to (40, -19) at
                           // (40.5, -19.5).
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
                           // Centred on the origin that wrRequest sets, 46°N 5°W.
                           r.exclusionZones = std::vector<RoutingExclusionZone>{{u"Z"_s, wrSquare(46, -5, 0.1)}};
                       },
                       "NO_FEASIBLE_ROUTE"},
        BadRequestCase{"ArrivalInsideAZone",
                       [](RoutingRequest &r) {
                           // Built round the destination already in the request, so it follows the
                           // mark if the passage changes. A covered arrival has a code of its own,
                           // unlike a covered start.
                           r.exclusionZones =
                               std::vector<RoutingExclusionZone>{{u"Z"_s, wrSquare(r.destination.lat, r.destination.lon, 0.1)}};
                       },
                       "EXCLUDED_ZONE"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
