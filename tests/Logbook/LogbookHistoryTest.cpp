// The outing page's reading of its history: the track it maps, the chart series with their
// ids, elapsed minutes and angles, and the thinning of long histories.

#include "Logbook/LogbookHistory.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Epoch milliseconds handed to chartData as the start of the outing; the samples are stamped
// relative to it, so the expected minutes come out as small round numbers.
constexpr qint64 kChartStart = 1'700'000'000'000;
constexpr double kChartNaN = std::numeric_limits<double>::quiet_NaN();

/** A sample at `seconds` after the start with the given members. */
LogbookHistoryPoint chartSample(double seconds, std::optional<double> sog, std::optional<double> tws = std::nullopt,
                                std::optional<double> aws = std::nullopt, std::optional<double> twd = std::nullopt,
                                std::optional<double> cog = std::nullopt, std::optional<double> awa = std::nullopt)
{
    LogbookHistoryPoint point;
    // The product is in milliseconds, so half seconds survive the cast. Negative seconds give a
    // stamp before the start, which the BeforeTheStartIsZero case relies on.
    point.ts = kChartStart + qint64(seconds * 1000);
    point.lat = 47.6;
    point.lng = -3.4;
    point.sog = sog;
    point.tws = tws;
    point.aws = aws;
    point.twd = twd;
    point.cog = cog;
    point.awa = awa;
    return point;
}

