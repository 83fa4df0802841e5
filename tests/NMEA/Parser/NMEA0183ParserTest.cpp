// The frame of a sentence and the shared field readers of the NMEA 0183 parser.
#include "NMEA/Parser/NMEA0183Parser.h"

#include "NMEA/Store/BoatDataStore.h"
#include "NMEATestSentences.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Qt::StringLiterals;
using NMEATestSentences::withChecksum;

namespace {

// Runs sentences through NMEA0183Parser::parse and checks the store, then calls the field readers
// (number, coordinate, utcDate, integer and the unit conversions) directly. parse is a free or
// static call that is handed the store and the time, so each test needs only a BoatDataStore of
// its own. The readers answer with an empty optional for text they refuse, which is what makes a
// sentence with a bad field fail as a whole. This fixed instant serves as the arrival time
// throughout.
const NMEAInstant kParserNow{1'700'000'000'000, 50'000};

struct SentenceFrameCase
{
    std::string name;
    QString sentence;
    // Drives all four checks of the test: a sentence either counts in full or leaves no trace.
    bool handled;
    friend void PrintTo(const SentenceFrameCase &c, std::ostream *os) { *os << c.name; }
};

class NMEA0183FrameTest : public ::testing::TestWithParam<SentenceFrameCase>
{
};

} // namespace

// The result, the true heading, the HDT count and the talker must agree. An unknown type thus
// leaves its talker unrecorded too, even if the frame is sound.
TEST_P(NMEA0183FrameTest, HandlesOnlyWellFramedSentencesOfKnownTypes)
{
    BoatDataStore store;
    const bool handled = NMEA0183Parser::parse(GetParam().sentence, store, kParserNow);
    EXPECT_EQ(handled, GetParam().handled);
    EXPECT_EQ(store.headingTrue().has_value(), handled);
    EXPECT_EQ(store.sentenceCounts().value(u"HDT"_s), handled ? 1 : 0);
    EXPECT_EQ(store.talkers().contains(u"HE"_s), handled);
}

// A missing checksum is accepted but a wrong one is not. The leader, the length of the address and
// its case all matter, and an address starting with `P` is proprietary, never a talker. The last
// rows go through the number reader: `0x1p4` is hexadecimal for 16, 1e308 still fits a double, and
// 1e999 overflows and makes the whole sentence fail.
INSTANTIATE_TEST_SUITE_P(
    Sentences, NMEA0183FrameTest,
    ::testing::Values(SentenceFrameCase{"WithChecksum", withChecksum(u"HEHDT,274.07,T"_s), true},
                      SentenceFrameCase{"WrongChecksum", u"$HEHDT,274.07,T*00"_s, false},
                      SentenceFrameCase{"WithoutChecksum", u"$HEHDT,274.07,T"_s, true},
                      SentenceFrameCase{"SpacesTagBlockAndLineEnd",
                                u"  \\s:gps1,c:1700000000*4B\\"_s + withChecksum(u"HEHDT,274.07,T"_s) + u"\r\n"_s, true},
                      SentenceFrameCase{"AISLeader", u"!HEHDT,274.07,T"_s, false},
                      SentenceFrameCase{"Proprietary", u"$PHHDT,274.07,T"_s, false},
                      SentenceFrameCase{"FourCharacterAddress", u"$HHDT,274.07,T"_s, false},
                      SentenceFrameCase{"UnknownType", u"$HEZZZ,274.07,T"_s, false},
                      SentenceFrameCase{"LowerCaseType", u"$HEhdt,274.07,T"_s, false},
                      SentenceFrameCase{"Empty", QString(), false},
                      SentenceFrameCase{"HeadingNotANumber", u"$HEHDT,abc,T"_s, false},
                      SentenceFrameCase{"HeadingInfinite", u"$HEHDT,inf,T"_s, false},
                      SentenceFrameCase{"HeadingNaN", u"$HEHDT,nan,T"_s, false},
                      SentenceFrameCase{"HeadingHex", u"$HEHDT,0x1p4,T"_s, true},
                      SentenceFrameCase{"HeadingHuge", u"$HEHDT,1e308,T"_s, true},
                      SentenceFrameCase{"HeadingOverflows", u"$HEHDT,1e999,T"_s, false}),
    [](const auto &info) { return info.param.name; });

// The same RMC sentence is accepted from two talkers and counted under one type. The talker is
// only recorded, as the source of the field and in the set of talkers.
TEST(NMEA0183ParserTest, TalkerPlaysNoPartInTheDispatch)
{
    BoatDataStore store;
    EXPECT_TRUE(NMEA0183Parser::parse(u"$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,"_s, store, kParserNow));
    EXPECT_EQ(store.meta(BoatField::Position)->source, u"GN"_s);
    EXPECT_TRUE(NMEA0183Parser::parse(u"$IIRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,"_s, store, kParserNow));
    EXPECT_EQ(store.sentenceCounts().value(u"RMC"_s), 2);
    EXPECT_EQ(store.talkers(), (QSet<QString>{u"GN"_s, u"II"_s}));
}

TEST(NMEA0183ParserTest, NumbersAreReadInTheCLocaleWhateverTheUserLanguage)
{
    // The tests run with LANG=fr_FR.UTF-8, where the decimal separator is a comma.
    EXPECT_EQ(NMEA0183Parser::number(u"12.5"_s), 12.5);
    EXPECT_FALSE(NMEA0183Parser::number(u"12,5"_s));
}

struct NumberCase
{
    std::string name;
    QString text;
    // Empty when the text has to be refused.
    std::optional<double> value;
    friend void PrintTo(const NumberCase &c, std::ostream *os) { *os << c.name; }
};

class NMEA0183NumberTest : public ::testing::TestWithParam<NumberCase>
{
};

// Compares exactly, without a tolerance, because the reader must round to the same double as
// strtod. It is stricter than strtod elsewhere: infinity, nan, trailing text and a leading line
// break are all refused.
TEST_P(NMEA0183NumberTest, ReadsLikeStrtodInTheCLocale)
{
    EXPECT_EQ(NMEA0183Parser::number(GetParam().text), GetParam().value);
}

// Spaces and tabs around the number are dropped, but a line break is not. Hexadecimal is read, so
// `0x10` is 16. The text with an embedded NUL is refused, where a C string would end after the 5
// and pass. In the last row, a 1 with 400 zeros lies beyond the largest double, about 1.8e308, and
// must give no value instead of infinity.
INSTANTIATE_TEST_SUITE_P(Texts, NMEA0183NumberTest,
                         ::testing::Values(NumberCase{"Padded", u" 12.5 "_s, 12.5},
                                           NumberCase{"Tabs", u"\t7\t"_s, 7.0},
                                           NumberCase{"Negative", u"-0.5"_s, -0.5},
                                           NumberCase{"Plus", u"+3"_s, 3.0},
                                           NumberCase{"Exponent", u"1e2"_s, 100.0},
                                           NumberCase{"Hexadecimal", u"0x10"_s, 16.0},
                                           NumberCase{"Empty", QString(), std::nullopt},
                                           NumberCase{"Blank", u"  "_s, std::nullopt},
                                           NumberCase{"Letters", u"abc"_s, std::nullopt},
                                           NumberCase{"TwoDots", u"1.2.3"_s, std::nullopt},
                                           NumberCase{"Infinity", u"inf"_s, std::nullopt},
                                           NumberCase{"NotANumber", u"nan"_s, std::nullopt},
                                           NumberCase{"LeadingLineBreak", u"\n5"_s, std::nullopt},
                                           NumberCase{"TrailingGarbage", u"5kn"_s, std::nullopt},
                                           NumberCase{"NonAscii", u"5\u00b0"_s, std::nullopt},
                                           NumberCase{"EmbeddedNul", u"5\u0000"_s, std::nullopt},
                                           NumberCase{"LeadingPoint", u"-.5"_s, -0.5},
                                           NumberCase{"TrailingPoint", u"5."_s, 5.0},
                                           NumberCase{"PointOnly", u"."_s, std::nullopt},
                                           NumberCase{"SignOnly", u"-"_s, std::nullopt},
                                           NumberCase{"TwoSigns", u"+-5"_s, std::nullopt},
                                           NumberCase{"PointAndExponent", u"1.e2"_s, 100.0},
                                           NumberCase{"RoundedAsStrtod", u"0.1000000000000000055511151231257827"_s,
                                                      0.1},
                                           NumberCase{"BeyondDoubles", u"1"_s + QString(400, u'0'), std::nullopt}),
                         [](const auto &info) { return info.param.name; });

// One row of the coordinate table: the two text fields as they stand in a sentence, the axis that
// sets the limit, and the signed result, empty if refused.
struct CoordinateCase
{
    std::string name;
    QString value;
    QString hemisphere;
    NMEA0183Parser::Axis axis;
    std::optional<double> degrees;
    friend void PrintTo(const CoordinateCase &c, std::ostream *os) { *os << c.name; }
};

class NMEA0183CoordinateTest : public ::testing::TestWithParam<CoordinateCase>
{
};

TEST_P(NMEA0183CoordinateTest, ReadsDegreesAndMinutes)
{
    const CoordinateCase &c = GetParam();
    const std::optional<double> degrees = NMEA0183Parser::coordinate(c.value, c.hemisphere, c.axis);
    // Fatal, so that a mismatch stops here: past this line both optionals are filled or both are
    // empty, and dereferencing the expected one is valid.
    ASSERT_EQ(degrees.has_value(), c.degrees.has_value());
    if (degrees) {
        EXPECT_NEAR(*degrees, *c.degrees, 1e-9);
    }
}

constexpr NMEA0183Parser::Axis kLatitude = NMEA0183Parser::Axis::Latitude;
constexpr NMEA0183Parser::Axis kLongitude = NMEA0183Parser::Axis::Longitude;

// The two digits before the point start the minutes, and what precedes them is degrees: `4916.45`
// is 49 + 16.45 / 60, about 49.274167. `16.45` has no degrees left and is refused, as are 60
// minutes. The limit comes from the axis and not from the letter, so 91° with `E` still fails as a
// latitude, while exactly 180° passes as a longitude. The hemisphere must be a single known letter
// in either case; S and W make the result negative.
INSTANTIATE_TEST_SUITE_P(
    Values, NMEA0183CoordinateTest,
    ::testing::Values(CoordinateCase{"North", u"4916.45"_s, u"N"_s, kLatitude, 49.0 + 16.45 / 60},
                      CoordinateCase{"West", u"12311.12"_s, u"W"_s, kLongitude, -(123.0 + 11.12 / 60)},
                      CoordinateCase{"LowerCaseSouth", u"4916.45"_s, u"s"_s, kLatitude, -(49.0 + 16.45 / 60)},
                      CoordinateCase{"LowerCaseWest", u"12311.12"_s, u"w"_s, kLongitude, -(123.0 + 11.12 / 60)},
                      CoordinateCase{"LowerCaseNorth", u"4916.45"_s, u"n"_s, kLatitude, 49.0 + 16.45 / 60},
                      CoordinateCase{"LowerCaseEast", u"12311.12"_s, u"e"_s, kLongitude, 123.0 + 11.12 / 60},
                      CoordinateCase{"NoFraction", u"4916"_s, u"N"_s, kLatitude, 49.0 + 16.0 / 60},
                      CoordinateCase{"ShortIntegerPart", u"16.45"_s, u"N"_s, kLatitude, std::nullopt},
                      CoordinateCase{"SixtyMinutes", u"4960.00"_s, u"N"_s, kLatitude, std::nullopt},
                      CoordinateCase{"LatitudePast90", u"9100.00"_s, u"N"_s, kLatitude, std::nullopt},
                      CoordinateCase{"LatitudePast90WithAnEastLetter", u"9100.00"_s, u"E"_s, kLatitude, std::nullopt},
                      CoordinateCase{"LatitudeWithoutHemisphere", u"4916.45"_s, QString(), kLatitude, std::nullopt},
                      CoordinateCase{"LongitudeAllows91", u"09100.00"_s, u"E"_s, kLongitude, 91.0},
                      CoordinateCase{"LongitudeAllows180", u"18000.00"_s, u"W"_s, kLongitude, -180.0},
                      CoordinateCase{"LongitudePast180", u"18100.00"_s, u"E"_s, kLongitude, std::nullopt},
                      CoordinateCase{"LongitudeWithoutHemisphere", u"17959.00"_s, QString(), kLongitude, std::nullopt},
                      CoordinateCase{"UnknownLetter", u"4916.45"_s, u"X"_s, kLatitude, std::nullopt},
                      CoordinateCase{"LetterAndMore", u"4916.45"_s, u"NS"_s, kLatitude, std::nullopt},
                      CoordinateCase{"Empty", QString(), u"N"_s, kLatitude, std::nullopt},
                      CoordinateCase{"NotANumber", u"nan00.0"_s, u"N"_s, kLatitude, std::nullopt},
                      CoordinateCase{"InfiniteDegrees", u"inf00.0"_s, u"E"_s, kLongitude, std::nullopt},
                      CoordinateCase{"Letters", u"ab12.5"_s, u"N"_s, kLatitude, std::nullopt},
                      CoordinateCase{"Huge", QString(300, u'9'), u"N"_s, kLatitude, std::nullopt}),
    [](const auto &info) { return info.param.name; });

// Years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, so `80` is 1980 and `79` is 2079.
// The date must have exactly six digits, in the order day, month, year.
TEST(NMEA0183ParserTest, UtcDatesFollowTheTwoDigitYearRule)
{
    using NMEA0183Parser::utcDate;
    EXPECT_EQ(utcDate(u"123519"_s, u"230394"_s), QDateTime(QDate(1994, 3, 23), QTime(12, 35, 19), Qt::UTC));
    EXPECT_EQ(utcDate(u"000000"_s, u"010180"_s)->date().year(), 1980);
    EXPECT_EQ(utcDate(u"000000"_s, u"010179"_s)->date().year(), 2079);
    EXPECT_FALSE(utcDate(u"123519"_s, u"23039"_s));
    EXPECT_FALSE(utcDate(u"123519"_s, u"2303944"_s));
    EXPECT_FALSE(utcDate(u"12351"_s, u"230394"_s));
    // The fraction of a second is kept: `.50` becomes 500 ms.
    EXPECT_EQ(utcDate(u"123519.50"_s, u"230394"_s), QDateTime(QDate(1994, 3, 23), QTime(12, 35, 19, 500), Qt::UTC));
    EXPECT_FALSE(utcDate(u"1234inf"_s, u"230394"_s));
    EXPECT_FALSE(utcDate(u"1234nan"_s, u"230394"_s));
    // `1e300` in the place of the seconds is a valid number, but no valid time; it has to be
    // refused before it is turned into an integer.
    EXPECT_FALSE(utcDate(u"12341e300"_s, u"230394"_s));
    // Zeros mark a date the receiver does not know yet.
    EXPECT_FALSE(utcDate(u"123519"_s, u"000000"_s));
    // A zero day or a zero month is enough to refuse the date. This check matters because the
    // rollover below would otherwise turn it into a day of the month before.
    EXPECT_FALSE(utcDate(u"123519"_s, u"000394"_s));
    EXPECT_FALSE(utcDate(u"123519"_s, u"230094"_s));
    // Out-of-range parts roll over as on a calendar.
    EXPECT_EQ(utcDate(u"000000"_s, 32, 1, 2024), QDateTime(QDate(2024, 2, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(utcDate(u"000000"_s, 1, 13, 2024), QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
}

// Knots are the common unit. 10 km/h is 10 / 1.852, about 5.4 kn; the `M` and `S` rows use the
// factors 1.943844 and 0.868976, and an unknown unit leaves the value unchanged, just as `N` does.
TEST(NMEA0183ParserTest, WindSpeedsAndCrossTrackConvert)
{
    using NMEA0183Parser::signedXTE;
    using NMEA0183Parser::windSpeedToKnots;
    EXPECT_NEAR(windSpeedToKnots(10, u"K"), 5.399568, 1e-6);
    EXPECT_DOUBLE_EQ(windSpeedToKnots(10, u"M"), 19.43844);
    EXPECT_DOUBLE_EQ(windSpeedToKnots(10, u"S"), 8.68976);
    EXPECT_DOUBLE_EQ(windSpeedToKnots(10, u"N"), 10);
    EXPECT_DOUBLE_EQ(windSpeedToKnots(10, u"X"), 10);
    EXPECT_DOUBLE_EQ(signedXTE(0.5, u"L", u"N"), 0.5);
    EXPECT_DOUBLE_EQ(signedXTE(0.5, u"R", u"N"), -0.5);
    // Only `L` gives a positive error. Every other direction tried here, even an empty one, comes
    // out negative.
    EXPECT_DOUBLE_EQ(signedXTE(0.5, u"", u"N"), -0.5);
    // Kilometres are converted to nautical miles before the sign is applied: 1.852 km is 1.
    EXPECT_DOUBLE_EQ(signedXTE(1.852, u"L", u"K"), 1.0);
}

// Stricter than number(), which drops surrounding blanks and takes a fraction. A leading zero does
// not mean octal, so `08` is 8.
TEST(NMEA0183ParserTest, IntegersTakeOnlyASignAndDigits)
{
    using NMEA0183Parser::integer;
    EXPECT_EQ(integer(u"08"_s), 8);
    EXPECT_EQ(integer(u"-3"_s), -3);
    EXPECT_EQ(integer(u"+3"_s), 3);
    EXPECT_FALSE(integer(u""_s));
    EXPECT_FALSE(integer(u"-"_s));
    EXPECT_FALSE(integer(u" 8"_s));
    EXPECT_FALSE(integer(u"8.0"_s));
    // Larger than a 32-bit int can hold (2 147 483 647): refused, not wrapped.
    EXPECT_FALSE(integer(u"99999999999"_s));
}

// Covers a heading field that is empty and one that is missing, which must not be read past the
// end. The frame is good in both cases, so this shows that a sentence is counted only after its
// fields have been accepted, and that listeners are not woken for nothing.
TEST(NMEA0183ParserTest, ARejectedSentenceNotifiesNobody)
{
    BoatDataStore store;
    QSignalSpy counts(&store, &BoatDataStore::sentenceCountsChanged);
    QSignalSpy heading(&store, &BoatDataStore::headingChanged);
    EXPECT_FALSE(NMEA0183Parser::parse(u"$HEHDT,,T"_s, store, kParserNow));
    EXPECT_FALSE(NMEA0183Parser::parse(u"$HEHDT"_s, store, kParserNow));
    EXPECT_EQ(counts.count(), 0);
    EXPECT_EQ(heading.count(), 0);
    EXPECT_FALSE(store.meta(BoatField::HeadingTrue));
}
