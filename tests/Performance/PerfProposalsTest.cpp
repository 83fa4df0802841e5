#include "Performance/PerfLearning.h"
#include "Performance/PerfMath.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace ProposalsTest {

/** Winds 8 and 12 kn, angles 60 and 90°; `cell` is the speed at 8 kn, 60°, the others 6 kn. */
PerfPolar cellPolar(double cell)
{
    PerfPolar polar;
    polar.name = u"Banc"_s;
    polar.source = u"Import"_s;
    polar.tws = {8, 12};
    polar.twa = {60, 90};
    polar.speeds = {{cell, 6}, {6, 6}};
    return polar;
}

QString day(int d)
{
    return u"2026-06-%1"_s.arg(d, 2, 10, QLatin1Char('0'));
}

/** Moments at 8 kn, 60°: one list of speeds per day, from June 1st; the first `weather` of them on model wind. */
std::vector<PerfEvidence> moments(const std::vector<std::vector<double>> &speedsPerDay, int weather = 0)
{
    std::vector<PerfEvidence> list;
    qint64 minute = 29'600'000;
    for (size_t d = 0; d < speedsPerDay.size(); ++d) {
        for (const double speed : speedsPerDay[d]) {
            const bool model = int(list.size()) < weather;
            list.push_back({8, 60, day(int(d) + 1), minute, speed, model ? u"weather"_s : u"gps"_s, {}});
            minute += 20;
        }
    }
    return list;
}

std::vector<QString> days(int count)
{
    std::vector<QString> out;
    for (int d = 1; d <= count; ++d)
        out.push_back(day(d));
    return out;
}

struct ProposalCase
{
    const char *name;
    PolarLearningMode mode;
    double current;
    double base;
    std::vector<PerfEvidence> evidence;
    PolarProposal expected;
};

void PrintTo(const ProposalCase &c, std::ostream *os) { *os << c.name; }

class PerfProposalCell : public testing::TestWithParam<ProposalCase>
{
};

TEST_P(PerfProposalCell, DecidesAsWorkedOut)
{
    const ProposalCase &c = GetParam();
    const std::vector<PolarProposal> got =
        PolarLearning::navigationProposals(cellPolar(c.current), cellPolar(c.base), c.evidence, c.mode);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.expected);
}

constexpr auto improve = PolarLearningMode::improve;
constexpr auto calibrate = PolarLearningMode::calibrate;
const std::vector<std::vector<double>> k3x2(double speed) { return {{speed, speed, speed}, {speed, speed, speed}}; }

