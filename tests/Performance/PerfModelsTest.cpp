#include "Performance/PerfModels.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kPolar = R"({"name":"P","source":"S","tws":[6,10],"twa":[45,90],"speeds":[[5,6],[6,7.5]]})";
const QByteArray kChart =
    R"({"name":"C","sails":[{"id":"GV","name":"Grand-voile","color":"#112233"}],"cells":[[["GV"],[]],[[],["GV"]]],"source":"builder"})";
const QByteArray kEvidence = R"({"wind":10,"angle":90,"session":"2026-05-01","minute":29000000,"speed":6.9})";

/** A workspace text: the valid base with `members` replacing or adding top-level members ("" leaves one out). */
QByteArray workspaceText(const std::map<QByteArray, QByteArray> &members)
{
    std::map<QByteArray, QByteArray> all{{"version", "1"}, {"polar", kPolar}, {"reference", kPolar}, {"sailchart", kChart}};
    for (const auto &[key, value] : members)
        all[key] = value;
    QByteArray text = "{";
    for (const auto &[key, value] : all) {
        if (value.isEmpty())
            continue;
        if (text.size() > 1)
            text += ',';
        text += '"' + key + "\":" + value;
    }
    return text + '}';
}

PerfWorkspace workspaceFrom(const std::map<QByteArray, QByteArray> &members)
{
    return perfRead<PerfWorkspace>(workspaceText(members));
}

