// The merge of two UI-state documents after a refused upload, as a table: the newest change
// of each key wins (the local side on a tie), the accepted chart terms are united, and a side
// that is not a document, or entries of the wrong kinds, are left out as the reader says.

#include "Kpis/UiStateSync.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses the three JSON texts of a row, merges the first two with UiStateSync::merge, local side
// first, and compares the result with the third. No store, server or clock takes part, so a row
// depends on nothing but its own texts. In a document "values" and "stamps" go together by key,
// and a null value is a clearing, which has its stamp and competes like any other change. The rows
// go from contests over one key, through the chart terms, to documents and entries of the wrong
// kinds.
struct UiStateMergeCase
{
    std::string name;
    // Not interchangeable with `remote`: at equal stamps of 20 the local "1" stays and the remote
    // "2" is dropped. A local side that is no document gives the remote one back whole, its
    // "revision" included.
    const char *local;
    // Without an object of stamps, or when it is a list itself, this side is ignored and the local
    // one comes back with its other members, such as "note". When both sides can be read, just
    // "values" and "stamps" come out.
    const char *remote;
    // Parsed and encoded again before the comparison, so its spacing does not count. The chart
    // terms are a text inside the document, however, so their own order does: ["a","c"] and
    // ["b","a"] must give exactly ["a","b","c"].
    const char *expected;
    friend void PrintTo(const UiStateMergeCase &c, std::ostream *os) { *os << c.name; }
};

// A text that does not parse fails the test but does not end it, as googletest's ASSERT_ macros
// cannot be used in a function that returns a value. The caller goes on with a null value instead.
JSONValue uiStateJSON(const char *text)
{
    const std::optional<JSONValue> json = JSONValue::from(QByteArray(text));
    EXPECT_TRUE(json) << text;
    return json.value_or(JSONValue());
}

class UiStateMergeTest : public ::testing::TestWithParam<UiStateMergeCase>
{
};

