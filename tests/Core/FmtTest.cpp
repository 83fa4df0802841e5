/*
 * Tables of inputs and the exact French text expected for each, covering dates, durations, sizes,
 * percentages, distances, angles, positions and plain figures. A row carries a name, its input and
 * the expected text; kName turns the name into the test's name, and a parameterised test formats
 * the input and compares UTF-8 bytes. Suites whose result depends on the present hold a
 * VirtualTime set to kNow. Rounding differs from one formatter to the next, so the rows sit on
 * both sides of each tie or limit. Plain tests at the end cover plurals, articles and formats that
 * follow the default locale, which one of them changes and puts back.
 */
#include "Core/Fmt.h"

#include "Support/TestAsync.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// Expectations are UTF-8: "\u00A0" is the no-break space, "—" the em dash. The process
// runs with TZ=Europe/Paris, so instants are built in that zone.

namespace {

// One row for a formatter with a single input. Formatters with more arguments have row types of
// their own, which must also offer `name` and `expected` in the same way.
template<typename Input>
struct Case
{
    std::string name;
    Input input;
    std::string expected;

    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name when a
    // test fails, instead of a dump of the object's bytes.
    friend void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }
};

using InstantCase = Case<qint64>;
using OptionalCase = Case<std::optional<double>>;

// Serves each row type here, since it needs only a `name` member. GoogleTest takes the text as
// part of the test's name, so names are limited to ASCII letters, digits and underscores and must
// be unique within a table.
constexpr auto kName = [](const auto &row) { return row.param.name; };
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Names the zone outright, so the offset follows the date: noon on 1 July 2024 is 10:00 UTC, while
// 23:13 on 14 November 2023 is 22:13 UTC.
QDateTime paris(int year, int month, int dayOfMonth, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute, second, ms),
                     QTimeZone(QByteArrayLiteral("Europe/Paris")));
}

// The same local time as epoch milliseconds, the form most formatters of instants take here.
qint64 parisMs(int year, int month, int dayOfMonth, int hour, int minute, int second, int ms = 0)
{
    return paris(year, month, dayOfMonth, hour, minute, second, ms).toMSecsSinceEpoch();
}

// 00:30 in Paris on 15 November, but still the 14th in UTC: today and yesterday must be
// the local calendar's.
const qint64 kNow = parisMs(2023, 11, 15, 0, 30, 0);

