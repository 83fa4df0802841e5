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
    // gtest finds this by argument lookup and prints the case's name instead of its raw bytes.
    friend void PrintTo(const AxisValuesCase &c, std::ostream *os) { *os << c.name; }
};

class SeriesAxisValuesTest : public ::testing::TestWithParam<AxisValuesCase> {};

TEST_P(SeriesAxisValuesTest, PicksRoundValuesInside)
{
    const auto &c = GetParam();
    // The 4 is no hard limit on the count: 340 to 380 expects five values. Values stay within the
    // span, so 6.2 to 7.9 in steps of 0.5 starts at 6.5 and ends at 7.5.
    const auto values = SeriesGeometry::axisValues(c.values, 4);
    // Fatal on purpose, since the loop below indexes both lists by the same position.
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
    // The missing value and the NaN are skipped, leaving 4 and 4. That span has no height, so it
    // grows by 1 on each side to 3 to 5.
    EXPECT_EQ(SeriesGeometry::valueSpan(points), (SeriesGeometry::Span{3, 5}));
    // Without a single value there is no span at all, as opposed to an empty one.
    EXPECT_EQ(SeriesGeometry::valueSpan(std::vector<SeriesPoint>{{0, std::nullopt}}), std::nullopt);
}

TEST(SeriesGeometryTest, PlacesTimesAcrossAndValuesUp)
{
    const std::vector<SeriesPoint> points{{0, 0.0}, {50, std::nullopt}, {100, 10.0}};
    const QPolygonF placed = SeriesGeometry::place(points, QRectF(0, 0, 200, 100), {0, 100}, {0, 10});
    ASSERT_EQ(placed.size(), 2);
    // Item coordinates grow downwards, so the lowest value, 0, lands at y = 100 and the highest,
    // 10, at y = 0. The point at time 50 has no value and is dropped.
    EXPECT_EQ(placed[0], QPointF(0, 100));
    EXPECT_EQ(placed[1], QPointF(200, 0));
    EXPECT_TRUE(SeriesGeometry::place(points, QRectF(0, 0, 0, 0), {0, 100}, {0, 10}).isEmpty());
}

TEST(SeriesGeometryTest, RunsBreakAtAGapLongerThanTheSampling)
{
    // Every 10 s, then nothing for 11 minutes, then every 10 s again.
    std::vector<SeriesPoint> points;
    // Both ends are included, giving 13 points per loop; the last here is at 120 s and the next
    // loop starts at 780 s.
    for (qint64 t = 0; t <= 120'000; t += 10'000)
        points.push_back({t, double(t) / 1000});
    for (qint64 t = 780'000; t <= 900'000; t += 10'000)
        points.push_back({t, double(t) / 1000});
    // With samples 10 s apart the limit is the minimum itself, and the 660 s hole exceeds it.
    EXPECT_EQ(SeriesGeometry::gapLimit(points), SeriesGeometry::kMinGapMs);
    // 900 pixels for 900 s make one pixel a second, so the x positions below read as seconds.
    const auto runs = SeriesGeometry::placeRuns(points, QRectF(0, 0, 900, 100), {0, 900'000}, {0, 900});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].size(), 13);
    EXPECT_EQ(runs[1].size(), 13);
    EXPECT_EQ(runs[0].last().x(), 120);
    EXPECT_EQ(runs[1].first().x(), 780);

    // Samples six minutes apart, as a day thinned to 240 points, make one run; points without
    // a value are left out of it, not a break.
    std::vector<SeriesPoint> thinned;
    // The point at 12 minutes has no value, so its neighbours at 6 and 18 minutes stand 12 minutes
    // apart. That is longer than the hole that split the series above, yet one run is expected.
    for (qint64 t = 0; t <= 3'600'000; t += 360'000)
        thinned.push_back({t, t == 720'000 ? std::nullopt : std::optional(1.0)});
    EXPECT_EQ(SeriesGeometry::placeRuns(thinned, QRectF(0, 0, 100, 100), {0, 3'600'000}, {0, 2}).size(), 1u);
    EXPECT_TRUE(SeriesGeometry::placeRuns(thinned, QRectF(), {0, 3'600'000}, {0, 2}).empty());
}

} // namespace
