/*
 * Pins how ISO 8601 texts and instants convert into each other through RtISO8601. One table of
 * texts drives the reading test: a row holds either the Unix milliseconds the text must give or
 * nothing when it must be refused, and accepted rows are normally compared with Qt's own parser as
 * well. Separate tests cover absent and empty input, the written form, and a round trip from
 * instant to text and back. The tests share no state and can run in any order.
 */
#include "Routing/Wire/RtISO8601.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <optional>
#include <ostream>

namespace {

struct IsoTextCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    // UTF-8, because one row spells its year with non-ASCII digits.
    const char *text;
    /** The instant in Unix milliseconds, worked out by hand; none when the text is refused. */
    std::optional<qint64> epochMs;
    /** False where Qt's own ISO reading disagrees for a reason of its own (kept out of that check). */
    bool checkAgainstQt = true;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of IsoTextCase;
// failures then show the row's name instead of its raw bytes.
void PrintTo(const IsoTextCase &c, std::ostream *os)
{
    *os << c.name;
}

class RtISO8601TextTest : public ::testing::TestWithParam<IsoTextCase>
{
};

// Compares instants, not fields: 10:00:00+02:00 and 08:00:00Z must both give 1748764800000, and
// 00:30:00+01:00 falls on the previous UTC day.
TEST_P(RtISO8601TextTest, ReadsOnlyInternetDateTimes)
{
    const IsoTextCase &c = GetParam();
    const auto date = RtISO8601::date(QString::fromUtf8(c.text));
    // An empty epochMs marks a refusal. The message may dereference date because it is evaluated
    // only when the expectation failed, that is when date holds a value.
    if (!c.epochMs) {
        EXPECT_FALSE(date.has_value()) << date->toString(Qt::ISODateWithMs).toStdString();
        return;
    }
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->toMSecsSinceEpoch(), *c.epochMs);
    // The row with .123999 skips this: its hand-worked value ends in 123, as digits past the third
    // are cut, not rounded.
    if (c.checkAgainstQt) {
        const QDateTime qt = QDateTime::fromString(QString::fromUtf8(c.text), Qt::ISODateWithMs);
        ASSERT_TRUE(qt.isValid());
        EXPECT_EQ(date->toMSecsSinceEpoch(), qt.toMSecsSinceEpoch());
    }
}

