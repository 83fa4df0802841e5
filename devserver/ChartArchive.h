#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/**
 * The server's sample charts: PMTiles v3 archives of raster PNG tiles drawn from the map page's
 * land file (LandTiles) in a paper chart's colours, written by the program's own codec
 * (directories and metadata gzipped). Built in memory, byte for byte the same at every start;
 * without the land file they cannot be built (std::runtime_error).
 */
namespace ChartArchive {

/** The world sample's zooms: 0 to kMaxZoom, every tile drawn. */
inline constexpr int kMaxZoom = 2;
inline constexpr int kTileSize = 256;

/**
 * The charts' colours (RGB) by LandTiles::Paint: the sea a pale blue, the land buff, the coast a
 * dark line; none near the blue the offline zones are drawn in, nor the map page's own sea and land.
 */
inline constexpr std::uint32_t kColours[3] = {0xa8d4f0, 0xf2e6c8, 0x4f6b7d};

/** The world sample's bytes. */
[[nodiscard]] std::string build();

/**
 * The server's second, larger chart: zooms 0 to kCoastMaxZoom over the Breton coast and its
 * approaches (kCoastBounds), every tile an entry of its own, written clustered over leaf
 * directories (kCoastRootBytes). Only the tiles the coast crosses are drawn; all the others are one tile of
 * sea or one of land, stored once. Built on first need, byte for byte the same each time.
 */
inline constexpr int kCoastMaxZoom = 12;
/** West, south, east, north. */
inline constexpr double kCoastBounds[4] = {-12, 43, 2, 51};
/**
 * The most the coast chart's root directory holds (compressed): far less than its entries take,
 * so that it is read through leaf directories, as a large chart is, although its shared tiles
 * pack its directory small.
 */
inline constexpr std::size_t kCoastRootBytes = 2048;

/** The coast chart's bytes, to `maxZoom`. */
[[nodiscard]] std::string buildCoast(int maxZoom = kCoastMaxZoom);

} // namespace ChartArchive
