#include "Core/JSONParser.h"
#include "Core/JSONValue.h"
#include "Support/TestAsync.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace {

using Kind = JSONValue::Kind;

const QString kPrecomposed = u"caf\u00e9"_s; // é as one code point
const QString kDecomposed = u"cafe\u0301"_s; // e followed by a combining acute accent

JSONValue parsed(const char *text)
{
    const auto value = JSONValue::from(QByteArray(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(JSONValue());
}

} // namespace

void PrintTo(const JSONValue &value, std::ostream *os)
{
    *os << value.data().toStdString();
}

struct ReadCase
{
    std::string name;
    const char *text;
    Kind kind;
    JSONValue expected;
    friend void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }
};

class JSONValueReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(JSONValueReadTest, ClassifiesEachJSONForm)
{
    const ReadCase &c = GetParam();
    const JSONValue value = parsed(c.text);
    EXPECT_EQ(value.kind(), c.kind);
    EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, JSONValueReadTest,
    ::testing::Values(
        ReadCase{"True", "true", Kind::Bool, true}, ReadCase{"False", "false", Kind::Bool, false},
        ReadCase{"Integer", "1", Kind::Number, 1}, ReadCase{"Fraction", "1.0", Kind::Number, 1},
        ReadCase{"Exponent", "1e2", Kind::Number, 100},
        ReadCase{"BeyondInt64", "18446744073709551616", Kind::Number, 18446744073709551616.0},
        ReadCase{"BelowInt64", "-9223372036854775809", Kind::Number, -9223372036854775809.0},
        ReadCase{"LongIntegerBesideText", R"(["\"12345678901234567890123", 123456789012345678901234567890])",
                 Kind::Array, JSONValue::array({"\"12345678901234567890123", 123456789012345678901234567890.0})},
        ReadCase{"NumericText", "\"1\"", Kind::String, "1"},
        ReadCase{"BooleanText", "\"true\"", Kind::String, "true"}, ReadCase{"Null", "null", Kind::Null, nullptr},
        ReadCase{"EmptyArray", "[]", Kind::Array, JSONValue::Array{}},
        ReadCase{"EmptyObject", "{}", Kind::Object, JSONValue::Object{}},
        ReadCase{"SurroundingSpace", " \n[ 1 ]\t", Kind::Array, JSONValue::array({1})},
        ReadCase{"RepeatedKeyLastWins", R"({"a":1,"a":2})", Kind::Object, JSONValue::object({{"a", 2}})}),
    [](const auto &info) { return info.param.name; });

TEST(JSONValueTest, MixedArrayKeepsEveryCaseInOrder)
{
    const JSONValue value = parsed(R"([1, "a", null, true, {"k": []}])");
    const JSONValue::Array *array = value.asArray();
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->size(), 5u);
    EXPECT_EQ((*array)[0].asDouble(), 1.0);
    EXPECT_EQ((*array)[1].asString(), u"a"_s);
    EXPECT_TRUE((*array)[2].isNull());
    EXPECT_EQ((*array)[3].asBool(), true);
    const JSONValue *k = (*array)[4][u"k"];
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->asArray(), nullptr);
    EXPECT_TRUE(k->asArray()->empty());
}

struct EqualityCase
{
    std::string name;
    JSONValue a;
    JSONValue b;
    bool equal;
    friend void PrintTo(const EqualityCase &c, std::ostream *os) { *os << c.name; }
};

class JSONValueEqualityTest : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P(JSONValueEqualityTest, ComparesStructurallyAndHashesAlikeWhenEqual)
{
    const EqualityCase &c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    if (c.equal) {
        EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7));
        EXPECT_EQ(std::hash<JSONValue>{}(c.a), std::hash<JSONValue>{}(c.b));
    }
}

