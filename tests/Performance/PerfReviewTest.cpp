/*
 * Checks how a run of sailing readings is sorted into used, suspect, excluded and missing ones,
 * and what the polar learning proposes from those it may use. The first tests call
 * `reviewObservations` on a flat 5 kn polar, so each limit can be worked out by hand, then lay
 * decisions per day and reason over the suspects. The `PerfReviewWhole` tests send two days of
 * readings through `analyzePolarReview` with a workspace, where the review comes ahead of the
 * learning. Expected values are literals worked out from the small builder functions, so a change
 * to a builder shifts the numbers in several tests.
 */
#include "Performance/PerfLearning.h"
#include "Performance/PerfMath.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace ReviewTest {

constexpr double kMinute = 60'000;
constexpr double kDay1 = 1'781'517'600'000; // 2026-06-15 10:00 UTC
constexpr double kDay2 = kDay1 + 86'400'000; // 2026-06-16 10:00 UTC

/** 5 kn everywhere from 4 to 20 kn of wind and 30 to 180°: a target of 5 kn, none below 30°. */
PerfPolar flatPolar()
{
    PerfPolar polar;
    polar.name = u"Plate"_s;
    polar.source = u"Import"_s;
    polar.tws = {4, 20};
    polar.twa = {30, 180};
    // One inner row per wind, one column per angle. With 5 kn in each corner the target is 5
    // wherever there is one, which puts the excess limit at 1.6 × 5 = 8 kn.
    polar.speeds = {{5, 5}, {5, 5}};
    return polar;
}

/** A reading at `t` with the true wind from 270° and the heading that makes `angle`. */
PerfPoint reading(double t, double speed, double angle = 90, double tws = 10)
{
    PerfPoint p;
    p.t = t;
    p.lat = 47.8;
    p.lng = -3.9;
    p.sog = speed;
    p.tws = tws;
    p.twd = 270;
    // Wind direction less heading gives the angle: 90 makes a heading of 180, -20 one of 290. The
    // heading is not wrapped, so -100 makes 370, and the review has to bring that back to -100.
    p.heading = 270 - angle;
    return p;
}

std::vector<QString> states(const PolarObservationReview &review)
{
    std::vector<QString> out;
    for (const PolarPlotObservation &o : review.plot)
        out.push_back(o.state);
    return out;
}

std::vector<QString> groupIdsOf(const std::vector<PolarSuspectGroup> &groups)
{
    std::vector<QString> out;
    for (const PolarSuspectGroup &g : groups)
        out.push_back(g.id());
    return out;
}

std::vector<QString> groupIds(const PolarObservationReview &review)
{
    return groupIdsOf(review.groups);
}

struct ClassCase
{
    const char *name;
    std::vector<PerfPoint> points;
    std::vector<QString> groups; // ids in order, each of one reading, none decided
    // Readings that cannot be plotted for want of a usable time, speed, wind or course. They are
    // counted here and belong to no group.
    int missing;
};

void PrintTo(const ClassCase &c, std::ostream *os) { *os << c.name; }

class PerfReviewClass : public testing::TestWithParam<ClassCase>
{
};

TEST_P(PerfReviewClass, ClassesEachReadingAsWorkedOut)
{
    // With no decisions passed, nothing can be excluded, and a reading that falls under a reason
    // stays suspect.
    const PolarObservationReview review = PolarLearning::reviewObservations(GetParam().points, flatPolar(), {});
    EXPECT_EQ(groupIds(review), GetParam().groups);
    EXPECT_EQ(review.missing, GetParam().missing);
    EXPECT_EQ(review.suspect, int(GetParam().groups.size()));
    EXPECT_EQ(review.excluded, 0);
    // Each reading is either plotted or missing, and each plotted one is accepted or suspect. The
    // next sum counts groups as if they were readings, so it holds only while a case puts one
    // reading in each group.
    EXPECT_EQ(review.plot.size() + size_t(review.missing), GetParam().points.size());
    EXPECT_EQ(review.accepted.size() + GetParam().groups.size(), review.plot.size());
}

