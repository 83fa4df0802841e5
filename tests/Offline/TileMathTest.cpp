#include "Offline/TileMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TileMathCase
{
    std::string name;
    double degrees;
    int z;
    std::uint64_t expected;
    friend void PrintTo(const TileMathCase &c, std::ostream *os) { *os << c.name; }
};

class TileMathColumnTest : public ::testing::TestWithParam<TileMathCase>
{
};
TEST_P(TileMathColumnTest, Column)
{
    EXPECT_EQ(TileMath::x(GetParam().degrees, GetParam().z), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Columns, TileMathColumnTest,
    ::testing::Values(TileMathCase{"AntimeridianEastClamped", 180, 3, 7}, TileMathCase{"AntimeridianWestZoom0", -180, 0, 0},
                      TileMathCase{"AntimeridianWest", -180, 3, 0}, TileMathCase{"Greenwich", 0, 1, 1},
                      TileMathCase{"JustWestOfGreenwich", -0.0001, 1, 0}, TileMathCase{"Brest", -4.49, 10, 499},
                      TileMathCase{"BeyondEast", 540, 4, 15}, TileMathCase{"BeyondWest", -540, 4, 0},
                      TileMathCase{"NotANumber", kNaN, 5, 0}, TileMathCase{"Zoom31East", 180, 31, (std::uint64_t(1) << 31) - 1}),
    [](const auto &info) { return info.param.name; });

class TileMathRowTest : public ::testing::TestWithParam<TileMathCase>
{
};
TEST_P(TileMathRowTest, Row)
{
    EXPECT_EQ(TileMath::y(GetParam().degrees, GetParam().z), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Rows, TileMathRowTest,
    ::testing::Values(TileMathCase{"EquatorZoom1", 0, 1, 1}, TileMathCase{"NearNorthPole", 89, 3, 0},
                      TileMathCase{"SouthPole", -90, 3, 7}, TileMathCase{"NorthPole", 90, 3, 0},
                      TileMathCase{"MercatorEdgeNorth", 85.0511, 8, 0}, TileMathCase{"MercatorEdgeSouth", -85.0511, 8, 255},
                      TileMathCase{"Brest", 48.39, 10, 354}, TileMathCase{"JustNorthOfEquator", 0.0001, 1, 0},
                      TileMathCase{"NotANumber", kNaN, 5, 0}),
    [](const auto &info) { return info.param.name; });

} // namespace
