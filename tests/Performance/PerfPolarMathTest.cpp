#include "Performance/PerfPolarMath.h"
#include "Performance/PerfPresets.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <ostream>
#include <vector>

namespace {

struct PchipCase
{
    const char *name;
    std::vector<double> xs;
    std::vector<double> ys;
    double x;
    double expected;
};

void PrintTo(const PchipCase &c, std::ostream *os) { *os << c.name; }

class PerfPchip : public testing::TestWithParam<PchipCase>
{
};

TEST_P(PerfPchip, MatchesHandWorkedValues)
{
    EXPECT_NEAR(PerfMath::pchip(GetParam().xs, GetParam().ys, GetParam().x), GetParam().expected, 1e-12);
}

// Worked by hand from the Hermite form: for xs 0, 1, 2 and ys 0, 1, 3 the slopes are 1 (first
// secant), 4/3 (harmonic mean of 1 and 2) and 2 (last secant).
INSTANTIATE_TEST_SUITE_P(
    Values, PerfPchip,
    testing::Values(PchipCase{"TwoPointsInside", {0, 10}, {2, 4}, 2.5, 2.5},
                    PchipCase{"TwoPointsBelow", {0, 10}, {2, 4}, -10, 0},
                    PchipCase{"TwoPointsAbove", {0, 10}, {2, 4}, 20, 6},
                    PchipCase{"MonotoneAtAKnot", {0, 1, 2}, {0, 1, 3}, 1, 1},
                    PchipCase{"MonotoneFirstSegment", {0, 1, 2}, {0, 1, 3}, 0.5, 0.125 + 0.5 - 0.125 * 4.0 / 3},
                    PchipCase{"MonotoneSecondSegment", {0, 1, 2}, {0, 1, 3}, 1.5, 0.5 + 0.125 * 4.0 / 3 + 1.5 - 0.25},
                    PchipCase{"ExtrapolatedBelow", {0, 1, 2}, {0, 1, 3}, -1, -4 + 5 - 2 * 4.0 / 3},
                    PchipCase{"FlatSide", {0, 1, 2}, {1, 1, 3}, 1.5, 0.5 + 1.5 - 0.25},
                    PchipCase{"LocalMaximumAtTheKnot", {0, 1, 2}, {0, 2, 0}, 1, 2},
                    PchipCase{"LocalMaximumBeside", {0, 1, 2}, {0, 2, 0}, 0.5, 0.25 + 1},
                    PchipCase{"UnevenSpacing", {0, 1, 3}, {0, 1, 2}, 3, 2},
                    // xs 0, 1, 3 and ys 0, 2, 3: secants 2 and 1/2 over widths 1 and 2, so the middle
                    // slope is 3 × 3 / (4 / (1/2) + 5 / 2) = 6/7; the ends take their secants.
                    PchipCase{"UnevenSpacingFirstSegment", {0, 1, 3}, {0, 2, 3}, 0.5, 8.0 / 7},
                    PchipCase{"UnevenSpacingSecondSegment", {0, 1, 3}, {0, 2, 3}, 2, 145.0 / 56}),
    testing::PrintToStringParamName());

TEST(PerfPchip, NeverOvershootsALocalMaximum)
{
    const std::vector<double> xs{0, 30, 60, 90, 120, 150, 180};
    const std::vector<double> ys{0, 5, 7, 7.5, 7.2, 6.5, 6};
    for (double x = 0; x <= 180; x += 0.25)
        EXPECT_LE(PerfMath::pchip(xs, ys, x), 7.5 + 1e-12) << x;
}

TEST(PerfBracket, PlacesAValueOnTheAxis)
{
    const std::vector<double> axis{6, 8, 10};
    EXPECT_EQ(PerfMath::bracket(axis, 8), (PerfMath::Bracket{0, 1, 1.0}));
    EXPECT_EQ(PerfMath::bracket(axis, 5), (PerfMath::Bracket{0, 0, 0}));
    EXPECT_EQ(PerfMath::bracket(axis, 6), (PerfMath::Bracket{0, 0, 0}));
    EXPECT_EQ(PerfMath::bracket(axis, 12), (PerfMath::Bracket{2, 2, 0}));
    EXPECT_EQ(PerfMath::bracket(axis, 9), (PerfMath::Bracket{1, 2, 0.5}));
    EXPECT_EQ(PerfMath::bracket(axis, std::nan("")), (PerfMath::Bracket{2, 2, 0}));
}

PerfPolar smallPolar()
{
    PerfPolar polar;
    polar.tws = {6, 10};
    polar.twa = {40, 90};
    polar.speeds = {{4, 6}, {5, 8}};
    return polar;
}

TEST(PerfPolarSpeed, InterpolatesBilinearlyInsideTheDomainOnly)
{
    const PerfPolar polar = smallPolar();
    EXPECT_EQ(PerfMath::polarSpeed(polar, 8, 65), 5.75);
    EXPECT_EQ(PerfMath::polarSpeed(polar, 10, 90), 8.0);
    EXPECT_EQ(PerfMath::polarSpeed(polar, 6, 40), 4.0);
    EXPECT_FALSE(PerfMath::polarSpeed(polar, 10.001, 90));
    EXPECT_FALSE(PerfMath::polarSpeed(polar, 10, 90.001));
    EXPECT_FALSE(PerfMath::polarSpeed(polar, std::nan(""), 60));
    EXPECT_FALSE(PerfMath::polarSpeed(polar, 8, std::numeric_limits<double>::infinity()));
    PerfPolar ragged = polar;
    ragged.speeds[1].pop_back();
    EXPECT_FALSE(PerfMath::polarSpeed(ragged, 8, 65)); // no read past a short row
    EXPECT_FALSE(PerfMath::polarSpeedSmooth(ragged, 8, 65));
    EXPECT_TRUE(PerfMath::polarTargets(ragged, 8) == PolarTargets{});
}

TEST(PerfNearest, TakesTheLowerIndexOnATie)
{
    const std::vector<double> values{4, 6, 8};
    EXPECT_EQ(PerfMath::nearest(values, 7), 1u);
    EXPECT_EQ(PerfMath::nearest(values, 7.1), 2u);
    EXPECT_EQ(PerfMath::nearest(values, -100), 0u);
    EXPECT_EQ(PerfMath::nearest({}, 3), 0u);
}

/** A polar with every angle on a 0.01° grid, so that a brute-force sweep meets its own angles. */
PerfPolar sweptPolar()
{
    PerfPolar polar;
    polar.tws = {4, 8, 12, 16, 20, 25};
    polar.twa = {32, 40, 52, 60, 75, 90, 110, 120, 135, 150, 165, 180};
    for (const double tws : polar.tws) {
        std::vector<double> row;
        for (const double twa : polar.twa)
            row.push_back(std::min(tws * 0.55, 8.5) * std::sin(std::min(twa, 105.0) * M_PI / 180 * 0.9 + 0.35) * (1 - (twa - 90) * (twa - 90) / 90000));
        polar.speeds.push_back(std::move(row));
    }
    return polar;
}

TEST(PerfPolarTargets, AgreeWithABruteForceSearchOverHundredthsOfADegree)
{
    const PerfPolar polar = sweptPolar();
    for (const double tws : {4.0, 5.5, 8.0, 11.3, 16.0, 20.0, 24.9, 25.0}) {
        double bestUp = 0, bestDown = 0;
        for (int hundredth = 3200; hundredth <= 18000; ++hundredth) {
            const double angle = hundredth / 100.0;
            const double speed = *PerfMath::polarSpeedSmooth(polar, tws, angle);
            const double vmg = std::fabs(std::cos(angle * M_PI / 180) * speed);
            if (angle < 90)
                bestUp = std::max(bestUp, vmg);
            else if (angle > 90)
                bestDown = std::max(bestDown, vmg);
        }
        const PolarTargets targets = PerfMath::polarTargets(polar, tws);
        ASSERT_TRUE(targets.up && targets.down) << tws;
        EXPECT_LE(targets.up->vmg, bestUp + 1e-12) << tws;
        EXPECT_GT(targets.up->vmg, bestUp - 0.005) << tws;
        EXPECT_LE(targets.down->vmg, bestDown + 1e-12) << tws;
        EXPECT_GT(targets.down->vmg, bestDown - 0.005) << tws;
        EXPECT_GE(targets.up->angle, 32);
        EXPECT_EQ(targets.up->speed, *PerfMath::polarSpeedSmooth(polar, tws, targets.up->angle));
    }
}

TEST(PerfPolarTargets, AreAbsentForAWindOutsideTheAxis)
{
    const PerfPolar polar = sweptPolar();
    for (const double tws : {3.99, 25.01, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(PerfMath::polarTargets(polar, tws) == PolarTargets{}) << tws;
}

TEST(PerfPolarTargets, NeedStrictlyPositiveSpeeds)
{
    PerfPolar zero = smallPolar();
    zero.speeds = {{0, 0}, {0, 0}};
    EXPECT_TRUE(PerfMath::polarTargets(zero, 8) == PolarTargets{});
}

TEST(PerfPolarTargets, KeepTheFirstCandidateOnATieAndLeaveNinetyDegreesOut)
{
    // A flat grid of 5 kn from 40° to 100°: upwind the VMG is best at the smallest angle, 40,
    // which is the polar's own first angle; 90° is neither side; downwind only 90 < a <= 100.
    PerfPolar flat;
    flat.tws = {6, 10};
    flat.twa = {40, 100};
    flat.speeds = {{5, 5}, {5, 5}};
    const PolarTargets targets = PerfMath::polarTargets(flat, 8);
    ASSERT_TRUE(targets.up && targets.down);
    EXPECT_EQ(targets.up->angle, 40);
    EXPECT_EQ(targets.down->angle, 100);
    EXPECT_DOUBLE_EQ(targets.down->vmg, std::fabs(std::cos(100 * M_PI / 180) * 5));
}

TEST(PerfPolarTargets, ATrueTieBetweenTwoAnglesKeepsTheEarlierOne)
{
    // Two angles, 60.25° and 60.5°: the candidates are 60.25, 60.5 (the polar's) and 60.5 again
    // (the half degrees). The speed at 60.5° is picked so that both VMGs are the same double,
    // on this machine's cosine, so the tie is real: the first candidate, 60.25°, is the target.
    volatile double first = 60.25;
    volatile double second = 60.5;
    const double cosFirst = std::cos(first * std::numbers::pi / 180);
    const double cosSecond = std::cos(second * std::numbers::pi / 180);
    std::optional<std::pair<double, double>> tie;
    for (double a = 4; !tie && a < 4.001; a = std::nextafter(a, 5.0)) {
        const double vmg = std::fabs(cosFirst * a);
        const double near = vmg / std::fabs(cosSecond);
        for (const double towards : {0.0, 10.0}) {
            double b = near;
            for (int step = 0; step < 4 && !tie; ++step, b = std::nextafter(b, towards)) {
                if (std::fabs(cosSecond * b) == vmg)
                    tie = std::pair{a, b};
            }
        }
    }
    ASSERT_TRUE(tie) << "no pair of speeds with the same VMG";
    PerfPolar polar;
    polar.tws = {6, 10};
    polar.twa = {60.25, 60.5};
    polar.speeds = {{tie->first, tie->second}, {tie->first, tie->second}};
    const PolarTargets targets = PerfMath::polarTargets(polar, 6);
    ASSERT_TRUE(targets.up);
    EXPECT_EQ(targets.up->angle, 60.25);
    EXPECT_EQ(targets.up->speed, tie->first);
    EXPECT_FALSE(targets.down) << "no angle beyond 90°";
}

TEST(PerfPolarTargets, OneTableAtManyWindsGivesEachWindsTargets)
{
    // Rows worked out for one wind serve the next ones: up and down the axis, back again, off it.
    const PerfPolar polar = PerfMath::examplePolar();
    PerfMath::PolarTargetTable table(polar);
    for (const double tws : {12.3, 4.0, 25.0, 12.3, 7.77, 30.0, 16.0, 6.5, 19.99, std::nan("")}) {
        const PolarTargets fresh = PerfMath::PolarTargetTable(polar).targets(tws);
        EXPECT_TRUE(table.targets(tws) == fresh) << tws;
        EXPECT_TRUE(PerfMath::polarTargets(polar, tws) == fresh) << tws;
    }
}

} // namespace
