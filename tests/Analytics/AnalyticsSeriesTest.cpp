// The analysis's pure side: windows and requests, the stored settings, thinning, chart
// segments, statistics (circular for angles) and coverage, the offline merge and the cache name.

#include "Analytics/AnalyticsSeries.h"

#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using AnalyticsSeries::Kind;
using AnalyticsSeries::Metric;

// Returns a reference into the metrics table. An unknown key throws, so a misspelt one fails its
// test instead of passing as a metric without values.
const Metric &metric(const char *key)
{
    for (const Metric &m : AnalyticsSeries::metrics()) {
        if (m.key == QLatin1String(key))
            return m;
    }
    throw std::runtime_error("no such metric");
}

// Sets the time alone; a measurement that a test doesn't fill in counts as absent in the
// statistics.
KpiSample sampleAt(qint64 t)
{
    KpiSample s;
    s.t = t;
    return s;
}

// One sample per second from time 0, with the given courses. The speed is fixed at 5, so a sample
// whose course is missing still carries a value, and the speed series has no gaps.
std::vector<KpiSample> cogs(const std::vector<std::optional<double>> &values)
{
    std::vector<KpiSample> samples;
    for (size_t i = 0; i < values.size(); ++i) {
        KpiSample s = sampleAt(qint64(i) * 1000);
        s.cog = values[i];
        s.sog = 5;
        samples.push_back(s);
    }
    return samples;
}

std::vector<qint64> times(const std::vector<KpiSample> &samples)
{
    std::vector<qint64> out;
    for (const KpiSample &s : samples)
        out.push_back(s.t);
    return out;
}

// `window` is the stored setting and `spanMinutes` the time it asks for. They differ only for the
// session, where 0 stands for 1440 minutes.
struct RequestCase
{
    std::string name;
    int window;
    qint64 spanMinutes;
    const char *resolution;
};

class AnalyticsRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(AnalyticsRequestTest, SpanAndResolutionFollowTheWindow)
{
    const RequestCase &c = GetParam();
    // The odd 123 ms show that neither end is rounded to a whole second or minute: for a window of
    // 30, the start is exactly 1'800'000 ms before `now`.
    constexpr qint64 now = 1'700'000'000'123;
    const AnalyticsSeries::Request r = AnalyticsSeries::request(c.window, now);
    EXPECT_EQ(r.end, now);
    EXPECT_EQ(r.start, now - c.spanMinutes * 60'000);
    EXPECT_EQ(r.resolution, QLatin1String(c.resolution));
}

INSTANTIATE_TEST_SUITE_P(AnalyticsSeries, AnalyticsRequestTest, ::testing::Values(
    RequestCase{"HalfAnHour", 30, 30, "raw"}, RequestCase{"OneHour", 60, 60, "raw"},
    RequestCase{"FourHours", 240, 240, "10s"}, RequestCase{"TwelveHours", 720, 720, "1m"},
    RequestCase{"Session", 0, 1440, "1m"}), [](const auto &row) { return row.param.name; });

TEST(AnalyticsSettings, AStoredWindowOutsideTheTableIsTheDefault)
{
    EXPECT_EQ(AnalyticsSeries::windowOf(QVariant(240)), 240);
    EXPECT_EQ(AnalyticsSeries::windowOf(QVariant(QStringLiteral("720"))), 720);
    // Zero is a real choice, the session, so it can't double as the sign of a failed conversion:
    // "abc" and an empty QVariant must give 60, not 0.
    EXPECT_EQ(AnalyticsSeries::windowOf(QVariant(0)), 0);
    EXPECT_EQ(AnalyticsSeries::windowOf(QVariant(17)), 60);
    EXPECT_EQ(AnalyticsSeries::windowOf(QVariant(QStringLiteral("abc"))), 60);
    EXPECT_EQ(AnalyticsSeries::windowOf(QVariant()), 60);
    // A fraction is not cut down to a window in the table: 30.5 gives the default 60 and not 30.
    EXPECT_EQ(AnalyticsSeries::windowOf(QVariant(30.5)), 60);
}

TEST(AnalyticsSettings, TheSelectionDropsEmptyPiecesAndKeepsUnknownKeys)
{
    EXPECT_EQ(AnalyticsSeries::selected(QStringLiteral("sog,,tws")), (std::set<QString>{QStringLiteral("sog"), QStringLiteral("tws")}));
    EXPECT_TRUE(AnalyticsSeries::selected(QString()).empty());
    EXPECT_EQ(AnalyticsSeries::selected(QStringLiteral("cog,vmg")), (std::set<QString>{QStringLiteral("cog"), QStringLiteral("vmg")}));
}

TEST(AnalyticsFiltered, TheWindowIsMeasuredBackFromTheNewestSample)
{
    // Newest sample two hours old: a 30-minute window still shows the half hour before it.
    std::vector<KpiSample> points;
    for (qint64 m = 0; m <= 120; m += 10)
        points.push_back(sampleAt(m * 60'000));
    // The limit itself is included: 120 − 30 = 90 minutes, and the sample at 90 stays. Samples 10
    // minutes apart are far beyond the 1 s step, so only the window removes any here.
    EXPECT_EQ(times(AnalyticsSeries::filtered(points, 30, 1)), (std::vector<qint64>{90 * 60'000, 100 * 60'000, 110 * 60'000, 120 * 60'000}));
    EXPECT_EQ(AnalyticsSeries::filtered(points, 0, 1).size(), points.size()) << "the session keeps every sample, however old";
    EXPECT_TRUE(AnalyticsSeries::filtered({}, 60, 1).empty());
}

TEST(AnalyticsFiltered, TheStepIsNeverBelowASecondAndTheNewestIsKept)
{
    std::vector<KpiSample> points;
    for (int i = 0; i <= 7; ++i)
        points.push_back(sampleAt(i * 400)); // 0 … 2.8 s
    // A step of 0.5 s is raised to 1 s and counted from the last sample kept, not on a fixed grid:
    // after 0 the first at least 1000 ms later is 1200, then 2400. The newest, 2800, stays
    // although it is only 400 ms on.
    EXPECT_EQ(times(AnalyticsSeries::filtered(points, 60, 0.5)), (std::vector<qint64>{0, 1200, 2400, 2800}));
    EXPECT_EQ(times(AnalyticsSeries::filtered(points, 60, 2)), (std::vector<qint64>{0, 2000, 2800}));
    // A NaN step also falls back to one second, which gives the same times as 0.5 did.
    EXPECT_EQ(times(AnalyticsSeries::filtered(points, 60, std::numeric_limits<double>::quiet_NaN())),
              (std::vector<qint64>{0, 1200, 2400, 2800}));
}

TEST(AnalyticsFiltered, DuplicateTimesAreThinnedLikeAnyOther)
{
    const std::vector<KpiSample> points{sampleAt(0), sampleAt(0), sampleAt(1000), sampleAt(1000)};
    // The second 0 is no step away from the first and goes. The first 1000 is a full step on and
    // stays; the second stays only because it is the newest.
    EXPECT_EQ(times(AnalyticsSeries::filtered(points, 60, 1)), (std::vector<qint64>{0, 1000, 1000})) << "the newest time always";
}

// `series` lists the segment expected for each plotted point, so it is shorter than `values` when
// a value is missing.
struct SegmentCase
{
    std::string name;
    std::vector<std::optional<double>> values;
    std::vector<const char *> series;
};

class AnalyticsPlotsTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(AnalyticsPlotsTest, AnAngleStartsANewSegmentPastAHalfTurn)
{
    const SegmentCase &c = GetParam();
    const std::vector<KpiSample> samples = cogs(c.values);
    const std::vector<AnalyticsSeries::Plot> plots = AnalyticsSeries::plots(samples, std::vector<Metric>{metric("cog")});
    std::vector<QString> series;
    for (const auto &p : plots)
        series.push_back(p.series);
    std::vector<QString> expected;
    for (const char *s : c.series)
        expected.push_back(QString::fromLatin1(s));
    EXPECT_EQ(series, expected);
}

// The plain difference between neighbouring values decides, without wrapping: 359 to 1 is 358,
// more than 180, so the line breaks there and isn't drawn across the chart. Exactly 180 doesn't
// break it. A missing value gives no point, and the next one is compared with the last present:
// 358 to 2 is 356, a new segment.
INSTANTIATE_TEST_SUITE_P(AnalyticsSeries, AnalyticsPlotsTest, ::testing::Values(
    SegmentCase{"AcrossNorth", {358, 359, 1, 2}, {"cog-0", "cog-0", "cog-1", "cog-1"}},
    SegmentCase{"OneNinetyApart", {10, 200}, {"cog-0", "cog-1"}},
    SegmentCase{"ExactlyAHalfTurn", {10, 190}, {"cog-0", "cog-0"}},
    SegmentCase{"AMissingValueKeepsThePrevious", {358, std::nullopt, 2}, {"cog-0", "cog-1"}}),
    [](const auto &row) { return row.param.name; });

TEST(AnalyticsPlots, IdsCountAcrossTheSeriesAndSpeedsStayInOneSegment)
{
    const std::vector<KpiSample> samples = cogs({350, 10, 350});
    const std::vector<AnalyticsSeries::Plot> plots =
        AnalyticsSeries::plots(samples, std::vector<Metric>{metric("sog"), metric("cog")});
    ASSERT_EQ(plots.size(), 6u);
    // Ids run on from one metric to the next, so they stay unique in the whole list: the speeds
    // take 0 to 2 and the courses 3 to 5.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plots[size_t(i)].id, i);
    EXPECT_EQ(plots[2].series, QStringLiteral("sog-0"));
    EXPECT_EQ(plots[2].metric, QStringLiteral("sog"));
    // Both 350 to 10 and 10 to 350 differ by 340, so the third course is already in the third
    // segment, numbered from 0. The constant speed never leaves "sog-0".
    EXPECT_EQ(plots[5].series, QStringLiteral("cog-2"));
    EXPECT_EQ(plots[5].v, 350);
}

TEST(AnalyticsStats, AnglesHaveACircularMeanAndAMaximumDeviation)
{
    const auto s = AnalyticsSeries::stats(cogs({350, 30}), metric("cog"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->last, 30);
    // Minimum and maximum are those of the plain numbers, even for angles, while the mean follows
    // the circle: 350 and 30 average to 10, not 190, and each lies 20 from it.
    EXPECT_EQ(s->min, 30);
    EXPECT_EQ(s->max, 350);
    EXPECT_NEAR(*s->mean, 10, 1e-9);
    EXPECT_NEAR(*s->maxDeviation, 20, 1e-9);
    EXPECT_EQ(s->count, 2);

    // 350° and 10°: the mean is north, whichever side of 0/360 rounding puts it.
    const auto north = AnalyticsSeries::stats(cogs({350, 10}), metric("cog"));
    ASSERT_TRUE(north && north->mean);
    // The remainder brings a mean such as 359.9999 to just below 0, so a result on either side of
    // north passes the same check.
    EXPECT_NEAR(std::remainder(*north->mean, 360.0), 0, 1e-9);
    EXPECT_NEAR(*north->maxDeviation, 10, 1e-9);

    // The widest deviation lies below the mean: three headings of 90° and one of 0° average to
    // atan(3) = 71.565°, the 0° one 71.565° off it, the others 18.435° the other side.
    const auto below = AnalyticsSeries::stats(cogs({90, 90, 90, 0}), metric("cog"));
    ASSERT_TRUE(below && below->mean && below->maxDeviation);
    EXPECT_NEAR(*below->mean, 71.565051177, 1e-6);
    EXPECT_NEAR(*below->maxDeviation, 71.565051177, 1e-6);
}

TEST(AnalyticsStats, SpeedsHaveAPlainMeanAndNoDeviation)
{
    std::vector<KpiSample> samples = cogs({1, 2, 3});
    samples[0].sog = 4;
    samples[1].sog = 6;
    samples[2].sog = std::nullopt;
    const auto s = AnalyticsSeries::stats(samples, metric("sog"));
    ASSERT_TRUE(s);
    // The last sample has no speed, so the last value is the 6 before it. The mean and the count
    // also skip it: (4 + 6) / 2 = 5 from two samples.
    EXPECT_EQ(s->last, 6);
    EXPECT_EQ(*s->mean, 5);
    EXPECT_FALSE(s->maxDeviation);
    EXPECT_EQ(s->count, 2);
    EXPECT_FALSE(AnalyticsSeries::stats(samples, metric("tws"))) << "no sample carries it";
    const auto single = AnalyticsSeries::stats(cogs({123}), metric("cog"));
    ASSERT_TRUE(single);
    EXPECT_NEAR(*single->mean, 123, 1e-9);
    EXPECT_NEAR(*single->maxDeviation, 0, 1e-9);
}

// Values a server or a file may hold: non-finite speeds and impossible angles never reach the
// statistics (they read as absent), and a long window costs no more than its samples.
TEST(AnalyticsStats, ImpossibleValuesReadAsAbsent)
{
    const QByteArray json = R"([{"ts":1000,"lat":47,"lng":-4,"cog":720,"heading":-90,"sog":5},
                                {"ts":2000,"lat":47,"lng":-4,"cog":90,"sog":6}])";
    const std::vector<KpiSample> samples = AnalyticsSeries::samplesOf(JSONDecode::list<TelemetryPoint>(json));
    // An impossible angle is dropped, not wrapped: −90 doesn't become 270, nor 720 become 0. Only
    // the angle is lost, as the course count of 1 shows: it comes from the second sample's 90.
    // With no heading there, that metric has no statistics at all.
    EXPECT_FALSE(AnalyticsSeries::stats(samples, metric("heading")));
    EXPECT_EQ(AnalyticsSeries::stats(samples, metric("cog"))->count, 1);
    TelemetryPoint point;
    point.ts = 3000;
    point.sog = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(KpiSample::fromPoint(point).sog) << "a NaN speed is no speed";
}

TEST(AnalyticsStats, TwoHundredThousandSamplesAreThinnedToTheWindow)
{
    std::vector<KpiSample> points;
    points.reserve(200'000);
    for (int i = 0; i < 200'000; ++i) {
        KpiSample s = sampleAt(qint64(i) * 100); // 10 a second over 5.5 hours
        s.sog = 5 + (i % 10) * 0.1;
        points.push_back(s);
    }
    const std::vector<KpiSample> kept = AnalyticsSeries::filtered(points, 60, 1);
    // The newest sample is at 19'999'900 ms, so the hour begins at 16'399'900, where a sample also
    // lies. Every tenth is kept from there, 3600 steps and so 3601 samples; the last step lands on
    // the newest, which adds no extra one.
    EXPECT_EQ(kept.size(), 3601u) << "one a second over the hour, both ends";
    EXPECT_EQ(AnalyticsSeries::stats(kept, metric("sog"))->count, 3601);
}

TEST(AnalyticsSamples, OutOfOrderTimesAreSortedKeepingEqualOnesInOrder)
{
    std::vector<TelemetryPoint> points(4);
    const qint64 ts[] = {3000, 1000, 3000, 2000};
    for (size_t i = 0; i < 4; ++i) {
        points[i].ts = ts[i];
        // The speed records the position in the input, so the two samples at 3000 can be told
        // apart after sorting: 0 must still come before 2.
        points[i].sog = double(i);
    }
    const std::vector<KpiSample> samples = AnalyticsSeries::samplesOf(points);
    EXPECT_EQ(times(samples), (std::vector<qint64>{1000, 2000, 3000, 3000}));
    EXPECT_EQ(samples[2].sog, 0);
    EXPECT_EQ(samples[3].sog, 2);
}

TEST(AnalyticsSamples, OfflineAddsOnlyLocalSamplesAfterTheLastCachedOne)
{
    constexpr qint64 ten = 36'000'000; // 10:00 UTC
    const std::vector<KpiSample> cached{sampleAt(ten - 120'000), sampleAt(ten)};
    const std::vector<KpiSample> local{sampleAt(ten - 60'000), sampleAt(ten), sampleAt(ten + 60'000)};
    // Only the time of the last cached sample counts: the local one a minute before it is dropped
    // although the cache has none at that time, and the one at the same time is dropped as a
    // duplicate.
    EXPECT_EQ(times(AnalyticsSeries::offlineMerge(cached, local)), (std::vector<qint64>{ten - 120'000, ten, ten + 60'000}));
    // With nothing cached there is no limit, and all local samples come through.
    EXPECT_EQ(times(AnalyticsSeries::offlineMerge({}, local)), times(local));
}

TEST(AnalyticsCoverage, TwoShortTimesAndTheCountFromTwoSamples)
{
    EXPECT_FALSE(AnalyticsSeries::coverage({}));
    const std::vector<KpiSample> one{sampleAt(1'718'870'400'000)};
    EXPECT_FALSE(AnalyticsSeries::coverage(one));
    // 2024-06-20 10:00 and 10:05:30 in Paris, where the tests run.
    const std::vector<KpiSample> two{sampleAt(1'718'870'400'000), sampleAt(1'718'870'730'000)};
    // The seconds are cut off, not rounded: 10:05:30 reads "10:05". The count is of samples, not
    // of minutes.
    EXPECT_EQ(AnalyticsSeries::coverage(two), (AnalyticsSeries::Coverage{QStringLiteral("10:00"), QStringLiteral("10:05"), 2}));
}

TEST(AnalyticsCache, TheFileNameNeverHoldsARawVesselId)
{
    // An ordinary id stays readable in the name, and the window is part of it, so each window of a
    // vessel has its own file, the session under 0.
    EXPECT_EQ(AnalyticsSeries::cacheFileName(QStringLiteral("v-38b4"), 60), QStringLiteral("analytics-v-38b4-60.json"));
    EXPECT_EQ(AnalyticsSeries::cacheFileName(QStringLiteral("v-38b4"), 0), QStringLiteral("analytics-v-38b4-0.json"));
    // An id shaped like a path must not lead out of the cache folder. The checks fix what the name
    // may not contain and how it starts and ends, not which characters take the place of those
    // removed.
    const QString hostile = AnalyticsSeries::cacheFileName(QStringLiteral("../../.ssh/x"), 30);
    EXPECT_FALSE(hostile.contains(u'/'));
    EXPECT_FALSE(hostile.contains(QStringLiteral("..")));
    EXPECT_TRUE(hostile.startsWith(QStringLiteral("analytics-")) && hostile.endsWith(QStringLiteral("-30.json")));
}

} // namespace

namespace {

// Statistics can be taken from a thinned copy or from the full samples with the selection made by
// kept(). Both ways must pick the same samples, so kept() has to follow the same window and step
// rules as filtered().
TEST(AnalyticsStats, ReadInPlaceTheyAreThoseOfTheFilteredSamples)
{
    std::vector<KpiSample> points;
    // Inside this test the name hides the helper function times().
    std::vector<qint64> times;
    for (int i = 0; i < 50; ++i) {
        KpiSample s = sampleAt(qint64(i) * 700);
        // The course climbs 3° a sample from 340 and passes north at the eighth, 361 becoming 1,
        // so the mean and deviation are tested across the wrap.
        s.cog = std::fmod(340 + i * 3.0, 360.0);
        points.push_back(s);
        times.push_back(s.t);
    }
    const auto thinned = AnalyticsSeries::stats(AnalyticsSeries::filtered(points, 30, 2), metric("cog"));
    const auto inPlace = AnalyticsSeries::stats(points, AnalyticsSeries::kept(times, 30, 2), metric("cog"));
    ASSERT_TRUE(thinned && inPlace);
    EXPECT_EQ(inPlace->count, thinned->count);
    // Makes sure that thinning took place: with samples 700 ms apart, a 2 s step keeps every
    // third, 0 to 48, and then the newest, 18 of 50.
    EXPECT_LT(thinned->count, 50);
    EXPECT_EQ(inPlace->last, thinned->last);
    // Compared exactly, without a tolerance: the same values added in the same order round alike,
    // so a difference would mean that the two ways read different samples or compute differently.
    EXPECT_EQ(inPlace->mean, thinned->mean);
    EXPECT_EQ(inPlace->maxDeviation, thinned->maxDeviation);
}

} // namespace
