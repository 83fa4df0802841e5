#include "Performance/PerfManeuvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace ManeuversTest {

PerfSample sample(double seconds, std::optional<double> twa, double sog)
{
    PerfSample s;
    s.t = seconds * 1000;
    s.lat = 47.5;
    s.lng = -3.0 + seconds * 1e-5;
    s.sog = sog;
    s.twa = twa;
    s.tws = 12;
    s.dt = 5;
    return s;
}

/** Every 5 s from `from` to `to` seconds, both included, at one TWA and SOG. */
void run(std::vector<PerfSample> &samples, double from, double to, double twa, double sog)
{
    for (double t = from; t <= to; t += 5)
        samples.push_back(sample(t, twa, sog));
}

TEST(PerfManeuvers, ATackWithKnownEntryAndExitSpeedsAndItsLoss)
{
    // Port at 42° and 6 kn to 100 s, head to wind at 3 kn, starboard at 40° from 115 s picking up
    // 4, 4.5, 5, 5.4 kn and then 6 kn again.
    std::vector<PerfSample> samples;
    run(samples, 0, 100, -42, 6);
    samples.push_back(sample(105, -5, 3));
    samples.push_back(sample(110, 5, 3));
    for (const double sog : {4.0, 4.5, 5.0, 5.4})
        samples.push_back(sample(115 + 5 * double(samples.size() - 23), 40, sog));
    run(samples, 135, 300, 40, 6);

    const auto found = PerfAnalysis::detectManeuvers(samples);
    ASSERT_EQ(found.size(), 1u);
    const PerfManeuver &m = found[0];
    EXPECT_EQ(m.type, PerfManeuverType::tack);
    EXPECT_EQ(m.t, 107500); // between 100 s and 115 s
    EXPECT_EQ(m.id, QStringLiteral("tack-107500"));
    EXPECT_EQ(m.from, PerfTack::port);
    EXPECT_EQ(m.to, PerfTack::starboard);
    EXPECT_EQ(m.entrySog, 6.0);
    EXPECT_EQ(m.minSog, 3.0);
    EXPECT_EQ(m.exitSog, 6.0);
    EXPECT_EQ(m.entryTwa, 42.0);
    EXPECT_EQ(m.exitTwa, 40.0);
    EXPECT_EQ(m.angle, 82.0);
    EXPECT_TRUE(m.scored);
    EXPECT_EQ(m.recoverySeconds, 23.0); // 5.4 kn at 130 s: 22.5 s, rounded away from zero
    // Reference VMG 3 × (cos 42° + cos 40°) = 4.5276 kn; over the loss window 92.5–152.5 s the
    // trapezoids of (reference − VMG) × 5 s × 0.514444 add up to 16.906 m; 17 m at 4.5276 kn is 7.3 s.
    EXPECT_EQ(m.lossMeters, 17.0);
    EXPECT_EQ(m.lossSeconds, 7.0);
    EXPECT_EQ(m.lat, 47.5); // the 110 s sample is 2.5 s away, as is 105 s: the earliest wins
    EXPECT_DOUBLE_EQ(m.lng, -3.0 + 105 * 1e-5);
    EXPECT_EQ(m.tws, 12.0);
}

struct ClassifyCase
{
    const char *name;
    double entry;
    double exit;
    std::vector<double> transition; // |TWA| of the samples between the runs
    PerfManeuverType type;
    double angle;
    bool scored;
};

void PrintTo(const ClassifyCase &c, std::ostream *os) { *os << c.name; }

class PerfManeuverType_ : public testing::TestWithParam<ClassifyCase>
{
};

