#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/TombstoneMap.h"
#include "Shared/WaypointLibrary.h"

/** The synced "waypoints" document: the whole library and the deletions of its elements. */
struct WaypointsSyncDocument
{
    WaypointLibrary library;
    /** One id space for waypoints, lists, route plans, zones and zone lists. */
    TombstoneMap deleted;

    /**
     * Fails when "library" is missing or unreadable; a missing or malformed "deleted" reads
     * as no deletions, and unusable entries are dropped.
     */
    static WaypointsSyncDocument decode(const JSONDecode::Object &o);
    /** Both keys always, "deleted" as an object of integers. */
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const WaypointsSyncDocument &, const WaypointsSyncDocument &) = default;
};
