#include "Performance/PerfLearning.h"
#include "Performance/PerfMath.h"
#include "PerfTestPrint.h"

#include <boost/math/statistics/univariate_statistics.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace LearningTest {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double kMinute = 60'000;
constexpr double kT0 = 1'781'517'600'000; // 2026-06-15 10:00:00 UTC, a whole minute
constexpr double kWind = 270;               // true wind direction of every reading

/** Winds 6, 10, 14 and 20 kn; angles 40 to 150°. */
PerfPolar learningPolar()
{
    PerfPolar polar;
    polar.name = u"Banc"_s;
    polar.source = u"Import"_s;
    polar.tws = {6, 10, 14, 20};
    polar.twa = {40, 60, 90, 120, 150};
    polar.speeds = {{4.0, 4.8, 5.2, 5.0, 4.2}, {5.6, 6.4, 6.9, 6.8, 5.9}, {6.4, 7.1, 7.6, 7.7, 7.0}, {6.8, 7.5, 8.3, 8.6, 8.0}};
    return polar;
}

/** A reading at `t` with the true wind from 270° and the heading that makes `angle` (negative on port tack). */
PerfPoint reading(double t, double tws, double angle, double sog)
{
    PerfPoint p;
    p.t = t;
    p.lat = 47.8;
    p.lng = -3.9;
    p.sog = sog;
    p.tws = tws;
    p.twd = kWind;
    p.heading = kWind - angle;
    return p;
}

/** One minute as its one reading: minute number from kT0, wind, signed angle, boat speed. */
struct Minute
{
    double minute;
    double tws;
    double angle;
    double sog;
};

std::vector<PerfPoint> minutes(const std::vector<Minute> &list)
{
    std::vector<PerfPoint> points;
    for (const Minute &m : list)
        points.push_back(reading(kT0 + m.minute * kMinute, m.tws, m.angle, m.sog));
    return points;
}

/** `count` steady minutes from `first`: 10 kn at `angle`, 6 kn. */
std::vector<Minute> steady(double first, int count, double angle = 60, double tws = 10, double sog = 6)
{
    std::vector<Minute> list;
    for (int k = 0; k < count; ++k)
        list.push_back({first + k, tws, angle, sog});
    return list;
}

std::vector<Minute> operator+(std::vector<Minute> a, const std::vector<Minute> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

PerfEvidence evidence(double wind, double angle, double firstMinute, double speed, const char *source = "gps")
{
    return {wind, angle, PerfMath::utcDay(kT0 + firstMinute * kMinute), qint64(kT0 / kMinute + firstMinute), speed,
            QString::fromLatin1(source), {}};
}

// ---- quantile ----

TEST(PerfLearningQuantile, PicksTheSortedValueAtItsPosition)
{
    struct Case
    {
        std::vector<double> values;
        double q;
        double expected;
    };
    // Worked by hand: p = q × (n − 1); the value at floor(p), or for 0.5 the mean at floor and ceil.
    const std::vector<Case> cases{
        {{4, 1, 3, 2}, 0.5, 2.5},           // the two middle values
        {{4, 1, 3, 2}, 0.8, 3},             // p = 2.4: position 2, no interpolation (3.4 interpolated)
        {{9.0, 7.0, 8.5, 8.0, 7.5}, 0.8, 8.5}, // p = 3.2: the fourth smallest
        {{5, 1, 3}, 0.5, 3},
        {{7}, 0.8, 7},
        {{7}, 0.5, 7},
        {{3, 1, 2}, 0, 1},
        {{3, 1, 2}, 1, 3},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.25, 3}, // p = 2
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.25, 3}, // p = 2.25: position 2
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.95, 9}, // p = 8.55: position 8 (9.55 interpolated)
    };
    for (const Case &c : cases)
        EXPECT_EQ(PolarLearning::quantile(c.values, c.q), c.expected) << "q " << c.q << " over " << c.values.size();
    EXPECT_TRUE(std::isnan(PolarLearning::quantile({}, 0.5)));
}

