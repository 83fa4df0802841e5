#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/NavigationRouteSummary.h"
#include "Shared/NavigationRouteWaypoint.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * A route computed by weather routing and sent to navigation, identified by `id`.
 * `createdAt` is Unix epoch ms; `settings` holds the routing settings it was computed with,
 * opaque here and written back as read.
 */
struct ActiveNavigationRoute
{
    QString id;
    QString name;
    qint64 createdAt = 0;
    RouteLocation origin;
    RouteLocation destination;
    /** The timed points in route order; at least one in a route that reads back. */
    std::vector<NavigationRouteWaypoint> waypoints;
    std::optional<NavigationRouteSummary> summary;
    std::optional<std::vector<RouteWaypoint>> passagePoints;
    /** Absent only when the key is missing; a JSON null is held as the null value. */
    std::optional<JSONValue> settings;

    /**
     * Fails on a missing `id`, `name`, `createdAt` or point list, an unreadable point, an
     * empty point list ("waypoints", "empty") or a `createdAt` beyond 64 bits. A missing or
     * unreadable origin or destination is taken from the first or last point; an unreadable
     * summary or passage list is left absent.
     */
    static ActiveNavigationRoute decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /** Every field: numbers by value, texts under canonical equivalence, settings as JSON values. */
    friend bool operator==(const ActiveNavigationRoute &a, const ActiveNavigationRoute &b);
};

[[nodiscard]] size_t qHash(const ActiveNavigationRoute &route, size_t seed = 0);