// Chart terms are united only if both texts are lists of texts; otherwise the newer stamp decides
// as for other keys. So ["a",1] at 10 loses to ["b"] at 20, while the text a,b, which is no JSON,
// wins with 30 against 20.
TEST_P(UiStateMergeTest, MergesAsTheRowSays)
{
    const UiStateMergeCase &c = GetParam();
    // An entry counts when it has both a text or null as its value and a number as its stamp. Of
    // the remote keys "a" to "g" in the row of wrong kinds, a, b and c have unfit values, d has a
    // text for a stamp, e has no stamp and f no value. Only "g" is merged, and "a" stays "1" at 10
    // although the remote stamp is 50.
    const JSONValue merged = UiStateSync::merge(uiStateJSON(c.local), uiStateJSON(c.remote));
    // Compared as text, so that a failure prints both documents.
    EXPECT_EQ(merged.data().toStdString(), uiStateJSON(c.expected).data().toStdString());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, UiStateMergeTest, ::testing::Values(
    UiStateMergeCase{"NewerRemoteWins",
        R"({"values":{"a":"1"},"stamps":{"a":10}})",
        R"({"values":{"a":"2"},"stamps":{"a":20}})",
        R"({"values":{"a":"2"},"stamps":{"a":20}})"},
    UiStateMergeCase{"NewerLocalWins",
        R"({"values":{"a":"1"},"stamps":{"a":30}})",
        R"({"values":{"a":"2"},"stamps":{"a":20}})",
        R"({"values":{"a":"1"},"stamps":{"a":30}})"},
    UiStateMergeCase{"EqualStampsKeepTheLocalValue",
        R"({"values":{"a":"1"},"stamps":{"a":20}})",
        R"({"values":{"a":"2"},"stamps":{"a":20}})",
        R"({"values":{"a":"1"},"stamps":{"a":20}})"},
    UiStateMergeCase{"KeysOfEitherSideAreKept",
        R"({"values":{"a":"1"},"stamps":{"a":10}})",
        R"({"values":{"b":"2"},"stamps":{"b":5}})",
        R"({"values":{"a":"1","b":"2"},"stamps":{"a":10,"b":5}})"},
    UiStateMergeCase{"ANewerLocalClearingWins",
        R"({"values":{"a":null},"stamps":{"a":30}})",
        R"({"values":{"a":"2"},"stamps":{"a":20}})",
        R"({"values":{"a":null},"stamps":{"a":30}})"},
    UiStateMergeCase{"ANewerRemoteClearingWins",
        R"({"values":{"a":"1"},"stamps":{"a":10}})",
        R"({"values":{"a":null},"stamps":{"a":20}})",
        R"({"values":{"a":null},"stamps":{"a":20}})"},
    UiStateMergeCase{"ChartTermsAreUnitedUnderTheNewerRemoteStamp",
        R"({"values":{"pelorin-chart-terms-v1":"[\"a\",\"c\"]"},"stamps":{"pelorin-chart-terms-v1":10}})",
        R"({"values":{"pelorin-chart-terms-v1":"[\"b\",\"a\"]"},"stamps":{"pelorin-chart-terms-v1":20}})",
        R"({"values":{"pelorin-chart-terms-v1":"[\"a\",\"b\",\"c\"]"},"stamps":{"pelorin-chart-terms-v1":20}})"},
    UiStateMergeCase{"ChartTermsAreUnitedUnderTheNewerLocalStamp",
        R"({"values":{"pelorin-chart-terms-v1":"[\"a\",\"c\"]"},"stamps":{"pelorin-chart-terms-v1":30}})",
        R"({"values":{"pelorin-chart-terms-v1":"[\"b\",\"a\"]"},"stamps":{"pelorin-chart-terms-v1":20}})",
        R"({"values":{"pelorin-chart-terms-v1":"[\"a\",\"b\",\"c\"]"},"stamps":{"pelorin-chart-terms-v1":30}})"},
    UiStateMergeCase{"ChartTermsOnOneSideOnlyKeepThatSidesText",
        R"({"values":{"pelorin-chart-terms-v1":"[\"c\",\"a\",\"c\"]"},"stamps":{"pelorin-chart-terms-v1":10}})",
        R"({"values":{"b":"x"},"stamps":{"b":5}})",
        R"({"values":{"b":"x","pelorin-chart-terms-v1":"[\"c\",\"a\",\"c\"]"},"stamps":{"b":5,"pelorin-chart-terms-v1":10}})"},
    UiStateMergeCase{"ClearedChartTermsAreNotUnited",
        R"({"values":{"pelorin-chart-terms-v1":null},"stamps":{"pelorin-chart-terms-v1":30}})",
        R"({"values":{"pelorin-chart-terms-v1":"[\"b\"]"},"stamps":{"pelorin-chart-terms-v1":20}})",
        R"({"values":{"pelorin-chart-terms-v1":null},"stamps":{"pelorin-chart-terms-v1":30}})"},
    UiStateMergeCase{"ChartTermsHoldingANumberAreNotUnited",
        R"({"values":{"pelorin-chart-terms-v1":"[\"a\",1]"},"stamps":{"pelorin-chart-terms-v1":10}})",
        R"({"values":{"pelorin-chart-terms-v1":"[\"b\"]"},"stamps":{"pelorin-chart-terms-v1":20}})",
        R"({"values":{"pelorin-chart-terms-v1":"[\"b\"]"},"stamps":{"pelorin-chart-terms-v1":20}})"},
    UiStateMergeCase{"ChartTermsThatAreNoJSONAreNotUnited",
        R"({"values":{"pelorin-chart-terms-v1":"a,b"},"stamps":{"pelorin-chart-terms-v1":30}})",
        R"({"values":{"pelorin-chart-terms-v1":"[\"b\"]"},"stamps":{"pelorin-chart-terms-v1":20}})",
        R"({"values":{"pelorin-chart-terms-v1":"a,b"},"stamps":{"pelorin-chart-terms-v1":30}})"},
    UiStateMergeCase{"ARemoteWithoutStampsGivesTheLocalUnchanged",
        R"({"values":{"a":"1"},"stamps":{"a":10},"note":"kept"})",
        R"({"values":{"a":"2"}})",
        R"({"values":{"a":"1"},"stamps":{"a":10},"note":"kept"})"},
    UiStateMergeCase{"ARemoteThatIsNoObjectGivesTheLocalUnchanged",
        R"({"values":{"a":"1"},"stamps":{"a":10}})",
        R"(["values","stamps"])",
        R"({"values":{"a":"1"},"stamps":{"a":10}})"},
    UiStateMergeCase{"ARemoteWithAListOfStampsGivesTheLocalUnchanged",
        R"({"values":{"a":"1"},"stamps":{"a":10}})",
        R"({"values":{"a":"2"},"stamps":[20]})",
        R"({"values":{"a":"1"},"stamps":{"a":10}})"},
    UiStateMergeCase{"AnUnreadableLocalGivesTheRemoteUnchanged",
        R"({"values":"a","stamps":{}})",
        R"({"values":{"a":"2"},"stamps":{"a":20},"revision":4})",
        R"({"values":{"a":"2"},"stamps":{"a":20},"revision":4})"},
    UiStateMergeCase{"RemoteEntriesOfWrongKindsAreSkippedOneByOne",
        R"({"values":{"a":"1"},"stamps":{"a":10}})",
        R"({"values":{"a":5,"b":true,"c":{"x":"y"},"d":"ok","e":"no stamp","g":"kept"},)"
        R"("stamps":{"a":50,"b":50,"c":50,"d":"60","f":70,"g":40}})",
        R"({"values":{"a":"1","g":"kept"},"stamps":{"a":10,"g":40}})"},
    UiStateMergeCase{"LocalEntriesOfWrongKindsAreSkippedOneByOne",
        R"({"values":{"a":["1"],"b":"2"},"stamps":{"a":90,"b":null}})",
        R"({"values":{"a":"3"},"stamps":{"a":20}})",
        R"({"values":{"a":"3"},"stamps":{"a":20}})"},
    UiStateMergeCase{"OtherMembersOfAReadableRemoteAreLeftOut",
        R"({"values":{},"stamps":{}})",
        R"({"values":{"a":"2"},"stamps":{"a":20},"revision":4})",
        R"({"values":{"a":"2"},"stamps":{"a":20}})"}),
    [](const auto &info) { return info.param.name; });
// clang-format on

} // namespace
