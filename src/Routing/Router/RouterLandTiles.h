#pragma once

#include "Routing/Router/RouterLand.h"

#include <QtCore/QByteArray>

#include <optional>

/**
 * The router's land as the map draws it near the coast: vector tiles (version 2, one layer
 * "land", kExtent units a side with kBuffer beyond each edge) cut from the bins' pictures
 * (`RouterLand::pictures`). The fill is one multipolygon per level, in order of level, each with
 * its integer property "level" (land where it is odd: a lake is painted over its land, an island
 * over its lake); the coast is one multilinestring without properties. A ring is kept to about a
 * unit of its tile: at kMaxZoom, a metre or two near Brittany.
 */
namespace RouterLandTiles {

inline constexpr int kExtent = 4096;
inline constexpr int kBuffer = 64;
/** The first zoom cut from the router's land: wider views are another, lighter land's. */
inline constexpr int kMinZoom = 8;
/** The last zoom cut: the map enlarges it beyond. */
inline constexpr int kMaxZoom = 12;

/** The tile z/x/y; none for a zoom outside kMinZoom to kMaxZoom or a tile outside the world. */
[[nodiscard]] std::optional<QByteArray> tile(const RouterLand &land, int z, int x, int y);

} // namespace RouterLandTiles
