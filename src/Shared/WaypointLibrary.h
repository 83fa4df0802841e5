#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/ExclusionZone.h"
#include "Shared/SavedWaypoint.h"
#include "Shared/WaypointList.h"
#include "Shared/WaypointRoutePlan.h"
#include "Shared/ZoneList.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The user's navigation material: waypoints grouped in lists, route plans, and exclusion
 * zones grouped in zone lists. Default-constructed it is the empty library (the two default
 * lists, no plans, no zones). Decoding is lenient and repairs what it reads; a library built
 * in memory may hold absent `routes`, `zones` or `zoneLists`, which then count as empty.
 */
struct WaypointLibrary
{
    std::vector<SavedWaypoint> waypoints;
    std::vector<WaypointList> lists{defaultList()};
    /** The route plans. */
    std::optional<std::vector<WaypointRoutePlan>> routes = std::vector<WaypointRoutePlan>{};
    std::optional<std::vector<ExclusionZone>> zones = std::vector<ExclusionZone>{};
    std::optional<std::vector<ZoneList>> zoneLists = std::vector<ZoneList>{defaultZoneList()};

    /** The id of the default waypoint list and of the default zone list. */
    static inline const QString kDefaultId = QStringLiteral("default");
    static constexpr qsizetype kMaxZones = 30;
    static constexpr qsizetype kMaxZoneListNameLength = 60;

    /** The waypoint list "default", named "Mes waypoints", visible. */
    [[nodiscard]] static WaypointList defaultList();
    /** The zone list "default", named "Mes zones", visible. */
    [[nodiscard]] static ZoneList defaultZoneList();

    /**
     * Drops unreadable and repeated elements, keeps at most one active waypoint and 30 zones,
     * and moves waypoints and zones of unknown lists to "default"; fails only without a
     * readable "waypoints" or "lists" array.
     */
    static WaypointLibrary decode(const JSONDecode::Object &o);
    /** Every field as it stands, none of the decoding repairs; absent collections left out. */
    [[nodiscard]] JSONValue toJSON() const;

    /** A copy in which only the waypoint(s) with `id` are active; none when `id` is absent or unknown. */
    [[nodiscard]] WaypointLibrary activating(const std::optional<QString> &id) const;
    /** A copy without the waypoint list(s) `id`, their waypoints moved to "default"; "default" is never removed. */
    [[nodiscard]] WaypointLibrary removingList(const QString &id) const;
    /** Every id of every collection, as it stands. */
    [[nodiscard]] QSet<QString> allIds() const;
    /** True when the library holds nothing of the user's own (zone lists do not count). */
    [[nodiscard]] bool isEmptyForSync() const;
    /** The visible zones not in a hidden zone list, in library order. */
    [[nodiscard]] std::vector<ExclusionZone> bindingZones() const;
    /** The visible waypoints of visible lists, in library order. */
    [[nodiscard]] std::vector<SavedWaypoint> visibleWaypoints() const;

    friend bool operator==(const WaypointLibrary &, const WaypointLibrary &) = default;
};

[[nodiscard]] size_t qHash(const WaypointLibrary &library, size_t seed = 0);
