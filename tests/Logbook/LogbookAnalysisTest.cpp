// The outing's analysis: the resolution asked for, the thinning of the charts, true wind angles,
// the radar by point of sail and the elapsed-time labels, at their bounds and on bad input.

#include "Logbook/LogbookAnalysis.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Checks the pure calculations behind an outing's charts, mostly with tables of named cases run
// through parameterised tests. Each table pairs an input with its exact result, and many cases sit
// on a boundary or just past it. The calculations build on one another: the angle between wind and
// course decides the radar sector a point falls in, and the speeds gathered there give the
// sector's mean and percentage. No server or shared state is involved, so the tests can run in any
// order.
constexpr qint64 kAnalysisDayMs = 86'400'000;
constexpr double kAnalysisNaN = std::numeric_limits<double>::quiet_NaN();

// Times are in milliseconds. The name doubles as the test's suffix, so it must be unique within
// the table.
struct ResolutionCase
{
    std::string name;
    qint64 start;
    qint64 end;
    QString source;
    QString resolution;
    friend void PrintTo(const ResolutionCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

// Four sources, matched with their exact case, give "raw" whatever the span. For others, up to
// 950,400,000 ms (11 days) gives "10s", up to 2,937,600,000 ms (34 days) "1m", and anything longer
// "1h"; both limits are inclusive. A negative span counts as short. From the lowest to the highest
// qint64, a plain subtraction would overflow, and wrapping to -1 would wrongly look short, hence
// the case expecting "1h".
TEST_P(LogbookResolutionTest, ChoosesTheStepOfTheHistory)
{
    const auto &c = GetParam();
    EXPECT_EQ(LogbookAnalysis::resolution(c.start, c.end, c.source), c.resolution);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bounds, LogbookResolutionTest, ::testing::Values(
    ResolutionCase{"ShipfinderIsRawOverSixtyDays", 0, 60 * kAnalysisDayMs, u"shipfinder"_s, u"raw"_s},
    ResolutionCase{"AisIsRaw", 0, 1, u"ais"_s, u"raw"_s},
    ResolutionCase{"PelyrIsRaw", 0, 1, u"pelyr"_s, u"raw"_s},
    ResolutionCase{"AisstreamIsRaw", 0, 1, u"aisstream"_s, u"raw"_s},
    ResolutionCase{"SourcesAreCaseSensitive", 0, 60 * kAnalysisDayMs, u"AIS"_s, u"1h"_s},
    ResolutionCase{"ElevenDaysExactlyIsTenSeconds", 1000, 1000 + 950'400'000, u"auto"_s, u"10s"_s},
    ResolutionCase{"OneMillisecondMoreIsOneMinute", 1000, 1000 + 950'400'001, u"auto"_s, u"1m"_s},
    ResolutionCase{"ThirtyFourDaysExactlyIsOneMinute", 0, 2'937'600'000, u"gps"_s, u"1m"_s},
    ResolutionCase{"LongerIsOneHour", 0, 2'937'600'001, u"gps"_s, u"1h"_s},
    ResolutionCase{"AnEndBeforeTheStartIsShort", 5 * kAnalysisDayMs, 0, u"auto"_s, u"10s"_s},
    ResolutionCase{"ExtremeTimesDoNotWrap", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                   u"auto"_s, u"1h"_s}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct SampleCase
{
    std::string name;
    std::size_t count;
    int limit;
    // Positions in the input that must survive, in order.
    std::vector<std::size_t> indices;
    friend void PrintTo(const SampleCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookSampleTest : public ::testing::TestWithParam<SampleCase> {};

// Kept positions are spread over the first to the last index and rounded. Ten points by four step
// by 9 / 3 = 3, giving 0, 3, 6, 9; six by three step by 2.5, and the middle one rounds up to 3.
// With no more points than the limit, all are kept. A limit of one keeps the first, as there is no
// interval to divide by, and zero or less gives nothing.
TEST_P(LogbookSampleTest, KeepsEvenlySpreadPointsWithBothEnds)
{
    const auto &c = GetParam();
    std::vector<LogbookHistoryPoint> points(c.count);
    // Each timestamp is set to the point's own index, so the timestamps of the kept points show
    // which positions were chosen.
    for (std::size_t i = 0; i < c.count; ++i)
        points[i].ts = qint64(i);
    std::vector<std::size_t> kept;
    for (const LogbookHistoryPoint &point : LogbookAnalysis::sample(points, c.limit))
        kept.push_back(std::size_t(point.ts));
    EXPECT_EQ(kept, c.indices);
}

// Builds 0 to count - 1, the expected result when nothing is thinned out.
std::vector<std::size_t> analysisRange(std::size_t count)
{
    std::vector<std::size_t> all(count);
    for (std::size_t i = 0; i < count; ++i)
        all[i] = i;
    return all;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, LogbookSampleTest, ::testing::Values(
    SampleCase{"TenByFour", 10, 4, {0, 3, 6, 9}},
    SampleCase{"TenBy260IsUnchanged", 10, 260, analysisRange(10)},
    SampleCase{"AsManyAsTheLimitIsUnchanged", 4, 4, {0, 1, 2, 3}},
    SampleCase{"HalvesRoundAwayFromZero", 6, 3, {0, 3, 5}},
    SampleCase{"LimitZeroIsEmpty", 10, 0, {}},
    SampleCase{"NegativeLimitIsEmpty", 10, -3, {}},
    SampleCase{"LimitOneKeepsTheFirst", 10, 1, {0}},
    SampleCase{"NoPoints", 0, 260, {}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(LogbookSampleLongTest, FiveThousandPointsGiveTwoHundredSixtyWithBothEnds)
{
    // The step is 4999 / 259, about 19.3. Being above one, it lets rounding never land twice on
    // the same index.
    const std::vector<std::size_t> indices = LogbookAnalysis::sampleIndices(5000, 260);
    ASSERT_EQ(indices.size(), 260u);
    EXPECT_EQ(indices.front(), 0u);
    EXPECT_EQ(indices.back(), 4999u);
    EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
    // adjacent_find sees only neighbouring duplicates, which is enough because the order was
    // checked just before.
    EXPECT_EQ(std::adjacent_find(indices.begin(), indices.end()), indices.end()) << "no point twice";
}

/** A point with only the members the wind and speed read. */
LogbookHistoryPoint windPoint(std::optional<double> sog, std::optional<double> twd, std::optional<double> cog,
                              std::optional<double> awa = std::nullopt)
{
    // Members not set here keep their defaults, so a case depends on these four alone.
    LogbookHistoryPoint point;
    point.sog = sog;
    point.twd = twd;
    point.cog = cog;
    point.awa = awa;
    return point;
}

struct AngleCase
{
    std::string name;
    LogbookHistoryPoint point;
    // nullopt means that no angle can be read from the point.
    std::optional<double> angle;
    friend void PrintTo(const AngleCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookTrueWindAngleTest : public ::testing::TestWithParam<AngleCase> {};

// Wind direction and course together take precedence, as the angle between them: 10 and 350 give
// 20 even with an apparent angle of 90 present. If either is absent, or the direction is NaN, the
// apparent angle is used without its sign and capped at 180, so -135 gives 135 and 200 gives 180.
// With no usable apparent angle there is no result. Directions beyond a turn are folded first:
// 1000 is 280, which is 80 from 0.
TEST_P(LogbookTrueWindAngleTest, ReadsTheAngleFromTheBestMembers)
{
    const auto &c = GetParam();
    const std::optional<double> angle = LogbookAnalysis::trueWindAngle(c.point);
    // Fatal on a mismatch, so both optionals are known to hold a value when they are read below.
    ASSERT_EQ(angle.has_value(), c.angle.has_value());
    if (angle) {
        EXPECT_DOUBLE_EQ(*angle, *c.angle);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Members, LogbookTrueWindAngleTest, ::testing::Values(
    AngleCase{"AcrossNorth", windPoint(5, 10, 350), 20},
    AngleCase{"DeadAstern", windPoint(5, 190, 10), 180},
    AngleCase{"TrueWindWinsOverApparent", windPoint(5, 10, 350, 90), 20},
    AngleCase{"NegativeApparentAngle", windPoint(5, std::nullopt, std::nullopt, -135), 135},
    AngleCase{"ApparentCappedAt180", windPoint(5, std::nullopt, std::nullopt, 200), 180},
    AngleCase{"DirectionWithoutCourseFallsBackToApparent", windPoint(5, 40, std::nullopt, 60), 60},
    AngleCase{"DirectionWithoutCourseNorApparent", windPoint(5, 40, std::nullopt), std::nullopt},
    AngleCase{"NaNDirectionFallsBackToApparent", windPoint(5, kAnalysisNaN, 10, 30), 30},
    AngleCase{"NaNApparentIsNone", windPoint(5, std::nullopt, std::nullopt, kAnalysisNaN), std::nullopt},
    AngleCase{"DirectionsBeyondATurnFold", windPoint(5, 0, 1000), 80},
    AngleCase{"Nothing", windPoint(5, std::nullopt, std::nullopt), std::nullopt}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(LogbookCircularAngleTest, StaysWithinAHalfTurn)
{
    // The shorter way round counts and the order of arguments does not: 10 and 350 are 340 apart
    // one way and 20 the other.
    EXPECT_DOUBLE_EQ(LogbookAnalysis::circularAngle(10, 350), 20);
    EXPECT_DOUBLE_EQ(LogbookAnalysis::circularAngle(350, 10), 20);
    EXPECT_DOUBLE_EQ(LogbookAnalysis::circularAngle(190, 10), 180);
    EXPECT_DOUBLE_EQ(LogbookAnalysis::circularAngle(-720, 0), 0);
    // NaN passes through and compares unequal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(LogbookAnalysis::circularAngle(kAnalysisNaN, 0)));
}

/** What the radar should hold for one sector, by its place in the table. */
struct SectorExpectation
{
    // Index into the radar's result, from 0 for the sector closest to the wind to 5 for the one
    // dead astern.
    std::size_t index;
    int samples;
    // Mean speed of the sector as a rounded percentage of the best speed.
    int performance;
    std::optional<double> speed;
};

struct RadarCase
{
    std::string name;
    std::vector<LogbookHistoryPoint> points;
    // Only sectors with samples are listed; the test expects the others to be empty.
    std::vector<SectorExpectation> filled;
    friend void PrintTo(const RadarCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookRadarTest : public ::testing::TestWithParam<RadarCase> {};

// Best speed is taken over all points with a finite speed, even those without wind, and is at
// least 0.1. With a best of 8, a mean of 6.5 is 81.25 %, rounded to 81, and 6.54 is 81.75 %,
// rounded to 82. The floor avoids a division by zero when all speeds are 0, and makes -0.05 give
// -50 %. Points whose speed is absent, NaN or infinite are not counted.
TEST_P(LogbookRadarTest, FillsTheSixSectors)
{
    const auto &c = GetParam();
    const std::vector<LogbookAnalysis::Sector> sectors = LogbookAnalysis::radar(c.points);
    // Must stop the test on failure, since the loop indexes the labels and bounds by sector.
    ASSERT_EQ(sectors.size(), 6u);
    const QStringList labels{u"Près"_s, u"Petit largue"_s, u"Travers"_s, u"Largue"_s, u"Grand largue"_s, u"Vent arrière"_s};
    // A sector includes its lower bound and excludes its upper one, so 45 belongs to the second.
    // The last bound is 181 so that exactly 180 still falls in the last sector.
    const double bounds[7] = {0, 45, 75, 105, 145, 170, 181};
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        EXPECT_EQ(sectors[i].label, labels[qsizetype(i)]);
        EXPECT_EQ(sectors[i].min, bounds[i]);
        EXPECT_EQ(sectors[i].max, bounds[i + 1]);
        // Starts as an empty sector, with no speed rather than a speed of 0, and is replaced when
        // the case lists this index.
        SectorExpectation expected{i, 0, 0, std::nullopt};
        for (const SectorExpectation &e : c.filled) {
            if (e.index == i)
                expected = e;
        }
        EXPECT_EQ(sectors[i].samples, expected.samples) << i;
        EXPECT_EQ(sectors[i].performance, expected.performance) << i;
        // A sector whose boats stood still has a speed of 0, which must stay distinct from having
        // no samples.
        ASSERT_EQ(sectors[i].speed.has_value(), expected.speed.has_value()) << i;
        if (expected.speed && std::isfinite(*expected.speed)) {
            EXPECT_NEAR(*sectors[i].speed, *expected.speed, 1e-9) << i;
        } else if (expected.speed) {
            // Two speeds of 1e308 add up to infinity. EXPECT_NEAR would subtract infinity from
            // infinity and fail on the NaN, so equality is used; the percentage is held to the
            // largest int.
            EXPECT_EQ(*sectors[i].speed, *expected.speed) << i;
        }
    }
    // One sample in any sector is enough to count as wind data, even at zero speed.
    EXPECT_EQ(LogbookAnalysis::hasWindData(sectors), !c.filled.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sectors, LogbookRadarTest, ::testing::Values(
    RadarCase{"NoPointsGiveSixEmptySectors", {}, {}},
    RadarCase{"TwentyDegreesIsClosehauled", {windPoint(4, 10, 350)}, {{0, 1, 100, 4}}},
    RadarCase{"ExactlyFortyFiveIsCloseReach", {windPoint(4, 45, 0)}, {{1, 1, 100, 4}}},
    RadarCase{"SeventyFiveIsBeam", {windPoint(4, 75, 0)}, {{2, 1, 100, 4}}},
    RadarCase{"OneHundredFiveIsBroadReach", {windPoint(4, 105, 0)}, {{3, 1, 100, 4}}},
    RadarCase{"OneHundredFortyFiveIsTrainingRun", {windPoint(4, 145, 0)}, {{4, 1, 100, 4}}},
    RadarCase{"OneHundredSeventyIsDeadRun", {windPoint(4, 170, 0)}, {{5, 1, 100, 4}}},
    RadarCase{"ExactlyOneHundredEightyIsDeadRun", {windPoint(4, 190, 10)}, {{5, 1, 100, 4}}},
    RadarCase{"ApparentMinus135IsBroadReach", {windPoint(4, std::nullopt, std::nullopt, -135)}, {{3, 1, 100, 4}}},
    RadarCase{"Apparent200CountsAs180", {windPoint(4, std::nullopt, std::nullopt, 200)}, {{5, 1, 100, 4}}},
    RadarCase{"DirectionWithoutCourseNorApparentCountsNowhere", {windPoint(8, 40, std::nullopt)}, {}},
    // Best 8 kn (from a point without wind); a sector mean of 6.5 is 81.25 %, of 6.54 81.75 %.
    RadarCase{"MeanOf6Point5Gives81", {windPoint(8, std::nullopt, std::nullopt), windPoint(6, 90, 0), windPoint(7, 90, 0)},
              {{2, 2, 81, 6.5}}},
    RadarCase{"MeanOf6Point54Gives82", {windPoint(8, std::nullopt, std::nullopt), windPoint(6.04, 90, 0), windPoint(7.04, 90, 0)},
              {{2, 2, 82, 6.54}}},
    RadarCase{"AllSpeedsZeroStillCount", {windPoint(0, 90, 0), windPoint(0, 20, 0)}, {{0, 1, 0, 0}, {2, 1, 0, 0}}},
    RadarCase{"NegativeSpeedCountsAgainstABestOfPointOne", {windPoint(-0.05, 20, 0)}, {{0, 1, -50, -0.05}}},
    RadarCase{"MissingOrNaNSpeedIsLeftOut", {windPoint(std::nullopt, 20, 0), windPoint(kAnalysisNaN, 20, 0),
                                             windPoint(std::numeric_limits<double>::infinity(), 20, 0),
                                             windPoint(2, 20, 0)},
              {{0, 1, 100, 2}}},
    RadarCase{"HugeSpeedsKeepTheirPercentInRange", {windPoint(1e308, 20, 0), windPoint(1e308, 20, 0)},
              {{0, 2, std::numeric_limits<int>::max(), std::numeric_limits<double>::infinity()}}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct ElapsedCase
{
    std::string name;
    double minutes;
    QString label;
    friend void PrintTo(const ElapsedCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookElapsedLabelTest : public ::testing::TestWithParam<ElapsedCase> {};

// Minutes are rounded before being split into hours, so 119.6 becomes 120 and reads "2h00", never
// "1h60"; likewise 61.5 gives "1h02". Below 60 only minutes are written, and minutes after the
// hour take two digits. Hours are not wrapped at a day: 1440 is "24h00". NaN and infinity give an
// empty label.
TEST_P(LogbookElapsedLabelTest, WritesMinutesOrHours)
{
    EXPECT_EQ(LogbookAnalysis::elapsedLabel(GetParam().minutes), GetParam().label);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Labels, LogbookElapsedLabelTest, ::testing::Values(
    ElapsedCase{"Zero", 0, u"0′"_s},
    ElapsedCase{"FortyTwo", 42, u"42′"_s},
    ElapsedCase{"FortyTwoPointFour", 42.4, u"42′"_s},
    ElapsedCase{"FiftyNinePointFour", 59.4, u"59′"_s},
    ElapsedCase{"AnHour", 60, u"1h00"_s},
    ElapsedCase{"SixtyOneAndAHalf", 61.5, u"1h02"_s},
    ElapsedCase{"SeventyFive", 75, u"1h15"_s},
    ElapsedCase{"TwoHours", 120, u"2h00"_s},
    ElapsedCase{"RoundedBeforeTheSplit", 119.6, u"2h00"_s},
    ElapsedCase{"ADay", 1440, u"24h00"_s},
    ElapsedCase{"NaNHasNoLabel", kAnalysisNaN, QString()},
    ElapsedCase{"InfinityHasNoLabel", std::numeric_limits<double>::infinity(), QString()}),
    [](const auto &info) { return info.param.name; });
// clang-format on

} // namespace
