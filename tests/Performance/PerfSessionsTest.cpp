#include "Performance/PerfSessions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace SessionsTest {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double minute = 60000;
constexpr double hour = 60 * minute;

PerfPoint reading(double t, std::optional<double> sog)
{
    PerfPoint p;
    p.t = t;
    p.lat = 47.5;
    p.lng = -3.0;
    p.sog = sog;
    return p;
}

/** Readings every `step` ms from `from` to `to`, both included, at `sog`. */
void sail(std::vector<PerfPoint> &points, double from, double to, double step, std::optional<double> sog)
{
    for (double t = from; t <= to; t += step)
        points.push_back(reading(t, sog));
}

std::vector<double> times(const std::vector<PerfPoint> &points)
{
    std::vector<double> out;
    for (const PerfPoint &p : points)
        out.push_back(p.t);
    return out;
}

TEST(PerfSessions, MovingFromOneAndAHalfKnots)
{
    EXPECT_FALSE(PerfAnalysis::isMoving(reading(0, std::nullopt)));
    EXPECT_FALSE(PerfAnalysis::isMoving(reading(0, 1.49)));
    EXPECT_TRUE(PerfAnalysis::isMoving(reading(0, 1.5)));
    EXPECT_FALSE(PerfAnalysis::isMoving(reading(0, nan)));
    EXPECT_FALSE(PerfAnalysis::isMoving(reading(0, std::numeric_limits<double>::infinity())));
}

TEST(PerfSessions, OrderedPointsSortsKeepsTheFirstOfOneTimeAndDropsUnusableReadings)
{
    std::vector<PerfPoint> points{reading(3000, 3), reading(1000, 1), reading(nan, 9), reading(2000, 2),
                                  reading(1000, 7), reading(4000, 4)};
    points[5].lat = nan; // no position
    const std::vector<PerfPoint> ordered = PerfAnalysis::orderedPoints(points);
    EXPECT_EQ(times(ordered), (std::vector<double>{1000, 2000, 3000}));
    EXPECT_EQ(ordered[0].sog, 1.0); // the first of the two at 1000 in input order
}

TEST(PerfSessions, AMooringStretchStaysWithTheEarlierSession)
{
    // 10 s readings: moving 10:00–11:00, idle at the mooring until 11:44:50, moving 11:45–12:30.
    const double ten = 10 * hour;
    std::vector<PerfPoint> points;
    sail(points, ten, ten + hour, 10000, 6.0);
    sail(points, ten + hour + 10000, ten + 105 * minute - 10000, 10000, 0.2);
    sail(points, ten + 105 * minute, ten + 150 * minute, 10000, 5.0);

    const auto trimmed = PerfAnalysis::splitSessions(points, 30, 5, true);
    ASSERT_EQ(trimmed.size(), 2u);
    EXPECT_EQ(trimmed[0].id, QStringLiteral("session-36000000"));
    EXPECT_EQ(trimmed[0].start, ten);
    EXPECT_EQ(trimmed[0].end, ten + hour);
    EXPECT_EQ(trimmed[1].start, ten + 105 * minute);
    EXPECT_EQ(trimmed[1].end, ten + 150 * minute);

    const auto kept = PerfAnalysis::splitSessions(points, 30, 5, false);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].end, ten + 105 * minute - 10000);
    EXPECT_EQ(kept[0].points.size(), 361u + 269u);
    EXPECT_EQ(kept[1].start, ten + 105 * minute);
}

struct SplitCase
{
    const char *name;
    std::vector<PerfPoint> points;
    double gapMinutes;
    double minMovingMinutes;
    std::vector<std::vector<double>> sessions; // the times of each session
};

void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class PerfSplit : public testing::TestWithParam<SplitCase>
{
};

