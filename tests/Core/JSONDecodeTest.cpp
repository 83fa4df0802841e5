/*
 * Checks how records are decoded from JSON and written back. Track and TelemetryPoint are sample
 * records whose decode functions pick members from a JSONDecode::Object, with one call for each
 * way of treating absent, null or mistyped input. The reject table pins the error text and path,
 * and the accept table compares whole records with ones built from kBare. The tests after the
 * tables cover round trips, lists and other root types, a record's own validation, parsing inside
 * a parse, damaged members, 64-bit integers, the end of the text and the order of lookups.
 */
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The defaulted comparison covers all fields, so an empty sog and a sog of 0 make two points
// different.
struct TelemetryPoint
{
    qint64 t = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    bool stale = false;

    static TelemetryPoint decode(const JSONDecode::Object &o)
    {
        // The values fill the fields by position, so their order must follow the declarations.
        // Braced values are evaluated left to right, which means that of several bad members the
        // first one listed here is the one reported.
        return {o.required<qint64>("t"), o.required<double>("lat"), o.required<double>("lng"),
                o.optional<double>("sog"), o.value<bool>("stale", false)};
    }
    [[nodiscard]] JSONValue toJSON() const
    {
        return JSONEncode::object({{"t", t}, {"lat", lat}, {"lng", lng}, {"sog", sog}, {"stale", stale}});
    }
    friend bool operator==(const TelemetryPoint &, const TelemetryPoint &) = default;
};

// Its members are read by different rules, so that one record can show what each rule does with
// bad input.
struct Track
{
    QString name;
    std::vector<TelemetryPoint> points;
    std::vector<TelemetryPoint> drafts;
    std::optional<int> crew;
    float gain = 1;
    quint16 port = 0;
    std::map<QString, double> marks;
    // A null in the text leaves this empty; it does not become a JSONValue holding null.
    std::optional<JSONValue> details;
    int laps = 1;

    static Track decode(const JSONDecode::Object &o)
    {
        // A required member must be present and not null. optional and value accept absence and
        // null but still fail on a wrong type. LossyArray drops elements that do not decode, and
        // lenient falls back to its default even on a wrong type: "laps":"three" gives 1.
        return {o.required<QString>("name"),
                o.required<std::vector<TelemetryPoint>>("points"),
                o.value<JSONDecode::LossyArray<TelemetryPoint>>("drafts", {}).items,
                o.optional<int>("crew"),
                o.value<float>("gain", 1),
                o.value<quint16>("port", 0),
                o.value<std::map<QString, double>>("marks", {}),
                o.optional<JSONValue>("details"),
                o.lenient<int>("laps", 1)};
    }
    [[nodiscard]] JSONValue toJSON() const
    {
        return JSONEncode::object({{"name", name}, {"points", points}, {"drafts", drafts}, {"crew", crew},
                                   {"gain", gain}, {"port", port}, {"marks", marks}, {"details", details},
                                   {"laps", laps}});
    }
    friend bool operator==(const Track &, const Track &) = default;
};

// The time needs more than 32 bits, and 46.15 has no exact binary form, so a round trip through a
// narrower type or a shortened number would show up as a difference.
const TelemetryPoint kPoint{1717171717171, 46.15, -1.15, 6.5, false};

// Without an argument the track holds kPoint; track({}) passes an empty list and gives a track
// with no points.
Track track(std::vector<TelemetryPoint> points = {kPoint})
{
    Track track;
    track.name = u"Sortie"_s;
    track.points = std::move(points);
    return track;
}

} // namespace

struct RejectCase
{
    std::string name;
    const char *json;
    const char *message;
    // The member path alone, as error.path() gives it, and empty when the fault is in the root.
    // Where a path exists, the message repeats it before the colon.
    const char *path;
    // Set to false where the reason after "invalid JSON: " is the JSON parser's own wording, which
    // these tests do not pin down.
    bool wholeMessage = true; // else `message` is only how it starts
    friend void PrintTo(const RejectCase &c, std::ostream *os) { *os << c.name; }
};

