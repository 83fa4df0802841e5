/*
 * Feeds hand-made sample histories to DashboardSeries and compares the points it builds, and the
 * gust it finds, with values worked out by hand. The table rows are written in seconds and turned
 * into milliseconds by two helpers, one for the input and one for the expected points. The later
 * tests build a series step by step with readings carried from one call to the next, and require
 * the same points as a build that starts from nothing. Those readings go with a history version,
 * and a change of version, reading, window or length must not let old values through.
 */
#include "Dashboard/DashboardSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

/** Times in seconds, values of one reading (none for a gap). */
struct SeriesRow
{
    double seconds;
    std::optional<double> value;
};

using SeriesReading = std::optional<double> KpiSample::*;

// Fills the single field chosen by the member pointer and leaves the other readings of the sample
// as they are by default, so one table layout serves speeds, courses and angles.
std::vector<KpiSample> seriesHistory(const std::vector<SeriesRow> &rows, SeriesReading reading)
{
    std::vector<KpiSample> samples;
    for (const SeriesRow &row : rows) {
        KpiSample sample;
        // Rounded to the nearest millisecond, so −0.001 s becomes −1 ms, just before a window that
        // starts at 0.
        sample.t = qint64(std::llround(row.seconds * 1000));
        sample.*reading = row.value;
        samples.push_back(sample);
    }
    return samples;
}

// Uses the same conversion as seriesHistory, so times can be compared exactly.
std::vector<SeriesPoint> seriesPoints(const std::vector<SeriesRow> &rows)
{
    std::vector<SeriesPoint> points;
    for (const SeriesRow &row : rows)
        points.push_back({qint64(std::llround(row.seconds * 1000)), row.value});
    return points;
}

struct SeriesCase
{
    std::string name;
    const char *kpi;
    SeriesReading reading;
    std::vector<SeriesRow> history;
    // The window's length, counted back from the newest sample and not from the present. Its start
    // is included: one minute back from 60 s keeps the sample at 0. The walk back stops at the
    // first sample before the start, so one behind it is left out even if its own time would fit.
    // A negative length acts as zero and keeps the samples that share the newest time.
    double minutes;
    // Length of the trailing mean, 0 for none. Both ends count: with 30 s, the point at 40 s
    // averages the samples at 10, 20, 30 and 40 s, giving 25. Gaps are left out of the mean and
    // stay gaps.
    double smoothingSeconds;
    // Above this many points, neighbours are merged in groups of equal count. Five points with a
    // limit of 2 make groups of three: 1, 2, 3 become 2 at the time of the third, and 4, 5 become
    // 4.5 at the time of the fifth.
    int maxPoints;
    std::vector<SeriesRow> expected;
    friend void PrintTo(const SeriesCase &c, std::ostream *os) { *os << c.name; }
};

class DashboardSeriesTest : public ::testing::TestWithParam<SeriesCase> {};
TEST_P(DashboardSeriesTest, BuildsTheHandComputedPoints)
{
    const auto &c = GetParam();
    const auto history = seriesHistory(c.history, c.reading);
    const auto points =
        DashboardSeries::build(QString::fromLatin1(c.kpi), history, c.minutes, c.smoothingSeconds, c.maxPoints);
    const auto expected = seriesPoints(c.expected);
    // The sizes must match before the loop indexes both lists.
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].t, expected[i].t) << "point " << i;
        // Stops the test on a gap found on one side only, since both values are read just below.
        ASSERT_EQ(points[i].v.has_value(), expected[i].v.has_value()) << "point " << i;
        if (points[i].v) {
            EXPECT_NEAR(*points[i].v, *expected[i].v, 1e-9) << "point " << i;
        }
    }
}

const auto kSeriesNone = std::nullopt;

