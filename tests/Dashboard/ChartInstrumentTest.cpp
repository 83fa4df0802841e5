// The chart instrument's window, chip, header value, time range and value-axis labels.

#include "Dashboard/ChartInstrument.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <limits>
#include <string>
#include <vector>

namespace {

using Kind = ChartInstrument::AxisKind;

// `minutes` need not be one of the offered windows; the rows that are not pin down the fallback.
struct WindowLabelCase
{
    std::string name;
    int minutes;
    const char *label;
    int next;
    friend void PrintTo(const WindowLabelCase &c, std::ostream *os) { *os << c.name; }
};

class ChartWindowTest : public ::testing::TestWithParam<WindowLabelCase> {};

// The offered windows run 5, 15, 30, 60, 180 and wrap to 5. A length off that list goes to 30, the
// successor of the default 15: 45, 59, 90 and 120 do so. Labels count minutes below 60 and whole
// hours from there, so 90 reads "1 h".
TEST_P(ChartWindowTest, LabelsAndCyclesTheWindow)
{
    const auto &c = GetParam();
    EXPECT_EQ(ChartInstrument::windowLabel(c.minutes), QString::fromUtf8(c.label));
    EXPECT_EQ(ChartInstrument::nextWindow(c.minutes), c.next);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChartWindowTest, ::testing::Values(
    WindowLabelCase{"FiveMinutes", 5, "5 min", 15},
    WindowLabelCase{"FifteenMinutes", 15, "15 min", 30},
    WindowLabelCase{"HalfAnHour", 30, "30 min", 60},
    WindowLabelCase{"OneHour", 60, "1 h", 180},
    WindowLabelCase{"ThreeHoursWrapsToFive", 180, "3 h", 5},
    WindowLabelCase{"FiftyNineMinutes", 59, "59 min", 30},
    WindowLabelCase{"TwoHours", 120, "2 h", 30},
    WindowLabelCase{"NinetyIsOneHour", 90, "1 h", 30},
    WindowLabelCase{"FortyFiveIsOffTheList", 45, "45 min", 30}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct ChipCase
{
    std::string name;
    // Unset means the default of 15 minutes.
    std::optional<int> windowMinutes;
    // Unset and 0 both mean no smoothing. A positive length adds "moy." without its size, so 30
    // and 300 read alike.
    std::optional<int> smoothingSeconds;
    const char *chip;
    friend void PrintTo(const ChipCase &c, std::ostream *os) { *os << c.name; }
};

class ChartChipTest : public ::testing::TestWithParam<ChipCase> {};

TEST_P(ChartChipTest, ShowsTheWindowAndTheMean)
{
    const auto &c = GetParam();
    DashboardInstrument item;
    item.type = InstrumentType::chart;
    item.windowMinutes = c.windowMinutes;
    item.smoothingSeconds = c.smoothingSeconds;
    EXPECT_EQ(ChartInstrument::windowChip(item), QString::fromUtf8(c.chip));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChartChipTest, ::testing::Values(
    ChipCase{"NoWindowIsFifteenMinutes", std::nullopt, std::nullopt, "15 min"},
    ChipCase{"SmoothedAddsTheMean", std::nullopt, 30, "15 min · moy."},
    ChipCase{"NoSmoothingAtZero", 60, 0, "1 h"},
    ChipCase{"ThreeHoursSmoothed", 180, 300, "3 h · moy."}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(ChartInstrumentTest, TooLittleDataNamesTheWindow)
{
    // No window is set, so the sentence must fall back to the same 15 minutes as the chip.
    DashboardInstrument item;
    item.type = InstrumentType::chart;
    EXPECT_EQ(ChartInstrument::tooLittleDataText(item), QStringLiteral("Pas encore assez de données sur 15 min"));
}

TEST(ChartInstrumentTest, NextWindowChangesOnlyTheWindow)
{
    DashboardInstrument item;
    item.id = QStringLiteral("c1");
    item.type = InstrumentType::chart;
    item.kpi = QStringLiteral("twa");
    item.smoothingSeconds = 30;
    item.windowMinutes = 180;
    // Copied before the call and compared whole, so a change to the id, kpi or smoothing would
    // fail as well.
    DashboardInstrument expected = item;
    expected.windowMinutes = 5;
    EXPECT_EQ(ChartInstrument::withNextWindow(item), expected);
    // With no window stored the step starts from the default 15, so the result holds an explicit
    // 30.
    item.windowMinutes.reset();
    expected.windowMinutes = 30;
    EXPECT_EQ(ChartInstrument::withNextWindow(item), expected);
}

TEST(ChartInstrumentTest, HeaderMarksTheSide)
{
    // The arrow stands on the side it names: before the value for port, after it for starboard.
    // Without a side the text comes back unchanged.
    EXPECT_EQ(ChartInstrument::headerValue(QStringLiteral("42°"), KpiDisplay::Side::port), QStringLiteral("◀ 42°"));
    EXPECT_EQ(ChartInstrument::headerValue(QStringLiteral("42°"), KpiDisplay::Side::starboard),
              QStringLiteral("42° ▶"));
    EXPECT_EQ(ChartInstrument::headerValue(QStringLiteral("—"), std::nullopt), QStringLiteral("—"));
}

struct AxisLabelCase
{
    std::string name;
    const char *kpi;
    double value;
    const char *label;
    friend void PrintTo(const AxisLabelCase &c, std::ostream *os) { *os << c.name; }
};

class ChartAxisLabelTest : public ::testing::TestWithParam<AxisLabelCase> {};

// The kpi decides the kind of axis. Courses, headings and bearings wrap into one turn, 725 − 2 ×
// 360 = 5; wind angles wrap to either side of the bow, 190 − 360 = −170; the speeds are written
// plainly with a decimal comma, and with one decimal only below ten in size.
TEST_P(ChartAxisLabelTest, WritesWhatTheSailorExpects)
{
    const auto &c = GetParam();
    // Wrapping comes before rounding, which is why 359.6 reads "360°" while 360 reads "0°". A half
    // rounds away from zero, −3.25 giving "-3,3", and negative zero loses its sign. NaN on a speed
    // axis and infinity on a course give an empty text.
    EXPECT_EQ(ChartInstrument::axisLabel(ChartInstrument::axisKind(QString::fromLatin1(c.kpi)), c.value),
              QString::fromUtf8(c.label));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChartAxisLabelTest, ::testing::Values(
    AxisLabelCase{"CourseAboveATurn", "cog", 370, "10°"},
    AxisLabelCase{"CourseOfATurn", "cog", 360, "0°"},
    AxisLabelCase{"CourseJustUnderATurnRoundsUp", "cog", 359.6, "360°"},
    AxisLabelCase{"HeadingBelowNorth", "heading", -20, "340°"},
    AxisLabelCase{"TrueWindDirection", "twd", 725, "5°"},
    AxisLabelCase{"WaypointBearing", "btw_waypoint", 1e300, "0°"},
    AxisLabelCase{"TrueWindAngleUnwrappedPastAstern", "twa", 190, "-170°"},
    AxisLabelCase{"ApparentWindAngleUnwrappedPastAstern", "awa", -200, "160°"},
    AxisLabelCase{"SignedAngleNegativeZero", "twa", -0.0, "0°"},
    AxisLabelCase{"PlainBelowTenHasADecimal", "sog", 7.46, "7,5"},
    AxisLabelCase{"PlainFromTenHasNone", "sog", 12.4, "12"},
    AxisLabelCase{"PlainNegative", "vmg", -3.25, "-3,3"},
    AxisLabelCase{"NotANumberHasNoLabel", "sog", std::numeric_limits<double>::quiet_NaN(), ""},
    AxisLabelCase{"InfiniteAngleHasNoLabel", "cog", std::numeric_limits<double>::infinity(), ""}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct AxisMarksCase
{
    std::string name;
    const char *kpi;
    // Unwrapped values: a course crossing north runs from 340 to 380, so low stays below high.
    SeriesGeometry::Span values;
    // Expected texts from the lowest mark up; a missing, extra or repeated one fails the
    // comparison.
    std::vector<const char *> labels;
    friend void PrintTo(const AxisMarksCase &c, std::ostream *os) { *os << c.name; }
};

class ChartAxisMarksTest : public ::testing::TestWithParam<AxisMarksCase> {};

// Marks lie on round steps inside the span, so 6.2 to 7.9 gets 6.5, 7 and 7.5 but nothing at its
// ends. The labels must also be able to tell the steps apart: from ten up they carry no decimals,
// so 10.4 to 11.6 keeps only 11.
TEST_P(ChartAxisMarksTest, NeverWritesTheSameLabelTwice)
{
    const auto &c = GetParam();
    QStringList labels;
    // The 4 is a target, not an exact count: the rows yield from one mark to five. Marks rise
    // along the unwrapped axis and only their texts wrap, so 340 to 380 reads 340°, 350°, 0°, 10°,
    // 20°.
    for (const auto &mark : ChartInstrument::axisMarks(ChartInstrument::axisKind(QString::fromLatin1(c.kpi)), c.values, 4))
        labels << mark.text;
    QStringList expected;
    for (const char *label : c.labels)
        expected << QString::fromUtf8(label);
    EXPECT_EQ(labels, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChartAxisMarksTest, ::testing::Values(
    AxisMarksCase{"SpeedAroundEleven", "sog", {10.4, 11.6}, {"11"}},
    AxisMarksCase{"SpeedAcrossTen", "sog", {9.2, 10.4}, {"10"}},
    AxisMarksCase{"SpeedOfAFewTenths", "sog", {0, 0.3}, {"0,0", "0,1", "0,2", "0,3"}},
    AxisMarksCase{"SpeedOfATenth", "sog", {0, 0.1}, {"0,0", "0,1"}},
    AxisMarksCase{"SpeedInKnots", "sog", {6.2, 7.9}, {"6,5", "7,0", "7,5"}},
    AxisMarksCase{"NegativeAroundEleven", "vmg", {-11.6, -10.4}, {"-11"}},
    AxisMarksCase{"NegativeTenths", "vmg", {-0.35, -0.05}, {"-0,3", "-0,2", "-0,1"}},
    AxisMarksCase{"ConstantSpeedWidened", "sog", {10, 12}, {"10", "11", "12"}},
    AxisMarksCase{"HeadingOverTwoDegrees", "heading", {10.2, 11.8}, {"11°"}},
    AxisMarksCase{"CourseAcrossNorth", "cog", {340, 380}, {"340°", "350°", "0°", "10°", "20°"}},
    AxisMarksCase{"TrueWindAngleAcrossAstern", "twa", {170, 190}, {"170°", "175°", "-180°", "-175°", "-170°"}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct AxisSpanCase
{
    std::string name;
    const char *kpi;
    // The data's own range, with low strictly below high: equal ends would make the width check
    // ask for a span narrower than 0.
    SeriesGeometry::Span values;
    friend void PrintTo(const AxisSpanCase &c, std::ostream *os) { *os << c.name; }
};

class ChartAxisSpanTest : public ::testing::TestWithParam<AxisSpanCase> {};

TEST_P(ChartAxisSpanTest, KeepsTheLineOffTheEdgesAndEndsOnLabels)
{
    const auto &c = GetParam();
    const auto kind = ChartInstrument::axisKind(QString::fromLatin1(c.kpi));
    // Kind and target are the same as in the axisMarks call below, because the span's ends are
    // checked against the marks of that call.
    const SeriesGeometry::Span span = ChartInstrument::axisSpan(kind, c.values, 4);
    // A tenth of the data's range must stay free on each side, less 1e-9 for rounding. For 6.2 to
    // 7.9 that is 0.17, so the span reaches at least from 6.03 to 8.07. Zero is no floor: 0 to
    // 1234 must start at −123.4 or lower.
    const double margin = (c.values.high - c.values.low) / 10 - 1e-9;
    EXPECT_LE(span.low, c.values.low - margin);
    EXPECT_GE(span.high, c.values.high + margin);
    // Not much wider than needed: the line keeps most of the height.
    EXPECT_LT(span.high - span.low, 4 * (c.values.high - c.values.low));
    // The plotted span's ends carry the first and last labels.
    const auto marks = ChartInstrument::axisMarks(kind, span, 4);
    // Stops the test before front() and back(), which are undefined on an empty vector; with two
    // marks each end can have its own.
    ASSERT_GE(marks.size(), 2u);
    // Compares the unwrapped values, since a course labelled 20° sits at 380 on the axis.
    EXPECT_NEAR(marks.front().value, span.low, 1e-9);
    EXPECT_NEAR(marks.back().value, span.high, 1e-9);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChartAxisSpanTest, ::testing::Values(
    AxisSpanCase{"HeadingOfFourDegrees", "heading", {50.3, 53.8}},
    AxisSpanCase{"SpeedInKnots", "sog", {6.2, 7.9}},
    AxisSpanCase{"SpeedOfAFewTenths", "sog", {0.02, 0.31}},
    AxisSpanCase{"SpeedAcrossTen", "sog", {9.2, 10.4}},
    AxisSpanCase{"NegativeVmg", "vmg", {-3.3, -0.4}},
    AxisSpanCase{"CourseAcrossNorth", "cog", {340, 380}},
    AxisSpanCase{"WideSpeeds", "sog", {0, 1234}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(ChartInstrumentTest, TimeRangeEndsAtTheNewestPoint)
{
    // Ten minutes of points in a one-hour window fill the right sixth of the chart.
    const std::vector<SeriesPoint> points{{1'000'000, 1.0}, {1'300'000, std::nullopt}, {1'600'000, 2.0}};
    // As there are points, the time passed last is ignored: the range ends at the newest point and
    // starts 60 × 60'000 = 3'600'000 ms earlier, at −2'000'000. A start below zero is not clamped.
    const auto range = ChartInstrument::timeRange(points, 60, 99'000'000);
    EXPECT_EQ(range, (ChartInstrument::TimeRange{1'600'000 - 3'600'000, 1'600'000}));
    EXPECT_DOUBLE_EQ(double(points.back().t - points.front().t) / double(range.end - range.start), 1.0 / 6);
    // Without points the time passed in takes the newest point's place; 15 minutes are 900'000 ms.
    EXPECT_EQ(ChartInstrument::timeRange({}, 15, 99'000'000), (ChartInstrument::TimeRange{99'000'000 - 900'000, 99'000'000}));
}

TEST(ChartInstrumentTest, OnlyFiniteValuesCount)
{
    // A missing value, NaN and infinity each occupy a point in the series yet do not count, which
    // leaves 1 of 4.
    const std::vector<SeriesPoint> points{{1, 1.0},
                                          {2, std::nullopt},
                                          {3, std::numeric_limits<double>::quiet_NaN()},
                                          {4, std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(ChartInstrument::valueCount(points), 1);
}

} // namespace
