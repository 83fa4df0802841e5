/*
 * These tests read vector tiles back from RouterLandTiles::tile and check that what a map would
 * paint as land agrees with RouterLand's own answers. A small protocol buffer reader turns the
 * bytes into rings with a level, and an even-odd fill over those rings gives the level painted at
 * a point. Odd levels count as land, even ones, 0 included, as water. All the tests share one land
 * data set, loaded on first use.
 */
#include "Routing/Router/RouterLandTiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The static is initialised on the first call and kept until the program ends, so the tests share
// one load and the returned reference stays valid.
const RouterLand &ltLand()
{
    static const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    return *land;
}

/** A tile read back: its features as the map reads them. */
struct LtFeature
{
    int type = 0;
    // Stays 0, which counts as water, unless the feature's tags point at a value.
    int level = 0;
    std::vector<std::vector<std::pair<double, double>>> paths;
};

struct LtTile
{
    // Remains 0 if the layer names no extent, so a test comparing it with kExtent also notices an
    // empty tile.
    int extent = 0;
    std::vector<LtFeature> features;
};

/** A protocol buffer reader over one message. */
struct LtReader
{
    // Both pointers borrow from the decoded byte array, which must outlive the reader and every
    // reader cut from it.
    const char *at;
    const char *end;
    // Seven bits per byte, lowest group first; a set high bit announces another byte. The bytes
    // 0x80 0x20 give 0 + (32 << 7) = 4096.
    quint64 varint()
    {
        quint64 v = 0;
        for (int shift = 0; at < end; shift += 7) {
            const auto byte = quint8(*at++);
            v |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        return v;
    }
    // Reads a length, hands out a reader over that many bytes and steps past them. The outer
    // reader is therefore at the next field whether or not the inner one is read to its end.
    LtReader sub()
    {
        const auto n = qint64(varint());
        LtReader inner{at, at + n};
        at += n;
        return inner;
    }
    std::vector<quint32> packed()
    {
        LtReader inner = sub();
        std::vector<quint32> out;
        while (inner.at < inner.end)
            out.push_back(quint32(inner.varint()));
        return out;
    }
};

// Walks tile, layer and feature in nested loops, one reader per level. Features wait beside their
// raw tags until the layer has been read to its end, since the values those tags index may come
// after them.
LtTile ltDecode(const QByteArray &bytes)
{
    LtTile tile;
    LtReader top{bytes.constData(), bytes.constData() + bytes.size()};
    while (top.at < top.end) {
        const quint64 key = top.varint();
        // A key is the field number shifted by three bits plus the wire type, here field 3,
        // length-delimited: 26. Nothing but layers is expected at the top.
        EXPECT_EQ(key, (3u << 3) | 2u);
        LtReader layer = top.sub();
        std::vector<quint64> values;
        std::vector<std::pair<std::vector<quint32>, LtFeature>> features;
        while (layer.at < layer.end) {
            const quint64 k = layer.varint();
            const int field = int(k >> 3);
            // Wire type 0 is a plain varint. It is read even when the field is of no interest, or
            // the next key would be taken from the middle of the stream.
            if ((k & 7) == 0) {
                const quint64 v = layer.varint();
                if (field == 5)
                    tile.extent = int(v);
                continue;
            }
            // Every other field is taken as length-delimited, so cutting it out here also skips
            // the ones no branch below handles.
            LtReader part = layer.sub();
            if (field == 4) {
                while (part.at < part.end) {
                    const quint64 vk = part.varint();
                    values.push_back((vk & 7) == 0 ? part.varint() : 0);
                }
            } else if (field == 2) {
                // Within a feature, field 3 is the geometry type, field 2 the tags, and whatever
                // else comes is read as the packed geometry.
                std::vector<quint32> tags;
                LtFeature f;
                while (part.at < part.end) {
                    const quint64 fk = part.varint();
                    if ((fk >> 3) == 3) {
                        f.type = int(part.varint());
                    } else if ((fk >> 3) == 2) {
                        tags = part.packed();
                    } else {
                        const std::vector<quint32> g = part.packed();
                        // The pen position starts at the tile's origin once per geometry and
                        // carries over from one ring to the next, because every coordinate is a
                        // step from the previous point.
                        double x = 0;
                        double y = 0;
                        for (size_t i = 0; i < g.size();) {
                            // A command packs its kind in the low three bits and its repeat count
                            // above them: 9 is kind 1, once; 26 is kind 2, three times.
                            const quint32 id = g[i] & 7;
                            const quint32 count = g[i++] >> 3;
                            // Closing a ring carries no coordinates, so nothing more is consumed.
                            // The first point is not repeated either; ltPaintedLevel joins the
                            // last point to the first.
                            if (id == 7)
                                continue;
                            if (id == 1)
                                f.paths.emplace_back();
                            for (quint32 c = 0; c < count; ++c) {
                                // Undoes the zigzag coding that keeps small negative steps short:
                                // 1 becomes -1, 2 becomes 1 and 3 becomes -2.
                                const auto zz = [](quint32 v) { return double((qint64(v) >> 1) ^ -(qint64(v) & 1)); };
                                x += zz(g[i++]);
                                y += zz(g[i++]);
                                f.paths.back().emplace_back(x, y);
                            }
                        }
                    }
                }
                features.emplace_back(tags, f);
            }
        }
        for (auto &[tags, f] : features) {
            // Tags come as a key index and a value index; one pair is expected, and its second
            // number picks the level among the layer's values. Otherwise the level stays 0.
            if (tags.size() == 2 && tags[1] < values.size())
                f.level = int(values[tags[1]]);
            tile.features.push_back(f);
        }
    }
    return tile;
}

/** The level the map paints at a point of the tile: the last filled feature holding it. */
int ltPaintedLevel(const LtTile &tile, double px, double py)
{
    int level = 0;
    for (const LtFeature &f : tile.features) {
        // Type 3 is a polygon; points and lines fill nothing.
        if (f.type != 3)
            continue;
        // Even-odd rule: each edge crossed by a ray from the point flips the answer. The flag runs
        // over all rings of a feature, so a ring inside another cuts a hole.
        bool inside = false;
        for (const auto &ring : f.paths)
            for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                const auto [xi, yi] = ring[i];
                const auto [xj, yj] = ring[j];
                // The first test is true only when the edge's ends lie on different sides of the
                // ray, which also keeps the division from meeting yj equal to yi.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
        if (inside)
            level = f.level;
    }
    return level;
}

struct LtTileOf
{
    int x;
    int y;
    double fx;
    double fy;
};

// Web Mercator: 2^z tiles each way, columns counted from 180° west and rows from the north. At
// zoom 10, longitude -8 gives 172 / 360 × 1024 = 489.24, hence column 489.
LtTileOf ltTileOf(int z, double lat, double lon)
{
    const double n = std::exp2(z);
    const double fx = (lon + 180) / 360 * n;
    const double s = std::sin(lat * std::numbers::pi / 180);
    const double fy = (0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi)) * n;
    return {int(std::floor(fx)), int(std::floor(fy)), fx, fy};
}