const QString spike1 = u"2026-06-15:spike"_s;
const QString motor1 = u"2026-06-15:motor"_s;
const QString excess1 = u"2026-06-15:excess"_s;

// Several cases sit on a limit. 7.5 kn beside 3.5 leads by exactly 4 and is no spike, and it stays
// under the 8 kn excess limit too. 12 kn beside 6 and 7 breaks both rules and the spike wins; with
// a neighbour 7 minutes off, or at the same time, it falls through to excess. The 7.9 kn ends lead
// by 4.9 but have a neighbour on one side only. The case names become test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Readings, PerfReviewClass,
    testing::Values(
        ClassCase{"SteadySailingIsUsed", {reading(kDay1, 6), reading(kDay1 + kMinute, 6.2), reading(kDay1 + 2 * kMinute, 6.1)}, {}, 0},
        ClassCase{"ASpikeBetweenItsNeighbours",
                  {reading(kDay1, 6), reading(kDay1 + kMinute, 12), reading(kDay1 + 2 * kMinute, 7)}, {spike1}, 0},
        ClassCase{"FourKnotsOverTheFasterNeighbourIsNoSpike",
                  {reading(kDay1, 3.25), reading(kDay1 + kMinute, 7.5), reading(kDay1 + 2 * kMinute, 3.5)}, {}, 0},
        ClassCase{"ANeighbourSevenMinutesAwayIsTooFar",
                  {reading(kDay1, 6), reading(kDay1 + kMinute, 12), reading(kDay1 + 8 * kMinute, 7)}, {excess1}, 0},
        ClassCase{"ANeighbourAtTheSameTimeIsNoNeighbour",
                  {reading(kDay1, 3), reading(kDay1 + kMinute, 12), reading(kDay1 + kMinute, 3)}, {excess1}, 0},
        ClassCase{"TheFirstAndLastAreNeverSpikes", {reading(kDay1, 7.9), reading(kDay1 + kMinute, 3), reading(kDay1 + 2 * kMinute, 7.9)}, {}, 0},
        ClassCase{"AnUnusableNeighbourWithASpeedStillCounts",
                  [] {
                      // The last reading loses its wind direction and is counted as missing, yet
                      // its 7 kn still serves as the second neighbour that makes 12 kn a spike.
                      std::vector<PerfPoint> p{reading(kDay1, 6), reading(kDay1 + kMinute, 12), reading(kDay1 + 2 * kMinute, 7)};
                      p[2].twd.reset();
                      return p;
                  }(),
                  {spike1}, 1},
        ClassCase{"MotoringInAlmostNoWind", {reading(kDay1, 5, 90, 1.5)}, {motor1}, 0},
        ClassCase{"MotoringHeadToWind", {reading(kDay1, 5, 20)}, {motor1}, 0},
        ClassCase{"MotoringHeadToWindOnPortTack", {reading(kDay1, 5, -20)}, {motor1}, 0},
        ClassCase{"ThreeKnotsAtTenDegreesIsNotMotoring", {reading(kDay1, 3, 10)}, {}, 0},
        ClassCase{"ASpikeThatMotorsIsASpike",
                  {reading(kDay1, 6), reading(kDay1 + kMinute, 12, 20), reading(kDay1 + 2 * kMinute, 7)}, {spike1}, 0},
        ClassCase{"MoreThanOneAndSixTimesThePolarIsExcess", {reading(kDay1, 8.01)}, {excess1}, 0},
        ClassCase{"OneAndSixTimesThePolarIsNot", {reading(kDay1, 8.0)}, {}, 0},
        ClassCase{"PortTackReadsThePolarOnItsAbsoluteAngle", {reading(kDay1, 8.01, -120)}, {excess1}, 0},
        ClassCase{"NoTargetNoExcess", {reading(kDay1, 30, 90, 25)}, {}, 0},
        ClassCase{"ANoughtKnotReadingIsUsable", {reading(kDay1, 0)}, {}, 0},
        ClassCase{"UnusableReadingsAreMissing",
                  [] {
                      // Five readings each lack one thing: the wind direction, any course, a
                      // finite wind speed, a speed of zero or more, a finite time. The sixth has
                      // no heading either, but its COG of 180 gives the same 90° angle, so it is
                      // used and the count stops at five.
                      std::vector<PerfPoint> p{reading(kDay1, 6), reading(kDay1, 6), reading(kDay1, 6), reading(kDay1, -1),
                                               reading(std::numeric_limits<double>::quiet_NaN(), 6), reading(kDay1, 6)};
                      p[0].twd.reset();
                      p[1].heading.reset(); // and no COG
                      p[2].tws = std::numeric_limits<double>::infinity();
                      p[5].heading.reset();
                      p[5].cog = 180; // a COG serves
                      return p;
                  }(),
                  {}, 5}),
    [](const testing::TestParamInfo<ClassCase> &info) { return std::string(info.param.name); });

