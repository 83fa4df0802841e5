#include "Routing/Router/WeatherRouter.h"

#include "Routing/Router/RouterGeometry.h"
#include "Routing/Router/RouterHarbours.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/Router/RouterSearch.h"
#include "Routing/Wire/RtISO8601.h"
#include "RouterBrittanyCases.h"
#include "RouterGmtCoast.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using WlPoint = bg::model::point<double, 2, bg::cs::spherical_equatorial<bg::degree>>;
using WlSegment = bg::model::segment<WlPoint>;
using WlFlatPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using WlBox = bg::model::box<WlFlatPoint>;

constexpr double kWlEarthNm = 3440.065;

const RouterLand &wlLand()
{
    static const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    return *land;
}

/** The request in a steady north-westerly of `windKn` (gusts a third more) over the real coast. */
std::variant<RoutingResult, RouterFailure> wlRoute(const RoutingRequest &request, double windKn = 14)
{
    const RouterConstantWeather weather(RouterWeatherSample::wind(windKn, 315, windKn * 18 / 14));
    RouterContext context;
    context.weather = &weather;
    context.land = &wlLand();
    return WeatherRouter::route(request, context);
}

/**
 * Brittany's coast as GMT reads it, edge by edge on the sphere, filed by their boxes in degrees:
 * the check of the router's legs, which shares nothing with the router's own reading.
 */
class WlCoast
{
public:
    WlCoast()
    {
        std::vector<std::pair<WlBox, size_t>> boxes;
        for (const auto &line : RouterGmtCoast::lines(-5.3, -1.9, 46.9, 48.8))
            for (size_t i = 1; i < line.size(); ++i) {
                const RouterGmtCoast::Point a = line[i - 1];
                const RouterGmtCoast::Point b = line[i];
                boxes.emplace_back(WlBox(WlFlatPoint(std::min(a.lon, b.lon), std::min(a.lat, b.lat)),
                                         WlFlatPoint(std::max(a.lon, b.lon), std::max(a.lat, b.lat))),
                                   m_edges.size());
                m_edges.emplace_back(WlPoint(a.lon, a.lat), WlPoint(b.lon, b.lat));
            }
        m_index = bgi::rtree<std::pair<WlBox, size_t>, bgi::rstar<16>>(boxes);
    }

    /** The distance from a step to the nearest coast within `reachNm` of it, in NM; `reachNm` when none is. */
    [[nodiscard]] double distanceNm(const WlSegment &step, double reachNm) const
    {
        const double lat = bg::get<1>(step.first) * std::numbers::pi / 180;
        const double dLat = reachNm / 60 + 1e-4;
        const double dLon = dLat / std::cos(lat);
        const WlBox around(WlFlatPoint(std::min(bg::get<0>(step.first), bg::get<0>(step.second)) - dLon,
                                       std::min(bg::get<1>(step.first), bg::get<1>(step.second)) - dLat),
                           WlFlatPoint(std::max(bg::get<0>(step.first), bg::get<0>(step.second)) + dLon,
                                       std::max(bg::get<1>(step.first), bg::get<1>(step.second)) + dLat));
        double nearest = reachNm;
        for (auto it = m_index.qbegin(bgi::intersects(around)); it != m_index.qend(); ++it) {
            const WlSegment &edge = m_edges[it->second];
            if (bg::intersects(step, edge))
                return 0;
            nearest = std::min(nearest, bg::distance(step, edge) * kWlEarthNm);
        }
        return nearest;
    }

    /** How far a position lies from the coast, up to `reachNm`. */
    [[nodiscard]] double clearanceNm(double lat, double lon, double reachNm) const
    {
        return distanceNm(WlSegment(WlPoint(lon, lat), WlPoint(lon, lat)), reachNm);
    }

private:
    std::vector<WlSegment> m_edges;
    bgi::rtree<std::pair<WlBox, size_t>, bgi::rstar<16>> m_index;
};

const WlCoast &wlCoast()
{
    static const WlCoast coast;
    return coast;
}

/** The router measures on the map's plane, the check on the sphere: a hundredth apart at most. */
constexpr double kWlTolerance = 0.99;

class WeatherRouterLandTest : public ::testing::TestWithParam<std::tuple<RouterBrittanyCase, double>>
{
};

