/*
 * Converts a relaunch to and from JSON and compares two of them; the date crosses as epoch
 * milliseconds and comes back in UTC.
 */
#include "Waypoints/RoutingRelaunch.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QTimeZone>

RoutingRelaunch RoutingRelaunch::decode(const JSONDecode::Object &o)
{
    // The values fill the members by position, so their order must follow the struct's
    // declaration.
    return {o.required<RouteLocation>("destination"), o.required<std::vector<RouteWaypoint>>("waypoints"),
            o.required<QString>("routeName"),
            QDateTime::fromMSecsSinceEpoch(o.required<qint64>("at"), QTimeZone::utc())};
}

JSONValue RoutingRelaunch::toJSON() const
{
    return JSONEncode::object({{"destination", destination},
                               {"waypoints", waypoints},
                               {"routeName", routeName},
                               {"at", at.toMSecsSinceEpoch()}});
}

bool operator==(const RoutingRelaunch &a, const RoutingRelaunch &b)
{
    // QDateTime compares instants, so the same moment in two time zones is equal.
    return a.destination == b.destination && a.waypoints == b.waypoints && NavText::same(a.routeName, b.routeName)
        && a.at == b.at;
}
