// The journal reply kept as its text: members put in place of the text's own, read back, and
// the whole written again with them; the fingerprint reads the text as a tree of it would.

#include "Logbook/LogbookRawReply.h"

#include "Logbook/LogbookFingerprint.h"
#include "Logbook/LogbookJournal.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kRawReplyText = R"({"start":1,"end":2,"profile":{"name":"Alizé"},"entries":[{"id":"a","note":"x","pending":false}],)"
                                 R"("end":3,"revisions":{"e\u0301":[{"revision":1,"entry":{"id":"a","b":1}}],"é":[]}})";

TEST(LogbookRawReplyTest, PutMembersReplaceTheTextsOwnAndTheRestIsKept)
{
    LogbookRawReply raw(kRawReplyText);
    ASSERT_TRUE(raw.isObject());
    EXPECT_EQ(raw.data(), kRawReplyText) << "nothing put: the text as it came";
    EXPECT_EQ(raw.member(u"end"), JSONValue(3)) << "a repeated key reads as its last occurrence";
    EXPECT_FALSE(raw.member(u"voyage"));

    raw.set(u"end"_s, JSONValue(9));
    raw.set(u"voyage"_s, *JSONValue::from(R"({"sheet":{"destination":"Groix"},"saved":true})"));
    EXPECT_EQ(raw.member(u"end"), JSONValue(9));
    const JSONValue tree = raw.tree();
    EXPECT_EQ(tree[u"end"] ? *tree[u"end"] : JSONValue(), JSONValue(9));
    EXPECT_EQ(tree[u"start"] ? *tree[u"start"] : JSONValue(), JSONValue(1));
    ASSERT_TRUE(tree[u"voyage"]);
    EXPECT_EQ(tree, *JSONValue::from(LogbookRawReply(tree).data())) << "written again, read the same";

    // Not an object: nothing is put, nothing read.
    LogbookRawReply list(QByteArray("[1,2]"));
    list.set(u"end"_s, JSONValue(9));
    EXPECT_FALSE(list.member(u"end"));
    EXPECT_EQ(list.data(), "[1,2]");
    EXPECT_TRUE(LogbookRawReply().isNull());
}

TEST(LogbookRawReplyTest, TheFingerprintReadsTheTextAsItsTreeReadsIt)
{
    LogbookJournal fromText;
    fromText.raw = LogbookRawReply(kRawReplyText);
    fromText.raw.set(u"profile"_s, *JSONValue::from(R"({"name":"Noroît"})"));
    LogbookJournal fromTree = fromText;
    fromTree.raw = LogbookRawReply(fromText.raw.tree());
    EXPECT_EQ(LogbookFingerprint::canonicalContent(u"Sortie"_s, fromText),
              LogbookFingerprint::canonicalContent(u"Sortie"_s, fromTree));
    const QByteArray text = LogbookFingerprint::canonicalContent(u"Sortie"_s, fromText);
    EXPECT_TRUE(text.contains(R"("vessel":{"name":"Noroît"})")) << text.constData();
    EXPECT_TRUE(text.contains(R"("end":3)")) << text.constData();
    // "e" and a combining accent is "é" in canonical form: the later list replaces the earlier.
    EXPECT_TRUE(text.contains(R"("revisions":{"é":[]})")) << text.constData();
}

} // namespace