TEST_P(WeatherRouterLandTest, KeepsOffTheCoastByItsMarginLegByLeg)
{
    const auto &[c, margin] = GetParam();
    RoutingRequest request = routerBrittanyRequest(c.lat1, c.lon1, c.lat2, c.lon2, margin);
    request.options.isochroneIntervalMinutes = c.intervalMinutes;
    const std::vector<bool> land = RouterGmtCoast::onLand({{c.lon1, c.lat1}, {c.lon2, c.lat2}});
    ASSERT_FALSE(land[0] || land[1]) << "the case's ends lie at sea";
    const auto outcome = wlRoute(request);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome)) {
        // A margin wider than a passage's narrows shuts it: the router says so rather than cut through.
        ASSERT_GE(margin, 1.0) << failure->code.toStdString() << ": " << failure->message.toStdString();
        EXPECT_TRUE(failure->code == u"NO_FEASIBLE_ROUTE"_s || failure->code == u"ROUTE_COAST_MARGIN_BLOCKED"_s)
            << failure->code.toStdString();
        return;
    }
    const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
    EXPECT_NE(route.incomplete, true);
    ASSERT_GE(route.points.size(), 2u);
    EXPECT_NEAR(route.points.back().lat, c.lat2, 1e-9);
    EXPECT_NEAR(route.points.back().lon, c.lon2, 1e-9);
    EXPECT_NEAR(route.points.front().lat, c.lat1, 1e-9);
    // The route starts at sea (checked above): a leg that neither meets nor nears GMT's coast stays at sea.
    const RouterHarbours harbours(&wlLand(), {c.lat1, c.lon1}, {c.lat2, c.lon2}, margin);
    const double share = std::min(harbours.fromShare(), harbours.toShare());
    const WlPoint start(c.lon1, c.lat1);
    const WlPoint arrival(c.lon2, c.lat2);
    for (size_t i = 1; i < route.points.size(); ++i) {
        const WlSegment leg(WlPoint(route.points[i - 1].lon, route.points[i - 1].lat),
                            WlPoint(route.points[i].lon, route.points[i].lat));
        // The margin narrows about the harbours as their water allows, down to the shore
        // itself; away from them it is whole.
        const double fromHarbours = std::min({bg::distance(leg.first, start), bg::distance(leg.second, start),
                                              bg::distance(leg.first, arrival), bg::distance(leg.second, arrival)})
                                    * kWlEarthNm;
        const double kept = fromHarbours < margin / RouterHarbours::kGrowthPerNm
                                ? share * RouterHarbours::kGrowthPerNm * fromHarbours
                                : margin;
        const double distance = wlCoast().distanceNm(leg, std::max(kept, 0.01));
        if (kept == 0)
            ASSERT_GT(distance, 0) << "leg " << i << " of " << route.points.size() - 1 << " crosses land at "
                                   << route.points[i].lat << " N " << -route.points[i].lon << " W";
        else
            ASSERT_GE(distance, kWlTolerance * kept)
                << "leg " << i << " of " << route.points.size() - 1 << " comes " << distance << " NM from the coast at "
                << route.points[i].lat << " N " << -route.points[i].lon << " W";
    }
}

/** Each passage with each margin up to the widest its search is asked to keep. */
std::vector<std::tuple<RouterBrittanyCase, double>> wlPassagesWithMargins()
{
    std::vector<std::tuple<RouterBrittanyCase, double>> rows;
    for (const RouterBrittanyCase &c : kRouterBrittanyCases)
        for (double margin : {0.0, 0.05, 0.2, 1.0})
            if (margin <= c.widestMarginNm)
                rows.emplace_back(c, margin);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Brittany, WeatherRouterLandTest, ::testing::ValuesIn(wlPassagesWithMargins()),
                         [](const auto &info) {
                             const double margin = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + std::to_string(int(std::lround(margin * 100)))
                                    + "hundredthsNm";
                         });

TEST(WeatherRouterLandTest, AHugeOrNegativeMarginIsAnInvalidRequest)
{
    for (double margin : {-0.1, 1e11, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        const auto outcome = wlRoute(routerBrittanyRequest(47.700, -3.365, 47.860, -3.925, margin));
        ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome)) << margin;
        const RouterFailure &failure = std::get<RouterFailure>(outcome);
        EXPECT_EQ(failure.code, u"INVALID_REQUEST"_s) << margin;
        EXPECT_EQ(failure.message, u"La distance de sécurité à la côte doit être comprise entre 0 et 50 milles."_s) << margin;
    }
}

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
    const RoutingResult &result = std::get<RoutingResult>(outcome);
    const RtOptimizedRoute &route = result.routes.at(0);
    EXPECT_NE(route.incomplete, true);
    // A harbour the coastline draws ashore is left or reached from the nearest water, which the
    // result gives as its endpoints; one at sea is itself.
    ASSERT_TRUE(result.resolvedEndpoints);
    for (const auto &[asked, resolved] : {std::pair{RoutingZonePoint{c.lat1, c.lon1}, result.resolvedEndpoints->origin},
                                          std::pair{RoutingZonePoint{c.lat2, c.lon2}, result.resolvedEndpoints->destination}}) {
        EXPECT_FALSE(wlLand().onLand(resolved.lat, resolved.lon));
        if (wlLand().onLand(asked.lat, asked.lon)) {
            EXPECT_LT(bg::distance(WlPoint(asked.lon, asked.lat), WlPoint(resolved.lon, resolved.lat)) * kWlEarthNm, 0.5);
        } else {
            EXPECT_EQ(resolved.lat, asked.lat);
            EXPECT_EQ(resolved.lon, asked.lon);
        }
    }
    EXPECT_NEAR(route.points.front().lat, result.resolvedEndpoints->origin.lat, 1e-9);
    EXPECT_NEAR(route.points.front().lon, result.resolvedEndpoints->origin.lon, 1e-9);
    EXPECT_NEAR(route.points.back().lat, result.resolvedEndpoints->destination.lat, 1e-9);
    EXPECT_NEAR(route.points.back().lon, result.resolvedEndpoints->destination.lon, 1e-9);
    for (size_t i = 1; i < route.points.size(); ++i) {
        const WlSegment leg(WlPoint(route.points[i - 1].lon, route.points[i - 1].lat),
                            WlPoint(route.points[i].lon, route.points[i].lat));
        ASSERT_GT(wlCoast().distanceNm(leg, 0.01), 0) << "leg " << i << " crosses land";
    }
}

INSTANTIATE_TEST_SUITE_P(Brittany, WeatherRouterHarbourTest,
                         ::testing::Values(HarbourCase{"LeCroisicToLePalais", 47.2990, -2.5140, 47.3495, -3.1510},
                                           HarbourCase{"BrestToDouarnenez", 48.3790, -4.4940, 48.1050, -4.3450},
                                           // Lorient's basin lies a tenth of a mile inside the coastline's land
                                           HarbourCase{"LorientToPortTudy", 47.7326, -3.3594, 47.6447, -3.4469}),
                         [](const auto &info) { return std::string(info.param.name); });

