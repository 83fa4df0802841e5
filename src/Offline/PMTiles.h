#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/**
 * The PMTiles version 3 archive format: the 127-byte header, directories of tile entries and
 * leaf pointers, Hilbert tile ids, and the compression of the archive's internal parts. Plain
 * C++ over byte buffers (`std::string_view` in, `std::string` out), no Qt, no input or output,
 * no state but the CRC table of `Gzip`: any thread, at the same time.
 *
 * Everything that reads an archive bounds what it allocates by the caps below, whatever the
 * archive announces: a hostile file is a `FormatError`, never a memory spike.
 */
namespace PMTiles {

/** Bytes of the fixed header at the start of every archive. */
inline constexpr std::size_t kHeaderBytes = 127;
/** A root directory the writer keeps inside the archive's first 16 KiB, with the header. */
inline constexpr std::size_t kRootBytesInFirstRead = 16384 - kHeaderBytes;
/** The largest directory read, as stored and once inflated. */
inline constexpr std::size_t kMaxDirectoryBytes = 16u << 20;
/** The most entries one directory may hold (24 MiB of entries at that count). */
inline constexpr std::uint64_t kMaxDirectoryEntries = 1'000'000;
/** The largest metadata block read, as stored and once inflated. */
inline constexpr std::size_t kMaxMetadataBytes = 16u << 20;
/** What one inflate gives at most unless its caller asks for less: one tile, one directory. */
inline constexpr std::size_t kMaxInflatedBytes = 16u << 20;
/** Zoom levels 0 to this have tile ids; higher ones do not fit 64 bits. */
inline constexpr int kMaxZoom = 31;
/** Leaf directories below the root that a reader follows; deeper pointers are refused. */
inline constexpr int kMaxLeafDepth = 3;

/** The compression codes of the header. */
enum class Compression : std::uint8_t {
    Unknown = 0,
    None = 1,
    Gzip = 2,
    Brotli = 3,
    Zstd = 4,
};

/** The compression of a raw header byte; none above 4. */
[[nodiscard]] std::optional<Compression> compressionFromRaw(std::uint8_t raw);

/** A failure of the format: bad bytes, or a length past its cap. `what()` is the French text. */
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const std::string &message) : std::runtime_error(message) {}
    [[nodiscard]] std::string message() const { return what(); }
};

/** The fixed header. Coordinates in degrees; offsets and lengths in bytes from the file's start. */
struct Header
{
    std::uint64_t rootOffset = kHeaderBytes;
    std::uint64_t rootLength = 0;
    std::uint64_t metadataOffset = 0;
    std::uint64_t metadataLength = 0;
    std::uint64_t leafOffset = 0;
    std::uint64_t leafLength = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataLength = 0;
    std::uint64_t addressedTiles = 0;
    std::uint64_t tileEntries = 0;
    std::uint64_t tileContents = 0;
    bool clustered = true;
    Compression internalCompression = Compression::Gzip;
    Compression tileCompression = Compression::Gzip;
    std::uint8_t tileType = 1; // vector tiles; carried, never interpreted
    std::uint8_t minZoom = 0;
    std::uint8_t maxZoom = 0;
    double minLon = -180;
    double minLat = -85;
    double maxLon = 180;
    double maxLat = 85;
    std::uint8_t centerZoom = 0;
    double centerLon = 0;
    double centerLat = 0;

    /** The starting point of a new archive. */
    Header() = default;
    /**
     * Reads the first 127 bytes (more are ignored). Throws `FormatError` for fewer bytes or
     * another identification ("Archive PMTiles illisible.") and for a version other than 3.
     * The fields are taken as they stand: `checkLayout` judges them against a file.
     */
    explicit Header(std::string_view bytes);

    /** The 127 bytes of the header. */
    [[nodiscard]] std::string data() const;

    friend bool operator==(const Header &, const Header &) = default;
};

/** A directory entry: a run of tiles (`runLength` ≥ 1) or a leaf pointer (`runLength` 0). */
struct Entry
{
    std::uint64_t tileId = 0;
    std::uint64_t offset = 0; // from the tile-data section's start, or the leaf section's
    std::uint32_t length = 0;
    std::uint32_t runLength = 0;

    friend bool operator==(const Entry &, const Entry &) = default;
};

