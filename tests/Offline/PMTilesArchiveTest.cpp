#include "Bytes.h"
#include "TestArchive.h"

#include "Offline/Gzip.h"
#include "Offline/PMTiles.h"
#include "Offline/TileMath.h"
#include "devserver/ChartArchive.h"
#include "devserver/LandTiles.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <functional>
#include <zlib.h>
#include <sys/resource.h>

namespace {

using PMTiles::Compression;
using PMTiles::Header;

std::string archiveError(const std::string &archive, std::uint64_t id)
{
    try {
        (void)PMTiles::findTile(archive, id);
    } catch (const PMTiles::FormatError &error) {
        return error.message();
    } catch (const Gzip::CodecError &error) {
        return std::string("codec: ") + error.what();
    }
    return "(no error)";
}

/**
 * An archive put together byte by byte from the format's tables, without our writer: the
 * header's fields at their offsets, an uncompressed root directory of hand-written varints
 * (tile 0, a run of tiles 1 and 2, tile 5 sharing the run's bytes), metadata, then the tile data.
 */
std::string handAssembled()
{
    // Ids 0 and 1 (run 2: tiles 1 and 2 share their bytes), then id 5 by itself.
    const std::string directory = Bytes::of({0x03, 0x00, 0x01, 0x04, // ids 0, 1, 5
                                             0x01, 0x02, 0x01, // runs
                                             0x04, 0x02, 0x02, // lengths
                                             0x01, 0x00, 0x05}); // offsets 0, 4 (follows), 4 (coded 5)
    const std::string metadata = "{}";
    const std::string data = "zoomun";
    std::string archive("PMTiles\x03", 8);
    const std::uint64_t rootOffset = 127;
    const std::uint64_t metadataOffset = rootOffset + directory.size();
    const std::uint64_t dataOffset = metadataOffset + metadata.size();
    for (const std::uint64_t field : {rootOffset, std::uint64_t(directory.size()), metadataOffset, std::uint64_t(metadata.size()),
                                      dataOffset, std::uint64_t(0), dataOffset, std::uint64_t(data.size()), std::uint64_t(4),
                                      std::uint64_t(3), std::uint64_t(2)})
        Bytes::putLE(archive, field, 8);
    archive += Bytes::of({0x01, 0x01, 0x01, 0x00, 0x00, 0x02}); // clustered, none, none, unknown type, zooms 0–2
    for (const std::int32_t e7 : {-1'800'000'000, -850'000'000, 1'800'000'000, 850'000'000})
        Bytes::putLE(archive, std::uint32_t(e7), 4);
    archive.push_back(0);
    Bytes::putLE(archive, 0, 8);
    EXPECT_EQ(archive.size(), 127u);
    return archive + directory + metadata + data;
}

TEST(PMTilesArchive, HandAssembledArchiveReadsAsTheTablesSay)
{
    const std::string archive = handAssembled();
    const Header header(archive);
    EXPECT_EQ(header.rootOffset, 127u);
    EXPECT_EQ(header.tileEntries, 3u);
    EXPECT_EQ(header.internalCompression, Compression::None);
    EXPECT_EQ(header.maxZoom, 2);
    EXPECT_EQ(header.minLat, -85.0);
    EXPECT_EQ(PMTiles::layoutEnd(header), archive.size());
    EXPECT_EQ(PMTiles::findTile(archive, 0), "zoom");
    EXPECT_EQ(PMTiles::findTile(archive, PMTiles::tileId(1, 0, 0)), "un");
    EXPECT_EQ(PMTiles::findTile(archive, PMTiles::tileId(1, 0, 1)), "un") << "second tile of the run";
    EXPECT_EQ(PMTiles::findTile(archive, 3), std::nullopt) << "past the run";
    EXPECT_EQ(PMTiles::findTile(archive, PMTiles::tileId(2, 0, 0)), "un");
    EXPECT_EQ(PMTiles::findTile(archive, 6), std::nullopt) << "past the last entry";
}

/**
 * A chart tile's pixels as paints (LandTiles::Paint) by the chart's colours, read by Qt's PNG
 * reader; 255 where a pixel has another colour, nothing when the tile does not read.
 */
std::vector<std::uint8_t> chartPaints(std::string_view png)
{
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar *>(png.data()), int(png.size()), "PNG")
        || image.size() != QSize(ChartArchive::kTileSize, ChartArchive::kTileSize))
        return {};
    std::vector<std::uint8_t> paints;
    paints.reserve(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto found = std::ranges::find(ChartArchive::kColours, image.pixel(x, y) & 0xffffff);
            paints.push_back(found == std::end(ChartArchive::kColours) ? 255 : std::uint8_t(found - std::begin(ChartArchive::kColours)));
        }
    }
    return paints;
}