// 2025-06-01T08:00:00Z is 1748764800 s after the epoch.
INSTANTIATE_TEST_SUITE_P(
    Rfc3339, RtISO8601TextTest,
    ::testing::Values(
        IsoTextCase{"ZuluWithMilliseconds", "2025-06-01T08:00:00.000Z", 1748764800000},
        IsoTextCase{"ZuluWithoutFraction", "2025-06-01T08:00:00Z", 1748764800000},
        IsoTextCase{"OneFractionDigit", "2025-06-01T08:00:00.5Z", 1748764800500},
        IsoTextCase{"SixFractionDigitsDropPastMillis", "2025-06-01T08:00:00.123999Z", 1748764800123, false},
        IsoTextCase{"PlusTwoHours", "2025-06-01T10:00:00+02:00", 1748764800000},
        IsoTextCase{"MinusHalfHours", "2025-06-01T04:30:00.250-03:30", 1748764800250},
        IsoTextCase{"PlusFourteenHours", "2025-06-01T22:00:00+14:00", 1748764800000},
        IsoTextCase{"MinusZeroOffsetIsUtc", "2025-06-01T08:00:00-00:00", 1748764800000},
        IsoTextCase{"LeapDay", "2024-02-29T00:00:00Z", 1709164800000},
        IsoTextCase{"LeapDayOf2000", "2000-02-29T12:00:00Z", 951825600000},
        IsoTextCase{"EpochStart", "1970-01-01T00:00:00Z", 0},
        IsoTextCase{"YearOne", "0001-01-01T00:00:00Z", -62135596800000},
        IsoTextCase{"LastSecondOfYear9999", "9999-12-31T23:59:59.999Z", 253402300799999},
        IsoTextCase{"OffsetCrossesMidnight", "2025-06-01T00:30:00+01:00", 1748734200000},
        IsoTextCase{"DateAlone", "2025-06-01", std::nullopt},
        IsoTextCase{"NoZone", "2025-06-01T08:00:00", std::nullopt},
        IsoTextCase{"NoZoneWithFraction", "2025-06-01T08:00:00.000", std::nullopt},
        IsoTextCase{"NoSeconds", "2025-06-01T08:00Z", std::nullopt},
        IsoTextCase{"SpaceForT", "2025-06-01 08:00:00Z", std::nullopt},
        IsoTextCase{"LowerCaseZone", "2025-06-01T08:00:00z", std::nullopt},
        IsoTextCase{"EmptyFraction", "2025-06-01T08:00:00.Z", std::nullopt},
        IsoTextCase{"LeapSecond", "2016-12-31T23:59:60Z", std::nullopt},
        IsoTextCase{"Hour24", "2025-06-01T24:00:00Z", std::nullopt},
        IsoTextCase{"YearZero", "0000-01-01T00:00:00Z", std::nullopt},
        IsoTextCase{"FebruaryThirtieth", "2025-02-30T00:00:00Z", std::nullopt},
        IsoTextCase{"NotALeapYear", "1900-02-29T00:00:00Z", std::nullopt},
        IsoTextCase{"MonthThirteen", "2025-13-01T00:00:00Z", std::nullopt},
        IsoTextCase{"MinuteSixty", "2025-06-01T08:60:00Z", std::nullopt},
        IsoTextCase{"OffsetWithoutColon", "2025-06-01T10:00:00+0200", std::nullopt},
        IsoTextCase{"OffsetHourOnly", "2025-06-01T10:00:00+02", std::nullopt},
        IsoTextCase{"OffsetHour24", "2025-06-01T10:00:00+24:00", std::nullopt},
        IsoTextCase{"TrailingText", "2025-06-01T08:00:00Zjunk", std::nullopt},
        IsoTextCase{"LeadingSpace", " 2025-06-01T08:00:00Z", std::nullopt},
        IsoTextCase{"FiveDigitYear", "12025-06-01T08:00:00Z", std::nullopt},
        IsoTextCase{"ArabicIndicDigits", "٢٠٢٥-06-01T08:00:00Z", std::nullopt},
        IsoTextCase{"WeekDate", "2025-W22-7T08:00:00Z", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RtISO8601Test, AbsentAndEmptyTextsHaveNoDate)
{
    // Qt tells a null QString from an empty one; here both must answer like nullopt.
    EXPECT_FALSE(RtISO8601::date(std::nullopt).has_value());
    EXPECT_FALSE(RtISO8601::date(QString()).has_value());
    EXPECT_FALSE(RtISO8601::date(QStringLiteral("")).has_value());
}

TEST(RtISO8601Test, WritesUtcWithMillisecondsAndZ)
{
    const QDateTime paris = QDateTime::fromString(QStringLiteral("2025-06-01T10:00:00.007+02:00"), Qt::ISODateWithMs);
    EXPECT_EQ(RtISO8601::string(paris), QStringLiteral("2025-06-01T08:00:00.007Z"));
    EXPECT_EQ(RtISO8601::string(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)), QStringLiteral("1970-01-01T00:00:00.000Z"));
    // One millisecond before the epoch has to borrow from the second: -1 gives .999 of 23:59:59 on
    // the day before. The qint64 casts pick the overload that takes milliseconds.
    EXPECT_EQ(RtISO8601::string(qint64(-1)), QStringLiteral("1969-12-31T23:59:59.999Z"));
    EXPECT_EQ(RtISO8601::string(qint64(951868799999)), QStringLiteral("2000-02-29T23:59:59.999Z"));
    EXPECT_EQ(RtISO8601::string(qint64(-62135596800000)), QStringLiteral("0001-01-01T00:00:00.000Z"));
    EXPECT_EQ(RtISO8601::epochMs(QStringLiteral("2025-06-01T10:00:00.007+02:00")), qint64(1748764800007));
}

TEST(RtISO8601Test, WrittenTextsReadBackToTheSameInstant)
{
    // Holds both ends of the range, the first millisecond of year 1 and the last of year 9999, and
    // odd milliseconds that a cut to whole seconds would lose.
    for (const qint64 ms : {qint64(0), qint64(1748764800123), qint64(-62135596800000), qint64(253402300799999),
                            qint64(951825600001)}) {
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        const auto back = RtISO8601::date(RtISO8601::string(instant));
        ASSERT_TRUE(back.has_value()) << ms;
        EXPECT_EQ(back->toMSecsSinceEpoch(), ms);
    }
}

} // namespace
