#include "Routing/Router/WeatherRouter.h"

#include "Routing/RtISO8601.h"
#include "RouterBrittanyCases.h"

#include <boost/geometry.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

namespace bg = boost::geometry;
using WlPoint = bg::model::point<double, 2, bg::cs::spherical_equatorial<bg::degree>>;
using WlSegment = bg::model::segment<WlPoint>;
using WlPolygon = bg::model::polygon<WlPoint>;

constexpr double kWlEarthNm = 3440.065;

const RouterLand &wlLand()
{
    static const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    return *land;
}

std::variant<RoutingResult, RouterFailure> wlRoute(const RoutingRequest &request)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(14, 315, 18));
    RouterContext context;
    context.weather = &weather;
    context.land = &wlLand();
    return WeatherRouter::route(request, context);
}

/** The land's polygons around a route, for Boost.Geometry. */
std::vector<WlPolygon> wlPolygons(const RtOptimizedRoute &route)
{
    double south = 90, north = -90, west = 180, east = -180;
    for (const RtRoutePoint &p : route.points) {
        south = std::min(south, p.lat);
        north = std::max(north, p.lat);
        west = std::min(west, p.lon);
        east = std::max(east, p.lon);
    }
    std::vector<WlPolygon> out;
    for (const auto &rings : wlLand().polygons(south - 0.1, west - 0.1, north + 0.1, east + 0.1)) {
        WlPolygon polygon;
        for (size_t r = 0; r < rings.size(); ++r) {
            auto &ring = r == 0 ? polygon.outer() : polygon.inners().emplace_back();
            for (const RouterLandPoint &p : rings[r])
                ring.push_back(WlPoint(p.lon, p.lat));
        }
        bg::correct(polygon);
        out.push_back(std::move(polygon));
    }
    return out;
}

using PassageCase = RouterBrittanyCase;

class WeatherRouterLandTest : public ::testing::TestWithParam<PassageCase>
{
};

