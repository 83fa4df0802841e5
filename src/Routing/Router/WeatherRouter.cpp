#include "Routing/Router/WeatherRouter.h"

#include "Routing/Router/RouterAnalysis.h"
#include "Routing/Router/RouterChecks.h"
#include "Routing/Router/RouterHarbours.h"
#include "Routing/Router/RouterReference.h"
#include "Routing/Router/RouterSearch.h"
#include "Routing/Wire/RoutingVocabulary.h"
#include "Routing/Wire/RtISO8601.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t kRouterMaxWrittenFronts = 400;

/**
 * The isochrone intervals tried in turn when a request's own finds no way: a half, a third and a
 * quarter of its own (not under 5 minutes), whose shorter steps beat up a channel its own
 * overshoot; then the planner's coarser ones, so that a way a coarser step finds is never lost
 * to a finer one.
 */
std::vector<qint64> routerOtherIntervals(qint64 minutes)
{
    std::vector<qint64> others;
    for (qint64 m : {minutes / 2, minutes / 3, minutes / 4})
        if (m >= 5 && std::find(others.begin(), others.end(), m) == others.end())
            others.push_back(m);
    for (qint64 m : {10, 15, 20, 30, 45, 60})
        if (m > minutes)
            others.push_back(m);
    return others;
}

