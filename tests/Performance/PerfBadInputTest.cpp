/*
 * Feeds oversized, deeply nested, mistyped and out-of-range JSON to the workspace reader and
 * checks what is kept, replaced by a default or refused. Most cases wrap one odd member in a small
 * valid workspace, so the outcome can be put down to that member. Where the input is accepted, the
 * usual check is a round trip: the workspace is encoded, read again and compared with the first
 * reading.
 */
#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kBadPolar = R"({"tws":[6],"twa":[45],"speeds":[[5]]})";

// Takes name and value pairs already joined by commas, without a leading one. Empty input adds no
// comma, which keeps the object valid.
QByteArray workspaceWith(const QByteArray &members)
{
    return R"({"version":1,"polar":)" + kBadPolar + R"(,"reference":)" + kBadPolar + R"(,"sailchart":{"sails":[],"cells":[]})"
           + (members.isEmpty() ? QByteArray() : "," + members) + "}";
}

TEST(PerfBadInput, ReadsTenMegabytesOfEvidence)
{
    QByteArray entries = "[";
    // The loop is bounded by bytes, not by count. An entry with its comma takes 92 bytes, so about
    // 108,700 are written, which is why more than 100,000 are expected below.
    for (int i = 0; entries.size() < 10'000'000; ++i) {
        if (i)
            entries += ',';
        entries += R"({"wind":12,"angle":52,"session":"2026-05-01","minute":)" + QByteArray::number(29'000'000 + i)
                   + R"(,"speed":6.25,"source":"gps"})";
    }
    entries += ']';
    const PerfWorkspace workspace = perfRead<PerfWorkspace>(workspaceWith(R"("evidence":)" + entries));
    EXPECT_GT(workspace.evidence.size(), 100'000u);
    EXPECT_EQ(perfRead<PerfWorkspace>(PerfCoding::encode(workspace)), workspace);
}

TEST(PerfBadInput, KeepsATenMegabyteUnknownText)
{
    const QByteArray text(10'000'000, 'a');
    const PerfWorkspace workspace = perfRead<PerfWorkspace>(workspaceWith(R"("blob":")" + text + '"'));
    ASSERT_EQ(workspace.extra.size(), 1u);
    EXPECT_EQ(workspace.extra.at(u"blob"_s).asString()->size(), 10'000'000);
}

TEST(PerfBadInput, RefusesNestingPastTheReadersLimit)
{
    // The brackets balance, so the text is well formed and depth is the only ground for refusal.
    const QByteArray deep = QByteArray(10'000, '[') + QByteArray(10'000, ']');
    EXPECT_THROW((void)perfRead<PerfWorkspace>(workspaceWith(R"("deep":)" + deep)), JSONDecodeError);
    EXPECT_THROW((void)perfList<PerfPoint>(deep), JSONDecodeError);
    // Within the limit the unknown tree is kept whole.
    const QByteArray nested = QByteArray(1'000, '[') + QByteArray(1'000, ']');
    const PerfWorkspace workspace = perfRead<PerfWorkspace>(workspaceWith(R"("deep":)" + nested));
    EXPECT_EQ(perfRead<PerfWorkspace>(PerfCoding::encode(workspace)), workspace);
}

TEST(PerfBadInput, RefusesANumberBeyondDoublesNamingItsKey)
{
    // The parser refuses the whole text: there is no value to drop the key of, but the error says where.
    const auto pathOfError = [](auto read) {
        try {
            read();
        } catch (const JSONDecodeError &error) {
            return error.path();
        }
        // Returned when nothing was thrown, so a read that wrongly succeeds shows up as a mismatch
        // with the expected key.
        return QStringLiteral("(read)");
    };
    // A double ends near 1.8e308, so 1e400 cannot be held.
    EXPECT_EQ(pathOfError([] { (void)perfRead<PerfWorkspace>(workspaceWith(R"("savedAt":1e400)")); }), u"savedAt");
    EXPECT_EQ(pathOfError([] { (void)perfRead<PerfPoint>(R"({"ts":1,"lat":1,"lng":1,"sog":-1e400})"); }), u"sog");
}

TEST(PerfBadInput, KeepsNegativeZeroThroughARoundTrip)
{
    const PerfWorkspace workspace =
        perfRead<PerfWorkspace>(R"({"polar":{"tws":[-0],"twa":[-0.0],"speeds":[[-0]]},"reference":)" + kBadPolar
                                          + R"(,"sailchart":{"sails":[],"cells":[]},"savedAt":-0})");
    const PerfWorkspace back = perfRead<PerfWorkspace>(PerfCoding::encode(workspace));
    EXPECT_EQ(back, workspace);
    // Equality cannot show a lost sign, because -0.0 == 0.0 is true; the sign bit has to be tested
    // itself.
    EXPECT_TRUE(std::signbit(back.polar.twa[0]));
}

TEST(PerfBadInput, ReadsSpoiledTextsAsReplacementCharacters)
{
    // The raw literal leaves the escapes for the JSON reader to decode. Half a surrogate pair
    // appears in a known value, in an unknown key and in that key's value.
    const PerfWorkspace workspace = perfRead<PerfWorkspace>(
        R"({"polar":{"name":"a\ud800b","source":"x\u0000y","tws":[],"twa":[],"speeds":[]},"reference":)" + kBadPolar
        + R"(,"sailchart":{"sails":[],"cells":[]},"k\udc00":"\udfff"})");
    EXPECT_EQ(workspace.polar.name, u"a\uFFFDb"_s);
    // Length 3 shows that the text is not cut at its embedded null character.
    EXPECT_EQ(workspace.polar.source.size(), 3);
    EXPECT_EQ(workspace.polar.source[1], QChar(0));
    EXPECT_EQ(perfRead<PerfWorkspace>(PerfCoding::encode(workspace)), workspace);
}

TEST(PerfBadInput, KeepsThousandsOfUnknownKeys)
{
    QByteArray members;
    for (int i = 0; i < 5'000; ++i)
        members += QByteArray(i ? "," : "") + R"("k)" + QByteArray::number(i) + R"(":[)" + QByteArray::number(i) + "]";
    const PerfWorkspace workspace = perfRead<PerfWorkspace>(workspaceWith(members));
    EXPECT_EQ(workspace.extra.size(), 5'000u);
    EXPECT_EQ(perfRead<PerfWorkspace>(PerfCoding::encode(workspace)), workspace);
}

TEST(PerfBadInput, ReadsAWorkspaceWithEveryMemberMistyped)
{
    const PerfWorkspace workspace = perfRead<PerfWorkspace>(
        R"({"version":"1","polar":{"name":1,"source":[],"tws":[],"twa":[],"speeds":[]},"reference":)" + kBadPolar
        + R"(,"sailchart":{"name":{},"sails":[],"cells":[],"source":{}},"evidence":"e","revisions":{},)"
          R"("navigationReview":[],"savedAt":"s"})");
    // The text "1" is not converted to a number; the version falls back to 0.
    EXPECT_EQ(workspace.version, 0);
    // An empty array ends up as the default name, while an object becomes the text JavaScript
    // would give it.
    EXPECT_EQ(workspace.polar.source, u"Import"_s);
    EXPECT_EQ(workspace.sailchart.source, u"[object Object]"_s);
    EXPECT_TRUE(workspace.evidence.empty());
    EXPECT_TRUE(workspace.revisions.empty());
    EXPECT_FALSE(workspace.navigationReview);
    EXPECT_EQ(workspace.savedAt, 0);
    // A known key with a wrong type is not kept among the unknown ones.
    EXPECT_TRUE(workspace.extra.empty());
}

} // namespace