/** One tile's place: zoom, column and row (rows grow southwards). */
struct TileXYZ
{
    int z = 0;
    std::uint64_t x = 0;
    std::uint64_t y = 0;

    friend bool operator==(const TileXYZ &, const TileXYZ &) = default;
};

// ---- varints and directories ----------------------------------------------------------------

/** Appends `value` as an unsigned varint of the fewest bytes (300 → AC 02). */
void appendVarint(std::string &out, std::uint64_t value);
/**
 * Reads the varint at `at` and moves `at` past it. Throws "Répertoire PMTiles tronqué." when
 * the bytes end inside it or it runs past 10 bytes.
 */
[[nodiscard]] std::uint64_t readVarint(std::string_view bytes, std::size_t &at);

/**
 * The entries of an uncompressed directory. Throws `FormatError`: truncated varints, a count
 * over the bytes or over `kMaxDirectoryEntries`, ids or offsets whose sums pass 2^64 − 1.
 */
[[nodiscard]] std::vector<Entry> decodeDirectory(std::string_view bytes);
/** The uncompressed directory of entries in ascending `tileId` order. */
[[nodiscard]] std::string encodeDirectory(const std::vector<Entry> &entries);

/** A new archive's directories, compressed: the root, and the leaf section (empty without leaves). */
struct Directories
{
    std::string root;
    std::string leaves;
};
/**
 * How a new archive's directories are laid out: the room the compressed root has, and the fewest
 * entries a leaf starts with (leaves grow by a fifth until the root over them fits that room).
 */
struct DirectoryLayout
{
    std::size_t rootBytes = kRootBytesInFirstRead;
    std::size_t leafEntries = 4096;
};
/**
 * The root directory of a new archive's tile entries (ascending `tileId`), alone when it fits
 * `layout.rootBytes` once compressed, else over one level of leaf directories.
 */
[[nodiscard]] Directories buildDirectories(const std::vector<Entry> &entries, Compression compression,
                                           const DirectoryLayout &layout = {});

// ---- compression ----------------------------------------------------------------------------

/** `none` unchanged, `gzip` as one gzip member; any other code fails. */
[[nodiscard]] std::string compress(std::string_view bytes, Compression compression);
/** The inverse of `compress`; more than `limit` bytes inflated is a `FormatError`. */
[[nodiscard]] std::string decompress(std::string_view bytes, Compression compression,
                                     std::size_t limit = kMaxInflatedBytes);

// ---- tile ids -------------------------------------------------------------------------------

/** The first tile id past zoom 31, the largest zoom with ids. */
inline constexpr std::uint64_t kTileIdEnd = 6148914691236517205ULL; // (2^64 − 1) / 3
/** The Hilbert tile id of z/x/y. Throws "Tuile PMTiles hors limites." past zoom 31 or outside 2^z. */
[[nodiscard]] std::uint64_t tileId(int z, std::uint64_t x, std::uint64_t y);
/** The tile of an id. Throws "Tuile PMTiles hors limites." from `kTileIdEnd` on. */
[[nodiscard]] TileXYZ tileXYZ(std::uint64_t id);

// ---- reading an archive ---------------------------------------------------------------------

/**
 * Where the archive's sections end: the least size of a whole file. Throws "Archive PMTiles
 * invalide." for sections that overlap each other or the header, or sums past 2^64 − 1.
 */
[[nodiscard]] std::uint64_t layoutEnd(const Header &header);
/**
 * Judges the header's sections against a file of `fileSize` bytes, before anything is read
 * from them: `layoutEnd`, every section inside the file, directories and metadata within their
 * caps. Throws `FormatError`.
 */
void checkLayout(const Header &header, std::uint64_t fileSize);

/**
 * The entry of a decoded directory that covers `tileId`: the run that holds it, or the leaf
 * pointer before it; null when neither does.
 */
[[nodiscard]] const Entry *findEntry(const std::vector<Entry> &entries, std::uint64_t tileId);

/**
 * The stored bytes of a tile in a whole archive in memory (still in the header's tile
 * compression), or none when the archive holds no such tile. Follows at most `kMaxLeafDepth`
 * levels of leaves; every offset and length is checked against its section. Throws `FormatError`.
 */
[[nodiscard]] std::optional<std::string_view> findTile(std::string_view archive, std::uint64_t tileId);

} // namespace PMTiles
