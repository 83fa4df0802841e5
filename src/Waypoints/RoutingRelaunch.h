#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <vector>

/**
 * A recalculation of an active route handed to the routing screen: where to go, through the
 * passage points still ahead (in route order), under which route name, made when. The date
 * is written as Unix epoch milliseconds under "at".
 */
struct RoutingRelaunch
{
    RouteLocation destination;
    std::vector<RouteWaypoint> waypoints;
    QString routeName;
    QDateTime at;

    /** Strict: every key required. */
    static RoutingRelaunch decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /** Every field: numbers by value, texts under canonical equivalence, the same instant. */
    friend bool operator==(const RoutingRelaunch &a, const RoutingRelaunch &b);
};
