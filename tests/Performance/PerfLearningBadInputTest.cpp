#include "Performance/PerfLearning.h"
#include "Performance/PerfMath.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace LearningBadInputTest {

constexpr double kT0 = 1'781'517'600'000; // 2026-06-15 10:00 UTC

/** An n × n polar from 4 to 30 kn and 30 to 180°, 6 kn everywhere. */
PerfPolar squarePolar(int n)
{
    PerfPolar polar;
    polar.name = u"Carré"_s;
    polar.source = u"Import"_s;
    for (int i = 0; i < n; ++i) {
        polar.tws.push_back(4 + i * 26.0 / (n - 1));
        polar.twa.push_back(30 + i * 150.0 / (n - 1));
    }
    for (int i = 0; i < n; ++i)
        polar.speeds.push_back(std::vector<double>(size_t(n), 6.0));
    return polar;
}

PerfPoint reading(double t, double sog, double angle, double tws)
{
    PerfPoint p;
    p.t = t;
    p.sog = sog;
    p.tws = tws;
    p.twd = 200;
    p.heading = 200 - angle;
    return p;
}

PerfWorkspace squareWorkspace(int n)
{
    PerfWorkspace workspace;
    workspace.polar = squarePolar(n);
    workspace.reference = squarePolar(n);
    return workspace;
}

/** The review's own books balance: every reading plotted or missing, every plotted one in one state. */
void expectBalanced(const PolarReviewResult &r, size_t readings)
{
    EXPECT_EQ(r.plot.size() + size_t(r.missing), readings);
    size_t used = 0;
    for (const PolarPlotObservation &o : r.plot)
        used += o.state == u"used" ? 1 : 0;
    EXPECT_EQ(used + size_t(r.suspect + r.excluded), r.plot.size());
}

