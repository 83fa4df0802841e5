#pragma once

#include <memory>

class EngineScheme;
class RouterLand;

/**
 * The map's land near the coast, served by the program's origin as the router sees it: the map
 * page asks "/land/<z>/<x>/<y>" for the zooms `RouterLandTiles` cuts, and each tile is cut on the
 * land tiles' own worker threads from the router's coastline, so that no route is drawn across
 * land the map shows as sea. A tile outside those zooms, or a coastline that cannot be read, is
 * 404. Main thread.
 */
namespace RoutingLandTiles {

/** The router's coastline, read once by the first that asks, on its thread; null when it cannot be read. */
[[nodiscard]] std::shared_ptr<const RouterLand> land();

/** Installs the "/land/" route on `scheme`. */
void serve(EngineScheme &scheme);

} // namespace RoutingLandTiles