class JSONDecodeRejectTest : public ::testing::TestWithParam<RejectCase>
{
};

TEST_P(JSONDecodeRejectTest, FailsTheWholeRecordNamingThePath)
{
    const RejectCase &c = GetParam();
    try {
        (void)JSONDecode::record<Track>(QByteArray(c.json));
        // Reached only if nothing was thrown; without it, a record accepted by mistake would pass
        // the test.
        FAIL() << "decoded";
    } catch (const JSONDecodeError &error) {
        if (c.wholeMessage)
            EXPECT_STREQ(error.what(), c.message);
        else
            EXPECT_TRUE(std::string_view(error.what()).starts_with(c.message)) << error.what();
        EXPECT_EQ(error.path(), QString::fromUtf8(c.path));
    }
}

// A macro and not a constant, because neighbouring string literals are joined only at compile
// time, which lets a case put points into the middle of its text.
#define POINT R"({"t":1,"lat":2,"lng":3})"

// The range cases lie one past a limit: 2147483648 for int, 65536 for quint16. In NestedPath three
// good points fill indexes 0 to 2, so the fault is at points[3].sog. A number too large for a
// double fails the parse itself, even under a key the record does not read, and still gets a path:
// in x, element 0 is false, element 1 is the object, and 2E+999 follows a null, giving
// x[1].deep[1]. The brackets and colon inside that object's strings must not count as structure.
INSTANTIATE_TEST_SUITE_P(
    Records, JSONDecodeRejectTest,
    ::testing::Values(
        RejectCase{"MissingRequired", R"({"points":[]})", "name: required value missing", "name"},
        RejectCase{"NullRequired", R"({"name":null,"points":[]})", "name: required value is null", "name"},
        RejectCase{"WrongTypeRequired", R"({"name":5,"points":[]})", "name: expected a string, found a number",
                   "name"},
        RejectCase{"WrongTypeOptional", R"({"name":"a","points":[],"crew":"4"})",
                   "crew: expected an integer, found a string", "crew"},
        RejectCase{"WrongTypeDefaulted", R"({"name":"a","points":[],"port":true})",
                   "port: expected an integer, found a boolean", "port"},
        RejectCase{"FractionForInteger", R"({"name":"a","points":[],"crew":1.5})",
                   "crew: expected an integer, found a fraction", "crew"},
        RejectCase{"IntAboveRange", R"({"name":"a","points":[],"crew":2147483648})", "crew: number out of range",
                   "crew"},
        RejectCase{"IntBelowRange", R"({"name":"a","points":[],"crew":-2147483649})", "crew: number out of range",
                   "crew"},
        RejectCase{"UnsignedNegative", R"({"name":"a","points":[],"port":-1})", "port: number out of range",
                   "port"},
        RejectCase{"UnsignedAboveRange", R"({"name":"a","points":[],"port":65536})", "port: number out of range",
                   "port"},
        RejectCase{"Int64AboveRange", R"({"name":"a","points":[{"t":9223372036854775808,"lat":0,"lng":0}]})",
                   "points[0].t: number out of range", "points[0].t"},
        RejectCase{"Int64AboveRangeAsFloat", R"({"name":"a","points":[{"t":1e19,"lat":0,"lng":0}]})",
                   "points[0].t: number out of range", "points[0].t"},
        RejectCase{"FloatOutOfRange", R"({"name":"a","points":[],"gain":1e39})", "gain: number out of range",
                   "gain"},
        RejectCase{"NestedPath", R"({"name":"a","points":[)" POINT "," POINT "," POINT
                                 R"(,{"t":4,"lat":0,"lng":0,"sog":"fast"}]})",
                   "points[3].sog: expected a number, found a string", "points[3].sog"},
        RejectCase{"StrictListFailsOnOneElement", R"({"name":"a","points":[)" POINT R"(,{"t":2,"lat":0}]})",
                   "points[1].lng: required value missing", "points[1].lng"},
        RejectCase{"ListNotArray", R"({"name":"a","points":{}})", "points: expected an array, found an object",
                   "points"},
        RejectCase{"ElementNotObject", R"({"name":"a","points":[3]})",
                   "points[0]: expected an object, found a number", "points[0]"},
        RejectCase{"BoolFromNumber", R"({"name":"a","points":[{"t":1,"lat":0,"lng":0,"stale":0}]})",
                   "points[0].stale: expected a boolean, found a number", "points[0].stale"},
        RejectCase{"DictionaryMember", R"({"name":"a","points":[],"marks":{"north":1,"south":"x"}})",
                   "marks.south: expected a number, found a string", "marks.south"},
        RejectCase{"RootNotObject", "[]", "expected an object, found an array", ""},
        RejectCase{"NumberBeyondDoubles", R"({"name":"true","points":[)" POINT R"(,{"t":1,"lat":-1e400,"lng":0}]})",
                   "points[1].lat: invalid JSON: ", "points[1].lat", false},
        RejectCase{"NumberBeyondDoublesInAnUnknownKey",
                   R"({"name":"a","points":[],"x":[false,{"a:b":"},[","deep":[null,2E+999]}]})",
                   "x[1].deep[1]: invalid JSON: ", "x[1].deep[1]", false},
        RejectCase{"InvalidJSON", R"({"name":)", "invalid JSON: ", "", false},
        RejectCase{"Empty", "", "invalid JSON: ", "", false}),
    [](const auto &info) { return info.param.name; });

