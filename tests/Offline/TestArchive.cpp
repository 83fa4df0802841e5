#include "TestArchive.h"

#include <algorithm>
#include <map>

std::string TestArchive::write(const std::vector<Tile> &tiles, const Options &options)
{
    struct Placed
    {
        std::uint64_t id;
        const std::string *bytes;
    };
    std::vector<Placed> placed;
    PMTiles::Header header;
    header.minZoom = 255;
    for (const Tile &tile : tiles) {
        placed.push_back({PMTiles::tileId(tile.at.z, tile.at.x, tile.at.y), &tile.bytes});
        header.minZoom = std::min<std::uint8_t>(header.minZoom, std::uint8_t(tile.at.z));
        header.maxZoom = std::max<std::uint8_t>(header.maxZoom, std::uint8_t(tile.at.z));
    }
    if (tiles.empty())
        header.minZoom = 0;
    std::ranges::sort(placed, {}, &Placed::id);

    std::vector<PMTiles::Entry> entries;
    std::string data;
    std::map<std::string, std::uint64_t> contents;
    for (const Placed &tile : placed) {
        const std::string stored = PMTiles::compress(*tile.bytes, options.tiles);
        auto [known, added] = contents.try_emplace(stored, data.size());
        if (added || !options.deduplicate) {
            known->second = data.size();
            data += stored;
        }
        PMTiles::Entry *last = entries.empty() ? nullptr : &entries.back();
        if (options.deduplicate && last && last->offset == known->second && last->tileId + last->runLength == tile.id) {
            ++last->runLength;
            continue;
        }
        entries.push_back({tile.id, known->second, std::uint32_t(stored.size()), 1});
    }
    const std::string metadata = PMTiles::compress(options.metadata, options.internal);
    const PMTiles::Directories directories = PMTiles::buildDirectories(entries, options.internal);

    header.internalCompression = options.internal;
    header.tileCompression = options.tiles;
    header.tileType = 2;
    header.clustered = true;
    header.rootLength = directories.root.size();
    header.metadataOffset = header.rootOffset + header.rootLength;
    header.metadataLength = metadata.size();
    header.leafOffset = header.metadataOffset + header.metadataLength;
    header.leafLength = directories.leaves.size();
    header.dataOffset = header.leafOffset + header.leafLength;
    header.dataLength = data.size();
    header.addressedTiles = placed.size();
    header.tileEntries = entries.size();
    header.tileContents = options.deduplicate ? contents.size() : placed.size();
    header.minLon = -180;
    header.minLat = -85.0511287;
    header.maxLon = 180;
    header.maxLat = 85.0511287;
    header.centerZoom = header.minZoom;
    header.centerLon = -3.5;
    header.centerLat = 47.25;
    return header.data() + directories.root + metadata + directories.leaves + data;
}

PMTiles::Header TestArchive::headerOf(const std::string &archive)
{
    return PMTiles::Header(archive);
}