/** The chart's tile z/x/y holds the land file's drawing of that tile, in the chart's colours. */
void expectLandFileTile(const std::string &archive, int z, std::uint64_t x, std::uint64_t y)
{
    SCOPED_TRACE(std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y));
    const std::optional<std::string_view> tile = PMTiles::findTile(archive, PMTiles::tileId(z, x, y));
    ASSERT_TRUE(tile);
    const std::optional<std::vector<std::uint8_t>> drawn = LandTiles::paintTile(z, int(x), int(y));
    ASSERT_TRUE(drawn) << "the land file reads";
    const std::vector<std::uint8_t> paints = chartPaints(*tile);
    ASSERT_EQ(paints.size(), drawn->size());
    const auto first = std::ranges::mismatch(paints, *drawn);
    EXPECT_TRUE(first.in1 == paints.end()) << "pixel " << (first.in1 - paints.begin()) << ": " << int(*first.in1)
                                           << " where the land file draws " << int(*first.in2);
}

TEST(PMTilesArchive, DevserverSampleChartHoldsItsTwentyOnePngTiles)
{
    const std::string archive = ChartArchive::build();
    const Header header(archive);
    EXPECT_EQ(header.internalCompression, Compression::Gzip);
    EXPECT_EQ(header.tileCompression, Compression::None);
    EXPECT_EQ(header.tileType, 2);
    EXPECT_EQ(header.maxZoom, ChartArchive::kMaxZoom);
    EXPECT_EQ(header.addressedTiles, 21u);
    EXPECT_NO_THROW(PMTiles::checkLayout(header, archive.size()));
    const std::string metadata = PMTiles::decompress(archive.substr(header.metadataOffset, header.metadataLength), Compression::Gzip);
    EXPECT_NE(metadata.find("\"format\":\"png\""), std::string::npos) << metadata;
    std::string lastTile;
    for (int z = 0; z <= ChartArchive::kMaxZoom; ++z) {
        for (std::uint64_t x = 0; x < (1u << z); ++x) {
            for (std::uint64_t y = 0; y < (1u << z); ++y) {
                const std::optional<std::string_view> tile = PMTiles::findTile(archive, PMTiles::tileId(z, x, y));
                ASSERT_TRUE(tile) << z << "/" << x << "/" << y;
                EXPECT_EQ(tile->substr(0, 8), "\x89PNG\r\n\x1a\n");
                expectLandFileTile(archive, z, x, y);
            }
        }
    }
    EXPECT_EQ(PMTiles::findTile(archive, PMTiles::tileId(3, 0, 0)), std::nullopt);
}

/** The devserver's coast chart over its bounds, at zooms 0 to `maxZoom`: a call a tile. */
void forCoastTiles(int fromZoom, int maxZoom, const double bounds[4], const std::function<void(int, std::uint64_t, std::uint64_t)> &each)
{
    for (int z = fromZoom; z <= maxZoom; ++z) {
        for (std::uint64_t x = TileMath::x(bounds[0], z); x <= TileMath::x(bounds[2], z); ++x) {
            for (std::uint64_t y = TileMath::y(bounds[3], z); y <= TileMath::y(bounds[1], z); ++y)
                each(z, x, y);
        }
    }
}