TEST_P(PerfSplit, CutsTheSeriesAsWorkedOut)
{
    const auto slices = PerfAnalysis::splitSessions(GetParam().points, GetParam().gapMinutes, GetParam().minMovingMinutes, true);
    std::vector<std::vector<double>> got;
    for (const PerfSessionSlice &s : slices) {
        got.push_back(times(s.points));
        EXPECT_EQ(s.start, s.points.front().t);
        EXPECT_EQ(s.end, s.points.back().t);
        EXPECT_LE(s.start, s.end);
    }
    EXPECT_EQ(got, GetParam().sessions);
}

std::vector<PerfPoint> everyMinute(std::vector<std::pair<double, std::optional<double>>> minutesAndSog)
{
    std::vector<PerfPoint> points;
    for (const auto &[m, sog] : minutesAndSog)
        points.push_back(reading(m * minute, sog));
    return points;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PerfSplit,
    testing::Values(
        SplitCase{"empty", {}, 30, 0, {}},
        SplitCase{"never moving", everyMinute({{0, 0.5}, {1, 1.0}, {2, std::nullopt}}), 30, 0, {}},
        SplitCase{"a pause of exactly the gap does not split", everyMinute({{0, 5}, {30, 5}}), 30, 0, {{0, 30 * minute}}},
        SplitCase{"a pause one millisecond longer does",
                  {reading(0, 5), reading(30 * minute + 1, 5)},
                  30,
                  0,
                  {{0}, {30 * minute + 1}}},
        SplitCase{"a 31-minute pause splits", everyMinute({{0, 5}, {1, 5}, {32, 5}, {33, 5}}), 30, 0,
                  {{0, minute}, {32 * minute, 33 * minute}}},
        SplitCase{"idle head and tail trimmed", everyMinute({{0, 0.2}, {1, 5}, {2, 5}, {3, 0.3}, {4, 0.1}}), 30, 0,
                  {{minute, 2 * minute}}},
        SplitCase{"a lone moving reading with no minimum", everyMinute({{0, 5}}), 30, 0, {{0}}},
        SplitCase{"a lone moving reading under a 5-minute minimum", everyMinute({{0, 5}}), 30, 5, {}},
        SplitCase{"five moving minutes reach the minimum", everyMinute({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}), 30,
                  5, {{0, minute, 2 * minute, 3 * minute, 4 * minute, 5 * minute}}},
        // The 10-minute interval counts, the 12-minute one never does: 10 + 0 < 12 + 1 minutes.
        SplitCase{"the moving-time cap", everyMinute({{0, 5}, {10, 5}, {22, 5}}), 30, 11, {}},
        SplitCase{"an interval at the cap counts", everyMinute({{0, 5}, {10, 5}}), 30, 10, {{0, 10 * minute}}},
        SplitCase{"moving again after a long idle stretch with readings",
                  everyMinute({{0, 5}, {10, 0.5}, {20, 0.5}, {30, 0.5}, {40, 5}}), 30, 0, {{0}, {40 * minute}}},
        SplitCase{"readings out of order and at one time, NaN time ignored",
                  {reading(2 * minute, 5), reading(nan, 5), reading(0, 5), reading(minute, 5), reading(minute, 6)},
                  30,
                  0,
                  {{0, minute, minute, 2 * minute}}}));

TEST(PerfSessions, CombinesSlicesInListOrder)
{
    EXPECT_FALSE(PerfAnalysis::combineSessionSlices({}).has_value());
    const PerfSessionSlice a{QStringLiteral("session-5000"), 5000, 6000, {reading(5000, 5), reading(6000, 5)}};
    const PerfSessionSlice b{QStringLiteral("session-1000"), 1000, 2000, {reading(1000, 5), reading(2000, 5)}};
    EXPECT_EQ(PerfAnalysis::combineSessionSlices(std::vector{a}), a);
    const auto combined = PerfAnalysis::combineSessionSlices(std::vector{a, b});
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->id, QStringLiteral("period-5000"));
    EXPECT_EQ(combined->start, 5000);
    EXPECT_EQ(combined->end, 2000);
    EXPECT_EQ(times(combined->points), (std::vector<double>{5000, 6000, 1000, 2000}));
}

} // namespace SessionsTest
