#include "devserver/LandTiles.h"

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

constexpr int kLandTileSize = 256;
constexpr int kLandEntryBytes = 18;
constexpr double kLandExtent = 4096;
constexpr std::uint8_t kLandSolid = 1;
constexpr std::array<std::uint8_t, 3> kSeaColour{0xd4, 0xda, 0xdf};
constexpr std::array<std::uint8_t, 3> kLandColour{0xf3, 0xf3, 0xf0};
constexpr std::array<std::uint8_t, 3> kCoastColour{0xb8, 0xbf, 0xc6};

struct LandEntry
{
    std::uint8_t z = 0;
    std::uint8_t flags = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct LandFile
{
    std::string bytes;
    std::vector<LandEntry> entries; // sorted by z, x, y
    int maxZoom = 0;                // the deepest zoom the file holds
    bool ok = false;
};

std::uint32_t landLE32(const std::string &b, size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8
           | std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

const LandFile &landFile()
{
    static LandFile file;
    static std::once_flag once;
    std::call_once(once, [] {
        std::ifstream in(LandTiles::landFilePath(), std::ios::binary);
        if (!in)
            return;
        file.bytes.assign(std::istreambuf_iterator<char>(in), {});
        const std::string &b = file.bytes;
        if (b.size() < 12 || b.compare(0, 8, "PLKLAND2") != 0)
            return;
        const std::uint32_t count = landLE32(b, 8);
        if (12 + std::uint64_t(count) * kLandEntryBytes > b.size())
            return;
        file.entries.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const size_t at = 12 + size_t(i) * kLandEntryBytes;
            LandEntry e{std::uint8_t(b[at]), std::uint8_t(b[at + 1]), landLE32(b, at + 2), landLE32(b, at + 6),
                        landLE32(b, at + 10), landLE32(b, at + 14)};
            if (std::uint64_t(e.offset) + e.length > b.size())
                return;
            file.entries.push_back(e);
            file.maxZoom = std::max(file.maxZoom, int(e.z));
        }
        file.ok = true;
    });
    return file;
}

const LandEntry *landFind(const LandFile &file, int z, std::uint32_t x, std::uint32_t y)
{
    const auto key = [](const LandEntry &e) { return std::tuple(int(e.z), e.x, e.y); };
    const auto found = std::lower_bound(file.entries.begin(), file.entries.end(), std::tuple(z, x, y),
                                        [&key](const LandEntry &e, const auto &k) { return key(e) < k; });
    return found != file.entries.end() && key(*found) == std::tuple(z, x, y) ? &*found : nullptr;
}

/** A protobuf reader over one message: just what vector tiles need. */
struct LandProto
{
    const std::uint8_t *at;
    const std::uint8_t *end;