// The best start from that same harbour: every departure leaves from the water the routing
// would resolve, and each is routed.
TEST(WeatherRouterHarbourSweepTest, SweepsFromTheHarbourTheCoastlineDrawsAshore)
{
    RoutingRequest request = routerBrittanyRequest(47.7326, -3.3594, 47.6447, -3.4469, 0.5);
    request.options.isochroneIntervalMinutes = 30;
    ASSERT_TRUE(wlLand().onLand(request.origin.lat, request.origin.lon));
    RtBestStartQuery query;
    const qint64 start = *RtISO8601::epochMs(request.departure);
    query.window = {request.departure, RtISO8601::string(start + 2 * 3'600'000), 60};
    const RouterConstantWeather weather(RouterWeatherSample::wind(14, 315, 18));
    RouterContext context;
    context.weather = &weather;
    context.land = &wlLand();
    const auto outcome = WeatherRouter::bestStart(request, query, context, 2);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome))
        FAIL() << failure->code.toStdString() << ": " << failure->message.toStdString();
    const RtBestStartResult &result = std::get<RtBestStartResult>(outcome);
    ASSERT_EQ(result.candidates.size(), 3U);
    for (const RtBestStartCandidate &candidate : result.candidates)
        EXPECT_TRUE(candidate.durationH && *candidate.durationH > 0) << candidate.departure.toStdString();
}

// A channel's buoy lies nearer the coast than the planner's margin: the margin narrows about it
// as about a harbour, and the route passes it. Lorient to Port-Tudy by the buoy WP10 at the
// harbour's mouth, at the defaults.
TEST(WeatherRouterPassagePointTest, PassesAChannelBuoyInsideTheMarginAtTheDefaults)
{
    RoutingRequest request = routerBrittanyRequest(47.7326, -3.3594, 47.6447, -3.4469, 0.5);
    request.options.isochroneIntervalMinutes = 30;
    RouteWaypoint buoy;
    buoy.lat = 47.6921;
    buoy.lon = -3.3811;
    buoy.name = u"Bouée WP10"_s;
    request.waypoints = std::vector<RouteWaypoint>{buoy};
    const double buoyClearNm = wlCoast().clearanceNm(buoy.lat, buoy.lon, 1);
    ASSERT_GT(buoyClearNm, 0.1);
    ASSERT_LT(buoyClearNm, 0.5) << "the buoy lies within the margin";
    const auto outcome = wlRoute(request);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome))
        FAIL() << failure->code.toStdString() << ": " << failure->message.toStdString();
    const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
    EXPECT_NE(route.incomplete, true);
    ASSERT_TRUE(route.waypointPassages);
    ASSERT_EQ(route.waypointPassages->size(), 1u);
    EXPECT_EQ(route.waypointPassages->front().name, u"Bouée WP10"_s);
    EXPECT_LE(route.waypointPassages->front().closestApproachNm, route.waypointPassages->front().radiusNm + 1e-6);
    for (size_t i = 1; i < route.points.size(); ++i) {
        const WlSegment leg(WlPoint(route.points[i - 1].lon, route.points[i - 1].lat),
                            WlPoint(route.points[i].lon, route.points[i].lat));
        ASSERT_GT(wlCoast().distanceNm(leg, 0.01), 0) << "leg " << i << " crosses land";
    }
    std::printf("Lorient -> Bouée WP10 -> Port-Tudy, 315° 14 kn, 0.5 NM, 30 min: %.2f h, %.1f NM\n", route.durationH,
                route.distanceNm);
}

struct LandFailureCase
{
    const char *name;
    double lat1, lon1, lat2, lon2;
    double bufferNm;
    std::optional<RoutingZonePoint> passage;
    const char *code;
    double windKn = 14;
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
        point.name = u"Pen Men"_s;
        request.waypoints = std::vector<RouteWaypoint>{point};
    }
    const auto outcome = wlRoute(request, c.windKn);
    ASSERT_TRUE(std::holds_alternative<RouterFailure>(outcome));
    const RouterFailure &failure = std::get<RouterFailure>(outcome);
    EXPECT_EQ(failure.code, QString::fromLatin1(c.code));
    EXPECT_FALSE(failure.message.isEmpty());
    // a passage point refused is named, for the crew to find it on the map
    if (c.passage) {
        EXPECT_EQ(failure.message, u"Le point de passage « Pen Men » se trouve à terre."_s);
    }
    // a reference to quote to support, the request's own: the same asked again, another otherwise
    EXPECT_TRUE(failure.requestId.startsWith(u"rt-"_s)) << failure.requestId.toStdString();
    EXPECT_EQ(std::get<RouterFailure>(wlRoute(request, c.windKn)).requestId, failure.requestId);
    request.options.isochroneIntervalMinutes = 60;
    const auto other = wlRoute(request, c.windKn);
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
        // The Goulet de Brest is a mile wide: 0.7 NM off either side shuts it, ten miles from the
        // harbours, where the margin is whole. Without the margin the passage is open.
        LandFailureCase{"OutOfTheRadeThroughTheGouletWithAMarginWiderThanIt", 48.330, -4.330, 48.150, -4.450, 0.7,
                        std::nullopt, "ROUTE_COAST_MARGIN_BLOCKED"},
        // A gale over the boat's 35-knot limit shuts the same passage with or without the
        // margin: the refusal is the weather's, not the margin's.
        LandFailureCase{"OutOfTheRadeInAGaleWithAMarginWiderThanTheGoulet", 48.330, -4.330, 48.150, -4.450, 0.7,
                        std::nullopt, "NO_FEASIBLE_ROUTE", 40}),
    [](const auto &info) { return std::string(info.param.name); });

