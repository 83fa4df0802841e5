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

} // namespace ChartArchive
