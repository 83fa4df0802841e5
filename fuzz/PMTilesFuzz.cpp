// The PMTiles codec on arbitrary bytes, as a header, a directory, a gzip member and a whole
// archive: nothing crashes or grows past the caps, and what decodes writes bytes that decode to
// the same again.
#include "Offline/Gzip.h"
#include "Offline/PMTiles.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

constexpr std::size_t kFuzzInflateLimit = 1u << 20;

void header(std::string_view bytes)
{
    try {
        const PMTiles::Header read(bytes);
        if (PMTiles::Header(read.data()) != read)
            std::abort();
    } catch (const PMTiles::FormatError &) {
    }
}

void directory(std::string_view bytes)
{
    std::vector<PMTiles::Entry> entries;
    try {
        entries = PMTiles::decodeDirectory(bytes);
    } catch (const PMTiles::FormatError &) {
        return;
    }
    if (entries.size() > PMTiles::kMaxDirectoryEntries)
        std::abort();
    // An offset of 2^64 − 1 writes the code 0, which reads as "after the previous one".
    for (const PMTiles::Entry &entry : entries) {
        if (entry.offset == std::numeric_limits<std::uint64_t>::max())
            return;
    }
    if (PMTiles::decodeDirectory(PMTiles::encodeDirectory(entries)) != entries)
        std::abort();
}

void member(std::string_view bytes)
{
    std::string inflated;
    try {
        inflated = Gzip::decompress(bytes, kFuzzInflateLimit);
    } catch (const PMTiles::FormatError &) {
        return;
    } catch (const Gzip::CodecError &) {
        return;
    }
    if (inflated.size() > kFuzzInflateLimit || Gzip::decompress(Gzip::compress(inflated), kFuzzInflateLimit) != inflated)
        std::abort();
}

void archive(std::string_view bytes)
{
    try {
        const PMTiles::Header read(bytes);
        // The first and last tiles of the archive's zooms, and one taken from the bytes.
        std::uint64_t any = 0;
        for (std::size_t i = 0; i < 8 && i < bytes.size(); ++i)
            any = any << 8 | std::uint8_t(bytes[bytes.size() - 1 - i]);
        const std::uint64_t firstOfMinZoom = read.minZoom <= PMTiles::kMaxZoom ? PMTiles::tileId(read.minZoom, 0, 0) : 0;
        for (const std::uint64_t id : {std::uint64_t(0), firstOfMinZoom, any % PMTiles::kTileIdEnd}) {
            const std::optional<std::string_view> tile = PMTiles::findTile(bytes, id);
            if (tile && (tile->data() < bytes.data() || tile->data() + tile->size() > bytes.data() + bytes.size()))
                std::abort();
            const PMTiles::TileXYZ place = PMTiles::tileXYZ(id);
            if (PMTiles::tileId(place.z, place.x, place.y) != id)
                std::abort();
        }
    } catch (const PMTiles::FormatError &) {
    } catch (const Gzip::CodecError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    header(bytes);
    directory(bytes);
    member(bytes);
    archive(bytes);
    return 0;
}
