#pragma once

#include <cstdint>
#include <string>

/**
 * The server's sample chart: a PMTiles v3 archive of raster PNG tiles drawn from a synthetic
 * coastline (sea below, land above a wavy line of latitude), zooms 0 to kMaxZoom over the
 * whole world, written by the program's own codec (directories and metadata gzipped). Built in
 * memory, byte for byte the same at every start.
 */
namespace ChartArchive {

inline constexpr int kMaxZoom = 2;
inline constexpr int kTileSize = 256;

/** The archive's bytes. */
[[nodiscard]] std::string build();
/** Whether the point is land on the synthetic coastline. */
[[nodiscard]] bool isLand(double lon, double lat);

/**
 * The server's second, larger chart: raster PNG tiles of zooms 0 to kCoastMaxZoom over the
 * Breton coast and its approaches (kCoastBounds), enough entries for leaf directories, written
 * clustered by the program's codec (directories and metadata gzipped). Each tile is a plain
 * square whose colour alternates like a chequerboard and carries its own "z/x/y" text, so every
 * tile's bytes differ. Built on first need, byte for byte the same each time.
 */
inline constexpr int kCoastMaxZoom = 12;
/** West, south, east, north. */
inline constexpr double kCoastBounds[4] = {-12, 43, 2, 51};
/**
 * The two colours of the coast chart's squares (RGB), the even and the odd ones: greys of green,
 * far from the blue the offline zones are drawn in, so that a square is never taken for a zone.
 */
inline constexpr std::uint32_t kCoastColours[2] = {0xd5dcc4, 0xaab592};

/** The coast chart's bytes, to `maxZoom`. */
[[nodiscard]] std::string buildCoast(int maxZoom = kCoastMaxZoom);

} // namespace ChartArchive
