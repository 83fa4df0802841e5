// The weather charts' rules as tables: which values become points, the direction arrows, the
// comparison's lines and colours, the scales, and which body the meteogram section shows.
#include "Navigation/WeatherCharts.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

using namespace Qt::StringLiterals;

namespace {

using Values = std::vector<std::optional<double>>;

// Times and values can differ in length on purpose: pairs are made by index, and what has no
// partner is dropped.
struct ChartSamplesCase
{
    const char *name;
    std::vector<double> time;
    Values values;
    // A sample holds id, time, value and series name. The id is the index in the input, so after a
    // gap at 1 the next one is "2", not "1".
    std::vector<WeatherCharts::Sample> expected;
};

class WeatherChartSamplesTest : public ::testing::TestWithParam<ChartSamplesCase>
{
};

TEST_P(WeatherChartSamplesTest, KeepsThePresentValuesAgainstTheirTimes)
{
    EXPECT_EQ(WeatherCharts::samples(GetParam().time, GetParam().values, u"Vent"_s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Series, WeatherChartSamplesTest,
    ::testing::Values(
        ChartSamplesCase{"allPresent", {1000, 2000}, {5.0, 6.0}, {{u"0"_s, 1000, 5, u"Vent"_s}, {u"1"_s, 2000, 6, u"Vent"_s}}},
        ChartSamplesCase{"aMissingValueIsLeftOutAndTheLineJoinsAcross",
                         {1000, 2000, 3000},
                         {5.0, std::nullopt, 7.0},
                         {{u"0"_s, 1000, 5, u"Vent"_s}, {u"2"_s, 3000, 7, u"Vent"_s}}},
        ChartSamplesCase{"valuesPastTheTimesAreIgnored", {1000}, {5.0, 6.0, 7.0}, {{u"0"_s, 1000, 5, u"Vent"_s}}},
        ChartSamplesCase{"timesPastTheValuesAreIgnored", {1000, 2000, 3000}, {4.0}, {{u"0"_s, 1000, 4, u"Vent"_s}}},
        ChartSamplesCase{"allMissing", {1000, 2000}, {std::nullopt, std::nullopt}, {}},
        ChartSamplesCase{"noTimes", {}, {1.0}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ArrowCountCase
{
    const char *name;
    size_t steps;
    std::vector<size_t> indices;
};

class WeatherChartArrowsTest : public ::testing::TestWithParam<ArrowCountCase>
{
};

TEST_P(WeatherChartArrowsTest, SpreadsAtMostAboutTwelveArrows)
{
    EXPECT_EQ(WeatherCharts::arrowIndices(GetParam().steps), GetParam().indices);
}

// Eleven and twelve steps keep an arrow each; beyond that a whole stride thins them. 24 steps at a
// stride of 2 give 12 arrows, ending at 22. At 25 the stride is still 2, so index 24 joins and
// there are 13: twelve is a target, not a hard limit.
INSTANTIATE_TEST_SUITE_P(Strip, WeatherChartArrowsTest,
                         ::testing::Values(ArrowCountCase{"none", 0, {}},
                                           ArrowCountCase{"elevenEach", 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                           ArrowCountCase{"twelveEach", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                           ArrowCountCase{"twentyFourEverySecond", 24, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
                                           ArrowCountCase{"twentyFiveGiveThirteen", 25,
                                                          {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WeatherChartDirectionTest, ArrowsWithoutADirectionStayFlatAndFaint)
{
    NavWeatherPointSeries series;
    series.time = {0, 1, 2, 3};
    series.windDirection = {90.0, std::nullopt, 0.0}; // shorter than the times, one missing
    // An arrow is its angle and its opacity. Step 2 points due north with angle 0, the same angle
    // as the two without a direction, so the opacity of 0.2 is what tells them apart. The last
    // step has a time but no entry in the list, and counts as missing too.
    const std::vector<WeatherCharts::Arrow> expected{{90, 1}, {0, 0.2}, {0, 1}, {0, 0.2}};
    EXPECT_EQ(WeatherCharts::directionStrip(series), expected);
}

TEST(WeatherChartComparisonTest, OneLinePerNameInModelOrder)
{
    // Sample ids join the line's id and the index, so the two lines named AROME keep distinct ids
    // ("arome-0", "arome2-0") while sharing one key.
    const std::vector<WeatherCharts::ComparedLine> lines{
        {u"arome"_s, u"AROME"_s, {1000, 2000}, {10.0, std::nullopt, 30.0}}, // one value too many
        {u"dry"_s, u"Sec"_s, {1000}, {std::nullopt}},                      // no value: no line, no legend
        {u"gfs"_s, u"GFS"_s, {5000}, {8.0}},
        {u"arome2"_s, u"AROME"_s, {3000}, {12.0}}, // a shared name shares the line
    };
    const std::vector<WeatherCharts::Sample> samples = WeatherCharts::comparisonSamples(lines);
    // Samples follow the order of the lines, not of time: 5000 stands before 3000. The 30.0 has no
    // time and is dropped.
    const std::vector<WeatherCharts::Sample> expected{{u"arome-0"_s, 1000, 10, u"AROME"_s},
                                                      {u"gfs-0"_s, 5000, 8, u"GFS"_s},
                                                      {u"arome2-0"_s, 3000, 12, u"AROME"_s}};
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(WeatherCharts::keys(samples), (std::vector<QString>{u"AROME"_s, u"GFS"_s}));
}

TEST(WeatherChartComparisonTest, SixModelsTakeSixDistinctAccents)
{
    // The list fixes the order as well as the difference; a repeated role would draw two models in
    // one colour.
    std::vector<QString> roles;
    for (size_t i = 0; i < 6; ++i)
        roles.push_back(WeatherCharts::comparisonRole(i));
    EXPECT_EQ(roles, (std::vector<QString>{u"brand"_s, u"cyan"_s, u"warn"_s, u"violet"_s, u"ok"_s, u"danger"_s}));
}

struct ValueScaleCase
{
    const char *name;
    std::vector<double> values;
    WeatherCharts::Scale expected;
};

class WeatherChartScaleTest : public ::testing::TestWithParam<ValueScaleCase>
{
};

TEST_P(WeatherChartScaleTest, StartsAtZeroAndEndsOnAMark)
{
    EXPECT_EQ(WeatherCharts::valueScale(GetParam().values), GetParam().expected);
}

// A scale is its low end, high end and step. The low end stays at 0 unless a value is negative, so
// 12 to 23 gives 0 to 30. Both ends are multiples of the step: 23 goes up to 30 by tens, 1.3 to
// 1.5 by halves, -3 down to -5 by fives. With no value, or zeros alone, the range is 0 to 1, which
// avoids a scale of no height.
INSTANTIATE_TEST_SUITE_P(Scales, WeatherChartScaleTest,
                         ::testing::Values(ValueScaleCase{"noValue", {}, {0, 1, 0.25}},
                                           ValueScaleCase{"allZero", {0, 0}, {0, 1, 0.25}},
                                           ValueScaleCase{"knots", {12, 17.5, 23}, {0, 30, 10}},
                                           ValueScaleCase{"smallWaves", {0.4, 1.3}, {0, 1.5, 0.5}},
                                           ValueScaleCase{"aNegativeValueGoesBelowZero", {-3, 8}, {-5, 10, 5}},
                                           ValueScaleCase{"nonFiniteIgnored", {std::nan(""), 4}, {0, 4, 1}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WeatherChartTimeTest, MarksFallOnWholeLocalHoursInsideTheRange)
{
    // Local time, and not on a whole hour, so marks counted from the start would miss the expected
    // labels. The range ends at 22:20, and marks three hours apart fall at 12, 15, 18 and 21.
    const qint64 start = QDateTime(QDate(2026, 7, 14), QTime(10, 20)).toMSecsSinceEpoch();
    const std::vector<double> marks = WeatherCharts::timeMarks(double(start), double(start) + 12 * 3'600'000.0);
    ASSERT_FALSE(marks.empty());
    EXPECT_LE(marks.size(), 5u);
    QStringList labels;
    for (const double mark : marks)
        labels.append(WeatherCharts::timeLabel(mark, marks[1] - marks[0]));
    EXPECT_EQ(labels.join(u' '), u"12:00 15:00 18:00 21:00"_s);

    // The gap between marks picks the label's form: three hours gave a clock time, six days give a
    // date. Midnight of the 14th lies before the start, so the first date is the 15th.
    const std::vector<double> days = WeatherCharts::timeMarks(double(start), double(start) + 6 * 86'400'000.0);
    ASSERT_GE(days.size(), 2u);
    EXPECT_EQ(WeatherCharts::timeLabel(days[0], days[1] - days[0]), u"15/07"_s);
    EXPECT_TRUE(WeatherCharts::timeMarks(2000, 1000).empty());
}

struct SectionBodyCase
{
    const char *name;
    bool point;
    bool series;
    bool error;
    WeatherCharts::Body expected;
};

class WeatherChartBodyTest : public ::testing::TestWithParam<SectionBodyCase>
{
};

TEST_P(WeatherChartBodyTest, ShowsByWhatTheModelHolds)
{
    EXPECT_EQ(WeatherCharts::sectionBody(GetParam().point, GetParam().series, GetParam().error), GetParam().expected);
}

// Precedence matters: without a point the hint shows even when an error is held, a loaded series
// hides an error, and an error comes before loading. Loading is what remains when there is a point
// but neither series nor error.
INSTANTIATE_TEST_SUITE_P(
    Section, WeatherChartBodyTest,
    ::testing::Values(SectionBodyCase{"noPoint", false, false, false, WeatherCharts::Body::Hint},
                      SectionBodyCase{"noPointEvenWithAnError", false, false, true, WeatherCharts::Body::Hint},
                      SectionBodyCase{"pointWaiting", true, false, false, WeatherCharts::Body::Loading},
                      SectionBodyCase{"pointFailed", true, false, true, WeatherCharts::Body::Error},
                      SectionBodyCase{"pointLoaded", true, true, false, WeatherCharts::Body::Series},
                      SectionBodyCase{"theSeriesWinsOverALaterError", true, true, true, WeatherCharts::Body::Series}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
