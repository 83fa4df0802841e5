#include "Bytes.h"

#include "Offline/Gzip.h"
#include "Offline/PMTiles.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using PMTiles::Compression;
using PMTiles::Entry;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::string decodeError(const std::string &bytes)
{
    try {
        (void)PMTiles::decodeDirectory(bytes);
    } catch (const PMTiles::FormatError &error) {
        return error.message();
    }
    return "(no error)";
}

struct VarintCase
{
    std::string name;
    std::uint64_t value;
    std::string bytes;
    friend void PrintTo(const VarintCase &c, std::ostream *os) { *os << c.name; }
};
class PMTilesVarintTest : public ::testing::TestWithParam<VarintCase>
{
};
TEST_P(PMTilesVarintTest, WritesTheFewestBytesAndReadsThemBack)
{
    std::string written;
    PMTiles::appendVarint(written, GetParam().value);
    EXPECT_EQ(Bytes::hex(written), Bytes::hex(GetParam().bytes));
    std::size_t at = 0;
    EXPECT_EQ(PMTiles::readVarint(GetParam().bytes + "\x7f", at), GetParam().value);
    EXPECT_EQ(at, GetParam().bytes.size());
}
INSTANTIATE_TEST_SUITE_P(
    Varints, PMTilesVarintTest,
    ::testing::Values(VarintCase{"Zero", 0, Bytes::of({0x00})}, VarintCase{"OneByteMost", 127, Bytes::of({0x7F})},
                      VarintCase{"TwoBytesLeast", 128, Bytes::of({0x80, 0x01})},
                      VarintCase{"ThreeHundred", 300, Bytes::of({0xAC, 0x02})},
                      VarintCase{"Published624485", 624485, Bytes::of({0xE5, 0x8E, 0x26})},
                      VarintCase{"Largest", kMax, Bytes::of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})}),
    [](const auto &info) { return info.param.name; });

TEST(PMTilesVarint, CutOffOrLongerThanTenBytesIsTruncated)
{
    for (const std::string &bytes : {std::string(), Bytes::of({0x80}), Bytes::of({0xE5, 0x8E}), std::string(10, '\x80') + '\x01'}) {
        std::size_t at = 0;
        EXPECT_THROW((void)PMTiles::readVarint(bytes, at), PMTiles::FormatError) << Bytes::hex(bytes);
    }
    // Of the tenth byte only the lowest bit fits: the rest is dropped, as the format reads it.
    std::size_t at = 0;
    EXPECT_EQ(PMTiles::readVarint(std::string(9, '\xff') + '\x7f', at), kMax);
}

TEST(PMTilesDirectory, PublishedExampleEncodesAndDecodes)
{
    const std::vector<Entry> entries{{0, 0, 100, 1}, {1, 100, 50, 2}, {5, 0, 100, 1}};
    const std::string bytes = Bytes::of({0x03, 0x00, 0x01, 0x04, 0x01, 0x02, 0x01, 0x64, 0x32, 0x64, 0x01, 0x00, 0x01});
    EXPECT_EQ(Bytes::hex(PMTiles::encodeDirectory(entries)), Bytes::hex(bytes));
    EXPECT_EQ(PMTiles::decodeDirectory(bytes), entries);
    EXPECT_EQ(PMTiles::decodeDirectory(bytes + "reste"), entries) << "bytes after the last column are ignored";
}

