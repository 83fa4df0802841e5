#include "Routing/Map/RtGeo.h"

#include "Core/Angle.h"
#include "Navigation/NavMath.h"

#include <cmath>

double RtGeo::bearing(double lat1, double lon1, double lat2, double lon2)
{
    return NavMath::initialBearing(lat1, lon1, lat2, lon2);
}

double RtGeo::distanceNm(double lat1, double lon1, double lat2, double lon2)
{
    return NavMath::haversine(lat1, lon1, lat2, lon2, kEarthRadiusNm);
}

GeoPosition RtGeo::destination(double lat, double lon, double bearing, double distanceNm)
{
    const NavPoint end = NavMath::travel(lat, lon, bearing, distanceNm, kEarthRadiusNm);
    return {end.lat, Angle::difference(0, end.lon)};
}

std::vector<GeoPosition> RtGeo::circle(double lat, double lon, double radiusNm, int steps)
{
    std::vector<GeoPosition> ring;
    if (steps <= 0)
        return ring;
    ring.reserve(size_t(steps));
    for (int i = 0; i < steps; ++i)
        ring.push_back(destination(lat, lon, i * 360.0 / steps, radiusNm));
    return ring;
}
