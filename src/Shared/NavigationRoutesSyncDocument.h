#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/TombstoneMap.h"

#include <vector>

/** The synced "navigation_routes" document: the active routes and the deletions of routes. */
struct NavigationRoutesSyncDocument
{
    std::vector<ActiveNavigationRoute> routes;
    TombstoneMap deleted;

    /** The most routes a document keeps. */
    static constexpr qsizetype kMaxRoutes = 40;

    /**
     * Fails when "routes" is missing or not an array; unreadable routes are skipped and the
     * first 40 readable ones kept. A missing or malformed "deleted" reads as no deletions.
     */
    static NavigationRoutesSyncDocument decode(const JSONDecode::Object &o);
    /** Both keys always, "deleted" as an object of integers. */
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const NavigationRoutesSyncDocument &, const NavigationRoutesSyncDocument &) = default;
};