// Harbours GSHHG draws at the end of a narrow channel or inside an enclosed bay.
struct WlHarbour
{
    const char *name;
    double lat, lon;
};

// Le Conquet's harbour lies up the Aber, a channel a cable or two wide; Port-Navalo at the mouth
// of the Golfe du Morbihan; Île aux Moines and Vannes (off Conleau, at the foot of its river) inside
// it, among its islets and narrows; Vannes's marina at the head of its river, a mile and a half
// up from Conleau.
constexpr WlHarbour kWlLeConquet{"LeConquet", 48.3597, -4.7695};
constexpr WlHarbour kWlMolene{"Molene", 48.3955, -4.9555};
constexpr WlHarbour kWlPortNavalo{"PortNavalo", 47.5478, -2.9175};
constexpr WlHarbour kWlIleAuxMoines{"IleAuxMoines", 47.5990, -2.8460};
constexpr WlHarbour kWlVannes{"Vannes", 47.6280, -2.7780};
constexpr WlHarbour kWlVannesMarina{"VannesMarina", 47.6530, -2.7560};
constexpr WlHarbour kWlCamaret{"Camaret", 48.2800, -4.5950};
constexpr WlHarbour kWlMorgat{"Morgat", 48.2240, -4.4980};
constexpr WlHarbour kWlBrest{"Brest", 48.3790, -4.4940};
constexpr WlHarbour kWlDouarnenez{"Douarnenez", 48.1050, -4.3450};

TEST(RouterHarboursTest, ANarrowExitAndAnEnclosedBaySlowTheMarginsGrowthAndTheOpenSeaDoesNot)
{
    // out of Le Conquet the margin cannot grow a tenth of a mile a mile: the Aber is narrower
    const RouterHarbours conquet(&wlLand(), {kWlLeConquet.lat, kWlLeConquet.lon}, {kWlMolene.lat, kWlMolene.lon}, 0.5);
    EXPECT_GT(conquet.fromShare(), 0);
    EXPECT_LT(conquet.fromShare(), 1);
    // inside the Golfe du Morbihan, between Port-Navalo and Île aux Moines, neither can it
    const RouterHarbours golfe(&wlLand(), {kWlPortNavalo.lat, kWlPortNavalo.lon},
                               {kWlIleAuxMoines.lat, kWlIleAuxMoines.lon}, 0.5);
    EXPECT_GT(golfe.fromShare(), 0);
    EXPECT_LT(golfe.fromShare(), 1);
    // two points off Quiberon and Belle-Île: open water, the margin grows as it always did
    const RouterHarbours open(&wlLand(), {47.480, -3.080}, {47.352, -3.140}, 0.5);
    EXPECT_EQ(open.fromShare(), 1);
    EXPECT_EQ(open.toShare(), 1);
    // a mile out of the harbour a tenth of a mile; at the quay nothing; five miles out and beyond, whole
    EXPECT_NEAR(open.marginNm(47.480 + 1.0 / 60, -3.080, 47.0, -3.0), 0.1, 0.001);
    EXPECT_NEAR(open.marginNm(47.480, -3.080, 47.0, -3.0), 0, 1e-9);
    EXPECT_EQ(open.marginNm(47.480 + 5.5 / 60, -3.080, 47.0, -3.0), 0.5);
    // in Le Conquet's circle the margin is that much narrower, beyond it whole again
    EXPECT_LT(conquet.marginNm(kWlLeConquet.lat + 1.0 / 60, kWlLeConquet.lon, 0, 0), 0.1);
    EXPECT_EQ(conquet.marginNm(kWlLeConquet.lat + 6.0 / 60, kWlLeConquet.lon, 0, 0), 0.5);
    // no margin asked, or no land: nothing to narrow
    EXPECT_EQ(RouterHarbours(&wlLand(), {47.480, -3.080}, {47.352, -3.140}, 0).marginNm(47.48, -3.08, 47.35, -3.14), 0);
}

TEST(RouterHarboursTest, TheMarginGrowsAlikeInEveryDirectionFromAHarbourAndAtAnyLatitude)
{
    // A tenth of a mile a mile out of a harbour the way is wide enough from, whichever way the
    // step goes and however far north (a degree of longitude shrinks), whole from five miles:
    // at the start's end, at the arrival's and about a passage point.
    for (const double lat : {0.0, 47.48, 62.0, 78.0}) {
        const RouterLandPoint start{lat, -3.08};
        const RouterLandPoint arrival{lat - 1.5, -3.14};
        const RouterLandPoint mark{lat - 0.6, 10.0};
        const RouterHarbours harbours(nullptr, start, arrival, 0.5, {mark});
        const std::array<RouterLandPoint, 3> harboursAndMark{start, arrival, mark};
        for (size_t which = 0; which < harboursAndMark.size(); ++which)
            for (int bearing = 0; bearing < 360; bearing += 30)
                for (const double miles : {0.7, 3.0, 4.9, 5.1, 9.0}) {
                    double pLat = 0;
                    double pLon = 0;
                    const RouterLandPoint &h = harboursAndMark[which];
                    routerMove(h.lat, h.lon, bearing, miles, pLat, pLon);
                    const double d = routerDistanceNm(pLat, pLon, h.lat, h.lon);
                    const double grown = d < 5 ? 0.1 * d : 0.5;
                    // the step from the point, to the point: the start narrows the steps leaving
                    // it, the arrival those reaching it, a passage point both
                    const double leaving = which == 1 ? 0.5 : grown;
                    const double reaching = which == 0 ? 0.5 : grown;
                    EXPECT_NEAR(harbours.marginNm(pLat, pLon, 0, 80), leaving, 1e-12) << lat << " " << bearing << " " << miles;
                    EXPECT_NEAR(harbours.marginNm(0, 80, pLat, pLon), reaching, 1e-12) << lat << " " << bearing << " " << miles;
                    EXPECT_EQ(harbours.nearHarbour(pLat, pLon), d < 5) << lat << " " << bearing << " " << miles;
                }
    }
    EXPECT_EQ(RouterHarbours(nullptr, {47.480, -3.080}, {47.352, -3.140}, 0.5).fromShare(), 1);
}

