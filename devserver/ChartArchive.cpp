#include "devserver/ChartArchive.h"

#include "devserver/LandTiles.h"

#include "Offline/Gzip.h"
#include "Offline/PMTiles.h"
#include "Offline/TileMath.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

void putBE32(std::string &out, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

void pngChunk(std::string &png, const char *type, const std::string &data)
{
    putBE32(png, std::uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    putBE32(png, Gzip::crc32(typed));
}

/** A PNG of a tile's paints (LandTiles): 2 bits a pixel, its palette the chart's colours. */
std::string paintPng(const std::vector<std::uint8_t> &paints)
{
    const int size = LandTiles::kTileSize;
    const std::size_t rowBytes = size / 4 + 1; // the filter byte first: none
    std::string raw(std::size_t(size) * rowBytes, '\0');
    for (int py = 0; py < size; ++py) {
        const std::uint8_t *row = &paints[std::size_t(py) * size];
        char *out = &raw[std::size_t(py) * rowBytes + 1];
        for (int px = 0; px < size; px += 4)
            *out++ = char(row[px] << 6 | row[px + 1] << 4 | row[px + 2] << 2 | row[px + 3]);
    }
    // Runs of one byte are all there is to find in a chart's rows: run-length matching packs
    // them as well as a full search, many times faster.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE);
    std::string idat(deflateBound(&stream, uLong(raw.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(raw.data());
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef *>(idat.data());
    stream.avail_out = uInt(idat.size());
    deflate(&stream, Z_FINISH);
    idat.resize(stream.total_out);
    deflateEnd(&stream);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBE32(header, size);
    putBE32(header, size);
    header += std::string("\x02\x03\x00\x00\x00", 5); // 2 bits, palette
    pngChunk(png, "IHDR", header);
    std::string palette;
    for (const std::uint32_t rgb : ChartArchive::kColours) {
        palette += char((rgb >> 16) & 0xff);
        palette += char((rgb >> 8) & 0xff);
        palette += char(rgb & 0xff);
    }
    pngChunk(png, "PLTE", palette);
    pngChunk(png, "IDAT", idat);
    pngChunk(png, "IEND", {});
    return png;
}

/** The tile z/x/y drawn from the land file. */
std::string landPng(int z, std::uint64_t x, std::uint64_t y)
{
    const std::optional<std::vector<std::uint8_t>> paints = LandTiles::paintTile(z, int(x), int(y));
    if (!paints)
        throw std::runtime_error("the land file " + LandTiles::landFilePath() + " cannot be read");
    return paintPng(*paints);
}

/** A tile of one paint only. */
std::string wholePng(LandTiles::Paint paint)
{
    return paintPng(std::vector<std::uint8_t>(std::size_t(LandTiles::kTileSize) * LandTiles::kTileSize, std::uint8_t(paint)));
}

/**
 * A clustered archive of the tiles (any order): directories and metadata gzipped, tiles stored as
 * given, those of the same bytes once. Every tile keeps an entry of its own.
 */
std::string writeArchive(std::vector<std::pair<std::uint64_t, std::shared_ptr<const std::string>>> tiles,
                         const std::string &metadataJson, int maxZoom, const double bounds[4],
                         const PMTiles::DirectoryLayout &layout = {})
{
    // The data section is written in id order, so the archive is clustered: a tile met again
    // points back at its first place.
    std::ranges::sort(tiles, {}, &std::pair<std::uint64_t, std::shared_ptr<const std::string>>::first);
    std::vector<PMTiles::Entry> entries;
    entries.reserve(tiles.size());
    std::unordered_map<const std::string *, std::uint64_t> placed;
    std::string data;
    for (const auto &[id, bytes] : tiles) {
        const auto [at, fresh] = placed.try_emplace(bytes.get(), data.size());
        if (fresh)
            data += *bytes;
        entries.push_back({id, at->second, std::uint32_t(bytes->size()), 1});
    }
    const std::string metadata = PMTiles::compress(metadataJson, PMTiles::Compression::Gzip);
    const PMTiles::Directories directories = PMTiles::buildDirectories(entries, PMTiles::Compression::Gzip, layout);
    PMTiles::Header header;
    header.rootLength = directories.root.size();
    header.metadataOffset = header.rootOffset + header.rootLength;
    header.metadataLength = metadata.size();
    header.leafOffset = header.metadataOffset + header.metadataLength;
    header.leafLength = directories.leaves.size();
    header.dataOffset = header.leafOffset + header.leafLength;
    header.dataLength = data.size();
    header.addressedTiles = entries.size();
    header.tileEntries = entries.size();
    header.tileContents = placed.size();
    header.tileCompression = PMTiles::Compression::None; // PNG is compressed already
    header.tileType = 2; // PNG
    header.maxZoom = std::uint8_t(maxZoom);
    if (bounds) {
        header.minLon = bounds[0];
        header.minLat = bounds[1];
        header.maxLon = bounds[2];
        header.maxLat = bounds[3];
        header.centerLon = (bounds[0] + bounds[2]) / 2;
        header.centerLat = (bounds[1] + bounds[3]) / 2;
        header.centerZoom = 6;
    }
    return header.data() + directories.root + metadata + directories.leaves + data;
}

} // namespace

std::string ChartArchive::buildCoast(int maxZoom)
{
    // Only the tiles the coast crosses are drawn: below a tile of sea or land alone every tile is
    // the same, and all of those share one tile's bytes.
    const auto sea = std::make_shared<const std::string>(wholePng(LandTiles::Paint::Sea));
    const auto land = std::make_shared<const std::string>(wholePng(LandTiles::Paint::Land));
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const std::string>>> tiles;
    const double *b = kCoastBounds;
    std::vector<LandTiles::Paint> above; // the paints of the zoom above, row by row over its tiles
    std::uint64_t aboveX0 = 0, aboveY0 = 0, aboveColumns = 0;
    for (int z = 0; z <= maxZoom; ++z) {
        const std::uint64_t x0 = TileMath::x(b[0], z), x1 = TileMath::x(b[2], z);
        const std::uint64_t y0 = TileMath::y(b[3], z), y1 = TileMath::y(b[1], z);
        const std::uint64_t columns = x1 - x0 + 1;
        std::vector<LandTiles::Paint> paints(std::size_t(columns * (y1 - y0 + 1)), LandTiles::Paint::Coast);
        for (std::uint64_t y = y0; y <= y1; ++y) {
            for (std::uint64_t x = x0; x <= x1; ++x) {
                LandTiles::Paint &paint = paints[std::size_t((y - y0) * columns + (x - x0))];
                if (z > 0)
                    paint = above[std::size_t(((y >> 1) - aboveY0) * aboveColumns + ((x >> 1) - aboveX0))];
                if (paint == LandTiles::Paint::Coast) {
                    const std::optional<LandTiles::Paint> covered = LandTiles::cover(z, int(x), int(y));
                    if (!covered)
                        throw std::runtime_error("the land file " + LandTiles::landFilePath() + " cannot be read");
                    paint = *covered;
                }
                const std::uint64_t id = PMTiles::tileId(z, x, y);
                if (paint == LandTiles::Paint::Coast)
                    tiles.emplace_back(id, std::make_shared<const std::string>(landPng(z, x, y)));
                else
                    tiles.emplace_back(id, paint == LandTiles::Paint::Sea ? sea : land);
            }
        }
        above = std::move(paints);
        aboveX0 = x0;
        aboveY0 = y0;
        aboveColumns = columns;
    }
    return writeArchive(std::move(tiles),
                        R"json({"name":"Carte d'essai (côtes bretonnes)","format":"png","type":"baselayer","attribution":"PelorinLink (données synthétiques)","generator":"devserver"})json",
                        maxZoom, kCoastBounds, {.rootBytes = kCoastRootBytes});
}

std::string ChartArchive::build()
{
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const std::string>>> tiles;
    for (int z = 0; z <= kMaxZoom; ++z) {
        const std::uint32_t n = 1u << z;
        for (std::uint32_t x = 0; x < n; ++x) {
            for (std::uint32_t y = 0; y < n; ++y)
                tiles.emplace_back(PMTiles::tileId(z, x, y), std::make_shared<const std::string>(landPng(z, x, y)));
        }
    }
    return writeArchive(
        std::move(tiles),
        R"json({"name":"Carte d'essai","format":"png","type":"baselayer","attribution":"PelorinLink (données synthétiques)"})json",
        kMaxZoom, nullptr);
}