// The angle rows follow a fixed order of work. A course is first unwrapped, so 350, 355, 5 becomes
// 350, 355, 365, and a gap does not restart this. Means are taken afterwards: 350 and 10 give (350
// + 370) / 2 = 360, where the raw values would give 180. An apparent angle is signed before it is
// unwrapped, so a lone 350 comes out as −10.
INSTANTIATE_TEST_SUITE_P(
    Tables, DashboardSeriesTest,
    ::testing::Values(
        SeriesCase{"EmptyHistory", "sog", &KpiSample::sog, {}, 15, 0, 240, {}},
        SeriesCase{"WindowStartIncludedAndTheWalkStopsBeforeIt",
                   "sog",
                   &KpiSample::sog,
                   {{10, 1}, {-0.001, 2}, {0, 3}, {30, 4}, {60, 5}},
                   1,
                   0,
                   240,
                   {{0, 3}, {30, 4}, {60, 5}}},
        SeriesCase{"NewestSampleHoursOldStillIn", "sog", &KpiSample::sog, {{0, 1}, {7200, 2}}, 5, 0, 240, {{7200, 2}}},
        SeriesCase{"WindowOfNoLengthHoldsTheNewest", "sog", &KpiSample::sog, {{0, 1}, {0, 2}}, -3, 0, 240,
                   {{0, 1}, {0, 2}}},
        SeriesCase{"UnwrappedKpiKeepsRawValues", "sog", &KpiSample::sog, {{0, 350}, {1, 10}}, 15, 0, 240,
                   {{0, 350}, {1, 10}}},
        SeriesCase{"CourseUnwrappedAcrossNorth", "cog", &KpiSample::cog, {{0, 350}, {1, 355}, {2, 5}, {3, 15}}, 15, 0,
                   240, {{0, 350}, {1, 355}, {2, 365}, {3, 375}}},
        SeriesCase{"CourseUnwrappedBackwards", "twd", &KpiSample::twd, {{0, 10}, {1, 350}, {2, 330}}, 15, 0, 240,
                   {{0, 10}, {1, -10}, {2, -30}}},
        SeriesCase{"GapsDoNotResetUnwrapping", "cog", &KpiSample::cog, {{0, 350}, {1, kSeriesNone}, {2, 10}}, 15, 0,
                   240, {{0, 350}, {1, kSeriesNone}, {2, 370}}},
        SeriesCase{"ApparentAngleSignedThenUnwrapped", "awa", &KpiSample::awa, {{0, 170}, {1, 190}, {2, 200}}, 15, 0,
                   240, {{0, 170}, {1, 190}, {2, 200}}},
        SeriesCase{"ApparentAngleFirstValueSigned", "awa", &KpiSample::awa, {{0, 350}}, 15, 0, 240, {{0, -10}}},
        SeriesCase{"TrailingMeanOverThirtySeconds", "sog", &KpiSample::sog,
                   {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}}, 15, 30, 240,
                   {{0, 0}, {10, 5}, {20, 10}, {30, 15}, {40, 25}}},
        SeriesCase{"GapStaysAGapAndLeavesTheMeans", "sog", &KpiSample::sog,
                   {{0, 0}, {10, kSeriesNone}, {20, 20}, {30, kSeriesNone}, {50, 50}}, 15, 30, 240,
                   {{0, 0}, {10, kSeriesNone}, {20, 10}, {30, kSeriesNone}, {50, 35}}},
        SeriesCase{"MeanOfUnwrappedAngles", "cog", &KpiSample::cog, {{0, 350}, {10, 10}}, 15, 30, 240,
                   {{0, 350}, {10, 360}}},
        SeriesCase{"BucketOfGapsIsAGapAtItsLastTime", "sog", &KpiSample::sog,
                   {{0, 1}, {1, 3}, {2, kSeriesNone}, {3, kSeriesNone}, {4, 5}, {5, kSeriesNone}}, 15, 0, 3,
                   {{1, 2}, {3, kSeriesNone}, {5, 5}}},
        SeriesCase{"LastBucketShorter", "sog", &KpiSample::sog, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}, 15, 0, 2,
                   {{2, 2}, {4, 4.5}}}),
    [](const auto &info) { return info.param.name; });

TEST(DashboardSeriesAngles, TrueWindAngleCrossingDeadAsternGoesOnPast180)
{
    std::vector<KpiSample> history(2);
    history[0].t = 0;
    history[1].t = 1000;
    // Heading and true wind direction are the readings set here, and the angle has to be worked
    // out from them. With the heading at 0, it is the direction itself, brought to the range
    // either side of the bow.
    for (KpiSample &sample : history)
        sample.heading = 0;
    history[0].twd = 170;
    history[1].twd = 190; // −170 seen from the boat
    const auto points = DashboardSeries::build(QStringLiteral("twa"), history, 15, 0, 240);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].v, 170);
    // The signed angle −170 follows 170, and a full turn is added so that the line goes on to 190
    // and does not jump across the chart.
    EXPECT_EQ(points[1].v, 190);
}

