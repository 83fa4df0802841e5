#pragma once

#include "Offline/PMTiles.h"

#include <string>
#include <vector>

/**
 * Whole PMTiles archives for the tests, laid out as the format's writers lay them: header, root
 * directory, metadata, leaf directories, tile data, each section after the previous.
 */
namespace TestArchive {

/** One tile written: its place and its bytes as given (before the tile compression). */
struct Tile
{
    PMTiles::TileXYZ at;
    std::string bytes;
};

struct Options
{
    PMTiles::Compression internal = PMTiles::Compression::Gzip;
    PMTiles::Compression tiles = PMTiles::Compression::None;
    std::string metadata = R"({"name":"essai"})";
    /** Tiles of equal bytes share one content, and neighbours in id order make one run. */
    bool deduplicate = true;
};

/** The archive of `tiles` (any order, one per place); the header's zooms and counts follow them. */
[[nodiscard]] std::string write(const std::vector<Tile> &tiles, const Options &options = {});

/** The header of an archive `write` made, for the tests that change one field of it. */
[[nodiscard]] PMTiles::Header headerOf(const std::string &archive);

} // namespace TestArchive