// The whole record is compared, so a case also shows that the members it does not mention kept
// their defaults.
struct AcceptCase
{
    std::string name;
    const char *json;
    Track expected;
    friend void PrintTo(const AcceptCase &c, std::ostream *os) { *os << c.name; }
};

class JSONDecodeAcceptTest : public ::testing::TestWithParam<AcceptCase>
{
};

TEST_P(JSONDecodeAcceptTest, DecodesTheRecord)
{
    const AcceptCase &c = GetParam();
    EXPECT_EQ(JSONDecode::record<Track>(QByteArray(c.json)), c.expected);
}

// A name, no points and defaults elsewhere. It is defined before the table below because that
// table copies it while the file's globals are being initialised in order.
const Track kBare = track({});

// Takes the base by value, so a case changes its own copy and kBare stays as it is for the others.
Track with(Track base, const std::function<void(Track &)> &change)
{
    change(base);
    return base;
}

// A number written as a float is taken for an integer when its value is whole: 4.0 gives 4 and 8e3
// gives 8000, while the reject table shows 1.5 failing. In the lossy list, {"t":"x"} and 7 are
// dropped and the points on either side of them are kept in order.
INSTANTIATE_TEST_SUITE_P(
    Records, JSONDecodeAcceptTest,
    ::testing::Values(
        AcceptCase{"OptionalsAndDefaultsAbsent", R"({"name":"Sortie","points":[]})", kBare},
        AcceptCase{"OptionalsAndDefaultsNull",
                   R"({"name":"Sortie","points":[],"drafts":null,"crew":null,"gain":null,"port":null,)"
                   R"("marks":null,"details":null,"laps":null})",
                   kBare},
        AcceptCase{"UnknownKeysIgnored", R"({"extra":{"deep":[1]},"name":"Sortie","points":[],"z":null})", kBare},
        AcceptCase{"IntegersWrittenAsFloats", R"({"name":"Sortie","points":[],"crew":4.0,"port":8e3})",
                   with(kBare, [](Track &t) { t.crew = 4;
                       t.port = 8000; })},
        AcceptCase{"NegativeZeroIsZero", R"({"name":"Sortie","points":[],"crew":-0.0})",
                   with(kBare, [](Track &t) { t.crew = 0; })},
        AcceptCase{"IntegerForDouble", R"({"name":"Sortie","points":[{"t":1,"lat":46,"lng":-1,"sog":0}]})",
                   with(kBare, [](Track &t) { t.points = {{1, 46, -1, 0.0, false}}; })},
        AcceptCase{"Int64Extremes",
                   R"({"name":"Sortie","points":[{"t":9223372036854775807,"lat":0,"lng":0},)"
                   R"({"t":-9223372036854775808,"lat":0,"lng":0}]})",
                   with(kBare,
                        [](Track &t) {
                            // The largest value has no exact double: going through one would turn
                            // 9223372036854775807 into 9223372036854775808, which no longer fits.
                            // The test passes only if the digits are read as an integer.
                            t.points = {{std::numeric_limits<qint64>::max(), 0, 0, {}, false},
                                        {std::numeric_limits<qint64>::min(), 0, 0, {}, false}};
                        })},
        AcceptCase{"LossyListSkipsBadElements",
                   R"({"name":"Sortie","points":[],"drafts":[{"t":1,"lat":1,"lng":1},{"t":"x"},7,)"
                   R"({"t":2,"lat":2,"lng":2,"sog":null}]})",
                   with(kBare, [](Track &t) { t.drafts = {{1, 1, 1, {}, false}, {2, 2, 2, {}, false}}; })},
        AcceptCase{"LenientMemberFallsBack", R"({"name":"Sortie","points":[],"laps":"three"})", kBare},
        AcceptCase{"DictionaryAndAnyValue",
                   R"({"name":"Sortie","points":[],"marks":{"north":1.5,"south":-2},"details":[null,{"a":true}]})",
                   with(kBare,
                        [](Track &t) {
                            t.marks = {{u"north"_s, 1.5}, {u"south"_s, -2}};
                            // The null inside the array is kept as an element; only a null
                            // standing for the whole member counts as absent.
                            t.details = JSONValue::array({nullptr, JSONValue::object({{"a", true}})});
                        })},
        AcceptCase{"MembersInAnyOrder", R"({"points":[{"stale":true,"lng":3,"t":1,"lat":2}],"name":"Sortie"})",
                   with(kBare, [](Track &t) { t.points = {{1, 2, 3, {}, true}}; })}),
    [](const auto &info) { return info.param.name; });