// Fields: wi, ai, observed, proposed, current, spread, weather, ready, qualifies, actionable, count, days, limited.
INSTANTIATE_TEST_SUITE_P(
    Cells, PerfProposalCell,
    testing::Values(
        // Improving against a reference of 10 kn: the observation must pass 10.20 (2 %).
        ProposalCase{"ImproveTwoPercentIsNotEnough", improve, 10, 10, moments(k3x2(10.2)),
                     {0, 0, 10.2, 10, 10, 0, false, true, false, false, 6, days(2), false}},
        ProposalCase{"ImproveJustAbove", improve, 10, 10, moments(k3x2(10.25)),
                     {0, 0, 10.25, 10.25, 10, 0, false, true, true, true, 6, days(2), false}},
        ProposalCase{"ImproveCappedAtTenPercent", improve, 10, 10, moments(k3x2(12)),
                     {0, 0, 12, 11, 10, 0, false, true, true, true, 6, days(2), true}},
        ProposalCase{"ImproveNeverLowers", improve, 10, 10, moments(k3x2(8)),
                     {0, 0, 8, 10, 10, 0, false, true, false, false, 6, days(2), false}},
        // An improvement already in the polar: qualifying against the reference, not actionable.
        ProposalCase{"ImproveAlreadyApplied", improve, 10.25, 10, moments(k3x2(10.25)),
                     {0, 0, 10.25, 10.25, 10.25, 0, false, true, true, false, 6, days(2), false}},
        ProposalCase{"CalibrateOnePercentBelowIsNotEnough", calibrate, 10, 10, moments(k3x2(9.9)),
                     {0, 0, 9.9, 10, 10, 0, false, true, false, false, 6, days(2), false}},
        ProposalCase{"CalibrateCappedAtTenPercentBelow", calibrate, 10, 10, moments(k3x2(8.5)),
                     {0, 0, 8.5, 9, 10, 0, false, true, true, true, 6, days(2), true}},
        ProposalCase{"CalibrateCappedAtTenPercentAbove", calibrate, 10, 10, moments(k3x2(11.5)),
                     {0, 0, 11.5, 11, 10, 0, false, true, true, true, 6, days(2), true}},
        // Against a current polar lowered to 9 kn: 9.10 is within 2 % of it, so the reference stays proposed.
        ProposalCase{"CalibrateComparesWithTheCurrentPolar", calibrate, 9, 10, moments(k3x2(9.1)),
                     {0, 0, 9.1, 10, 9, 0, false, true, false, false, 6, days(2), false}},
        // Any observation lies beyond 10 % of nothing, so it reads as capped.
        ProposalCase{"AReferenceOfZeroNeverQualifies", calibrate, 10, 0, moments(k3x2(9)),
                     {0, 0, 9, 0, 10, 0, false, true, false, false, 6, days(2), true}},
        ProposalCase{"SixMomentsOnOneDayAreNotReady", improve, 10, 10, moments({{11, 11, 11, 11, 11, 11}}),
                     {0, 0, 11, 11, 10, 0, false, false, true, false, 6, days(1), false}},
        ProposalCase{"ADaySpreadOfOnePointOneIsNotReady", improve, 10, 10, moments({{8.2, 8.2, 8.2}, {9.3, 9.3, 9.3}}),
                     {0, 0, 8.75, 10, 10, 1.1, false, false, false, false, 6, days(2), false}},
        ProposalCase{"ADaySpreadOfOneIsReady", calibrate, 10, 10, moments({{8.3, 8.3, 8.3}, {9.3, 9.3, 9.3}}),
                     {0, 0, 8.8, 9, 10, 1, false, true, true, true, 6, days(2), true}},
        ProposalCase{"WeatherWindWantsThreeDays", improve, 10, 10, moments(k3x2(10.5), 1),
                     {0, 0, 10.5, 10.5, 10, 0, true, false, true, false, 6, days(2), false}},
        ProposalCase{"WeatherWindOverThreeDays", improve, 10, 10, moments({{10.5, 10.5}, {10.5, 10.5}, {10.5, 10.5}}, 1),
                     {0, 0, 10.5, 10.5, 10, 0, true, true, true, true, 6, days(3), false}},
        // One day's value is the sorted speed at floor(0.8 × 4) = 3: 8.5 of 7.0 to 9.0.
        ProposalCase{"ADaysValueIsItsEightiethQuantile", calibrate, 10, 10, moments({{9.0, 7.0, 8.5, 7.5, 8.0}}),
                     {0, 0, 8.5, 9, 10, 0, false, false, true, false, 5, days(1), true}},
        // Three days at 10.4, 10.8 and 10.6: their median is 10.6 and they spread over 0.4.
        ProposalCase{"TheMedianOfTheDays", improve, 10, 10, moments({{10.4, 10.4}, {10.8, 10.8}, {10.6, 10.6}}),
                     {0, 0, 10.6, 10.6, 10, 0.4, false, true, true, true, 6, days(3), false}}),
    [](const testing::TestParamInfo<ProposalCase> &info) { return std::string(info.param.name); });

