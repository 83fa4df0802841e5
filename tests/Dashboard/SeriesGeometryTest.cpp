// The value span, round axis values and placement of a series in a plot.

#include "Dashboard/SeriesGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct AxisValuesCase
{
    std::string name;
    SeriesGeometry::Span values;
    std::vector<double> expected;
    friend void PrintTo(const AxisValuesCase &c, std::ostream *os) { *os << c.name; }
};

class SeriesAxisValuesTest : public ::testing::TestWithParam<AxisValuesCase> {};

TEST_P(SeriesAxisValuesTest, PicksRoundValuesInside)
{
    const auto &c = GetParam();
    const auto values = SeriesGeometry::axisValues(c.values, 4);
    ASSERT_EQ(values.size(), c.expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], c.expected[i], 1e-9) << i;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SeriesAxisValuesTest, ::testing::Values(
    AxisValuesCase{"HeadingAcrossNorth", {340, 380}, {340, 350, 360, 370, 380}},
    AxisValuesCase{"SpeedInKnots", {6.2, 7.9}, {6.5, 7.0, 7.5}},
    AxisValuesCase{"SignedAngles", {-50, 50}, {-50, 0, 50}},
    AxisValuesCase{"EmptySpan", {3, 3}, {}},
    AxisValuesCase{"InfiniteSpan", {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}, {}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(SeriesGeometryTest, ValueSpanSkipsGapsAndWidensAFlatSeries)
{
    const std::vector<SeriesPoint> points{{0, 4.0},
                                          {1, std::nullopt},
                                          {2, std::numeric_limits<double>::quiet_NaN()},
                                          {3, 4.0}};
    EXPECT_EQ(SeriesGeometry::valueSpan(points), (SeriesGeometry::Span{3, 5}));
    EXPECT_EQ(SeriesGeometry::valueSpan(std::vector<SeriesPoint>{{0, std::nullopt}}), std::nullopt);
}

TEST(SeriesGeometryTest, PlacesTimesAcrossAndValuesUp)
{
    const std::vector<SeriesPoint> points{{0, 0.0}, {50, std::nullopt}, {100, 10.0}};
    const QPolygonF placed = SeriesGeometry::place(points, QRectF(0, 0, 200, 100), {0, 100}, {0, 10});
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed[0], QPointF(0, 100));
    EXPECT_EQ(placed[1], QPointF(200, 0));
    EXPECT_TRUE(SeriesGeometry::place(points, QRectF(0, 0, 0, 0), {0, 100}, {0, 10}).isEmpty());
}

} // namespace
