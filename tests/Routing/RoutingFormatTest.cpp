/*
 * Checks the exact text that RoutingFormat writes for times, decimal numbers and model runs,
 * comparing whole strings so that punctuation, padding and the kind of space all count. Each
 * table-driven suite joins a case struct, its PrintTo, an empty fixture and a list of rows that
 * carry their own expected text. The expected hours hold for the zone and default locale the
 * process starts with. The last fixture alone changes that locale, and it restores it so that
 * later tests still see French.
 */
#include "Routing/RoutingFormat.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

// The process runs with TZ=Europe/Paris and the French locale: the rows cross both changes of
// daylight-saving time of 2025 (30 March, 26 October) and a new year in local time.
namespace {

struct RoutingTimeCase
{
    // Becomes the end of the test's name, so it must be unique in its list and free of spaces and
    // punctuation.
    const char *name;
    QString iso;
    QString date;
    QString dayTime;
    QString arrival;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the struct's
// namespace. Without it a failure would show the row as raw bytes.
void PrintTo(const RoutingTimeCase &row, std::ostream *os) { *os << row.name; }

class RoutingTimeTest : public ::testing::TestWithParam<RoutingTimeCase>
{
};

TEST_P(RoutingTimeTest, WritesTheLocalTime)
{
    EXPECT_EQ(RoutingFormat::date(GetParam().iso), GetParam().date);
    EXPECT_EQ(RoutingFormat::dayTime(GetParam().iso), GetParam().dayTime);
    EXPECT_EQ(RoutingFormat::arrival(GetParam().iso), GetParam().arrival);
}

// Paris is one hour ahead of UTC in winter and two in summer. On 30 March 00:30Z gives 01:30 but
// 01:30Z gives 03:30, as the hour from two to three is skipped. On 26 October 00:30Z and 01:30Z
// both give 02:30, so the text alone cannot tell them apart. A time without a zone gives the dash
// instead of being taken as local.
INSTANTIATE_TEST_SUITE_P(
    EngineTimes, RoutingTimeTest,
    ::testing::Values(
        RoutingTimeCase{"Summer", u"2024-07-05T07:07:00.000Z"_s, u"ven. 5 juil., 09:07"_s, u"05 juil., 09:07"_s,
                        u"05/07/24 - 09h07"_s},
        RoutingTimeCase{"GivenWithAnOffset", u"2024-07-05T09:07:00+02:00"_s, u"ven. 5 juil., 09:07"_s,
                        u"05 juil., 09:07"_s, u"05/07/24 - 09h07"_s},
        RoutingTimeCase{"BeforeSpringForward", u"2025-03-30T00:30:00Z"_s, u"dim. 30 mars, 01:30"_s,
                        u"30 mars, 01:30"_s, u"30/03/25 - 01h30"_s},
        RoutingTimeCase{"AfterSpringForward", u"2025-03-30T01:30:00Z"_s, u"dim. 30 mars, 03:30"_s,
                        u"30 mars, 03:30"_s, u"30/03/25 - 03h30"_s},
        RoutingTimeCase{"FirstHalfPastTwoInAutumn", u"2025-10-26T00:30:00.000Z"_s, u"dim. 26 oct., 02:30"_s,
                        u"26 oct., 02:30"_s, u"26/10/25 - 02h30"_s},
        RoutingTimeCase{"SecondHalfPastTwoInAutumn", u"2025-10-26T01:30:00.000Z"_s, u"dim. 26 oct., 02:30"_s,
                        u"26 oct., 02:30"_s, u"26/10/25 - 02h30"_s},
        RoutingTimeCase{"NewYearInParisOnly", u"2025-12-31T23:30:00Z"_s, u"jeu. 1 janv., 00:30"_s,
                        u"01 janv., 00:30"_s, u"01/01/26 - 00h30"_s},
        RoutingTimeCase{"Unreadable", u"demain"_s, u"—"_s, u"—"_s, u"—"_s},
        RoutingTimeCase{"WithoutZone", u"2024-07-05T09:07:00"_s, u"—"_s, u"—"_s, u"—"_s},
        RoutingTimeCase{"Empty", QString(), u"—"_s, u"—"_s, u"—"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoutingInstantTest, WritesAnInstantAsAnEngineTime)
{
    const QDateTime instant = QDateTime::fromString(u"2025-03-30T01:30:00Z"_s, Qt::ISODate);
    EXPECT_EQ(RoutingFormat::date(instant), u"dim. 30 mars, 03:30"_s);
    // A default-constructed QDateTime is invalid, and the overload for instants must answer it
    // with the same dash as unreadable text.
    EXPECT_EQ(RoutingFormat::date(QDateTime()), u"—"_s);
}

struct ShortArrivalCase
{
    const char *name;
    // A missing time comes in two forms, an empty optional and an optional holding an invalid
    // QDateTime; the rows cover both.
    std::optional<QDateTime> instant;
    QString expected;
};

void PrintTo(const ShortArrivalCase &row, std::ostream *os) { *os << row.name; }

class RoutingShortArrivalTest : public ::testing::TestWithParam<ShortArrivalCase>
{
};

TEST_P(RoutingShortArrivalTest, Writes) { EXPECT_EQ(RoutingFormat::shortArrival(GetParam().instant), GetParam().expected); }

// 23:05Z on 9 January is 00:05 on the 10th in Paris, so the day has to be taken after the change
// to local time.
INSTANTIATE_TEST_SUITE_P(
    Instants, RoutingShortArrivalTest,
    ::testing::Values(
        ShortArrivalCase{"Summer", QDateTime::fromString(u"2024-07-05T07:07:00Z"_s, Qt::ISODate), u"05/07 09h07"_s},
        ShortArrivalCase{"Winter", QDateTime::fromString(u"2025-01-09T23:05:00Z"_s, Qt::ISODate), u"10/01 00h05"_s},
        ShortArrivalCase{"Absent", std::nullopt, u"—"_s}, ShortArrivalCase{"Invalid", QDateTime(), u"—"_s}),
    [](const auto &info) { return std::string(info.param.name); });

struct RoutingNumberCase
{
    const char *name;
    std::optional<double> value;
    // Decimals to write, padded with zeros. A negative count acts as 0, so 3.6 with -2 gives 4.
    int digits;
    QString expected;
};

void PrintTo(const RoutingNumberCase &row, std::ostream *os) { *os << row.name; }

class RoutingNumberTest : public ::testing::TestWithParam<RoutingNumberCase>
{
};

TEST_P(RoutingNumberTest, WritesFrench)
{
    EXPECT_EQ(RoutingFormat::number(GetParam().value, GetParam().digits), GetParam().expected);
}

// U+202F, the narrow no-break space, parts the thousands; an ordinary space would fail the
// comparison. The double nearest to 2.675 lies slightly below it, so rounding the binary value
// would give 2,67 where 2,68 is expected. 0.125 is exact in binary, and its row rules out rounding
// half to even, which gives 0,12.
INSTANTIATE_TEST_SUITE_P(
    Values, RoutingNumberTest,
    ::testing::Values(RoutingNumberCase{"OneDigit", 12.345, 1, u"12,3"_s},
                      RoutingNumberCase{"KeepsTrailingZeros", 7, 2, u"7,00"_s},
                      RoutingNumberCase{"Whole", 7.4, 0, u"7"_s},
                      RoutingNumberCase{"GroupsThousands", 1234567.891, 2, u"1\u202F234\u202F567,89"_s},
                      // Halves go away from zero as the decimal text reads, whatever the binary value.
                      RoutingNumberCase{"HalfAwayFromZero", 0.125, 2, u"0,13"_s},
                      RoutingNumberCase{"HalfAsWritten", 2.675, 2, u"2,68"_s},
                      RoutingNumberCase{"NegativeHalf", -2.5, 0, u"-3"_s},
                      RoutingNumberCase{"NoMinusZero", -0.04, 1, u"0,0"_s},
                      RoutingNumberCase{"NegativeDigitsAsNone", 3.6, -2, u"4"_s},
                      RoutingNumberCase{"Absent", std::nullopt, 1, u"—"_s},
                      RoutingNumberCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 1, u"—"_s},
                      RoutingNumberCase{"Infinite", -std::numeric_limits<double>::infinity(), 1, u"—"_s}),
    [](const auto &info) { return std::string(info.param.name); });

struct ModelRunCase
{
    const char *name;
    // Seconds since the Unix epoch: 1720159200 is 5 July 2024 at 06:00 UTC, and would read 08:00
    // if Paris time slipped in. NaN, infinity and 1e300 fit in the type but name no date, so they
    // give the dash.
    double seconds;
    QString expected;
};

void PrintTo(const ModelRunCase &row, std::ostream *os) { *os << row.name; }

class RoutingModelRunTest : public ::testing::TestWithParam<ModelRunCase>
{
};

TEST_P(RoutingModelRunTest, WritesUTC) { EXPECT_EQ(RoutingFormat::modelRun(GetParam().seconds), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Runs, RoutingModelRunTest,
                         ::testing::Values(ModelRunCase{"SummerRun", 1720159200, u"05/07 06:00 UTC"_s},
                                           ModelRunCase{"MidnightRun", 1735689600, u"01/01 00:00 UTC"_s},
                                           ModelRunCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), u"—"_s},
                                           ModelRunCase{"Infinite", std::numeric_limits<double>::infinity(), u"—"_s},
                                           ModelRunCase{"PastAnyCalendar", 1e300, u"—"_s}),
                         [](const auto &info) { return std::string(info.param.name); });

/** Sets the default locale for one test and puts the French one back. */
class RoutingLocaleTest : public ::testing::Test
{
protected:
    // Runs even after a failed assertion in the test body, so the American locale cannot leak into
    // the tests that follow.
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale copies the default locale of that moment. The fixture is built
    // before the test body runs, so this holds the locale from before the change.
    QLocale m_saved;
};

// The same number is written before and after the switch, so a formatter that kept its first
// locale would fail. The date's words and order change too, but the hour stays 09:07 because the
// zone does not depend on the locale.
TEST_F(RoutingLocaleTest, FollowsAChangeOfLocale)
{
    EXPECT_EQ(RoutingFormat::number(1234.56, 1), u"1\u202F234,6"_s);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(RoutingFormat::number(1234.56, 1), u"1,234.6"_s);
    EXPECT_EQ(RoutingFormat::date(u"2024-07-05T07:07:00Z"_s), u"Fri, Jul 5, 09:07"_s);
}

} // namespace