struct LtPlace
{
    const char *name;
    double lat;
    double lon;
    int z;
};

void PrintTo(const LtPlace &p, std::ostream *os) { *os << p.name << " z" << p.z; }

class RouterLandTilesPlaceTest : public ::testing::TestWithParam<LtPlace>
{
};

// Over the tile of each place, a grid of points: the map paints land exactly where the router
// finds land, away from the coast by the tile's rounding.
TEST_P(RouterLandTilesPlaceTest, PaintsLandWhereTheRouterFindsIt)
{
    const LtPlace &place = GetParam();
    const LtTileOf at = ltTileOf(place.z, place.lat, place.lon);
    const std::optional<QByteArray> bytes = RouterLandTiles::tile(ltLand(), place.z, at.x, at.y);
    // A refused tile ends the test here, before the optional is dereferenced.
    ASSERT_TRUE(bytes);
    const LtTile tile = ltDecode(*bytes);
    ASSERT_EQ(tile.extent, RouterLandTiles::kExtent);
    // a unit of the tile in miles, at the place; points within three units of the coast are not judged
    const double unitNm = 360.0 / std::exp2(place.z) / RouterLandTiles::kExtent * 60 * std::cos(place.lat * std::numbers::pi / 180);
    const double nearNm = 3 * unitNm;
    int land = 0;
    int sea = 0;
    constexpr int kSteps = 64;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            // Points sit at the middle of the cells of a 64 × 64 grid, so none falls on the tile's
            // edge.
            const double fx = at.x + (i + 0.5) / kSteps;
            const double fy = at.y + (j + 0.5) / kSteps;
            const double lon = fx / std::exp2(place.z) * 360 - 180;
            // The inverse of the projection in ltTileOf, taking the row back to a latitude.
            const double lat = std::atan(std::sinh(std::numbers::pi * (1 - 2 * fy / std::exp2(place.z)))) * 180 / std::numbers::pi;
            // Rounding to whole tile units can move the coast across such a point, so it is left
            // out and counts neither as land nor as sea.
            if (ltLand().coastDistanceNm(lat, lon, nearNm) < nearNm)
                continue;
            const bool routerLand = ltLand().onLand(lat, lon);
            const int level = ltPaintedLevel(tile, (i + 0.5) / kSteps * tile.extent, (j + 0.5) / kSteps * tile.extent);
            EXPECT_EQ(level % 2 == 1, routerLand) << lat << " " << lon << " level " << level;
            (routerLand ? land : sea) += 1;
        }
    // the place's own tile holds both
    EXPECT_GT(land, 0);
    // Without points of both kinds the comparison above could pass on a tile that is all land, all
    // sea or all skipped.
    EXPECT_GT(sea, 0);
}