// Only the tiles the coast crosses are drawn, the others being one tile of sea or of land: every
// tile must still be the land file's own drawing of it, in the chart's colours.
TEST(PMTilesArchive, DevserverCoastChartIsTheLandFileWithItsWholeTilesStoredOnce)
{
    const std::string archive = ChartArchive::buildCoast();
    const Header header(archive);
    std::uint64_t tiles = 0;
    forCoastTiles(0, ChartArchive::kCoastMaxZoom, ChartArchive::kCoastBounds, [&](int, std::uint64_t, std::uint64_t) { ++tiles; });
    EXPECT_EQ(header.addressedTiles, tiles);
    EXPECT_EQ(header.tileEntries, tiles) << "an entry a tile, as the extracts' tests read them";
    EXPECT_TRUE(header.clustered);
    EXPECT_NO_THROW(PMTiles::checkLayout(header, archive.size()));

    // The wide views whole, then the coast from Penmarc'h to Lorient, with the sea off it and the land behind.
    forCoastTiles(0, 8, ChartArchive::kCoastBounds, [&](int z, std::uint64_t x, std::uint64_t y) { expectLandFileTile(archive, z, x, y); });
    constexpr double kCornouaille[4] = {-4.45, 47.6, -3.3, 48.0};
    forCoastTiles(9, ChartArchive::kCoastMaxZoom, kCornouaille,
                  [&](int z, std::uint64_t x, std::uint64_t y) { expectLandFileTile(archive, z, x, y); });

    // Open sea off Galicia and Cornwall, fields of the Beauce and of Berry: each pair one stored tile.
    const auto stored = [&](double lon, double lat) {
        const int z = ChartArchive::kCoastMaxZoom;
        const std::optional<std::string_view> tile =
            PMTiles::findTile(archive, PMTiles::tileId(z, TileMath::x(lon, z), TileMath::y(lat, z)));
        EXPECT_TRUE(tile) << lon << ", " << lat;
        return tile ? std::pair(tile->data(), chartPaints(*tile)) : std::pair(nullptr, std::vector<std::uint8_t>());
    };
    struct Pair
    {
        const char *name;
        double lon1, lat1, lon2, lat2;
        LandTiles::Paint paint;
    };
    for (const Pair &pair : {Pair{"sea", -11.5, 43.5, -6.5, 49.5, LandTiles::Paint::Sea},
                             Pair{"land", 1.5, 48.2, 1.8, 46.9, LandTiles::Paint::Land}}) {
        SCOPED_TRACE(pair.name);
        const auto [one, paints] = stored(pair.lon1, pair.lat1);
        EXPECT_EQ(one, stored(pair.lon2, pair.lat2).first);
        EXPECT_TRUE(std::ranges::all_of(paints, [&](std::uint8_t paint) { return paint == std::uint8_t(pair.paint); }));
    }
}

/**
 * Every tile of zoom `z` (7 or more: leaf directories), of lengths drawn from a fixed sequence so
 * that gzip cannot squeeze their directory into the root's 16 KiB.
 */
std::vector<TestArchive::Tile> leafTiles(int z)
{
    std::vector<TestArchive::Tile> tiles;
    std::uint64_t state = 99;
    for (std::uint64_t x = 0; x < (1u << z); ++x) {
        for (std::uint64_t y = 0; y < (1u << z); ++y) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            tiles.push_back({{z, x, y}, "tuile " + std::to_string(x) + "/" + std::to_string(y) + std::string((state >> 33) % 300, 'p')});
        }
    }
    return tiles;
}

TEST(PMTilesArchive, LeavesAndGzipTilesAreFoundThroughTheRoot)
{
    struct Variant
    {
        Compression internal;
        Compression tiles;
        int z;
    };
    for (const Variant variant : {Variant{Compression::None, Compression::Gzip, 7}, Variant{Compression::Gzip, Compression::None, 8}}) {
        const std::vector<TestArchive::Tile> tiles = leafTiles(variant.z);
        const std::string archive = TestArchive::write(tiles, {variant.internal, variant.tiles});
        const Header header(archive);
        ASSERT_GT(header.leafLength, 0u) << "zoom " << variant.z << " does not fit a 16 KiB root";
        for (const TestArchive::Tile &tile : {tiles.front(), tiles[4000], tiles.back()}) {
            const std::optional<std::string_view> stored = PMTiles::findTile(archive, PMTiles::tileId(variant.z, tile.at.x, tile.at.y));
            ASSERT_TRUE(stored);
            EXPECT_EQ(PMTiles::decompress(*stored, variant.tiles), tile.bytes);
        }
        EXPECT_EQ(PMTiles::findTile(archive, PMTiles::tileId(variant.z + 1, 0, 0)), std::nullopt);
    }
}

