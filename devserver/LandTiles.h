#pragma once

#include <optional>
#include <string>

/**
 * Light grey basemap tiles drawn from the land file the map page uses
 * (resources/engine/land.tiles: vector tiles of the wide views' coasts): 256-pixel Web Mercator
 * JPEG tiles, sea darker than land. Zooms deeper than the file's enlarge its deepest outline. The file is read once, on first use; any thread.
 */
namespace LandTiles {

/** The tile z/y/x as JPEG bytes; none for a tile outside the world or when the land file cannot be read. */
[[nodiscard]] std::optional<std::string> jpegTile(int z, int y, int x);

/** The land file's path: PLK_LAND_TILES when set, else the source tree's. */
[[nodiscard]] std::string landFilePath();

} // namespace LandTiles
