#include "devserver/ChartArchive.h"

#include "Offline/Gzip.h"
#include "Offline/PMTiles.h"
#include "Offline/TileMath.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

void putLE(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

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

/** A zlib stream of stored (uncompressed) deflate blocks: no compression library needed. */
std::string zlibStored(const std::string &raw)
{
    std::string out = "\x78\x01";
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        out.push_back(at + length >= raw.size() ? '\x01' : '\x00');
        putLE(out, length, 2);
        putLE(out, ~length & 0xffff, 2);
        out.append(raw, at, length);
        if (raw.empty())
            break;
    }
    putBE32(out, (b << 16) | a);
    return out;
}

/** A two-colour (1 bit per pixel) PNG of tile z/x/y: sea blue, land sand. */
std::string tilePng(int z, std::uint32_t x, std::uint32_t y)
{
    const int size = ChartArchive::kTileSize;
    const double world = double(size) * double(1u << z);
    std::string raw;
    raw.reserve(std::size_t(size) * (size / 8 + 1));
    for (int py = 0; py < size; ++py) {
        raw.push_back('\0'); // filter: none
        const double gy = (double(y) * size + py + 0.5) / world;
        const double lat = std::atan(std::sinh(std::numbers::pi * (1 - 2 * gy))) * 180 / std::numbers::pi;
        for (int byteAt = 0; byteAt < size / 8; ++byteAt) {
            unsigned char bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const double gx = (double(x) * size + byteAt * 8 + bit + 0.5) / world;
                if (ChartArchive::isLand(gx * 360 - 180, lat))
                    bits |= (0x80 >> bit);
            }
            raw.push_back(char(bits));
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBE32(header, size);
    putBE32(header, size);
    header += std::string("\x01\x03\x00\x00\x00", 5); // 1 bit, palette
    pngChunk(png, "IHDR", header);
    pngChunk(png, "PLTE", std::string("\xa8\xd4\xf0\xf2\xe6\xc8", 6));
    pngChunk(png, "IDAT", zlibStored(raw));
    pngChunk(png, "IEND", {});
    return png;
}

/** A PNG of one colour, 256×256 at 1 bit: `idat` is the shared compressed all-zero image. */
std::string squarePng(std::uint32_t rgb, const std::string &idat, const std::string &label)
{
    const int size = ChartArchive::kTileSize;
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBE32(header, size);
    putBE32(header, size);
    header += std::string("\x01\x03\x00\x00\x00", 5); // 1 bit, palette
    pngChunk(png, "IHDR", header);
    std::string palette;
    palette += char((rgb >> 16) & 0xff);
    palette += char((rgb >> 8) & 0xff);
    palette += char(rgb & 0xff);
    pngChunk(png, "PLTE", palette);
    pngChunk(png, "tEXt", std::string("Tile\0", 5) + label);
    pngChunk(png, "IDAT", idat);
    pngChunk(png, "IEND", {});
    return png;
}

/** The zlib stream of a 1-bit image of index 0 everywhere. */
std::string zeroImage()
{
    const int size = ChartArchive::kTileSize;
    const std::string raw(std::size_t(size) * (size / 8 + 1), '\0');
    uLongf length = compressBound(uLong(raw.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(raw.data()), uLong(raw.size()), 9);
    out.resize(length);
    return out;
}

/** A clustered archive of the tiles (any order): directories and metadata gzipped, tiles stored as given. */
std::string writeArchive(std::vector<std::pair<std::uint64_t, std::string>> tiles, const std::string &metadataJson,
                         int maxZoom, const double bounds[4])
{
    // The data section is written in id order, so the archive is clustered.
    std::ranges::sort(tiles, {}, &std::pair<std::uint64_t, std::string>::first);
    std::vector<PMTiles::Entry> entries;
    entries.reserve(tiles.size());
    std::size_t total = 0;
    for (const auto &tile : tiles)
        total += tile.second.size();
    std::string data;
    data.reserve(total);
    for (const auto &[id, bytes] : tiles) {
        entries.push_back({id, data.size(), std::uint32_t(bytes.size()), 1});
        data += bytes;
    }
    const std::string metadata = PMTiles::compress(metadataJson, PMTiles::Compression::Gzip);
    const PMTiles::Directories directories = PMTiles::buildDirectories(entries, PMTiles::Compression::Gzip);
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
    header.tileContents = entries.size();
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
    const std::string idat = zeroImage();
    std::vector<std::pair<std::uint64_t, std::string>> tiles;
    const double *b = kCoastBounds;
    for (int z = 0; z <= maxZoom; ++z) {
        const std::uint64_t x0 = TileMath::x(b[0], z), x1 = TileMath::x(b[2], z);
        const std::uint64_t y0 = TileMath::y(b[3], z), y1 = TileMath::y(b[1], z);
        for (std::uint64_t x = x0; x <= x1; ++x) {
            for (std::uint64_t y = y0; y <= y1; ++y) {
                // Text of its own, and a length of its own: the directories do not shrink to a
                // few bytes, as those of real charts do not.
                const std::uint64_t mixed = (x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL) ^ std::uint64_t(z);
                const std::string label = std::to_string(z) + '/' + std::to_string(x) + '/' + std::to_string(y)
                                          + std::string((mixed >> 40) % 400, ' ');
                tiles.emplace_back(PMTiles::tileId(z, x, y), squarePng(kCoastColours[(x + y) % 2], idat, label));
            }
        }
    }
    return writeArchive(std::move(tiles),
                        R"json({"name":"Carte d'essai (côtes bretonnes)","format":"png","type":"baselayer","attribution":"PelorinLink (données synthétiques)","generator":"devserver"})json",
                        maxZoom, kCoastBounds);
}

bool ChartArchive::isLand(double lon, double lat)
{
    return lat > 35 + 12 * std::sin(lon * std::numbers::pi / 45);
}

std::string ChartArchive::build()
{
    std::vector<std::pair<std::uint64_t, std::string>> tiles;
    for (int z = 0; z <= kMaxZoom; ++z) {
        const std::uint32_t n = 1u << z;
        for (std::uint32_t x = 0; x < n; ++x) {
            for (std::uint32_t y = 0; y < n; ++y)
                tiles.emplace_back(PMTiles::tileId(z, x, y), tilePng(z, x, y));
        }
    }
    return writeArchive(
        std::move(tiles),
        R"json({"name":"Carte d'essai","format":"png","type":"baselayer","attribution":"PelorinLink (données synthétiques)"})json",
        kMaxZoom, nullptr);
}
