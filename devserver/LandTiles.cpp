#include "devserver/LandTiles.h"

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kLandTileSize = LandTiles::kTileSize;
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
        std::ifstream in(LandTiles::landFilePath(), std::ios::binary | std::ios::ate);
        if (!in)
            return;
        file.bytes.resize(size_t(std::max<std::streamoff>(0, in.tellg())));
        in.seekg(0);
        if (!in.read(file.bytes.data(), std::streamsize(file.bytes.size())))
            return;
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

using LandImage = std::vector<std::uint8_t>; // one LandPaint a pixel, 256 × 256, north row first

void landPut(LandImage &image, int px, int py, LandTiles::Paint paint)
{
    if (px < 0 || py < 0 || px >= kLandTileSize || py >= kLandTileSize)
        return;
    image[size_t(py) * kLandTileSize + size_t(px)] = std::uint8_t(paint);
}

/** The tile's rings and lines in its own pixels, or the one paint of a tile the land file leaves whole. */
struct LandShape
{
    std::vector<LandRing> rings;
    std::vector<LandRing> lines;
    LandTiles::Paint whole = LandTiles::Paint::Sea;
    bool drawn = false; // rings and lines to draw; else `whole` everywhere
    double sourceLeft = 0;              // where the land file's tile starts, in this tile's pixels
    double sourceTop = 0;
    double sourceWidth = kLandTileSize; // its width
    double unit = 1.0 / 16;             // one unit of its extent
};

/**
 * Whether the edge is a seam of the land rather than its coast: a level edge (to four units)
 * within the land file's tile, across its whole width (to sixteen; the tiling's own cuts lie in its
 * buffer, outside it), where a ring closes across the antimeridian (Chukotka, Wrangel, Fiji) or
 * along the bottom of the world (Antarctica) and the tiling carried it through every tile of its
 * row. It is not stroked; the fill keeps it as the land file has it.
 */
bool landSeam(const LandShape &shape, std::pair<double, double> a, std::pair<double, double> b)
{
    const double level = 4 * shape.unit, across = 16 * shape.unit;
    const double y = (a.second + b.second) / 2;
    return std::abs(b.second - a.second) <= level && y > shape.sourceTop && y < shape.sourceTop + shape.sourceWidth
           && std::min(a.first, b.first) <= shape.sourceLeft + across
           && std::max(a.first, b.first) >= shape.sourceLeft + shape.sourceWidth - across;
}

/** What the land file holds for the tile z/x/y (inside the world): its own tile, or the deepest zoom's enlarged. */
LandShape landShape(const LandFile &file, int z, std::uint32_t x, std::uint32_t y)
{
    LandShape shape;
    const int source = std::min(z, file.maxZoom);
    const int down = z - source;
    const std::uint32_t sx = x >> down;
    const std::uint32_t sy = y >> down;
    if (const LandEntry *entry = landFind(file, source, sx, sy)) {
        double extent = kLandExtent;
        landGeometry(file.bytes.substr(entry->offset, entry->length), shape.rings, shape.lines, extent);
        const double scale = double(kLandTileSize) * double(1u << down) / extent;
        shape.sourceWidth = double(kLandTileSize) * double(1u << down);
        shape.unit = scale;
        const double offsetX = double(x - (sx << down)) * kLandTileSize;
        const double offsetY = double(y - (sy << down)) * kLandTileSize;
        for (std::vector<LandRing> *group : {&shape.rings, &shape.lines}) {
            for (LandRing &ring : *group) {
                for (auto &[px, py] : ring) {
                    px = px * scale - offsetX;
                    py = py * scale - offsetY;
                }
            }
        }
        shape.sourceLeft = -offsetX;
        shape.sourceTop = -offsetY;
        shape.drawn = true;
        return shape;
    }
    // A branch wholly on land ends early: a solid ancestor covers every tile below it.
    for (int up = source - 1; up >= 0; --up) {
        if (const LandEntry *ancestor = landFind(file, up, x >> (z - up), y >> (z - up))) {
            if (ancestor->flags & kLandSolid)
                shape.whole = LandTiles::Paint::Land;
            break;
        }
    }
    return shape;
}

/** Whether the segment a–b meets the square of the tile's pixels grown by one on every side. */
bool landMeetsTile(std::pair<double, double> a, std::pair<double, double> b)
{
    constexpr double lo = -1, hi = kLandTileSize + 1;
    const auto [ax, ay] = a;
    const auto [bx, by] = b;
    if (std::max(ax, bx) < lo || std::min(ax, bx) > hi || std::max(ay, by) < lo || std::min(ay, by) > hi)
        return false;
    // Within the square's bounds: it meets it unless all four corners lie on one side of its line.
    int below = 0, above = 0;
    for (const double cx : {lo, hi}) {
        for (const double cy : {lo, hi}) {
            const double side = (by - ay) * (cx - ax) - (bx - ax) * (cy - ay);
            below += side < 0;
            above += side > 0;
        }
    }
    return below < 4 && above < 4;
}

