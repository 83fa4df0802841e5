/*
 * Drives a JSONWriter call by call and compares the bytes that take() hands over with the expected
 * JSON text. Numbers run through a table of cases: each is written alone in an array, then parsed
 * back with JSONValue, so both the text and the value are checked. The remaining tests cover
 * separators, ready-made text, integers, floating numbers, growth and failure. Failure covers the
 * whole text: once a number has no JSON form, failed() is true and take() gives a bare null.
 */
#include "Core/JSONWriter.h"

#include "Core/JSONValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

struct WriterNumberCase
{
    std::string name;
    double value;
    // Includes the brackets of the array around the number; the non-finite rows hold a bare null,
    // since the brackets are lost too.
    const char *text; ///< the whole text of [value]
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
    // struct's raw bytes.
    friend void PrintTo(const WriterNumberCase &c, std::ostream *os) { *os << c.name; }
};

class JSONWriterNumberTest : public ::testing::TestWithParam<WriterNumberCase>
{
};

TEST_P(JSONWriterNumberTest, WritesTheShortestTextThatReadsBack)
{
    const WriterNumberCase &row = GetParam();
    JSONWriter writer;
    writer.beginArray();
    writer.number(row.value);
    writer.endArray();
    // Read before take(), so the check does not depend on the state take() leaves the writer in.
    const bool failed = writer.failed();
    const QByteArray text = writer.take();
    EXPECT_EQ(text, QByteArray(row.text));
    // A row that succeeds starts with a bracket, so a bare null can only come from a failure, and
    // a failure must give nothing else.
    EXPECT_EQ(failed, text == "null");
    if (failed)
        return;
    const std::optional<JSONValue> back = JSONValue::from(text);
    ASSERT_TRUE(back && back->asArray() && back->asArray()->size() == 1);
    const double read = *back->asArray()->front().asDouble();
    EXPECT_EQ(read, row.value);
    // -0.0 == 0.0 holds, so the comparison above would pass with the sign lost; only the sign bit
    // tells them apart.
    EXPECT_EQ(std::signbit(read), std::signbit(row.value));
}

constexpr double kWriterInfinity = std::numeric_limits<double>::infinity();

// Whole values print without a point (42 gives 42) until the exponent form takes over, as at 1e21.
// On the small side 0.001 stays fixed while 0.0001 becomes 1e-04. The row name becomes the test's
// suffix, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Numbers, JSONWriterNumberTest,
    ::testing::Values(WriterNumberCase{"Zero", 0.0, "[0]"},
                      WriterNumberCase{"NegativeZeroKeepsItsSign", -0.0, "[-0.0]"},
                      WriterNumberCase{"Integer", 42, "[42]"},
                      WriterNumberCase{"NegativeInteger", -7, "[-7]"},
                      WriterNumberCase{"EpochMillisecondsStayIntegers", 1'700'000'000'000, "[1700000000000]"},
                      WriterNumberCase{"LargestExactInteger", 9007199254740992.0, "[9007199254740992]"},
                      WriterNumberCase{"BeyondExactIntegers", 1e21, "[1e+21]"},
                      WriterNumberCase{"Fraction", 0.8, "[0.8]"},
                      WriterNumberCase{"NegativeFraction", -3.25, "[-3.25]"},
                      WriterNumberCase{"FullPrecision", 47.123456789012344, "[47.123456789012344]"},
                      WriterNumberCase{"NegativeLongitude", -3.8200000000000003, "[-3.8200000000000003]"},
                      WriterNumberCase{"Tiny", 1e-7, "[1e-07]"},
                      // numbers of at most six decimals, written from their millionths
                      WriterNumberCase{"AMillionthOfADegree", 47.689501, "[47.689501]"},
                      WriterNumberCase{"TrailingZerosDropped", -3.9, "[-3.9]"},
                      WriterNumberCase{"AThousandthStaysFixed", 0.001, "[0.001]"},
                      WriterNumberCase{"NegativeThousandth", -0.0015, "[-0.0015]"},
                      WriterNumberCase{"UnderAThousandthTakesAnExponent", 0.0001, "[1e-04]"},
                      WriterNumberCase{"AMillionthItself", 0.000001, "[1e-06]"},
                      WriterNumberCase{"JustUnderAThousandMillion", 999'999'999.999999, "[999999999.999999]"},
                      WriterNumberCase{"AThousandMillionAndAHalf", 1'000'000'000.5, "[1000000000.5]"},
                      WriterNumberCase{"SevenDecimals", 47.1234567, "[47.1234567]"},
                      WriterNumberCase{"SmallestSubnormal", 5e-324, "[5e-324]"},
                      WriterNumberCase{"NaNLeavesNoText", std::nan(""), "null"},
                      WriterNumberCase{"InfinityLeavesNoText", kWriterInfinity, "null"},
                      WriterNumberCase{"NegativeInfinityLeavesNoText", -kWriterInfinity, "null"}),
    [](const auto &info) { return info.param.name; });