TEST(JSONDecodeTest, RecordRoundTripsThroughItsJSON)
{
    // Each member gets a value other than its default, because one that was lost on the way would
    // otherwise come back as the default and go unnoticed.
    Track full = track({kPoint, {2, -3.25, 179.5, {}, true}});
    // A sog of 0.0 is present and must be written, unlike the empty one of the second point above.
    full.drafts = {{3, 0, 0, 0.0, false}};
    full.crew = 5;
    full.gain = 0.5f;
    full.port = 10110;
    full.marks = {{u"Île"_s, 1}};
    full.details = JSONValue::object({{"note", "ok"}});
    full.laps = 3;
    // kBare goes round as well, to cover empty lists and an empty optional. Both ways in are
    // checked, from the text and straight from the JSONValue.
    for (const Track &original : {full, kBare}) {
        const QByteArray data = original.toJSON().data();
        EXPECT_EQ(JSONDecode::record<Track>(data), original) << data.toStdString();
        EXPECT_EQ(JSONDecode::record<Track>(original.toJSON()), original);
    }
}

TEST(JSONDecodeTest, AbsentOptionalIsLeftOutNotWrittenAsNull)
{
    const JSONValue json = TelemetryPoint{1, 2, 3, std::nullopt, false}.toJSON();
    EXPECT_EQ(json["sog"], nullptr);
    // Keys come out in alphabetical order, not in the order toJSON lists them. stale is written
    // although false is its default: only an empty optional is left out.
    EXPECT_EQ(json.data(), QByteArray(R"({"lat":2,"lng":3,"stale":false,"t":1})"));
}

TEST(JSONDecodeTest, ListOfRecordsAtTheRoot)
{
    const QByteArray data = JSONEncode::value(std::vector<TelemetryPoint>{kPoint, kPoint}).data();
    EXPECT_EQ(JSONDecode::list<TelemetryPoint>(data), (std::vector<TelemetryPoint>{kPoint, kPoint}));
    try {
        (void)JSONDecode::list<TelemetryPoint>(QByteArray(R"([{"t":1,"lat":0,"lng":0},{"t":1,"lat":0}])"));
        FAIL() << "decoded";
    } catch (const JSONDecodeError &error) {
        // The root has no name, so the path of a list element starts with its index.
        EXPECT_EQ(error.path(), u"[1].lng"_s);
    }
}