/**
 * Two days: on the first a motoring hour (no wind, 6 kn) with a steady sail around it; on the
 * second an isolated spike at 10:05 and two stretches beyond the polar at 10:20 and 16:00.
 */
std::vector<PerfPoint> twoDays()
{
    // The tests below rely on the positions: 0 to 9 are the first day, 10 to 19 the steady run of
    // the second with its spike at 15, and 20 and 21 the two readings beyond the polar.
    std::vector<PerfPoint> points;
    for (int m = 0; m < 10; ++m)
        points.push_back(reading(kDay1 + m * kMinute, 6, 90, m >= 3 && m < 7 ? 0.5 : 10));
    for (int m = 0; m < 10; ++m)
        points.push_back(reading(kDay2 + m * kMinute, m == 5 ? 13 : 6));
    // Both pass the 8 kn limit, and neither can be a spike: the nearest reading before them, at
    // 10:09, is 11 minutes from the first of the two.
    points.push_back(reading(kDay2 + 20 * kMinute, 8.5, -100));
    points.push_back(reading(kDay2 + 6 * 60 * kMinute, 8.6, 100));
    return points;
}

TEST(PerfReview, GroupsSuspectsByDayAndReasonAndAppliesDecisions)
{
    const std::vector<PerfPoint> points = twoDays();
    const PolarObservationReview undecided = PolarLearning::reviewObservations(points, flatPolar(), {});
    EXPECT_EQ(undecided.groups, (std::vector<PolarSuspectGroup>{{u"2026-06-15"_s, PerfSuspectReason::Motor, 4, std::nullopt},
                                                                {u"2026-06-16"_s, PerfSuspectReason::Spike, 1, std::nullopt},
                                                                {u"2026-06-16"_s, PerfSuspectReason::Excess, 2, std::nullopt}}));
    // 4 + 1 + 2 suspects out of 22 readings leave 15 accepted.
    EXPECT_EQ(undecided.suspect, 7);
    EXPECT_EQ(undecided.excluded, 0);
    EXPECT_EQ(undecided.accepted.size(), 15u);

    // Keep the motoring day (it was sailing after all), exclude the excess, leave the spike open;
    // a later decision on a key replaces an earlier one.
    const std::vector<PerfReviewDecision> decisions{{u"2026-06-16"_s, u"excess"_s, u"keep"_s},
                                                    {u"2026-06-15"_s, u"motor"_s, u"keep"_s},
                                                    {u"2026-06-16"_s, u"excess"_s, u"exclude"_s}};
    const PolarObservationReview decided = PolarLearning::reviewObservations(points, flatPolar(), decisions);
    EXPECT_EQ(groupIds(decided), (std::vector<QString>{u"2026-06-15:motor"_s, u"2026-06-16:spike"_s, u"2026-06-16:excess"_s}));
    EXPECT_EQ(decided.groups[0].action, u"keep"_s);
    EXPECT_EQ(decided.groups[0].count, 4);
    EXPECT_EQ(decided.groups[1].action, std::nullopt);
    EXPECT_EQ(decided.groups[2].action, u"exclude"_s);
    // Keeping hands the four motoring readings back, 15 + 4 = 19 accepted. The two excess readings
    // go from suspect to excluded, and the spike is the one suspect left. All three groups stay
    // listed with their action.
    EXPECT_EQ(decided.suspect, 1);
    EXPECT_EQ(decided.excluded, 2);
    EXPECT_EQ(decided.accepted.size(), 19u);
    std::vector<QString> expected(22, u"used"_s);
    expected[15] = u"suspect"_s;
    expected[20] = expected[21] = u"excluded"_s;
    EXPECT_EQ(states(decided), expected);
    // The angle comes back signed, although the heading behind it was built as 370.
    EXPECT_EQ(decided.plot[20], (PolarPlotObservation{-100, 8.5, 10, u"excluded"_s, false}));
}