/**
 * How wide the water is at a position by GMT's coast: the radius of the widest disc clear of it
 * found to hold the position, up to `upToNm`.
 */
double wlWaterWidthNm(double lat, double lon, double upToNm)
{
    double widest = 0;
    for (double apartNm = 0; apartNm < upToNm; apartNm += upToNm / 10)
        for (int bearing = 0; bearing < 360; bearing += apartNm > 0 ? 20 : 360) {
            double cLat = 0;
            double cLon = 0;
            routerMove(lat, lon, bearing, apartNm, cLat, cLon);
            const double radiusNm = wlCoast().clearanceNm(cLat, cLon, upToNm);
            if (radiusNm >= apartNm)
                widest = std::max(widest, radiusNm);
        }
    return widest;
}

// The margin narrows for a harbour's way out only as far as the water there is narrow. Inside
// the Golfe du Morbihan, on the way between Port-Navalo and Vannes, every place a mile or more
// from both keeps a quarter of the water's width about it (the widest disc clear of the coast
// that holds it), up to the growth, and never less than the way's narrowed growth: water
// narrower than 0.2 miles about the place is narrow. The grid reads the width short, by a level
// and its blocks, most next to the shore (to a third of it). Out of Le Conquet, whose way out the
// Aber narrows, the open water of the Iroise within the circle keeps the whole growth.
TEST(RouterHarboursTest, TheNarrowedMarginHoldsOnlyWhereTheWaterIsNarrow)
{
    const RouterHarbours golfe(&wlLand(), {kWlPortNavalo.lat, kWlPortNavalo.lon}, {kWlVannes.lat, kWlVannes.lon}, 0.5);
    ASSERT_LT(golfe.fromShare(), 0.5);
    int places = 0;
    int widened = 0;
    for (double lat = 47.550; lat <= 47.630; lat += 0.005)
        for (double lon = -2.920; lon <= -2.780; lon += 0.008) {
            const double fromNm = routerDistanceNm(lat, lon, kWlPortNavalo.lat, kWlPortNavalo.lon);
            const double toNm = routerDistanceNm(lat, lon, kWlVannes.lat, kWlVannes.lon);
            if (fromNm < 1 || toNm < 1 || fromNm > 5 || wlLand().onLand(lat, lon) || wlCoast().clearanceNm(lat, lon, 1) < 0.02)
                continue;
            ++places;
            const double growthNm = 0.1 * fromNm;
            const double margin = golfe.marginFromNm(lat, lon);
            const double widthNm = wlWaterWidthNm(lat, lon, 4 * growthNm);
            EXPECT_GE(margin, golfe.fromShare() * growthNm - 1e-12) << lat << " " << lon;
            EXPECT_LE(margin, growthNm + 1e-12) << lat << " " << lon;
            if (widthNm >= 0.2) {
                EXPECT_GE(margin, std::min(growthNm, 0.25 * 0.35 * widthNm) - 1e-9)
                    << lat << " N " << -lon << " W: the water " << widthNm << " NM wide, margin " << margin << " growth " << growthNm;
            }
            widened += margin > 2 * golfe.fromShare() * growthNm;
        }
    EXPECT_GT(places, 100);
    EXPECT_GT(widened, places / 3);

    const RouterHarbours conquet(&wlLand(), {kWlLeConquet.lat, kWlLeConquet.lon}, {kWlMolene.lat, kWlMolene.lon}, 0.5);
    ASSERT_LT(conquet.fromShare(), 0.5);
    int open = 0;
    for (double northNm = -4.5; northNm <= 4.5; northNm += 0.5)
        for (double eastNm = -4.5; eastNm <= 4.5; eastNm += 0.5) {
            const double lat = kWlLeConquet.lat + northNm / 60;
            const double lon = kWlLeConquet.lon + eastNm / 60 / std::cos(kWlLeConquet.lat * kRouterDeg);
            const double fromNm = routerDistanceNm(lat, lon, kWlLeConquet.lat, kWlLeConquet.lon);
            const double growthNm = 0.1 * fromNm;
            // a disc clear of the coast four growths wide and more about the place: open water
            if (fromNm < 1 || fromNm > 4.9 || wlCoast().clearanceNm(lat, lon, 3) < 4 * growthNm / 0.75 + 0.2)
                continue;
            ++open;
            EXPECT_NEAR(conquet.marginFromNm(lat, lon), growthNm, 1e-12) << lat << " N " << -lon << " W";
        }
    EXPECT_GT(open, 10);
    // in the Aber itself, the way's narrowed growth
    EXPECT_LT(conquet.marginFromNm(kWlLeConquet.lat + 1.0 / 60, kWlLeConquet.lon), 0.1);
}

/**
 * A route's legs against GMT's coast: none crosses it, and none comes inside the margin farther
 * than its growth radius from both harbours, the places its route leaves from and reaches.
 */
