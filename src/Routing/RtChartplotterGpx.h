#pragma once

#include "Routing/Wire/RoutingResult.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <vector>

/**
 * A computed route as a GPX 1.1 file of one "rte" that marine chartplotters import as a route to
 * follow: at most kMaxRoutePoints points with short ASCII names, the departure, the arrival and
 * every passage point always among them. Pure: no state, any thread.
 */
namespace RtChartplotterGpx {

/** The most route points a chartplotter file holds, and the most fixed points it can keep. */
inline constexpr int kMaxRoutePoints = 100;
/** The longest point or route name, in characters. */
inline constexpr qsizetype kMaxNameLength = 48;

/** A written file: its text, its file name and how many route points it holds. */
struct Output
{
    QString text;
    QString fileName;
    int pointCount = 0;
};

/**
 * Where the route passed each passage point, in their order and with their names unchanged: for
 * a "soft" point with a readable passage time, the route point nearest that time (the earlier on
 * a tie); else the passage point's own position.
 */
[[nodiscard]] std::vector<RouteLocation> passageAnchors(const RtOptimizedRoute &route,
                                                        const std::vector<RouteWaypoint> &waypoints);

/**
 * The GPX file of `route` between `origin` ("START") and `destination` ("FINISH") through the
 * passage anchors `waypoints`, dated `generatedAt` (written in UTC). Duplicate positions are
 * merged and the free points reduced (Ramer-Douglas-Peucker at the smallest tolerance that
 * leaves at most kMaxRoutePoints points). Throws a local RoutingFailure with its French text
 * when the ends are not coordinates, too few points remain, too many passage points must be
 * kept, or the route cannot be reduced.
 */
[[nodiscard]] Output build(const RtOptimizedRoute &route, const QString &routeName, const RouteLocation &origin,
                           const RouteLocation &destination, const std::vector<RouteLocation> &waypoints,
                           const QDateTime &generatedAt);

/**
 * A name a chartplotter accepts: accents removed (NFKD), ASCII letters, digits, "_" and "-"
 * kept, every run of anything else one space between kept characters, cut to kMaxNameLength
 * and trimmed; `fallback` unchanged when nothing is left.
 */
[[nodiscard]] QString plotterName(const QString &name, const QString &fallback);

/** The lower-case, hyphenated form of plotterName() used in file names; "pelorin-route" when empty. */
[[nodiscard]] QString fileSlug(const QString &name);

} // namespace RtChartplotterGpx
