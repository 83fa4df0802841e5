#pragma once

#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QtGlobal>

/** The calls on the routing service's account records. */
namespace RoutingService {

/** The most positions a saved route keeps. */
inline constexpr qsizetype kSavedRoutePoints = 1'200;
/** The most isochrone fronts a saved result keeps, and the most positions per front or segment. */
inline constexpr qsizetype kSavedFronts = 120;
inline constexpr qsizetype kSavedFrontPoints = 100;

/**
 * The result as it is saved on the account, bounded whatever the routing: each route thinned
 * to kSavedRoutePoints positions and without fronts of its own; kSavedFronts fronts (the first
 * route's own when it has them, else the result's) of at most kSavedFrontPoints positions per
 * polyline and per segment, without wind vectors. Thinning keeps evenly spaced elements, the
 * first and the last always among them. Everything else is copied unchanged. Pure: any thread.
 */
[[nodiscard]] RoutingResult compact(const RoutingResult &result);

} // namespace RoutingService
