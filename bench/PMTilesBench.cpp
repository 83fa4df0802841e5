// The PMTiles codec at the sizes of a large chart archive:
// - reading: a root directory of 16 KiB (gzip) and 100 leaf directories of 4,096 entries each,
//   inflated and decoded, then 1,000,000 tile ids found through them (goal: under 200 ms);
// - writing: the directories of 1,000,000 tile entries built and gzipped (goal: under 300 ms);
// - a hostile root that inflates to 4 GiB, refused: the counter gives how far the peak resident
//   memory grew (goal: under 64 MB).
#include "Offline/Gzip.h"
#include "Offline/PMTiles.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using PMTiles::Compression;
using PMTiles::Entry;

/** A fixed sequence, so every run measures the same archive. */
struct Sequence
{
    std::uint64_t state = 2026;
    std::uint64_t next(std::uint64_t below)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % below;
    }
};

/** Tile entries from `firstId` on, ids with gaps, contents of ordinary raster tile sizes. */
std::vector<Entry> tileEntries(std::size_t count, std::uint64_t firstId, Sequence &sequence)
{
    std::vector<Entry> entries;
    entries.reserve(count);
    std::uint64_t id = firstId;
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto length = std::uint32_t(2'000 + sequence.next(60'000));
        entries.push_back({id, offset, length, std::uint32_t(1 + sequence.next(2))});
        id += entries.back().runLength + sequence.next(3);
        offset += length;
    }
    return entries;
}

struct ReadFixture
{
    std::string root;
    std::vector<std::string> leaves;
    std::vector<std::uint64_t> wanted;
};

/** 100 gzipped leaves of 4,096 entries, and a root of tile entries and the 100 leaf pointers filling 16 KiB. */
const ReadFixture &readFixture()
{
    static const ReadFixture fixture = [] {
        ReadFixture built;
        Sequence sequence;
        std::vector<Entry> rootEntries = tileEntries(8'000, 0, sequence);
        std::uint64_t nextId = rootEntries.back().tileId + rootEntries.back().runLength;
        std::uint64_t leafOffset = 0;
        std::vector<Entry> leafPointers;
        for (int i = 0; i < 100; ++i) {
            const std::vector<Entry> leaf = tileEntries(4'096, nextId, sequence);
            built.leaves.push_back(PMTiles::compress(PMTiles::encodeDirectory(leaf), Compression::Gzip));
            leafPointers.push_back({nextId, leafOffset, std::uint32_t(built.leaves.back().size()), 0});
            leafOffset += built.leaves.back().size();
            for (int k = 0; k < 10'000; ++k) {
                const Entry &entry = leaf[sequence.next(leaf.size())];
                built.wanted.push_back(entry.tileId + sequence.next(entry.runLength));
            }
            nextId = leaf.back().tileId + leaf.back().runLength + 1;
        }
        // As many root tile entries as fit 16 KiB with the leaf pointers after them.
        for (std::size_t kept = rootEntries.size(); kept > 0; kept -= 25) {
            std::vector<Entry> root(rootEntries.begin(), rootEntries.begin() + std::ptrdiff_t(kept));
            root.insert(root.end(), leafPointers.begin(), leafPointers.end());
            built.root = PMTiles::compress(PMTiles::encodeDirectory(root), Compression::Gzip);
            if (built.root.size() <= PMTiles::kRootBytesInFirstRead)
                break;
        }
        return built;
    }();
    return fixture;
}

void BM_DecodeRootAndLeavesAndFindAMillionIds(benchmark::State &state)
{
    const ReadFixture &fixture = readFixture();
    std::uint64_t found = 0;
    for (auto _ : state) {
        const std::vector<Entry> root = PMTiles::decodeDirectory(PMTiles::decompress(fixture.root, Compression::Gzip));
        std::vector<std::vector<Entry>> leaves;
        leaves.reserve(fixture.leaves.size());
        for (const std::string &leaf : fixture.leaves)
            leaves.push_back(PMTiles::decodeDirectory(PMTiles::decompress(leaf, Compression::Gzip)));
        const std::size_t firstPointer = root.size() - leaves.size();
        for (const std::uint64_t id : fixture.wanted) {
            const Entry *entry = PMTiles::findEntry(root, id);
            if (entry && entry->runLength == 0)
                entry = PMTiles::findEntry(leaves[std::size_t(entry - root.data()) - firstPointer], id);
            found += entry && entry->runLength > 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["rootBytes"] = double(fixture.root.size());
    state.counters["idsFound"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_DecodeRootAndLeavesAndFindAMillionIds)->Unit(benchmark::kMillisecond);

void BM_BuildDirectoriesOfAMillionEntries(benchmark::State &state)
{
    Sequence sequence;
    const std::vector<Entry> entries = tileEntries(1'000'000, 0, sequence);
    std::size_t leafBytes = 0;
    for (auto _ : state) {
        const PMTiles::Directories built = PMTiles::buildDirectories(entries, Compression::Gzip);
        leafBytes = built.leaves.size();
        benchmark::DoNotOptimize(built.root.data());
    }
    state.counters["leafBytes"] = double(leafBytes);
}
BENCHMARK(BM_BuildDirectoriesOfAMillionEntries)->Unit(benchmark::kMillisecond);

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_RefuseARootThatInflatesToFourGibibytes(benchmark::State &state)
{
    // 64 copies of 64 MiB of zeros flushed to a byte boundary, then an empty final block.
    const std::string zeros(64u << 20, '\0');
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE);
    std::string block(deflateBound(&z, uLong(zeros.size())), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = uInt(block.size());
    deflate(&z, Z_SYNC_FLUSH);
    block.resize(block.size() - z.avail_out);
    deflateEnd(&z);
    std::string member("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    for (int i = 0; i < 64; ++i)
        member += block;
    member += std::string("\x03\x00", 2) + std::string(8, '\0');

    const long before = peakResidentKiB();
    for (auto _ : state) {
        try {
            (void)PMTiles::decodeDirectory(PMTiles::decompress(member, Compression::Gzip, PMTiles::kMaxDirectoryBytes));
            state.SkipWithError("a 4 GiB root was inflated");
        } catch (const PMTiles::FormatError &) {
        }
    }
    state.counters["memberBytes"] = double(member.size());
    state.counters["peakGrowthMiB"] = double(peakResidentKiB() - before) / 1024;
}
BENCHMARK(BM_RefuseARootThatInflatesToFourGibibytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