TEST_P(WeatherRouterLandTest, NeverTouchesTheLandNorItsBuffer)
{
    const PassageCase &c = GetParam();
    const auto outcome = wlRoute(routerBrittanyRequest(c.lat1, c.lon1, c.lat2, c.lon2, c.bufferNm));
    if (const auto *failure = std::get_if<RouterFailure>(&outcome))
        FAIL() << failure->code.toStdString() << ": " << failure->message.toStdString();
    const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
    EXPECT_NE(route.incomplete, true);
    ASSERT_GE(route.points.size(), 2u);
    EXPECT_NEAR(route.points.back().lat, c.lat2, 1e-9);
    EXPECT_NEAR(route.points.back().lon, c.lon2, 1e-9);

    const std::vector<WlPolygon> land = wlPolygons(route);
    ASSERT_FALSE(land.empty());
    const WlSegment straight(WlPoint(c.lon1, c.lat1), WlPoint(c.lon2, c.lat2));
    const bool straightHitsLand = std::any_of(land.begin(), land.end(), [&](const WlPolygon &p) { return bg::intersects(straight, p); });
    EXPECT_EQ(straightHitsLand, c.detour > 1) << "the case's straight line";
    EXPECT_GE(route.distanceNm, c.detour * bg::distance(straight.first, straight.second) * kWlEarthNm);

    for (size_t i = 1; i < route.points.size(); ++i) {
        const WlSegment leg(WlPoint(route.points[i - 1].lon, route.points[i - 1].lat),
                            WlPoint(route.points[i].lon, route.points[i].lat));
        for (const WlPolygon &polygon : land) {
            ASSERT_FALSE(bg::intersects(leg, polygon)) << "leg " << i << " touches land";
            // The router measures on the map's plane, this on the sphere: a hundredth apart. The
            // margin narrows about the harbours, by a tenth of the miles from them.
            const double margin = std::min({c.bufferNm, 0.1 * bg::distance(leg.first, straight.first) * kWlEarthNm,
                                            0.1 * bg::distance(leg.second, straight.second) * kWlEarthNm});
            ASSERT_GE(bg::distance(leg, polygon) * kWlEarthNm, 0.99 * margin) << "leg " << i << " within the buffer";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Brittany, WeatherRouterLandTest, ::testing::ValuesIn(kRouterBrittanyCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct HarbourCase
{
    const char *name;
    double lat1, lon1, lat2, lon2;
};

void PrintTo(const HarbourCase &c, std::ostream *os) { *os << c.name; }

class WeatherRouterHarbourTest : public ::testing::TestWithParam<HarbourCase>
{
};

// From harbour to harbour with the planner's defaults (30-minute isochrones, 0.5 NM off the
// coast): the margin does not shut the harbours in, and the step shortens in the narrows.
TEST_P(WeatherRouterHarbourTest, RoutesWithTheDefaults)
{
    const HarbourCase &c = GetParam();
    RoutingRequest request = routerBrittanyRequest(c.lat1, c.lon1, c.lat2, c.lon2, 0.5);
    request.options.isochroneIntervalMinutes = 30;
    const auto outcome = wlRoute(request);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome))
        FAIL() << failure->code.toStdString() << ": " << failure->message.toStdString();
    const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
    EXPECT_NE(route.incomplete, true);
    EXPECT_NEAR(route.points.back().lat, c.lat2, 1e-9);
    EXPECT_NEAR(route.points.back().lon, c.lon2, 1e-9);
    const std::vector<WlPolygon> land = wlPolygons(route);
    for (size_t i = 1; i < route.points.size(); ++i) {
        const WlSegment leg(WlPoint(route.points[i - 1].lon, route.points[i - 1].lat),
                            WlPoint(route.points[i].lon, route.points[i].lat));
        for (const WlPolygon &polygon : land)
            ASSERT_FALSE(bg::intersects(leg, polygon)) << "leg " << i << " touches land";
    }
}

INSTANTIATE_TEST_SUITE_P(Brittany, WeatherRouterHarbourTest,
                         ::testing::Values(HarbourCase{"LeCroisicToLePalais", 47.2990, -2.5140, 47.3495, -3.1510},
                                           HarbourCase{"BrestToDouarnenez", 48.3790, -4.4940, 48.0990, -4.3350}),
                         [](const auto &info) { return std::string(info.param.name); });

struct LandFailureCase
{
    const char *name;
    double lat1, lon1, lat2, lon2;
    double bufferNm;
    std::optional<RoutingZonePoint> passage;
    const char *code;
};

void PrintTo(const LandFailureCase &c, std::ostream *os) { *os << c.name; }

class WeatherRouterLandFailureTest : public ::testing::TestWithParam<LandFailureCase>
{
};

TEST_P(WeatherRouterLandFailureTest, FailsWithItsCodeInFrench)
{
    const LandFailureCase &c = GetParam();
    RoutingRequest request = routerBrittanyRequest(c.lat1, c.lon1, c.lat2, c.lon2, c.bufferNm);
    request.options.isochroneIntervalMinutes = 30;
    if (c.passage) {
        RouteWaypoint point;
        point.lat = c.passage->lat;
        point.lon = c.passage->lon;
        request.waypoints = std::vector<RouteWaypoint>{point};
    }
    const auto outcome = wlRoute(request);
    ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome));
    const RouterFailure &failure = std::get<RouterFailure>(outcome);
    EXPECT_EQ(failure.code, QString::fromLatin1(c.code));
    EXPECT_FALSE(failure.message.isEmpty());
    // a reference to quote to support, the request's own: the same asked again, another otherwise
    EXPECT_TRUE(failure.requestId.startsWith(u"rt-"_s)) << failure.requestId.toStdString();
    EXPECT_EQ(std::get<RouterFailure>(wlRoute(request)).requestId, failure.requestId);
    request.options.isochroneIntervalMinutes = 60;
    const auto other = wlRoute(request);
    if (const auto *refused = std::get_if<RouterFailure>(&other)) {
        EXPECT_NE(refused->requestId, failure.requestId);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Brittany, WeatherRouterLandFailureTest,
    ::testing::Values(
        LandFailureCase{"StartInRennes", 48.111, -1.680, 47.500, -3.050, 0, std::nullopt, "INVALID_COORDINATES"},
        LandFailureCase{"ArrivalOnBelleIle", 47.500, -3.050, 47.330, -3.180, 0, std::nullopt, "INVALID_COORDINATES"},
        LandFailureCase{"PassageOnGroix", 47.680, -3.400, 47.820, -3.930, 0, RoutingZonePoint{47.638, -3.465},
                        "INVALID_WAYPOINT"},
        // The Lac de Grand-Lieu, a lake with no way out to the sea.
        LandFailureCase{"OutOfALake", 47.090, -1.670, 47.100, -2.400, 0, std::nullopt, "NO_FEASIBLE_ROUTE"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
