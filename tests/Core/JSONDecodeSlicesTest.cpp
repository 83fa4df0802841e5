/*
 * Checks that JSON read in slices gives what the same text gives when read whole. The table and
 * the random lists go through readSliced, and readWhole or the original list supplies the expected
 * values. The later tests call the slicing functions directly, for element numbers in error paths,
 * for the offset they return and for the text left over once a member has been taken out. The last
 * one checks that a list long enough to be sliced leaves no large parser idle.
 */
#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** What a reading gave: the values, or the text of its error. */
struct SlicesOutcome
{
    std::vector<JSONValue> values;
    // Empty after a good reading. A failed reading leaves values empty instead, so elements read
    // before the error play no part in the comparison.
    std::string error;
    friend bool operator==(const SlicesOutcome &, const SlicesOutcome &) = default;
};

SlicesOutcome readWhole(const QByteArray &text)
{
    try {
        // Declared outside the return expression so that the parser outlives the element and the
        // reader that work on what it parsed.
        JSONParser parser;
        return {JSONDecode::Reader<std::vector<JSONValue>>::read(
                    JSONDecode::Element(JSONDecode::parse(parser, text), 1, nullptr)),
                {}};
    } catch (const JSONDecodeError &error) {
        // The text of the error names the path as well as the reason, so comparing it also checks
        // where the sliced reading says the fault lies.
        return {{}, error.what()};
    }
}

SlicesOutcome readSliced(const QByteArray &text, size_t sliceBytes)
{
    try {
        return {JSONDecode::decodeSliced<std::vector<JSONValue>>(text, sliceBytes), {}};
    } catch (const JSONDecodeError &error) {
        return {{}, error.what()};
    }
}

struct SlicesCase
{
    std::string name;
    QByteArray text;
    friend void PrintTo(const SlicesCase &c, std::ostream *os) { *os << c.name; }
};

class JSONDecodeSlicesTest : public ::testing::TestWithParam<SlicesCase>
{};

// Every slice size, down to a byte, gives what a reading of the whole text gives: the same
// values, or the same error.
TEST_P(JSONDecodeSlicesTest, ReadsAsTheWholeTextReads)
{
    const QByteArray &text = GetParam().text;
    const SlicesOutcome whole = readWhole(text);
    // The smallest sizes are shorter than most of the texts, which brings cuts near strings,
    // escapes and multi-byte characters. The last size, 1 MiB, is longer than all of them and
    // covers a text that fits in one slice.
    for (const size_t slice : {size_t(1), size_t(2), size_t(3), size_t(5), size_t(8), size_t(13), size_t(64),
                               size_t(1) << 20})
        EXPECT_EQ(readSliced(text, slice), whole) << "slices of " << slice << " bytes";
}

// The table holds no expected results: the whole reading decides whether a text is valid and what
// its error says. A new case therefore needs only a name and a text, and the name must be unique
// and made of letters and digits, as it becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(
    Texts, JSONDecodeSlicesTest,
    ::testing::Values(
        SlicesCase{"Empty", "[]"}, SlicesCase{"EmptyWithSpace", " [ \n ] "}, SlicesCase{"One", "[1]"},
        SlicesCase{"Numbers", "[1,-2.5,3e2,0,7]"},
        SlicesCase{"SpacesAroundCommas", "[ 1 ,\n2\t,\r\n 3 ]"},
        SlicesCase{"CommasInStrings", R"(["a,b",",",",,","},{","],[",{"k":"x,y"}])"},
        SlicesCase{"EscapedQuotes", R"(["a\",b","\\",",\\\",","\\\\",{"q\"":",\""}])"},
        SlicesCase{"NestedCommas", R"([[1,2,[3,4]],{"a":[5,6],"b":{"c":7,"d":8}},[{"e":1},{"f":2}]])"},
        SlicesCase{"Objects", R"([{"t":1,"lat":47.5},{"t":2,"lat":47.6},{"t":3,"lat":47.7,"note":"a, b"}])"},
        SlicesCase{"Unicode", "[\"é,à\",\"\xF0\x9F\x8C\x8A,\",\"\\u00e9,\"]"},
        SlicesCase{"LoneSurrogate", R"(["a","\ud800,x","b"])"}, SlicesCase{"Literals", "[true,false,null,true]"},
        SlicesCase{"TrailingComma", "[1,2,]"}, SlicesCase{"DoubleComma", "[1,,2]"},
        SlicesCase{"LeadingComma", "[,1]"}, SlicesCase{"MissingComma", "[1 2,3]"},
        SlicesCase{"Unterminated", R"([{"a":1},{"a":2})"}, SlicesCase{"OpenString", R"([{"a":"x}])"},
        SlicesCase{"TextAfter", "[1,2] 3"}, SlicesCase{"ClosedTwice", "[1,2]]"},
        SlicesCase{"WrongBracket", "[1,2}"}, SlicesCase{"BadElement", "[1,tru,3]"},
        SlicesCase{"NotAList", R"({"a":[1,2]})"}, SlicesCase{"Nothing", ""}, SlicesCase{"Spaces", "   "}),
    [](const auto &info) { return info.param.name; });