struct RoundTripCase
{
    std::string name;
    std::vector<Entry> entries;
    friend void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.name; }
};
class PMTilesDirectoryRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};
TEST_P(PMTilesDirectoryRoundTripTest, DecodesWhatItEncoded)
{
    EXPECT_EQ(PMTiles::decodeDirectory(PMTiles::encodeDirectory(GetParam().entries)), GetParam().entries);
}
INSTANTIATE_TEST_SUITE_P(
    Directories, PMTilesDirectoryRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Empty", {}}, RoundTripCase{"OneTile", {{0, 0, 10, 1}}},
        RoundTripCase{"FirstOffsetNotZero", {{7, 1234, 10, 1}, {8, 1244, 3, 1}}},
        RoundTripCase{"SharedContent", {{1, 0, 10, 1}, {2, 10, 4, 1}, {3, 0, 10, 1}}},
        RoundTripCase{"LongRun", {{21, 0, 5, 4'000'000'000u}}},
        RoundTripCase{"LeafPointers", {{0, 0, 900, 0}, {4096, 900, 850, 0}, {90'000, 1750, 12, 0}}},
        RoundTripCase{"LargestIds", {{PMTiles::kTileIdEnd - 2, kMax - 10, 5, 1}, {PMTiles::kTileIdEnd - 1, kMax - 5, 5, 1}}},
        RoundTripCase{"LargestFields", {{kMax, kMax - 1, 0xFFFFFFFFu, 0xFFFFFFFFu}}}),
    [](const auto &info) { return info.param.name; });

struct BadDirectoryCase
{
    std::string name;
    std::string bytes;
    std::string message;
    friend void PrintTo(const BadDirectoryCase &c, std::ostream *os) { *os << c.name; }
};
class PMTilesBadDirectoryTest : public ::testing::TestWithParam<BadDirectoryCase>
{
};
TEST_P(PMTilesBadDirectoryTest, FailsInFrench)
{
    EXPECT_EQ(decodeError(GetParam().bytes), GetParam().message);
}
std::string withCount(std::uint64_t count, std::string rest)
{
    std::string bytes;
    PMTiles::appendVarint(bytes, count);
    return bytes + rest;
}
INSTANTIATE_TEST_SUITE_P(
    Directories, PMTilesBadDirectoryTest,
    ::testing::Values(
        BadDirectoryCase{"NoBytes", "", "Répertoire PMTiles tronqué."},
        BadDirectoryCase{"CountOverTheBytes", Bytes::of({0x05}), "Répertoire PMTiles invalide."},
        BadDirectoryCase{"RunLengthsMissing", Bytes::of({0x02, 0x00, 0x00}), "Répertoire PMTiles tronqué."},
        BadDirectoryCase{"CountTwoToTheForty", withCount(std::uint64_t(1) << 40, std::string(64, '\0')), "Répertoire PMTiles invalide."},
        BadDirectoryCase{"CountOverTheCap", withCount(PMTiles::kMaxDirectoryEntries + 1, std::string(PMTiles::kMaxDirectoryEntries + 8, '\0')),
                         "Répertoire PMTiles trop volumineux."},
        BadDirectoryCase{"VarintOfElevenBytes", withCount(1, std::string(10, '\x80') + '\x01'), "Répertoire PMTiles tronqué."},
        BadDirectoryCase{"IdsPastTheLargest",
                         Bytes::of({0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}),
                         "Répertoire PMTiles invalide."},
        BadDirectoryCase{"OffsetsPastTheLargest",
                         Bytes::of({0x02, 0x00, 0x01, 0x01, 0x01, 0x0A, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}),
                         "Répertoire PMTiles invalide."}),
    [](const auto &info) { return info.param.name; });

TEST(PMTilesDirectory, FirstOffsetCodedZeroWrapsToTheLargest)
{
    const std::vector<Entry> entries = PMTiles::decodeDirectory(Bytes::of({0x01, 0x00, 0x01, 0x01, 0x00}));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].offset, kMax);
}

/** Consecutive tile entries, each 4 bytes encoded (delta 1, run 1, length 1, offset code 0) but
 *  for `longLengths` of them whose length takes 2 bytes. */
std::vector<Entry> chainedEntries(std::size_t count, std::size_t longLengths)
{
    std::vector<Entry> entries;
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t length = i < longLengths ? 200 : 1;
        entries.push_back({i + 1, offset, length, 1});
        offset += length;
    }
    return entries;
}

TEST(PMTilesBuildDirectories, RootOf16257BytesStaysAloneAndOneMoreSwitchesToLeaves)
{
    // 2 bytes of count, 4,063 × 4 bytes, the first offset code 1 byte: 16,254, plus one byte for each long length.
    const std::vector<Entry> fits = chainedEntries(4063, 3);
    ASSERT_EQ(PMTiles::encodeDirectory(fits).size(), 16257u);
    const PMTiles::Directories alone = PMTiles::buildDirectories(fits, Compression::None);
    EXPECT_EQ(alone.root, PMTiles::encodeDirectory(fits));
    EXPECT_TRUE(alone.leaves.empty());

    const std::vector<Entry> over = chainedEntries(4063, 4);
    const PMTiles::Directories split = PMTiles::buildDirectories(over, Compression::None);
    ASSERT_FALSE(split.leaves.empty());
    const std::vector<Entry> root = PMTiles::decodeDirectory(split.root);
    ASSERT_EQ(root.size(), 1u) << "fewer than 4,096 entries: one leaf";
    EXPECT_EQ(root[0], (Entry{1, 0, std::uint32_t(split.leaves.size()), 0}));
    EXPECT_EQ(PMTiles::decodeDirectory(split.leaves), over);
}

TEST(PMTilesBuildDirectories, LeavesOf4096EntriesFollowEachOtherInTheLeafSection)
{
    // Ids, lengths and gaps drawn from a fixed sequence, so that gzip cannot squeeze the root into 16 KiB.
    std::vector<Entry> entries;
    std::uint64_t state = 12345;
    const auto draw = [&state](std::uint64_t below) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % below;
    };
    std::uint64_t id = 0;
    std::uint64_t offset = 0;
    for (int i = 0; i < 10'000; ++i) {
        const auto length = std::uint32_t(100 + draw(60'000));
        entries.push_back({id, offset, length, std::uint32_t(1 + draw(3))});
        id += entries.back().runLength + draw(5);
        offset += length + draw(2); // a gap now and then: that offset is coded
    }
    for (const Compression compression : {Compression::Gzip, Compression::None}) {
        const PMTiles::Directories built = PMTiles::buildDirectories(entries, compression);
        const std::vector<Entry> root = PMTiles::decodeDirectory(PMTiles::decompress(built.root, compression));
        ASSERT_EQ(root.size(), 3u);
        std::uint64_t next = 0;
        std::vector<Entry> read;
        for (std::size_t i = 0; i < root.size(); ++i) {
            EXPECT_EQ(root[i].runLength, 0u);
            EXPECT_EQ(root[i].offset, next) << "leaf " << i;
            EXPECT_EQ(root[i].tileId, entries[i * 4096].tileId);
            next += root[i].length;
            const std::vector<Entry> leaf =
                PMTiles::decodeDirectory(PMTiles::decompress(built.leaves.substr(root[i].offset, root[i].length), compression));
            EXPECT_EQ(leaf.size(), i < 2 ? 4096u : 10'000u - 8192u);
            read.insert(read.end(), leaf.begin(), leaf.end());
        }
        EXPECT_EQ(next, built.leaves.size());
        EXPECT_EQ(read, entries);
    }
}

TEST(PMTilesBuildDirectories, GzipRootThatFitsIsTheWholeMember)
{
    const std::vector<Entry> entries = chainedEntries(5000, 0); // compresses well under 16 KiB
    const PMTiles::Directories built = PMTiles::buildDirectories(entries, Compression::Gzip);
    EXPECT_TRUE(built.leaves.empty());
    EXPECT_EQ(built.root, Gzip::compress(PMTiles::encodeDirectory(entries)));
}

TEST(PMTilesCompression, OnlyNoneAndGzipAreHandled)
{
    for (const Compression compression : {Compression::Unknown, Compression::Brotli, Compression::Zstd}) {
        for (const auto &run : std::vector<std::function<void()>>{
                 [&] { (void)PMTiles::compress("abc", compression); },
                 [&] { (void)PMTiles::decompress("abc", compression); },
                 [&] { (void)PMTiles::buildDirectories({{0, 0, 1, 1}}, compression); }}) {
            try {
                run();
                ADD_FAILURE() << "compression " << int(compression) << " accepted";
            } catch (const PMTiles::FormatError &error) {
                EXPECT_EQ(error.message(), "Compression PMTiles non prise en charge.");
            }
        }
    }
    EXPECT_EQ(PMTiles::compress("abc", Compression::None), "abc");
    EXPECT_EQ(PMTiles::decompress(PMTiles::compress("abc", Compression::Gzip), Compression::Gzip), "abc");
}

} // namespace

namespace {

TEST(PMTilesFindEntry, RunsCoverTheirIdsAndLeavesEverythingUpToTheNextEntry)
{
    const std::vector<Entry> entries{{5, 0, 10, 2}, {10, 0, 99, 0}, {20, 10, 3, 1}};
    const std::vector<std::pair<std::uint64_t, const Entry *>> rows{
        {0, nullptr}, {4, nullptr}, {5, &entries[0]}, {6, &entries[0]}, {7, nullptr}, {10, &entries[1]},
        {19, &entries[1]}, {20, &entries[2]}, {21, nullptr}};
    for (const auto &[id, expected] : rows)
        EXPECT_EQ(PMTiles::findEntry(entries, id), expected) << "id " << id;
    const std::vector<Entry> leafLast{{0, 0, 1, 1}, {100, 0, 50, 0}};
    EXPECT_EQ(PMTiles::findEntry(leafLast, PMTiles::kTileIdEnd - 1), &leafLast[1]) << "a last leaf covers every higher id";
    EXPECT_EQ(PMTiles::findEntry({}, 0), nullptr);
}

} // namespace
