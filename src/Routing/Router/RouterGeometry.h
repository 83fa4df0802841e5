#pragma once

// The router's plane and sphere: angles, distances, steps on a tangent plane, exclusion zones.
// Small and inlined into the search's inner loops; the sphere itself is NavMath's.

#include "Navigation/NavMath.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

constexpr double kRouterDeg = std::numbers::pi / 180.0;

inline double routerNorm360(double deg)
{
    if (deg >= 0 && deg < 360)
        return deg;
    deg -= 360.0 * std::floor(deg / 360.0);
    return deg >= 360.0 ? 0.0 : deg;
}

/** An angle in (-180, 180]. */
inline double routerNorm180(double deg)
{
    if (deg > -180 && deg <= 180)
        return deg;
    deg = routerNorm360(deg);
    return deg > 180 ? deg - 360 : deg;
}

inline double routerDistanceNm(double lat1, double lon1, double lat2, double lon2)
{
    return NavMath::haversine(lat1, lon1, lat2, lon2, NavMath::kEarthRadiusNm);
}

/**
 * The arc cosine in degrees, to about a hundredth of a degree (Abramowitz and Stegun 4.4.45):
 * enough to rank points, far cheaper than std::acos.
 */
inline double routerAcosDeg(double x)
{
    const double a = std::min(1.0, std::abs(x));
    const double r = std::sqrt(1 - a) * (1.5707288 + a * (-0.2121144 + a * (0.0742610 - 0.0187293 * a))) / kRouterDeg;
    return x >= 0 ? r : 180 - r;
}

/** Degrees of latitude per nautical mile on the router's sphere. */
constexpr double kRouterDegPerNm = 180.0 / (std::numbers::pi * NavMath::kEarthRadiusNm);

/** Nautical miles per degree of latitude on the router's sphere. */
constexpr double kRouterNmPerDeg = 1 / kRouterDegPerNm;

/** Degrees of longitude per nautical mile east at a latitude of cosine `cosLat`, for routerStep(). */
inline double routerLonDegPerNm(double cosLat) { return kRouterDegPerNm / std::max(1e-6, cosLat); }

/**
 * A step at `u` knots east and `v` north for `hours` on the plane tangent at its start,
 * `lonDegPerNm` routerLonDegPerNm() there (worked out once for the many steps from one point):
 * over one isochrone interval it parts from the great circle by far less than the search
 * resolves.
 */
inline void routerStep(double lat, double lon, double lonDegPerNm, double u, double v, double hours, double &outLat,
                       double &outLon)
{
    outLat = lat + v * hours * kRouterDegPerNm;
    outLon = routerNorm180(lon + u * hours * lonDegPerNm);
}

/** Where `lat`, `lon` lies from an origin, in nautical miles east and north on its tangent plane. */
struct RouterPlane
{
    double lat0 = 0;
    double lon0 = 0;
    /** Miles east per degree of longitude. */
    double eastNmPerDeg = kRouterNmPerDeg;

    RouterPlane(double lat, double lon) : lat0(lat), lon0(lon), eastNmPerDeg(std::cos(lat * kRouterDeg) * kRouterNmPerDeg) {}

    [[nodiscard]] double east(double lat, double lon) const
    {
        (void)lat;
        return routerNorm180(lon - lon0) * eastNmPerDeg;
    }
    [[nodiscard]] double north(double lat) const { return (lat - lat0) * kRouterNmPerDeg; }
};

inline void routerMove(double lat, double lon, double bearingDeg, double distanceNm, double &outLat, double &outLon)
{
    const NavPoint end = NavMath::travel(lat, lon, bearingDeg, distanceNm, NavMath::kEarthRadiusNm);
    outLat = end.lat;
    outLon = routerNorm180(end.lon);
}

struct RouterXY
{
    double x;
    double y;
};

inline double routerCross(RouterXY o, RouterXY a, RouterXY b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

inline bool routerSegmentsCross(RouterXY a, RouterXY b, RouterXY c, RouterXY d)
{
    const double d1 = routerCross(c, d, a);
    const double d2 = routerCross(c, d, b);
    const double d3 = routerCross(a, b, c);
    const double d4 = routerCross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

/** An exclusion zone as a plane polygon of longitude and latitude, with its bounding box. */
struct RouterZone
{
    QString name;
    std::vector<RouterXY> corners;
    double minX, maxX, minY, maxY;

    [[nodiscard]] bool contains(RouterXY p) const
    {
        if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY)
            return false;
        bool inside = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const RouterXY a = corners[i];
            const RouterXY b = corners[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    }

    [[nodiscard]] bool crossedBy(RouterXY a, RouterXY b) const
    {
        if (std::max(a.x, b.x) < minX || std::min(a.x, b.x) > maxX || std::max(a.y, b.y) < minY
            || std::min(a.y, b.y) > maxY)
            return false;
        if (contains(b))
            return true;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
            if (routerSegmentsCross(a, b, corners[j], corners[i]))
                return true;
        return false;
    }
};

inline bool routerZoneSelfCrossing(const std::vector<RouterXY> &c)
{
    const size_t n = c.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // the two edges meet at the first corner
            if (routerSegmentsCross(c[i], c[(i + 1) % n], c[j], c[(j + 1) % n]))
                return true;
        }
    return false;
}

inline bool routerValidPosition(double lat, double lon)
{
    return std::isfinite(lat) && std::isfinite(lon) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}
