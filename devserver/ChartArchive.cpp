#include "devserver/ChartArchive.h"

#include <array>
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

void putVarint(std::string &out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

std::uint32_t crc32(const std::string &bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (unsigned char byte : bytes)
        c = table[(c ^ byte) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void pngChunk(std::string &png, const char *type, const std::string &data)
{
    putBE32(png, std::uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    putBE32(png, crc32(typed));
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

} // namespace

bool ChartArchive::isLand(double lon, double lat)
{
    return lat > 35 + 12 * std::sin(lon * std::numbers::pi / 45);
}

std::uint64_t ChartArchive::tileId(int z, std::uint32_t x, std::uint32_t y)
{
    std::uint64_t acc = ((std::uint64_t(1) << (z * 2)) - 1) / 3;
    for (std::uint32_t s = z > 0 ? 1u << (z - 1) : 0; s > 0; s >>= 1) {
        const std::uint32_t rx = (x & s) ? 1 : 0;
        const std::uint32_t ry = (y & s) ? 1 : 0;
        acc += std::uint64_t(s) * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - (x & (s - 1));
                y = s - 1 - (y & (s - 1));
            }
            std::swap(x, y);
        }
    }
    return acc;
}

std::string ChartArchive::build()
{
    struct Entry
    {
        std::uint64_t id;
        std::uint64_t offset;
        std::uint64_t length;
    };
    std::vector<Entry> entries;
    std::string data;
    for (int z = 0; z <= kMaxZoom; ++z) {
        const std::uint32_t n = 1u << z;
        for (std::uint32_t x = 0; x < n; ++x) {
            for (std::uint32_t y = 0; y < n; ++y) {
                const std::string png = tilePng(z, x, y);
                entries.push_back({tileId(z, x, y), data.size(), png.size()});
                data += png;
            }
        }
    }
    std::ranges::sort(entries, {}, &Entry::id);
    // The data section is written in id order, so the archive is clustered.
    std::string clustered;
    std::vector<Entry> placed;
    for (const Entry &entry : entries) {
        placed.push_back({entry.id, clustered.size(), entry.length});
        clustered.append(data, entry.offset, entry.length);
    }

    std::string directory;
    putVarint(directory, placed.size());
    std::uint64_t lastId = 0;
    for (const Entry &entry : placed) {
        putVarint(directory, entry.id - lastId);
        lastId = entry.id;
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        putVarint(directory, 1); // run length
    for (const Entry &entry : placed)
        putVarint(directory, entry.length);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const bool follows = i > 0 && placed[i].offset == placed[i - 1].offset + placed[i - 1].length;
        putVarint(directory, follows ? 0 : placed[i].offset + 1);
    }
    const std::string metadata =
        R"json({"name":"Carte d'essai","format":"png","type":"baselayer","attribution":"PelorinLink (données synthétiques)"})json";

    constexpr std::uint64_t kHeaderSize = 127;
    const std::uint64_t rootOffset = kHeaderSize;
    const std::uint64_t metadataOffset = rootOffset + directory.size();
    const std::uint64_t dataOffset = metadataOffset + metadata.size();
    std::string out = "PMTiles";
    out.push_back('\x03');
    putLE(out, rootOffset, 8);
    putLE(out, directory.size(), 8);
    putLE(out, metadataOffset, 8);
    putLE(out, metadata.size(), 8);
    putLE(out, dataOffset, 8); // no leaf directories
    putLE(out, 0, 8);
    putLE(out, dataOffset, 8);
    putLE(out, clustered.size(), 8);
    putLE(out, placed.size(), 8); // addressed tiles
    putLE(out, placed.size(), 8); // tile entries
    putLE(out, placed.size(), 8); // tile contents
    out.push_back('\x01'); // clustered
    out.push_back('\x01'); // internal compression: none
    out.push_back('\x01'); // tile compression: none
    out.push_back('\x02'); // tile type: png
    out.push_back('\x00'); // min zoom
    out.push_back(char(kMaxZoom));
    const auto e7 = [](double degrees) { return std::uint64_t(std::uint32_t(std::int32_t(std::lround(degrees * 1e7)))); };
    putLE(out, e7(-180), 4);
    putLE(out, e7(-85), 4);
    putLE(out, e7(180), 4);
    putLE(out, e7(85), 4);
    out.push_back('\x00'); // center zoom
    putLE(out, e7(0), 4);
    putLE(out, e7(0), 4);
    out += directory;
    out += metadata;
    out += clustered;
    return out;
}
