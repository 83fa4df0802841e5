#include "Performance/PerfPresets.h"
#include "Performance/PerfSummary.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace SummaryTest {

using Opt = std::optional<double>;

PerfSample sample(double seconds, Opt sog, Opt tws, Opt pct, double dt = 1)
{
    PerfSample s;
    s.t = seconds * 1000;
    s.lat = 47;
    s.lng = -3;
    s.sog = sog;
    s.tws = tws;
    s.pct = pct;
    s.dt = dt;
    return s;
}

TEST(PerfSummary, WithoutSamples)
{
    PerfManeuver tack;
    tack.scored = true;
    const PerfSummary s = PerfAnalysis::summarizeSession({}, std::vector{tack}, {}, PerfMath::examplePolar());
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.end, 0);
    EXPECT_EQ(s.seconds, 0);
    EXPECT_EQ(s.distanceNm, 0);
    EXPECT_FALSE(s.sog || s.maxSog || s.tws || s.twsMin || s.twsMax || s.pct || s.inBandShare || s.sampleSeconds);
    EXPECT_FALSE(s.tackLossSeconds || s.gybeLossSeconds || s.tackAngle);
    for (const PerfPointOfSail pos : {PerfPointOfSail::upwind, PerfPointOfSail::reach, PerfPointOfSail::downwind})
        EXPECT_EQ(s.stats(pos), PerfPosStats());
    ASSERT_EQ(s.windBands.size(), 4u);
    const PerfWindBand expected[] = {{QStringLiteral("Petit temps"), 0, 8, 0, std::nullopt},
                                     {QStringLiteral("Médium"), 8, 14, 0, std::nullopt},
                                     {QStringLiteral("Soutenu"), 14, 20, 0, std::nullopt},
                                     {QStringLiteral("Fort"), 20, 99, 0, std::nullopt}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(s.windBands[i], expected[i]);
    EXPECT_TRUE(s.noWind);
    EXPECT_EQ(s.tacks, 1); // counts the manoeuvres passed in
}

TEST(PerfSummary, WindBandsWithTheirEdgesAndTheShareInBand)
{
    // TWS 7.99, 8, 14, 20, 99 and one without percentage; pct 95, 105, 90, 100, 100, none.
    const std::vector<PerfSample> samples{sample(0, 6, 7.99, 95, 2), sample(1, 6, 8, 105, 3), sample(2, 6, 14, 90, 5),
                                          sample(3, 6, 20, 100, 7), sample(4, 6, 99, 100, 11), sample(5, 1.0, 12, std::nullopt, 13)};
    const PerfSummary s = PerfAnalysis::summarizeSession(samples, {}, {}, PerfMath::examplePolar());
    std::vector<double> seconds;
    std::vector<Opt> pcts;
    for (const PerfWindBand &b : s.windBands) {
        seconds.push_back(b.seconds);
        pcts.push_back(b.pct);
    }
    EXPECT_EQ(seconds, (std::vector<double>{2, 3, 5, 7}));
    EXPECT_EQ(pcts, (std::vector<Opt>{95.0, 105.0, 90.0, 100.0}));
    // In band: 2 + 3 + 7 + 11 of 28 compared seconds.
    EXPECT_DOUBLE_EQ(*s.inBandShare, 23.0 / 28);
    EXPECT_DOUBLE_EQ(*s.pct, (95 * 2 + 105 * 3 + 90 * 5 + 100 * 7 + 100 * 11) / 28.0);
    EXPECT_EQ(s.twsMin, 7.99);
    EXPECT_EQ(s.twsMax, 99.0);
    EXPECT_FALSE(s.noWind);
    EXPECT_EQ(s.maxSog, 6.0); // the 1 kn sample is not moving
    EXPECT_DOUBLE_EQ(*s.sog, 6.0);
    EXPECT_EQ(s.seconds, 5);
}

TEST(PerfSummary, NoWindSlowBoatAndSampling)
{
    std::vector<PerfSample> samples;
    for (double t = 0; t <= 20; t += 2)
        samples.push_back(sample(t, 1.2, std::nullopt, std::nullopt));
    samples.push_back(sample(320, 1.4, std::nullopt, std::nullopt)); // after a 5-minute gap
    samples.push_back(sample(322, 1.4, std::nullopt, std::nullopt));
    const PerfSummary s = PerfAnalysis::summarizeSession(samples, {}, {}, PerfMath::examplePolar());
    EXPECT_TRUE(s.noWind);
    EXPECT_FALSE(s.tws || s.twsMin || s.twsMax || s.pct || s.sog || s.maxSog);
    EXPECT_EQ(s.sampleSeconds, 2.0);
    for (const PerfWindBand &b : s.windBands)
        EXPECT_EQ(b.seconds, 0);
}