TEST(JSONWriterTest, NestsArraysAndObjectsWithTheirSeparators)
{
    JSONWriter writer;
    writer.beginObject();
    writer.key(u"a");
    writer.beginArray();
    // An empty array in first place: no comma may come before it, and the 1 that follows its end
    // needs one.
    writer.beginArray();
    writer.endArray();
    writer.number(1);
    writer.beginObject();
    writer.endObject();
    writer.null();
    writer.endArray();
    // The quotes and the line feed must come out escaped, while é is written as its plain UTF-8
    // bytes.
    writer.key(u"b \"\u00e9\"\n");
    writer.boolean(false);
    writer.key(u"c");
    writer.value(JSONValue::object({{"x", JSONValue::array({true, "y"})}}));
    writer.endObject();
    EXPECT_EQ(writer.take(), QByteArray(R"({"a":[[],1,{},null],"b \"é\"\n":false,"c":{"x":[true,"y"]}})"));
}

TEST(JSONWriterTest, TextWrittenBeforeTakesItsPlaceAmongTheValues)
{
    // Two values at the top level, with no array around them: the kept text is {"a":1},"b", with a
    // comma between the values and none at either end.
    JSONWriter part;
    part.beginObject();
    part.key(u"a");
    part.number(1);
    part.endObject();
    part.string(u"b");
    const QByteArray kept = part.take();
    JSONWriter writer;
    writer.beginObject();
    writer.key(u"list");
    writer.beginArray();
    writer.written(kept);
    writer.number(2);
    // The same text again, now after a 2: the writer supplies the comma in front, as for a single
    // value.
    writer.written(kept);
    writer.endArray();
    writer.key(u"one");
    // After a key the text stands as the member's value, so a colon and no comma precedes it.
    writer.written("[1]");
    writer.key(u"last");
    writer.null();
    writer.endObject();
    EXPECT_EQ(writer.take(), QByteArray(R"({"list":[{"a":1},"b",2,{"a":1},"b"],"one":[1],"last":null})"));
}

TEST(JSONWriterTest, IntegersKeepAllTheirDigits)
{
    JSONWriter writer;
    writer.beginArray();
    // Beyond 2^53 a double cannot hold each integer: this one would round to 9223372036854775808,
    // so it must not pass through one.
    writer.integer(std::numeric_limits<qint64>::max());
    writer.integer(std::numeric_limits<qint64>::min());
    writer.integer(0);
    writer.integer(-30);
    writer.endArray();
    EXPECT_EQ(writer.take(), QByteArray("[9223372036854775807,-9223372036854775808,0,-30]"));
}

TEST(JSONWriterTest, FloatingNumbersKeepAPointOrAnExponentWhenWhole)
{
    JSONWriter writer;
    writer.beginArray();
    // 9e+15 already shows an exponent and gets no .0, whereas 3 becomes 3.0; number() would leave
    // a whole value such as 42 bare.
    writer.floating(9e15);
    writer.floating(3);
    writer.floating(-0.0);
    writer.floating(0.25);
    writer.floating(1e300);
    writer.endArray();
    EXPECT_EQ(writer.take(), QByteArray("[9e+15,3.0,-0.0,0.25,1e+300]"));
    JSONWriter refused;
    refused.floating(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(refused.failed());
}

TEST(JSONWriterTest, LongTextsGrowWithoutLosingAByte)
{
    // The text comes to about 679,000 bytes: 0 and 3 are far below that, and 1 << 20 is above it.
    for (const qsizetype capacity : {qsizetype(0), qsizetype(3), qsizetype(1 << 20)}) {
        JSONWriter writer(capacity);
        QByteArray expected("[");
        writer.beginArray();
        for (int i = 0; i < 20'000; ++i) {
            // The run of x goes from 0 to 39 characters, so the lengths of the pieces vary and so
            // do the offsets at which they land.
            writer.string(QString(u"é\"" + QString(i % 40, u'x')));
            writer.number(i + 0.5);
            expected += "\"\xC3\xA9\\\"" + QByteArray(i % 40, 'x') + "\"," + QByteArray::number(i) + ".5"
                        + (i + 1 < 20'000 ? "," : "");
        }
        writer.endArray();
        EXPECT_EQ(writer.take(), expected + "]") << capacity;
    }
}

TEST(JSONWriterTest, ANumberThatCannotBeWrittenSpoilsTheWholeText)
{
    // the page must never get half a document: as JSONValue::data() of the same tree
    const JSONValue tree = JSONValue::object({{"ok", 1}, {"bad", JSONValue::array({2, std::nan("")})}});
    JSONWriter writer;
    writer.value(tree);
    // A valid value after the failure must not bring the text back.
    writer.string(u"after");
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(writer.take(), QByteArray("null"));
    EXPECT_EQ(tree.data(), QByteArray("null"));
}

} // namespace