/** A seeded random value whose strings are full of the characters a cut may fall on. */
JSONValue slicesRandomValue(std::mt19937 &random, int depth)
{
    static const QString pieces[] = {u","_s, u"\""_s, u"\\"_s, u"},{"_s, u"],["_s, u":"_s, u" "_s, u"a"_s, u"é"_s};
    // This bound ends the recursion. Arrays and objects are kinds 4 and 5, so from depth 4 on only
    // numbers, booleans, nulls and strings are drawn. A list element starts at depth 1, which
    // allows containers at depths 1, 2 and 3.
    std::uniform_int_distribution<int> kind(0, depth > 3 ? 3 : 5);
    switch (kind(random)) {
    // Eighths are exact in binary, so 5 / 8 = 0.625 is the same double after being written and
    // read, and the lists can be compared with plain equality.
    case 0: return JSONValue(double(std::uniform_int_distribution<int>(-1000, 1000)(random)) / 8);
    case 1: return JSONValue(std::uniform_int_distribution<int>(0, 1)(random) == 1);
    case 2: return JSONValue();
    case 3: {
        QString text;
        for (int n = std::uniform_int_distribution<int>(0, 6)(random); n > 0; --n)
            text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
        return JSONValue(text);
    }
    case 4: {
        JSONValue::Array array;
        for (int n = std::uniform_int_distribution<int>(0, 4)(random); n > 0; --n)
            array.push_back(slicesRandomValue(random, depth + 1));
        return JSONValue(std::move(array));
    }
    default: {
        JSONValue::Object object;
        // A key is the JSON text of a random leaf, so a string leaf gives a key with quotes and
        // escapes of its own. Two equal keys, such as two nulls, fall together, and the object may
        // end up with fewer than n members.
        for (int n = std::uniform_int_distribution<int>(0, 4)(random); n > 0; --n)
            object.insert_or_assign(QString::fromUtf8(slicesRandomValue(random, 4).data()),
                                    slicesRandomValue(random, depth + 1));
        return JSONValue(std::move(object));
    }
    }
}

TEST(JSONDecodeSlicesTest, RandomListsReadAsWhole)
{
    // The fixed seed repeats the same lists on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20261229);
    for (int round = 0; round < 300; ++round) {
        JSONValue::Array list;
        for (int n = std::uniform_int_distribution<int>(0, 12)(random); n > 0; --n)
            list.push_back(slicesRandomValue(random, 1));
        const QByteArray text = JSONValue(list).data();
        const size_t slice = std::uniform_int_distribution<size_t>(1, 40)(random);
        const SlicesOutcome sliced = readSliced(text, slice);
        // The text was written from a valid value, so an error is a failure in itself. It is
        // checked first, to show its message instead of a bare difference in values, and the text
        // is printed because the random input appears nowhere else.
        ASSERT_TRUE(sliced.error.empty()) << text.toStdString() << ": " << sliced.error;
        ASSERT_EQ(sliced.values, list) << text.toStdString() << " in slices of " << slice;
    }
}

TEST(JSONDecodeSlicesTest, ElementsAreNumberedOverTheWholeList)
{
    QByteArray text("{\"entries\":[");
    for (int i = 0; i < 100; ++i)
        text += (i ? "," : "") + QByteArray::number(i);
    text += "]}";
    const std::string_view view(text.constData(), size_t(text.size()));
    // The step that stands above the elements in error paths: with it, element 57 is reported as
    // entries[57].
    const JSONDecode::PathStep entries{nullptr, "entries"};
    std::vector<int> seen;
    size_t reserved = 0;
    // Reading starts at the opening bracket, not at the start of the text, and the returned offset
    // lies just past the closing bracket, so only the object's own brace is left.
    const size_t end = JSONDecode::forEachSliced(
        view, view.find('['), &entries,
        [&](const JSONDecode::Element &element) {
            seen.push_back(int(element.toInt64(0, 1000)));
            // A two-digit number and its comma take 3 bytes, so a 16-byte slice holds about five
            // elements. Element 57 lies many slices in, and its path would be wrong if counting
            // started again with a slice.
            if (seen.back() != 57)
                return;
            try {
                element.fail(u"checked"_s);
            } catch (const JSONDecodeError &error) {
                EXPECT_EQ(error.path(), u"entries[57]"_s);
            }
        },
        [&](size_t count) { reserved = count; }, 16);
    EXPECT_EQ(view.substr(end), "}");
    ASSERT_EQ(seen.size(), 100U);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
    // The count handed over is an estimate for reserving space, so it may exceed the 100 elements
    // but must not fall short of them here.
    EXPECT_GE(reserved, 100U) << "the guess covers the list";
}

