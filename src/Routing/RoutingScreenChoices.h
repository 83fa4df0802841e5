#pragma once

/** What the next press on the routing map sets. */
enum class RoutingPickMode { origin, destination, waypoint };

/** The tabs of the results sheet: "forecast", "analysis", "routes". */
enum class RoutingSheetTab { forecast, analysis, routes };

/** The most passage points the routing form takes. */
inline constexpr int kRoutingMaxPickedWaypoints = 8;