TEST(PerfReview, ADecisionOnAGroupThatDoesNotOccurAppliesToNothing)
{
    const std::vector<PerfPoint> points = twoDays();
    const PolarObservationReview plain = PolarLearning::reviewObservations(points, flatPolar(), {});
    // A day without suspects, a reason that day has not, a reason the program does not know,
    // and an action it does not know: the decisions stay the user's, none of them moves a reading.
    std::vector<PerfReviewDecision> decisions{{u"2026-06-14"_s, u"motor"_s, u"exclude"_s},
                                              {u"2026-06-15"_s, u"spike"_s, u"exclude"_s},
                                              {u"2026-06-16"_s, u"spike"_s, u"later"_s}};
    // Two thousand unknown reasons on a day that does have suspects: none of them may add a group.
    for (int k = 0; k < 2'000; ++k)
        decisions.push_back({u"2026-06-16"_s, u"reason-%1"_s.arg(k), u"exclude"_s});
    PolarObservationReview review = PolarLearning::reviewObservations(points, flatPolar(), decisions);
    EXPECT_EQ(review.groups[1].action, u"later"_s); // shown as it stands, the readings still suspect
    // The action text is the one permitted difference. Once it is cleared, comparing the whole
    // result covers the counts, the states and the accepted readings together.
    review.groups[1].action.reset();
    EXPECT_EQ(review, plain);
}

TEST(PerfReview, ReadingsAreOrderedNotDeduplicatedAndWeatherIsCounted)
{
    // The readings are out of time order and two share 10:01. They come back sorted by time, with
    // the pair in its input order, 6.1 before 6.15.
    std::vector<PerfPoint> points{reading(kDay1 + 2 * kMinute, 6.2), reading(kDay1, 6), reading(kDay1 + kMinute, 6.1),
                                  reading(kDay1 + kMinute, 6.15)};
    points[2].windSource = u"weather"_s;
    points[0].stw = 5.8; // the speed through water first
    const PolarObservationReview review = PolarLearning::reviewObservations(points, flatPolar(), {});
    std::vector<double> speeds;
    for (const PolarPlotObservation &o : review.plot)
        speeds.push_back(o.speed);
    EXPECT_EQ(speeds, (std::vector<double>{6, 6.1, 6.15, 5.8}));
    // Wind taken from the weather is flagged and counted, but it does not keep a reading out: all
    // four are accepted.
    EXPECT_EQ(review.weather, 1);
    EXPECT_TRUE(review.plot[1].weather);
    EXPECT_EQ(review.accepted.size(), 4u);
    EXPECT_EQ(review.accepted[0], points[1]);
}

TEST(PerfReview, ReasonTexts)
{
    EXPECT_EQ(PolarLearning::reasonTitle(PerfSuspectReason::Motor), u"Moteur probable"_s);
    EXPECT_EQ(PolarLearning::reasonDetail(PerfSuspectReason::Motor), u"Vitesse soutenue face au vent ou presque sans vent."_s);
    EXPECT_EQ(PolarLearning::reasonTitle(PerfSuspectReason::Spike), u"Pic de vitesse isolé"_s);
    EXPECT_EQ(PolarLearning::reasonDetail(PerfSuspectReason::Spike),
              u"Un relevé bien plus rapide que ses voisins : souvent une erreur de capteur."_s);
    EXPECT_EQ(PolarLearning::reasonTitle(PerfSuspectReason::Excess), u"Vitesse anormale"_s);
    EXPECT_EQ(PolarLearning::reasonDetail(PerfSuspectReason::Excess),
              u"Plus de 160\u00A0% de la polaire : courant, surf, moteur ou erreur de capteur."_s);
    const PolarSuspectGroup group{u"2026-06-16"_s, PerfSuspectReason::Excess, 2, u"keep"_s};
    // Only the day and the reason enter the id; the count of 2 and the action do not, so deciding
    // on a group leaves its id alone.
    EXPECT_EQ(group.id(), u"2026-06-16:excess"_s);
}

} // namespace ReviewTest