TEST(PerfLearningBadInput, HalfAMillionWeatherReadingsOverTwoYears)
{
    // Every 126 s for two years, tacking every 20 minutes, with weather-model wind only and a
    // thousand decisions on reasons the program does not know.
    const int count = 500'000;
    std::vector<PerfPoint> points;
    points.reserve(count);
    for (int k = 0; k < count; ++k) {
        const double t = kT0 + k * 126'000.0;
        PerfPoint p = reading(t, 6.5 + 0.5 * std::sin(k * 0.01), (k / 10) % 2 ? 60 : -60, 12 + 2 * std::sin(k * 0.001));
        p.windSource = u"weather"_s;
        points.push_back(std::move(p));
    }
    PerfWorkspace workspace = squareWorkspace(40);
    workspace.navigationReview = PerfNavigationReview{};
    for (int k = 0; k < 1'000; ++k)
        workspace.navigationReview->decisions.push_back({PerfMath::utcDay(kT0 + k * 86'400'000.0), u"cause-%1"_s.arg(k), u"exclude"_s});
    const PolarReviewResult r =
        PolarLearning::analyzePolarReview(points, workspace, PolarStability::flexible, PolarLearningMode::calibrate);
    expectBalanced(r, points.size());
    EXPECT_EQ(r.weather, count);
    EXPECT_EQ(r.excluded, 0);
    EXPECT_EQ(r.samples, count); // one reading a minute at most
    ASSERT_FALSE(r.evidence.empty());
    for (const PerfEvidence &e : r.evidence)
        EXPECT_EQ(e.source, u"weather"_s);
    for (const PolarProposal &p : r.proposals) {
        EXPECT_TRUE(p.weather);
        EXPECT_TRUE(!p.ready || p.days.size() >= 3);
    }
}

TEST(PerfLearningBadInput, AllReadingsInOneMinuteOrAtOneTime)
{
    std::vector<PerfPoint> oneMinute;
    std::vector<PerfPoint> oneTime;
    for (int k = 0; k < 60'000; ++k) {
        oneMinute.push_back(reading(kT0 + k * 0.001, 6, 60, 12));
        oneTime.push_back(reading(kT0, 6 + (k % 7) * 0.5, 60, 12));
    }
    for (const auto *points : {&oneMinute, &oneTime}) {
        const PolarEvidenceAnalysis learned =
            PolarLearning::analyzeNavigationEvidence(squarePolar(40), *points, PolarStability::standard);
        EXPECT_TRUE(learned.evidence.empty());
        EXPECT_EQ(learned.samples, 1);
        EXPECT_EQ(learned.rejected, (PolarRejections{.duration = 1}));
        // The review keeps every reading; readings at one time are nobody's neighbours.
        const PolarObservationReview review = PolarLearning::reviewObservations(*points, squarePolar(40), {});
        EXPECT_EQ(review.plot.size(), points->size());
        EXPECT_EQ(review.suspect, 0);
    }
    EXPECT_EQ(PolarLearning::uniqueByTimestamp(oneTime).size(), 1u);
    EXPECT_EQ(PolarLearning::uniqueByTimestamp(oneTime).front().sog, 7.0); // the last one given
}

TEST(PerfLearningBadInput, SpikesOfNinetyNineKnots)
{
    // An hour at 1 Hz with a 99 kn reading every 10 s on a 2 × 2 polar.
    std::vector<PerfPoint> points;
    for (int s = 0; s < 3'600; ++s)
        points.push_back(reading(kT0 + s * 1'000.0, s % 10 == 5 ? 99 : 6, 60, 12));
    const PolarReviewResult r =
        PolarLearning::analyzePolarReview(points, squareWorkspace(2), PolarStability::standard, PolarLearningMode::improve);
    expectBalanced(r, points.size());
    ASSERT_EQ(r.groups.size(), 1u);
    EXPECT_EQ(r.groups[0], (PolarSuspectGroup{u"2026-06-15"_s, PerfSuspectReason::Spike, 360, std::nullopt}));
    // Without them the hour is sixty steady minutes, but 12 kn lies more than 2 kn from both
    // winds of the 2 × 2 grid (4 and 30 kn): every start long enough fails on the grid.
    EXPECT_TRUE(r.evidence.empty());
    EXPECT_EQ(r.rejected, (PolarRejections{.duration = 4, .grid = 56}));
    // Fed straight to the learning, the spikes leave each minute's median alone.
    const PolarEvidenceAnalysis learned =
        PolarLearning::analyzeNavigationEvidence(squarePolar(40), points, PolarStability::standard);
    EXPECT_EQ(learned.evidence.size(), 4u);
    for (const PerfEvidence &e : learned.evidence)
        EXPECT_EQ(e.speed, 6);
}

TEST(PerfLearningBadInput, TinyAndEmptyPolarsLearnNothingAndBreakNothing)
{
    std::vector<PerfPoint> points;
    for (int s = 0; s < 1'800; ++s)
        points.push_back(reading(kT0 + s * 1'000.0, 6, -45, 5));
    PerfWorkspace workspace;
    const PolarReviewResult empty =
        PolarLearning::analyzePolarReview(points, workspace, PolarStability::standard, PolarLearningMode::calibrate);
    expectBalanced(empty, points.size());
    EXPECT_TRUE(empty.evidence.empty());
    EXPECT_TRUE(empty.proposals.empty());
    // A 2 × 2 grid from 4 kn and 30°: 5 kn at 45° on port sits within reach of its first cell.
    workspace = squareWorkspace(2);
    workspace.polar.twa = {30, 50};
    workspace.reference.twa = {30, 50};
    workspace.polar.speeds = {{5, 5}, {5, 5}};
    workspace.reference.speeds = workspace.polar.speeds;
    const PolarReviewResult tiny =
        PolarLearning::analyzePolarReview(points, workspace, PolarStability::standard, PolarLearningMode::calibrate);
    EXPECT_EQ(tiny.evidence.size(), 2u);
    for (const PerfEvidence &e : tiny.evidence) {
        EXPECT_EQ(e.wind, 4);
        EXPECT_EQ(e.angle, 50);
    }
}

} // namespace LearningBadInputTest
