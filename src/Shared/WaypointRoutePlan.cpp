/*
 * Converts a route plan from and to JSON and hashes it; decoding insists on the identity, the
 * waypoints and the destination, and falls back for the start and the time.
 */
#include "Shared/WaypointRoutePlan.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

#include <limits>

WaypointRoutePlan WaypointRoutePlan::decode(const JSONDecode::Object &o)
{
    WaypointRoutePlan plan;
    plan.id = o.required<QString>("id");
    plan.name = o.required<QString>("name");
    plan.destination = o.required<RoutePlanPoint>("destination");
    // The key itself is required; the plan takes the items the lossy read kept.
    plan.waypoints = o.required<JSONDecode::LossyArray<RoutePlanPoint>>("waypoints").items;
    plan.origin = o.lenient<std::optional<RoutePlanPoint>>("origin", std::nullopt);
    plan.updatedAt =
        NavText::truncatedTime(o.lenient<double>("updatedAt", std::numeric_limits<double>::quiet_NaN()));
    return plan;
}

JSONValue WaypointRoutePlan::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"name", name},
                               {"origin", origin},
                               {"waypoints", waypoints},
                               {"destination", destination},
                               {"updatedAt", updatedAt}});
}

size_t qHash(const WaypointRoutePlan &plan, size_t seed)
{
    // The flag keeps the optional start apart from the points: without it, origin A with no
    // waypoints would hash like no origin with A as the one waypoint.
    size_t hash = qHashMulti(seed, plan.id, plan.name, plan.origin.has_value(), plan.updatedAt);
    if (plan.origin)
        hash = qHashMulti(hash, *plan.origin);
    for (const RoutePlanPoint &point : plan.waypoints)
        hash = qHashMulti(hash, point);
    return qHashMulti(hash, plan.destination);
}
