#pragma once

#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QtGlobal>

#include <vector>

/** A route's state at one multiple of the isochrone interval after its departure. */
struct RtRouteTimeMarker
{
    RtRoutePoint point;
    /** Minutes since the time of the route's first point. */
    qint64 elapsedMinutes = 0;

    friend bool operator==(const RtRouteTimeMarker &, const RtRouteTimeMarker &) = default;
};

/**
 * The time markers of a route on the map and in the on-screen roadbook. Pure: any thread.
 */
namespace RtRouteSampling {

/** The most markers one route gets: 69 days at one a minute, four times a 16-day forecast's. */
inline constexpr qint64 kMaxMarkers = 100'000;

/**
 * The route at departure + k × `intervalMinutes` for k = 1, 2, … up to its last point's time,
 * each marker interpolated between the two points around it (the shorter way across the
 * antimeridian) and carrying the later point's other values. A point whose time cannot be
 * read is passed over, as if it were missing; the markers end at the last point with a time.
 * None for fewer than 2 points with a time, an interval below 1 minute, a departure whose time
 * cannot be read, or a last time not after the first. A target that falls between two points
 * of the same time gives no marker. None
 * either when the route would take more than `kMaxMarkers` markers: a route of any real length
 * takes far fewer, and a forged one spanning centuries must not build billions. Linear in the
 * points and markers.
 */
[[nodiscard]] std::vector<RtRouteTimeMarker> atIsochroneInterval(const std::vector<RtRoutePoint> &points,
                                                                  int intervalMinutes);

} // namespace RtRouteSampling
