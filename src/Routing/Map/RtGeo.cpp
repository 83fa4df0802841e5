#include "Routing/Map/RtGeo.h"

#include "Core/Angle.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kGeoRadians = std::numbers::pi / 180.0;

} // namespace

double RtGeo::bearing(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = lat1 * kGeoRadians;
    const double phi2 = lat2 * kGeoRadians;
    const double dLambda = (lon2 - lon1) * kGeoRadians;
    const double theta = std::atan2(std::sin(dLambda) * std::cos(phi2),
                                    std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    return Angle::normalized(theta / kGeoRadians + 360.0);
}

double RtGeo::distanceNm(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = lat1 * kGeoRadians;
    const double phi2 = lat2 * kGeoRadians;
    const double dPhi = phi2 - phi1;
    const double dLambda = (lon2 - lon1) * kGeoRadians;
    const double a = std::pow(std::sin(dPhi / 2), 2) + std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
    return 2 * kEarthRadiusNm * std::atan2(std::sqrt(a), std::sqrt(std::max(1 - a, 0.0)));
}

GeoPosition RtGeo::destination(double lat, double lon, double bearing, double distanceNm)
{
    const double delta = distanceNm / kEarthRadiusNm;
    const double theta = bearing * kGeoRadians;
    const double phi1 = lat * kGeoRadians;
    const double lambda1 = lon * kGeoRadians;
    const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return {phi2 / kGeoRadians, Angle::difference(0, lambda2 / kGeoRadians)};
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