void wlCheckLegs(const RtOptimizedRoute &route, double margin)
{
    const WlPoint start(route.points.front().lon, route.points.front().lat);
    const WlPoint arrival(route.points.back().lon, route.points.back().lat);
    for (size_t i = 1; i < route.points.size(); ++i) {
        const WlSegment leg(WlPoint(route.points[i - 1].lon, route.points[i - 1].lat),
                            WlPoint(route.points[i].lon, route.points[i].lat));
        const double fromHarbours = std::min({bg::distance(leg.first, start), bg::distance(leg.second, start),
                                              bg::distance(leg.first, arrival), bg::distance(leg.second, arrival)})
                                    * kWlEarthNm;
        const double distance = wlCoast().distanceNm(leg, std::max(margin, 0.01));
        ASSERT_GT(distance, 0) << "leg " << i << " crosses land at " << route.points[i].lat << " N "
                               << -route.points[i].lon << " W";
        // the two readings part by a few yards more on a step a margin of yards keeps off
        if (fromHarbours >= margin / RouterHarbours::kGrowthPerNm) {
            ASSERT_GE(distance, kWlTolerance * margin - 0.002)
                << "leg " << i << ", " << fromHarbours << " NM from the harbours, comes " << distance
                << " NM from the coast at " << route.points[i].lat << " N " << -route.points[i].lon << " W";
        }
    }
}

/** The passage under sail in a steady 14-knot wind (gusts 18) from `windFromDeg`, on the real coast. */
std::variant<RoutingResult, RouterFailure> wlRoutePassage(const WlHarbour &from, const WlHarbour &to, double windFromDeg,
                                                          double marginNm, qint64 minutes)
{
    RoutingRequest request = routerBrittanyRequest(from.lat, from.lon, to.lat, to.lon, marginNm);
    request.options.isochroneIntervalMinutes = minutes;
    const RouterConstantWeather weather(RouterWeatherSample::wind(14, windFromDeg, 18));
    RouterContext context;
    context.weather = &weather;
    context.land = &wlLand();
    return WeatherRouter::route(request, context);
}

struct WlHarbourPassage
{
    WlHarbour from;
    WlHarbour to;
    double windFromDeg;
};

void PrintTo(const WlHarbourPassage &c, std::ostream *os) { *os << c.from.name << "To" << c.to.name << c.windFromDeg; }

class WeatherRouterHarbourPassageTest : public ::testing::TestWithParam<WlHarbourPassage>
{
};

// At the planner's defaults (0.5 NM off the coast, 30-minute isochrones), under sail, in a
// 14-knot wind from each of eight quarters.
TEST_P(WeatherRouterHarbourPassageTest, LeavesAndReachesTheHarbourUnderSailAtTheDefaults)
{
    const WlHarbourPassage &c = GetParam();
    const auto outcome = wlRoutePassage(c.from, c.to, c.windFromDeg, 0.5, 30);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome))
        FAIL() << failure->code.toStdString() << ": " << failure->message.toStdString();
    const RoutingResult &result = std::get<RoutingResult>(outcome);
    const RtOptimizedRoute &route = result.routes.at(0);
    EXPECT_NE(route.incomplete, true);
    ASSERT_TRUE(result.resolvedEndpoints);
    EXPECT_NEAR(route.points.back().lat, result.resolvedEndpoints->destination.lat, 1e-9);
    EXPECT_NEAR(route.points.back().lon, result.resolvedEndpoints->destination.lon, 1e-9);
    wlCheckLegs(route, 0.5);
    // the fronts drawn are the isochrones, an interval apart, however short the steps near the
    // coast (a leg searched on from its closest point starts again from that point's instant)
    for (size_t i = 1; i < result.isochrones.size(); ++i) {
        const qint64 apartMs = *RtISO8601::epochMs(result.isochrones[i].time) - *RtISO8601::epochMs(result.isochrones[i - 1].time);
        if (apartMs > 0) {
            EXPECT_GE(apartMs, 30 * 60'000 - 1) << "front " << i;
        }
    }
}

std::vector<WlHarbourPassage> wlHarbourPassages()
{
    std::vector<WlHarbourPassage> rows;
    for (const auto &[from, to] : {std::pair{kWlLeConquet, kWlMolene}, std::pair{kWlPortNavalo, kWlIleAuxMoines},
                                   std::pair{kWlPortNavalo, kWlVannes}, std::pair{kWlPortNavalo, kWlVannesMarina}})
        for (double wind = 0; wind < 360; wind += 45)
            rows.push_back({from, to, wind});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Brittany, WeatherRouterHarbourPassageTest, ::testing::ValuesIn(wlHarbourPassages()),
                         [](const auto &info) {
                             return std::string(info.param.from.name) + "To" + info.param.to.name + "_wind"
                                    + std::to_string(int(info.param.windFromDeg));
                         });

struct WlStepCase
{
    WlHarbour from;
    WlHarbour to;
    double windFromDeg;
    double marginNm;
};

void PrintTo(const WlStepCase &c, std::ostream *os) { *os << c.from.name << "To" << c.to.name << c.windFromDeg; }