struct SeriesThinCase
{
    std::string name;
    int count;
    int maxPoints;
    // The number of points after merging, which can be well under the limit: 241 samples with a
    // limit of 240 need groups of two, hence 121 points.
    size_t expected;
    friend void PrintTo(const SeriesThinCase &c, std::ostream *os) { *os << c.name; }
};

class DashboardSeriesThinTest : public ::testing::TestWithParam<SeriesThinCase> {};
// Each value equals its index and the window is long enough to hold the whole history, so the
// result depends on the grouping alone.
TEST_P(DashboardSeriesThinTest, BucketsOfEqualCount)
{
    const auto &c = GetParam();
    std::vector<SeriesRow> rows;
    for (int i = 0; i < c.count; ++i)
        rows.push_back({double(i), double(i)});
    const auto points = DashboardSeries::build(QStringLiteral("sog"), seriesHistory(rows, &KpiSample::sog), 1e6, 0,
                                               c.maxPoints);
    ASSERT_EQ(points.size(), c.expected);
    // Samples per group, rounded up: 600 samples in 200 points give 3, and 241 in 121 give 2.
    const size_t step = (size_t(c.count) + c.expected - 1) / c.expected;
    // First bucket: the mean of 0 … step − 1, at the time of its last point.
    EXPECT_EQ(points.front().t, qint64(step - 1) * 1000);
    // With groups of three, the first holds 0, 1 and 2: mean 1, at 2000 ms.
    EXPECT_DOUBLE_EQ(*points.front().v, double(step - 1) / 2);
    // The last group keeps the time of the newest sample even when it is shorter, as with 241
    // samples, where it holds one.
    EXPECT_EQ(points.back().t, qint64(c.count - 1) * 1000);
}
INSTANTIATE_TEST_SUITE_P(Counts, DashboardSeriesThinTest,
                         ::testing::Values(SeriesThinCase{"OnePastTheLimit", 241, 240, 121},
                                           SeriesThinCase{"SixHundred", 600, 240, 200},
                                           SeriesThinCase{"AtTheLimitUnchanged", 60, 60, 60}),
                         [](const auto &info) { return info.param.name; });

