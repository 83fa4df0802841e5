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
    WaypointNavigation result{range->distanceNm, range->bearing, std::nullopt, std::nullopt, std::nullopt};
    if (!boat.sog || !boat.cog || !std::isfinite(*boat.sog) || !std::isfinite(*boat.cog))
        return result;
    const double offCourse = Angle::difference(range->bearing, *boat.cog);
    result.vmg = *boat.sog * std::cos(offCourse * std::numbers::pi / 180);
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
    if (waypoints.empty() || !hasUsablePositions(waypoints))
        return std::nullopt;
    if (!boat || !boat->isUsable())
        return 0;
    int nearest = 0;
    double nearestNm = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < waypoints.size(); ++i) {
        const double nm = NavMath::distanceNm(*boat, position(waypoints[i])).value_or(nearestNm);
        if (nm < nearestNm) { // strictly nearer: the first of equal points wins
            nearest = int(i);
            nearestNm = nm;
        }
    }
    const int last = int(waypoints.size()) - 1;
    if (nearest == last)
        return last;
    return nearestNm <= kArrivalRadiusNm ? nearest + 1 : nearest;
}

bool NavGeo::routeExpired(const ActiveNavigationRoute &route, const QDateTime &now)
{
    std::optional<double> latest;
    for (const NavigationRouteWaypoint &waypoint : route.waypoints) {
        if (const auto eta = RouteEta::seconds(waypoint.eta))
            latest = std::max(latest.value_or(*eta), *eta);
    }
    const auto nowSeconds = RouteEta::seconds(now);
    return latest && nowSeconds && *latest < *nowSeconds;
}

QString NavGeo::formatDistance(double nm)
{
    return NavMath::distance(nm);
}

QString NavGeo::formatBearing(double degrees)
{
    return NavMath::bearing(degrees);
}

QString NavGeo::formatDuration(std::optional<double> minutes)
{
    return NavMath::duration(minutes);
}