const double kNaNNumber = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Pairs, JSONValueEqualityTest,
    ::testing::Values(
        EqualityCase{"NullEqualsNull", nullptr, JSONValue(), true},
        EqualityCase{"ZeroEqualsNegativeZero", 0.0, -0.0, true},
        EqualityCase{"NaNEqualsNothing", kNaNNumber, kNaNNumber, false},
        EqualityCase{"OneReadAsIntegerOrFraction", parsed("1"), parsed("1.0"), true},
        EqualityCase{"BoolIsNotNumber", true, 1, false}, EqualityCase{"TextIsNotNumber", "1", 1, false},
        EqualityCase{"NullIsNotFalse", nullptr, false, false},
        EqualityCase{"EmptyArrayIsNotEmptyObject", JSONValue::Array{}, JSONValue::Object{}, false},
        EqualityCase{"CanonicallyEquivalentTexts", kPrecomposed, kDecomposed, true},
        EqualityCase{"DifferentTexts", u"cafe"_s, kPrecomposed, false},
        EqualityCase{"ArrayOrderMatters", JSONValue::array({1, 2}), JSONValue::array({2, 1}), false},
        EqualityCase{"ArrayLengthMatters", JSONValue::array({1}), JSONValue::array({1, 1}), false},
        EqualityCase{"ObjectOrderDoesNotMatter", parsed(R"({"a":1,"b":[true,null],"c":"x"})"),
                     parsed(R"({"c":"x","b":[true,null],"a":1})"), true},
        EqualityCase{"ObjectValuesMatter", parsed(R"({"a":1})"), parsed(R"({"a":2})"), false},
        EqualityCase{"ObjectKeysMatter", parsed(R"({"a":1})"), parsed(R"({"a":1,"b":1})"), false},
        EqualityCase{"CanonicallyEquivalentKeys", JSONValue::object({{kPrecomposed, 1}}),
                     JSONValue::object({{kDecomposed, 1}}), true},
        EqualityCase{"NestedNegativeZero", parsed(R"({"a":[0]})"), parsed(R"({"a":[-0.0]})"), true}),
    [](const auto &info) { return info.param.name; });

TEST(JSONValueTest, ObjectHashIgnoresInsertionOrder)
{
    JSONValue::Object forward;
    JSONValue::Object backward;
    const char *keys[] = {"alpha", "beta", "gamma", "delta"};
    for (int i = 0; i < 4; ++i) {
        forward.emplace(QString::fromUtf8(keys[i]), i);
        backward.emplace(QString::fromUtf8(keys[3 - i]), 3 - i);
    }
    const std::unordered_set<JSONValue> set{JSONValue(forward), JSONValue(backward)};
    EXPECT_EQ(set.size(), 1u);
}

TEST(JSONValueTest, AccessorsNeverConvert)
{
    EXPECT_EQ(JSONValue(true).asDouble(), std::nullopt);
    EXPECT_EQ(JSONValue(1).asString(), std::nullopt);
    EXPECT_EQ(JSONValue(0).asBool(), std::nullopt);
    EXPECT_EQ(JSONValue("2.5").asDouble(), std::nullopt);
    EXPECT_EQ(JSONValue(nullptr).asBool(), std::nullopt);
    EXPECT_EQ(JSONValue(JSONValue::Object{}).asArray(), nullptr);
    EXPECT_EQ(JSONValue(JSONValue::Array{}).asObject(), nullptr);
}

TEST(JSONValueTest, SubscriptTellsNullFromAbsent)
{
    const JSONValue object = parsed(R"({"k": null})");
    const JSONValue *k = object[u"k"];
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->isNull());
    EXPECT_EQ(object["x"], nullptr);
    EXPECT_EQ(parsed(R"(["k"])")["k"], nullptr);
    EXPECT_EQ(JSONValue("k")["k"], nullptr);
}

TEST(JSONValueTest, SubscriptFindsCanonicallyEquivalentKey)
{
    const JSONValue object = JSONValue::object({{kDecomposed, 1}, {"plain", 2}});
    ASSERT_NE(object[kPrecomposed], nullptr);
    EXPECT_EQ(*object[kPrecomposed], 1);
    ASSERT_NE(object[kDecomposed], nullptr);
    ASSERT_NE(object["caf\xc3\xa9"], nullptr); // the same key given as UTF-8
    ASSERT_NE(object[u"plain"], nullptr);
    EXPECT_EQ(object.asObject()->size(), 2u);
}