TEST(PerfLearningQuantile, TheMedianIsBoostsAndTheOtherFractionsAreNotItsQuartiles)
{
    // The median branch agrees with Boost.Math's median on odd and even counts.
    std::mt19937 random(20260615);
    std::uniform_real_distribution<double> speed(0, 12);
    for (int n = 1; n <= 40; ++n) {
        std::vector<double> values;
        for (int k = 0; k < n; ++k)
            values.push_back(std::round(speed(random) * 100) / 100);
        std::vector<double> copy = values;
        EXPECT_EQ(PolarLearning::quantile(values, 0.5), boost::math::statistics::median(copy)) << n << " values";
    }
    // Boost's quartiles are medians of the halves: over 1 to 9 they are 2.5 and 7.5, an
    // interquartile range of 5. The learning's 0.25 and 0.75 are the values at positions 2 and
    // 6, 3 and 7, a range of 4: the two definitions are not interchangeable.
    std::vector<double> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(boost::math::statistics::interquartile_range(nine), 5.0);
    EXPECT_EQ(PolarLearning::quantile(nine, 0.75) - PolarLearning::quantile(nine, 0.25), 4.0);
}

// ---- reading rules ----

TEST(PerfLearningReadings, SpeedHeadingAndSignedAngle)
{
    PerfPoint p = reading(kT0, 10, 60, 6.5);
    EXPECT_EQ(PolarLearning::boatSpeed(p), 6.5);
    p.stw = 6.1;
    EXPECT_EQ(PolarLearning::boatSpeed(p), 6.1);
    p.stw = -0.5; // a log that reads backwards: the SOG instead
    EXPECT_EQ(PolarLearning::boatSpeed(p), 6.5);
    p.stw = nan;
    p.sog.reset();
    EXPECT_EQ(PolarLearning::boatSpeed(p), std::nullopt);

    EXPECT_EQ(PolarLearning::heading(p), 210.0);
    p.heading.reset();
    p.cog = 200;
    EXPECT_EQ(PolarLearning::heading(p), 200.0);

    EXPECT_EQ(PolarLearning::signedWindAngle(270, 210), 60.0);
    EXPECT_EQ(PolarLearning::signedWindAngle(270, 330), -60.0);
    EXPECT_EQ(PolarLearning::signedWindAngle(10, 350), 20.0);
    EXPECT_EQ(PolarLearning::signedWindAngle(350, 10), -20.0);
    EXPECT_EQ(PolarLearning::signedWindAngle(0, 180), -180.0); // dead downwind lands on −180
}

TEST(PerfLearningReadings, UniqueByTimestampKeepsTheFirstPlaceAndTheLastReading)
{
    const std::vector<PerfPoint> points{reading(3000, 10, 60, 1), reading(1000, 10, 60, 2), reading(3000, 10, 60, 3),
                                        reading(-0.0, 10, 60, 4),  reading(0, 10, 60, 5),    reading(nan, 10, 60, 6),
                                        reading(nan, 10, 60, 7)};
    std::vector<double> sogs;
    for (const PerfPoint &p : PolarLearning::uniqueByTimestamp(points))
        sogs.push_back(*p.sog);
    // 3000 stays first with the later reading; 0 and −0 are one time; a NaN time is never the same time.
    EXPECT_EQ(sogs, (std::vector<double>{3, 2, 5, 6, 7}));
}

TEST(PerfLearningReadings, RejectionsAddByName)
{
    PolarRejections r;
    for (const char16_t *reason : {u"incomplete", u"duration", u"duration", u"gap", u"maneuver", u"wind", u"angle", u"speed",
                                   u"grid", u"anything else", u""})
        r.add(QStringView(reason));
    EXPECT_EQ(r, (PolarRejections{1, 2, 1, 1, 1, 1, 1, 3}));
}

// ---- evidence ----

struct EvidenceCase
{
    const char *name;
    std::vector<PerfPoint> points;
    PolarStability stability;
    std::vector<PerfEvidence> evidence;
    PolarRejections rejected;
    int samples;
};

void PrintTo(const EvidenceCase &c, std::ostream *os) { *os << c.name; }

