// The trend sheet's figures and points: plain statistics for speeds, circular ones for
// directions across the 359°/0° wrap, and the window over the recent history.
#include "Navigation/KpiTrendSeries.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

// The figures are compared as the text shown, in the order minimum, mean, maximum, with a decimal
// comma and one decimal. An empty `expected` means that there was nothing to compute.
struct FiguresCase
{
    std::string name;
    QString kpi;
    std::vector<double> values;
    KpiTrendSeries::Figures expected;
    friend void PrintTo(const FiguresCase &c, std::ostream *os) { *os << c.name; }
};

class TrendFiguresTest : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(TrendFiguresTest, WritesMinMeanAndMax)
{
    EXPECT_EQ(KpiTrendSeries::figures(GetParam().kpi, GetParam().values), GetParam().expected);
}

// Speeds use the plain mean: 10, 14 and 18.3 give 42.3 / 3 = 14,1. For directions, the minimum and
// maximum are the ends of the arc around the mean, so 350 and 10 read 350, 0, 10 and the minimum
// may be the larger number. 359.96 would round to 360,0 and is written 0,0. The directions 0 and
// 180 cancel out, so their mean is a dash.
INSTANTIATE_TEST_SUITE_P(
    Table, TrendFiguresTest,
    ::testing::Values(
        FiguresCase{"SpeedPlain", u"sog"_s, {5.04, 5.0}, {u"5,0"_s, u"5,0"_s, u"5,0"_s}},
        FiguresCase{"SpeedSpread", u"tws"_s, {10, 14, 18.3}, {u"10,0"_s, u"14,1"_s, u"18,3"_s}},
        FiguresCase{"SingleSample", u"sog"_s, {6.3}, {u"6,3"_s, u"6,3"_s, u"6,3"_s}},
        FiguresCase{"WindAcrossNorth", u"twd"_s, {350, 10}, {u"350,0"_s, u"0,0"_s, u"10,0"_s}},
        FiguresCase{"CourseAcrossNorth", u"cog"_s, {355, 5, 15}, {u"355,0"_s, u"5,0"_s, u"15,0"_s}},
        FiguresCase{"OtherKeyIsTheCourse", u"heading"_s, {340, 20}, {u"340,0"_s, u"0,0"_s, u"20,0"_s}},
        FiguresCase{"DirectionsAwayFromNorthAsPlain", u"twd"_s, {90, 100, 110}, {u"90,0"_s, u"100,0"_s, u"110,0"_s}},
        FiguresCase{"NegativeAndOverFullTurnNormalised", u"cog"_s, {-10, 370}, {u"350,0"_s, u"0,0"_s, u"10,0"_s}},
        FiguresCase{"MeanJustUnderNorthReadsZero", u"twd"_s, {359.96, 359.98}, {u"0,0"_s, u"0,0"_s, u"0,0"_s}},
        FiguresCase{"OppositeDirectionsHaveNoMean", u"twd"_s, {0, 180}, {u"0,0"_s, u"—"_s, u"180,0"_s}},
        FiguresCase{"NoValues", u"twd"_s, {}, {}}));

TEST(TrendDirectionFiguresTest, SkipValuesThatAreNotNumbers)
{
    // The NaN is skipped and 350 and 10 give the same figures as without it. An infinity on its
    // own leaves no value, so the figures stay empty.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(KpiTrendSeries::figures(u"twd"_s, {350, nan, 10}), (KpiTrendSeries::Figures{u"350,0"_s, u"0,0"_s, u"10,0"_s}));
    EXPECT_EQ(KpiTrendSeries::figures(u"cog"_s, {std::numeric_limits<double>::infinity()}), KpiTrendSeries::Figures{});
}

TEST(KpiTrendSeriesTest, KeepsTheWindowAndSkipsEntriesWithoutTheReading)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    std::deque<BoatSample> recent;
    // Appends one sample, so the calls below go from the oldest to the newest.
    auto entry = [&](int minutesAgo, std::optional<double> sog, std::optional<double> cog) {
        BoatState state;
        state.sog = sog;
        state.cog = cog;
        recent.push_back({now.addSecs(-60 * minutesAgo), state});
    };
    entry(20, 4, 10);
    entry(15, 5, std::nullopt);
    entry(10, std::nullopt, 30);
    entry(0, 7, 40);

    // The window keeps the entries 15, 10 and 0 minutes old, at positions 0, 1 and 2. The middle
    // one has no speed, which leaves the ids 0 and 2. The 20-minute entry is outside and takes no
    // position.
    const auto speeds = KpiTrendSeries::samples(recent, now, 15, u"sog"_s);
    ASSERT_EQ(speeds.size(), 2u) << "the entry at the cut-off is kept, the older one left out";
    EXPECT_EQ(speeds[0], (KpiTrendSeries::Sample{0, now.addSecs(-900), 5}));
    EXPECT_EQ(speeds[1].id, 2) << "positions of skipped entries are not reused";
    EXPECT_EQ(KpiTrendSeries::samples(recent, now, 15, u"zz"_s).size(), 2u) << "any other key plots the course";
    // An hour later even the newest entry is 60 minutes old, well outside the 15-minute window.
    EXPECT_TRUE(KpiTrendSeries::samples(recent, now.addSecs(3600), 15, u"sog"_s).empty());
}