TEST(JSONDecodeSlicesTest, MembersOfAnObjectBySlices)
{
    const QByteArray text = R"({"a,b":[1,{"c":","}],"d":"},{","e\"f":{"g":[2,3]},"h":null})";
    const JSONValue whole = *JSONValue::from(text);
    const std::string_view view(text.constData(), size_t(text.size()));
    for (const size_t slice : {size_t(1), size_t(4), size_t(64)}) {
        JSONValue::Object members;
        const size_t end = JSONDecode::forEachSlicedMember(
            view, 0, nullptr,
            [&](std::string_view key, const JSONDecode::Element &value) {
                // The key is copied into a QString at once. It arrives with its escapes resolved:
                // the member written as e\"f has to match the key e"f of the whole reading.
                members.insert_or_assign(QString::fromUtf8(key.data(), qsizetype(key.size())), value.toValue());
            },
            slice);
        EXPECT_EQ(end, view.size());
        EXPECT_EQ(JSONValue(members), whole) << "slices of " << slice;
    }
    // In order: a comma after the last member, no colon, a key without a value, a key that is not
    // a string, and an object left open.
    for (const QByteArray &bad : {QByteArray(R"({"a":1,})"), QByteArray(R"({"a" 1})"), QByteArray(R"({"a":1,"b"})"),
                                 QByteArray(R"({1:2})"), QByteArray(R"({"a":1)")})
        EXPECT_THROW((void)JSONDecode::forEachSlicedMember(
                         std::string_view(bad.constData(), size_t(bad.size())), 0, nullptr,
                         [](std::string_view, const JSONDecode::Element &) {}, 2),
                     JSONDecodeError)
            << bad.toStdString();
}

TEST(JSONDecodeSlicesTest, AnObjectGivesTheMembersItsReaderTakes)
{
    const QByteArray text = R"( {"start":1, "entries" : [1,2,3], "note":"\"entries\":[", "end":{"x":[4]}} )";
    const std::string_view view(text.constData(), size_t(text.size()));
    std::vector<double> entries;
    std::vector<std::string> keys;
    const QByteArray rest = JSONDecode::slicedObject(view, [&](std::string_view key, size_t at) -> size_t {
        keys.emplace_back(key);
        // Returning npos leaves the member in the remaining text. A callback that reads the value
        // itself returns the offset after it, and the member is then cut out.
        if (key != "entries")
            return std::string_view::npos;
        return JSONDecode::forEachSliced(
            view, at, nullptr, [&](const JSONDecode::Element &e) { entries.push_back(e.toDouble()); }, {}, 2);
    });
    // Only the outer object's keys are offered, in text order. The "entries" written inside the
    // note string and the x inside end are not among them.
    EXPECT_EQ(keys, (std::vector<std::string>{"start", "entries", "note", "end"}));
    EXPECT_EQ(entries, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(*JSONValue::from(rest), *JSONValue::from(R"({"start":1,"note":"\"entries\":[","end":{"x":[4]}})"));
    EXPECT_EQ(JSONDecode::slicedObject(" {} ", [](std::string_view, size_t) { return std::string_view::npos; }),
              "{}");
    for (const char *bad : {"[1]", "{\"a\":1} 2", "{\"a\":1", "{\"a\" 1}", "{\"a\":1,}", ""})
        EXPECT_THROW((void)JSONDecode::slicedObject(bad, [](std::string_view, size_t) { return std::string_view::npos; }),
                     JSONDecodeError)
            << bad;
}

// A long list is read with a thread's small parser: no parser the size of the text is made or kept.
TEST(JSONDecodeSlicesTest, ALongListTakesNoLargeParser)
{
    QByteArray text("[");
    text.reserve(qsizetype(JSONDecode::kSlicedAbove) + 4096);
    int count = 0;
    // Stops with the first element that takes the text past the threshold, so that the list is
    // long enough to be read in slices.
    while (size_t(text.size()) <= JSONDecode::kSlicedAbove) {
        text += (count ? ",\"" : "\"") + QByteArray::number(count) + "\"";
        ++count;
    }
    text += ']';
    // Clears what earlier readings may have left idle, so that the zero at the end speaks for this
    // list alone.
    JSONParser::releaseLargeIdle();
    const auto values = JSONDecode::list<QString>(text);
    ASSERT_EQ(values.size(), size_t(count));
    EXPECT_EQ(values.back(), QString::number(count - 1));
    EXPECT_EQ(JSONParser::largeIdleBytes(), 0U);
}

} // namespace
