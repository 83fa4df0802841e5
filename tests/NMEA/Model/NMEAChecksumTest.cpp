#include "NMEA/Model/NMEAChecksum.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

struct ChecksumCase
{
    std::string name;
    QString sentence;
    std::optional<bool> verdict;
    friend void PrintTo(const ChecksumCase &c, std::ostream *os) { *os << c.name; }
};

class NMEAChecksumTest : public ::testing::TestWithParam<ChecksumCase>
{
};

TEST_P(NMEAChecksumTest, Verdict)
{
    EXPECT_EQ(NMEAChecksum::isValid(GetParam().sentence), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, NMEAChecksumTest,
    ::testing::Values(
        ChecksumCase{"Valid", u"$GPGLL,4916.45,N,12311.12,W,225444,A*31"_s, true},
        ChecksumCase{"ValidAIS", u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"_s, true},
        ChecksumCase{"LowerCaseHex", u"$IIMTW,8.0,C*2b"_s, true},
        ChecksumCase{"UpperCaseLetterHex", u"$IIMTW,8.0,C*2B"_s, true},
        ChecksumCase{"DigitsOnly", u"$IIHDT,274.07,T*14"_s, true},
        ChecksumCase{"WrongChecksum", u"$GPGLL,4916.45,N,12311.12,W,225444,A*32"_s, false},
        ChecksumCase{"NoChecksum", u"$GPGLL,4916.45,N,12311.12,W,225444,A"_s, std::nullopt},
        ChecksumCase{"SingleDigit", u"$IIHDT,274.07,T*2"_s, false},
        ChecksumCase{"NotHex", u"$IIHDT,274.07,T*ZZ"_s, false},
        ChecksumCase{"Empty", u""_s, false},
        ChecksumCase{"BlankOnly", u" \r\n"_s, false},
        ChecksumCase{"NoLeader", u"GPGLL,4916.45,N*31"_s, false},
        ChecksumCase{"EmptyBodyZero", u"$*00"_s, true},
        ChecksumCase{"EmptyBodyNonZero", u"$*01"_s, false},
        ChecksumCase{"TrailingCharactersIgnored", u"$IIHDT,274.07,T*14xyz"_s, true},
        ChecksumCase{"SurroundingWhiteSpaceIgnored", u"  $IIHDT,274.07,T*14\r\n"_s, true},
        ChecksumCase{"LastStarCounts", u"$A*B*29"_s, true},
        ChecksumCase{"NonASCIIBodyUsesUtf8Bytes", u"$\u00e9*6a"_s, true},
        // "A" then U+0141: the UTF-8 bytes 41 C5 81 sum to 05, the UTF-16 units' low bytes to 00
        ChecksumCase{"WideCharacterUsesUtf8Bytes", u"$A\u0141*05"_s, true},
        ChecksumCase{"WideCharacterNotItsLowByte", u"$A\u0141*00"_s, false}),
    [](const auto &info) { return info.param.name; });
