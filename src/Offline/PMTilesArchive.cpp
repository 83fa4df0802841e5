// Reading a whole archive: its sections judged against the file, and one tile found through the
// root and at most three levels of leaf directories.
#include "Offline/PMTiles.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

const char kLayout[] = "Archive PMTiles invalide.";
const char kShort[] = "Archive PMTiles incomplète.";
const char kBadDirectory[] = "Répertoire PMTiles invalide.";
const char kBigDirectory[] = "Répertoire PMTiles trop volumineux.";
const char kBigMetadata[] = "Métadonnées PMTiles trop volumineuses.";

constexpr std::uint64_t kLastOffset = std::numeric_limits<std::uint64_t>::max();

struct Span
{
    std::uint64_t offset;
    std::uint64_t length;
};

/** Whether `length` bytes from `offset` lie inside a section of `size` bytes, without overflow. */
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    return offset <= size && length <= size - offset;
}

/**
 * The `length` bytes at `offset` of the section that starts at `base` and holds `sectionLength`
 * bytes; a place outside the section or the file is a bad directory. An empty section may have
 * any offset, so the file is checked too.
 */
std::string_view sectionBytes(std::string_view archive, std::uint64_t base, std::uint64_t sectionLength,
                              std::uint64_t offset, std::uint64_t length)
{
    if (!inside(offset, length, sectionLength) || base > archive.size() || !inside(base + offset, length, archive.size()))
        throw PMTiles::FormatError(kBadDirectory);
    return archive.substr(std::size_t(base + offset), std::size_t(length));
}

} // namespace

std::uint64_t PMTiles::layoutEnd(const Header &header)
{
    std::array<Span, 5> spans{{{0, kHeaderBytes},
                               {header.rootOffset, header.rootLength},
                               {header.metadataOffset, header.metadataLength},
                               {header.leafOffset, header.leafLength},
                               {header.dataOffset, header.dataLength}}};
    std::uint64_t end = kHeaderBytes;
    for (const Span &span : spans) {
        if (span.offset > kLastOffset - span.length)
            throw FormatError(kLayout);
        if (span.length > 0)
            end = std::max(end, span.offset + span.length);
    }
    // Sections hold distinct bytes: an empty one may sit anywhere, the others never overlap.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.offset < b.offset; });
    std::uint64_t reached = 0;
    for (const Span &span : spans) {
        if (span.length == 0)
            continue;
        if (span.offset < reached)
            throw FormatError(kLayout);
        reached = span.offset + span.length;
    }
    return end;
}

const PMTiles::Entry *PMTiles::findEntry(const std::vector<Entry> &entries, std::uint64_t tileId)
{
    const auto after = std::upper_bound(entries.begin(), entries.end(), tileId,
                                        [](std::uint64_t wanted, const Entry &entry) { return wanted < entry.tileId; });
    if (after == entries.begin())
        return nullptr;
    const Entry &entry = *(after - 1);
    if (entry.runLength == 0 || tileId - entry.tileId < entry.runLength)
        return &entry;
    return nullptr;
}

void PMTiles::checkLayout(const Header &header, std::uint64_t fileSize)
{
    if (layoutEnd(header) > fileSize)
        throw FormatError(kShort);
    if (header.rootLength > kMaxDirectoryBytes)
        throw FormatError(kBigDirectory);
    if (header.metadataLength > kMaxMetadataBytes)
        throw FormatError(kBigMetadata);
}

std::optional<std::string_view> PMTiles::findTile(std::string_view archive, std::uint64_t tileId)
{
    const Header header(archive);
    checkLayout(header, archive.size());
    std::uint64_t offset = header.rootOffset;
    std::uint64_t length = header.rootLength;
    for (int depth = 0; depth <= kMaxLeafDepth; ++depth) {
        if (length > kMaxDirectoryBytes)
            throw FormatError(kBigDirectory);
        const std::string inflated =
            decompress(sectionBytes(archive, offset, length, 0, length), header.internalCompression, kMaxDirectoryBytes);
        const std::vector<Entry> entries = decodeDirectory(inflated);
        const Entry *entry = findEntry(entries, tileId);
        if (!entry)
            return std::nullopt;
        if (entry->runLength > 0)
            return sectionBytes(archive, header.dataOffset, header.dataLength, entry->offset, entry->length);
        (void)sectionBytes(archive, header.leafOffset, header.leafLength, entry->offset, entry->length);
        offset = header.leafOffset + entry->offset;
        length = entry->length;
    }
    // Deeper than any writer goes: a leaf that points back at itself or at its parent lands here.
    throw FormatError(kBadDirectory);
}