TEST(PerfProposals, OnlyEvidenceWithASourceOnAGridValueCounts)
{
    std::vector<PerfEvidence> evidence = moments(k3x2(11));
    for (PerfEvidence &e : evidence)
        e.source.reset();
    EXPECT_TRUE(PolarLearning::navigationProposals(cellPolar(10), cellPolar(10), evidence, improve).empty());
    EXPECT_TRUE(PolarLearning::navigationProposals(cellPolar(10), cellPolar(10), {}, improve).empty());
    evidence = moments(k3x2(11));
    for (PerfEvidence &e : evidence)
        e.wind = 8.5; // near a grid value is not on it
    EXPECT_TRUE(PolarLearning::navigationProposals(cellPolar(10), cellPolar(10), evidence, improve).empty());
}

TEST(PerfProposals, ActionableFirstThenBySupportThenGridOrder)
{
    std::vector<PerfEvidence> evidence;
    const auto at = [&](double wind, double angle, int count, double speed) {
        for (int k = 0; k < count; ++k)
            evidence.push_back({wind, angle, day(1 + k % 2), 29'600'000 + qint64(evidence.size()), speed, u"gps"_s, {}});
    };
    at(12, 90, 8, 6);   // (1, 1): not actionable, 8 moments
    at(8, 90, 20, 6);   // (0, 1): not actionable, 20 moments
    at(12, 60, 8, 6);   // (1, 0): not actionable, 8 moments
    at(8, 60, 6, 11);   // (0, 0): actionable, 6 moments
    std::vector<QString> order;
    for (const PolarProposal &p : PolarLearning::navigationProposals(cellPolar(10), cellPolar(10), evidence, improve))
        order.push_back(p.id());
    EXPECT_EQ(order, (std::vector<QString>{u"0:0"_s, u"0:1"_s, u"1:0"_s, u"1:1"_s}));
}

TEST(PerfProposals, AReferenceOnOtherAxesGivesNoProposal)
{
    const std::vector<PerfEvidence> evidence = moments(k3x2(11));
    PerfPolar reference = cellPolar(10);
    reference.twa = {52, 90}; // its first column is another angle: reading it as 60° would be wrong
    EXPECT_TRUE(PolarLearning::navigationProposals(cellPolar(10), reference, evidence, improve).empty());
    reference = cellPolar(10);
    reference.tws = {8, 12, 16};
    reference.speeds.push_back({7, 7});
    EXPECT_TRUE(PolarLearning::navigationProposals(cellPolar(10), reference, evidence, calibrate).empty());
    // The same axes with other speeds read the reference's own cell.
    EXPECT_EQ(PolarLearning::navigationProposals(cellPolar(10), cellPolar(10.5), evidence, improve).at(0).proposed, 11);
}

TEST(PerfProposals, CellsMissingFromARaggedGridAreLeftOut)
{
    PerfPolar polar = cellPolar(10);
    polar.speeds = {{10}}; // 8 kn at 90° and the whole 12 kn row are missing
    std::vector<PerfEvidence> evidence = moments(k3x2(11));
    for (PerfEvidence e : moments(k3x2(11))) {
        e.angle = 90;
        evidence.push_back(e);
        e.wind = 12;
        evidence.push_back(e);
    }
    const std::vector<PolarProposal> got = PolarLearning::navigationProposals(polar, polar, evidence, improve);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id(), u"0:0"_s);
}

TEST(PerfProposals, KeyOfADismissal)
{
    const PolarProposal p{3, 5, 10.25, 10.25, 10, 0, false, true, true, true, 6, {u"2026-06-01"_s, u"2026-06-02"_s}, false};
    EXPECT_EQ(p.id(), u"3:5"_s);
    EXPECT_EQ(PolarLearning::proposalKey(p), u"3:5:10.25:6:2026-06-01,2026-06-02"_s);
    PolarProposal whole = p;
    whole.proposed = 11;
    EXPECT_EQ(PolarLearning::proposalKey(whole), u"3:5:11:6:2026-06-01,2026-06-02"_s);
    EXPECT_NE(qHash(whole), qHash(p));
    EXPECT_EQ(qHash(PolarProposal(p)), qHash(p));
}

} // namespace ProposalsTest
