/*
 * Checks how a Range header is read against a file size and how the result is written as a
 * Content-Range value. Each row of the first table goes through ByteRange::parse, and one shared
 * body compares the outcome with the row, so a new reading rule needs a new row and no new code.
 * The second table parses a header and formats the range against the same size, which ties the two
 * steps together.
 */
#include "Http/ByteRange.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = ByteRange::Kind;

struct ByteRangeCase
{
    // Ends up in the test's name through the generator below the table, so GoogleTest needs it
    // unique and made of letters, digits or underscores.
    std::string name;
    std::string header;
    std::uint64_t size;
    Kind kind;
    // Both bounds are inclusive. Rows that are not a Span leave them at zero, since the test does
    // not look at them there.
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    bool several = false;
    // GoogleTest finds this function by argument-dependent lookup and prints the case's name on a
    // failure instead of the struct's raw bytes.
    friend void PrintTo(const ByteRangeCase &c, std::ostream *os) { *os << c.name; }
};

class ByteRangeTest : public ::testing::TestWithParam<ByteRangeCase>
{
};

TEST_P(ByteRangeTest, ReadsTheFirstRangeAgainstTheFileSize)
{
    const ByteRangeCase &row = GetParam();
    const ByteRange range = ByteRange::parse(row.header, row.size);
    EXPECT_EQ(range.kind, row.kind);
    EXPECT_EQ(range.several, row.several);
    if (row.kind == Kind::Span) {
        EXPECT_EQ(range.first, row.first);
        EXPECT_EQ(range.last, row.last);
        // With inclusive bounds the length needs the + 1: 0-99 holds 99 - 0 + 1 = 100 bytes, and
        // 999-999 holds one.
        EXPECT_EQ(range.length(), row.last - row.first + 1);
    }
}

constexpr std::uint64_t kRangeFile = 1000;

// A well-formed range that selects no byte is Unsatisfiable, while a header that cannot be read,
// or runs backwards, is Absent. A suffix counts from the end: -100 of 1000 bytes starts at 1000 -
// 100 = 900. Numbers too large for 64 bits are still numbers: 99999999999999999999 is past the end
// as a start, but as an end or a suffix it is cut to the file, giving 0-999.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ByteRangeTest,
    ::testing::Values(
        ByteRangeCase{"FirstToLast", "bytes=0-99", kRangeFile, Kind::Span, 0, 99},
        ByteRangeCase{"OneByte", "bytes=999-999", kRangeFile, Kind::Span, 999, 999},
        ByteRangeCase{"OpenEnded", "bytes=900-", kRangeFile, Kind::Span, 900, 999},
        ByteRangeCase{"EndPastTheFile", "bytes=900-5000", kRangeFile, Kind::Span, 900, 999},
        ByteRangeCase{"Suffix", "bytes=-100", kRangeFile, Kind::Span, 900, 999},
        ByteRangeCase{"SuffixLongerThanTheFile", "bytes=-5000", kRangeFile, Kind::Span, 0, 999},
        ByteRangeCase{"SeveralTakesTheFirst", "bytes=0-9,20-29", kRangeFile, Kind::Span, 0, 9, true},
        ByteRangeCase{"EmptyItemsSkipped", "bytes=,5-9,", kRangeFile, Kind::Span, 5, 9},
        ByteRangeCase{"BlanksAroundItems", "bytes= 5-9 , 20-29", kRangeFile, Kind::Span, 5, 9, true},
        ByteRangeCase{"StartAtTheEnd", "bytes=1000-", kRangeFile, Kind::Unsatisfiable},
        ByteRangeCase{"StartPastTheEnd", "bytes=5000-6000", kRangeFile, Kind::Unsatisfiable},
        ByteRangeCase{"EmptySuffix", "bytes=-0", kRangeFile, Kind::Unsatisfiable},
        ByteRangeCase{"EmptyFile", "bytes=0-9", 0, Kind::Unsatisfiable},
        ByteRangeCase{"SuffixOfAnEmptyFile", "bytes=-5", 0, Kind::Unsatisfiable},
        ByteRangeCase{"HugeStart", "bytes=99999999999999999999-", kRangeFile, Kind::Unsatisfiable},
        ByteRangeCase{"HugeEnd", "bytes=0-99999999999999999999999", kRangeFile, Kind::Span, 0, 999},
        ByteRangeCase{"HugeSuffix", "bytes=-99999999999999999999", kRangeFile, Kind::Span, 0, 999},
        ByteRangeCase{"LargestStart", "bytes=18446744073709551615-", kRangeFile, Kind::Unsatisfiable},
        ByteRangeCase{"Backwards", "bytes=500-400", kRangeFile, Kind::Absent},
        ByteRangeCase{"DashAlone", "bytes=-", kRangeFile, Kind::Absent},
        ByteRangeCase{"NoDash", "bytes=5", kRangeFile, Kind::Absent},
        ByteRangeCase{"ThreePieces", "bytes=1-2-3", kRangeFile, Kind::Absent},
        ByteRangeCase{"Letters", "bytes=abc-", kRangeFile, Kind::Absent},
        ByteRangeCase{"LettersInTheEnd", "bytes=5-x", kRangeFile, Kind::Absent},
        ByteRangeCase{"Signed", "bytes=+1-5", kRangeFile, Kind::Absent},
        ByteRangeCase{"NegativeEnd", "bytes=1--5", kRangeFile, Kind::Absent},
        ByteRangeCase{"BlankInsideANumber", "bytes=1 0-20", kRangeFile, Kind::Absent},
        ByteRangeCase{"OtherUnit", "items=0-10", kRangeFile, Kind::Absent},
        ByteRangeCase{"UnitInCapitals", "Bytes=0-9", kRangeFile, Kind::Absent},
        ByteRangeCase{"NothingAfterTheUnit", "bytes=", kRangeFile, Kind::Absent},
        ByteRangeCase{"CommasAlone", "bytes=,,", kRangeFile, Kind::Absent},
        ByteRangeCase{"Empty", "", kRangeFile, Kind::Absent}),
    [](const auto &info) { return info.param.name; });

struct ContentRangeCase
{
    std::string name;
    std::string header;
    std::string value;
    friend void PrintTo(const ContentRangeCase &c, std::ostream *os) { *os << c.name; }
};

class ContentRangeTest : public ::testing::TestWithParam<ContentRangeCase>
{
};

TEST_P(ContentRangeTest, NamesTheBytesSentOrTheSizeAlone)
{
    // The size goes in twice, once to resolve the range and once to print it, and must be the same
    // both times. An unsatisfiable range has no bounds to print, so a star stands in their place
    // before the size.
    EXPECT_EQ(ByteRange::parse(GetParam().header, kRangeFile).contentRange(kRangeFile), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, ContentRangeTest,
                         ::testing::Values(ContentRangeCase{"Span", "bytes=-100", "bytes 900-999/1000"},
                                           ContentRangeCase{"Unsatisfiable", "bytes=1000-", "bytes */1000"}),
                         [](const auto &info) { return info.param.name; });

} // namespace
