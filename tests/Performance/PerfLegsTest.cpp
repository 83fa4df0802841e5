#include "Performance/PerfLegs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace LegsTest {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

/** Samples every second from `from` to `to` seconds, heading north 0.0001° a second. */
void sail(std::vector<PerfSample> &samples, double from, double to, std::optional<PerfPointOfSail> pos, double twa = 40)
{
    for (double t = from; t <= to; t += 1) {
        PerfSample s;
        s.t = t * 1000;
        s.lat = 47 + t * 1e-4;
        s.lng = -3;
        s.sog = 6;
        s.tws = 12;
        s.twa = twa;
        s.pos = pos;
        if (pos && *pos != PerfPointOfSail::reach) {
            s.vmg = 3;
            s.targetVmg = 4;
        }
        if (pos) {
            s.target = 6;
            s.pct = 100;
        }
        samples.push_back(s);
    }
    // The weights as the sample analysis gives them: half of each neighbouring interval, at most 90 s.
    for (size_t i = 0; i < samples.size(); ++i) {
        const double prev = i > 0 ? (samples[i].t - samples[i - 1].t) / 1000 : 0;
        const double next = i + 1 < samples.size() ? (samples[i + 1].t - samples[i].t) / 1000 : 0;
        samples[i].dt = (std::min(prev, 90.0) + std::min(next, 90.0)) / 2;
    }
}

TEST(PerfLegMaths, WeightedMeanAndDistance)
{
    std::vector<PerfSample> samples(4);
    const double values[] = {1, 3, nan, 10};
    const double dts[] = {1, 3, 5, 0};
    for (size_t i = 0; i < 4; ++i) {
        samples[i].sog = values[i];
        samples[i].dt = dts[i];
    }
    samples[2].sog.reset();
    const auto sog = [](const PerfSample &s) { return s.sog; };
    EXPECT_EQ(PerfAnalysis::weighted(samples, sog), 2.5); // (1 × 1 + 3 × 3) / 4
    EXPECT_FALSE(PerfAnalysis::weighted({}, sog));
    for (PerfSample &s : samples)
        s.dt = 0;
    EXPECT_FALSE(PerfAnalysis::weighted(samples, sog)); // no weight at all: absent, not NaN

    struct
    {
        double lat1, lng1, lat2, lng2, metres;
    } const distances[] = {
        {0, 0, 0, 1, 111194.93},           // a degree of the equator on 6,371 km
        {0, 179.99, 0, -179.99, 2223.90},  // across the antimeridian, the short way
        {0, 0, 0, 180, 20015086.80},       // half the circle
        {47, -3, 47, -3, 0},
    };
    for (const auto &d : distances)
        EXPECT_NEAR(PerfAnalysis::distanceMeters(d.lat1, d.lng1, d.lat2, d.lng2), d.metres, 0.01) << d.lng2;
}

struct LegCase
{
    const char *name;
    std::vector<PerfSample> samples;
    std::vector<std::pair<double, double>> legs; // start and end, seconds
};

void PrintTo(const LegCase &c, std::ostream *os) { *os << c.name; }

class PerfLegCuts : public testing::TestWithParam<LegCase>
{
};

TEST_P(PerfLegCuts, CutAsWorkedOut)
{
    std::vector<std::pair<double, double>> got;
    for (const PerfLeg &leg : PerfAnalysis::segmentLegs(GetParam().samples, {}))
        got.emplace_back(leg.start / 1000, leg.end / 1000);
    EXPECT_EQ(got, GetParam().legs);
}

LegCase legCase(const char *name, std::vector<std::tuple<double, double, std::optional<PerfPointOfSail>>> stretches,
                std::vector<std::pair<double, double>> legs)
{
    std::vector<PerfSample> samples;
    for (const auto &[from, to, pos] : stretches)
        sail(samples, from, to, pos);
    return {name, samples, legs};
}

