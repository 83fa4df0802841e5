#include "Offline/PMTiles.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using PMTiles::TileXYZ;

struct TileIdCase
{
    std::string name;
    TileXYZ tile;
    std::uint64_t id;
    friend void PrintTo(const TileIdCase &c, std::ostream *os) { *os << c.name; }
};
class PMTilesTileIdTest : public ::testing::TestWithParam<TileIdCase>
{
};
TEST_P(PMTilesTileIdTest, MapsBothWays)
{
    const TileXYZ &tile = GetParam().tile;
    EXPECT_EQ(PMTiles::tileId(tile.z, tile.x, tile.y), GetParam().id);
    EXPECT_EQ(PMTiles::tileXYZ(GetParam().id), tile);
}
INSTANTIATE_TEST_SUITE_P(
    Published, PMTilesTileIdTest,
    ::testing::Values(TileIdCase{"Zoom0", {0, 0, 0}, 0}, TileIdCase{"Zoom1First", {1, 0, 0}, 1},
                      TileIdCase{"Zoom1Second", {1, 0, 1}, 2}, TileIdCase{"Zoom1Third", {1, 1, 1}, 3},
                      TileIdCase{"Zoom1Fourth", {1, 1, 0}, 4}, TileIdCase{"Zoom2First", {2, 0, 0}, 5},
                      TileIdCase{"Zoom2Last", {2, 3, 0}, 20}, TileIdCase{"Zoom3First", {3, 0, 0}, 21},
                      // The Hilbert curve of zoom 31 ends at its top right tile, the largest id there is.
                      TileIdCase{"Zoom31Last", {31, (std::uint64_t(1) << 31) - 1, 0}, PMTiles::kTileIdEnd - 1},
                      TileIdCase{"Zoom31First", {31, 0, 0}, (PMTiles::kTileIdEnd - 1) / 4}),
    [](const auto &info) { return info.param.name; });

TEST(PMTilesTileId, EveryTileUpToZoom7HasItsOwnIdInOrder)
{
    std::set<std::uint64_t> seen;
    for (int z = 0; z <= 7; ++z) {
        const std::uint64_t n = std::uint64_t(1) << z;
        for (std::uint64_t x = 0; x < n; ++x) {
            for (std::uint64_t y = 0; y < n; ++y) {
                const std::uint64_t id = PMTiles::tileId(z, x, y);
                EXPECT_TRUE(seen.insert(id).second) << z << "/" << x << "/" << y;
                ASSERT_EQ(PMTiles::tileXYZ(id), (TileXYZ{z, x, y}));
            }
        }
    }
    // Every id from 0 on is a tile: the zooms fill the ids one after the other.
    EXPECT_EQ(*seen.rbegin(), seen.size() - 1);
}

TEST(PMTilesTileId, HighZoomsRoundTripAtTheirCorners)
{
    for (const int z : {20, 26, 29, 30, 31}) {
        const std::uint64_t last = (std::uint64_t(1) << z) - 1;
        for (const auto &[x, y] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 0}, {last, last}, {0, last}, {last, 0}, {last / 3, last / 7}})
            EXPECT_EQ(PMTiles::tileXYZ(PMTiles::tileId(z, x, y)), (TileXYZ{z, x, y})) << z << "/" << x << "/" << y;
    }
}

TEST(PMTilesTileId, TilesPastZoom31OrOutsideTheirZoomAreRefused)
{
    const auto refused = [](auto run) {
        try {
            run();
        } catch (const PMTiles::FormatError &error) {
            return error.message() == "Tuile PMTiles hors limites.";
        }
        return false;
    };
    EXPECT_TRUE(refused([] { (void)PMTiles::tileId(32, 0, 0); })) << "would wrap into zoom 0";
    EXPECT_TRUE(refused([] { (void)PMTiles::tileId(-1, 0, 0); }));
    EXPECT_TRUE(refused([] { (void)PMTiles::tileId(2, 4, 0); }));
    EXPECT_TRUE(refused([] { (void)PMTiles::tileId(2, 0, 4); }));
    EXPECT_TRUE(refused([] { (void)PMTiles::tileId(31, std::uint64_t(1) << 31, 0); }));
    EXPECT_TRUE(refused([] { (void)PMTiles::tileXYZ(PMTiles::kTileIdEnd); }));
    EXPECT_TRUE(refused([] { (void)PMTiles::tileXYZ(~std::uint64_t(0)); }));
}

} // namespace