/** Fills the rings (even-odd, every ring of the tile together) and draws the coast lines. */
void landDraw(LandImage &image, const LandShape &shape)
{
    std::fill(image.begin(), image.end(), std::uint8_t(shape.whole));
    if (!shape.drawn)
        return;
    // Only the edges across the tile's rows count: an outline enlarged from a wide view has most
    // of its edges far above or below the tile.
    struct Edge
    {
        double ax, ay, bx, by;
    };
    std::vector<Edge> edges;
    for (const LandRing &ring : shape.rings) {
        for (size_t i = 0, n = ring.size(); i < n; ++i) {
            const auto [ax, ay] = ring[i];
            const auto [bx, by] = ring[(i + 1) % n];
            if (std::max(ay, by) >= 0 && std::min(ay, by) <= kLandTileSize)
                edges.push_back({ax, ay, bx, by});
        }
    }
    std::vector<double> crossings;
    for (int py = 0; py < kLandTileSize; ++py) {
        const double y = py + 0.5;
        crossings.clear();
        for (const Edge &e : edges) {
            if ((e.ay <= y) != (e.by <= y))
                crossings.push_back(e.ax + (y - e.ay) / (e.by - e.ay) * (e.bx - e.ax));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int from = std::max(0, int(std::ceil(crossings[i] - 0.5)));
            const int until = std::min(kLandTileSize - 1, int(std::floor(crossings[i + 1] - 0.5)));
            if (from <= until)
                std::fill_n(image.begin() + std::ptrdiff_t(py) * kLandTileSize + from, until - from + 1,
                            std::uint8_t(LandTiles::Paint::Land));
        }
    }
    // The coast: the outlines of the land (the edges the tiling cut lie in its buffer, off the
    // tile) and the lines.
    const auto stroke = [&image, &shape](std::pair<double, double> a, std::pair<double, double> b) {
        if (!landMeetsTile(a, b) || landSeam(shape, a, b))
            return;
        const auto [ax, ay] = a;
        const auto [bx, by] = b;
        // a step a pixel: an outline enlarged to zoom 14 still draws without gaps
        const int steps = int(std::min(65536.0, std::ceil(std::max(std::abs(bx - ax), std::abs(by - ay))) + 1));
        for (int s = 0; s <= steps; ++s) {
            const double t = double(s) / steps;
            landPut(image, int(std::floor(ax + t * (bx - ax))), int(std::floor(ay + t * (by - ay))), LandTiles::Paint::Coast);
        }
    };
    for (const LandRing &ring : shape.rings) {
        for (size_t i = 0, n = ring.size(); i < n; ++i)
            stroke(ring[i], ring[(i + 1) % n]);
    }
    for (const LandRing &line : shape.lines) {
        for (size_t i = 0; i + 1 < line.size(); ++i)
            stroke(line[i], line[i + 1]);
    }
}

/** The one paint of the whole tile, or Coast when an outline crosses it (the tile must then be drawn). */
LandTiles::Paint landCover(const LandShape &shape)
{
    if (!shape.drawn)
        return shape.whole;
    for (const LandRing &line : shape.lines) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            if (landMeetsTile(line[i], line[i + 1]) && !landSeam(shape, line[i], line[i + 1]))
                return LandTiles::Paint::Coast;
        }
    }
    // No outline inside: the middle tells for the whole tile, by the fill's own even-odd rule.
    const double mx = kLandTileSize / 2.0 + 0.5, my = kLandTileSize / 2.0 + 0.5;
    bool inside = false;
    for (const LandRing &ring : shape.rings) {
        for (size_t i = 0, n = ring.size(); i < n; ++i) {
            const auto a = ring[i];
            const auto b = ring[(i + 1) % n];
            if (landMeetsTile(a, b) && !landSeam(shape, a, b))
                return LandTiles::Paint::Coast;
            if ((a.second <= my) != (b.second <= my) && a.first + (my - a.second) / (b.second - a.second) * (b.first - a.first) < mx)
                inside = !inside;
        }
    }
    return inside ? LandTiles::Paint::Land : LandTiles::Paint::Sea;
}

bool landInWorld(int z, int x, int y)
{
    return z >= 0 && z <= 22 && x >= 0 && y >= 0 && x < (1 << z) && y < (1 << z);
}

std::string landJpeg(const LandImage &paints)
{
    static constexpr std::array<std::array<std::uint8_t, 3>, 3> colours{kSeaColour, kLandColour, kCoastColour};
    std::vector<std::uint8_t> image(paints.size() * 3);
    for (size_t i = 0; i < paints.size(); ++i)
        std::memcpy(&image[i * 3], colours[paints[i]].data(), 3);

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

std::optional<std::vector<std::uint8_t>> LandTiles::paintTile(int z, int x, int y)
{
    const LandFile &file = landFile();
    if (!landInWorld(z, x, y) || !file.ok)
        return std::nullopt;
    LandImage image(size_t(kLandTileSize) * kLandTileSize);
    landDraw(image, landShape(file, z, std::uint32_t(x), std::uint32_t(y)));
    return image;
}

std::optional<LandTiles::Paint> LandTiles::cover(int z, int x, int y)
{
    const LandFile &file = landFile();
    if (!landInWorld(z, x, y) || !file.ok)
        return std::nullopt;
    return landCover(landShape(file, z, std::uint32_t(x), std::uint32_t(y)));
}

std::optional<std::string> LandTiles::jpegTile(int z, int y, int x)
{
    const std::optional<std::vector<std::uint8_t>> paints = paintTile(z, x, y);
    if (!paints)
        return std::nullopt;
    return landJpeg(*paints);
}
