#pragma once

#include "Core/Clock.h"
#include "Core/JSONValue.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"
#include "Shared/ActiveNavigationRoute.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The hand-over of a computed route to navigation: its timed waypoints, its summary and the
 * routing settings that navigation's relaunch reads back to compute it again from the boat.
 * Pure but for reading the clock in make(); any thread.
 */
namespace RtNavigationRouteBuilder {

/** Exclusion zones are kept in the settings only up to this size of their JSON text, in bytes. */
inline constexpr qsizetype kMaxExclusionZonesBytes = 4000;

/** The routing settings stored with a navigation route, and whether the request's exclusion zones had to stay out. */
struct Settings
{
    /** Always an object: "boat", "profile", then "efficiency", "constraints", "options" and "exclusionZones" when they convert. */
    std::optional<JSONValue> json;
    /** The request had exclusion zones that are not in `json` (too large, or not writable). */
    bool exclusionZonesLeftOut = false;
};

/** The navigation route, and whether navigation will relaunch it without the request's exclusion zones. */
struct Made
{
    ActiveNavigationRoute route;
    bool exclusionZonesLeftOut = false;
};

/** The parts of a routing request that a route's settings keep, as JSON; an absent part stays out. */
struct SettingsParts
{
    std::optional<JSONValue> boat;
    std::optional<JSONValue> efficiency;
    std::optional<JSONValue> constraints;
    /** The route's weather model replaces its "weatherModel" when it is an object. */
    std::optional<JSONValue> options;
    /** Kept whole when a non-empty list of at most kMaxExclusionZonesBytes of JSON text, else left out. */
    std::optional<JSONValue> exclusionZones;
    /** The route's profile. */
    JSONValue profile;
    /** The route's own weather model, when it has one. */
    std::optional<JSONValue> weatherModel;
};

/** The settings made of `parts`: "profile" always, every other part that is present and kept. */
[[nodiscard]] Settings settings(SettingsParts parts);

/**
 * The settings of `route` computed from `request`: the request's boat, efficiency,
 * constraints and options (with the route's own weather model when it has one), the route's
 * profile, and the exclusion zones when their JSON text is at most kMaxExclusionZonesBytes
 * (the list is kept whole or left out, never cut). A part with a number that is not finite is
 * left out.
 */
[[nodiscard]] Settings settings(const RoutingRequest &request, const RtOptimizedRoute &route);

/** The route's statistics; distribution rows without a positive percentage are left out. */
[[nodiscard]] NavigationRouteSummary summary(const RtOptimizedRoute &route);

/** "WP 01", "WP 02" … for the point at `index` (from 0) of `count`; the destination's name for the last. */
[[nodiscard]] QString waypointName(size_t index, size_t count, const QString &destinationName);

/** The waypoint of one route point, named `name`, its values rounded as navigation shows them. */
[[nodiscard]] NavigationRouteWaypoint waypoint(const RtRoutePoint &point, QString name);

/**
 * The active route handed to navigation, created at the clock's now (epoch milliseconds): one
 * waypoint per route point, named "WP 01", "WP 02" … and after the destination for the last,
 * its values rounded as navigation shows them; passage points are kept only when there is at
 * least one; `settings` stored as given.
 */
[[nodiscard]] Made make(const QString &id, const QString &name, const RouteLocation &origin,
                        const RouteLocation &destination, const RtOptimizedRoute &route,
                        const std::optional<std::vector<RouteWaypoint>> &passagePoints, const Settings &settings,
                        const Clock &clock = Clock::shared());
/** The same route, created at `createdAtMs` (epoch milliseconds). */
[[nodiscard]] Made make(const QString &id, const QString &name, const RouteLocation &origin,
                        const RouteLocation &destination, const RtOptimizedRoute &route,
                        const std::optional<std::vector<RouteWaypoint>> &passagePoints, const Settings &settings,
                        qint64 createdAtMs);

} // namespace RtNavigationRouteBuilder