struct ReadCase
{
    const char *name;
    std::map<QByteArray, QByteArray> members;
    std::function<void(const PerfWorkspace &)> check; // empty: the read fails
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class PerfWorkspaceRead : public testing::TestWithParam<ReadCase>
{
};

TEST_P(PerfWorkspaceRead, FollowsTheRuleOfEachKey)
{
    const ReadCase &c = GetParam();
    if (!c.check) {
        EXPECT_THROW((void)workspaceFrom(c.members), JSONDecodeError);
        return;
    }
    c.check(workspaceFrom(c.members));
}

template<typename T>
std::function<void(const PerfWorkspace &)> expectField(T PerfWorkspace::*field, T expected)
{
    return [field, expected](const PerfWorkspace &w) { EXPECT_EQ(w.*field, expected); };
}

std::function<void(const PerfWorkspace &)> expectSource(const QString &source)
{
    return [source](const PerfWorkspace &w) { EXPECT_EQ(w.sailchart.source, source); };
}

std::function<void(const PerfWorkspace &)> expectLabel(const QString &label)
{
    return [label](const PerfWorkspace &w) {
        ASSERT_EQ(w.revisions.size(), 1u);
        EXPECT_EQ(w.revisions[0].label, label);
    };
}

std::function<void(const PerfWorkspace &)> expectEvidenceCount(size_t count)
{
    return [count](const PerfWorkspace &w) { EXPECT_EQ(w.evidence.size(), count); };
}

const QByteArray kRevision = R"({"at":1700000000000,"label":"Première version","polar":)" + kPolar + "}";

INSTANTIATE_TEST_SUITE_P(
    Version, PerfWorkspaceRead,
    testing::Values(ReadCase{"Truncated", {{"version", "1.9"}}, expectField(&PerfWorkspace::version, qint64(1))},
                    ReadCase{"TruncatedTowardZero", {{"version", "-1.9"}}, expectField(&PerfWorkspace::version, qint64(-1))},
                    ReadCase{"AsText", {{"version", R"("1")"}}, expectField(&PerfWorkspace::version, qint64(0))},
                    ReadCase{"Missing", {{"version", ""}}, expectField(&PerfWorkspace::version, qint64(0))},
                    ReadCase{"Null", {{"version", "null"}}, expectField(&PerfWorkspace::version, qint64(0))},
                    ReadCase{"Largest", {{"version", "9223372036854775807"}},
                             expectField(&PerfWorkspace::version, std::numeric_limits<qint64>::max())},
                    ReadCase{"Beyond64Bits", {{"version", "18446744073709551615"}}, expectField(&PerfWorkspace::version, qint64(0))},
                    ReadCase{"FarBeyond64Bits", {{"version", "1e300"}}, expectField(&PerfWorkspace::version, qint64(0))}),
    testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    Polars, PerfWorkspaceRead,
    testing::Values(ReadCase{"ReferenceMissing", {{"reference", ""}}, {}}, ReadCase{"ReferenceNull", {{"reference", "null"}}, {}},
                    ReadCase{"PolarMistyped", {{"polar", "[]"}}, {}}, ReadCase{"SailchartMissing", {{"sailchart", ""}}, {}},
                    ReadCase{"AxisWithNull", {{"polar", R"({"tws":[6,null],"twa":[45],"speeds":[[1]]})"}}, {}},
                    ReadCase{"SpeedsNotGrid", {{"polar", R"({"tws":[6],"twa":[45],"speeds":[1]})"}}, {}},
                    ReadCase{"NameAndSourceDefaults",
                             {{"polar", R"({"tws":[],"twa":[],"speeds":[]})"}},
                             [](const PerfWorkspace &w) {
                                 EXPECT_EQ(w.polar.name, QString());
                                 EXPECT_EQ(w.polar.source, u"Import"_s);
                             }},
                    ReadCase{"NameMistyped",
                             {{"polar", R"({"name":3,"source":null,"tws":[],"twa":[],"speeds":[]})"}},
                             [](const PerfWorkspace &w) {
                                 EXPECT_EQ(w.polar.name, QString());
                                 EXPECT_EQ(w.polar.source, u"Import"_s);
                             }},
                    ReadCase{"RaggedGridKept",
                             {{"polar", R"({"tws":[6],"twa":[45,90],"speeds":[[1],[2,3,4]]})"}},
                             [](const PerfWorkspace &w) {
                                 EXPECT_EQ(w.polar.speeds, (std::vector<std::vector<double>>{{1}, {2, 3, 4}}));
                             }}),
    testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    SailChart, PerfWorkspaceRead,
    testing::Values(ReadCase{"SourceNumber", {{"sailchart", R"({"sails":[],"cells":[],"source":12.5})"}}, expectSource(u"12.5"_s)},
                    ReadCase{"SourceNestedArray",
                             {{"sailchart", R"({"sails":[],"cells":[],"source":[1,[2,"a"]]})"}},
                             expectSource(u"1,2,a"_s)},
                    ReadCase{"SourceObject", {{"sailchart", R"({"sails":[],"cells":[],"source":{"a":1}})"}},
                             expectSource(u"[object Object]"_s)},
                    ReadCase{"SourceNull", {{"sailchart", R"({"sails":[],"cells":[],"source":null})"}}, expectSource(u"null"_s)},
                    ReadCase{"SourceMissing", {{"sailchart", R"({"sails":[],"cells":[]})"}}, expectSource(u"undefined"_s)},
                    ReadCase{"SourceBoolean", {{"sailchart", R"({"sails":[],"cells":[],"source":true})"}}, expectSource(u"true"_s)},
                    ReadCase{"SourceEmptyArray", {{"sailchart", R"({"sails":[],"cells":[],"source":[]})"}}, expectSource(QString())},
                    ReadCase{"SourceArrayOfNull", {{"sailchart", R"({"sails":[],"cells":[],"source":[null,1e21]})"}},
                             expectSource(u"null,1e+21"_s)},
                    ReadCase{"NameMistypedIsAbsent",
                             {{"sailchart", R"({"name":1,"sails":[],"cells":[],"source":"x"})"}},
                             [](const PerfWorkspace &w) { EXPECT_FALSE(w.sailchart.name.has_value()); }},
                    ReadCase{"SailWithoutColor", {{"sailchart", R"({"sails":[{"id":"A","name":"B"}],"cells":[]})"}}, {}},
                    ReadCase{"CellsMissing", {{"sailchart", R"({"sails":[]})"}}, {}},
                    ReadCase{"CellsNotNested", {{"sailchart", R"({"sails":[],"cells":[["GV"]]})"}}, {}},
                    ReadCase{"UnknownCodesKept",
                             {{"sailchart", R"({"sails":[],"cells":[[["X","Y","Z","W"]]],"source":"s"})"}},
                             [](const PerfWorkspace &w) { EXPECT_EQ(w.sailchart.cells[0][0].size(), 4u); }}),
    testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    Evidence, PerfWorkspaceRead,
    testing::Values(
        ReadCase{"BadEntryLeftOut",
                 {{"evidence", "[" + kEvidence + R"(,{"wind":"10","angle":90,"session":"d","minute":1,"speed":1},)"
                                   R"({"wind":12,"angle":60,"session":"2026-05-02","minute":29001440,"speed":6.1,"source":"gps"}])"}},
                 [](const PerfWorkspace &w) {
                     ASSERT_EQ(w.evidence.size(), 2u);
                     EXPECT_EQ(w.evidence[0].wind, 10);
                     EXPECT_EQ(w.evidence[1].wind, 12);
                     EXPECT_EQ(w.evidence[1].source, u"gps"_s);
                 }},
        ReadCase{"Object", {{"evidence", "{}"}}, expectEvidenceCount(0)},
        ReadCase{"Null", {{"evidence", "null"}}, expectEvidenceCount(0)},
        ReadCase{"MinuteWithFraction", {{"evidence", R"([{"wind":1,"angle":2,"session":"d","minute":1.5,"speed":3}])"}},
                 expectEvidenceCount(0)},
        ReadCase{"MinuteTenPow12", {{"evidence", R"([{"wind":1,"angle":2,"session":"d","minute":1e12,"speed":3}])"}},
                 expectEvidenceCount(0)},
        ReadCase{"MinuteJustBelowTenPow12",
                 {{"evidence", R"([{"wind":1,"angle":2,"session":"d","minute":-999999999999,"speed":3}])"}},
                 [](const PerfWorkspace &w) {
                     ASSERT_EQ(w.evidence.size(), 1u);
                     EXPECT_EQ(w.evidence[0].minute, -999999999999);
                 }},
        ReadCase{"MinuteFloatWithoutFraction",
                 {{"evidence", R"([{"wind":1,"angle":2,"session":"d","minute":5.0,"speed":3}])"}},
                 [](const PerfWorkspace &w) {
                     ASSERT_EQ(w.evidence.size(), 1u);
                     EXPECT_EQ(w.evidence[0].minute, 5);
                 }},
        ReadCase{"SourceNullIsAbsent",
                 {{"evidence", R"([{"wind":1,"angle":2,"session":"d","minute":5,"speed":3,"source":null}])"}},
                 [](const PerfWorkspace &w) {
                     ASSERT_EQ(w.evidence.size(), 1u);
                     EXPECT_FALSE(w.evidence[0].source.has_value());
                 }},
        ReadCase{"SourceNumberFails", {{"evidence", R"([{"wind":1,"angle":2,"session":"d","minute":5,"speed":3,"source":4}])"}},
                 expectEvidenceCount(0)}),
    testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    Revisions, PerfWorkspaceRead,
    testing::Values(
        ReadCase{"OneBadEmptiesAll",
                 {{"revisions", "[" + kRevision + "," + kRevision + R"(,{"at":1,"label":"x","polar":{"tws":[],"speeds":[]}}])"}},
                 [](const PerfWorkspace &w) { EXPECT_TRUE(w.revisions.empty()); }},
        ReadCase{"NotAnArray", {{"revisions", R"("x")"}}, [](const PerfWorkspace &w) { EXPECT_TRUE(w.revisions.empty()); }},
        ReadCase{"AtDefaults",
                 {{"revisions", R"([{"at":"soon","label":"x","polar":)" + kPolar + "}]"}},
                 [](const PerfWorkspace &w) {
                     ASSERT_EQ(w.revisions.size(), 1u);
                     EXPECT_EQ(w.revisions[0].at, 0);
                 }},
        ReadCase{"LabelNumber", {{"revisions", R"([{"label":3,"polar":)" + kPolar + "}]"}}, expectLabel(u"3"_s)},
        ReadCase{"LabelMissing", {{"revisions", R"([{"polar":)" + kPolar + "}]"}}, expectLabel(u"undefined"_s)},
        ReadCase{"LabelNull", {{"revisions", R"([{"label":null,"polar":)" + kPolar + "}]"}}, expectLabel(u"null"_s)}),
    testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    Review, PerfWorkspaceRead,
    testing::Values(
        ReadCase{"Number", {{"navigationReview", "3"}}, [](const PerfWorkspace &w) { EXPECT_FALSE(w.navigationReview); }},
        ReadCase{"Missing", {}, [](const PerfWorkspace &w) { EXPECT_FALSE(w.navigationReview); }},
        ReadCase{"DecisionsAndDismissed",
                 {{"navigationReview",
                   R"({"decisions":[{"day":"2026-05-01","reason":"motor","action":"exclude","note":"x"},)"
                   R"({"day":5,"reason":"spike","action":"keep"},"x",null],"dismissed":["a",1,null],"other":true})"}},
                 [](const PerfWorkspace &w) {
                     ASSERT_TRUE(w.navigationReview);
                     const PerfNavigationReview expected{{{u"2026-05-01"_s, u"motor"_s, u"exclude"_s}}, {u"a"_s}};
                     EXPECT_EQ(*w.navigationReview, expected);
                 }},
        ReadCase{"EmptyObject",
                 {{"navigationReview", "{}"}},
                 [](const PerfWorkspace &w) {
                     ASSERT_TRUE(w.navigationReview);
                     EXPECT_EQ(*w.navigationReview, PerfNavigationReview{});
                 }},
        ReadCase{"AnyDecisionTextsKept",
                 {{"navigationReview", R"({"decisions":[{"day":"","reason":"rain","action":"maybe"}]})"}},
                 [](const PerfWorkspace &w) {
                     ASSERT_TRUE(w.navigationReview);
                     EXPECT_EQ(w.navigationReview->decisions.size(), 1u);
                 }}),
    testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    SavedAt, PerfWorkspaceRead,
    testing::Values(ReadCase{"Missing", {}, expectField(&PerfWorkspace::savedAt, 0.0)},
                    ReadCase{"Text", {{"savedAt", R"("now")"}}, expectField(&PerfWorkspace::savedAt, 0.0)},
                    ReadCase{"Fraction", {{"savedAt", "1700000000000.25"}}, expectField(&PerfWorkspace::savedAt, 1700000000000.25)}),
    testing::PrintToStringParamName());

// A key the text repeats is read from its last occurrence, an unreadable earlier one included.
INSTANTIATE_TEST_SUITE_P(
    RepeatedKeys, PerfWorkspaceRead,
    testing::Values(ReadCase{"LastVersion", {{"version", R"(1,"version":2)"}}, expectField(&PerfWorkspace::version, qint64(2))},
                    ReadCase{"BadThenGoodPolar", {{"polar", "null,\"polar\":" + kPolar}},
                             [](const PerfWorkspace &w) { EXPECT_EQ(w.polar.name, u"P"_s); }},
                    ReadCase{"GoodThenBadPolar", {{"polar", kPolar + ",\"polar\":7"}}, {}},
                    ReadCase{"LastUnknown", {{"x", R"(1,"x":2)"}},
                             [](const PerfWorkspace &w) { EXPECT_EQ(w.extra, (PerfExtra{{u"x"_s, JSONValue(2)}})); }}),
    testing::PrintToStringParamName());

TEST(PerfWorkspaceRead, RefusesWhatIsNotAnObject)
{
    for (const char *text : {"[]", "null", "1", "\"w\""})
        EXPECT_THROW((void)perfRead<PerfWorkspace>(QByteArray(text)), JSONDecodeError) << text;
}

TEST(PerfWorkspaceRead, NamesTheFailingKey)
{
    try {
        (void)workspaceFrom({{"reference", R"({"tws":[1],"twa":"x","speeds":[]})"}});
        FAIL() << "read";
    } catch (const JSONDecodeError &error) {
        EXPECT_EQ(error.path(), u"reference.twa"_s);
    }
}

/** The text of a record, reread as a tree so that key order does not count. */
template<typename T>
JSONValue treeOf(const T &record)
{
    return *JSONValue::from(PerfCoding::encode(record));
}

TEST(PerfWorkspaceWrite, KeepsUnknownKeysAtEveryLevelThatHasThem)
{
    const QByteArray text = workspaceText(
        {{"future", R"({"list":[1,true,null],"text":"é"})"},
         {"polar", R"({"name":"P","tws":[6],"twa":[45],"speeds":[[5]],"origin":"yard"})"},
         {"sailchart", R"({"sails":[{"id":"GV","name":"G","color":"#000000","cloth":"dacron"}],"cells":[],"source":"s","v":2})"},
         {"evidence", "[" + kEvidence.chopped(1) + R"(,"tag":[1]}])"},
         {"revisions", R"([{"at":1,"label":"x","note":"lost","polar":{"tws":[],"twa":[],"speeds":[],"kept":1}}])"},
         {"navigationReview", R"({"decisions":[],"dismissed":[],"lost":1})"}});
    const PerfWorkspace read = perfRead<PerfWorkspace>(text);
    EXPECT_EQ(read.extra, (PerfExtra{{u"future"_s, *JSONValue::from(R"({"list":[1,true,null],"text":"é"})")}}));
    EXPECT_EQ(read.polar.extra.size(), 1u);
    EXPECT_EQ(read.sailchart.extra.size(), 1u);
    EXPECT_EQ(read.sailchart.sails[0].extra.size(), 1u);
    EXPECT_EQ(read.evidence[0].extra.size(), 1u);
    EXPECT_EQ(read.revisions[0].polar.extra.size(), 1u);

    const JSONValue written = treeOf(read);
    const JSONValue expected = *JSONValue::from(workspaceText(
        {{"future", R"({"list":[1,true,null],"text":"é"})"},
         {"polar", R"({"name":"P","source":"Import","tws":[6],"twa":[45],"speeds":[[5]],"origin":"yard"})"},
         {"sailchart", R"({"sails":[{"id":"GV","name":"G","color":"#000000","cloth":"dacron"}],"cells":[],"source":"s","v":2})"},
         {"evidence", "[" + kEvidence.chopped(1) + R"(,"tag":[1]}])"},
         {"revisions", R"([{"at":1,"label":"x","polar":{"name":"","source":"Import","tws":[],"twa":[],"speeds":[],"kept":1}}])"},
         {"navigationReview", R"({"decisions":[],"dismissed":[]})"},
         {"savedAt", "0"}}));
    EXPECT_EQ(written, expected) << written.data().toStdString();
    EXPECT_EQ(perfRead<PerfWorkspace>(PerfCoding::encode(read)), read);
}

TEST(PerfWorkspaceWrite, WritesAKnownKeyOnceWithTheMembersValue)
{
    PerfPolar polar = perfRead<PerfPolar>(kPolar);
    polar.extra.insert_or_assign(u"name"_s, JSONValue("from extra"));
    const QByteArray text = PerfCoding::encode(polar);
    EXPECT_EQ(text.count("\"name\""), 1);
    EXPECT_EQ(perfRead<PerfPolar>(text).name, u"P"_s);
}

struct NumberFormCase
{
    const char *name;
    double savedAt;
    const char *text;
};

void PrintTo(const NumberFormCase &c, std::ostream *os) { *os << c.name; }

class PerfWorkspaceSavedAt : public testing::TestWithParam<NumberFormCase>
{
};

TEST_P(PerfWorkspaceSavedAt, IsAnIntegerOnlyWhenWholeAndBelow9e15)
{
    PerfWorkspace workspace = workspaceFrom({});
    workspace.savedAt = GetParam().savedAt;
    const QByteArray text = PerfCoding::encode(workspace);
    EXPECT_TRUE(text.contains(QByteArray(QByteArray("\"savedAt\":") + GetParam().text))) << text.constData();
    EXPECT_EQ(perfRead<PerfWorkspace>(text).savedAt, GetParam().savedAt);
}

INSTANTIATE_TEST_SUITE_P(Forms, PerfWorkspaceSavedAt,
                         testing::Values(NumberFormCase{"WholeMs", 1700000000000, "1700000000000}"},
                                         NumberFormCase{"QuarterMs", 1700000000000.25, "1700000000000.25}"},
                                         NumberFormCase{"Exactly9e15", 9e15, "9e+15}"},
                                         NumberFormCase{"JustBelow9e15", 8999999999999999, "8999999999999999}"},
                                         NumberFormCase{"NegativeZero", -0.0, "0}"},
                                         NumberFormCase{"Never", 0, "0}"}),
                         testing::PrintToStringParamName());

TEST(PerfWorkspaceWrite, LeavesOutAbsentMembers)
{
    PerfWorkspace workspace = workspaceFrom({});
    workspace.sailchart.name.reset();
    const JSONValue tree = treeOf(workspace);
    EXPECT_EQ(tree[u"navigationReview"], nullptr);
    EXPECT_EQ((*tree[u"sailchart"])[u"name"], nullptr);
    EXPECT_NE(tree[u"evidence"], nullptr); // lists are always written
    PerfEvidence entry = perfRead<PerfEvidence>(kEvidence);
    EXPECT_EQ(treeOf(entry)[u"source"], nullptr);
    EXPECT_TRUE(PerfCoding::encode(entry).contains("\"minute\":29000000,"));
}

TEST(PerfWorkspaceWrite, RefusesANumberThatIsNotFinite)
{
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity()};
    for (const double value : bad) {
        PerfWorkspace speeds = workspaceFrom({});
        speeds.polar.speeds[1][0] = value;
        EXPECT_THROW((void)PerfCoding::encode(speeds), PerfEncodeError);
        PerfWorkspace saved = workspaceFrom({});
        saved.savedAt = value;
        EXPECT_THROW((void)PerfCoding::encode(saved), PerfEncodeError);
        PerfWorkspace kept = workspaceFrom({});
        kept.reference.extra.insert_or_assign(u"k"_s, JSONValue::array({JSONValue(value)}));
        EXPECT_THROW((void)PerfCoding::encode(kept), PerfEncodeError);
        PerfWorkspace evidence = workspaceFrom({{"evidence", "[" + kEvidence + "]"}});
        evidence.evidence[0].speed = value;
        EXPECT_THROW((void)PerfCoding::encode(evidence), PerfEncodeError);
    }
}

TEST(PerfWorkspaceEquality, ComparesEveryMemberAsTheRecordsDo)
{
    const PerfWorkspace base = workspaceFrom({{"evidence", "[" + kEvidence + "]"}});
    PerfWorkspace saved = base;
    saved.savedAt = 1;
    PerfWorkspace unknown = base;
    unknown.extra.insert_or_assign(u"k"_s, JSONValue(1));
    EXPECT_NE(base, saved);
    EXPECT_NE(base, unknown);

    PerfWorkspace zero = base;
    zero.polar.speeds[0][0] = 0.0;
    PerfWorkspace negativeZero = base;
    negativeZero.polar.speeds[0][0] = -0.0;
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));

