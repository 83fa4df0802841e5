#include "Performance/PerfPresets.h"
#include "Performance/PerfSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace SamplesTest {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
using Opt = std::optional<double>;

/** A small polar: wind 6, 12 and 25 kn; angles 30 to 180. */
PerfPolar smallPolar()
{
    PerfPolar polar;
    polar.name = QStringLiteral("Essai");
    polar.tws = {6, 12, 25};
    polar.twa = {30, 60, 90, 120, 150, 180};
    polar.speeds = {{3, 5, 5.5, 5, 4, 3}, {5, 7, 7.5, 7.2, 6.5, 5.5}, {6, 8, 9, 9, 8.5, 7.5}};
    return polar;
}

PerfPoint reading(double t, Opt sog, Opt tws, Opt twd, Opt heading, Opt cog = std::nullopt)
{
    PerfPoint p;
    p.t = t;
    p.lat = 47.5;
    p.lng = -3.0;
    p.sog = sog;
    p.tws = tws;
    p.twd = twd;
    p.heading = heading;
    p.cog = cog;
    return p;
}

TEST(PerfSampleHelpers, AnglesPointsOfSailMediansAndMeans)
{
    struct
    {
        double in;
        double out;
    } const angles[] = {{180, 180}, {-180, 180}, {190, -170}, {-190, 170}, {540, 180}, {0, 0}, {360, 0}, {-90, -90}};
    for (const auto &a : angles)
        EXPECT_EQ(PerfAnalysis::signedAngle(a.in), a.out) << a.in;

    EXPECT_EQ(PerfAnalysis::classifyPointOfSail(69.9), PerfPointOfSail::upwind);
    EXPECT_EQ(PerfAnalysis::classifyPointOfSail(70), PerfPointOfSail::reach);
    EXPECT_EQ(PerfAnalysis::classifyPointOfSail(110), PerfPointOfSail::reach);
    EXPECT_EQ(PerfAnalysis::classifyPointOfSail(110.1), PerfPointOfSail::downwind);

    EXPECT_FALSE(PerfAnalysis::median({}));
    EXPECT_EQ(PerfAnalysis::median({3, 1, 2}), 2.0);
    EXPECT_EQ(PerfAnalysis::median({4, 1, 3, 2}), 2.5);
    EXPECT_FALSE(PerfAnalysis::mean({}));
    EXPECT_EQ(PerfAnalysis::mean(std::vector<double>{1, 2, 3, 4}), 2.5);
    EXPECT_FALSE(PerfAnalysis::finite(nan));
    EXPECT_FALSE(PerfAnalysis::finite(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(PerfAnalysis::finite(2.0), 2.0);
}

TEST(PerfSmooth, CentredWindowOverTheFiniteValues)
{
    const std::vector<double> t{0, 1000, 2000, 3000, 4000};
    // 2 s wide: a neighbour on each side, one second away.
    const auto plain = PerfAnalysis::smooth(t, std::vector<Opt>{1, 2, std::nullopt, 6, nan}, 2, false);
    EXPECT_EQ(plain, (std::vector<Opt>{1.5, 1.5, std::nullopt, 6.0, std::nullopt}));
    const auto wide = PerfAnalysis::smooth(t, std::vector<Opt>{1, 2, 3, 4, 5}, 4, false);
    EXPECT_EQ(wide, (std::vector<Opt>{2.0, 2.5, 3.0, 3.5, 4.0}));

    const auto headings = PerfAnalysis::smooth(std::vector<double>{0, 1000}, std::vector<Opt>{355, 5}, 2, true);
    ASSERT_TRUE(headings[0] && headings[1]);
    EXPECT_NEAR(*headings[0], 0, 1e-9);
    EXPECT_GE(*headings[0], 0);
    EXPECT_LT(*headings[0], 360);
    const auto west = PerfAnalysis::smooth(std::vector<double>{0, 1000}, std::vector<Opt>{260, 280}, 2, true);
    EXPECT_NEAR(*west[0], 270, 1e-9);
}

TEST(PerfSmooth, RunningSumsMatchAFreshSumOverALongSeries)
{
    std::vector<double> t;
    std::vector<Opt> v;
    for (int i = 0; i < 50000; ++i) {
        t.push_back(i * 1000.0);
        v.push_back(i % 7 == 0 ? Opt() : Opt(1e4 + std::sin(i * 0.01)));
    }
    const auto s = PerfAnalysis::smooth(t, v, 12, false);
    for (size_t i = 49000; i < 49010; ++i) {
        if (!v[i])
            continue;
        double sum = 0;
        int count = 0;
        for (size_t j = i - 6; j <= i + 6; ++j) {
            if (v[j]) {
                sum += *v[j];
                ++count;
            }
        }
        EXPECT_NEAR(*s[i], sum / count, 1e-9);
    }
}

TEST(PerfTargetCache, WindClampedToTheAxisAndBucketsOfHalfAKnot)
{
    const PerfPolar polar = smallPolar();
    PerfAnalysis::TargetCache cache(polar);
    struct
    {
        double tws;
        Opt wind;
    } const cases[] = {{5, 6.0}, {4.5, 6.0}, {4, std::nullopt}, {12, 12.0}, {28, 25.0}, {28.5, std::nullopt}, {nan, std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(cache.windForTarget(c.tws), c.wind) << c.tws;
    EXPECT_EQ(cache.targets(12.24), PerfMath::polarTargets(polar, 12.0));
    EXPECT_EQ(cache.targets(12.25), PerfMath::polarTargets(polar, 12.5));
}

TEST(PerfAnalyzeSamples, OneSampleWithDtZeroAndTheTimesWeights)
{
    const PerfPolar polar = smallPolar();
    EXPECT_TRUE(PerfAnalysis::analyzeSamples({}, polar, 12, 1.5).empty());
    const auto lone = PerfAnalysis::analyzeSamples(std::vector{reading(0, 5, 12, 0, 40)}, polar, 12, 1.5);
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0].dt, 0);

    // 10 s apart, then a 5-minute pause, then 10 s again.
    std::vector<PerfPoint> points{reading(0, 5, 12, 0, 40), reading(10000, 5, 12, 0, 40), reading(20000, 5, 12, 0, 40),
                                  reading(320000, 5, 12, 0, 40), reading(330000, 5, 12, 0, 40)};
    std::vector<double> dts;
    for (const PerfSample &s : PerfAnalysis::analyzeSamples(points, polar, 12, 1.5))
        dts.push_back(s.dt);
    EXPECT_EQ(dts, (std::vector<double>{5, 10, 50, 50, 5}));
}

struct SampleCase
{
    const char *name;
    PerfPoint point;
    Opt twa;
    std::optional<PerfPointOfSail> pos;
    std::optional<PerfTack> tack;
    bool target;
    bool vmgPct;
};

void PrintTo(const SampleCase &c, std::ostream *os) { *os << c.name; }

class PerfOneSample : public testing::TestWithParam<SampleCase>
{
};

TEST_P(PerfOneSample, AnglesScoringAndTargetsAsWorkedOut)
{
    const SampleCase &c = GetParam();
    const auto samples = PerfAnalysis::analyzeSamples(std::vector{c.point}, smallPolar(), 12, 1.5);
    ASSERT_EQ(samples.size(), 1u);
    const PerfSample &s = samples[0];
    if (c.twa) {
        ASSERT_TRUE(s.twa);
        EXPECT_NEAR(*s.twa, *c.twa, 1e-9);
    } else {
        EXPECT_FALSE(s.twa);
    }
    EXPECT_EQ(s.pos, c.pos);
    EXPECT_EQ(s.tack, c.tack);
    EXPECT_EQ(s.target.has_value(), c.target);
    EXPECT_EQ(s.pct.has_value(), c.target);
    EXPECT_EQ(s.vmgPct.has_value(), c.vmgPct);
    EXPECT_EQ(s.tws, c.point.tws); // as measured, never clamped
    if (s.pos == PerfPointOfSail::reach) {
        EXPECT_FALSE(s.vmg);
    }
    if (s.target) {
        EXPECT_NEAR(*s.pct, *s.sog / *s.target * 100, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PerfOneSample,
    testing::Values(
        SampleCase{"upwind on port", reading(0, 6, 12, 0, 40), -40.0, PerfPointOfSail::upwind, PerfTack::port, true, true},
        SampleCase{"downwind on starboard", reading(0, 6, 12, 300, 150), 150.0, PerfPointOfSail::downwind, PerfTack::starboard,
                   true, true},
        SampleCase{"exactly 70 is a reach", reading(0, 6, 12, 70, 0), 70.0, PerfPointOfSail::reach, PerfTack::starboard, true,
                   false},
        SampleCase{"exactly 110 is a reach", reading(0, 6, 12, 0, 110), -110.0, PerfPointOfSail::reach, PerfTack::port, true,
                   false},
        SampleCase{"too slow keeps angle and tack only", reading(0, 1.0, 12, 0, 40), -40.0, std::nullopt, PerfTack::port, false,
                   false},
        SampleCase{"no wind direction", reading(0, 6, 12, std::nullopt, 40), std::nullopt, std::nullopt, std::nullopt, false,
                   false},
        SampleCase{"no heading nor COG", reading(0, 6, 12, 0, std::nullopt), std::nullopt, std::nullopt, std::nullopt, false,
                   false},
        SampleCase{"the COG stands in for the heading", reading(0, 6, 12, 0, std::nullopt, 40), -40.0, PerfPointOfSail::upwind,
                   PerfTack::port, true, true},
        SampleCase{"dead downwind at 180 has no tack", reading(0, 6, 12, 180, 0), 180.0, PerfPointOfSail::downwind,
                   std::nullopt, true, true},
        SampleCase{"-180 folds to 180", reading(0, 6, 12, 0, 180), 180.0, PerfPointOfSail::downwind, std::nullopt, true, true},
        SampleCase{"half a degree off the bow has no tack", reading(0, 6, 12, 0.5, 0), 0.5, PerfPointOfSail::upwind,
                   std::nullopt, false, true},
        SampleCase{"5 kn of wind is looked up at 6", reading(0, 6, 5, 0, 40), -40.0, PerfPointOfSail::upwind, PerfTack::port,
                   true, true},
        SampleCase{"4 kn of wind has no target", reading(0, 6, 4, 0, 40), -40.0, PerfPointOfSail::upwind, PerfTack::port, false,
                   false},
        SampleCase{"28 kn is looked up at 25", reading(0, 6, 28, 0, 40), -40.0, PerfPointOfSail::upwind, PerfTack::port, true,
                   true},
        SampleCase{"28.5 kn has no target", reading(0, 6, 28.5, 0, 40), -40.0, PerfPointOfSail::upwind, PerfTack::port, false,
                   false},
        SampleCase{"no wind speed", reading(0, 6, std::nullopt, 0, 40), -40.0, PerfPointOfSail::upwind, PerfTack::port, false,
                   false}));

TEST(PerfAnalyzeSamples, VmgAndTargetsByHand)
{
    const PerfPolar polar = smallPolar();
    const auto up = PerfAnalysis::analyzeSamples(std::vector{reading(0, 6, 12, 0, 60)}, polar, 12, 1.5)[0];
    EXPECT_NEAR(*up.vmg, 3.0, 1e-12); // 6 × cos 60°
    EXPECT_EQ(up.target, 7.0); // the grid value at 12 kn, 60°
    EXPECT_NEAR(*up.pct, 6.0 / 7.0 * 100, 1e-12);
    EXPECT_EQ(up.targetVmg, PerfMath::polarTargets(polar, 12).up->vmg);
    const auto down = PerfAnalysis::analyzeSamples(std::vector{reading(0, 6, 12, 0, 120)}, polar, 12, 1.5)[0];
    EXPECT_NEAR(*down.vmg, 3.0, 1e-12); // −6 × cos 120°
    EXPECT_EQ(down.target, 7.2);
}

TEST(PerfAnalyzeSamples, ASessionSailedOnTheBuiltInPolarReadsAHundredPercent)
{
    // Close-hauled then running at 12 kn of wind, the heading turning one degree a minute, the
    // SOG the polar's at every raw angle. Over a linear ramp the centred averages are exact, so
    // what is left is the curvature of the polar over the 12 s window (under 0.001 % here), apart
    // from the first and last 12 s where the window is one-sided.
    const PerfPolar polar = PerfMath::examplePolar();
    std::vector<PerfPoint> points;
    for (int i = 0; i < 1200; ++i) {
        const double twa = i < 600 ? 40 + i / 60.0 : 140 + (i - 600) / 60.0;
        points.push_back(reading(i * 1000.0, *PerfMath::polarSpeedSmooth(polar, 12, twa), 12, 10, 10 - twa));
    }
    const auto samples = PerfAnalysis::analyzeSamples(points, polar, 12, 1.5);
    for (size_t i = 12; i < samples.size() - 12; ++i) {
        if (i > 588 && i < 612)
            continue; // the bear-away from 50° to 140° inside one window
        ASSERT_TRUE(samples[i].pct) << i;
        EXPECT_NEAR(*samples[i].pct, 100, 0.01) << i;
    }
}

} // namespace SamplesTest
