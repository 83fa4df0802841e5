/*
 * Computes range, bearing, closing speed and arrival from the boat to a point, and picks which
 * route point to head for. The one-off automaticNextIndex() and a kept NextPointFinder share one
 * search, so their answers agree. Times pass through RouteEta as seconds, and what cannot be
 * computed comes back as an empty optional.
 */
#include "Waypoints/NavGeo.h"

#include "Core/Angle.h"
#include "Navigation/NavMath.h"
#include "Waypoints/RouteEta.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

std::optional<NavGeo::WaypointNavigation> NavGeo::navigation(const BoatState &boat, NavPoint to, const QDateTime &now)
{
    if (!boat.hasPosition())
        return std::nullopt;
    const auto range = NavMath::rangeAndBearing({*boat.lat, *boat.lon}, to);
    if (!range)
        return std::nullopt;
    // Range and bearing need only a position, so they are returned even when speed or course is
    // missing.
    WaypointNavigation result{range->distanceNm, range->bearing, std::nullopt, std::nullopt, std::nullopt};
    if (!boat.sog || !boat.cog || !std::isfinite(*boat.sog) || !std::isfinite(*boat.cog))
        return result;
    const double offCourse = Angle::difference(range->bearing, *boat.cog);
    // The cosine ignores the side of the deviation: 6 kn at 60° off either way gives 3 kn, and
    // beyond 90° the result is negative.
    result.vmg = *boat.sog * std::cos(offCourse * std::numbers::pi / 180);
    // The threshold also keeps the division away from zero. At 3 kn, 6 NM take 2 hours, so 120
    // minutes.
    if (*result.vmg > kVmgThresholdKn) {
        const double hours = range->distanceNm / *result.vmg;
        result.durationMinutes = hours * 60;
        const QDateTime from = boat.date && boat.date->isValid() ? *boat.date : now;
        if (const auto start = RouteEta::seconds(from)) {
            if (const QDateTime eta = RouteEta::date(*start + hours * 3600); eta.isValid())
                result.eta = eta;
        }
    }
    return result;
}

NavPoint NavGeo::position(const NavigationRouteWaypoint &waypoint)
{
    return {waypoint.lat, waypoint.lng};
}

bool NavGeo::hasUsablePositions(const std::vector<NavigationRouteWaypoint> &waypoints)
{
    return std::all_of(waypoints.begin(), waypoints.end(),
                       [](const NavigationRouteWaypoint &w) { return position(w).isUsable(); });
}

std::optional<int> NavGeo::automaticNextIndex(std::optional<NavPoint> boat,
                                              const std::vector<NavigationRouteWaypoint> &waypoints)
{
    return NextPointFinder(waypoints).next(boat);
}

// Copies the positions, so later changes to the route are not seen. One unusable point leaves both
// lists empty.
NavGeo::NextPointFinder::NextPointFinder(const std::vector<NavigationRouteWaypoint> &waypoints)
    : m_usable(hasUsablePositions(waypoints))
{
    if (!m_usable)
        return;
    m_points.reserve(waypoints.size());
    m_units.reserve(waypoints.size());
    for (const NavigationRouteWaypoint &waypoint : waypoints) {
        m_points.push_back(position(waypoint));
        m_units.push_back(unit(m_points.back()));
    }
}

// Unit vectors make longitudes 179.9 and -179.9 neighbours, which comparing degrees would not.
NavGeo::NextPointFinder::Unit NavGeo::NextPointFinder::unit(NavPoint point)
{
    constexpr double kRadians = std::numbers::pi / 180;
    const double lat = point.lat * kRadians;
    const double lon = point.lon * kRadians;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

std::optional<int> NavGeo::NextPointFinder::next(std::optional<NavPoint> boat) const
{
    // An empty route passes hasUsablePositions(), hence its own test.
    if (m_points.empty() || !m_usable)
        return std::nullopt;
    if (!boat || !boat->isUsable())
        return 0;
    // the straight chord between two points grows with the great-circle distance: the nearest
    // point by chord is the nearest one, found without trigonometry per point
    const Unit from = unit(*boat);
    int nearest = 0;
    double nearestChord = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < m_units.size(); ++i) {
        const double dx = m_units[i].x - from.x;
        const double dy = m_units[i].y - from.y;
        const double dz = m_units[i].z - from.z;
        // Left squared, since a root would not change which point is nearest.
        const double chord = dx * dx + dy * dy + dz * dz;
        if (chord < nearestChord) { // strictly nearer: the first of equal points wins
            nearest = int(i);
            nearestChord = chord;
        }
    }
    // The last point has no successor, so adding one would leave the route.
    const int last = int(m_points.size()) - 1;
    if (nearest == last)
        return last;
    // A distance that cannot be computed counts as outside the radius. With point 2 of a longer
    // route nearest, 0.2 NM gives 3 and 0.3 NM gives 2.
    const double nearestNm = NavMath::distanceNm(*boat, m_points[size_t(nearest)]).value_or(kArrivalRadiusNm + 1);
    return nearestNm <= kArrivalRadiusNm ? nearest + 1 : nearest;
}

bool NavGeo::routeExpired(const ActiveNavigationRoute &route, const QDateTime &now)
{
    std::optional<double> latest;
    for (const NavigationRouteWaypoint &waypoint : route.waypoints) {
        // Unreadable times are skipped, and the maximum makes the order of points irrelevant.
        if (const auto eta = RouteEta::seconds(waypoint.eta))
            latest = std::max(latest.value_or(*eta), *eta);
    }
    const auto nowSeconds = RouteEta::seconds(now);
    // A latest time equal to now is not yet expired.
    return latest && nowSeconds && *latest < *nowSeconds;
}