constexpr auto up = PerfPointOfSail::upwind;
constexpr auto reach = PerfPointOfSail::reach;

INSTANTIATE_TEST_SUITE_P(
    Cases, PerfLegCuts,
    testing::Values(legCase("no samples", {}, {}), legCase("89 s is no leg", {{0, 89, up}}, {}),
                    legCase("90 s is a leg", {{0, 90, up}}, {{0, 90}}),
                    legCase("a 60 s reach inside an upwind leg is absorbed", {{0, 300, up}, {301, 360, reach}, {361, 600, up}},
                            {{0, 600}}),
                    legCase("a pause over 90 s splits one point of sail", {{0, 200, up}, {291, 500, up}}, {{0, 200}, {291, 500}}),
                    legCase("a short first run joins the next", {{0, 60, reach}, {61, 300, up}}, {{0, 300}}),
                    legCase("75 s without a point of sail separates", {{0, 200, up}, {201, 276, std::nullopt}, {277, 500, up}},
                            {{0, 200}, {277, 500}}),
                    legCase("a 74 s stretch without one is absorbed", {{0, 200, up}, {201, 275, std::nullopt}, {276, 500, up}},
                            {{0, 500}})));

TEST(PerfLegs, FiguresOfOneLeg)
{
    std::vector<PerfSample> samples;
    sail(samples, 0, 120, up);
    sail(samples, 121, 180, reach, 90); // absorbed, left out of the leg's own figures
    PerfManeuver inside;
    inside.t = 60000;
    PerfManeuver outside;
    outside.t = 181000;
    const auto legs = PerfAnalysis::segmentLegs(samples, std::vector{inside, outside});
    ASSERT_EQ(legs.size(), 1u);
    const PerfLeg &leg = legs[0];
    EXPECT_EQ(leg.id, QStringLiteral("upwind-0"));
    EXPECT_EQ(leg.seconds, 180);
    EXPECT_EQ(leg.distanceM, 2002); // 180 steps of 0.0001° (11.1195 m on 6,371 km): 2001.51 m
    EXPECT_EQ(leg.absTwa, 40.0);
    EXPECT_EQ(leg.vmg, 3.0);
    EXPECT_EQ(leg.targetVmg, 4.0);
    EXPECT_EQ(leg.vmgPct, 75.0);
    EXPECT_EQ(leg.sog, 6.0);
    EXPECT_EQ(leg.maneuvers, 1);
    // Own samples weigh 0.5 + 119 × 1 + 1 (the last upwind one, between two 1 s intervals) = 120.5 s;
    // at 3 kn instead of 4 the time lost is 120.5 − 120.5 × 3 / 4 = 30.125 s.
    EXPECT_EQ(leg.timeLostSeconds, 30.0);

    std::vector<PerfSample> reachOnly;
    sail(reachOnly, 0, 200, reach, 90);
    ASSERT_EQ(PerfAnalysis::segmentLegs(reachOnly, {}).size(), 1u);
    EXPECT_FALSE(PerfAnalysis::segmentLegs(reachOnly, {})[0].timeLostSeconds);

    std::vector<PerfSample> weakTarget;
    sail(weakTarget, 0, 200, up);
    for (PerfSample &s : weakTarget)
        s.targetVmg = 0.3;
    EXPECT_FALSE(PerfAnalysis::segmentLegs(weakTarget, {})[0].timeLostSeconds);
}

TEST(PerfLegs, SamplesFarApartAddNoDistance)
{
    std::vector<PerfSample> samples;
    sail(samples, 0, 100, up);
    sail(samples, 191, 291, up); // 91 s later
    const auto legs = PerfAnalysis::segmentLegs(samples, {});
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0].distanceM + legs[1].distanceM, std::round(PerfAnalysis::trackMeters(samples)));
    EXPECT_EQ(legs[0].distanceM, 1112); // 100 steps: 1111.95 m
}

} // namespace LegsTest