TEST(DashboardSeriesHistory, ADayAtOneHertzCostsTheWindow)
{
    std::vector<KpiSample> history(86'400);
    for (size_t i = 0; i < history.size(); ++i) {
        history[i].t = qint64(i) * 1000;
        history[i].sog = double(i % 7);
    }
    // Times going backwards far behind the window are never reached.
    history[10].t = history.back().t;
    // The sample at index 10 now has a time inside the window. A search of the whole day would
    // take it in and give 62 points; the walk from the end stops long before it.
    const auto points = DashboardSeries::build(QStringLiteral("sog"), history, 1, 0, 240);
    // One minute at one sample a second, with both ends included: 60 + 1.
    ASSERT_EQ(points.size(), 61u);
    EXPECT_EQ(points.front().t, history.back().t - 60'000);
}

struct GustCase
{
    std::string name;
    std::vector<SeriesRow> tws;
    // The present speed, which competes with the history and is the answer by itself when the
    // history is empty.
    std::optional<double> current;
    std::optional<double> expected;
    friend void PrintTo(const GustCase &c, std::ostream *os) { *os << c.name; }
};

class DashboardGustTest : public ::testing::TestWithParam<GustCase> {};
TEST_P(DashboardGustTest, TakesTheHighestOfTheWindow)
{
    const auto &c = GetParam();
    // The window is one minute back from the newest sample. No result is expected when neither the
    // history nor the current value has a speed.
    EXPECT_EQ(DashboardSeries::gust(seriesHistory(c.tws, &KpiSample::tws), 1, c.current), c.expected);
}
// In the last row the newest sample is at 60 s, so the cutoff is 0. The sample at −0.001 s ends
// the walk, the 40 behind it is not reached, and the answer is 10, above the current 5.
INSTANTIATE_TEST_SUITE_P(
    Gusts, DashboardGustTest,
    ::testing::Values(GustCase{"EmptyHistoryGivesCurrent", {}, 12, 12},
                      GustCase{"EmptyHistoryWithoutCurrent", {}, std::nullopt, std::nullopt},
                      GustCase{"HighestVisited", {{0, 10}, {10, 14}, {20, 11}}, 12, 14},
                      GustCase{"CurrentHigher", {{0, 10}, {10, 14}, {20, 11}}, 20, 20},
                      GustCase{"SamplesWithoutSpeedSkipped", {{0, kSeriesNone}, {10, 9}, {20, kSeriesNone}},
                               std::nullopt, 9},
                      GustCase{"NothingKnown", {{0, kSeriesNone}}, std::nullopt, std::nullopt},
                      GustCase{"CutoffIncluded", {{0, 30}, {60, 10}}, std::nullopt, 30},
                      GustCase{"WalkStopsBeforeTheCutoff", {{30, 40}, {-0.001, 35}, {60, 10}}, 5, 10}),
    [](const auto &info) { return info.param.name; });

} // namespace

// The series built again each second from what the last build read, as a history grows at its
// end, against a build of the whole window: the same points at every step.
struct IncrementalCase
{
    std::string name;
    const char *kpi;
    SeriesReading reading;
    double minutes;
    double smoothingSeconds;
    int maxPoints;
    int samples;
    // How many samples arrive between two builds. The last step may be smaller: 900 samples by 7
    // make 128 full steps and one of 4.
    int perStep;
    /** The time of sample i, in ms. */
    qint64 (*time)(int);
    /** The reading of sample i, none for a gap. */
    std::optional<double> (*value)(int);
    /** Whether the readings are kept at the end (a history in time order). */
    bool kept;
    friend void PrintTo(const IncrementalCase &c, std::ostream *os) { *os << c.name; }
};

class DashboardSeriesIncrementalTest : public ::testing::TestWithParam<IncrementalCase> {};
// Any difference at a step means that the carried readings no longer match the window, be it from
// a sample left in, a sample missed or an angle unwrapped from another start.
TEST_P(DashboardSeriesIncrementalTest, EqualsABuildOfTheWholeWindow)
{
    const auto &c = GetParam();
    const QString kpi = QString::fromLatin1(c.kpi);
    std::vector<KpiSample> history;
    // Lives outside the loop, so each build gets what the one before it left behind.
    DashboardSeries::SeriesReadings readings;
    // The counter moves on in the inner loop, which also stops at the last sample.
    for (int i = 0; i < c.samples;) {
        for (int k = 0; k < c.perStep && i < c.samples; ++k, ++i) {
            KpiSample sample;
            sample.t = c.time(i);
            sample.*c.reading = c.value(i);
            history.push_back(sample);
        }
        const auto whole = DashboardSeries::build(kpi, history, c.minutes, c.smoothingSeconds, c.maxPoints);
        // The version stays at 7 because the history only grows at its end, and the samples
        // already read do not change.
        const auto kept = DashboardSeries::build(kpi, history, c.minutes, c.smoothingSeconds, c.maxPoints, {}, 7, readings);
        ASSERT_EQ(kept, whole) << "after " << i << " samples";
    }
    // Looked at after the last step. The row with the clock set back expects true as well: its
    // misplaced sample, number 500, lies behind the window of 599 to 899 s by then.
    EXPECT_EQ(readings.kept, c.kept);
}

qint64 seriesEachSecond(int i)
{
    return qint64(i) * 1000;
}
/** Seconds, with a 5-minute gap in the feed after sample 400 and two samples at one time. */
qint64 seriesWithGaps(int i)
{
    // Sample 150 falls at 149 s, the time of the one before it. Sample 401 falls at 701 s, 301 s
    // after sample 400, so a four-minute window then holds none of the older samples.
    return qint64(i) * 1000 + (i > 400 ? 300'000 : 0) - (i == 150 ? 1000 : 0);
}
/** Seconds, with one sample dated before the one it follows (a clock set back). */
qint64 seriesSetBack(int i)
{
    // Sample 500 goes back to 100 s, between neighbours at 499 and 501 s.
    return i == 500 ? 100'000 : qint64(i) * 1000;
}
std::optional<double> seriesSpeed(int i)
{
    // Leaves a gap at samples 5, 42, 79 and so on; the speeds in between stay within 0.3 of 6.
    if (i % 37 == 5)
        return std::nullopt;
    return 6 + 0.3 * std::sin(i * 0.05);
}
/** A heading turning round and round across north. */
std::optional<double> seriesTurning(int i)
{
    // Adds 3.7 degrees a sample: number 97 is at 358.9 and number 98 at 2.6, a jump the unwrapping
    // has to remove.
    return std::fmod(i * 3.7, 360.0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Histories, DashboardSeriesIncrementalTest, ::testing::Values(
    IncrementalCase{"SlidingWindowOneSampleAStep", "sog", &KpiSample::sog, 5, 0, 60, 900, 1, seriesEachSecond, seriesSpeed, true},
    IncrementalCase{"SeveralSamplesAStep", "sog", &KpiSample::sog, 5, 0, 240, 900, 7, seriesEachSecond, seriesSpeed, true},
    IncrementalCase{"SmoothedAndThinned", "sog", &KpiSample::sog, 3, 30, 40, 700, 1, seriesEachSecond, seriesSpeed, true},
    IncrementalCase{"AnglesUnwrappedAcrossNorth", "cog", &KpiSample::cog, 2, 10, 240, 600, 1, seriesEachSecond, seriesTurning, true},
    IncrementalCase{"GapsInTheFeed", "sog", &KpiSample::sog, 4, 20, 60, 800, 3, seriesWithGaps, seriesSpeed, true},
    IncrementalCase{"AClockSetBackReadsAgain", "sog", &KpiSample::sog, 5, 0, 60, 900, 1, seriesSetBack, seriesSpeed, true},
    IncrementalCase{"WindowOfNoLength", "sog", &KpiSample::sog, 0, 0, 60, 200, 1, seriesEachSecond, seriesSpeed, true},
    IncrementalCase{"WindowOfNoNumber", "sog", &KpiSample::sog, std::nan(""), 0, 60, 200, 2, seriesWithGaps, seriesSpeed, true}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(DashboardSeriesIncremental, AnotherHistoryVersionKpiOrWindowReadsItAllAgain)
{
    std::vector<KpiSample> history(600);
    for (size_t i = 0; i < history.size(); ++i) {
        history[i].t = qint64(i) * 1000;
        history[i].sog = double(i % 7);
        // A different cycle from the other speed, so readings kept from one cannot pass for the
        // other's.
        history[i].stw = double(i % 5);
    }
    // Shared by the builds below, each of which changes one thing from the one before: the
    // version, then the reading, the window and the length of the history.
    DashboardSeries::SeriesReadings readings;
    (void)DashboardSeries::build(QStringLiteral("sog"), history, 5, 0, 60, {}, 1, readings);
    // The same times, other readings: the history made again under a new version.
    for (KpiSample &sample : history)
        sample.sog = *sample.sog + 1;
    // The samples have changed under the same times, so the version alone tells them apart.
    // Readings kept from version 1 would come out 1 too low.
    EXPECT_EQ(DashboardSeries::build(QStringLiteral("sog"), history, 5, 0, 60, {}, 2, readings),
              DashboardSeries::build(QStringLiteral("sog"), history, 5, 0, 60));
    // The version is the same as in the last build, so the change of reading alone must cause a
    // fresh read.
    EXPECT_EQ(DashboardSeries::build(QStringLiteral("stw"), history, 5, 0, 60, {}, 2, readings),
              DashboardSeries::build(QStringLiteral("stw"), history, 5, 0, 60));
    EXPECT_EQ(DashboardSeries::build(QStringLiteral("stw"), history, 2, 0, 60, {}, 2, readings),
              DashboardSeries::build(QStringLiteral("stw"), history, 2, 0, 60));
    // A shorter history under the same version is another history too.
    history.resize(300);
    // The newest sample is now at 299 s and no longer at 599 s, so readings kept from the longer
    // history lie after its end.
    EXPECT_EQ(DashboardSeries::build(QStringLiteral("stw"), history, 2, 0, 60, {}, 2, readings),
              DashboardSeries::build(QStringLiteral("stw"), history, 2, 0, 60));
}