TEST(PerfSummary, ManoeuvresAndLegsCounted)
{
    const auto manoeuvre = [](PerfManeuverType type, bool scored, Opt loss, Opt angle) {
        PerfManeuver m;
        m.type = type;
        m.scored = scored;
        m.lossSeconds = loss;
        m.angle = angle;
        return m;
    };
    const std::vector<PerfManeuver> maneuvers{manoeuvre(PerfManeuverType::tack, true, 6, 80),
                                              manoeuvre(PerfManeuverType::tack, true, std::nullopt, 90),
                                              manoeuvre(PerfManeuverType::tack, false, 50, 150),
                                              manoeuvre(PerfManeuverType::gybe, true, 9, 70)};
    PerfLeg up1;
    up1.pos = PerfPointOfSail::upwind;
    up1.timeLostSeconds = 12;
    PerfLeg up2 = up1;
    up2.timeLostSeconds = -2;
    PerfLeg up3 = up1;
    up3.timeLostSeconds.reset();
    const PerfSummary s = PerfAnalysis::summarizeSession({}, maneuvers, std::vector{up1, up2, up3}, PerfMath::examplePolar());
    EXPECT_EQ(s.tacks, 2);
    EXPECT_EQ(s.gybes, 1);
    EXPECT_EQ(s.tackLossSeconds, 6.0);
    EXPECT_EQ(s.tackAngle, 85.0);
    EXPECT_EQ(s.gybeLossSeconds, 9.0);
    EXPECT_EQ(s.upwind.timeLostSeconds, 10.0);
    EXPECT_FALSE(s.downwind.timeLostSeconds);
}

TEST(PerfSummary, PointOfSailStatisticsAndTargetAngle)
{
    const PerfPolar polar = PerfMath::examplePolar();
    std::vector<PerfSample> samples;
    for (int i = 0; i < 4; ++i) {
        PerfSample s = sample(i, 6, 40, 100, 1 + i);
        s.pos = PerfPointOfSail::upwind;
        s.twa = i < 2 ? -40.0 : 44.0;
        s.tack = i < 2 ? PerfTack::port : PerfTack::starboard;
        s.vmg = 4;
        s.targetVmg = 5;
        s.vmgPct = 80;
        samples.push_back(s);
    }
    const PerfPosStats up = PerfAnalysis::posStats(samples, PerfPointOfSail::upwind, polar, {});
    EXPECT_EQ(up.seconds, 10);
    EXPECT_DOUBLE_EQ(*up.absTwa, (40 * 1 + 40 * 2 + 44 * 3 + 44 * 4) / 10.0);
    EXPECT_DOUBLE_EQ(*up.vmgPct, 80);
    EXPECT_EQ(up.port.seconds, 3);
    EXPECT_EQ(up.starboard.seconds, 7);
    // 40 kn of wind is above the polar's last column: the best angle at that column.
    EXPECT_EQ(up.targetTwa, PerfMath::polarTargets(polar, polar.tws.back()).up->angle);
    EXPECT_FALSE(PerfAnalysis::posStats(samples, PerfPointOfSail::reach, polar, {}).targetTwa);
}

TEST(PerfSummary, SecondsTextsAndBandLabels)
{
    struct
    {
        double seconds;
        const char *text;
    } const cases[] = {{45, "45 s"}, {125, "2 min 05 s"}, {59.5, "1 min 00 s"}, {-30, "30 s"}, {0, "0 s"}, {3600, "60 min 00 s"}};
    for (const auto &c : cases)
        EXPECT_EQ(PerfAnalysis::fmtSeconds(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    EXPECT_EQ(PerfAnalysis::windBandLabel(QStringLiteral("Médium")), QStringLiteral("Médium"));
    EXPECT_EQ(PerfAnalysis::windBandLabel(QStringLiteral("Tempête")), QStringLiteral("Fort"));
}

} // namespace SummaryTest