/** The passage at each of the planner's steps, coarsest first: each routes and keeps off the coast; its hours. */
std::vector<std::pair<qint64, double>> wlHoursAtEveryStep(const WlStepCase &c)
{
    std::vector<std::pair<qint64, double>> hours;
    for (qint64 minutes : {60, 30, 15, 10, 5}) {
        const auto outcome = wlRoutePassage(c.from, c.to, c.windFromDeg, c.marginNm, minutes);
        if (const auto *failure = std::get_if<RouterFailure>(&outcome)) {
            ADD_FAILURE() << minutes << " min: " << failure->code.toStdString() << ": " << failure->message.toStdString();
            continue;
        }
        const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
        EXPECT_NE(route.incomplete, true);
        std::printf("%s -> %s, %03.0f° 14 kn, %.2f NM, %lld min: %.2f h, %.1f NM\n", c.from.name, c.to.name, c.windFromDeg,
                    c.marginNm, static_cast<long long>(minutes), route.durationH, route.distanceNm);
        wlCheckLegs(route, c.marginNm);
        hours.emplace_back(minutes, route.durationH);
    }
    return hours;
}

class WeatherRouterFinerStepTest : public ::testing::TestWithParam<WlStepCase>
{
};

// A way found at one step is found at every finer one: each passage routes at each step.
TEST_P(WeatherRouterFinerStepTest, RoutesAtEveryStep)
{
    wlHoursAtEveryStep(GetParam());
}

std::string wlStepName(const ::testing::TestParamInfo<WlStepCase> &info)
{
    return std::string(info.param.from.name) + "To" + info.param.to.name + "_wind" + std::to_string(int(info.param.windFromDeg))
           + "_" + std::to_string(int(std::lround(info.param.marginNm * 100))) + "hundredthsNm";
}

INSTANTIATE_TEST_SUITE_P(Brittany, WeatherRouterFinerStepTest,
                         ::testing::Values(WlStepCase{kWlCamaret, kWlMorgat, 315, 0.2},
                                           WlStepCase{kWlPortNavalo, kWlIleAuxMoines, 315, 0.05},
                                           WlStepCase{kWlLeConquet, kWlMolene, 270, 0.5}),
                         wlStepName);

// Le Croisic is laid from half an hour out, and a later front may still come in before that
// arrival: the search goes on until none can. Stopped at the first front that laid it, every
// step came in at 5.39 h; the way the fine steps found takes 5.16.
TEST(WeatherRouterArrivalTest, AnArrivalLaidFromFarOutDoesNotEndTheSearch)
{
    constexpr WlHarbour kLePalais{"LePalais", 47.3495, -3.1510};
    constexpr WlHarbour kLeCroisic{"LeCroisic", 47.2990, -2.5140};
    const auto outcome = wlRoutePassage(kLePalais, kLeCroisic, 45, 0.5, 30);
    ASSERT_TRUE(std::holds_alternative<RoutingResult>(outcome));
    const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
    wlCheckLegs(route, 0.5);
    EXPECT_LT(route.durationH, 5.25);
}

class WeatherRouterStepTableTest : public ::testing::TestWithParam<WlStepCase>
{
};

// Among islets and through narrows at the planner's margin, a finer step arrives at most 2 %
// after a coarser one, and the planner's 30 minutes at most 5 % after 5.
TEST_P(WeatherRouterStepTableTest, AFinerStepIsNeverSlower)
{
    const std::vector<std::pair<qint64, double>> hours = wlHoursAtEveryStep(GetParam());
    ASSERT_EQ(hours.size(), 5u);
    for (const auto &[coarser, coarserH] : hours)
        for (const auto &[finer, finerH] : hours)
            if (finer < coarser) {
                EXPECT_LE(finerH, 1.02 * coarserH) << finer << " min against " << coarser << " min";
            }
    EXPECT_LE(hours[1].second, 1.05 * hours.back().second) << "30 min against 5 min";
}

INSTANTIATE_TEST_SUITE_P(
    Brittany, WeatherRouterStepTableTest,
    ::testing::Values(
        // up the Golfe du Morbihan among its islets, into the wind and across it
        WlStepCase{kWlPortNavalo, kWlIleAuxMoines, 0, 0.5}, WlStepCase{kWlPortNavalo, kWlVannes, 315, 0.5},
        WlStepCase{kWlPortNavalo, kWlVannes, 0, 0.5}, WlStepCase{kWlPortNavalo, kWlVannes, 45, 0.5},
        WlStepCase{kWlPortNavalo, kWlVannesMarina, 0, 0.5},
        // out of the Rade through the Goulet and round the Crozon peninsula, into the wind and
        // off it, and back in with the wind behind
        WlStepCase{kWlBrest, kWlDouarnenez, 270, 0.5}, WlStepCase{kWlBrest, kWlDouarnenez, 45, 0.5},
        WlStepCase{kWlDouarnenez, kWlBrest, 180, 0.5},
        // up the Iroise to the Goulet into a north-easterly: the fine steps' points pressed against
        // the coast were pruned nearer it than the coarse ones', and took the long way round
        // (8.4 h at 10 and 5 minutes against 5.8 at 15)
        WlStepCase{kWlDouarnenez, kWlBrest, 45, 0.5},
        // across the Anse de Dinan under the cliffs, and out to Molène among the Iroise's rocks
        WlStepCase{kWlCamaret, kWlMorgat, 225, 0.5}, WlStepCase{kWlLeConquet, kWlMolene, 90, 0.5},
        // back under the cliffs in a south-westerly, where 30 minutes came in 16 % after 60 (the
        // target laid from nearer in, points left creeping along the shore), and across in an
        // easterly, where 5 minutes came in 4 % after every coarser step
        WlStepCase{kWlMorgat, kWlCamaret, 225, 0.5}, WlStepCase{kWlCamaret, kWlMorgat, 90, 0.5},
        // into the Golfe across the wind (5 minutes 7 % after the rest), down from Vannes into
        // the wind (60 minutes 4 % ahead) and out of Molène's channels into it
        WlStepCase{kWlPortNavalo, kWlIleAuxMoines, 135, 0.5}, WlStepCase{kWlVannes, kWlPortNavalo, 315, 0.5},
        WlStepCase{kWlMolene, kWlLeConquet, 90, 0.5}),
    wlStepName);

