#include "Routing/RoutingCompaction.h"

#include <cmath>

namespace {

/**
 * `limit` elements evenly spread over the list, the first and the last included (element i is
 * at round((n − 1) × i ÷ (limit − 1)), halves away from zero); the whole list when it is not
 * longer. `limit` is at least 2.
 */
template<typename T>
std::vector<T> compactSampled(const std::vector<T> &list, qsizetype limit)
{
    const auto n = qsizetype(list.size());
    if (n <= limit)
        return list;
    std::vector<T> kept;
    kept.reserve(size_t(limit));
    for (qsizetype i = 0; i < limit; ++i)
        kept.push_back(list[size_t(std::round(double(n - 1) * double(i) / double(limit - 1)))]);
    return kept;
}

RtRouteIsochrone compactFront(const RtRouteIsochrone &front)
{
    RtRouteIsochrone kept;
    kept.time = front.time;
    kept.points = compactSampled(front.points, RoutingService::kSavedFrontPoints);
    if (front.segments && !front.segments->empty()) {
        std::vector<std::vector<std::vector<double>>> segments;
        segments.reserve(front.segments->size());
        for (const auto &segment : *front.segments)
            segments.push_back(compactSampled(segment, RoutingService::kSavedFrontPoints));
        kept.segments = std::move(segments);
    }
    return kept;
}

/** The route without its own fronts and with its points thinned; the bulky lists are never copied whole. */
RtOptimizedRoute compactRoute(const RtOptimizedRoute &route)
{
    // Every member but `points` and `isochrones`, one by one: a member added to the record must
    // be added here too, which the size check below recalls.
    static_assert(sizeof(RtOptimizedRoute) == 768, "copy the new member of RtOptimizedRoute below");
    RtOptimizedRoute kept;
    kept.id = route.id;
    kept.profile = route.profile;
    kept.departure = route.departure;
    kept.arrival = route.arrival;
    kept.durationH = route.durationH;
    kept.distanceNm = route.distanceNm;
    kept.engineH = route.engineH;
    kept.maxTwsKn = route.maxTwsKn;
    kept.maxGustKn = route.maxGustKn;
    kept.maxWaveM = route.maxWaveM;
    kept.averageSogKn = route.averageSogKn;
    kept.comfortScore = route.comfortScore;
    kept.riskScore = route.riskScore;
    kept.tackCount = route.tackCount;
    kept.gybeCount = route.gybeCount;
    kept.points = compactSampled(route.points, RoutingService::kSavedRoutePoints);
    kept.explanation = route.explanation;
    kept.analysis = route.analysis;
    kept.incomplete = route.incomplete;
    kept.incompleteReason = route.incompleteReason;
    kept.remainingDistanceNm = route.remainingDistanceNm;
    kept.weatherAvailableUntil = route.weatherAvailableUntil;
    kept.weatherRunAt = route.weatherRunAt;
    kept.weatherModelRunAt = route.weatherModelRunAt;
    kept.waypointPassage = route.waypointPassage;
    kept.waypointPassages = route.waypointPassages;
    kept.weatherModel = route.weatherModel;
    return kept;
}

} // namespace

RoutingResult RoutingService::compact(const RoutingResult &result)
{
    RoutingResult kept;
    kept.requestId = result.requestId;
    kept.forecast = result.forecast;
    kept.diagnostics = result.diagnostics;
    kept.warnings = result.warnings;
    kept.resolvedEndpoints = result.resolvedEndpoints;
    kept.routes.reserve(result.routes.size());
    for (const RtOptimizedRoute &route : result.routes)
        kept.routes.push_back(compactRoute(route));
    const std::vector<RtRouteIsochrone> &fronts =
        !result.routes.empty() && result.routes.front().isochrones ? *result.routes.front().isochrones
                                                                   : result.isochrones;
    const qsizetype count = std::min(qsizetype(fronts.size()), kSavedFronts);
    kept.isochrones.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype index = qsizetype(fronts.size()) <= kSavedFronts
                                    ? i
                                    : qsizetype(std::round(double(fronts.size() - 1) * double(i) / double(kSavedFronts - 1)));
        kept.isochrones.push_back(compactFront(fronts[size_t(index)]));
    }
    return kept;
}
