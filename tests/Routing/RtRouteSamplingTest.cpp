/*
 * Checks the markers set along a route at a fixed time step, counted from the first point's time.
 * Each case gives points, an interval and the markers expected, and one loop compares elapsed
 * minutes, position, time text and manoeuvre. Two further tests cover the largest number of
 * markers and the values a marker takes from the points around it. The expected positions come
 * from straight interpolation of latitude and longitude between the two neighbouring points.
 */
#include "Routing/RtRouteSampling.h"

#include "Routing/Wire/RtISO8601.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

RtRoutePoint samplingPoint(double lat, double lon, const QString &time, std::optional<QString> manoeuvre = {})
{
    RtRoutePoint point;
    point.lat = lat;
    point.lon = lon;
    point.time = time;
    point.manoeuvre = std::move(manoeuvre);
    return point;
}

/** What a marker shows: where and when, and whether it kept a manoeuvre. */
struct ExpectedMarker
{
    // Minutes since the route's first point, not since the previous marker. The departure itself
    // gets no marker, so the first value is one interval.
    qint64 elapsedMinutes;
    double lat;
    double lon;
    // Written afresh with milliseconds, even where the marker falls on a point whose own text has
    // none: 09:00:00Z comes back as 09:00:00.000Z.
    QString time;
    // Set only when the marker falls on a point that has one; a marker between two points is
    // expected to have none.
    std::optional<QString> manoeuvre;
};

struct SamplingCase
{
    const char *name;
    std::vector<RtRoutePoint> points;
    int intervalMinutes;
    std::vector<ExpectedMarker> expected;
};

void PrintTo(const SamplingCase &row, std::ostream *os) { *os << row.name; }

class RtRouteSamplingTest : public ::testing::TestWithParam<SamplingCase>
{
};

TEST_P(RtRouteSamplingTest, MarksEachInterval)
{
    const std::vector<RtRouteTimeMarker> markers =
        RtRouteSampling::atIsochroneInterval(GetParam().points, GetParam().intervalMinutes);
    // Has to stop the test on a mismatch, since the loop indexes the expected markers by the same
    // i.
    ASSERT_EQ(markers.size(), GetParam().expected.size());
    for (size_t i = 0; i < markers.size(); ++i) {
        const ExpectedMarker &expected = GetParam().expected[i];
        EXPECT_EQ(markers[i].elapsedMinutes, expected.elapsedMinutes) << "marker " << i;
        EXPECT_NEAR(markers[i].point.lat, expected.lat, 1e-9) << "marker " << i;
        // A plain difference, so 180 would fail where -180 is expected, though both are the same
        // meridian.
        EXPECT_NEAR(markers[i].point.lon, expected.lon, 1e-9) << "marker " << i;
        EXPECT_EQ(markers[i].point.time, expected.time) << "marker " << i;
        EXPECT_EQ(markers[i].point.manoeuvre, expected.manoeuvre) << "marker " << i;
    }
}

// Has no milliseconds, as an input may; the next two have the form markers are written in, so they
// serve as expected times as well as inputs.
const QString kSampling0 = u"2025-06-01T08:00:00Z"_s;
const QString kSampling30 = u"2025-06-01T08:30:00.000Z"_s;
const QString kSampling60 = u"2025-06-01T09:00:00.000Z"_s;