struct ChartCase
{
    std::string name;
    std::vector<LogbookHistoryPoint> points;
    // The expected points in order, each as id, elapsed minutes, series name and value.
    std::vector<LogbookChartPoint> chart;
    friend void PrintTo(const ChartCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookChartDataTest : public ::testing::TestWithParam<ChartCase> {};

// In the first case the second sample has index 1 and two points are already listed, so its id is
// 8 × 1 + 2 = 10; with one point listed before it, as in AllSpeedsZeroStillDraw, it is 9. The true
// wind angle is the shorter way round between wind direction and course: 10 against 350 gives 20,
// not 340. Without those two the apparent angle stands in, without its sign and capped at 180.
TEST_P(LogbookChartDataTest, BuildsTheSeriesSampleBySample)
{
    EXPECT_EQ(LogbookHistory::chartData(GetParam().points, kChartStart), GetParam().chart);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Samples, LogbookChartDataTest, ::testing::Values(
    // Ids are 8 × the sample's index + the points already in the list.
    ChartCase{"IdsAreEightTimesTheIndexPlusTheCount",
              {chartSample(0, 5.0, 12.0), chartSample(60, 5.5)},
              {{0, 0, u"SOG"_s, 5.0}, {1, 0, u"TWS"_s, 12.0}, {10, 1, u"SOG"_s, 5.5}}},
    ChartCase{"FourSeriesInTheirOrder",
              {chartSample(0, 5.0, 12.0, 14.0, 10.0, 350.0)},
              {{0, 0, u"SOG"_s, 5.0}, {1, 0, u"TWS"_s, 12.0}, {2, 0, u"AWS"_s, 14.0}, {3, 0, u"TWA"_s, 20.0}}},
    ChartCase{"ThirtySecondsIsHalfAMinute", {chartSample(30, 5.0)}, {{0, 0.5, u"SOG"_s, 5.0}}},
    ChartCase{"BeforeTheStartIsZero", {chartSample(-600, 5.0)}, {{0, 0, u"SOG"_s, 5.0}}},
    ChartCase{"NegativeApparentAngle", {chartSample(0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, -135.0)},
              {{0, 0, u"TWA"_s, 135.0}}},
    ChartCase{"ApparentAngleCapped", {chartSample(0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, 200.0)},
              {{0, 0, u"TWA"_s, 180.0}}},
    ChartCase{"NoAngleWithoutWind", {chartSample(0, 5.0, std::nullopt, std::nullopt, 10.0)}, {{0, 0, u"SOG"_s, 5.0}}},
    ChartCase{"NaNValuesAreLeftOut", {chartSample(0, kChartNaN, std::numeric_limits<double>::infinity(), 3.0)},
              {{0, 0, u"AWS"_s, 3.0}}},
    ChartCase{"AllSpeedsZeroStillDraw", {chartSample(0, 0.0), chartSample(60, 0.0)},
              {{0, 0, u"SOG"_s, 0.0}, {9, 1, u"SOG"_s, 0.0}}},
    ChartCase{"NoPoints", {}, {}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct ThinningCase
{
    std::string name;
    int count;
    // Expected number of chart points. It equals the number of samples kept, because the samples
    // here carry a speed and nothing else, hence one point apiece.
    std::size_t samples;
    friend void PrintTo(const ThinningCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookChartThinningTest : public ::testing::TestWithParam<ThinningCase> {};

TEST_P(LogbookChartThinningTest, ChartsDrawAtMost260Samples)
{
    std::vector<LogbookHistoryPoint> points;
    // Samples lie ten seconds apart, so the last of 5000 is at 49,990 seconds, or about 833.17
    // minutes.
    for (int i = 0; i < GetParam().count; ++i)
        points.push_back(chartSample(i * 10, 5.0));
    const std::vector<LogbookChartPoint> chart = LogbookHistory::chartData(points, kChartStart);
    // Fatal on a mismatch: front() and back() below need a list that is not empty.
    ASSERT_EQ(chart.size(), GetParam().samples);
    EXPECT_EQ(chart.front().elapsed, 0);
    EXPECT_DOUBLE_EQ(chart.back().elapsed, (GetParam().count - 1) * 10 / 60.0) << "the last point is kept";
    // Ids must keep rising strictly after thinning, which also rules out duplicates among the
    // points drawn.
    for (std::size_t i = 1; i < chart.size(); ++i)
        ASSERT_LT(chart[i - 1].id, chart[i].id);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LogbookChartThinningTest,
                         ::testing::Values(ThinningCase{"FiveThousand", 5000, 260}, ThinningCase{"OneHundred", 100, 100}),
                         [](const auto &info) { return info.param.name; });

// The latitude moves by a thousandth of a degree per point, so no two points are equal and a
// comparison notices a lost or swapped one.
std::vector<LogbookTracePoint> traceOf(int count)
{
    std::vector<LogbookTracePoint> trace;
    for (int i = 0; i < count; ++i)
        trace.push_back({47.0 + i * 0.001, -3.0});
    return trace;
}

// With 120 points the outing's own trace is returned unchanged although 3000 loaded points are at
// hand. A single point draws no line, so the loaded points take over, and all 3000 come back: the
// track is not thinned as the chart is.
TEST(LogbookHistoryTraceTest, TheOutingsOwnTraceWinsFromTwoPoints)
{
    std::vector<LogbookHistoryPoint> loaded;
    for (int i = 0; i < 3000; ++i)
        loaded.push_back(chartSample(i, 5.0));
    LogbookOuting outing;
    outing.trace = traceOf(120);
    EXPECT_EQ(LogbookHistory::trace(outing, loaded), *outing.trace);
    outing.trace = traceOf(1);
    EXPECT_EQ(LogbookHistory::trace(outing, loaded).size(), 3000u);
}

TEST(LogbookHistoryTraceTest, LoadedPointsWithoutAFinitePositionAreLeftOut)
{
    // One sample fails by a NaN latitude and the other by an infinite longitude, so both members
    // and both kinds of value are covered.
    LogbookHistoryPoint noLat = chartSample(0, 5.0);
    noLat.lat = kChartNaN;
    LogbookHistoryPoint far = chartSample(1, 5.0);
    far.lng = std::numeric_limits<double>::infinity();
    const LogbookHistoryPoint kept = chartSample(2, 5.0);
    EXPECT_EQ(LogbookHistory::trace(LogbookOuting{}, std::vector{noLat, far, kept}),
              (std::vector<LogbookTracePoint>{{kept.lat, kept.lng}}));
    EXPECT_TRUE(LogbookHistory::trace(LogbookOuting{}, {}).empty());
}

TEST(LogbookHistoryCacheNameTest, NamesVesselWindowAndSource)
{
    EXPECT_EQ(LogbookHistory::cacheName(u"v1"_s, 1000, 2000, u"auto"_s), u"history-v1-1000-2000-auto.json"_s);
    // The double dash is the separator followed by the minus sign of a negative start.
    EXPECT_EQ(LogbookHistory::cacheName(u"v1"_s, -5, 2000, u"ais"_s), u"history-v1--5-2000-ais.json"_s);
}

} // namespace
