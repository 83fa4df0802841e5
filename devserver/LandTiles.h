#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/**
 * Tiles drawn from the land file the map page uses (resources/engine/land.tiles: vector tiles of
 * the wide views' coasts), 256 pixels square in Web Mercator: the light grey basemap's JPEG
 * tiles, and the paints under them (sea, land, coast a pixel) for the charts to colour as they
 * will. Zooms deeper than the file's enlarge its deepest outline. The file is read once, on first
 * use; any thread.
 */
namespace LandTiles {

inline constexpr int kTileSize = 256;

/** What a pixel of a tile shows. */
enum class Paint : std::uint8_t { Sea = 0, Land = 1, Coast = 2 };

/** The tile z/y/x as JPEG bytes; none for a tile outside the world or when the land file cannot be read. */
[[nodiscard]] std::optional<std::string> jpegTile(int z, int y, int x);

/** The tile z/x/y as one Paint a pixel, rows from the north; none as for jpegTile. */
[[nodiscard]] std::optional<std::vector<std::uint8_t>> paintTile(int z, int x, int y);

/**
 * The one paint of the whole tile z/x/y, found without drawing it, or Coast when the coast
 * crosses it (or passes within a pixel of it); every tile below one of sea or land is the same.
 * None as for jpegTile.
 */
[[nodiscard]] std::optional<Paint> cover(int z, int x, int y);

/** The land file's path: PLK_LAND_TILES when set, else the source tree's. */
[[nodiscard]] std::string landFilePath();

} // namespace LandTiles