// Zero and negative values mean no instant and give the dash, while 1 ms is already a real one: it
// reads 01:00 because Paris was an hour ahead of UTC in January 1970.
class DateTimeTest : public ::testing::TestWithParam<InstantCase> {};
TEST_P(DateTimeTest, Formats) { EXPECT_EQ(Fmt::dateTime(GetParam().input).toStdString(), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Fmt, DateTimeTest, ::testing::Values(
    InstantCase{"Winter", parisMs(2023, 11, 14, 23, 13, 20), "14 nov., 23:13"},
    InstantCase{"Summer", parisMs(2024, 7, 1, 12, 0, 0), "1 juil., 12:00"},
    InstantCase{"OneMillisecond", 1, "1 janv., 01:00"},
    InstantCase{"Zero", 0, "—"},
    InstantCase{"Negative", -1000, "—"}), kName);

// Seconds are cut, not rounded: 23:13:59 stays 23:13. Hours and minutes are padded to two digits.
class HourMinuteTest : public ::testing::TestWithParam<InstantCase> {};
TEST_P(HourMinuteTest, Formats) { EXPECT_EQ(Fmt::hourMinute(GetParam().input).toStdString(), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Fmt, HourMinuteTest, ::testing::Values(
    InstantCase{"Evening", parisMs(2023, 11, 14, 23, 13, 59), "23:13"},
    InstantCase{"MorningPadded", parisMs(2024, 7, 1, 7, 5, 0), "07:05"},
    InstantCase{"Negative", -5, "—"}), kName);

// Milliseconds are cut in the same way, so 7.999 s past midnight still shows 07. Rounding here
// would let the clock run ahead of the real time.
class ClockTextTest : public ::testing::TestWithParam<InstantCase> {};
TEST_P(ClockTextTest, Formats) { EXPECT_EQ(Fmt::clock(GetParam().input).toStdString(), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Fmt, ClockTextTest, ::testing::Values(
    InstantCase{"Seconds", parisMs(2023, 11, 14, 23, 13, 20), "23:13:20"},
    InstantCase{"Midnight", parisMs(2024, 7, 1, 0, 0, 7, 999), "00:00:07"},
    InstantCase{"OneMillisecond", 1, "01:00:00"},
    InstantCase{"Zero", 0, "—"}), kName);

// Adds the short weekday to the day and month. The weekday is that of the Paris date, as the two
// rows with different offsets check.
class ForecastTest : public ::testing::TestWithParam<InstantCase> {};
TEST_P(ForecastTest, Formats) { EXPECT_EQ(Fmt::forecast(GetParam().input).toStdString(), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Fmt, ForecastTest, ::testing::Values(
    InstantCase{"Winter", parisMs(2023, 11, 14, 23, 13, 20), "mar. 14 nov., 23:13"},
    InstantCase{"Summer", parisMs(2024, 7, 1, 12, 0, 0), "lun. 1 juil., 12:00"},
    InstantCase{"Zero", 0, "—"}), kName);

// Writes the date in figures, with day and month padded: 1 July gives 01/07.
class PlannedTimeTest : public ::testing::TestWithParam<InstantCase> {};
TEST_P(PlannedTimeTest, Formats) { EXPECT_EQ(Fmt::plannedTime(GetParam().input).toStdString(), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Fmt, PlannedTimeTest, ::testing::Values(
    InstantCase{"Winter", parisMs(2023, 11, 14, 23, 13, 20), "mar. 14/11 23:13"},
    InstantCase{"SummerEarlyMorning", parisMs(2024, 7, 1, 7, 5, 0), "lun. 01/07 07:05"},
    InstantCase{"Zero", 0, "—"}), kName);

// Holds a QDateTime rather than milliseconds, so that an invalid instant can be a row too.
struct DayCase
{
    std::string name;
    QDateTime instant;
    std::string expected;

    friend void PrintTo(const DayCase &c, std::ostream *os) { *os << c.name; }
};

class DayTest : public ::testing::TestWithParam<DayCase>
{
protected:
    // A member, so the time stays virtual from before the test body until after it. Without it
    // "aujourd'hui" and "hier" would depend on the day the tests run.
    TestAsync::VirtualTime m_time{kNow};
};
TEST_P(DayTest, Formats) { EXPECT_EQ(Fmt::day(GetParam().instant).toStdString(), GetParam().expected); }
// The calendar day decides, not the time elapsed. Now is 00:30 on the 15th: 23:59:59 on the 14th
// is barely half an hour back and already "hier", and one second before the 14th began gets its
// full date. Tomorrow has no word of its own and is written out like any other day.
INSTANTIATE_TEST_SUITE_P(Fmt, DayTest, ::testing::Values(
    DayCase{"StartOfToday", paris(2023, 11, 15, 0, 0, 0), "aujourd'hui"},
    DayCase{"LaterToday", paris(2023, 11, 15, 23, 59, 59), "aujourd'hui"},
    DayCase{"EndOfYesterday", paris(2023, 11, 14, 23, 59, 59), "hier"},
    DayCase{"StartOfYesterday", paris(2023, 11, 14, 0, 0, 0), "hier"},
    DayCase{"TwoDaysAgo", paris(2023, 11, 13, 23, 59, 59), "lundi 13 novembre"},
    DayCase{"Tomorrow", paris(2023, 11, 16, 0, 0, 0), "jeudi 16 novembre"},
    DayCase{"Invalid", QDateTime(), "—"}), kName);

class RelativeTest : public ::testing::TestWithParam<InstantCase>
{
protected:
    // Pins the instant that the ages in the table are measured from, so that kNow - 4'500 is
    // exactly 4.5 s old.
    TestAsync::VirtualTime m_time{kNow};
};
TEST_P(RelativeTest, FromEpochMs) { EXPECT_EQ(Fmt::relative(GetParam().input).toStdString(), GetParam().expected); }
// Seconds are rounded, larger units are cut. 4.4 s rounds to 4, still "à l'instant", while 4.5 s
// rounds to 5 and is shown; 59.6 s rounds to 60 and becomes 1 min. Beyond that 3599 s stays at 59
// min and 86 399 s at 23 h. The row for 1 ms is 19 675 days and 23.5 hours old and is cut to
// 19675. An instant in the future counts as now.
INSTANTIATE_TEST_SUITE_P(Fmt, RelativeTest, ::testing::Values(
    InstantCase{"Now", kNow, "à l'instant"},
    InstantCase{"Future", kNow + 3'600'000, "à l'instant"},
    InstantCase{"FourPointFourSeconds", kNow - 4'400, "à l'instant"},
    InstantCase{"FourAndAHalfRoundsUp", kNow - 4'500, "il y a 5 s"},
    InstantCase{"FourPointSixSeconds", kNow - 4'600, "il y a 5 s"},
    InstantCase{"FiftyNinePointFour", kNow - 59'400, "il y a 59 s"},
    InstantCase{"FiftyNinePointSix", kNow - 59'600, "il y a 1 min"},
    InstantCase{"MinutesRoundDown", kNow - 3'599'000, "il y a 59 min"},
    InstantCase{"OneHour", kNow - 3'600'000, "il y a 1 h"},
    InstantCase{"AlmostADay", kNow - 86'399'000, "il y a 23 h"},
    InstantCase{"OneDay", kNow - 86'400'000, "il y a 1 j"},
    InstantCase{"DaysRoundDown", kNow - 3 * 86'400'000 + 1'000, "il y a 2 j"},
    InstantCase{"OneMillisecond", 1, "il y a 19675 j"},
    InstantCase{"Zero", 0, "—"},
    InstantCase{"Negative", -1, "—"}), kName);

// The overload for a QDateTime must give the same text whichever zone the value carries, since
// only the instant counts: 22:30 Paris time on the 14th is 2 h before kNow. An invalid value gives
// the dash.
TEST(RelativeInstantTest, GoesThroughEpochMilliseconds)
{
    TestAsync::VirtualTime time(kNow);
    EXPECT_EQ(Fmt::relative(QDateTime::fromMSecsSinceEpoch(kNow - 4'600, QTimeZone::utc())).toStdString(), "il y a 5 s");
    EXPECT_EQ(Fmt::relative(paris(2023, 11, 14, 22, 30, 0)).toStdString(), "il y a 2 h");
    EXPECT_EQ(Fmt::relative(QDateTime()).toStdString(), "—");
}

/** A duration in seconds, the style it is written in and its text. */
struct DurationCase
{
    std::string name;
    // Absent is a case of its own, apart from zero: nullopt gives the dash and 0 gives a duration.
    std::optional<double> seconds;
    Fmt::DurationStyle style;
    std::string expected;

    friend void PrintTo(const DurationCase &c, std::ostream *os) { *os << c.name; }
};

// Seconds per unit, so that a row such as 59 * kMin + 59 can be read as 59 min 59 s.
constexpr double kMin = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
using enum Fmt::DurationStyle;

// Short, Compact and Seconds round the total to whole seconds before splitting it: 59.5 s becomes
// 60 and reads "1 min 00 s", never "60 s", and 3599.6 s becomes "1 h 00". Once Short reaches hours
// it drops the seconds, so 3725 s, or 1 h 2 min 5 s, reads "1 h 02". Seconds has no hours at all:
// 75 minutes stay "75 min 00 s".
class DurationTest : public ::testing::TestWithParam<DurationCase> {};
// The styles that end in minutes round the total to a minute first. 59 min 59 s is 59.98 min,
// hence "1 h" with Minutes, and 0.999 h is 59.94 min, hence "1 h 00" with Hours. Rounding the
// parts after the split could show 60 minutes. Minutes drops a zero remainder, "2 h", where
// HoursMinutes keeps it, "2 h 00".
TEST_P(DurationTest, Formats)
{
    // The sign depends on the style: Short and Total turn a negative duration into zero, Minutes
    // and Long keep the minus, and -29 s with HoursMinutes rounds to "0 min" with no sign left.
    EXPECT_EQ(Fmt::duration(GetParam().seconds, GetParam().style).toStdString(), GetParam().expected);
}
// Long changes form at a day, after rounding: 86 370 s is 1439.5 min, rounds to 1440 and gives "1
// jour", while one second less gives "23 h 59". It leaves out parts that are zero. Total picks its
// unit before rounding, so 59.6 min reads "60 min", and it cuts the hours: 119.99 min is "1 h".
// Values that are absent, not finite or, as with 1e18, too large give the dash.
INSTANTIATE_TEST_SUITE_P(Fmt, DurationTest, ::testing::Values(
    DurationCase{"Seconds", 7, Short, "7 s"},
    DurationCase{"Zero", 0, Short, "0 s"},
    DurationCase{"NegativeIsZero", -3, Short, "0 s"},
    DurationCase{"FiftyNineSeconds", 59, Short, "59 s"},
    DurationCase{"HalfSecondRoundsUp", 59.5, Short, "1 min 00 s"},
    DurationCase{"JustUnderAHalf", 59.49, Short, "59 s"},
    DurationCase{"Minutes", 125, Short, "2 min 05 s"},
    DurationCase{"LastMinuteForm", 59 * kMin + 59, Short, "59 min 59 s"},
    DurationCase{"RoundsIntoHours", 3599.6, Short, "1 h 00"},
    DurationCase{"Hours", 3725, Short, "1 h 02"},
    DurationCase{"ManyHours", 100 * kHour + 59 * kMin + 59, Short, "100 h 59"},
    DurationCase{"DaysStayHours", 2 * kDay + 3 * kHour, Short, "51 h 00"},
    DurationCase{"Absent", std::nullopt, Short, "—"},
    DurationCase{"NaN", kNaN, Short, "—"},
    DurationCase{"Infinity", kInfinity, Short, "—"},
    DurationCase{"TooLarge", 1e18, Short, "—"},

    DurationCase{"CompactSeconds", 42, Compact, "42 s"},
    DurationCase{"CompactMinutesDropTheUnit", 307, Compact, "5 min 07"},
    DurationCase{"CompactHours", 3900, Compact, "1 h 05"},
    DurationCase{"SecondsNeverHours", 75 * kMin, Seconds, "75 min 00 s"},
    DurationCase{"SecondsHalfRoundsUp", 59.5, Seconds, "1 min 00 s"},

    DurationCase{"MinutesUnderAnHour", 44.6 * kMin, Minutes, "45 min"},
    DurationCase{"MinutesZero", 0.2 * kMin, Minutes, "0 min"},
    DurationCase{"MinutesFiftyNineSecondsIsOne", 59, Minutes, "1 min"},
    DurationCase{"MinutesWholeHours", 120 * kMin, Minutes, "2 h"},
    DurationCase{"MinutesHoursAndMinutes", 1397 * kMin, Minutes, "23 h 17"},
    DurationCase{"MinutesRoundToTheHour", 59.6 * kMin, Minutes, "1 h"},
    DurationCase{"MinutesLastSecondOfAnHour", 59 * kMin + 59, Minutes, "1 h"},
    DurationCase{"MinutesHalfGoesUp", 119.5 * kMin, Minutes, "2 h"},
    DurationCase{"MinutesRoundsDown", 59.4 * kMin, Minutes, "59 min"},
    DurationCase{"MinutesPastADay", 1570 * kMin, Minutes, "26 h 10"},
    DurationCase{"MinutesNegativeKeepsItsSign", -kMin, Minutes, "-1 min"},
    DurationCase{"MinutesNaN", kNaN, Minutes, "—"},

    DurationCase{"HoursMinutesUnderAnHour", 5 * kMin, HoursMinutes, "5 min"},
    DurationCase{"HoursMinutesKeepsZeroMinutes", 2 * kHour, HoursMinutes, "2 h 00"},
    DurationCase{"HoursMinutesNoDays", 26 * kHour, HoursMinutes, "26 h 00"},

    DurationCase{"HoursUnderAnHour", 0.1 * kHour, Hours, "0 h 06"},
    DurationCase{"HoursHalf", 1.5 * kHour, Hours, "1 h 30"},
    DurationCase{"HoursZero", 0, Hours, "0 h 00"},
    // 59.94 minutes: the total rounds to an hour before it is split.
    DurationCase{"HoursRoundTheTotalFirst", 0.999 * kHour, Hours, "1 h 00"},
    DurationCase{"HoursNoDays", 48 * kHour + 10 * kMin, Hours, "48 h 10"},

    DurationCase{"ElapsedMinutes", 45 * kMin, Elapsed, "45 min"},
    DurationCase{"ElapsedLastMinuteForm", 59 * kMin, Elapsed, "59 min"},
    DurationCase{"ElapsedOneHour", 60 * kMin, Elapsed, "1 h"},
    DurationCase{"ElapsedMinutesUnpadded", 125 * kMin, Elapsed, "2 h 5 min"},
    DurationCase{"ElapsedHoursAndMinutes", 135 * kMin, Elapsed, "2 h 15 min"},

    DurationCase{"DaysMinutes", 5 * kMin, Days, "5 min"},
    DurationCase{"DaysHours", 125 * kMin, Days, "2 h 05"},
    DurationCase{"DaysOneDay", kDay, Days, "1 j 0 h"},
    DurationCase{"DaysDropMinutes", kDay + 2 * kHour + 59 * kMin, Days, "1 j 2 h"},

    DurationCase{"LongUnderADay", 5 * kHour + 20 * kMin, Long, "5 h 20"},
    DurationCase{"LongHalfAnHour", 0.5 * kHour, Long, "0 h 30"},
    DurationCase{"LongJustUnderADay", kDay - 31, Long, "23 h 59"},
    DurationCase{"LongRoundsIntoADay", kDay - 30, Long, "1 jour"},
    DurationCase{"LongDayHoursMinutes", 26.5 * kHour, Long, "1 jour et 2 heures 30 min"},
    DurationCase{"LongOneHour", 25 * kHour, Long, "1 jour et 1 heure"},
    DurationCase{"LongDaysAlone", 48 * kHour, Long, "2 jours"},
    DurationCase{"LongDaysAndMinutes", 48 * kHour + 10 * kMin, Long, "2 jours et 10 min"},
    DurationCase{"LongTrillionHours", 1e12 * kHour, Long, "41666666666 jours et 16 heures"},
    DurationCase{"LongNegativeKeepsItsSign", -1.5 * kHour, Long, "-1 h 30"},
    DurationCase{"NegativeUnderHalfAMinuteIsZero", -29, HoursMinutes, "0 min"},
    DurationCase{"LongInfinity", kInfinity, Long, "—"},

    DurationCase{"WholeMinutesPastAnHour", 180 * kMin, WholeMinutes, "180 min"},
    DurationCase{"WholeMinutesAbsent", std::nullopt, WholeMinutes, "—"},

    DurationCase{"TotalRoundsUnderAnHour", 59.4 * kMin, Total, "59 min"},
    DurationCase{"TotalStaysInMinutesBelowAnHour", 59.6 * kMin, Total, "60 min"},
    DurationCase{"TotalCutsTheHours", 119.99 * kMin, Total, "1 h"},
    DurationCase{"TotalDayAndCutHours", 3 * kDay + 4 * kHour + 59 * kMin, Total, "3 j 4 h"},
    DurationCase{"TotalNegativeIsZero", -2 * kHour, Total, "0 min"},
    DurationCase{"TotalNaN", kNaN, Total, "—"}), kName);

// Borrows InstantCase because a byte count is a qint64 as well; no instant is meant.
class BytesTest : public ::testing::TestWithParam<InstantCase> {};
TEST_P(BytesTest, Formats) { EXPECT_EQ(Fmt::bytes(GetParam().input).toStdString(), GetParam().expected); }
// Units step by 1000. Whether a decimal is shown is settled before rounding: 9960 is 9.96 ko,
// below ten, so it reads "10,0 ko". Ties go to the even figure, 12.5 to 12 and 13.5 to 14. A value
// that rounds up to 1000 moves to the next unit: 999 600 is not "1000 ko" but "1,0 Mo". Nothing
// follows To, so 1234.567 of them stay "1235 To", without grouping.
INSTANTIATE_TEST_SUITE_P(Fmt, BytesTest, ::testing::Values(
    InstantCase{"Zero", 0, "0 o"},
    InstantCase{"LargestInBytes", 999, "999 o"},
    InstantCase{"OneKilo", 1000, "1,0 ko"},
    InstantCase{"OneDecimal", 1500, "1,5 ko"},
    InstantCase{"DecimalChosenBeforeRounding", 9960, "10,0 ko"},
    InstantCase{"TieToEven", 12'500, "12 ko"},
    InstantCase{"TieToEvenUp", 13'500, "14 ko"},
    InstantCase{"LargestKilo", 999'499, "999 ko"},
    InstantCase{"RoundingCarriesIntoMega", 999'600, "1,0 Mo"},
    InstantCase{"Mega", 25'000'000, "25 Mo"},
    InstantCase{"Giga", 1'234'000'000, "1,2 Go"},
    InstantCase{"RoundingCarriesIntoTera", 999'999'999'999, "1,0 To"},
    InstantCase{"TeraIsTheLargest", 1'234'567'000'000'000, "1235 To"},
    InstantCase{"Negative", -1, "—"}), kName);

// The input is a fraction that the formatter multiplies by 100, unlike percentScaled() further
// down, which takes the percentage itself.
class PercentTest : public ::testing::TestWithParam<OptionalCase> {};
TEST_P(PercentTest, Formats) { EXPECT_EQ(Fmt::percent(GetParam().input).toStdString(), GetParam().expected); }
// 0.125 becomes 12.5 and the tie goes to the even 12. -0.001 becomes -0.1, which rounds to zero
// and must not keep its minus.
INSTANTIATE_TEST_SUITE_P(Fmt, PercentTest, ::testing::Values(
    OptionalCase{"Quarter", 0.25, "25\u00A0%"},
    OptionalCase{"TieToEven", 0.125, "12\u00A0%"},
    OptionalCase{"Whole", 1, "100\u00A0%"},
    OptionalCase{"AboveWhole", 12.5, "1250\u00A0%"},
    OptionalCase{"TinyNegative", -0.001, "0\u00A0%"},
    OptionalCase{"Absent", std::nullopt, "—"},
    OptionalCase{"NaN", kNaN, "—"},
    OptionalCase{"Infinity", -kInfinity, "—"}), kName);

/** A percentage with its decimals, by percentScaled() or percentChange(), which take the same options. */
struct PercentDecimalsCase
{
    std::string name;
    // Lets one table drive two functions. Default arguments do not travel through a function
    // pointer, so each row has to spell out the decimals, the rounding and the form of a missing
    // value.
    QString (*format)(std::optional<double>, int, Fmt::Rounding, Fmt::Missing);
    std::optional<double> percentage;
    int decimals;
    // AsRead rounds the decimal digits as they are written, AsStored the exact binary value. They
    // part on figures such as 2.675, which is stored slightly below and so gives 2,67 when taken
    // as stored.
    Fmt::Rounding rounding;
    Fmt::Missing missing;
    std::string expected;

    friend void PrintTo(const PercentDecimalsCase &c, std::ostream *os) { *os << c.name; }
};

// With its decimals a percentage rounds as decimal() does, halves away from zero; the space
// before "%" stays unbroken whatever the figure, a missing one's included.
class PercentDecimalsTest : public ::testing::TestWithParam<PercentDecimalsCase> {};
TEST_P(PercentDecimalsTest, Formats)
{
    // A reference to the row, whose function is then called through its pointer with the other
    // four fields.
    const PercentDecimalsCase &c = GetParam();
    EXPECT_EQ(c.format(c.percentage, c.decimals, c.rounding, c.missing).toStdString(), c.expected);
}
// percentScaled() is overloaded, and the cast picks the form with four parameters by its
// signature. The form with one, tested in PercentScaledTest, sends ties to the even figure
// instead.
constexpr auto kScaled = static_cast<QString (*)(std::optional<double>, int, Fmt::Rounding, Fmt::Missing)>(&Fmt::percentScaled);
// percentScaled() writes a loss with a plain hyphen, percentChange() with U+2212, and only the
// latter marks a gain with a plus. The sign is settled after rounding, so 0.04 gives "0,0" without
// one. -0.35 is stored just short of the half, hence 0,3 and not 0,4. With DashAndUnit a missing
// figure keeps its space and percent sign.
INSTANTIATE_TEST_SUITE_P(Fmt, PercentDecimalsTest, ::testing::Values(
    PercentDecimalsCase{"WholeHalfAwayFromZero", kScaled, 96.5, 0, Fmt::Rounding::AsRead, Fmt::Missing::Dash, "97\u00A0%"},
    PercentDecimalsCase{"OneDecimal", kScaled, -2.34, 1, Fmt::Rounding::AsRead, Fmt::Missing::Dash, "-2,3\u00A0%"},
    PercentDecimalsCase{"StoredValue", kScaled, 2.675, 2, Fmt::Rounding::AsStored, Fmt::Missing::Dash, "2,67\u00A0%"},
    PercentDecimalsCase{"MissingIsTheDash", kScaled, std::nullopt, 0, Fmt::Rounding::AsRead, Fmt::Missing::Dash, "—"},
    PercentDecimalsCase{"MissingKeepsItsUnit", kScaled, kNaN, 0, Fmt::Rounding::AsStored, Fmt::Missing::DashAndUnit, "—\u00A0%"},
    PercentDecimalsCase{"ChangeGain", &Fmt::percentChange, 2.34, 1, Fmt::Rounding::AsRead, Fmt::Missing::Dash, "+2,3\u00A0%"},
    PercentDecimalsCase{"ChangeLossWithTheMinusSign", &Fmt::percentChange, -0.35, 1, Fmt::Rounding::AsStored, Fmt::Missing::Dash, "\u22120,3\u00A0%"},
    PercentDecimalsCase{"ChangeOfNothingHasNoSign", &Fmt::percentChange, 0.04, 1, Fmt::Rounding::AsRead, Fmt::Missing::Dash, "0,0\u00A0%"},
    PercentDecimalsCase{"ChangeMissingIsTheDash", &Fmt::percentChange, kInfinity, 1, Fmt::Rounding::AsRead, Fmt::Missing::Dash, "—"},
    PercentDecimalsCase{"ChangeMissingKeepsItsUnit", &Fmt::percentChange, std::nullopt, 1, Fmt::Rounding::AsStored, Fmt::Missing::DashAndUnit, "—\u00A0%"}), kName);

// The short form: whole percentages, nothing multiplied.
class PercentScaledTest : public ::testing::TestWithParam<OptionalCase> {};
TEST_P(PercentScaledTest, Formats) { EXPECT_EQ(Fmt::percentScaled(GetParam().input).toStdString(), GetParam().expected); }
// 12.5 and 13.5 are both ties and go to the even 12 and 14, while 12.51 is past the tie and goes
// up. Thousands are not grouped, and -0.0 shows no minus.
INSTANTIATE_TEST_SUITE_P(Fmt, PercentScaledTest, ::testing::Values(
    OptionalCase{"NotMultiplied", 42.4, "42\u00A0%"},
    OptionalCase{"TieToEvenDown", 12.5, "12\u00A0%"},
    OptionalCase{"TieToEvenUp", 13.5, "14\u00A0%"},
    OptionalCase{"AboveTie", 12.51, "13\u00A0%"},
    OptionalCase{"NoGrouping", 12345, "12345\u00A0%"},
    OptionalCase{"Negative", -7.6, "-8\u00A0%"},
    OptionalCase{"NegativeZero", -0.0, "0\u00A0%"},
    OptionalCase{"Absent", std::nullopt, "—"},
    OptionalCase{"NaN", kNaN, "—"}), kName);

// Two decimals and no unit in the text, whereas Fmt::distance() adds "NM" and varies its decimals.
class DistanceTest : public ::testing::TestWithParam<OptionalCase> {};
TEST_P(DistanceTest, Formats) { EXPECT_EQ(Fmt::distanceNm(GetParam().input).toStdString(), GetParam().expected); }
// The tie is judged on the digits as written and goes to the even figure: 0.125 gives 0,12, and
// 2.675 gives 2,68 although the stored double lies a little below the half.
INSTANTIATE_TEST_SUITE_P(Fmt, DistanceTest, ::testing::Values(
    OptionalCase{"Rounds", 12.3456, "12,35"},
    OptionalCase{"PadsDecimals", 3, "3,00"},
    OptionalCase{"DecimalTieToEven", 0.125, "0,12"},
    OptionalCase{"ReadsAsWritten", 2.675, "2,68"},
    OptionalCase{"NoGrouping", 12345.678, "12345,68"},
    OptionalCase{"Absent", std::nullopt, "—"},
    OptionalCase{"Infinity", kInfinity, "—"}), kName);

// A zone's size: one decimal exactly below 10, whatever the sign; whole from 10 up.
class FormatNmTest : public ::testing::TestWithParam<OptionalCase> {};
TEST_P(FormatNmTest, Formats)
{
    // formatNm() takes a plain double, so the optional is dereferenced and a row here must hold a
    // value. The missing case is therefore written as NaN, which keeps its unit.
    EXPECT_EQ(Fmt::formatNm(*GetParam().input, QLocale(QLocale::French, QLocale::France)).toStdString(),
              GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Fmt, FormatNmTest, ::testing::Values(
    OptionalCase{"OneDecimal", 4.36, "4,4 NM"},
    OptionalCase{"WholeKeepsItsDecimal", 4.0, "4,0 NM"},
    OptionalCase{"JustBelowTenRoundsUp", 9.96, "10,0 NM"},
    OptionalCase{"Ten", 10.0, "10 NM"},
    OptionalCase{"WholeFromTen", 12.6, "13 NM"},
    OptionalCase{"Negative", -2.5, "-2,5 NM"},
    OptionalCase{"NegativeLarge", -12.6, "-12,6 NM"},
    OptionalCase{"NoGrouping", 10800.4, "10800 NM"},
    OptionalCase{"NaN", kNaN, "— NM"}), kName);

// Shows up to three decimals and drops those not needed, so 18 stays "18" while 1.23456 becomes
// "1,235".
class NumberTest : public ::testing::TestWithParam<OptionalCase> {};
TEST_P(NumberTest, Formats) { EXPECT_EQ(Fmt::number(GetParam().input).toStdString(), GetParam().expected); }
// Thousands are parted by U+202F, the narrow no-break space. It looks like a common space but has
// other bytes, so the rows write it as an escape.
INSTANTIATE_TEST_SUITE_P(Fmt, NumberTest, ::testing::Values(
    OptionalCase{"DecimalComma", 12.5, "12,5"},
    OptionalCase{"Whole", 18, "18"},
    OptionalCase{"ThreeDecimalsAtMost", 1.23456, "1,235"},
    OptionalCase{"GroupedByThousands", 1234.5, "1\u202F234,5"},
    OptionalCase{"Negative", -12345.25, "-12\u202F345,25"},
    OptionalCase{"Absent", std::nullopt, "—"},
    OptionalCase{"NaN", kNaN, "—"},
    OptionalCase{"Infinity", kInfinity, "—"}), kName);

// At most one decimal, and none when it would be a zero: 13.96 rounds to 14,0 and is written "14".
// Fmt::decimal() with one decimal would keep that zero.
class TenthsTest : public ::testing::TestWithParam<OptionalCase> {};
TEST_P(TenthsTest, Formats) { EXPECT_EQ(Fmt::tenths(GetParam().input).toStdString(), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Fmt, TenthsTest, ::testing::Values(
    OptionalCase{"OneDecimal", 10.561, "10,6"},
    OptionalCase{"WholeTenthDropped", 13.96, "14"},
    OptionalCase{"SmallValue", 0.04, "0"},
    OptionalCase{"GroupedByThousands", 1234.56, "1\u202F234,6"},
    OptionalCase{"Negative", -2.47, "-2,5"},
    OptionalCase{"Absent", std::nullopt, "—"},
    OptionalCase{"NaN", kNaN, "—"},
    OptionalCase{"Infinity", kInfinity, "—"}), kName);

// A missing value keeps its unit here, "— m", unlike the bare dash that most of the other
// formatters give.
class MetresTest : public ::testing::TestWithParam<OptionalCase> {};
TEST_P(MetresTest, Formats) { EXPECT_EQ(Fmt::metres(GetParam().input).toStdString(), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Fmt, MetresTest, ::testing::Values(
    OptionalCase{"Whole", 57.4, "57 m"},
    OptionalCase{"HalfAwayFromZero", 56.5, "57 m"},
    OptionalCase{"Zero", 0.2, "0 m"},
    OptionalCase{"GroupedByThousands", 1234.4, "1\u202F234 m"},
    OptionalCase{"LastMetres", 9999.4, "9\u202F999 m"},
    OptionalCase{"TenKilometres", 9999.5, "10 km"},
    OptionalCase{"KilometresWithTenths", 12345, "12,3 km"},
    OptionalCase{"WholeTenthDropped", 12010, "12 km"},
    OptionalCase{"FarKilometresWhole", 119211, "119 km"},
    OptionalCase{"FarKilometresGrouped", 1234567, "1\u202F235 km"},
    OptionalCase{"Absent", std::nullopt, "— m"},
    OptionalCase{"NaN", kNaN, "— m"},
    OptionalCase{"Infinity", kInfinity, "— m"}), kName);

// Latitude and longitude make one text, so one of them not being finite turns the whole of it into
// the dash.
struct CoordinateCase
{
    std::string name;
    double lat;
    double lon;
    std::string expected;

    friend void PrintTo(const CoordinateCase &c, std::ostream *os) { *os << c.name; }
};

class CoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};
TEST_P(CoordinateTest, Formats)
{
    // North or south comes from the sign of the first value, east or west from that of the second;
    // the figures themselves carry no sign.
    EXPECT_EQ(Fmt::coordinate(GetParam().lat, GetParam().lon).toStdString(), GetParam().expected);
}
// Degrees and decimal minutes: 46.16 is 46° and 0.16 × 60 = 9.600'. Latitude is padded to two
// digits, longitude to three. 59.99999999° has 59.9999994', which rounds to 60,000 and must carry
// into the degrees, giving 60°00,000 rather than 59°60,000. A negative zero counts as north and as
// east.
INSTANTIATE_TEST_SUITE_P(Fmt, CoordinateTest, ::testing::Values(
    CoordinateCase{"LaRochelle", 46.16, -1.15, "46°09,600 N  001°09,000 W"},
    CoordinateCase{"Origin", 0, 0, "00°00,000 N  000°00,000 E"},
    CoordinateCase{"NegativeZeroIsPositive", -0.0, -0.0, "00°00,000 N  000°00,000 E"},
    CoordinateCase{"SouthEast", -33.8568, 151.2153, "33°51,408 S  151°12,918 E"},
    CoordinateCase{"MinutesCarryIntoDegrees", 59.99999999, 179.9999999, "60°00,000 N  180°00,000 E"},
    CoordinateCase{"SmallMinutes", 0.0001, -1.0, "00°00,006 N  001°00,000 W"},
    CoordinateCase{"NaNLatitude", kNaN, 1, "—"},
    CoordinateCase{"InfiniteLongitude", 1, kInfinity, "—"}), kName);

} // namespace

namespace {

/** One value of a measured kind and its text, for the formatters of speeds, distances, depths, angles and durations. */
struct KindCase
{
    std::string name;
    // Takes the plain address of a formatter, so a function fits in this table only if it has this
    // exact signature, with the unit and the number of decimals decided inside it.
    QString (*format)(std::optional<double>);
    std::optional<double> input;
    std::string expected;

    friend void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }
};

// One suite for several formatters, which is why each row's name starts with the kind it tests.
class FmtKindTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(FmtKindTest, Formats) { EXPECT_EQ(GetParam().format(GetParam().input).toStdString(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, FmtKindTest,
    ::testing::Values(
        KindCase{"SpeedInKnots", &Fmt::speed, 6.24, "6,2 kn"}, KindCase{"SpeedKeepsItsTenth", &Fmt::speed, 12, "12,0 kn"},
        KindCase{"SpeedHalfGoesUp", &Fmt::speed, 0.25, "0,3 kn"}, KindCase{"SpeedNegative", &Fmt::speed, -2.84, "-2,8 kn"},
        KindCase{"SpeedTinyNegativeIsZero", &Fmt::speed, -0.04, "0,0 kn"}, KindCase{"SpeedMissing", &Fmt::speed, std::nullopt, "—"},
        KindCase{"SpeedNaN", &Fmt::speed, kNaN, "—"},
        KindCase{"DistanceUnderOne", &Fmt::distance, 0.114, "0,11 NM"}, KindCase{"DistanceRoundsToOne", &Fmt::distance, 0.996, "1,0 NM"},
        KindCase{"DistanceTenths", &Fmt::distance, 14.46, "14,5 NM"}, KindCase{"DistanceRoundsToHundred", &Fmt::distance, 99.96, "100 NM"},
        KindCase{"DistanceWholeGrouped", &Fmt::distance, 4757.6, "4\u202F758 NM"},
        KindCase{"DistanceWholeHalfAwayFromZero", &Fmt::distance, 150.5, "151 NM"}, KindCase{"DistanceZero", &Fmt::distance, 0, "0,00 NM"},
        KindCase{"DistanceMissing", &Fmt::distance, std::nullopt, "—"},
        KindCase{"DepthTenths", &Fmt::depth, 15.94, "15,9 m"}, KindCase{"DepthWhole", &Fmt::depth, 1, "1,0 m"},
        KindCase{"DepthInfinite", &Fmt::depth, kInfinity, "—"},
        KindCase{"BearingPadded", &Fmt::bearing, 45.4, "045°"}, KindCase{"BearingRoundsToNorth", &Fmt::bearing, 359.6, "000°"},
        KindCase{"BearingNegativeFolds", &Fmt::bearing, -10, "350°"}, KindCase{"BearingPastATurn", &Fmt::bearing, 725, "005°"},
        KindCase{"BearingHalfAwayFromZero", &Fmt::bearing, 0.5, "001°"}, KindCase{"BearingMissing", &Fmt::bearing, std::nullopt, "—"},
        KindCase{"BearingJustUnderNorth", &Fmt::bearing, 359.4, "359°"}, KindCase{"BearingNaN", &Fmt::bearing, kNaN, "—"},
        KindCase{"MeasuredAngleWhole", &Fmt::measuredAngle, 45, "45°"},
        KindCase{"MeasuredAngleKeepsItsDecimals", &Fmt::measuredAngle, 52.5, "52,5°"},
        KindCase{"MeasuredAngleAtMostThreeDecimals", &Fmt::measuredAngle, -7.33333, "-7,333°"},
        KindCase{"MeasuredAngleMissing", &Fmt::measuredAngle, std::nullopt, "—"}),
    kName);

struct AngleCase
{
    std::string name;
    std::optional<double> degrees;
    int decimals;
    std::string expected;
    // Last and with a default, so that only the rows about the missing form need to name it.
    Fmt::Missing missing = Fmt::Missing::Dash;

    friend void PrintTo(const AngleCase &c, std::ostream *os) { *os << c.name; }
};

class AngleTest : public ::testing::TestWithParam<AngleCase> {};
TEST_P(AngleTest, Formats)
{
    EXPECT_EQ(Fmt::angle(GetParam().degrees, GetParam().decimals, GetParam().missing).toStdString(), GetParam().expected);
}
// Unlike a bearing, an angle is never folded or padded: 359.6 gives "360°" and -35.4 keeps its
// sign. Halves go away from zero on both sides, 12.5 to 13 and -12.5 to -13, and -0.4 loses its
// minus as it rounds to zero. The missing form has no effect on a value that is present.
INSTANTIATE_TEST_SUITE_P(Fmt, AngleTest, ::testing::Values(
    AngleCase{"Whole", 45, 0, "45°"},
    AngleCase{"KeepsItsSign", -35.4, 0, "-35°"},
    AngleCase{"HalfAwayFromZero", 12.5, 0, "13°"},
    AngleCase{"NegativeHalfAwayFromZero", -12.5, 0, "-13°"},
    AngleCase{"TinyNegativeIsZero", -0.4, 0, "0°"},
    AngleCase{"NotFolded", 359.6, 0, "360°"},
    AngleCase{"DecimalComma", 0.25, 2, "0,25°"},
    AngleCase{"KeepsItsDecimals", 1, 1, "1,0°"},
    AngleCase{"FineGrid", 0.0135, 4, "0,0135°"},
    AngleCase{"Missing", std::nullopt, 0, "—"},
    AngleCase{"NaN", kNaN, 0, "—"},
    AngleCase{"Infinity", -kInfinity, 1, "—"},
    AngleCase{"MissingKeepsItsUnit", std::nullopt, 0, "—°", Fmt::Missing::DashAndUnit},
    AngleCase{"PresentWhateverTheMissingForm", 12.5, 0, "13°", Fmt::Missing::DashAndUnit}), kName);

// Shared by decimal() and signedDecimal(), which take the same three arguments.
struct DecimalCase
{
    std::string name;
    std::optional<double> value;
    int decimals;
    std::string expected;
    // Last and with a default: rows that say nothing are rounded on their written digits.
    Fmt::Rounding rounding = Fmt::Rounding::AsRead;

    friend void PrintTo(const DecimalCase &c, std::ostream *os) { *os << c.name; }
};

class FmtDecimalTest : public ::testing::TestWithParam<DecimalCase>
{
};

TEST_P(FmtDecimalTest, Formats)
{
    EXPECT_EQ(Fmt::decimal(GetParam().value, GetParam().decimals, GetParam().rounding).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Figures, FmtDecimalTest,
                         ::testing::Values(DecimalCase{"OneDecimal", 14.25, 1, "14,3"}, DecimalCase{"Whole", 2.5, 0, "3"},
                                           DecimalCase{"KeepsTrailingZeros", 7, 2, "7,00"},
                                           DecimalCase{"NoGrouping", 12345.67, 1, "12345,7"},
                                           DecimalCase{"NegativeHalfAwayFromZero", -2.25, 1, "-2,3"},
                                           DecimalCase{"ShortestDigitsDecide", 2.675, 2, "2,68"},
                                           DecimalCase{"Missing", std::nullopt, 1, "—"}, DecimalCase{"NaN", kNaN, 1, "—"},
                                           // 2.675 is stored as 2.67499…, 0.15 as 0.14999…
                                           DecimalCase{"StoredValueDecides", 2.675, 2, "2,67", Fmt::Rounding::AsStored},
                                           DecimalCase{"StoredBelowItsReading", 0.15, 1, "0,1", Fmt::Rounding::AsStored},
                                           DecimalCase{"StoredExactHalfAwayFromZero", 96.5, 0, "97", Fmt::Rounding::AsStored},
                                           DecimalCase{"StoredNegativeHalf", -3.25, 1, "-3,3", Fmt::Rounding::AsStored},
                                           DecimalCase{"StoredNoMinusOnZero", -0.04, 1, "0,0", Fmt::Rounding::AsStored},
                                           DecimalCase{"StoredNoGrouping", 12345.6, 0, "12346", Fmt::Rounding::AsStored}),
                         kName);

// The same rounding as decimal(), with a sign that is always shown unless the result is zero.
class FmtSignedDecimalTest : public ::testing::TestWithParam<DecimalCase>
{
};

TEST_P(FmtSignedDecimalTest, ShowsItsSignWithTheMinusSign)
{
    EXPECT_EQ(Fmt::signedDecimal(GetParam().value, GetParam().decimals, GetParam().rounding).toStdString(),
              GetParam().expected);
}

// The sign is chosen from the rounded figure: -0.04 becomes 0,0 and has none. A loss is written
// with U+2212, not the hyphen that decimal() uses.
INSTANTIATE_TEST_SUITE_P(Signs, FmtSignedDecimalTest,
                         ::testing::Values(DecimalCase{"Gain", 2.34, 1, "+2,3"}, DecimalCase{"Loss", -2.25, 1, "\u22122,3"},
                                           DecimalCase{"RoundsToNothing", -0.04, 1, "0,0"},
                                           DecimalCase{"WholeLoss", -7, 0, "\u22127"},
                                           DecimalCase{"StoredLoss", -2.675, 2, "\u22122,67", Fmt::Rounding::AsStored},
                                           DecimalCase{"Absent", std::nullopt, 1, "—"}, DecimalCase{"NaN", kNaN, 1, "—"}),
                         kName);

} // namespace

// French uses the singular for zero as well as one; the plural starts at two.
TEST(FmtCountTest, ZeroAndOneTakeTheSingular)
{
    EXPECT_EQ(Fmt::count(0, QStringLiteral("empannage"), QStringLiteral("empannages")), QStringLiteral("0 empannage"));
    EXPECT_EQ(Fmt::count(1, QStringLiteral("virement"), QStringLiteral("virements")), QStringLiteral("1 virement"));
    EXPECT_EQ(Fmt::count(2, QStringLiteral("point"), QStringLiteral("points")), QStringLiteral("2 points"));
    // The caller hands over both forms, because adding an "s" would not give "bateaux".
    EXPECT_EQ(Fmt::count(8, QStringLiteral("bateau"), QStringLiteral("bateaux")), QStringLiteral("8 bateaux"));
}

// withArticle() looks at the first letter of the name and writes "le" or, with OfThe, "du",
// turning to "l’" and "de l’" before a vowel. The accented É and the H of "Hermine" must elide
// too. The apostrophe is the typographic one, so a comparison with a straight one would fail.
TEST(FmtArticleTest, ElidesOnlyBeforeAVowelOrAMuteH)
{
    EXPECT_EQ(Fmt::withArticle(u"Zav Aravori"_qs, Fmt::Article::OfThe), u"du Zav Aravori"_qs);
    EXPECT_EQ(Fmt::withArticle(u"Zav Aravori"_qs), u"le Zav Aravori"_qs);
    EXPECT_EQ(Fmt::withArticle(u"Iroise"_qs, Fmt::Article::OfThe), u"de l’Iroise"_qs);
    EXPECT_EQ(Fmt::withArticle(u"Écume"_qs), u"l’Écume"_qs);
    EXPECT_EQ(Fmt::withArticle(u"Hermine"_qs), u"l’Hermine"_qs);
    EXPECT_EQ(Fmt::withArticle(u"AIS"_qs), u"l’AIS"_qs);
    // An empty name has no letter to elide before: the plain article stays, along with its
    // trailing space.
    EXPECT_EQ(Fmt::withArticle(QString()), u"le "_qs);
}

namespace {

struct GroupedCase
{
    std::string name;
    double value;
    int decimals;
    // The separators come from this locale and not from the default one, so each row can test
    // another country's style.
    QLocale locale;
    std::string expected;

    friend void PrintTo(const GroupedCase &c, std::ostream *os) { *os << c.name; }
};

class GroupedTest : public ::testing::TestWithParam<GroupedCase> {};
TEST_P(GroupedTest, Formats)
{
    EXPECT_EQ(Fmt::grouped(GetParam().value, GetParam().decimals, GetParam().locale).toStdString(), GetParam().expected);
}
const QLocale kFrench(QLocale::French, QLocale::France);
// Rounds halves away from zero on the digits as read: 1.005 gives 1,01 though it is stored a
// little lower. Grouping follows the rounded value, so 999.96 gains a separator when it becomes
// 1000,0. A negative count of decimals is taken as none, 2.5 giving "3". Values that are not
// finite give an empty text here, not the dash.
INSTANTIATE_TEST_SUITE_P(Fmt, GroupedTest, ::testing::Values(
    GroupedCase{"FrenchGroupsWithANarrowSpace", 1234567.5, 1, kFrench, "1\u202F234\u202F567,5"},
    GroupedCase{"EnglishGroupsWithCommas", 1234567.5, 1, QLocale(QLocale::English, QLocale::UnitedStates), "1,234,567.5"},
    GroupedCase{"GermanGroupsWithPoints", 1234.5, 2, QLocale(QLocale::German, QLocale::Germany), "1.234,50"},
    GroupedCase{"HalfAwayFromZero", 0.125, 2, kFrench, "0,13"},
    GroupedCase{"NegativeHalfAwayFromZero", -0.125, 2, kFrench, "-0,13"},
    GroupedCase{"HalfAsTheTextReads", 1.005, 2, kFrench, "1,01"},
    GroupedCase{"RoundsUpIntoANewGroup", 999.96, 1, kFrench, "1\u202F000,0"},
    GroupedCase{"NoMinusZero", -0.0001, 2, kFrench, "0,00"},
    GroupedCase{"DecimalsAtLeastNone", 2.5, -1, kFrench, "3"},
    GroupedCase{"NotANumberIsEmpty", kNaN, 1, kFrench, ""},
    GroupedCase{"InfinityIsEmpty", kInfinity, 1, kFrench, ""}), kName);

// The pattern only names the fields wanted; the locale sets their order and punctuation, "05
// juil., 09:07" in French and "Jul 05, 09:07" in American English. In July Paris is two hours
// ahead of UTC, hence 07:07 with that zone.
TEST(InstantFormatTest, CurrentFollowsTheDefaultLocaleAndTheGivenZone)
{
    // A default-constructed QLocale is a copy of the current default, kept so that it can be put
    // back.
    const QLocale saved;
    const qint64 summer = parisMs(2024, 7, 5, 9, 7, 0);
    EXPECT_EQ(Fmt::InstantFormat::current("ddMMMHHmm")(summer).toStdString(), "05 juil., 09:07");
    EXPECT_EQ(Fmt::InstantFormat::current("HHmm", QTimeZone::utc())(summer).toStdString(), "07:07");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Fmt::InstantFormat::current("ddMMMHHmm")(summer).toStdString(), "Jul 05, 09:07");
    // The default locale is shared by the whole process. The checks above are EXPECT and not
    // ASSERT, so a failure among them still reaches this line and later tests get their locale
    // back.
    QLocale::setDefault(saved);
    // Asked for a third time to show that current() does not hold on to the American format.
    EXPECT_EQ(Fmt::InstantFormat::current("ddMMMHHmm")(summer).toStdString(), "05 juil., 09:07");
}

// at() takes a double and rounds it down to a whole millisecond, then refuses what lies outside
// 8.64e15 ms on either side of the epoch.
TEST(InstantFormatTest, ARealTimeIsTakenDownToItsMillisecondWithinTheDatesRange)
{
    const Fmt::InstantFormat &clock = Fmt::InstantFormat::current("HHmmss", QTimeZone::utc());
    // 1 ms before 2024-01-16 00:00:00 UTC
    EXPECT_EQ(clock.at(1705363199999.9).toStdString(), "23:59:59");
    // Rounds down to -1 ms, the last second of 1969; cutting towards zero would give 00:00:00.
    // Unlike Fmt::clock(), which gives the dash for zero, this format accepts instants before
    // 1970.
    EXPECT_EQ(clock.at(-0.5).toStdString(), "23:59:59");
    // The limit itself still counts. 8.64e15 is below 2^53, so a double can hold the value one
    // above it exactly and the next two checks really step over the edge.
    EXPECT_EQ(clock.at(8.64e15).toStdString(), clock(qint64(8.64e15)).toStdString());
    EXPECT_EQ(clock.at(8.64e15 + 1).toStdString(), "—");
    EXPECT_EQ(clock.at(-8.64e15 - 1).toStdString(), "—");
    EXPECT_EQ(clock.at(kNaN).toStdString(), "—");
    EXPECT_EQ(clock.at(kInfinity).toStdString(), "—");
}

} // namespace