struct LayoutCase
{
    std::string name;
    std::function<void(Header &)> change;
    std::string message;
    friend void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }
};
class PMTilesLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};
TEST_P(PMTilesLayoutTest, JudgesTheSectionsBeforeReading)
{
    Header header;
    header.rootLength = 100;
    header.metadataOffset = 227;
    header.metadataLength = 50;
    header.leafOffset = 277;
    header.dataOffset = 277;
    header.dataLength = 1000;
    GetParam().change(header);
    std::string message = "(no error)";
    try {
        PMTiles::checkLayout(header, 1277);
    } catch (const PMTiles::FormatError &error) {
        message = error.message();
    }
    EXPECT_EQ(message, GetParam().message);
}
INSTANTIATE_TEST_SUITE_P(
    Layouts, PMTilesLayoutTest,
    ::testing::Values(
        LayoutCase{"Whole", [](Header &) {}, "(no error)"},
        LayoutCase{"EmptySectionAnywhere", [](Header &h) { h.leafOffset = 1u << 30; }, "(no error)"},
        LayoutCase{"DataPastTheEnd", [](Header &h) { h.dataLength = 1001; }, "Archive PMTiles incomplète."},
        LayoutCase{"RootOverTheHeader", [](Header &h) { h.rootOffset = 100; }, "Archive PMTiles invalide."},
        LayoutCase{"RootIntoMetadata", [](Header &h) { h.rootLength = 101; }, "Archive PMTiles invalide."},
        LayoutCase{"DataOverMetadata", [](Header &h) { h.dataOffset = 250; }, "Archive PMTiles invalide."},
        LayoutCase{"SumPastTheLargest", [](Header &h) { h.dataOffset = ~std::uint64_t(0); }, "Archive PMTiles invalide."}),
    [](const auto &info) { return info.param.name; });

TEST(PMTilesLayout, DirectoriesAndMetadataOverTheirCapsAreRefused)
{
    Header header;
    header.rootLength = PMTiles::kMaxDirectoryBytes + 1;
    EXPECT_THROW(PMTiles::checkLayout(header, ~std::uint64_t(0)), PMTiles::FormatError);
    header.rootLength = 10;
    header.metadataOffset = 137;
    header.metadataLength = PMTiles::kMaxMetadataBytes + 1;
    EXPECT_THROW(PMTiles::checkLayout(header, ~std::uint64_t(0)), PMTiles::FormatError);
}

// ---- hostile archives -----------------------------------------------------------------------

/** A well-formed archive of two tiles whose parts a case replaces. */
struct Parts
{
    Header header;
    std::string root;
    std::string metadata = "{}";
    std::string leaves;
    std::string data = "ab";

    std::string assemble()
    {
        header.rootLength = root.size();
        header.metadataOffset = header.rootOffset + root.size();
        header.metadataLength = metadata.size();
        header.leafOffset = header.metadataOffset + metadata.size();
        header.leafLength = leaves.size();
        header.dataOffset = header.leafOffset + leaves.size();
        header.dataLength = data.size();
        return header.data() + root + metadata + leaves + data;
    }
};

Parts twoTiles()
{
    Parts parts;
    parts.header.internalCompression = Compression::None;
    parts.root = PMTiles::encodeDirectory({{0, 0, 1, 1}, {1, 1, 1, 1}});
    return parts;
}

/**
 * A raw DEFLATE stream that inflates to 4 GiB of zeros (4 MB of it): 64 copies of 64 MiB of zeros
 * compressed and flushed to a byte boundary without a final block, then an empty final block.
 */
std::string fourGibibyteStream()
{
    const std::string zeros(64u << 20, '\0');
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE), Z_OK); // runs of 258 zeros
    std::string block(deflateBound(&z, uLong(zeros.size())), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = uInt(block.size());
    EXPECT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
    block.resize(block.size() - z.avail_out);
    deflateEnd(&z);
    std::string stream;
    for (int i = 0; i < 64; ++i)
        stream += block;
    return stream + Bytes::of({0x03, 0x00});
}