TEST(JSONDecodeTest, ListTextIsTheTreesText)
{
    TelemetryPoint unwritable = kPoint;
    // JSON has no way to write infinity, which makes this point one that cannot be encoded.
    unwritable.sog = std::numeric_limits<double>::infinity();
    // Covers no element, one, several, and a list with a value that cannot be written, to compare
    // the direct text with the text of the tree at each of these.
    const std::vector<std::vector<TelemetryPoint>> lists{{}, {kPoint}, {kPoint, TelemetryPoint{}, kPoint}, {kPoint, unwritable}};
    for (const std::vector<TelemetryPoint> &list : lists)
        EXPECT_EQ(JSONEncode::text(list), JSONEncode::value(list).data()) << list.size();
    // One value that cannot be written costs the entire list: the good point before it is lost
    // too, and the text is a bare null.
    EXPECT_EQ(JSONEncode::text(lists.back()), QByteArray("null"));
}

TEST(JSONDecodeTest, RootReadsOfOtherTypes)
{
    // What a null root means depends on the type asked for: no value for an optional, but a value
    // in its own right for a JSONValue.
    EXPECT_EQ(JSONDecode::decode<std::optional<TelemetryPoint>>(QByteArray("null")), std::nullopt);
    EXPECT_EQ(JSONDecode::decode<JSONValue>(QByteArray("null")), JSONValue());
    EXPECT_EQ(JSONDecode::decode<std::vector<std::optional<int>>>(QByteArray("[1,null]")),
              (std::vector<std::optional<int>>{1, std::nullopt}));
    // A whole double is accepted as an integer here too; this one is well below 2 to the 53rd, so
    // it is exact.
    EXPECT_EQ(JSONDecode::decode<qint64>(JSONValue(1717171717171.0)), 1717171717171);
}

TEST(JSONDecodeTest, RecordValidationNamesTheMember)
{
    struct Position
    {
        double lat = 0;
        static Position decode(const JSONDecode::Object &o)
        {
            const double lat = o.required<double>("lat");
            // The limits themselves pass: 90 is accepted and 91 is not. fail throws, so the return
            // below runs only for a latitude in range, and it adds the path to the message: the
            // second element gives "[1].lat: position".
            if (std::abs(lat) > 90)
                o.fail("lat", u"position"_s);
            return {lat};
        }
    };
    try {
        (void)JSONDecode::list<Position>(QByteArray(R"([{"lat":1},{"lat":91}])"));
        FAIL() << "decoded";
    } catch (const JSONDecodeError &error) {
        EXPECT_STREQ(error.what(), "[1].lat: position");
    }
}

namespace {

// Carries another envelope as JSON text, decoded while the outer document is still being read.
struct Envelope
{
    QString before;
    int depth = 0;
    QString after;

    static Envelope decode(const JSONDecode::Object &o)
    {
        Envelope envelope;
        // The order of the three reads is the point of this record: before comes from the outer
        // text ahead of the inner parse, after comes from it once the inner parse is done. An
        // inner parse that reused the outer one's parser would spoil the second read.
        envelope.before = o.required<QString>("before");
        // The innermost envelope has no inner member and keeps depth 0, and each one around it
        // adds 1.
        if (const auto inner = o.optional<QString>("inner"))
            envelope.depth = JSONDecode::record<Envelope>(inner->toUtf8()).depth + 1;
        envelope.after = o.required<QString>("after");
        return envelope;
    }
};

} // namespace

