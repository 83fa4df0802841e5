/*
 * Exercises the rule functions of AnchorWatchRules with small tables of cases. northFix turns a
 * minute and a distance into a fix near one fixed anchor, rulesOf builds the rules, and run
 * replays the fixes through evaluate, so a test reads as distances, times and the alarm expected
 * at the end. The evaluation that one run returns can be the start of the next, which is how state
 * carried between calls is checked. Times are milliseconds counted from kRulesT0 and the present
 * moment is passed in as an argument, so results do not depend on a clock.
 */
#include "Anchor/AnchorWatchRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Whole milliseconds of this size are exact in a double (up to 2^53, about 9.0e15), which is why
// tests may compare `since` and `lastFixTs` with EXPECT_EQ.
constexpr double kRulesT0 = 1'700'000'000'000;
const AnchorPoint kRulesAnchor{47.8, -3.9};

/** A fix `metres` north of the anchor at minute `minute`. */
AnchorFix northFix(double minute, double metres, std::optional<double> tws = std::nullopt)
{
    // The distance measured back equals `metres` only up to rounding, so rows about the edge of a
    // 20 m circle stay 1 mm off it (19.999 and 20.001) and distances are compared with
    // EXPECT_NEAR.
    const AnchorPoint p = AnchorWatchRules::destinationPoint(kRulesAnchor, 0, metres);
    // The fields are filled by position: of the three optional ones after the coordinates, the
    // wind speed is the middle one.
    return {kRulesT0 + minute * 60'000, p.lat, p.lng, std::nullopt, tws, std::nullopt};
}

// Goes through normalize, so a radius here should be one that it leaves alone, such as 20. A
// `lost` of 0 switches the lost position alarm off, and no `wind` means no wind alarm.
AnchorRules rulesOf(double radius, int confirm = 2, double lost = 10, std::optional<double> wind = std::nullopt)
{
    return AnchorWatchRules::normalize(radius, confirm, lost, wind, 30);
}

// Without `start` the replay begins with no last fix, no alarm and a streak of 0. With an earlier
// result as `start`, fixes not newer than its last one are skipped.
AnchorEvaluation run(const std::vector<AnchorFix> &fixes, const AnchorRules &rules, double now,
                     const AnchorEvaluation &start = {})
{
    return AnchorWatchRules::evaluate(start, kRulesAnchor, rules, fixes, now);
}

// Gives an empty optional when there is no alarm, so one comparison checks both that an alarm
// exists and which kind it is, with no access through an empty one.
std::optional<AnchorAlarmKind> kindOf(const AnchorEvaluation &e)
{
    // The kind is wrapped because a bare enum value and std::nullopt have no common type for the
    // conditional operator.
    return e.alarm ? std::optional(e.alarm->kind) : std::nullopt;
}

// Each row: distances (m) of consecutive fixes one minute apart, radius 20, confirm 2; the alarm after them.
struct CircleCase
{
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits and underscores.
    std::string name;
    std::vector<double> distances;
    std::optional<AnchorAlarmKind> alarm;
    // Consecutive fixes outside at the end of the row. It is separate from the alarm, which can
    // still hold while the streak is back to 0.
    int streak;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the bytes of the struct.
    friend void PrintTo(const CircleCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorCircleTest : public ::testing::TestWithParam<CircleCase>
{
};

TEST_P(AnchorCircleTest, RaisesAndClearsWithStreakAndHysteresis)
{
    std::vector<AnchorFix> fixes;
    for (size_t i = 0; i < GetParam().distances.size(); ++i)
        fixes.push_back(northFix(double(i), GetParam().distances[i]));
    // One minute after the last fix: three fixes end at minute 2 and are judged at minute 3, far
    // below the 10 minutes that would lose the position.
    const auto e = run(fixes, rulesOf(20), kRulesT0 + 60'000 * double(fixes.size()));
    EXPECT_EQ(kindOf(e), GetParam().alarm);
    EXPECT_EQ(e.outsideStreak, GetParam().streak);
}

// A fix inside resets the streak at once, but the alarm ends only well inside. After 25 and 26 m,
// 19 m gives streak 0 with the alarm still on, and 17.999 m, just under 90 % of 20, ends it. In
// the last row 10 m clears, then 30 and 30 count 1 and 2 and raise anew.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnchorCircleTest,
    ::testing::Values(CircleCase{"JustInsideStaysInside", {19.999, 19.999, 19.999}, std::nullopt, 0},
                      CircleCase{"OneOutsideThenInside", {25, 10}, std::nullopt, 0},
                      CircleCase{"TwoOutsideRaise", {25, 26}, AnchorAlarmKind::Outside, 2},
                      CircleCase{"JustBeyondTwiceRaises", {20.001, 20.001}, AnchorAlarmKind::Outside, 2},
                      CircleCase{"BackAt95PercentKeeps", {25, 26, 19}, AnchorAlarmKind::Outside, 0},
                      CircleCase{"BackAt90PercentClears", {25, 26, 17.999}, std::nullopt, 0},
                      CircleCase{"StreakAfterClearRaisesAgain", {25, 26, 10, 30, 30}, AnchorAlarmKind::Outside, 2}),
    [](const auto &info) { return info.param.name; });

// The second fix outside raises the alarm, so `since` is minute 1 and later fixes leave it there.
// The distance is the greatest seen: 40 m at minute 2 replaces 26, and 30 m at minute 3 does not
// lower it.
TEST(AnchorRulesEvaluate, OutsideAlarmKeepsSinceAndGrowsDistance)
{
    const auto e = run({northFix(0, 25), northFix(1, 26), northFix(2, 40), northFix(3, 30)}, rulesOf(20), kRulesT0 + 240'000);
    ASSERT_TRUE(e.alarm);
    EXPECT_EQ(e.alarm->since, kRulesT0 + 60'000);
    EXPECT_NEAR(*e.alarm->distanceM, 40, 0.01);
    EXPECT_NEAR(e.maxDistanceM, 40, 0.01);
}

// Each row: a fix time relative to now (ms); whether it is evaluated.
struct FutureCase
{
    std::string name;
    double aheadMs;
    bool evaluated;
    friend void PrintTo(const FutureCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorFutureTest : public ::testing::TestWithParam<FutureCase>
{
};

TEST_P(AnchorFutureTest, IgnoresFixesTooFarAhead)
{
    AnchorFix fix = northFix(0, 5);
    const double now = kRulesT0;
    // Set directly, since NaN and 1e13 are easier to give in milliseconds than as northFix's
    // minutes.
    fix.ts = now + GetParam().aheadMs;
    const auto e = run({fix}, rulesOf(20), now);
    // The replay starts with no last fix, so a value here can only come from this fix having been
    // taken.
    EXPECT_EQ(e.lastFixTs.has_value(), GetParam().evaluated);
}

// The limit of five minutes is inclusive: 300,000 ms passes and 300,001 does not. NaN compares
// false with everything, so a plain "greater than the limit" test would let it in; its row keeps
// it out.
INSTANTIATE_TEST_SUITE_P(Rows, AnchorFutureTest,
                         ::testing::Values(FutureCase{"FiveMinutesAhead", 300'000, true},
                                           FutureCase{"OneMillisecondMore", 300'001, false},
                                           FutureCase{"FarFuture", 1e13, false},
                                           FutureCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), false},
                                           FutureCase{"Past", -5000, true}),
                         [](const auto &info) { return info.param.name; });

// Both fixes lie 50 m out and would raise the alarm if counted. The first has exactly the time
// already evaluated, so it is not new; the second is newer but has no latitude, and it must not
// move `lastFixTs` forward either.
TEST(AnchorRulesEvaluate, SkipsFixesAlreadyEvaluatedAndBrokenCoordinates)
{
    AnchorEvaluation start;
    start.lastFixTs = kRulesT0 + 60'000;
    AnchorFix broken = northFix(3, 50);
    broken.lat = std::numeric_limits<double>::quiet_NaN();
    const auto e = run({northFix(1, 50), broken}, rulesOf(20), kRulesT0 + 240'000, start);
    EXPECT_EQ(e.lastFixTs, kRulesT0 + 60'000);
    EXPECT_EQ(e.outsideStreak, 0);
}

// Each row: minutes since the last fix, the delay setting, whether the position is lost.
struct LostCase
{
    std::string name;
    double minutesSince;
    double lostMin;
    bool lost;
    friend void PrintTo(const LostCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorGpsLostTest : public ::testing::TestWithParam<LostCase>
{
};

TEST_P(AnchorGpsLostTest, DeclaresLossStrictlyAfterTheDelay)
{
    const auto e = run({northFix(0, 5)}, rulesOf(20, 2, GetParam().lostMin), kRulesT0 + GetParam().minutesSince * 60'000);
    EXPECT_EQ(kindOf(e) == AnchorAlarmKind::GpsLost, GetParam().lost);
    if (GetParam().lost) {
        // The loss dates from the moment the delay ran out, not from the call that noticed it: at
        // 10.001 minutes `since` is 60 ms before now. It therefore does not depend on how often
        // evaluate runs.
        EXPECT_EQ(e.alarm->since, kRulesT0 + GetParam().lostMin * 60'000);
    }
}

// At exactly the delay the position still counts as held. A delay of 0 means off, not at once: 500
// minutes without a fix raise nothing.
INSTANTIATE_TEST_SUITE_P(Rows, AnchorGpsLostTest,
                         ::testing::Values(LostCase{"ExactlyTheDelay", 10, 10, false},
                                           LostCase{"JustPast", 10.001, 10, true},
                                           LostCase{"NeverWhenZero", 500, 0, false}),
                         [](const auto &info) { return info.param.name; });

TEST(AnchorRulesEvaluate, NoFixEverNeverLosesPositionAndAnyFixEndsLoss)
{
    // With no fix there is no moment to count the delay from, so even 1e9 ms, over eleven days,
    // raises nothing.
    EXPECT_FALSE(run({}, rulesOf(20), kRulesT0 + 1e9).alarm);
    const auto lost = run({northFix(0, 5)}, rulesOf(20), kRulesT0 + 11 * 60'000);
    ASSERT_EQ(kindOf(lost), AnchorAlarmKind::GpsLost);
    // `lost` has already taken the fix at minute 0, so only the one at minute 11 is new, and it
    // alone ends the loss.
    EXPECT_FALSE(run({northFix(0, 5), northFix(11, 5)}, rulesOf(20), kRulesT0 + 11 * 60'000, lost).alarm);
}

// Each row: the wind speeds of consecutive fixes inside the circle, the limit, the alarm after them.
struct WindCase
{
    std::string name;
    std::vector<double> tws;
    std::optional<double> limit;
    bool alarm;
    friend void PrintTo(const WindCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorWindTest : public ::testing::TestWithParam<WindCase>
{
};

TEST_P(AnchorWindTest, RaisesAtTheLimitAndClearsThreeKnotsBelow)
{
    std::vector<AnchorFix> fixes;
    for (size_t i = 0; i < GetParam().tws.size(); ++i)
        fixes.push_back(northFix(double(i), 5, GetParam().tws[i]));
    const auto e = run(fixes, rulesOf(20, 2, 10, GetParam().limit), kRulesT0 + 60'000 * double(fixes.size()));
    EXPECT_EQ(kindOf(e) == AnchorAlarmKind::Wind, GetParam().alarm);
}

// With a limit of 25 the alarm starts at 25 itself, holds at 22 and ends at 21.9; the gap keeps
// gusts around the limit from switching it on and off. A limit of 0.3 counts as none: rounded to 0
// instead, it would make calm air raise the alarm.
INSTANTIATE_TEST_SUITE_P(Rows, AnchorWindTest,
                         ::testing::Values(WindCase{"AtLimit", {25}, 25, true},
                                           WindCase{"BelowLimit", {24.9}, 25, false},
                                           WindCase{"ThreeBelowKeeps", {25, 22}, 25, true},
                                           WindCase{"MoreThanThreeBelowClears", {25, 21.9}, 25, false},
                                           WindCase{"NotANumberNeverRaises", {std::nan("")}, 25, false},
                                           WindCase{"CalmWithTinyLimitIsOff", {0, 0.2}, 0.3, false},
                                           WindCase{"NoLimitNoAlarm", {60}, std::nullopt, false}),
                         [](const auto &info) { return info.param.name; });

TEST(AnchorRulesEvaluate, RemovedWindLimitClearsAtNextFiniteReading)
{
    const auto raised = run({northFix(0, 5, 30)}, rulesOf(20, 2, 10, 25), kRulesT0 + 60'000);
    ASSERT_EQ(kindOf(raised), AnchorAlarmKind::Wind);
    // These rules have no wind limit any more, but a NaN reading says nothing about the wind, so
    // the alarm stays as it was.
    const auto next = run({northFix(1, 5, std::nan(""))}, rulesOf(20), kRulesT0 + 120'000, raised);
    EXPECT_EQ(kindOf(next), AnchorAlarmKind::Wind);
    // A real reading settles it: the alarm ends although 40 is above the former limit of 25.
    EXPECT_FALSE(run({northFix(2, 5, 40)}, rulesOf(20), kRulesT0 + 180'000, next).alarm);
}

// An evaluation holds one alarm. Wind raises it at minute 0, the second fix outside turns it into
// Outside at minute 2, and `since` then dates the excursion, not the wind.
TEST(AnchorRulesEvaluate, ExcursionReplacesWindAlarm)
{
    const auto e = run({northFix(0, 5, 30), northFix(1, 30, 30), northFix(2, 30, 30)}, rulesOf(20, 2, 10, 25),
                       kRulesT0 + 180'000);
    ASSERT_EQ(kindOf(e), AnchorAlarmKind::Outside);
    EXPECT_EQ(e.alarm->since, kRulesT0 + 120'000);
}

// Each row: radius, distances one minute apart, whether it drags.
struct DragCase
{
    std::string name;
    double radius;
    std::vector<double> distances;
    bool dragging;
    friend void PrintTo(const DragCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorDragTest : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(AnchorDragTest, FitsTheSlopeOfTheLastTenMinutes)
{
    std::vector<AnchorFix> fixes;
    for (size_t i = 0; i < GetParam().distances.size(); ++i)
        fixes.push_back(northFix(double(i), GetParam().distances[i]));
    // Judged at the time of the last fix. Every row needs at least one distance, as back() on an
    // empty vector is undefined.
    EXPECT_EQ(AnchorWatchRules::isDragging(fixes, kRulesAnchor, GetParam().radius, fixes.back().ts), GetParam().dragging);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AnchorDragTest,
    ::testing::Values(DragCase{"FourFixesAreTooFew", 20, {10, 12, 14, 16}, false},
                      DragCase{"FiveFixesOverFourMinutes", 20, {8, 10, 12, 14, 16}, true},
                      DragCase{"SlopeBelowThresholdIsNot", 20, {9, 9.9, 10.8, 11.7, 12.6}, false},
                      DragCase{"StillInsideSixtyPercent", 20, {2, 4, 6, 8, 10}, false},
                      DragCase{"SmallRadiusMinimumThreshold", 5, {3.0, 3.35, 3.7, 4.05, 4.4}, true},
                      DragCase{"LargeRadiusMaximumThreshold", 50, {25, 27.1, 29.2, 31.3, 33.4}, true},
                      DragCase{"SmallRadiusBelowMinimum", 5, {3.0, 3.28, 3.56, 3.84, 4.12}, false},
                      DragCase{"SwingingIsNot", 20, {15, 5, 15, 5, 15, 5, 15}, false},
                      DragCase{"AJumpOfKilometresIsNoDrag", 20, {10, 10, 10, 10, 10, 5000}, false}),
    [](const auto &info) { return info.param.name; });

// Each row: fixes as (seconds, metres north of the anchor), radius 20, confirm 2, position lost
// after 10 min, evaluated at `nowSeconds`; the alarm, the refused jump and the last distance taken.
struct JumpCase
{
    std::string name;
    std::vector<std::pair<double, double>> fixes;
    double nowSeconds;
    std::optional<AnchorAlarmKind> alarm;
    // Distance of the refused fix; empty once a fix has been accepted after it.
    std::optional<double> jump;
    // Distance of the last accepted fix, which a refused one leaves untouched.
    std::optional<double> lastDistance;
    friend void PrintTo(const JumpCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorJumpTest : public ::testing::TestWithParam<JumpCase>
{
};

TEST_P(AnchorJumpTest, AJumpIsAPositionFaultNeverAnExcursion)
{
    std::vector<AnchorFix> fixes;
    for (const auto &[seconds, metres] : GetParam().fixes)
        fixes.push_back(northFix(seconds / 60, metres));
    const auto e = run(fixes, rulesOf(20), kRulesT0 + GetParam().nowSeconds * 1000);
    EXPECT_EQ(kindOf(e), GetParam().alarm);
    // Presence is asserted first because the values are dereferenced below; an empty optional
    // there would be undefined behaviour.
    ASSERT_EQ(e.jumpDistanceM.has_value(), GetParam().jump.has_value());
    if (GetParam().jump) {
        EXPECT_NEAR(*e.jumpDistanceM, *GetParam().jump, 1);
    }
    ASSERT_EQ(e.lastDistanceM.has_value(), GetParam().lastDistance.has_value());
    if (GetParam().lastDistance) {
        EXPECT_NEAR(*e.lastDistanceM, *GetParam().lastDistance, 0.01);
    }
    EXPECT_FALSE(e.warning);
}

// A fix is weighed against the last accepted one and the time between them. 119,211 m in 6 s is
// refused, while 2,995 m in 600 s, about 5 m/s, is accepted and counts as an excursion. With no
// accepted fix yet, the anchor is the reference. Refused fixes do not keep the position alive:
// with the last good one at 0 s, it is lost at 601 s.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnchorJumpTest,
    ::testing::Values(
        JumpCase{"KilometresAwayInSeconds", {{0, 5}, {6, 119211}, {7, 119211}, {8, 119211}}, 8, std::nullopt, 119211, 5},
        JumpCase{"StaysWrongUntilPositionLost", {{0, 5}, {6, 119211}, {7, 119211}}, 601, AnchorAlarmKind::GpsLost, 119211, 5},
        JumpCase{"FirstFixKilometresFromTheAnchor", {{0, 119211}, {1, 119211}}, 1, std::nullopt, 119211, std::nullopt},
        JumpCase{"ATrueFixEndsTheFault", {{0, 5}, {6, 119211}, {7, 6}}, 7, std::nullopt, std::nullopt, 6},
        JumpCase{"AnExcursionStillSounds", {{0, 5}, {1, 40}, {2, 41}}, 2, AnchorAlarmKind::Outside, std::nullopt, 41},
        JumpCase{"FarButWithinReachOfTheTimeGone", {{0, 5}, {600, 3000}, {601, 3001}}, 601, AnchorAlarmKind::Outside,
                 std::nullopt, 3001}),
    [](const auto &info) { return info.param.name; });

// The distances grow by about 3 m a minute and end at 22 m, so only the time span can refuse them:
// four steps of 0.975 minutes make 3.9, just short of the four that suffice in the table above.
TEST(AnchorRulesDrag, ShortSpanAndSameTimeAreNotDragging)
{
    std::vector<AnchorFix> fixes;
    for (int i = 0; i < 5; ++i)
        fixes.push_back(northFix(i * 0.975, 10 + 3 * i));
    EXPECT_FALSE(AnchorWatchRules::isDragging(fixes, kRulesAnchor, 20, fixes.back().ts));
    // With equal times the spread of the times is 0 and a fitted slope would divide by it; the
    // answer has to be no drag.
    for (auto &fix : fixes)
        fix.ts = kRulesT0;
    EXPECT_FALSE(AnchorWatchRules::isDragging(fixes, kRulesAnchor, 20, kRulesT0));
}

// The drag ends at 18 m, where NearEdge would apply too, so the first check shows which one wins.
// Alone, 16.01 m of 20 is near the edge and 15.9 is not. From 30 to 34 m the boat also moves
// steadily away, but an alarm leaves no room for a warning.
TEST(AnchorRulesEvaluate, WarningsOnlyWithoutAlarmAndDraggingBeatsNearEdge)
{
    const std::vector<AnchorFix> drag{northFix(0, 12), northFix(1, 13.5), northFix(2, 15), northFix(3, 16.5), northFix(4, 18)};
    EXPECT_EQ(run(drag, rulesOf(20), kRulesT0 + 240'000).warning, AnchorWarningKind::Dragging);
    EXPECT_EQ(run({northFix(0, 16.01)}, rulesOf(20), kRulesT0).warning, AnchorWarningKind::NearEdge);
    EXPECT_FALSE(run({northFix(0, 15.9)}, rulesOf(20), kRulesT0).warning);
    const auto alarm = run({northFix(0, 30), northFix(1, 31), northFix(2, 32), northFix(3, 33), northFix(4, 34)},
                           rulesOf(20), kRulesT0 + 240'000);
    EXPECT_TRUE(alarm.alarm);
    EXPECT_FALSE(alarm.warning);
}

// Each row: the five inputs of normalize and the rules out.
struct NormalizeCase
{
    std::string name;
    std::optional<double> radius, confirm, lost, wind, step;
    AnchorRules out;
    friend void PrintTo(const NormalizeCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorNormalizeTest : public ::testing::TestWithParam<NormalizeCase>
{
};

TEST_P(AnchorNormalizeTest, BringsSettingsIntoRange)
{
    const auto &c = GetParam();
    EXPECT_EQ(AnchorWatchRules::normalize(c.radius, c.confirm, c.lost, c.wind, c.step), c.out);
}

const double kRulesNaN = std::numeric_limits<double>::quiet_NaN();
const double kRulesInf = std::numeric_limits<double>::infinity();

// The radius goes to the nearest half metre within 0.5 to 50, the confirmations to 1 to 10, the
// lost delay to 0 to 120. The step becomes the nearest of 10, 30 and 60, with the tie at 45 going
// down to 30. Wind below 0.5 means no limit, while 0.5 becomes 1. Values that are not finite are
// treated like missing ones.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnchorNormalizeTest,
    ::testing::Values(NormalizeCase{"Defaults", {}, {}, {}, {}, {}, {20, 2, 10, std::nullopt, 30}},
                      NormalizeCase{"RoundsRadiusDown", 0.74, 0, 0, 0, 44, {0.5, 1, 0, std::nullopt, 30}},
                      NormalizeCase{"RoundsRadiusUp", 0.76, 11, 500, 150, 46, {1.0, 10, 120, 100, 60}},
                      NormalizeCase{"ClampsRadius", 80, -3, -1, -5, 12.5, {50, 1, 0, std::nullopt, 10}},
                      NormalizeCase{"NotFinite", kRulesNaN, kRulesInf, kRulesNaN, kRulesInf, kRulesNaN, {20, 2, 10, std::nullopt, 30}},
                      NormalizeCase{"WindBelowHalfKnotIsOff", 20, 2, 10, 0.4, 90, {20, 2, 10, std::nullopt, 60}},
                      NormalizeCase{"WindHalfKnotIsOne", 20, 2, 10, 0.5, 45, {20, 2, 10, 1, 30}}),
    [](const auto &info) { return info.param.name; });

TEST(AnchorRulesGeodesy, DistanceBearingDestination)
{
    const AnchorPoint a{0, 0};
    // One degree on a sphere of radius 6,371 km: 6,371,000 × π / 180 is about 111,195 m.
    EXPECT_NEAR(AnchorWatchRules::distanceM(a, AnchorPoint{0, 1}), 111'195.08, 0.5);
    EXPECT_NEAR(AnchorWatchRules::bearingDeg(a, AnchorPoint{0, -1}), 270, 1e-9);
    EXPECT_NEAR(AnchorWatchRules::bearingDeg(a, AnchorPoint{1, 0}), 0, 1e-9);
    // 1,000 m at latitude 10 is about 0.009 degrees, so the point passes 180 and has to come out
    // near -179.991 rather than 180.009.
    const AnchorPoint east = AnchorWatchRules::destinationPoint({10, 179.9999}, 90, 1000);
    EXPECT_LT(east.lng, -179.9);
    EXPECT_NEAR(AnchorWatchRules::distanceM(kRulesAnchor, AnchorWatchRules::destinationPoint(kRulesAnchor, 123, 37)), 37, 1e-6);
}

TEST(AnchorRulesTrack, SplitsByHourJoinsSegmentsAndCyclesColours)
{
    EXPECT_TRUE(AnchorWatchRules::trackByHour({}, kRulesT0).empty());
    const double hour = 3'600'000;
    // Rounded down to a full hour, since kRulesT0 lies 13 min 20 s past one; the offsets below
    // then fall into the hours they seem to.
    const double start = std::floor(kRulesT0 / hour) * hour;
    const auto at = [](double ts, double lat, double lng) { return AnchorFix{ts, lat, lng, {}, {}, {}}; };
    // Given out of order and with one time that is NaN: the result must be sorted and without that
    // fix.
    std::vector<AnchorFix> fixes{at(start + 12 * hour + 5, 1, 1), at(start + 10, 0, 0), at(start + 20, 0, 1),
                                 at(start + hour + 1, 1, 0), at(std::nan(""), 5, 5)};
    const auto segments = AnchorWatchRules::trackByHour(fixes, start + 30);
    ASSERT_EQ(segments.size(), 3U);
    EXPECT_EQ(segments[0].points, (std::vector<AnchorPoint>{{0, 0}, {0, 1}}));
    EXPECT_EQ(segments[0].color, QStringLiteral("#6d28d9"));
    // A segment starts with the last point of the one before, so the drawn line has no gap where
    // the hour changes.
    EXPECT_EQ(segments[1].points, (std::vector<AnchorPoint>{{0, 1}, {1, 0}}));
    EXPECT_EQ(segments[1].color, QStringLiteral("#4f46e5"));
    EXPECT_EQ(segments[2].color, QStringLiteral("#6d28d9"));
}

TEST(AnchorRulesSizing, SuggestionsAndCode)
{
    // With the other inputs fixed, 10 suggests 30 and 30 suggests 50; 40 suggests no more, as 50
    // is also the largest radius normalize allows. A first input of 0 or a NaN gives no
    // suggestion.
    EXPECT_EQ(AnchorWatchRules::suggestedRadius(30, 5, 1, 10, 10), 50);
    EXPECT_EQ(AnchorWatchRules::suggestedRadius(40, 5, 1, 10, 10), 50);
    EXPECT_EQ(AnchorWatchRules::suggestedRadius(10, 5, 1, 10, 10), 30);
    EXPECT_FALSE(AnchorWatchRules::suggestedRadius(0, 5, 1, 10, 10));
    EXPECT_FALSE(AnchorWatchRules::suggestedRadius(30, std::nan(""), 1, 10, 10));
    EXPECT_EQ(AnchorWatchRules::suggestedChainLength(5, false), 18);
    EXPECT_EQ(AnchorWatchRules::suggestedChainLength(5, true), 30);
    // The dash goes in at exactly six characters; five or seven come back unchanged.
    EXPECT_EQ(AnchorWatchRules::formatCode(QStringLiteral("ABC123")), QStringLiteral("ABC-123"));
    EXPECT_EQ(AnchorWatchRules::formatCode(QStringLiteral("ABC12")), QStringLiteral("ABC12"));
    EXPECT_EQ(AnchorWatchRules::formatCode(QStringLiteral("ABC1234")), QStringLiteral("ABC1234"));
    // Halves round towards plus infinity, as in JavaScript's Math.round; std::round would give -3.
    EXPECT_EQ(AnchorWatchRules::jsRound(-2.5), -2);
}

} // namespace
