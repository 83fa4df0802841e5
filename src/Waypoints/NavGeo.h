#pragma once

#include "Navigation/NavPoint.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/NavigationRouteWaypoint.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * Navigation towards a point and along an active route: range, bearing, VMG and arrival,
 * the automatic next route point, route expiry and the texts of the target bar. Distances in
 * nautical miles, angles in degrees true. Pure: no state, any thread.
 */
namespace NavGeo {

/** Below this VMG (knots) the boat is not closing on the point: no duration, no arrival. */
inline constexpr double kVmgThresholdKn = 0.05;
/** A route point this close (NM) counts as reached: the next one becomes the target. */
inline constexpr double kArrivalRadiusNm = 0.25;

/** The boat's navigation towards one point. */
struct WaypointNavigation
{
    double distanceNm = 0;
    /** Initial bearing, degrees in [0, 360). */
    double bearing = 0;
    /** Velocity made good towards the point, knots; zero or negative when not closing. */
    std::optional<double> vmg;
    /** Minutes to go at that VMG; absent unless it exceeds kVmgThresholdKn. */
    std::optional<double> durationMinutes;
    /** Arrival at that VMG, from the boat state's date (or `now` without one). */
    std::optional<QDateTime> eta;

    friend bool operator==(const WaypointNavigation &, const WaypointNavigation &) = default;
};

/**
 * Range, bearing and arrival from the boat to `to`. None without a usable boat position or
 * target (NavPoint::isUsable). The VMG needs a finite SOG and COG.
 */
[[nodiscard]] std::optional<WaypointNavigation> navigation(const BoatState &boat, NavPoint to, const QDateTime &now);

/**
 * The index of the route point to head for: the nearest one, or the one after it once the
 * boat is within kArrivalRadiusNm (the last point stays the last). 0 without a usable boat
 * position; none for an empty route or one with a point at an impossible position.
 */
[[nodiscard]] std::optional<int> automaticNextIndex(std::optional<NavPoint> boat,
                                                    const std::vector<NavigationRouteWaypoint> &waypoints);

/**
 * automaticNextIndex() for one route whose points are prepared once, so that following the boat
 * along a long route costs no trigonometry per point. Keep it while the route's points stay.
 */
class NextPointFinder
{
public:
    explicit NextPointFinder(const std::vector<NavigationRouteWaypoint> &waypoints);
    /** The same answer as automaticNextIndex() for the route's points. */
    [[nodiscard]] std::optional<int> next(std::optional<NavPoint> boat) const;

private:
    struct Unit
    {
        double x = 0;
        double y = 0;
        double z = 0;
    };
    [[nodiscard]] static Unit unit(NavPoint point);

    std::vector<NavPoint> m_points;
    std::vector<Unit> m_units;
    bool m_usable = false;
};

/** True when the latest readable ETA of the route lies before `now`; false without any. */
[[nodiscard]] bool routeExpired(const ActiveNavigationRoute &route, const QDateTime &now);

/** The position of a route point. */
[[nodiscard]] NavPoint position(const NavigationRouteWaypoint &waypoint);
/** True when every point of the route has a usable position (NavPoint::isUsable). */
[[nodiscard]] bool hasUsablePositions(const std::vector<NavigationRouteWaypoint> &waypoints);

} // namespace NavGeo