/** One profile sailed at `minutes`, short near the coast, in a steady 14-knot wind from `windFromDeg`. */
RouterSailing wlSail(const WlHarbour &from, const WlHarbour &to, double windFromDeg, qint64 minutes)
{
    RoutingRequest request = routerBrittanyRequest(from.lat, from.lon, to.lat, to.lon, 0.5);
    request.options.isochroneIntervalMinutes = minutes;
    const RouterConstantWeather weather(RouterWeatherSample::wind(14, windFromDeg, 18));
    RouterContext context;
    context.weather = &weather;
    context.land = &wlLand();
    const RtBoatPolarMetadata *boat = RouterPolars::boat(request.boat);
    const std::optional<RouterPolar> polar = RouterPolars::polar(*boat, request.options.customPolarSpeeds, request.efficiency);
    const RouterHarbours harbours(&wlLand(), {from.lat, from.lon}, {to.lat, to.lon}, 0.5);
    return routerSail(request, context, *polar, boat->motorSpeedKn.value_or(5), {}, false,
                      *RtISO8601::epochMs(request.departure), {}, harbours);
}

// Down from the marina up the Vannes river to Port-Navalo every point lies within the coast's
// band and steps 5 minutes whatever the interval: the search shut in at 30 minutes is the same
// one at 15, so the router does not run it again. Out at sea the interval's own steps are taken.
TEST(RouterSailTest, ASearchWithinTheCoastsBandIsTheSameAtEveryInterval)
{
    const RouterSailing thirty = wlSail(kWlVannesMarina, kWlPortNavalo, 0, 30);
    const RouterSailing fifteen = wlSail(kWlVannesMarina, kWlPortNavalo, 0, 15);
    EXPECT_FALSE(thirty.outcome.arrived);
    EXPECT_FALSE(thirty.steppedWhole);
    EXPECT_FALSE(fifteen.steppedWhole);
    ASSERT_EQ(thirty.nodes.size(), fifteen.nodes.size());
    ASSERT_EQ(thirty.outcome.end, fifteen.outcome.end);
    const RouterNode &a = thirty.nodes[size_t(thirty.outcome.end)];
    const RouterNode &b = fifteen.nodes[size_t(fifteen.outcome.end)];
    EXPECT_EQ(a.lat, b.lat);
    EXPECT_EQ(a.lon, b.lon);
    EXPECT_EQ(a.tMs, b.tMs);

    // off the Glénan, twenty miles and more from any coast
    constexpr WlHarbour kOffGlenan{"OffGlenan", 47.20, -4.60};
    constexpr WlHarbour kOffBelleIle{"OffBelleIle", 46.95, -3.90};
    const RouterSailing offshore = wlSail(kOffGlenan, kOffBelleIle, 315, 30);
    EXPECT_TRUE(offshore.outcome.arrived);
    EXPECT_TRUE(offshore.steppedWhole);
}

// Passages whose own search is shut in within the coast's band and which only the whole steps
// of another interval take through: they still route, clear of the coast.
TEST(WeatherRouterFallbackTest, AShutInSearchWithinTheBandStillFindsTheWholeStepsWay)
{
    for (const auto &[from, to, wind] : {WlHarbourPassage{kWlVannesMarina, kWlPortNavalo, 0},
                                         WlHarbourPassage{kWlVannesMarina, kWlPortNavalo, 45},
                                         WlHarbourPassage{kWlMolene, kWlLeConquet, 45}}) {
        const auto outcome = wlRoutePassage(from, to, wind, 0.5, 30);
        ASSERT_TRUE(std::holds_alternative<RoutingResult>(outcome)) << from.name << " " << wind;
        const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
        EXPECT_NE(route.incomplete, true);
        wlCheckLegs(route, 0.5);
    }
}

// Up the Vannes river into a south-westerly: with no margin, or a hundredth of a mile, the
// marina keeps the circle its steps shorten in, and the boat beats out of the river; at the
// defaults a refusal is then told as the margin's, the check without one getting out too.
TEST(WeatherRouterFallbackTest, NoMarginStillBeatsOutOfAHarbourUpARiver)
{
    for (const double marginNm : {0.0, 0.01}) {
        const RouterHarbours harbours(nullptr, {kWlVannesMarina.lat, kWlVannesMarina.lon},
                                      {kWlPortNavalo.lat, kWlPortNavalo.lon}, marginNm);
        EXPECT_TRUE(harbours.nearHarbour(kWlVannesMarina.lat - 3.0 / 60, kWlVannesMarina.lon)) << marginNm;
        EXPECT_FALSE(harbours.nearHarbour(kWlVannesMarina.lat + 5.5 / 60, kWlVannesMarina.lon)) << marginNm;
        const auto outcome = wlRoutePassage(kWlVannesMarina, kWlPortNavalo, 225, marginNm, 30);
        if (const auto *failure = std::get_if<RouterFailure>(&outcome))
            FAIL() << marginNm << ": " << failure->code.toStdString();
        const RtOptimizedRoute &route = std::get<RoutingResult>(outcome).routes.at(0);
        EXPECT_NE(route.incomplete, true);
        wlCheckLegs(route, marginNm);
    }
    const auto outcome = wlRoutePassage(kWlVannesMarina, kWlPortNavalo, 225, 0.5, 30);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome)) {
        EXPECT_EQ(failure->code, u"ROUTE_COAST_MARGIN_BLOCKED"_s);
    }
}

} // namespace