class PerfLearningEvidence : public testing::TestWithParam<EvidenceCase>
{
};

TEST_P(PerfLearningEvidence, FindsTheWorkedOutMoments)
{
    const PolarEvidenceAnalysis got =
        PolarLearning::analyzeNavigationEvidence(learningPolar(), GetParam().points, GetParam().stability);
    EXPECT_EQ(got.evidence, GetParam().evidence);
    EXPECT_EQ(got.rejected, GetParam().rejected);
    EXPECT_EQ(got.samples, GetParam().samples);
}

/**
 * Ten minutes of three readings each, 20 s apart. Minute m has winds 9.6, 10.3 and 10.1 kn
 * (median 10.1), angles 58, 61 and 63° (median 61) and speeds s − 0.1, s and s + 0.2 with
 * s = 6.137 + 0.1 × (m mod 4) (median s); `side` −1 sails it on port tack.
 */
std::vector<PerfPoint> tenSteadyMinutes(double side)
{
    std::vector<PerfPoint> points;
    for (int m = 0; m < 10; ++m) {
        const double s = 6.137 + 0.1 * (m % 4);
        const double base = kT0 + m * kMinute;
        points.push_back(reading(base, 9.6, side * 58, s - 0.1));
        points.push_back(reading(base + 20'000, 10.3, side * 61, s));
        points.push_back(reading(base + 40'000, 10.1, side * 63, s + 0.2));
    }
    return points;
}

// The ten minute speeds are 6.137, 6.237, 6.337, 6.437 and again: sorted, the fifth and sixth
// are both 6.237, so the moment's speed is 6.24. Its median wind 10.1 kn and angle 61° sit on
// the cell 10 kn, 60°; its first sample's time is the minute's median, 20 s in.
INSTANTIATE_TEST_SUITE_P(
    Series, PerfLearningEvidence,
    testing::Values(
        EvidenceCase{"SteadyTenMinutesOnOneCell", tenSteadyMinutes(1), PolarStability::standard, {evidence(10, 60, 0, 6.24)}, {}, 10},
        EvidenceCase{"TheSameOnPortTack", tenSteadyMinutes(-1), PolarStability::standard, {evidence(10, 60, 0, 6.24)}, {}, 10},
        EvidenceCase{"NoReadings", {}, PolarStability::standard, {}, {}, 0},
        EvidenceCase{"FiveMinutesMakeAMoment", minutes(steady(0, 5)), PolarStability::standard, {evidence(10, 60, 0, 6)}, {}, 5},
        EvidenceCase{"FourMinutesAreTooShort", minutes(steady(0, 4)), PolarStability::standard, {}, {.duration = 4}, 4},
        // Three minutes at +40°, three at −40°: the two first starts fail on the tack, the rest are too short.
        EvidenceCase{"ATackInsideTheMoment", minutes(steady(0, 3, 40) + steady(3, 3, -40)), PolarStability::standard, {},
                     {.duration = 4, .maneuver = 2}, 6},
        // Four and four: every start holding the tack and four samples or more fails on it.
        EvidenceCase{"ARunBrokenByATack", minutes(steady(0, 4, 60) + steady(4, 4, -60)), PolarStability::standard, {},
                     {.duration = 4, .maneuver = 4}, 8},
        EvidenceCase{"ATackWithinAMinute", minutes(steady(0, 2) + std::vector<Minute>{{2, 10, -60, 6}, {2.5, 10, 60, 6}} + steady(3, 3)),
                     PolarStability::standard, {}, {.duration = 4, .maneuver = 2}, 6},
        EvidenceCase{"ASixMinuteHoleIsNoGap", minutes(steady(0, 4) + steady(9, 4)), PolarStability::standard,
                     {evidence(10, 60, 0, 6)}, {}, 8},
        EvidenceCase{"ASevenMinuteHoleIsAGap", minutes(steady(0, 4) + steady(10, 4)), PolarStability::standard, {},
                     {.duration = 4, .gap = 4}, 8},
        EvidenceCase{"WindSpreadOfTwoPasses",
                     minutes(steady(0, 4, 60, 9) + std::vector<Minute>{{4, 11, 60, 6}}), PolarStability::standard,
                     {evidence(10, 60, 0, 6)}, {}, 5},
        EvidenceCase{"WindSpreadBeyondTwoFails",
                     minutes(steady(0, 4, 60, 9) + std::vector<Minute>{{4, 11.01, 60, 6}}), PolarStability::standard, {},
                     {.duration = 4, .wind = 1}, 5},
        EvidenceCase{"FlexibleTakesThreeKnotsOfWind",
                     minutes(steady(0, 4, 60, 9) + std::vector<Minute>{{4, 12, 60, 6}}), PolarStability::flexible,
                     {evidence(10, 60, 0, 6)}, {}, 5},
        EvidenceCase{"AngleSpreadBeyondEightFails",
                     minutes(steady(0, 4, 60) + std::vector<Minute>{{4, 10, 68.5, 6}}), PolarStability::standard, {},
                     {.duration = 4, .angle = 1}, 5},
        EvidenceCase{"SpeedSpreadBeyondOneAndAHalfFails",
                     minutes(steady(0, 4) + std::vector<Minute>{{4, 10, 60, 7.6}}), PolarStability::standard, {},
                     {.duration = 4, .speed = 1}, 5},
        EvidenceCase{"AWindAboveTheGridFails", minutes(steady(0, 5, 60, 21)), PolarStability::standard, {},
                     {.duration = 4, .grid = 1}, 5},
        EvidenceCase{"AnAngleEightDegreesFromTheGridFails", minutes(steady(0, 5, 68)), PolarStability::standard, {},
                     {.duration = 4, .grid = 1}, 5},
        // A cell takes what lies within 7.5° of its angle and 2 kn of its wind, both bounds included.
        EvidenceCase{"AnAngleSevenAndAHalfAboveACellIsOnIt", minutes(steady(0, 5, 67.5)), PolarStability::standard,
                     {evidence(10, 60, 0, 6)}, {}, 5},
        EvidenceCase{"AnAngleSevenAndAHalfBelowACellIsOnIt", minutes(steady(0, 5, 52.5)), PolarStability::standard,
                     {evidence(10, 60, 0, 6)}, {}, 5},
        EvidenceCase{"AnAngleJustOverSevenAndAHalfAboveFails", minutes(steady(0, 5, 67.6)), PolarStability::standard, {},
                     {.duration = 4, .grid = 1}, 5},
        EvidenceCase{"AnAngleJustOverSevenAndAHalfBelowFails", minutes(steady(0, 5, 52.4)), PolarStability::standard, {},
                     {.duration = 4, .grid = 1}, 5},
        EvidenceCase{"AWindTwoKnotsFromACellIsOnIt", minutes(steady(0, 5, 60, 18)), PolarStability::standard,
                     {evidence(20, 60, 0, 6)}, {}, 5},
        EvidenceCase{"AWindJustOverTwoKnotsFromACellFails", minutes(steady(0, 5, 60, 17.9)), PolarStability::standard, {},
                     {.duration = 4, .grid = 1}, 5},
        EvidenceCase{"PortTackAtTheAxisEndIsOnTheGrid", minutes(steady(0, 5, -150)), PolarStability::standard,
                     {evidence(10, 150, 0, 6)}, {}, 5},
        // Thirty steady minutes: two moments of fifteen samples each, spanning 14 minutes.
        EvidenceCase{"ThirtyMinutesMakeTwoMoments", minutes(steady(0, 30)), PolarStability::standard,
                     {evidence(10, 60, 0, 6), evidence(10, 60, 15, 6)}, {}, 30},
        // Fifteen minutes whose last four speed up: the window gives them back one at a time until
        // the first eleven hold; the four left are too short.
        EvidenceCase{"AFifteenMinuteRetryShortensSampleBySample",
                     minutes(steady(0, 11) + std::vector<Minute>{{11, 10, 60, 7.6}, {12, 10, 60, 7.8}, {13, 10, 60, 8.0}, {14, 10, 60, 8.2}}),
                     PolarStability::standard, {evidence(10, 60, 0, 6)}, {.duration = 4}, 15},
        // The first start's longest window fails on the last minute's speed; without that minute its
        // median angle is 67.6°, off the grid: the start still counts under speed.
        EvidenceCase{"TheLongestWindowsReasonCounts",
                     minutes(std::vector<Minute>{{0, 10, 67.6, 6}, {1, 10, 67.6, 6}, {2, 10, 67.6, 6}, {3, 10, 60, 6}, {4, 10, 60, 6},
                                                 {5, 10, 60, 8}}),
                     PolarStability::standard, {}, {.duration = 4, .speed = 2}, 6},
        EvidenceCase{"SlowAndIncompleteReadingsDoNotCount",
                     [] {
                         std::vector<PerfPoint> points = minutes(steady(0, 5));
                         points.push_back(reading(kT0 + 10 * kMinute, 10, 60, 1.4)); // under 1.5 kn
                         points.push_back(reading(kT0 + 11 * kMinute, 10, 60, 6));
                         points.back().twd.reset();
                         points.push_back(reading(kT0 + 12 * kMinute, 10, 60, 6));
                         points.back().heading.reset(); // and no COG
                         points.push_back(reading(nan, 10, 60, 6));
                         points.push_back(reading(kT0 + 13 * kMinute, nan, 60, 6));
                         return points;
                     }(),
                     PolarStability::standard, {evidence(10, 60, 0, 6)}, {.incomplete = 5}, 5},
        EvidenceCase{"OneAndAHalfKnotsIsEnoughAndSTWComesFirst",
                     [] {
                         std::vector<PerfPoint> points = minutes(steady(0, 5, 60, 10, 9)); // SOG 9 kn over a current
                         for (PerfPoint &p : points)
                             p.stw = 1.5;
                         return points;
                     }(),
                     PolarStability::standard, {evidence(10, 60, 0, 1.5)}, {}, 5},
        EvidenceCase{"WeatherWindMarksTheMoment",
                     [] {
                         std::vector<PerfPoint> points = minutes(steady(0, 5));
                         points[2].windSource = u"weather"_s;
                         return points;
                     }(),
                     PolarStability::standard, {evidence(10, 60, 0, 6, "weather")}, {}, 5},
        EvidenceCase{"TheLaterReadingOfOneTimeCounts",
                     [] {
                         std::vector<PerfPoint> points = minutes(steady(0, 5));
                         points.push_back(reading(kT0 + 2 * kMinute, 10, 60, 40)); // replaces minute 2's reading
                         points.push_back(reading(kT0 + 2 * kMinute, 10, 60, 6.5));
                         return points;
                     }(),
                     PolarStability::standard, {evidence(10, 60, 0, 6)}, {}, 5},
        EvidenceCase{"ReadingsInAnyOrder",
                     [] {
                         std::vector<PerfPoint> points = minutes(steady(0, 5));
                         std::reverse(points.begin(), points.end());
                         return points;
                     }(),
                     PolarStability::standard, {evidence(10, 60, 0, 6)}, {}, 5}),
    [](const testing::TestParamInfo<EvidenceCase> &info) { return std::string(info.param.name); });

TEST(PerfLearningEvidenceGrid, AnEmptyOrTinyPolarCountsGridAndBreaksNothing)
{
    const std::vector<PerfPoint> points = minutes(steady(0, 5));
    PerfPolar empty;
    EXPECT_EQ(PolarLearning::analyzeNavigationEvidence(empty, points, PolarStability::standard).rejected,
              (PolarRejections{.duration = 4, .grid = 1}));
    PerfPolar tiny;
    tiny.tws = {8, 12};
    tiny.twa = {55, 70};
    tiny.speeds = {{5}}; // rows too short do not matter: the evidence reads only the axes
    EXPECT_EQ(PolarLearning::analyzeNavigationEvidence(tiny, points, PolarStability::standard).evidence,
              (std::vector<PerfEvidence>{evidence(8, 55, 0, 6)})); // ties go to the lower index
}

} // namespace LearningTest
