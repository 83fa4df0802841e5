/*
 * Converts between the bytes of a PMTiles version 3 archive and its header, its directories (which
 * map tile ids to byte ranges) and tile coordinates. The Header constructor and data(),
 * decodeDirectory and encodeDirectory, tileXYZ and tileId are pairs of opposites, so a change to
 * one side needs its match in the other. Directories are encoded, then compressed; reading goes
 * the other way. buildDirectories chains these steps and moves entries into leaves when the root
 * would be too long. Nothing is kept between calls, and format errors found here are thrown as
 * FormatError.
 */
#include "Offline/PMTiles.h"

#include "Offline/Gzip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char kUnreadable[] = "Archive PMTiles illisible.";
const char kVersion[] = "Version PMTiles non prise en charge.";
const char kTruncated[] = "Répertoire PMTiles tronqué.";
const char kInvalid[] = "Répertoire PMTiles invalide.";
const char kDirectoryTooLarge[] = "Répertoire PMTiles trop volumineux.";
const char kCompression[] = "Compression PMTiles non prise en charge.";
const char kTileOutside[] = "Tuile PMTiles hors limites.";

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

std::uint64_t readLE(std::string_view bytes, std::size_t at, int count)
{
    std::uint64_t value = 0;
    // Goes from the last byte to the first: 0x34 0x12 gives 0x1234. The unsigned cast keeps a byte
    // of 0x80 or more from spreading sign bits; the caller must ensure that `count` bytes exist
    // from `at`.
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

void appendLE(std::string &out, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

double readDegrees(std::string_view bytes, std::size_t at)
{
    // The signed 32-bit step brings back negative degrees: −1.5° is stored as −15,000,000.
    return double(std::int32_t(std::uint32_t(readLE(bytes, at, 4)))) / 10'000'000;
}

void appendDegrees(std::string &out, double degrees)
{
    // Halves away from zero; a value past ±214.7° keeps its low 32 bits, as any writer's would.
    appendLE(out, std::uint64_t(std::llround(degrees * 10'000'000)), 4);
}

/** The compressed form of a directory, or none when it is longer than `maxBytes`. */
std::optional<std::string> compressedWithin(std::string_view bytes, PMTiles::Compression compression, std::size_t maxBytes)
{
    switch (compression) {
    case PMTiles::Compression::None:
        if (bytes.size() > maxBytes)
            return std::nullopt;
        return std::string(bytes);
    case PMTiles::Compression::Gzip:
        return Gzip::compressWithin(bytes, maxBytes);
    default:
        throw PMTiles::FormatError(kCompression);
    }
}

/** The first tile id of zoom `z` (≤ 31): the tiles of every lower zoom. */
std::uint64_t zoomBase(int z)
{
    // Zoom 2 starts at (16 − 1) / 3 = 5, after 1 + 4 tiles. At z = 32 the shift would be 64 bits,
    // which is undefined.
    return ((std::uint64_t(1) << (2 * z)) - 1) / 3;
}

} // namespace

std::optional<PMTiles::Compression> PMTiles::compressionFromRaw(std::uint8_t raw)
{
    if (raw > std::uint8_t(Compression::Zstd))
        return std::nullopt;
    return Compression(raw);
}

PMTiles::Header::Header(std::string_view bytes)
{
    if (bytes.size() < kHeaderBytes || bytes.substr(0, 7) != "PMTiles")
        throw FormatError(kUnreadable);
    if (bytes[7] != 3)
        throw FormatError(kVersion);
    std::uint64_t *const fields[] = {&rootOffset,     &rootLength, &metadataOffset, &metadataLength,
                                     &leafOffset,     &leafLength, &dataOffset,     &dataLength,
                                     &addressedTiles, &tileEntries, &tileContents};
    // Eleven fields of 8 bytes from offset 8 end at 96, where the fixed offsets below take over;
    // the array's order is the order on disk.
    std::size_t at = 8;
    for (std::uint64_t *field : fields) {
        *field = readLE(bytes, at, 8);
        at += 8;
    }
    clustered = bytes[96] == 1;
    // An unlisted codec byte becomes Unknown, so the header still reads; compress and decompress
    // throw if that codec is then used.
    internalCompression = compressionFromRaw(std::uint8_t(bytes[97])).value_or(Compression::Unknown);
    tileCompression = compressionFromRaw(std::uint8_t(bytes[98])).value_or(Compression::Unknown);
    tileType = std::uint8_t(bytes[99]);
    minZoom = std::uint8_t(bytes[100]);
    maxZoom = std::uint8_t(bytes[101]);
    minLon = readDegrees(bytes, 102);
    minLat = readDegrees(bytes, 106);
    maxLon = readDegrees(bytes, 110);
    maxLat = readDegrees(bytes, 114);
    centerZoom = std::uint8_t(bytes[118]);
    centerLon = readDegrees(bytes, 119);
    centerLat = readDegrees(bytes, 123);
}

std::string PMTiles::Header::data() const
{
    std::string out;
    out.reserve(kHeaderBytes);
    out.append("PMTiles\x03", 8);
    for (const std::uint64_t field : {rootOffset, rootLength, metadataOffset, metadataLength, leafOffset, leafLength,
                                      dataOffset, dataLength, addressedTiles, tileEntries, tileContents})
        appendLE(out, field, 8);
    out.push_back(clustered ? '\x01' : '\x00');
    out.push_back(char(internalCompression));
    out.push_back(char(tileCompression));
    out.push_back(char(tileType));
    out.push_back(char(minZoom));
    out.push_back(char(maxZoom));
    appendDegrees(out, minLon);
    appendDegrees(out, minLat);
    appendDegrees(out, maxLon);
    appendDegrees(out, maxLat);
    out.push_back(char(centerZoom));
    appendDegrees(out, centerLon);
    appendDegrees(out, centerLat);
    return out;
}

void PMTiles::appendVarint(std::string &out, std::uint64_t value)
{
    // Seven bits per byte, lowest first, the high bit meaning that more follow: 300 becomes 0xAC
    // 0x02, and 0 still takes one byte.
    while (value >= 0x80) {
        out.push_back(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

std::uint64_t PMTiles::readVarint(std::string_view bytes, std::size_t &at)
{
    std::uint64_t value = 0;
    // Ten bytes at most, enough for 64 bits; a tenth that announces another is refused. On success
    // `at` stands just after the number, ready for the next read.
    for (int shift = 0; shift < 70; shift += 7) {
        if (at >= bytes.size())
            throw FormatError(kTruncated);
        const auto byte = std::uint8_t(bytes[at++]);
        value |= std::uint64_t(byte & 0x7f) << shift; // of the tenth byte only the lowest bit fits
        if (!(byte & 0x80))
            return value;
    }
    throw FormatError(kTruncated);
}

std::vector<PMTiles::Entry> PMTiles::decodeDirectory(std::string_view bytes)
{
    std::size_t at = 0;
    const std::uint64_t count = readVarint(bytes, at);
    // Each entry takes at least four bytes; the count alone must not size the allocation.
    if (count > bytes.size())
        throw FormatError(kInvalid);
    if (count > kMaxDirectoryEntries)
        throw FormatError(kDirectoryTooLarge);
    std::vector<Entry> entries(count);
    std::uint64_t id = 0;
    // Storage is by column: ids, run lengths, lengths, then offsets. The loops share `at` and must
    // keep this order. Ids are stored as steps: 5, 1, 3 give 5, 6, 9.
    for (Entry &entry : entries) {
        const std::uint64_t delta = readVarint(bytes, at);
        // Tested before adding, since the unsigned sum would wrap to a lower id.
        if (delta > kMax64 - id)
            throw FormatError(kInvalid);
        id += delta;
        entry.tileId = id;
    }
    for (Entry &entry : entries)
        entry.runLength = std::uint32_t(readVarint(bytes, at));
    for (Entry &entry : entries)
        entry.length = std::uint32_t(readVarint(bytes, at));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint64_t code = readVarint(bytes, at);
        // Code 0 means that the data starts where the previous entry's ends; other codes are the
        // offset plus 1. After an entry at 0 of length 100, code 0 gives 100.
        if (code == 0 && i > 0) {
            const Entry &previous = entries[i - 1];
            if (previous.offset > kMax64 - previous.length)
                throw FormatError(kInvalid);
            entries[i].offset = previous.offset + previous.length;
        } else {
            entries[i].offset = code - 1; // a first entry coded 0 wraps to 2^64 − 1
        }
    }
    return entries;
}

std::string PMTiles::encodeDirectory(const std::vector<Entry> &entries)
{
    std::string out;
    out.reserve(1 + entries.size() * 6);
    appendVarint(out, entries.size());
    std::uint64_t lastId = 0;
    for (const Entry &entry : entries) {
        // Entries must come in ascending id order: a lower id would wrap the difference, and
        // decodeDirectory would refuse the result.
        appendVarint(out, entry.tileId - lastId);
        lastId = entry.tileId;
    }
    for (const Entry &entry : entries)
        appendVarint(out, entry.runLength);
    for (const Entry &entry : entries)
        appendVarint(out, entry.length);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool follows = i > 0 && entries[i].offset == entries[i - 1].offset + entries[i - 1].length;
        appendVarint(out, follows ? 0 : entries[i].offset + 1);
    }
    return out;
}

PMTiles::Directories PMTiles::buildDirectories(const std::vector<Entry> &entries, Compression compression,
                                               const DirectoryLayout &layout)
{
    if (std::optional<std::string> root = compressedWithin(encodeDirectory(entries), compression, layout.rootBytes))
        return {std::move(*root), {}};
    // Dividing by 3500 keeps the first root near that many entries: 7,000,000 entries give leaves
    // of at least 2000. The 1 keeps the loop's step above zero.
    std::size_t leafSize = std::max<std::size_t>({layout.leafEntries, entries.size() / 3500, 1});
    for (;;) {
        Directories built;
        std::vector<Entry> rootEntries;
        rootEntries.reserve(entries.size() / leafSize + 1);
        for (std::size_t first = 0; first < entries.size(); first += leafSize) {
            const auto begin = entries.begin() + std::ptrdiff_t(first);
            const auto end = entries.begin() + std::ptrdiff_t(std::min(entries.size(), first + leafSize));
            const std::string leaf = compress(encodeDirectory(std::vector<Entry>(begin, end)), compression);
            if (leaf.size() > std::numeric_limits<std::uint32_t>::max())
                throw FormatError(kDirectoryTooLarge);
            // The offset is the size of `leaves` before this leaf is appended, so the order of
            // these two lines matters. Run length 0 marks an entry that points to a leaf, not a
            // tile.
            rootEntries.push_back({begin->tileId, built.leaves.size(), std::uint32_t(leaf.size()), 0});
            built.leaves += leaf;
        }
        if (std::optional<std::string> root = compressedWithin(encodeDirectory(rootEntries), compression, layout.rootBytes)) {
            built.root = std::move(*root);
            return built;
        }
        // Larger leaves make a shorter root: 1000 becomes 1201. Without the + 1, a size of 1 would
        // truncate back to 1 and never grow.
        leafSize = std::size_t(double(leafSize) * 1.2) + 1;
    }
}

std::string PMTiles::compress(std::string_view bytes, Compression compression)
{
    switch (compression) {
    case Compression::None:
        return std::string(bytes);
    case Compression::Gzip:
        return Gzip::compress(bytes);
    default:
        throw FormatError(kCompression);
    }
}

std::string PMTiles::decompress(std::string_view bytes, Compression compression, std::size_t limit)
{
    switch (compression) {
    case Compression::None:
        if (bytes.size() > limit)
            throw FormatError("Données compressées trop volumineuses.");
        return std::string(bytes);
    case Compression::Gzip:
        return Gzip::decompress(bytes, limit);
    default:
        throw FormatError(kCompression);
    }
}

std::uint64_t PMTiles::tileId(int z, std::uint64_t x, std::uint64_t y)
{
    // A nonzero x >> z means x ≥ 2^z, outside that zoom's grid. The range of z is tested first
    // because the shifts depend on it.
    if (z < 0 || z > kMaxZoom || x >> z != 0 || y >> z != 0)
        throw FormatError(kTileOutside);
    std::uint64_t d = 0;
    // Unsigned throughout: the flips below wrap, and only the bits under `s` are read afterwards.
    for (std::uint64_t s = z > 0 ? std::uint64_t(1) << (z - 1) : 0; s > 0; s >>= 1) {
        const std::uint64_t rx = (x & s) ? 1 : 0;
        const std::uint64_t ry = (y & s) ? 1 : 0;
        // Each pass adds the tiles of the quadrants that the Hilbert curve visits before this one,
        // s × s in each. For zoom 1, x = 1, y = 0: (3 × 1) ^ 0 = 3, so the id is 1 + 3 = 4.
        d += s * s * ((3 * rx) ^ ry);
        // In these two quadrants the curve runs turned; the flip and swap bring x and y back to
        // the base orientation for the next pass.
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - x;
                y = s - 1 - y;
            }
            std::swap(x, y);
        }
    }
    return zoomBase(z) + d;
}

PMTiles::TileXYZ PMTiles::tileXYZ(std::uint64_t id)
{
    if (id >= kTileIdEnd)
        throw FormatError(kTileOutside);
    int z = 0;
    // Id 4 is at least 1 but under 5, hence zoom 1.
    while (z < kMaxZoom && id >= zoomBase(z + 1))
        ++z;
    std::uint64_t t = id - zoomBase(z);
    const std::uint64_t n = std::uint64_t(1) << z;
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    // Undoes tileId from the smallest square up, taking two bits of `t` per pass. Id 4 leaves t =
    // 3, so rx = 1 and ry = 0, which gives x = 1, y = 0.
    for (std::uint64_t s = 1; s < n; s <<= 1) {
        const std::uint64_t rx = 1 & (t >> 1);
        const std::uint64_t ry = 1 & (t ^ rx);
        // The turn must precede the additions below: it acts inside the s × s square built so far,
        // before that square is moved to its quadrant.
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - x;
                y = s - 1 - y;
            }
            std::swap(x, y);
        }
        x += s * rx;
        y += s * ry;
        t >>= 2;
    }
    return {z, x, y};
}