// A marker's position follows its share of the step: with points 50 minutes apart, the one at 30
// lies at 30/50, so latitude 46 to 47 gives 46.6, and 60 is past the end. From 179 to -179 the
// short way is taken, through 180, which is written as -180. An interval of zero or less, fewer
// than two readable times, or a last time before the first gives no markers.
INSTANTIATE_TEST_SUITE_P(
    Routes, RtRouteSamplingTest,
    ::testing::Values(
        // The second target falls on the last point itself, which keeps its manoeuvre.
        SamplingCase{"HourAtHalfHours",
                     {samplingPoint(46, -2, kSampling0, u"tack"_s), samplingPoint(47, -1, u"2025-06-01T09:00:00Z"_s, u"gybe"_s)},
                     30,
                     {{30, 46.5, -1.5, kSampling30, std::nullopt}, {60, 47, -1, kSampling60, u"gybe"_s}}},
        SamplingCase{"FractionalSecondsRead",
                     {samplingPoint(46, -2, u"2025-06-01T08:00:00.000Z"_s), samplingPoint(47, -1, u"2025-06-01T09:00:00.000Z"_s)},
                     45,
                     {{45, 46.75, -1.25, u"2025-06-01T08:45:00.000Z"_s, std::nullopt}}},
        SamplingCase{"AcrossTheAntimeridian",
                     {samplingPoint(0, 179, kSampling0), samplingPoint(0, -179, u"2025-06-01T09:00:00Z"_s)},
                     30,
                     {{30, 0, -180, kSampling30, std::nullopt}, {60, 0, -179, kSampling60, std::nullopt}}},
        // Points at 0, 20, 20 and 40 minutes: the target at 20 is reached at the first of the pair.
        SamplingCase{"TargetOnTwoPointsOfOneTime",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(46, -3, u"2025-06-01T08:20:00Z"_s),
                      samplingPoint(46, -4, u"2025-06-01T08:20:00Z"_s), samplingPoint(46, -5, u"2025-06-01T08:40:00Z"_s)},
                     20,
                     {{20, 46, -3, u"2025-06-01T08:20:00.000Z"_s, std::nullopt},
                      {40, 46, -5, u"2025-06-01T08:40:00.000Z"_s, std::nullopt}}},
        SamplingCase{"SameTimeTwice",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(46, -3, u"2025-06-01T08:10:00Z"_s),
                      samplingPoint(46, -4, u"2025-06-01T08:30:00Z"_s), samplingPoint(46, -5, u"2025-06-01T08:30:00Z"_s),
                      samplingPoint(46, -6, u"2025-06-01T09:00:00Z"_s)},
                     30,
                     {{30, 46, -4, kSampling30, std::nullopt}, {60, 46, -6, kSampling60, std::nullopt}}},
        SamplingCase{"LastTimeBeforeTheNextTarget",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(47, -2, u"2025-06-01T08:50:00Z"_s)},
                     30,
                     {{30, 46.6, -2, kSampling30, std::nullopt}}},
        SamplingCase{"ZeroInterval",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(47, -1, kSampling60)},
                     0,
                     {}},
        SamplingCase{"NegativeInterval",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(47, -1, kSampling60)},
                     -30,
                     {}},
        SamplingCase{"SinglePoint", {samplingPoint(46, -2, kSampling0)}, 30, {}},
        SamplingCase{"NoPoint", {}, 30, {}},
        SamplingCase{"IntervalLongerThanTheRoute",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(47, -1, kSampling60)},
                     90,
                     {}},
        SamplingCase{"BackwardsInTime",
                     {samplingPoint(46, -2, kSampling60), samplingPoint(47, -1, kSampling0)},
                     30,
                     {}},
        SamplingCase{"UnreadableLastTime",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(47, -1, u"plus tard"_s)},
                     30,
                     {}},
        // A forged route over two thousand years at one a minute would take a billion markers.
        SamplingCase{"CenturiesAtOneMinute",
                     {samplingPoint(46, -2, u"0100-01-01T00:00:00Z"_s), samplingPoint(47, -1, u"2100-01-01T00:00:00Z"_s)},
                     1,
                     {}},
        SamplingCase{"UnreadableFirstTime",
                     {samplingPoint(46, -2, QString()), samplingPoint(47, -1, kSampling60)},
                     30,
                     {}},
        // A point without a readable time is missing: the step between its neighbours is
        // interpolated between them, not pulled to the later one as if the gap began in year 1.
        SamplingCase{"UnreadableTimeBetween",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(50, 10, u"bientôt"_s, u"tack"_s),
                      samplingPoint(47, -1, u"2025-06-01T09:00:00Z"_s)},
                     30,
                     {{30, 46.5, -1.5, kSampling30, std::nullopt}, {60, 47, -1, kSampling60, std::nullopt}}},
        SamplingCase{"UnreadableTimesAtTheEnd",
                     {samplingPoint(46, -2, kSampling0), samplingPoint(47, -1, u"2025-06-01T09:00:00Z"_s),
                      samplingPoint(48, 0, u"2025-13-01T10:00:00Z"_s), samplingPoint(49, 1, QString())},
                     30,
                     {{30, 46.5, -1.5, kSampling30, std::nullopt}, {60, 47, -1, kSampling60, std::nullopt}}}),
    [](const auto &info) { return std::string(info.param.name); });

// One minute too many gives no markers at all, not a list cut off at the cap.
TEST(RtRouteSamplingCapTest, KeepsEveryMarkerUpToTheCapAndNoneBeyond)
{
    const qint64 firstMs = *RtISO8601::epochMs(kSampling0);
    // A two-point route whose length in minutes equals the number of markers a one-minute interval
    // asks for.
    const auto route = [&](qint64 minutes) {
        return std::vector<RtRoutePoint>{samplingPoint(46, -2, kSampling0),
                                         samplingPoint(47, -1, RtISO8601::string(firstMs + minutes * 60'000))};
    };
    EXPECT_EQ(qint64(RtRouteSampling::atIsochroneInterval(route(RtRouteSampling::kMaxMarkers), 1).size()),
              RtRouteSampling::kMaxMarkers);
    EXPECT_TRUE(RtRouteSampling::atIsochroneInterval(route(RtRouteSampling::kMaxMarkers + 1), 1).empty());
}

// Only place and time are interpolated; speed, wind, engine and sail are the later point's. At 20
// of 60 minutes a blend of 4 and 6.5 knots would be about 4.8, yet 6.5 is expected, and the
// earlier point's engine doesn't carry over.
TEST(RtRouteSamplingValuesTest, MarkersCarryTheLaterPointsValues)
{
    RtRoutePoint before = samplingPoint(46, -2, kSampling0);
    before.sogKn = 4;
    before.engine = true;
    RtRoutePoint after = samplingPoint(47, -1, kSampling60);
    after.sogKn = 6.5;
    after.twsKn = 14;
    after.gustKn = 19;
    after.sail = u"Génois"_s;
    const std::vector<RtRouteTimeMarker> markers = RtRouteSampling::atIsochroneInterval({before, after}, 20);
    // Sixty minutes at twenty: markers at 20, 40 and 60, the last on the final point.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].point.sogKn, 6.5);
    EXPECT_EQ(markers[0].point.twsKn, 14);
    EXPECT_EQ(markers[0].point.gustKn, 19);
    EXPECT_FALSE(markers[0].point.engine);
    EXPECT_EQ(markers[0].point.sail, u"Génois"_s);
}

} // namespace
