/*
 * Checks the French texts and the numbers that the logbook derives from its records: positions,
 * detail values, telemetry snapshots, durations, totals and calendar labels. Most suites are
 * tables that pair an input with the exact text expected, so spacing, decimal commas and rounding
 * are all part of what is tested. The helpers hourMeter and spans prepare inputs for those tables
 * and run while the tests are being registered, before any test body. The remaining tests cover
 * rules that need several records at once, such as the choice of the nearest point.
 */
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct CoordinateCase
{
    std::string name;
    double lat;
    double lng;
    QString text;
    friend void PrintTo(const CoordinateCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookCoordinateTest : public ::testing::TestWithParam<CoordinateCase>
{
};

TEST_P(LogbookCoordinateTest, WritesDegreesAndMinutes)
{
    EXPECT_EQ(LogbookRules::formatPosition(GetParam().lat, GetParam().lng), GetParam().text);
}

// The fraction of a degree becomes minutes with three decimals: 33.8568 gives 0.8568 × 60 =
// 51,408. Latitude has two digits of degrees and longitude three. The sign only selects the
// letter, and zero counts as north and east.
INSTANTIATE_TEST_SUITE_P(
    Positions, LogbookCoordinateTest,
    ::testing::Values(CoordinateCase{"Plain", 47.5, -3.25, u"47°30,000 N  003°15,000 W"_s},
                      CoordinateCase{"Origin", 0, 0, u"00°00,000 N  000°00,000 E"_s},
                      CoordinateCase{"South", -33.8568, 151.2153, u"33°51,408 S  151°12,918 E"_s},
                      // Minutes that round to 60 carry into the degrees.
                      CoordinateCase{"LatitudeCarries", 47.9999999, -3.0, u"48°00,000 N  003°00,000 W"_s},
                      CoordinateCase{"LongitudeCarries", 10.0, -4.999999, u"10°00,000 N  005°00,000 W"_s},
                      CoordinateCase{"CarryToNinety", -89.9999999, 179.9999999, u"90°00,000 S  180°00,000 E"_s}),
    [](const auto &info) { return info.param.name; });

// One known coordinate is not enough: the text is the same as when both are missing, and the
// latitude of 47 is not shown.
TEST(LogbookRulesTest, AMissingCoordinateIsAnUnknownPosition)
{
    EXPECT_EQ(LogbookRules::formatPosition(47.0, std::nullopt), u"Position inconnue"_s);
    EXPECT_EQ(LogbookRules::formatPosition(std::nullopt, std::nullopt), u"Position inconnue"_s);
}

struct ValueCase
{
    std::string name;
    // No value stands for a detail that has no field in the catalogue, and so neither label nor
    // unit.
    std::optional<LogbookField> field;
    std::optional<JSONValue> value;
    QString text;
    friend void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookValueTest : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(LogbookValueTest, FormatsOneDetail)
{
    const ValueCase &c = GetParam();
    // formatValue takes pointers, so an absent option becomes null. They point into the test
    // parameter, which outlives the call.
    EXPECT_EQ(LogbookRules::formatValue(c.field ? &*c.field : nullptr, c.value ? &*c.value : nullptr), c.text);
}

// Returns a copy of the first field of the engine category, which the cases expect to have the
// unit "h". Reordering that category's fields would change the input of these cases; at() throws
// if there are none.
LogbookField hourMeter()
{
    return LogbookCatalog::meta(LogbookCategory::engine).fields.at(0);
}

// Numbers have at most one decimal, and a whole one has none: 12.34 gives "12,3" and 12.0 gives
// "12". The unit follows numbers and non-empty text, but not a boolean or an empty text, so a lone
// " h" is not written. An array or a missing value gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Values, LogbookValueTest,
    ::testing::Values(ValueCase{"NumberWithUnit", hourMeter(), JSONValue(12.34), u"12,3 h"_s},
                      ValueCase{"NumberAlone", std::nullopt, JSONValue(12.34), u"12,3"_s},
                      ValueCase{"WholeNumber", std::nullopt, JSONValue(12.0), u"12"_s},
                      ValueCase{"EmptyText", hourMeter(), JSONValue(QString()), QString()},
                      ValueCase{"TextWithUnit", hourMeter(), JSONValue(u"5"_s), u"5 h"_s},
                      ValueCase{"BooleanNeverUnit", hourMeter(), JSONValue(true), u"Oui"_s},
                      ValueCase{"False", std::nullopt, JSONValue(false), u"Non"_s},
                      ValueCase{"Array", std::nullopt, JSONValue::array({1}), QString()},
                      ValueCase{"NoValue", hourMeter(), std::nullopt, QString()}),
    [](const auto &info) { return info.param.name; });

TEST(LogbookRulesTest, DescribesFieldsThenOtherKeysWithoutSnapshot)
{
    LogbookEntry entry;
    entry.category = LogbookCategory::engine;
    // One key of each sort: hourMeter has a field and so a label; sogKn, trackPostId and
    // mobRaisedLive must be left out; zz has no field and is shown under its own key; aa is left
    // out because its text is empty.
    entry.details = {{u"hourMeter"_s, JSONValue(125.5)},
                     {u"sogKn"_s, JSONValue(5.2)},
                     {u"trackPostId"_s, JSONValue(u"p1"_s)},
                     {u"mobRaisedLive"_s, JSONValue(false)},
                     {u"zz"_s, JSONValue(u"fin"_s)},
                     {u"aa"_s, JSONValue(QString())}};
    const std::vector<LogbookDetailLine> expected{{u"Compteur horaire"_s, u"125,5 h"_s}, {u"zz"_s, u"fin"_s}};
    EXPECT_EQ(LogbookRules::describeDetails(entry), expected);
}

TEST(LogbookRulesTest, SnapshotSkipsWhatIsNotAFiniteNumber)
{
    // The speed is the text "6", which is skipped rather than converted, and no separator is left
    // in its place.
    EXPECT_EQ(LogbookRules::describeSnapshot({{u"cogDeg"_s, JSONValue(215)}, {u"sogKn"_s, JSONValue(u"6"_s)}}),
              u"COG 215°"_s);
    // The order of the text is fixed and does not follow the keys, where cogDeg would sort before
    // sogKn. Speeds keep one decimal when they need it, and angles are rounded to whole degrees.
    EXPECT_EQ(LogbookRules::describeSnapshot({{u"sogKn"_s, JSONValue(6.24)},
                                              {u"cogDeg"_s, JSONValue(215.4)},
                                              {u"twsKn"_s, JSONValue(14)},
                                              {u"twdDeg"_s, JSONValue(240)}}),
              u"SOG 6,2 kn · COG 215° · TWS 14 kn · TWD 240°"_s);
    EXPECT_TRUE(LogbookRules::describeSnapshot({}).isEmpty());
}

TEST(LogbookRulesTest, TelemetrySnapshotRoundsAndSkipsMissing)
{
    LogbookHistoryPoint point;
    point.sog = 6.25;
    point.cog = 214.5;
    // Infinity is a value that is present but not finite, so it is skipped like the wind speed,
    // which is not set at all.
    point.twd = std::numeric_limits<double>::infinity();
    // Both values lie exactly halfway and go up: 6.25 to 6.3 and 214.5 to 215.
    const LogbookDetails expected{{u"sogKn"_s, JSONValue(6.3)}, {u"cogDeg"_s, JSONValue(215)}};
    EXPECT_EQ(LogbookRules::telemetrySnapshot(&point), expected);
    EXPECT_TRUE(LogbookRules::telemetrySnapshot(nullptr).empty());
    // Halves go towards positive infinity, as Math.round does in JavaScript; std::round would give
    // -3.
    EXPECT_EQ(LogbookRules::jsRound(-2.5), -2);
    point.cog = 359.6;
    // The rounded angle is not wrapped, so 359.6 is stored as 360 and not as 0.
    EXPECT_EQ(LogbookRules::telemetrySnapshot(&point).at(u"cogDeg"_s), JSONValue(360));
}

TEST(LogbookRulesTest, NearestPointPrefersTheLaterOnATieAndNeedsAPosition)
{
    // Builds a point with a fixed longitude, so that the latitude alone decides whether it has a
    // position.
    const auto at = [](qint64 ts, double lat) {
        LogbookHistoryPoint p;
        p.ts = ts;
        p.lat = lat;
        p.lng = 1;
        return p;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both points are 10 away from 100, and the later one is chosen.
    EXPECT_EQ(LogbookRules::nearestPoint({at(90, 1), at(110, 2)}, 100, 50)->ts, 110);
    // The greatest distance is included: 150 is exactly 50 away and accepted, while 151 on the
    // next line is not.
    EXPECT_EQ(LogbookRules::nearestPoint({at(150, 1)}, 100, 50)->ts, 150);
    EXPECT_FALSE(LogbookRules::nearestPoint({at(151, 1)}, 100, 50));
    // The point at exactly 100 has no latitude, so it is passed over for one that is 20 away.
    EXPECT_EQ(LogbookRules::nearestPoint({at(100, nan), at(120, 1)}, 100, 50)->ts, 120);
}

struct SpanCase
{
    std::string name;
    qint64 ms;
    QString duration;
    QString hours;
    friend void PrintTo(const SpanCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookSpanTest : public ::testing::TestWithParam<SpanCase>
{
};

TEST_P(LogbookSpanTest, WritesTheLength)
{
    // The start is well above zero, so the reversed case still has a positive end: 1,000,000 -
    // 600,000 = 400,000.
    EXPECT_EQ(LogbookDates::duration(1'000'000, 1'000'000 + GetParam().ms), GetParam().duration);
    EXPECT_EQ(LogbookDates::hours(double(GetParam().ms)), GetParam().hours);
}

// The two functions differ at the extremes. A reversed span counts as 0 in duration but keeps its
// sign in hours, and 1500 minutes become "1 j 1 h" in one and "25 h 00" in the other. Minutes
// after hours are padded to two digits.
INSTANTIATE_TEST_SUITE_P(Spans, LogbookSpanTest,
                         ::testing::Values(SpanCase{"HalfMinuteRoundsUp", 30'000, u"1 min"_s, u"1 min"_s},
                                           SpanCase{"Reversed", -600'000, u"0 min"_s, u"-10 min"_s},
                                           SpanCase{"TwoHours", 125 * 60'000, u"2 h 05"_s, u"2 h 05"_s},
                                           SpanCase{"OverADay", 1500 * 60'000, u"1 j 1 h"_s, u"25 h 00"_s}),
                         [](const auto &info) { return info.param.name; });

/** Outings of the given lengths in minutes (a negative one ends before it starts). */
std::vector<LogbookOuting> spans(std::initializer_list<double> minutes)
{
    std::vector<LogbookOuting> outings;
    qint64 start = 1'700'000'000'000;
    for (const double length : minutes) {
        LogbookOuting outing;
        outing.startTs = start;
        // Rounded to the nearest millisecond, since a plain cast could lose one when the product
        // falls just below a whole number. A length of 0.49 gives 29,400 ms.
        outing.endTs = start + qint64(std::llround(length * 60'000));
        outings.push_back(outing);
        // Each outing starts a day after the one before it, whatever its length.
        start += 86'400'000;
    }
    return outings;
}

struct TotalCase
{
    std::string name;
    std::vector<LogbookOuting> outings;
    QString text;
    friend void PrintTo(const TotalCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookTotalTest : public ::testing::TestWithParam<TotalCase>
{
};

TEST_P(LogbookTotalTest, SumsUnroundedMinutesThenCutsToTheUnit)
{
    EXPECT_EQ(LogbookDates::totalHours(GetParam().outings), GetParam().text);
}

// Under an hour the sum is rounded to the minute, from an hour on it is cut: 59.4 gives 59 min,
// but 119.99 gives 1 h. Days start at 1440 minutes, as 1000 + 440 shows, and the hours are written
// even when they are 0. In the case of 3 days and 250 minutes, the 250 are 4 h 10, and the 10
// minutes are dropped.
INSTANTIATE_TEST_SUITE_P(
    Totals, LogbookTotalTest,
    ::testing::Values(TotalCase{"NoOuting", {}, u"0 min"_s},
                      TotalCase{"UnderHalfAMinute", spans({0.49}), u"0 min"_s},
                      TotalCase{"HalfAMinuteRoundsUp", spans({0.5}), u"1 min"_s},
                      TotalCase{"RoundsDownUnderAnHour", spans({59.4}), u"59 min"_s},
                      // the unit is chosen on the unrounded sum: 59.6 stays in minutes
                      TotalCase{"RoundsUpWithoutBecomingAnHour", spans({29.8, 29.8}), u"60 min"_s},
                      // each outing alone would round to 0 min
                      TotalCase{"ShortOutingsAddUp", spans({0.4, 0.4, 0.4}), u"1 min"_s},
                      TotalCase{"AnHour", spans({60}), u"1 h"_s},
                      TotalCase{"HoursCutNotRounded", spans({119.99}), u"1 h"_s},
                      TotalCase{"ReversedCountsNothing", spans({90, -30}), u"1 h"_s},
                      TotalCase{"JustUnderADay", spans({1439.9}), u"23 h"_s},
                      TotalCase{"ADay", spans({1000, 440}), u"1 j 0 h"_s},
                      TotalCase{"DaysAndHoursCut", spans({3 * 1440 + 250}), u"3 j 4 h"_s},
                      TotalCase{"ManyDays", spans({400 * 1440 + 23 * 60 + 59.9}), u"400 j 23 h"_s}),
    [](const auto &info) { return info.param.name; });

TEST(LogbookDatesTest, KeysAndLabelsFollowTheLocalCalendar)
{
    // Built from local time, so the expected texts below hold in whatever time zone the test runs.
    const qint64 march3 = QDateTime(QDate(2025, 3, 3), QTime(14, 5), Qt::LocalTime).toMSecsSinceEpoch();
    EXPECT_EQ(LogbookDates::dayKey(march3), u"2025-03-03"_s);
    EXPECT_EQ(LogbookDates::monthKey(march3), u"2025-03"_s);
    EXPECT_EQ(LogbookDates::time(march3), u"14:05"_s);
    EXPECT_EQ(LogbookDates::longDate(march3), u"lundi 3 mars 2025"_s);
    EXPECT_EQ(LogbookDates::longDay(march3), u"lundi 3 mars"_s);
    EXPECT_EQ(LogbookDates::shortDay(march3), u"3 mars"_s);
    EXPECT_EQ(LogbookDates::monthLabel(u"2025-03"_s), u"Mars 2025"_s);
    EXPECT_TRUE(LogbookDates::sameDay(march3, march3 + 3'600'000));
    // A key that is not a year and a month comes back unchanged, even a full day key, whose
    // beginning would be a valid month.
    for (const QString &key : {u"mars"_s, QString(), u"2025-03-03"_s})
        EXPECT_EQ(LogbookDates::monthLabel(key), key);
    // The reverse also holds: a month key is not completed to its first day but gives no date.
    EXPECT_FALSE(LogbookDates::dayDate(u"2025-03"_s, 0, 0, 0, 0));
    // With the same day and time of day, dayDate gives back the instant the test started from, so
    // it too works in local time.
    EXPECT_EQ(LogbookDates::dayDate(u"2025-03-03"_s, 14, 5, 0, 0)->toMSecsSinceEpoch(), march3);
}

} // namespace