    PerfWorkspace notANumber = base;
    notANumber.polar.speeds[0][0] = std::nan("");
    EXPECT_NE(notANumber, notANumber);

    // Extras compare as trees: the key order of an object inside counts for nothing.
    const PerfWorkspace a = workspaceFrom({{"x", R"({"a":1,"b":[2]})"}});
    const PerfWorkspace b = workspaceFrom({{"x", R"({"b":[2],"a":1})"}});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(PerfSuspectReason, ReadsOnlyItsRawValues)
{
    EXPECT_EQ(PerfSuspectReasons::all().size(), 3u);
    for (const PerfSuspectReason reason : PerfSuspectReasons::all())
        EXPECT_EQ(JSONDecode::decode<PerfSuspectReason>('"' + PerfSuspectReasons::rawValue(reason).toUtf8() + '"'), reason);
    EXPECT_EQ(PerfSuspectReasons::rawValue(PerfSuspectReason::Spike), u"spike"_s);
    for (const char *text : {R"("Motor")", R"("")", "1", "null"})
        EXPECT_THROW((void)JSONDecode::decode<PerfSuspectReason>(QByteArray(text)), JSONDecodeError) << text;
}

TEST(PerfReviewDecision, ReadOnItsOwnIsStrict)
{
    EXPECT_EQ(perfRead<PerfReviewDecision>(R"({"day":"d","reason":"spike","action":"keep","x":1})"),
              (PerfReviewDecision{u"d"_s, u"spike"_s, u"keep"_s}));
    EXPECT_THROW((void)perfRead<PerfReviewDecision>(R"({"day":"d","reason":"spike"})"), JSONDecodeError);
    EXPECT_THROW((void)perfRead<PerfReviewDecision>(R"({"day":1,"reason":"spike","action":"keep"})"),
                 JSONDecodeError);
}

} // namespace
