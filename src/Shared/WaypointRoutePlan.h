#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/RoutePlanPoint.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * A saved route plan, identified by `id`: an optional start, passage points in order and a
 * destination. `updatedAt` (Unix epoch ms) is the time of its last change; the merge keeps
 * the newer of two versions.
 */
struct WaypointRoutePlan
{
    QString id;
    QString name;
    /** Without it routing starts from the boat's position. */
    std::optional<RoutePlanPoint> origin;
    std::vector<RoutePlanPoint> waypoints;
    RoutePlanPoint destination;
    qint64 updatedAt = 0;

    /** Fails when `id`, `name`, "waypoints" or the destination cannot be read. */
    static WaypointRoutePlan decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const WaypointRoutePlan &, const WaypointRoutePlan &) = default;
};

[[nodiscard]] size_t qHash(const WaypointRoutePlan &plan, size_t seed = 0);