TEST(JSONValueTest, EquivalentKeysAreOneKey)
{
    const JSONValue object = parsed("{\"caf\\u00e9\": 1, \"cafe\\u0301\": 2}");
    ASSERT_NE(object.asObject(), nullptr);
    EXPECT_EQ(object.asObject()->size(), 1u);
    EXPECT_EQ(*object[kPrecomposed], 2);
}

TEST(JSONValueTest, DataIsCompactWithKeysInFixedOrder)
{
    const JSONValue value = JSONValue::object({{"b", JSONValue::array({1, 2.5, "x", nullptr, false})}, {"a", JSONValue::Object{}}});
    EXPECT_EQ(value.data(), QByteArray(R"({"a":{},"b":[1,2.5,"x",null,false]})"));
}

struct NonFiniteCase
{
    std::string name;
    JSONValue value;
    friend void PrintTo(const NonFiniteCase &c, std::ostream *os) { *os << c.name; }
};

class JSONValueNonFiniteTest : public ::testing::TestWithParam<NonFiniteCase>
{
};

TEST_P(JSONValueNonFiniteTest, DataOfNonFiniteNumberIsNull)
{
    EXPECT_EQ(GetParam().value.data(), QByteArray("null"));
}

const double kInfiniteNumber = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Trees, JSONValueNonFiniteTest,
    ::testing::Values(NonFiniteCase{"Infinity", kInfiniteNumber}, NonFiniteCase{"NegativeInfinity", -kInfiniteNumber},
                      NonFiniteCase{"NaN", kNaNNumber},
                      NonFiniteCase{"DeepInArray", JSONValue::array({1, JSONValue::array({"a", kInfiniteNumber})})},
                      NonFiniteCase{"InObject", JSONValue::object({{"a", 1}, {"z", kNaNNumber}})}),
    [](const auto &info) { return info.param.name; });

struct NumberCase
{
    std::string name;
    double number;
    const char *text;
    friend void PrintTo(const NumberCase &c, std::ostream *os) { *os << c.name; }
};

class JSONValueNumberTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(JSONValueNumberTest, WritesShortestFormThatReadsBackExactly)
{
    const NumberCase &c = GetParam();
    const QByteArray text = JSONValue(c.number).data();
    EXPECT_EQ(text, QByteArray(c.text));
    const auto back = JSONValue::from(text);
    ASSERT_TRUE(back && back->asDouble());
    EXPECT_EQ(*back->asDouble(), c.number);
    EXPECT_EQ(std::signbit(*back->asDouble()), std::signbit(c.number));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, JSONValueNumberTest,
    ::testing::Values(NumberCase{"Tenth", 0.1, "0.1"}, NumberCase{"Whole", 42.0, "42"},
                      NumberCase{"Huge", 1e300, "1e+300"}, NumberCase{"Tiny", 5e-324, "5e-324"},
                      NumberCase{"NegativeZero", -0.0, "-0.0"}, NumberCase{"Negative", -12.75, "-12.75"},
                      NumberCase{"TwoPow53PlusOne", 9007199254740993.0, "9007199254740992"},
                      NumberCase{"EpochMilliseconds", 1717171717171.0, "1717171717171"},
                      NumberCase{"RoundEpochMilliseconds", 1700000000000.0, "1700000000000"},
                      NumberCase{"RoundNegative", -2e15, "-2000000000000000"}),
    [](const auto &info) { return info.param.name; });

struct TextCase
{
    std::string name;
    QString text;
    const char *written; // nullptr when only the round trip matters
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
};

class JSONValueTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(JSONValueTextTest, WritesEscapedTextThatReadsBackUnchanged)
{
    const TextCase &c = GetParam();
    const JSONValue value(c.text);
    const QByteArray data = value.data();
    if (c.written) {
        EXPECT_EQ(data, QByteArray(c.written));
    }
    const auto back = JSONValue::from(data);
    ASSERT_TRUE(back.has_value()) << data.toStdString();
    EXPECT_EQ(back->asString(), c.text); // code unit for code unit, not just equivalent

    const JSONValue asKey = JSONValue::object({{c.text, 1}});
    EXPECT_EQ(JSONValue::from(asKey.data()), asKey);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JSONValueTextTest,
    ::testing::Values(TextCase{"Quotes", u"say \"hi\""_s, R"("say \"hi\"")"},
                      TextCase{"Backslashes", u"C:\\dir\\"_s, R"("C:\\dir\\")"},
                      TextCase{"ControlCharacters", u"a\nb\tc\r\b\f\u0001\u001f"_s, R"("a\nb\tc\r\b\f\u0001\u001f")"},
                      TextCase{"NulCharacter", QString(QChar(0)) + u"x"_s, R"("\u0000x")"},
                      TextCase{"Slash", u"a/b"_s, R"("a/b")"},
                      TextCase{"NonASCII", u"Île d’Yeu — 12 nœuds"_s, nullptr},
                      TextCase{"OutsideBasicPlane", u"\U0001F6A2 \U0001D11E"_s, "\"\xf0\x9f\x9a\xa2 \xf0\x9d\x84\x9e\""},
                      TextCase{"Decomposed", kDecomposed, nullptr}, TextCase{"Empty", QString(), "\"\""}),
    [](const auto &info) { return info.param.name; });

// Outside text (a name cut in the middle of an emoji) may spoil one string: that string reads
// with U+FFFD where it is spoiled, and the rest of the document as it is.
struct SpoiledTextCase
{
    std::string name;
    QByteArray text;
    JSONValue expected;
    friend void PrintTo(const SpoiledTextCase &c, std::ostream *os) { *os << c.name; }
};

class JSONValueSpoiledTextTest : public ::testing::TestWithParam<SpoiledTextCase>
{
};

TEST_P(JSONValueSpoiledTextTest, ReadsReplacementCharacterInThatStringAlone)
{
    const SpoiledTextCase &c = GetParam();
    const auto value = JSONValue::from(c.text);
    ASSERT_TRUE(value.has_value()) << c.text.toStdString();
    EXPECT_EQ(*value, c.expected);
}

namespace {
const QString kShip = u"\U0001F6A2"_s;
const QString kReplacement = u"\uFFFD"_s;
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Texts, JSONValueSpoiledTextTest,
    ::testing::Values(
        SpoiledTextCase{"LoneHigh", R"({"name":"Ana\ud83d","port":"Brest"})",
                        JSONValue::object({{"name", u"Ana"_s + kReplacement}, {"port", "Brest"}})},
        SpoiledTextCase{"LoneLow", R"(["\udea2x", "y"])", JSONValue::array({kReplacement + u"x"_s, "y"})},
        SpoiledTextCase{"UpperCaseHex", R"("\uD800")", kReplacement},
        SpoiledTextCase{"ReversedPair", R"("\udea2\ud83d")", kReplacement + kReplacement},
        SpoiledTextCase{"HighBeforeOtherEscape", R"("\ud83d\u0041")", kReplacement + u"A"_s},
        SpoiledTextCase{"HighBeforePair", R"("\ud800\ud83d\udea2")", kReplacement + kShip},
        SpoiledTextCase{"ValidPairBesideLone", R"(["\ud83d\udea2", "\ud800"])", JSONValue::array({kShip, kReplacement})},
        SpoiledTextCase{"EscapedBackslashBeforeU", R"(["\\ud800", "a\\\ud800"])",
                        JSONValue::array({u"\\ud800"_s, u"a\\"_s + kReplacement})},
        SpoiledTextCase{"InKey", R"({"\udc00":1,"b":2})", JSONValue::object({{kReplacement, 1}, {"b", 2}})},
        SpoiledTextCase{"DeepInArray", R"([[[{"a":[1,{"b":"x\udbff"}]}]],true])",
                        JSONValue::array({JSONValue::array({JSONValue::array({JSONValue::object(
                                              {{"a", JSONValue::array({1, JSONValue::object({{"b", u"x"_s + kReplacement}})})}})})}),
                                          true})},
        SpoiledTextCase{"BeforeLongInteger", R"(["\ud800", 123456789012345678901234567890])",
                        JSONValue::array({kReplacement, 123456789012345678901234567890.0})},
        SpoiledTextCase{"AfterLongInteger", R"([123456789012345678901234567890, "\ud800"])",
                        JSONValue::array({123456789012345678901234567890.0, kReplacement})},
        SpoiledTextCase{"InvalidUTF8Bytes", "[\"a\xff\xfe\", \"b\"]", JSONValue::array({u"a"_s + kReplacement + kReplacement, "b"})},
        // Qt's decoder gives one U+FFFD for each byte of a cut sequence.
        SpoiledTextCase{"CutUTF8Sequence", "{\"n\":\"Ana\xf0\x9f\x9a\",\"p\":1}",
                        JSONValue::object({{"n", u"Ana"_s + kReplacement + kReplacement + kReplacement}, {"p", 1}})},
        SpoiledTextCase{"InvalidUTF8BesideLoneEscape", "[\"\xff\", \"\\ud800\"]", JSONValue::array({kReplacement, kReplacement})}),
    [](const auto &info) { return info.param.name; });

