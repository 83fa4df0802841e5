#pragma once

#include "Engine/GeoFeature.h"
#include "Navigation/NavMath.h"

#include <vector>

/**
 * The sphere the routing map draws on (radius 3440.065 NM): bearings, distances, the point
 * reached along a bearing and circles around a point. Pure: any thread.
 */
namespace RtGeo {

inline constexpr double kEarthRadiusNm = NavMath::kEarthRadiusNm;

/** The initial great-circle bearing from one position to the other, degrees in [0, 360). */
[[nodiscard]] double bearing(double lat1, double lon1, double lat2, double lon2);
/** The great-circle distance in NM (haversine). */
[[nodiscard]] double distanceNm(double lat1, double lon1, double lat2, double lon2);
/** The position reached along `bearing` after `distanceNm`, its longitude in [-180, 180). */
[[nodiscard]] GeoPosition destination(double lat, double lon, double bearing, double distanceNm);
/** `steps` positions at bearings i × 360 / steps around the centre, the first not repeated. */
[[nodiscard]] std::vector<GeoPosition> circle(double lat, double lon, double radiusNm, int steps);

} // namespace RtGeo