TEST(JSONDecodeTest, NestedParsesLeaveTheOuterDocumentIntact)
{
    JSONValue text = JSONValue::object({{"before", "b0"}, {"after", "a0"}});
    const int levels = 8; // more than the parsers a thread keeps idle
    // Each pass stores the text so far as a string, which escapes its quotes and backslashes
    // again. A quote of the innermost text has 255 backslashes before it after eight passes, so
    // raising levels makes the text grow very fast.
    for (int level = 1; level <= levels; ++level) {
        text = JSONValue::object({{"before", u"b"_s + QString::number(level)},
                                  {"inner", QString::fromUtf8(text.data())},
                                  {"after", u"a"_s + QString::number(level)}});
    }
    // The second round starts with whatever parsers the first one left idle, so reused parsers are
    // covered as well as new ones.
    for (int round = 0; round < 2; ++round) {
        const Envelope envelope = JSONDecode::record<Envelope>(text.data());
        EXPECT_EQ(envelope.depth, levels);
        // Level 8 is the outermost envelope; b0 or a0 here would mean that an inner text had taken
        // its place.
        EXPECT_EQ(envelope.before, u"b8"_s);
        EXPECT_EQ(envelope.after, u"a8"_s);
    }
}

namespace {

// Every member read so that a damaged one counts as missing.
struct TolerantSample
{
    std::optional<bool> flag;
    std::optional<double> number;
    std::optional<QString> text;
    std::optional<std::vector<int>> counts;
    std::optional<TelemetryPoint> point;

    static TolerantSample decode(const JSONDecode::Object &o)
    {
        // The result of tolerant is an optional, and it is empty for a member that is absent, null
        // or damaged, so the record itself decodes in all three cases.
        return {o.tolerant<bool>("flag"), o.tolerant<double>("number"), o.tolerant<QString>("text"),
                o.tolerant<std::vector<int>>("counts"), o.tolerant<TelemetryPoint>("point")};
    }
};

} // namespace