struct HostileCase
{
    std::string name;
    std::function<std::string()> archive;
    std::string message;
    friend void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }
};
class PMTilesHostileArchiveTest : public ::testing::TestWithParam<HostileCase>
{
};

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_P(PMTilesHostileArchiveTest, FailsInFrenchWithinItsMemory)
{
    const std::string archive = GetParam().archive();
    const long before = peakResidentKiB();
    EXPECT_EQ(archiveError(archive, 1), GetParam().message);
    // The peak only ever grows: whatever the case took past the process's earlier peak shows here.
    EXPECT_LT(peakResidentKiB() - before, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, PMTilesHostileArchiveTest,
    ::testing::Values(
        HostileCase{"Control", [] { return twoTiles().assemble(); }, "(no error)"},
        HostileCase{"BadMagic", [] { return "PMTilez" + twoTiles().assemble().substr(7); }, "Archive PMTiles illisible."},
        HostileCase{"VersionTwo",
                    [] {
                        std::string a = twoTiles().assemble();
                        a[7] = 2;
                        return a;
                    },
                    "Version PMTiles non prise en charge."},
        HostileCase{"VersionFour",
                    [] {
                        std::string a = twoTiles().assemble();
                        a[7] = 4;
                        return a;
                    },
                    "Version PMTiles non prise en charge."},
        HostileCase{"RootPastTheEnd",
                    [] {
                        Parts p = twoTiles();
                        std::string a = p.assemble();
                        p.header.rootOffset = 1u << 20;
                        return p.header.data() + a.substr(127);
                    },
                    "Archive PMTiles incomplète."},
        HostileCase{"TileDataOverlapsTheRoot",
                    [] {
                        Parts p = twoTiles();
                        std::string a = p.assemble();
                        p.header.dataOffset = p.header.rootOffset;
                        return p.header.data() + a.substr(127);
                    },
                    "Archive PMTiles invalide."},
        HostileCase{"TwoToTheFortyEntries",
                    [] {
                        Parts p = twoTiles();
                        p.root.clear();
                        PMTiles::appendVarint(p.root, std::uint64_t(1) << 40);
                        p.root += std::string(1000, '\x01');
                        return p.assemble();
                    },
                    "Répertoire PMTiles invalide."},
        HostileCase{"KilobyteAnnouncingFourGigabytes",
                    [] {
                        Parts p = twoTiles();
                        p.header.internalCompression = Compression::Gzip;
                        p.root = Gzip::compress(p.root + std::string(1000, '\0'));
                        for (int i = 1; i <= 4; ++i)
                            p.root[p.root.size() - std::size_t(i)] = '\xff'; // the trailer says 4 GiB
                        return p.assemble();
                    },
                    "(no error)"}, // the length field is never believed: the root inflates as it is
        HostileCase{"InflatesToFourGibibytes",
                    [] {
                        Parts p = twoTiles();
                        p.header.internalCompression = Compression::Gzip;
                        p.root = Bytes::of({0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0xFF}) + fourGibibyteStream() + std::string(8, '\0');
                        return p.assemble();
                    },
                    "Données compressées trop volumineuses."},
        HostileCase{"LeafPointingAtItself",
                    [] {
                        Parts p = twoTiles();
                        p.leaves = PMTiles::encodeDirectory({{0, 0, 0, 0}});
                        // The leaf is a pointer to its own bytes: 0 to its length.
                        p.leaves = PMTiles::encodeDirectory({{0, 0, std::uint32_t(p.leaves.size()), 0}});
                        p.root = PMTiles::encodeDirectory({{0, 0, std::uint32_t(p.leaves.size()), 0}});
                        return p.assemble();
                    },
                    "Répertoire PMTiles invalide."},
        HostileCase{"LeafPastItsSection",
                    [] {
                        Parts p = twoTiles();
                        p.leaves = PMTiles::encodeDirectory({{0, 0, 1, 1}});
                        p.root = PMTiles::encodeDirectory({{0, 1, std::uint32_t(p.leaves.size()), 0}});
                        return p.assemble();
                    },
                    "Répertoire PMTiles invalide."},
        HostileCase{"TilePastTheData",
                    [] {
                        Parts p = twoTiles();
                        p.root = PMTiles::encodeDirectory({{0, 0, 1, 1}, {1, 1, 2, 1}});
                        return p.assemble();
                    },
                    "Répertoire PMTiles invalide."},
        HostileCase{"BrotliDirectories",
                    [] {
                        Parts p = twoTiles();
                        p.header.internalCompression = Compression::Brotli;
                        return p.assemble();
                    },
                    "Compression PMTiles non prise en charge."}),
    [](const auto &info) { return info.param.name; });

} // namespace