namespace ReviewTest {

/** Winds 6, 10 and 14 kn, angles 40 to 150°. */
PerfPolar gridPolar()
{
    PerfPolar polar;
    polar.name = u"Banc"_s;
    polar.source = u"Import"_s;
    polar.tws = {6, 10, 14};
    polar.twa = {40, 60, 90, 150};
    // Rows follow `tws` and columns `twa`, so `speeds[1][1]` is the 6.4 kn at 10 kn of wind and
    // 60° that the tests below work on.
    polar.speeds = {{4.0, 4.8, 5.2, 4.2}, {5.6, 6.4, 6.9, 5.9}, {6.4, 7.1, 7.6, 7.0}};
    return polar;
}

/** Two days of 45 minutes at 7 kn, 10 kn of wind at `angle`, a reading every 10 s. */
std::vector<PerfPoint> twoSails(double angle)
{
    std::vector<PerfPoint> points;
    for (const double start : {kDay1, kDay2}) {
        // 45 × 6 = 270 readings a day, 540 in all, six to the minute.
        for (int s = 0; s < 45 * 6; ++s)
            points.push_back(reading(start + s * 10'000, 7, angle));
    }
    return points;
}

PerfWorkspace gridWorkspace()
{
    PerfWorkspace workspace;
    workspace.version = 1;
    workspace.polar = gridPolar();
    // The polar and the reference start out equal; a test that edits `polar` alone sets the two
    // apart.
    workspace.reference = gridPolar();
    return workspace;
}

TEST(PerfReviewWhole, PortAndStarboardAtTheSameSpeedProposeTheSame)
{
    const PolarReviewResult starboard =
        PolarLearning::analyzePolarReview(twoSails(60), gridWorkspace(), PolarStability::standard, PolarLearningMode::improve);
    const PolarReviewResult port =
        PolarLearning::analyzePolarReview(twoSails(-60), gridWorkspace(), PolarStability::standard, PolarLearningMode::improve);
    // Three moments of 15 minutes a day on 10 kn, 60°: 7 kn against 6.4 proposes 7.
    const PolarProposal expected{1, 1, 7, 7, 6.4, 0, false, true, true, true, 6, {u"2026-06-15"_s, u"2026-06-16"_s}, false};
    EXPECT_EQ(starboard.proposals, (std::vector<PolarProposal>{expected}));
    EXPECT_EQ(port.proposals, starboard.proposals);
    EXPECT_EQ(port.evidence, starboard.evidence);
    // Six readings make one sample, 540 / 6 = 90, and fifteen samples make one moment, which gives
    // the six moments of the proposal.
    EXPECT_EQ(starboard.samples, 90);
    EXPECT_EQ(starboard.plot.size(), 540u);
    EXPECT_EQ(port.plot.front().angle, -60);
}

TEST(PerfReviewWhole, TheViewShowsQualifyingMovesOfSomeSupportThatAreNotDismissed)
{
    PerfWorkspace workspace = gridWorkspace();
    // The workspace is captured by reference, so each call runs the analysis again on whatever the
    // test has changed since.
    const auto result = [&] {
        return PolarLearning::analyzePolarReview(twoSails(60), workspace, PolarStability::standard, PolarLearningMode::improve);
    };
    ASSERT_EQ(result().proposals.size(), 1u);
    // The key joins the grid position 1:1, the proposed 7 kn, the six moments and both days. The
    // shorter key below, with one day, hides nothing: a dismissal holds for exactly this support.
    const QString key = PolarLearning::proposalKey(result().proposals[0]);
    EXPECT_EQ(key, u"1:1:7:6:2026-06-15,2026-06-16"_s);
    workspace.navigationReview = PerfNavigationReview{{}, {u"1:1:7:6:2026-06-15"_s}}; // another proposal's key
    EXPECT_EQ(result().proposals.size(), 1u);
    workspace.navigationReview->dismissed.push_back(key);
    EXPECT_TRUE(result().proposals.empty());
    EXPECT_EQ(result().evidence.size(), 6u); // the learning itself goes on

    // 7 kn still beats the reference's 6.4 by far, but a polar raised since to 6.96 moves by
    // 0.04 kn: not shown; raised to 6.95 it moves by 0.05 (0.0499… in doubles): shown.
    workspace = gridWorkspace();
    workspace.polar.speeds[1][1] = 6.96;
    EXPECT_TRUE(PolarLearning::analyzePolarReview(twoSails(60), workspace, PolarStability::standard, PolarLearningMode::improve)
                    .proposals.empty());
    // In doubles 7 - 6.95 falls just short of 0.05, so a bare comparison with 0.05 would hide this
    // proposal.
    workspace.polar.speeds[1][1] = 6.95;
    EXPECT_EQ(PolarLearning::analyzePolarReview(twoSails(60), workspace, PolarStability::standard, PolarLearningMode::improve)
                  .proposals.size(),
              1u);
}

TEST(PerfReviewWhole, TheReviewFeedsTheLearningOnlyWhatItAccepted)
{
    PerfWorkspace workspace = gridWorkspace();
    std::vector<PerfPoint> points = twoSails(60);
    // 540 / 30 = 18 readings at 99 kn, nine a day. Positions 0 and 270 open a day and count as
    // excess, which leaves eight spikes for each day.
    for (size_t k = 0; k < points.size(); k += 30)
        points[k].sog = 99; // a spike every five minutes
    const auto run = [&] {
        return PolarLearning::analyzePolarReview(points, workspace, PolarStability::standard, PolarLearningMode::improve);
    };
    const PolarReviewResult open = run();
    // The first of each day has no neighbour close before it: beyond the polar rather than a spike.
    EXPECT_EQ(groupIdsOf(open.groups), (std::vector<QString>{u"2026-06-15:excess"_s, u"2026-06-15:spike"_s,
                                                             u"2026-06-16:excess"_s, u"2026-06-16:spike"_s}));
    EXPECT_EQ(open.suspect, 18);
    EXPECT_EQ(open.proposals, (std::vector<PolarProposal>{
                                  {1, 1, 7, 7, 6.4, 0, false, true, true, true, 6, {u"2026-06-15"_s, u"2026-06-16"_s}, false}}));
    // Keeping the spikes lets 99 kn into the minutes: their medians hold, the moments too.
    workspace.navigationReview = PerfNavigationReview{{{u"2026-06-15"_s, u"spike"_s, u"keep"_s}}, {}};
    // The decision covers the first day's eight spikes, so 18 - 8 = 10 suspects remain. A minute
    // with a kept spike holds 7 kn five times and 99 once, and its median is still 7.
    const PolarReviewResult kept = run();
    EXPECT_EQ(kept.suspect, 10);
    EXPECT_EQ(kept.excluded, 0);
    EXPECT_EQ(kept.groups[1].action, u"keep"_s);
    EXPECT_EQ(kept.proposals, open.proposals);
}

} // namespace ReviewTest