    bool varint(std::uint64_t &value)
    {
        value = 0;
        for (int shift = 0; shift < 64 && at < end; shift += 7) {
            const std::uint8_t byte = *at++;
            value |= std::uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    /** The next field's number and wire type; false at the end or on a broken message. */
    bool next(std::uint32_t &field, std::uint32_t &type)
    {
        std::uint64_t key = 0;
        if (at >= end || !varint(key))
            return false;
        field = std::uint32_t(key >> 3);
        type = std::uint32_t(key & 7);
        return true;
    }
    bool bytes(LandProto &inner)
    {
        std::uint64_t length = 0;
        if (!varint(length) || length > std::uint64_t(end - at))
            return false;
        inner = {at, at + length};
        at += length;
        return true;
    }
    bool skip(std::uint32_t type)
    {
        std::uint64_t ignored = 0;
        LandProto inner{};
        switch (type) {
        case 0:
            return varint(ignored);
        case 1:
            return (at += 8) <= end;
        case 2:
            return bytes(inner);
        case 5:
            return (at += 4) <= end;
        default:
            return false;
        }
    }
};

using LandRing = std::vector<std::pair<double, double>>;

/** The rings (polygons) and lines of the tile's "land" layer, in tile units of its extent. */
void landGeometry(const std::string &data, std::vector<LandRing> &rings, std::vector<LandRing> &lines, double &extent)
{
    LandProto tile{reinterpret_cast<const std::uint8_t *>(data.data()),
                   reinterpret_cast<const std::uint8_t *>(data.data()) + data.size()};
    std::uint32_t field = 0, type = 0;
    while (tile.next(field, type)) {
        if (field != 3 || type != 2) {
            if (!tile.skip(type))
                return;
            continue;
        }
        LandProto layer{};
        if (!tile.bytes(layer))
            return;
        while (layer.next(field, type)) {
            if (field == 5 && type == 0) {
                std::uint64_t value = 0;
                if (!layer.varint(value))
                    return;
                extent = double(value);
                continue;
            }
            if (field != 2 || type != 2) {
                if (!layer.skip(type))
                    return;
                continue;
            }
            LandProto feature{};
            if (!layer.bytes(feature))
                return;
            std::uint64_t geometryType = 0;
            LandProto geometry{nullptr, nullptr};
            while (feature.next(field, type)) {
                if (field == 3 && type == 0) {
                    if (!feature.varint(geometryType))
                        return;
                } else if (field == 4 && type == 2) {
                    if (!feature.bytes(geometry))
                        return;
                } else if (!feature.skip(type)) {
                    return;
                }
            }
            if (geometryType != 2 && geometryType != 3)
                continue;
            std::vector<LandRing> &into = geometryType == 3 ? rings : lines;
            long long cx = 0, cy = 0;
            std::uint64_t command = 0;
            while (geometry.at < geometry.end && geometry.varint(command)) {
                const std::uint32_t id = std::uint32_t(command & 7);
                const std::uint64_t count = command >> 3;
                if (id == 7)
                    continue; // ClosePath: the fill closes every ring itself
                for (std::uint64_t i = 0; i < count; ++i) {
                    std::uint64_t zx = 0, zy = 0;
                    if (!geometry.varint(zx) || !geometry.varint(zy))
                        return;
                    cx += (long long)(zx >> 1) ^ -(long long)(zx & 1);
                    cy += (long long)(zy >> 1) ^ -(long long)(zy & 1);
                    if (id == 1)
                        into.emplace_back();
                    if (!into.empty())
                        into.back().emplace_back(double(cx), double(cy));
                }
            }
        }
    }
}

using LandImage = std::vector<std::uint8_t>; // RGB, 256 × 256

void landFill(LandImage &image, const std::array<std::uint8_t, 3> &colour)
{
    for (size_t i = 0; i < image.size(); i += 3)
        std::memcpy(&image[i], colour.data(), 3);
}

void landPut(LandImage &image, int px, int py, const std::array<std::uint8_t, 3> &colour)
{
    if (px < 0 || py < 0 || px >= kLandTileSize || py >= kLandTileSize)
        return;
    std::memcpy(&image[(size_t(py) * kLandTileSize + size_t(px)) * 3], colour.data(), 3);
}

/** Fills the rings (even-odd, every ring of the tile together) and draws the coast lines; `to` maps tile units to pixels. */
template<typename Map>
void landDraw(LandImage &image, const std::vector<LandRing> &rings, const std::vector<LandRing> &lines, Map to)
{
    std::vector<double> crossings;
    for (int py = 0; py < kLandTileSize; ++py) {
        const double y = py + 0.5;
        crossings.clear();
        for (const LandRing &ring : rings) {
            for (size_t i = 0, n = ring.size(); i < n; ++i) {
                const auto [ax, ay] = to(ring[i]);
                const auto [bx, by] = to(ring[(i + 1) % n]);
                if ((ay <= y) != (by <= y))
                    crossings.push_back(ax + (y - ay) / (by - ay) * (bx - ax));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int from = std::max(0, int(std::ceil(crossings[i] - 0.5)));
            const int until = std::min(kLandTileSize - 1, int(std::floor(crossings[i + 1] - 0.5)));
            for (int px = from; px <= until; ++px)
                landPut(image, px, py, kLandColour);
        }
    }
    for (const LandRing &line : lines) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const auto [ax, ay] = to(line[i]);
            const auto [bx, by] = to(line[i + 1]);
            const int steps = std::min(2048, int(std::ceil(std::max(std::abs(bx - ax), std::abs(by - ay)))) + 1);
            for (int s = 0; s <= steps; ++s) {
                const double t = double(s) / steps;
                landPut(image, int(std::floor(ax + t * (bx - ax))), int(std::floor(ay + t * (by - ay))), kCoastColour);
            }
        }
    }
}

std::string landJpeg(const LandImage &image)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kLandTileSize;
    info.image_height = kLandTileSize;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&image[size_t(info.next_scanline) * kLandTileSize * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char *>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

} // namespace

std::string LandTiles::landFilePath()
{
    if (const char *path = std::getenv("PLK_LAND_TILES"); path && *path)
        return path;
    return PLK_LAND_TILES_DEFAULT;
}

std::optional<std::string> LandTiles::jpegTile(int z, int y, int x)
{
    if (z < 0 || z > 22 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return std::nullopt;
    const LandFile &file = landFile();
    if (!file.ok)
        return std::nullopt;
    LandImage image(size_t(kLandTileSize) * kLandTileSize * 3);
    landFill(image, kSeaColour);
    // The tile of the land file that holds this one: its own, or the deepest zoom's enlarged.
    const int source = std::min(z, file.maxZoom);
    const int down = z - source;
    const std::uint32_t sx = std::uint32_t(x) >> down;
    const std::uint32_t sy = std::uint32_t(y) >> down;
    if (const LandEntry *entry = landFind(file, source, sx, sy)) {
        std::vector<LandRing> rings, lines;
        double extent = kLandExtent;
        landGeometry(file.bytes.substr(entry->offset, entry->length), rings, lines, extent);
        const double scale = double(kLandTileSize) * double(1 << down) / extent;
        const double offsetX = double(x - (int(sx) << down)) * kLandTileSize;
        const double offsetY = double(y - (int(sy) << down)) * kLandTileSize;
        landDraw(image, rings, lines, [&](const std::pair<double, double> &p) {
            return std::pair(p.first * scale - offsetX, p.second * scale - offsetY);
        });
    } else {
        // A branch wholly on land ends early: a solid ancestor covers every tile below it.
        for (int up = source - 1; up >= 0; --up) {
            const LandEntry *ancestor = landFind(file, up, std::uint32_t(x) >> (z - up), std::uint32_t(y) >> (z - up));
            if (ancestor) {
                if (ancestor->flags & kLandSolid)
                    landFill(image, kLandColour);
                break;
            }
        }
    }
    return landJpeg(image);
}