TEST_P(PerfManeuverType_, ClassifiedAndScoredAsWorkedOut)
{
    const ClassifyCase &c = GetParam();
    std::vector<PerfSample> samples;
    run(samples, 0, 100, -c.entry, 6);
    double t = 105;
    for (const double a : c.transition) {
        samples.push_back(sample(t, a, 3));
        t += 5;
    }
    run(samples, 115, 300, c.exit, 6);
    const auto found = PerfAnalysis::detectManeuvers(samples);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, c.type);
    EXPECT_EQ(found[0].angle, c.angle);
    EXPECT_EQ(found[0].scored, c.scored);
}

INSTANTIATE_TEST_SUITE_P(Cases, PerfManeuverType_,
                         testing::Values(ClassifyCase{"tack through the wind", 42, 40, {8}, PerfManeuverType::tack, 82, true},
                                         ClassifyCase{"gybe through dead downwind", 150, 145, {175}, PerfManeuverType::gybe, 65, true},
                                         ClassifyCase{"wide angles sum to a gybe", 100, 100, {}, PerfManeuverType::gybe, 160, false},
                                         ClassifyCase{"narrow angles sum to a tack", 80, 85, {}, PerfManeuverType::tack, 165, false}));

TEST(PerfManeuvers, NoManoeuvreWhereTheRunsDoNotQualify)
{
    std::vector<PerfSample> oneTack;
    run(oneTack, 0, 300, -42, 6);
    EXPECT_TRUE(PerfAnalysis::detectManeuvers(oneTack).empty());

    std::vector<PerfSample> slow;
    run(slow, 0, 100, -42, 0.5);
    run(slow, 115, 300, 40, 0.5);
    EXPECT_TRUE(PerfAnalysis::detectManeuvers(slow).empty());

    std::vector<PerfSample> longGap; // 65 s between the runs
    run(longGap, 0, 100, -42, 6);
    run(longGap, 165, 300, 40, 6);
    EXPECT_TRUE(PerfAnalysis::detectManeuvers(longGap).empty());

    std::vector<PerfSample> shortMiddle; // 15 s on starboard is dropped and the port runs merge
    run(shortMiddle, 0, 100, -42, 6);
    run(shortMiddle, 105, 120, 40, 6);
    run(shortMiddle, 125, 300, -42, 6);
    EXPECT_TRUE(PerfAnalysis::detectManeuvers(shortMiddle).empty());
}

TEST(PerfManeuvers, TwoTacksTwentyFiveSecondsApartGiveTheFirst)
{
    std::vector<PerfSample> samples;
    run(samples, 0, 100, -42, 6);
    run(samples, 105, 125, 40, 6); // 20 s on starboard
    run(samples, 130, 300, -42, 6);
    const auto found = PerfAnalysis::detectManeuvers(samples);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].t, 102500);
    EXPECT_EQ(found[0].to, PerfTack::starboard);
}

TEST(PerfManeuvers, NoLossOrRecoveryWithoutTheirWindows)
{
    // Samples a minute apart: one sample in the loss window.
    std::vector<PerfSample> sparse{sample(0, -42, 6), sample(60, -42, 6), sample(120, 40, 6), sample(180, 40, 6)};
    const PerfManeuver m = PerfAnalysis::measureManeuver(sparse, 90000, PerfManeuverType::tack, PerfTack::port,
                                                         PerfTack::starboard, 42.0, std::nullopt);
    EXPECT_FALSE(m.lossMeters);
    EXPECT_FALSE(m.lossSeconds);
    EXPECT_FALSE(m.angle); // the exit angle is missing
    EXPECT_FALSE(m.scored);

    // Never back to 90 % of 6 kn within two minutes.
    std::vector<PerfSample> slowExit;
    run(slowExit, 0, 100, -42, 6);
    run(slowExit, 115, 300, 40, 5.3);
    const auto found = PerfAnalysis::detectManeuvers(slowExit);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].recoverySeconds);
    EXPECT_TRUE(found[0].lossMeters);
}

// ---- The boundaries of the detection rules ----

/** Samples at the given seconds, all at one TWA and SOG. */
void at(std::vector<PerfSample> &samples, std::initializer_list<double> seconds, double twa, double sog)
{
    for (const double t : seconds)
        samples.push_back(sample(t, twa, sog));
}