// The names become part of the test names, which GoogleTest limits to letters, digits and
// underscores, hence no spaces or accents.
INSTANTIATE_TEST_SUITE_P(
    Coast, RouterLandTilesPlaceTest,
    ::testing::Values(LtPlace{"TasDePois", 48.251, -4.632, 12}, LtPlace{"Bananec", 47.730, -3.989, 12},
                      LtPlace{"Raguenes", 47.784, -3.800, 12}, LtPlace{"IleDumet", 47.412, -2.620, 12},
                      LtPlace{"GouletDeBrest", 48.331, -4.573, 12}, LtPlace{"GolfeDuMorbihan", 47.590, -2.800, 11},
                      LtPlace{"LacDHourtin", 45.150, -1.120, 10}, LtPlace{"Glenan", 47.720, -4.000, 9},
                      LtPlace{"Brittany", 48.000, -4.000, 8}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RouterLandTilesTest, AnInlandTileIsLandAndAnOpenSeaTileHoldsNothing)
{
    const LtTileOf inland = ltTileOf(10, 48.111, -1.680); // Rennes
    const LtTile land = ltDecode(*RouterLandTiles::tile(ltLand(), 10, inland.x, inland.y));
    // The points run along a diagonal of the tile, from (0, 4095) through (1000, 3095) to (4095,
    // 0), so two opposite corners must be filled too.
    for (const double p : {0.0, 1000.0, 2048.0, 4095.0})
        EXPECT_EQ(ltPaintedLevel(land, p, 4095 - p) % 2, 1) << p;
    const LtTileOf open = ltTileOf(10, 46.0, -8.0);
    const std::optional<QByteArray> sea = RouterLandTiles::tile(ltLand(), 10, open.x, open.y);
    // Open sea is a tile without features, not a refusal, which is what an empty optional stands
    // for.
    ASSERT_TRUE(sea);
    EXPECT_TRUE(ltDecode(*sea).features.empty());
}

TEST(RouterLandTilesTest, RefusesZoomsAndTilesOutsideItsRange)
{
    // Column 0 and row 0 are used here so that the zoom alone can cause the refusal.
    EXPECT_FALSE(RouterLandTiles::tile(ltLand(), RouterLandTiles::kMinZoom - 1, 0, 0));
    EXPECT_FALSE(RouterLandTiles::tile(ltLand(), RouterLandTiles::kMaxZoom + 1, 0, 0));
    // Zoom 8 has 256 columns and rows, 0 to 255: 256 and -1 fall just outside, and 255, 255 is the
    // last tile accepted.
    EXPECT_FALSE(RouterLandTiles::tile(ltLand(), 8, 256, 0));
    EXPECT_FALSE(RouterLandTiles::tile(ltLand(), 8, 0, -1));
    EXPECT_TRUE(RouterLandTiles::tile(ltLand(), 8, 255, 255));
}

} // namespace