TEST(JSONValueTest, LoneSurrogateIsWrittenAsReplacementCharacter)
{
    const QString lone(QChar(0xd800));
    EXPECT_EQ(JSONValue(lone).data(), QByteArray("\"\xef\xbf\xbd\""));
}

struct InvalidCase
{
    std::string name;
    QByteArray bytes;
    friend void PrintTo(const InvalidCase &c, std::ostream *os) { *os << c.name; }
};

class JSONValueInvalidTest : public ::testing::TestWithParam<InvalidCase>
{
};

TEST_P(JSONValueInvalidTest, FromGivesNone)
{
    EXPECT_EQ(JSONValue::from(GetParam().bytes), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, JSONValueInvalidTest,
    ::testing::Values(InvalidCase{"Empty", QByteArray()}, InvalidCase{"OnlySpace", " \n"},
                      InvalidCase{"NotJSON", "hello"}, InvalidCase{"TruncatedArray", "[1, 2"},
                      InvalidCase{"TruncatedString", "\"abc"}, InvalidCase{"TruncatedObject", R"({"a":)"},
                      InvalidCase{"TrailingComma", "[1,]"}, InvalidCase{"TwoValues", "1 2"},
                      InvalidCase{"NaNLiteral", "NaN"}, InvalidCase{"SingleQuotes", "['a']"},
                      InvalidCase{"UnescapedControl", "\"a\x01\""},
                      InvalidCase{"InvalidUTF8OutsideString", "[1,\xff]"},
                      InvalidCase{"BadHexEscape", R"("\uzzzz")"}, InvalidCase{"UnknownEscape", R"("\q")"},
                      InvalidCase{"TruncatedAfterLoneSurrogate", R"({"a":"\ud800)"},
                      InvalidCase{"Nested100000Deep", QByteArray(100000, '[') + QByteArray(100000, ']')}),
    [](const auto &info) { return info.param.name; });

TEST(JSONValueTest, DeepTreeWithinLimitRoundTrips)
{
    const int depth = 1000;
    const QByteArray text = QByteArray(depth, '[') + "1" + QByteArray(depth, ']');
    const auto value = JSONValue::from(text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->data(), text);
    EXPECT_EQ(JSONValue::from(value->data()), value);
}

TEST(JSONValueTest, ObjectConstructionBringsKeysIntoOneForm)
{
    JSONValue::Object members;
    members.emplace(kDecomposed, 1);
    const JSONValue value(members);
    ASSERT_EQ(value.asObject()->size(), 1u);
    EXPECT_EQ(value.asObject()->begin()->first, kPrecomposed);
}

// A parser kept for reuse keeps the buffers of the largest document it read: after a document of
// megabytes (a long history) they go, and this thread's idle parsers hold no more than before.
TEST(JSONParserTest, IdleParsersLetGoOfALargeDocumentsBuffers)
{
    {
        JSONParser parser;
        ASSERT_TRUE(parser.parse(QByteArray("[1,2,3]")));
    }
    const size_t before = JSONParser::idleBytes();
    EXPECT_GT(before, 0u) << "a small document's parser is kept for the next one";
    {
        JSONParser parser;
        QByteArray large("[");
        for (int i = 0; i < 1'000'000; ++i)
            large.append("1,");
        large.append("1]");
        ASSERT_TRUE(parser.parse(large));
    }
    EXPECT_LE(JSONParser::idleBytes(), before);
    JSONParser::releaseLargeIdle();
}

namespace {

// A JSON array of about `bytes` bytes.
QByteArray arrayOfAbout(size_t bytes)
{
    QByteArray text("[");
    while (size_t(text.size()) + 3 < bytes)
        text.append("1,");
    return text.append("1]");
}

} // namespace

// A large document's parser waits for the next document of its size class, which it takes
// without growing; a document of another class gets its own; at most two wait, and those not
// used again go once the release time has passed.
TEST(JSONParserTest, LargeDocumentsReuseAParserOfTheirSizeClassUntilIdle)
{
    JSONParser::releaseLargeIdle();
    QCoreApplication::processEvents(); // a release an earlier test timed
    TestAsync::VirtualTime time;
    const QByteArray threeMegabytes = arrayOfAbout(3'000'000);
    const auto parseOnce = [](const QByteArray &text) {
        JSONParser parser;
        return parser.parse(text) != nullptr;
    };
    ASSERT_TRUE(parseOnce(threeMegabytes));
    const size_t kept = JSONParser::largeIdleBytes();
    EXPECT_GE(kept, 2u * 3'000'000) << "the parser and its document wait, sized to the class";
    EXPECT_LE(kept, 2u * 4 * 1024 * 1024);
    ASSERT_TRUE(parseOnce(arrayOfAbout(3'900'000)));
    EXPECT_EQ(JSONParser::largeIdleBytes(), kept) << "the same class takes the same parser without growing";

    ASSERT_TRUE(parseOnce(arrayOfAbout(1'500'000)));
    ASSERT_TRUE(parseOnce(arrayOfAbout(6'000'000)));
    EXPECT_LE(JSONParser::largeIdleBytes(), 2u * (2 + 8) * 1024 * 1024) << "at most two wait: the oldest went";
    EXPECT_GT(JSONParser::largeIdleBytes(), 2u * 6'000'000);

    QCoreApplication::processEvents(); // the release is timed on the main thread
    time.advance(JSONParser::kLargeIdleRelease - std::chrono::seconds(1));
    EXPECT_GT(JSONParser::largeIdleBytes(), 0u);
    time.advance(std::chrono::seconds(1));
    EXPECT_EQ(JSONParser::largeIdleBytes(), 0u) << "idle for the release time, they go";

    // Two documents parsed at once each have their own parser; both documents stay readable.
    JSONParser first;
    JSONParser second;
    ASSERT_TRUE(first.parse(threeMegabytes));
    const QByteArray other = arrayOfAbout(3'100'000);
    const simdjson::dom::document *secondDocument = second.parse(other);
    ASSERT_TRUE(secondDocument);
    EXPECT_EQ(JSONParser::value(*secondDocument, 1).asArray()->size(), size_t(other.count(',') + 1));
    const simdjson::dom::document *firstDocument = first.parse(threeMegabytes);
    ASSERT_TRUE(firstDocument);
    EXPECT_EQ(JSONParser::value(*firstDocument, 1).asArray()->size(), size_t(threeMegabytes.count(',') + 1));
}
