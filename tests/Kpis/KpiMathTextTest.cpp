#include "Kpis/KpiMath.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

// The test main pins LANG=fr_FR.UTF-8 and TZ=Europe/Paris.

namespace {

constexpr double kTextNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTextInf = std::numeric_limits<double>::infinity();
constexpr auto kTextName = [](const auto &row) { return row.param.name; };

QDateTime textInstant(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

struct FmtCase
{
    std::string name;
    std::optional<double> value;
    int decimals;
    const char *text;
    friend void PrintTo(const FmtCase &c, std::ostream *os) { *os << c.name; }
};

class KpiFmtTest : public ::testing::TestWithParam<FmtCase> {};
TEST_P(KpiFmtTest, WritesAFixedPointNumber)
{
    EXPECT_EQ(KpiMath::fmt(GetParam().value, GetParam().decimals), QString::fromUtf8(GetParam().text));
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiFmtTest, ::testing::Values(
    FmtCase{"OneDecimalWithAComma", 12.345, 1, "12,3"},
    FmtCase{"NoGrouping", 1234567.891, 2, "1234567,89"},
    FmtCase{"NegativeDecimalsMeanNone", 2.5, -1, "3"},
    FmtCase{"HalfRoundsAwayFromZero", 0.125, 2, "0,13"},
    FmtCase{"NegativeHalfRoundsAway", -2.5, 0, "-3"},
    FmtCase{"PaddedDecimals", 7, 2, "7,00"},
    FmtCase{"Absent", std::nullopt, 1, "—"},
    FmtCase{"Infinite", kTextInf, 1, "—"},
    FmtCase{"NotANumber", kTextNaN, 0, "—"}), kTextName);

TEST(KpiMathText, TwoDigits)
{
    EXPECT_EQ(KpiMath::two(0), QStringLiteral("00"));
    EXPECT_EQ(KpiMath::two(7), QStringLiteral("07"));
    EXPECT_EQ(KpiMath::two(9), QStringLiteral("09"));
    EXPECT_EQ(KpiMath::two(10), QStringLiteral("10"));
    EXPECT_EQ(KpiMath::two(123), QStringLiteral("123"));
}

TEST(KpiMathText, ClockInTheGivenZone)
{
    const QDateTime instant = textInstant("2024-07-03T07:05:59Z");
    EXPECT_EQ(KpiMath::clock(instant, QTimeZone::utc()), QStringLiteral("07:05"));
    EXPECT_EQ(KpiMath::clock(instant, QTimeZone("Europe/Paris")), QStringLiteral("09:05"));
    EXPECT_EQ(KpiMath::clock(instant, QTimeZone("Asia/Kolkata")), QStringLiteral("12:35"));
    EXPECT_EQ(KpiMath::clock(instant, QTimeZone(-10 * 3600)), QStringLiteral("21:05"));
}

struct MonthCase
{
    std::string name;
    const char *instant;
    const char *date;
    const char *dateTime;
    friend void PrintTo(const MonthCase &c, std::ostream *os) { *os << c.name; }
};

class KpiDateTextTest : public ::testing::TestWithParam<MonthCase> {};
TEST_P(KpiDateTextTest, WritesTheFrenchLocalDate)
{
    const QDateTime instant = textInstant(GetParam().instant);
    EXPECT_EQ(KpiMath::dateLocal(instant), QString::fromUtf8(GetParam().date));
    EXPECT_EQ(KpiMath::dateTimeLocal(instant), QString::fromUtf8(GetParam().dateTime));
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiDateTextTest, ::testing::Values(
    MonthCase{"January", "2024-01-05T08:09:00Z", "5 janv", "05/01 09:09"},
    MonthCase{"NextLocalDay", "2024-01-31T23:30:00Z", "1 févr", "01/02 00:30"},
    MonthCase{"March", "2024-03-15T12:00:00Z", "15 mars", "15/03 13:00"},
    MonthCase{"April", "2024-04-02T12:00:00Z", "2 avr", "02/04 14:00"},
    MonthCase{"May", "2024-05-08T12:00:00Z", "8 mai", "08/05 14:00"},
    MonthCase{"June", "2024-06-21T12:00:00Z", "21 juin", "21/06 14:00"},
    MonthCase{"July", "2024-07-03T12:05:00Z", "3 juil", "03/07 14:05"},
    MonthCase{"August", "2024-08-15T12:00:00Z", "15 août", "15/08 14:00"},
    MonthCase{"September", "2024-09-30T12:00:00Z", "30 sept", "30/09 14:00"},
    MonthCase{"October", "2024-10-27T00:30:00Z", "27 oct", "27/10 02:30"},
    MonthCase{"AfterTheClockChange", "2024-10-27T01:30:00Z", "27 oct", "27/10 02:30"},
    MonthCase{"November", "2024-11-11T11:00:00Z", "11 nov", "11/11 12:00"},
    MonthCase{"December", "2024-12-25T12:00:00Z", "25 déc", "25/12 13:00"}), kTextName);

struct CoordinateCase
{
    std::string name;
    double degrees;
    bool isLatitude;
    const char *text;
    friend void PrintTo(const CoordinateCase &c, std::ostream *os) { *os << c.name; }
};

class KpiCoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};
TEST_P(KpiCoordinateTest, WritesDegreesAndDecimalMinutes)
{
    EXPECT_EQ(KpiMath::formatCoordinate(GetParam().degrees, GetParam().isLatitude), QString::fromUtf8(GetParam().text));
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiCoordinateTest, ::testing::Values(
    CoordinateCase{"North", 47.5, true, "47°30,000 N"},
    CoordinateCase{"West", -3.25, false, "003°15,000 W"},
    CoordinateCase{"MinutesCarry", -0.999999, true, "01°00,000 S"},
    CoordinateCase{"Equator", 0, true, "00°00,000 N"},
    CoordinateCase{"PaddedMinutes", 5.01, false, "005°00,600 E"},
    CoordinateCase{"DateLine", 179.9999999, false, "180°00,000 E"},
    CoordinateCase{"South", -33.8568, true, "33°51,408 S"},
    CoordinateCase{"NotANumber", kTextNaN, true, "—"}), kTextName);

struct ReadableCase
{
    std::string name;
    const char *color;
    bool dark;
    const char *readable;
    friend void PrintTo(const ReadableCase &c, std::ostream *os) { *os << c.name; }
};

class KpiReadableColorTest : public ::testing::TestWithParam<ReadableCase> {};
TEST_P(KpiReadableColorTest, PicksAReadableVariant)
{
    const QString result = KpiMath::readableColor(QString::fromLatin1(GetParam().color), GetParam().dark);
    EXPECT_EQ(result, QString::fromLatin1(GetParam().readable));
}
INSTANTIATE_TEST_SUITE_P(KpiMath, KpiReadableColorTest, ::testing::Values(
    ReadableCase{"WhiteOnLight", "#ffffff", false, "#ffffff"},
    ReadableCase{"WhiteOnDark", "#FFFFFF", true, "#ffffff"},
    ReadableCase{"YellowDarkenedOnLight", "#FFCC00", false, "#806600"},
    ReadableCase{"YellowKeptOnDark", "#FFCC00", true, "#ffcc00"},
    ReadableCase{"GreyTakesRedHueOnDark", "#222222", true, "#d05e5e"},
    ReadableCase{"WithoutHash", "0f766e", false, "0f766e"},
    ReadableCase{"NotAColour", "red", true, "red"}), kTextName);

TEST(KpiMathText, ContrastRatio)
{
    EXPECT_NEAR(*KpiMath::contrastRatio(QStringLiteral("#000000"), QStringLiteral("#FFFFFF")), 21, 1e-12);
    EXPECT_NEAR(*KpiMath::contrastRatio(QStringLiteral("#777777"), QStringLiteral("777777")), 1, 1e-12);
    EXPECT_FALSE(KpiMath::contrastRatio(QStringLiteral("#12345"), QStringLiteral("#ffffff")));
    EXPECT_FALSE(KpiMath::contrastRatio(QStringLiteral("#ffffff"), QStringLiteral("#gggggg")));
}

} // namespace