std::variant<RoutingResult, RouterFailure> routerRouting(const RoutingRequest &asked, const RouterContext &context)
{
    const RoutingRequest request = routerResolvedEndpoints(asked, context.land);
    std::vector<RouterZone> zones;
    const RtBoatPolarMetadata *boat = nullptr;
    std::optional<RouterPolar> polar;
    if (std::optional<RouterFailure> failure = routerCheckAll(request, context, zones, boat, polar))
        return *failure;
    const qint64 departureMs = *RtISO8601::epochMs(request.departure);
    if (!context.weather->at(request.origin.lat, request.origin.lon, departureMs))
        return routerFailure("FORECAST_HORIZON", u"Les prévisions ne couvrent pas l’heure ou le lieu de départ."_s);

    RoutingResult result;
    result.requestId = routerReference(asked);
    JSONValue::Object forecast;
    if (context.modelRunAt)
        forecast.emplace(u"modelRunAt"_s, JSONValue(*context.modelRunAt));
    result.forecast = JSONValue(std::move(forecast));
    result.resolvedEndpoints = RoutingResult::ResolvedEndpoints{{request.origin.lat, request.origin.lon},
                                                                {request.destination.lat, request.destination.lon}};
    const std::vector<RouteWaypoint> passages = request.passagePoints();
    const RouterLandPoint from{request.origin.lat, request.origin.lon};
    const RouterLandPoint to{request.destination.lat, request.destination.lon};
    std::vector<RouterLandPoint> marks;
    for (const RouteWaypoint &point : passages)
        marks.push_back({point.lat, point.lon});
    const RouterHarbours harbours(context.land, from, to, request.constraints.coastBufferNm, marks);
    bool limited = false;
    std::optional<RouterFailure> firstFailure;
    for (size_t p = 0; p < request.profiles.size(); ++p) {
        const RtRouteProfile profile = request.profiles[p];
        const bool engine = profile == RtRouteProfile::fastest && request.options.allowEngine;
        const double motorSpeedKn = boat->motorSpeedKn.value_or(5);
        RouterSailing sailing = routerSail(request, context, *polar, motorSpeedKn, zones, engine, departureMs, passages, harbours);
        if (context.land && sailing.outcome.infeasible && !sailing.outcome.arrived) {
            // A finer step can lose a way a coarser one finds, its points pressed against a
            // shore and dropped, and a coarser one overshoot a channel a finer one beats up:
            // a route another step reaches is the route. The request's own step is tried
            // first whole near the coast too, then the finer and the coarser steps, those
            // whole near the coast last: a long step may step past the place short ones are
            // shut in at.
            // A search none of whose points left the coast's band stepped 5 minutes from each
            // of them: at another interval, short near the coast, it takes the same steps from
            // the same points (only its weather is read at another instant of the interval) and
            // is shut in where this one was, so only the whole steps are tried.
            const qint64 own = request.options.isochroneIntervalMinutes;
            std::vector<std::pair<qint64, bool>> tries;
            if (own > kRouterCoastStepMinutes)
                tries.emplace_back(own, false);
            if (sailing.steppedWhole)
                for (qint64 minutes : routerOtherIntervals(own))
                    tries.emplace_back(minutes, true);
            for (qint64 minutes : routerOtherIntervals(own))
                if (minutes > kRouterCoastStepMinutes)
                    tries.emplace_back(minutes, false);
            for (const auto &[minutes, shortNearCoast] : tries) {
                RoutingRequest other = request;
                other.options.isochroneIntervalMinutes = minutes;
                RouterSailing found = routerSail(other, context, *polar, motorSpeedKn, zones, engine, departureMs, passages,
                                                 harbours, shortNearCoast);
                if (found.outcome.arrived) {
                    sailing = std::move(found);
                    break;
                }
            }
        }
        const RouterLegOutcome outcome = sailing.outcome;
        const int at = outcome.end;
        if (outcome.infeasible && !outcome.arrived) {
            if (!firstFailure && context.land && request.constraints.coastBufferNm > 0) {
                // Shut in by the coast margin alone, or by more?
                RoutingRequest hugging = request;
                hugging.constraints.coastBufferNm = 0;
                const RouterHarbours shore(context.land, from, to, 0, marks);
                if (routerSail(hugging, context, *polar, motorSpeedKn, zones, engine, departureMs, passages, shore, false).outcome.arrived)
                    firstFailure = routerFailure("ROUTE_COAST_MARGIN_BLOCKED",
                                                 u"Le trajet ne peut garder la distance de sécurité choisie avec la côte."_s);
            }
            if (!firstFailure)
                firstFailure = routerFailure("NO_FEASIBLE_ROUTE",
                                             u"Aucun trajet ne respecte à la fois la météo, le mode de navigation et les limites choisies."_s);
            continue;
        }
        limited = limited || outcome.limited;

        std::vector<int> chain;
        for (int i = at; i >= 0; i = sailing.nodes[size_t(i)].parent)
            chain.push_back(i);
        std::reverse(chain.begin(), chain.end());
        RtOptimizedRoute route = routerAnalysedRoute(sailing.nodes, chain, request);
        route.id = result.requestId + u"-"_s + QString::number(p) + u"-"_s + RoutingVocabulary::text(profile);
        route.profile = profile;
        route.weatherModel = request.options.weatherModel;
        route.weatherModelRunAt = context.modelRunAt;
        route.weatherRunAt = context.modelRunAt;
        if (const std::optional<qint64> horizon = context.weather->horizonMs())
            route.weatherAvailableUntil = RtISO8601::string(*horizon);
        if (!passages.empty()) {
            route.waypointPassages = sailing.passed;
            if (passages.size() == 1 && !sailing.passed.empty())
                route.waypointPassage = sailing.passed.front();
        }
        if (!outcome.arrived) {
            const RouterNode &end = sailing.nodes[size_t(chain.back())];
            route.incomplete = true;
            route.incompleteReason = outcome.horizon
                                         ? u"Les prévisions s’arrêtent avant l’arrivée : le trajet s’arrête à son dernier point."_s
                                         : u"Le calcul a été arrêté avant l’arrivée : le trajet s’arrête à son dernier point."_s;
            const double toGo = routerDistanceNm(end.lat, end.lon, request.destination.lat, request.destination.lon);
            route.remainingDistanceNm = toGo;
            if (outcome.horizon)
                result.warnings.push_back(*route.incompleteReason);
        }
        std::vector<RtRouteIsochrone> fronts = std::move(sailing.fronts);
        if (fronts.size() > kRouterMaxWrittenFronts) {
            std::vector<RtRouteIsochrone> kept;
            const size_t every = (fronts.size() + kRouterMaxWrittenFronts - 1) / kRouterMaxWrittenFronts;
            for (size_t i = 0; i < fronts.size(); i += every)
                kept.push_back(std::move(fronts[i]));
            fronts = std::move(kept);
        }
        if (result.isochrones.empty())
            result.isochrones = fronts;
        route.isochrones = std::move(fronts);
        result.routes.push_back(std::move(route));
    }
    if (result.routes.empty())
        return firstFailure.value_or(routerFailure("NO_FEASIBLE_ROUTE", u"Aucun trajet trouvé."_s));
    JSONValue::Object diagnostics;
    diagnostics.emplace(u"runtimeLimited"_s, JSONValue(limited));
    result.diagnostics = JSONValue(std::move(diagnostics));
    return result;
}

} // namespace

std::variant<RoutingResult, RouterFailure> WeatherRouter::route(const RoutingRequest &request, const RouterContext &context)
{
    return routerReferenced(routerRouting(request, context), routerReference(request));
}