struct BoundaryCase
{
    const char *name;
    std::vector<PerfSample> samples;
    size_t found;
    PerfManeuverType type = PerfManeuverType::tack;
    double angle = 0;
    bool scored = false;
};

void PrintTo(const BoundaryCase &c, std::ostream *os) { *os << c.name; }

class PerfManeuverBoundary : public testing::TestWithParam<BoundaryCase>
{
};

TEST_P(PerfManeuverBoundary, FoundAndClassifiedAsWorkedOut)
{
    const BoundaryCase &c = GetParam();
    const auto found = PerfAnalysis::detectManeuvers(c.samples);
    ASSERT_EQ(found.size(), c.found);
    if (c.found == 0)
        return;
    EXPECT_EQ(found[0].type, c.type);
    EXPECT_EQ(found[0].angle, c.angle);
    EXPECT_EQ(found[0].scored, c.scored);
}

/**
 * Port at `entry` to 100 s, then, at 0.5 kn (too slow to be a run, yet read as an angle of the
 * turn), one sample at 105 s at `turn`, then starboard at `exit` from 115 s to 300 s.
 */
std::vector<PerfSample> turning(double entry, double turn, double exit)
{
    std::vector<PerfSample> samples;
    run(samples, 0, 100, -entry, 6);
    samples.push_back(sample(105, turn, 0.5));
    run(samples, 115, 300, exit, 6);
    return samples;
}

/** Port at 42° from `firstFrom` to 100 s, starboard at 40° from `secondFrom` to 300 s. */
std::vector<PerfSample> twoRuns(double firstFrom, double secondFrom)
{
    std::vector<PerfSample> samples;
    at(samples, {firstFrom}, -42, 6);
    run(samples, std::ceil(firstFrom / 5) * 5 == firstFrom ? firstFrom + 5 : std::ceil(firstFrom / 5) * 5, 100, -42, 6);
    at(samples, {secondFrom}, 40, 6);
    run(samples, std::floor(secondFrom / 5) * 5 + 5, 300, 40, 6);
    return samples;
}

/** Port at 42° to 100 s, starboard at 40° from 105 s to `middleEnd`, then port again from 130 s. */
std::vector<PerfSample> shortMiddle(double middleEnd)
{
    std::vector<PerfSample> samples;
    run(samples, 0, 100, -42, 6);
    run(samples, 105, 115, 40, 6);
    at(samples, {middleEnd}, 40, 6);
    run(samples, 130, 300, -42, 6);
    return samples;
}

/** A whole turn between two runs at one |TWA|: port at −`angle`, starboard at +`angle`, 5 s apart. */
std::vector<PerfSample> steadyAt(double angle)
{
    std::vector<PerfSample> samples;
    run(samples, 0, 100, -angle, 6);
    run(samples, 105, 300, angle, 6);
    return samples;
}

