// The logbook document's shared pieces: its palette, file names, UTC offsets and dates.

#include "Logbook/LogbookPDF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// 3 June 2025, 08:00 in Paris (06:00 UTC): the same day in any zone a test machine runs in.
constexpr qint64 kJuneMorning = 1748930400000;

/** Pins the locale the document writes its dates in, and puts the previous one back. */
class PDFLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(u"fr_FR"_s)); }
    void TearDown() override { QLocale::setDefault(previous); }

private:
    // Default construction copies the default locale of that moment. The fixture is built before
    // SetUp runs, so this holds the locale from before French was set, and TearDown can restore it
    // even when a test body has set another one.
    QLocale previous;
};

struct FileNameCase
{
    std::string name;
    QString vessel;
    QString fileName;
    // GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
    // messages in place of the raw bytes of the struct.
    friend void PrintTo(const FileNameCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookPDFFileNameTest : public ::testing::TestWithParam<FileNameCase>
{
};

// The date is held at kJuneMorning, so the cases differ only in how the vessel's name is folded.
TEST_P(LogbookPDFFileNameTest, FoldsTheVesselIntoLowerAsciiWords)
{
    EXPECT_EQ(LogbookPDF::fileName(GetParam().vessel, kJuneMorning), GetParam().fileName);
}

// Accents and cedillas lose their marks, while runs of other characters become one hyphen, dropped
// at the ends: "  Ma -- Belle !! 2 " gives "ma-belle-2". A letter with no Latin base goes too, so
// "Ωmega" leaves "mega". The word "navire" stands in for an empty name only: "***" is not empty,
// folds to nothing and leaves two hyphens in a row. The last argument names the tests, and
// GoogleTest needs those names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Vessels, LogbookPDFFileNameTest,
    ::testing::Values(FileNameCase{"Accents", u"Étoile de Mer"_s, u"livre-de-bord-etoile-de-mer-2025-06-03.pdf"_s},
                      FileNameCase{"Apostrophe", u"L'Aventure II"_s, u"livre-de-bord-l-aventure-ii-2025-06-03.pdf"_s},
                      FileNameCase{"Cedilla", u"Garçon"_s, u"livre-de-bord-garcon-2025-06-03.pdf"_s},
                      FileNameCase{"Empty", QString(), u"livre-de-bord-navire-2025-06-03.pdf"_s},
                      FileNameCase{"SeparatorsOnly", u"***"_s, u"livre-de-bord--2025-06-03.pdf"_s},
                      FileNameCase{"SeparatorRuns", u"  Ma -- Belle !! 2 "_s, u"livre-de-bord-ma-belle-2-2025-06-03.pdf"_s},
                      FileNameCase{"NonLatin", u"Ωmega 7"_s, u"livre-de-bord-mega-7-2025-06-03.pdf"_s},
                      FileNameCase{"Emoji", u"⛵ Vent 🌊 Arrière"_s, u"livre-de-bord-vent-arriere-2025-06-03.pdf"_s},
                      FileNameCase{"RightToLeft", u"بحر Sea"_s, u"livre-de-bord-sea-2025-06-03.pdf"_s}),
    [](const auto &info) { return info.param.name; });

struct OffsetCase
{
    std::string name;
    QByteArray zone;
    // Milliseconds since the epoch, in UTC. The label depends on it because a zone's offset
    // changes over the year.
    qint64 at;
    QString label;
    friend void PrintTo(const OffsetCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookPDFOffsetTest : public ::testing::TestWithParam<OffsetCase>
{
};

// The label comes from the zone and the instant together: Europe/Paris is UTC+1 at kBeforeChange
// and UTC+2 two minutes later.
TEST_P(LogbookPDFOffsetTest, NamesTheOffsetAtTheInstant)
{
    EXPECT_EQ(LogbookPDF::utcOffsetLabel(QTimeZone(GetParam().zone), GetParam().at), GetParam().label);
}

// 30 March 2025 00:59 and 01:01 UTC: either side of the spring change in Europe.
constexpr qint64 kBeforeChange = 1743296340000;
constexpr qint64 kAfterChange = 1743296460000;

// Minutes appear only when they are not zero, and a zero offset is plain "UTC". An offset of 30
// seconds is not zero, so it keeps its sign and hour as "UTC+0". Thirty days before kBeforeChange
// is 28 February, when Newfoundland is still on winter time; the LL suffix matters there, as 30 *
// 86400000 overflows a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Zones, LogbookPDFOffsetTest,
    ::testing::Values(OffsetCase{"Utc", "UTC", kJuneMorning, u"UTC"_s},
                      OffsetCase{"LondonSummerIsAnHour", "Europe/London", kJuneMorning, u"UTC+1"_s},
                      OffsetCase{"ParisSummer", "Europe/Paris", kJuneMorning, u"UTC+2"_s},
                      OffsetCase{"ParisBeforeTheChange", "Europe/Paris", kBeforeChange, u"UTC+1"_s},
                      OffsetCase{"ParisAfterTheChange", "Europe/Paris", kAfterChange, u"UTC+2"_s},
                      OffsetCase{"NewfoundlandWinter", "America/St_Johns", kBeforeChange - 30 * 86400000LL, u"UTC-3:30"_s},
                      OffsetCase{"Kathmandu", "Asia/Kathmandu", kJuneMorning, u"UTC+5:45"_s},
                      OffsetCase{"FixedMinusThreeHalf", "UTC-03:30", kJuneMorning, u"UTC-3:30"_s},
                      OffsetCase{"SecondsUnderAMinuteDropped", "UTC+00:00:30", kJuneMorning, u"UTC+0"_s}),
    [](const auto &info) { return info.param.name; });

struct DateCase
{
    std::string name;
    QByteArray zone;
    qint64 at;
    QString full;
    QString dateTime;
    friend void PrintTo(const DateCase &c, std::ostream *os) { *os << c.name; }
};

// PDFLocaleTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LogbookPDFDateTest : public PDFLocaleTest, public ::testing::WithParamInterface<DateCase>
{
};

TEST_P(LogbookPDFDateTest, WritesInTheExportZone)
{
    // The locale must be pinned before this line, which SetUp has done, so that the result is the
    // same whether the formatters read it when built or when used.
    const LogbookPDFFormatters formatters(QTimeZone(GetParam().zone));
    EXPECT_EQ(formatters.full(GetParam().at), GetParam().full);
    EXPECT_EQ(formatters.dateTime(GetParam().at), GetParam().dateTime);
}

// Each expected time is the instant plus the zone's offset. For Newfoundland, six hours before
// kJuneMorning is midnight UTC on 3 June, and its summer offset of -2:30 gives 21:30 on 2 June, so
// the day changes as well as the hour. An unknown zone name makes an invalid QTimeZone, for which
// the formatters write UTC.
INSTANTIATE_TEST_SUITE_P(
    Zones, LogbookPDFDateTest,
    ::testing::Values(DateCase{"Paris", "Europe/Paris", kJuneMorning, u"03/06/2025 08:00"_s, u"03/06 08:00"_s},
                      DateCase{"Utc", "UTC", kJuneMorning, u"03/06/2025 06:00"_s, u"03/06 06:00"_s},
                      DateCase{"NewfoundlandDayBefore", "America/St_Johns", kJuneMorning - 6 * 3600000LL,
                               u"02/06/2025 21:30"_s, u"02/06 21:30"_s},
                      DateCase{"Kathmandu", "Asia/Kathmandu", kJuneMorning, u"03/06/2025 11:45"_s, u"03/06 11:45"_s},
                      DateCase{"FixedOffset", "UTC-03:30", kJuneMorning, u"03/06/2025 02:30"_s, u"03/06 02:30"_s},
                      DateCase{"ParisAfterTheChange", "Europe/Paris", kAfterChange, u"30/03/2025 03:01"_s,
                               u"30/03 03:01"_s},
                      DateCase{"UnknownZoneIsUtc", "Nowhere/Atlantis", kJuneMorning, u"03/06/2025 06:00"_s,
                               u"03/06 06:00"_s}),
    [](const auto &info) { return info.param.name; });

TEST_F(PDFLocaleTest, DatesFollowTheCurrentLocale)
{
    // Replaces the French locale set by SetUp; TearDown still restores the one from before the
    // test.
    QLocale::setDefault(QLocale(u"en_US"_s));
    const LogbookPDFFormatters formatters(QTimeZone("UTC"));
    // 14:00 UTC, an afternoon hour, because a morning one could not tell a 24-hour clock from a
    // 12-hour one. The day and month swap places with the locale, but the clock stays at 24 hours.
    const QString afternoon = formatters.full(kJuneMorning + 8 * 3600000LL);
    EXPECT_TRUE(afternoon.startsWith(u"06/03/2025"_s)) << afternoon.toStdString();
    EXPECT_FALSE(afternoon.contains(u"PM"_s)) << afternoon.toStdString();
}

struct NumCase
{
    std::string name;
    // Empty when there is no measurement, which is written as a dash and not as zero.
    std::optional<double> value;
    int decimals;
    QString french;
    friend void PrintTo(const NumCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookPDFNumTest : public PDFLocaleTest, public ::testing::WithParamInterface<NumCase>
{
};

TEST_P(LogbookPDFNumTest, FixedDecimalsHalvesToEven)
{
    EXPECT_EQ(LogbookPDF::num(GetParam().value, GetParam().decimals), GetParam().french);
}

// 2.25 is exact in binary, a true tie, and goes to the even digit: "2,2" where rounding half up
// would give "2,3". -0.04 rounds to zero and must lose its minus sign. NaN and the infinities
// share the dash of an absent value, and thousands are left ungrouped.
INSTANTIATE_TEST_SUITE_P(
    Values, LogbookPDFNumTest,
    ::testing::Values(NumCase{"OneDecimal", 12.34, 1, u"12,3"_s},
                      NumCase{"NoGrouping", 1234.5, 1, u"1234,5"_s},
                      NumCase{"TieToEvenDown", 2.25, 1, u"2,2"_s},
                      NumCase{"TieToEvenUp", 2.35, 1, u"2,4"_s},
                      NumCase{"ZerosKept", 3, 2, u"3,00"_s},
                      NumCase{"Whole", 7.5, 0, u"8"_s},
                      NumCase{"Negative", -4.56, 1, u"-4,6"_s},
                      NumCase{"TinyNegativeIsZero", -0.04, 1, u"0,0"_s},
                      NumCase{"Absent", std::nullopt, 1, u"-"_s},
                      NumCase{"NotANumber", std::nan(""), 1, u"-"_s},
                      NumCase{"Infinite", -std::numeric_limits<double>::infinity(), 1, u"-"_s}),
    [](const auto &info) { return info.param.name; });

TEST_F(PDFLocaleTest, NumbersFollowTheCurrentLocale)
{
    QLocale::setDefault(QLocale(u"en_US"_s));
    EXPECT_EQ(LogbookPDF::num(1234.5, 1), u"1234.5"_s);
}

struct DurationCase
{
    std::string name;
    // A double, so that fractions and negative durations can be passed.
    double ms;
    QString label;
    friend void PrintTo(const DurationCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookPDFDurationTest : public ::testing::TestWithParam<DurationCase>
{
};

TEST_P(LogbookPDFDurationTest, MinutesThenHours)
{
    EXPECT_EQ(LogbookPDF::durationLabel(GetParam().ms), GetParam().label);
}

// The value is rounded to whole minutes before it is split into hours. That is why 59 min 30 s
// becomes 60 minutes and reads "1 h 00", not "60 min". Halves go away from zero, unlike the ties
// in num: 0.5 minute gives 1 and -1.5 gives -2. Minutes are padded to two digits only after an
// hour, and hours run on past 24.
INSTANTIATE_TEST_SUITE_P(
    Durations, LogbookPDFDurationTest,
    ::testing::Values(DurationCase{"Zero", 0, u"0 min"_s},
                      DurationCase{"HalfMinuteRoundsUp", 30000, u"1 min"_s},
                      DurationCase{"JustUnderAnHour", 59 * 60000.0 + 29999, u"59 min"_s},
                      DurationCase{"HourFromRounding", 59 * 60000.0 + 30000, u"1 h 00"_s},
                      DurationCase{"PaddedMinutes", 125 * 60000.0, u"2 h 05"_s},
                      DurationCase{"NoDayUnit", (25 * 60 + 30) * 60000.0, u"25 h 30"_s},
                      DurationCase{"Negative", -5 * 60000.0, u"-5 min"_s},
                      DurationCase{"NegativeHalfAwayFromZero", -90000, u"-2 min"_s}),
    [](const auto &info) { return info.param.name; });

TEST(LogbookPDFPaletteTest, IsOpaqueRgb)
{
    EXPECT_EQ(LogbookPDF::ink.name(), u"#10213b"_s);
    EXPECT_EQ(LogbookPDF::muted.name(), u"#64748b"_s);
    EXPECT_EQ(LogbookPDF::line.name(), u"#d7dee6"_s);
    EXPECT_EQ(LogbookPDF::amber.name(), u"#b45309"_s);
    EXPECT_EQ(LogbookPDF::red.name(), u"#b91c1c"_s);
    // QColor::name() writes only red, green and blue by default, so the alpha needs a check of its
    // own.
    EXPECT_EQ(LogbookPDF::red.alpha(), 255);
}

} // namespace