TEST(JSONDecodeTest, TolerantMembersOfAnotherTypeCountAsMissing)
{
    // Damage deep inside counts for the whole member: 2.5 among the counts discards the entire
    // list, where a LossyArray would keep the 1, and a point without its required lng is missing
    // altogether.
    const auto damaged = JSONDecode::record<TolerantSample>(
        QByteArray(R"({"flag":1,"number":"2","text":3,"counts":[1,2.5],"point":{"t":1,"lat":2}})"));
    EXPECT_FALSE(damaged.flag || damaged.number || damaged.text || damaged.counts || damaged.point);

    const auto sound = JSONDecode::record<TolerantSample>(
        QByteArray(R"({"flag":false,"number":-0.0,"text":"","counts":[1,2],"point":{"t":1,"lat":2,"lng":3}})"));
    // An empty optional is not equal to any value, so these comparisons also show that false, zero
    // and the empty text count as present.
    EXPECT_EQ(sound.flag, false);
    EXPECT_EQ(sound.number, 0.0);
    EXPECT_EQ(sound.text, QString());
    EXPECT_EQ(sound.counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(sound.point, (TelemetryPoint{1, 2, 3, std::nullopt, false}));

    // Null members and absent ones end up the same.
    const auto empty = JSONDecode::record<TolerantSample>(QByteArray(R"({"flag":null,"number":null})"));
    EXPECT_FALSE(empty.flag || empty.number || empty.text || empty.counts || empty.point);
}

namespace {

// The fields have different types so that one text can hold a number beyond 64 bits beside
// integers at the edges of the signed and unsigned ranges.
struct WideCounts
{
    double big = 0;
    qint64 max = 0;
    qint64 min = 0;
    quint64 unsignedMax = 0;

    static WideCounts decode(const JSONDecode::Object &o)
    {
        return {o.required<double>("big"), o.required<qint64>("max"), o.required<qint64>("min"),
                o.required<quint64>("unsignedMax")};
    }
};

} // namespace

TEST(JSONDecodeTest, IntegersWithin64BitsStayExactBesideLongerOnes)
{
    // JavaScript writes whole doubles up to 1e21 without an exponent: such a literal is read as a
    // double, and must not turn the 64-bit integers of the same text into doubles with it.
    const auto counts = JSONDecode::record<WideCounts>(QByteArray(
        R"({"big":250000000000000000000,"max":9223372036854775807,"min":-9223372036854775806,)"
        R"("unsignedMax":18446744073709551615})"));
    EXPECT_EQ(counts.big, 2.5e20);
    EXPECT_EQ(counts.max, std::numeric_limits<qint64>::max());
    // The text ends in 806, which is 2 above the lowest qint64. As a double it would round to the
    // lowest value itself, so a loss of precision would be seen.
    EXPECT_EQ(counts.min, std::numeric_limits<qint64>::min() + 2);
    // This value is too large for a qint64, so it has to be read as unsigned rather than through
    // the signed type.
    EXPECT_EQ(counts.unsignedMax, std::numeric_limits<quint64>::max());
}

TEST(JSONDecodeTest, ATextIsReadToItsSizeWhateverItsBufferHoldsAfterIt)
{
    // A text with room past its end is read where it lies: what its buffer holds after it
    // (the rest of a longer text it was cut from) never becomes part of the document.
    struct Case
    {
        const char *text;
        const char *after;
        // Empty when the text is not valid JSON by itself.
        std::optional<JSONValue> expected;
    };
    // The first four texts are complete, but their tails would extend them: 123 and 45 would read
    // as 12345. The others are cut short, and their tails would complete them, so they must be
    // refused.
    const std::vector<Case> cases{
        {"123", "45", JSONValue(123.0)},
        {"12", ".5e3", JSONValue(12.0)},
        {"[1,2]", ",3]", JSONValue(JSONValue::Array{JSONValue(1.0), JSONValue(2.0)})},
        {"\"ab\"", "c\"", JSONValue(u"ab"_s)},
        {"tru", "e", std::nullopt},
        {"nul", "l", std::nullopt},
        {"1e", "5", std::nullopt},
        {"[1,2", ",3]", std::nullopt},
        {"\"ab", "c\"", std::nullopt},
        {"{\"a\":1", "}", std::nullopt},
    };
    for (const Case &c : cases) {
        QByteArray buffer;
        buffer.reserve(256);
        // The spaces add length that the truncation then turns into room after the text, on top of
        // what was reserved.
        buffer.append(c.text).append(c.after).append(QByteArray(100, ' '));
        buffer.truncate(qsizetype(std::strlen(c.text)));
        // Checked after the cut because the first reading below is about a buffer with room past
        // its end; with too little room it would not test that.
        ASSERT_GE(buffer.capacity() - buffer.size(), 64) << c.text;
        EXPECT_EQ(JSONValue::from(buffer), c.expected) << c.text;
        // the same text without room after it is copied first, and reads the same
        EXPECT_EQ(JSONValue::from(QByteArray::fromRawData(c.text, qsizetype(std::strlen(c.text)))), c.expected) << c.text;
    }
}

TEST(JSONDecodeTest, MembersAreFoundInAnyOrderAndAgain)
{
    // A struct filled by separate statements, so that the order of the reads can differ from the
    // order of the fields and of the text.
    struct Shuffled
    {
        double a = 0, b = 0, c = 0, again = 0;
        std::optional<double> missing;
        static Shuffled decode(const JSONDecode::Object &o)
        {
            Shuffled s;
            // c is the last member of the text, so the reads of a and b that follow have to find
            // members lying before it.
            s.c = o.required<double>("c");
            s.a = o.required<double>("a");
            s.b = o.required<double>("b");
            s.missing = o.optional<double>("bb"); // a key that only starts like one present
            // Reading a member does not use it up: a second read of the same key gives the same
            // value.
            s.again = o.required<double>("a");
            return s;
        }
    };
    // bb is present but null, which leaves missing empty. Had the lookup taken b for bb, missing
    // would hold 2.
    const auto s = JSONDecode::record<Shuffled>(QByteArray(R"({"a":1,"b":2,"bb":null,"c":3})"));
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(s.b, 2);
    EXPECT_EQ(s.c, 3);
    EXPECT_EQ(s.again, 1);
    EXPECT_FALSE(s.missing);
}