// An angle of 25° or less on the way is a tack whatever the sides add up to (100 + 100 would be
// a gybe); a tack is scored when both sides are under 75°, a gybe when both are over 105°. The
// steady runs read |TWA| from 12° to 172°, both included. A run shorter than 20 s between two of
// the same tack is dropped, the runs on either side of a manoeuvre last 20 s or more, and a gap of
// more than 60 s between them is no manoeuvre.
INSTANTIATE_TEST_SUITE_P(
    Rules, PerfManeuverBoundary,
    testing::Values(
        BoundaryCase{"TwentyFiveDegreesOnTheWayIsATack", turning(100, 25, 100), 1, PerfManeuverType::tack, 200, false},
        BoundaryCase{"TwentySixDegreesLeavesAGybe", turning(100, 26, 100), 1, PerfManeuverType::gybe, 160, false},
        BoundaryCase{"MinusTwentyFiveCountsByItsSize", turning(100, -25, 100), 1, PerfManeuverType::tack, 200, false},
        BoundaryCase{"ATackUnderSeventyFiveBothSidesIsScored", turning(74, 8, 74), 1, PerfManeuverType::tack, 148, true},
        BoundaryCase{"ATackAtSeventyFiveIsNotScored", turning(75, 8, 74), 1, PerfManeuverType::tack, 149, false},
        BoundaryCase{"ATackExitingAtSeventyFiveIsNotScored", turning(74, 8, 75), 1, PerfManeuverType::tack, 149, false},
        BoundaryCase{"AGybeOverOneHundredFiveBothSidesIsScored", turning(106, 175, 106), 1, PerfManeuverType::gybe, 148, true},
        BoundaryCase{"AGybeAtOneHundredFiveIsNotScored", turning(105, 175, 106), 1, PerfManeuverType::gybe, 149, false},
        BoundaryCase{"RunsAtOneHundredSeventyTwoCount", steadyAt(172), 1, PerfManeuverType::gybe, 16, true},
        BoundaryCase{"RunsBeyondOneHundredSeventyTwoDoNot", steadyAt(172.5), 0},
        BoundaryCase{"RunsAtTwelveCount", steadyAt(12), 1, PerfManeuverType::tack, 24, true},
        BoundaryCase{"RunsUnderTwelveDoNot", steadyAt(11.5), 0},
        BoundaryCase{"AMiddleRunOfTwentySecondsStays", shortMiddle(125), 1, PerfManeuverType::tack, 82, true},
        BoundaryCase{"AMiddleRunOfNineteenAndAHalfSecondsIsDropped", shortMiddle(124.5), 0},
        BoundaryCase{"AFirstRunOfTwentySecondsQualifies", twoRuns(80, 115), 1, PerfManeuverType::tack, 82, true},
        BoundaryCase{"AFirstRunOfNineteenAndAHalfSecondsDoesNot", twoRuns(80.5, 115), 0},
        BoundaryCase{"SixtySecondsBetweenTheRunsIsAManoeuvre", twoRuns(0, 160), 1, PerfManeuverType::tack, 82, true},
        BoundaryCase{"SixtyAndAHalfSecondsIsNot", twoRuns(0, 160.5), 0}),
    [](const testing::TestParamInfo<BoundaryCase> &info) { return std::string(info.param.name); });

TEST(PerfManeuvers, TheLossNeedsThreeSamplesInItsWindow)
{
    // Entry at 60 s: 6 kn at 60° (VMG 3 kn, the reference, with no exit VMG); the loss window of
    // the manoeuvre at 90 s runs 75–135 s. Samples at 80, 100 and 120 s at 4 kn and 60° (VMG 2):
    // two trapezoids of (3 − 2) kn × 20 s × 0.514444 m/s = 20.58 m, so 21 m, and 21 m at 3 kn is
    // 13.6 s, so 14 s. Without the middle sample, two samples are not enough for a loss.
    std::vector<PerfSample> three{sample(60, 60, 6), sample(80, 60, 4), sample(100, 60, 4), sample(120, 60, 4)};
    const PerfManeuver measured = PerfAnalysis::measureManeuver(three, 90000, PerfManeuverType::tack, PerfTack::port,
                                                                PerfTack::starboard, 60.0, 60.0);
    EXPECT_EQ(measured.lossMeters, 21.0);
    EXPECT_EQ(measured.lossSeconds, 14.0);

    std::vector<PerfSample> two{sample(60, 60, 6), sample(80, 60, 4), sample(120, 60, 4)};
    const PerfManeuver unmeasured = PerfAnalysis::measureManeuver(two, 90000, PerfManeuverType::tack, PerfTack::port,
                                                                  PerfTack::starboard, 60.0, 60.0);
    EXPECT_FALSE(unmeasured.lossMeters);
    EXPECT_FALSE(unmeasured.lossSeconds);
}

} // namespace ManeuversTest
