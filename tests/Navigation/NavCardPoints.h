#pragma once

// Track points and positions around one boat, for the tests of the boat and measurement cards.
#include "Navigation/NavMath.h"
#include "Navigation/NavTracePoint.h"

#include <optional>

namespace NavCardPoints {

/** A track point at `ts` (epoch ms) and the position, with a speed and a course when given. */
inline NavTracePoint tracePoint(qint64 ts, double lat, double lon, std::optional<double> sog = std::nullopt,
                                std::optional<double> cog = std::nullopt)
{
    NavTracePoint point;
    point.ts = ts;
    point.lat = lat;
    point.lon = lon;
    point.sog = sog;
    point.cog = cog;
    return point;
}

inline const NavPoint kBoat{47.5, -3.2};

/** The position `nm` nautical miles from the boat on `bearing`. */
inline NavPoint away(double bearing, double nm)
{
    return *NavMath::destination(kBoat, bearing, nm);
}

} // namespace NavCardPoints
