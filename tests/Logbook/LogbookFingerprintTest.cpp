// The journal's fingerprint: its content, the canonical text against the checker script
// (scripts/logbook-fingerprint) and sha256sum, the numbers, texts and digests it is made of.

#include "Logbook/LogbookFingerprint.h"

#include "Logbook/LogbookJournal.h"

#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** What the checker script prints for `arguments` given a file holding `json`; `exitCode` receives its status. */
QByteArray fingerprintScript(const QStringList &arguments, const QByteArray &json, int *exitCode = nullptr)
{
    // Declared before the process so that it is destroyed after it: the input file stays on disk
    // for as long as node may still read it, then goes with the directory.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"input.json"_s));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    // Closing flushes what QFile still buffers; without it node could open an empty or partial
    // file.
    file.close();
    QStringList args{QStringLiteral(PLK_SOURCE_DIR "/scripts/logbook-fingerprint")};
    // FILE is a placeholder, since the temporary path is unknown to the caller. Every argument
    // equal to it is swapped for the path and the rest pass unchanged, so a title spelled exactly
    // FILE would be swapped as well.
    for (const QString &argument : arguments)
        args << (argument == u"FILE" ? file.fileName() : argument);
    QProcess node;
    node.start(u"node"_s, args);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failure here the helper goes on and returns whatever output there is.
    EXPECT_TRUE(node.waitForFinished(60'000)) << "node did not run";
    // A caller that passes a pointer judges the status itself, as the test of refused texts does.
    // Without one, any status but 0 fails the test and shows the script's error output.
    if (exitCode)
        *exitCode = node.exitCode();
    else
        EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    return node.readAllStandardOutput();
}

// Parses a fixture that is expected to be valid. Bad JSON fails the test, but a default value is
// still returned, so the caller carries on instead of reading an empty result.
JSONValue fingerprintParsed(const QByteArray &json)
{
    const auto value = JSONValue::from(json);
    EXPECT_TRUE(value) << json.toStdString();
    return value.value_or(JSONValue());
}

/** A journal as the program holds it after reading `json`, with its typed fields. */
LogbookJournal fingerprintJournal(const QByteArray &json, qint64 start = 1000, qint64 end = 2000, int cadence = 6)
{
    // The typed fields get the values of the arguments whatever the text says, so the two can
    // disagree on purpose. With the defaults, a reply of {} gives a period from 1000 to 2000,
    // while a reply with "start":5 gives 5: the typed value only fills in for a member that the
    // reply lacks.
    LogbookJournal journal;
    journal.start = start;
    journal.end = end;
    journal.cadence = cadence;
    // Text that does not parse leaves a default reply and fails nothing here, unlike
    // fingerprintParsed.
    journal.raw = JSONValue::from(json) ? LogbookRawReply(json) : LogbookRawReply();
    return journal;
}

// ---- Numbers: ECMAScript's Number::toString.

struct FingerprintNumberCase
{
    // Doubles as the suffix of the gtest name, so it has to be unique within its suite and made of
    // letters, digits and underscores.
    std::string name;
    double value;
    const char *text;
    // Found by gtest through argument-dependent lookup. Without it a failing or listed case would
    // be printed as the raw bytes of the struct.
    friend void PrintTo(const FingerprintNumberCase &c, std::ostream *os) { *os << c.name; }
};

// Gives the exact double, with no decimal literal to round on the way. Neighbouring doubles can
// then be told apart: 0x444b1ae4d6e2ef50 is 1e21, and the pattern one lower is the last double
// before it.
double fromBits(quint64 bits)
{
    return std::bit_cast<double>(bits);
}

class LogbookFingerprintNumberTest : public ::testing::TestWithParam<FingerprintNumberCase>
{
};

// Compares bytes, not values: 0.0 and -0.0 are equal as doubles, so only the text can show that
// the minus sign is dropped.
TEST_P(LogbookFingerprintNumberTest, IsWrittenAsECMAScriptWritesIt)
{
    EXPECT_EQ(LogbookFingerprint::jsNumber(GetParam().value), QByteArray(GetParam().text));
}

constexpr double kFingerprintInf = std::numeric_limits<double>::infinity();

// The cases sit on both sides of each change of form. Plain digits run up to, but not including,
// 1e21, so 1e20 is written with all its zeros and 1e21 as 1e+21. At the small end 0.000001 is
// plain and 1e-7 is not. Digits are the fewest that read back to the same double, padded with
// zeros: 2^68 ends in 830000, not in its exact 825856. NaN and the infinities become null, as in
// JSON.stringify, since JSON has no number for them.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LogbookFingerprintNumberTest,
    ::testing::Values(
        // The journal's own cases.
        FingerprintNumberCase{"Zero", 0.0, "0"}, FingerprintNumberCase{"MinusZero", -0.0, "0"},
        FingerprintNumberCase{"WholeDouble", 123.0, "123"}, FingerprintNumberCase{"Hundred", 100, "100"},
        FingerprintNumberCase{"OneAndAHalf", 1.5, "1.5"}, FingerprintNumberCase{"Half", 0.5, "0.5"},
        FingerprintNumberCase{"Micro", 0.000001, "0.000001"}, FingerprintNumberCase{"TenthOfMicro", 1e-7, "1e-7"},
        FingerprintNumberCase{"OneE20", 1e20, "100000000000000000000"},
        FingerprintNumberCase{"OneE21", 1e21, "1e+21"}, FingerprintNumberCase{"Huge", 1.5e300, "1.5e+300"},
        FingerprintNumberCase{"Negative", -2.5, "-2.5"}, FingerprintNumberCase{"Tenth", 0.1, "0.1"},
        FingerprintNumberCase{"EpochMs", 1718000000123.0, "1718000000123"},
        FingerprintNumberCase{"NaN", std::nan(""), "null"}, FingerprintNumberCase{"Infinity", kFingerprintInf, "null"},
        FingerprintNumberCase{"MinusInfinity", -kFingerprintInf, "null"},
        FingerprintNumberCase{"OneE308", 1e308, "1e+308"},
        FingerprintNumberCase{"TwoPow53Plus2", 9007199254740994.0, "9007199254740994"},
        // RFC 8785, appendix B.
        FingerprintNumberCase{"RfcMinDenormal", fromBits(0x0000000000000001), "5e-324"},
        FingerprintNumberCase{"RfcMinusMinDenormal", fromBits(0x8000000000000001), "-5e-324"},
        FingerprintNumberCase{"RfcMax", fromBits(0x7fefffffffffffff), "1.7976931348623157e+308"},
        FingerprintNumberCase{"RfcMinusMax", fromBits(0xffefffffffffffff), "-1.7976931348623157e+308"},
        FingerprintNumberCase{"RfcTwoPow53", fromBits(0x4340000000000000), "9007199254740992"},
        FingerprintNumberCase{"RfcMinusTwoPow53", fromBits(0xc340000000000000), "-9007199254740992"},
        FingerprintNumberCase{"RfcTwoPow68", fromBits(0x4430000000000000), "295147905179352830000"},
        FingerprintNumberCase{"RfcBelowE23", fromBits(0x44b52d02c7e14af5), "9.999999999999997e+22"},
        FingerprintNumberCase{"RfcE23", fromBits(0x44b52d02c7e14af6), "1e+23"},
        FingerprintNumberCase{"RfcAboveE23", fromBits(0x44b52d02c7e14af7), "1.0000000000000001e+23"},
        FingerprintNumberCase{"RfcBelowE21A", fromBits(0x444b1ae4d6e2ef4e), "999999999999999700000"},
        FingerprintNumberCase{"RfcBelowE21B", fromBits(0x444b1ae4d6e2ef4f), "999999999999999900000"},
        FingerprintNumberCase{"RfcE21", fromBits(0x444b1ae4d6e2ef50), "1e+21"},
        FingerprintNumberCase{"RfcBelowMicro", fromBits(0x3eb0c6f7a0b5ed8c), "9.999999999999997e-7"},
        FingerprintNumberCase{"RfcMicro", fromBits(0x3eb0c6f7a0b5ed8d), "0.000001"},
        FingerprintNumberCase{"RfcThirdA", fromBits(0x41b3de4355555553), "333333333.3333332"},
        FingerprintNumberCase{"RfcThirdB", fromBits(0x41b3de4355555554), "333333333.33333325"},
        FingerprintNumberCase{"RfcThirdC", fromBits(0x41b3de4355555555), "333333333.3333333"},
        FingerprintNumberCase{"RfcThirdD", fromBits(0x41b3de4355555556), "333333333.3333334"},
        FingerprintNumberCase{"RfcThirdE", fromBits(0x41b3de4355555557), "333333333.33333343"},
        FingerprintNumberCase{"RfcSmallNegative", fromBits(0xbecbf647612f3696), "-0.0000033333333333333333"},
        FingerprintNumberCase{"RfcLongFraction", fromBits(0x43143ff3c1cb0959), "1424953923781206.2"},
        // Short decimals, and the first ones past them.
        FingerprintNumberCase{"Thousandth", 0.001, "0.001"}, FingerprintNumberCase{"BelowThousandth", 0.0009999, "0.0009999"},
        FingerprintNumberCase{"Latitude", 47.612345, "47.612345"}, FingerprintNumberCase{"Longitude", -3.37001, "-3.37001"},
        FingerprintNumberCase{"NinePlaces", 0.123456789, "0.123456789"},
        FingerprintNumberCase{"TenPlaces", 0.1234567891, "0.1234567891"},
        FingerprintNumberCase{"FifteenDigits", 123456.123456789, "123456.123456789"},
        FingerprintNumberCase{"SixteenDigits", 1234567.123456789, "1234567.123456789"},
        FingerprintNumberCase{"FifteenDigitsAtTheTop", 99999999999999.9, "99999999999999.9"},
        FingerprintNumberCase{"SixteenDigitsAtTheTop", 999999999999999.9, "999999999999999.9"},
        FingerprintNumberCase{"SumOfTenths", 0.1 + 0.2, "0.30000000000000004"},
        FingerprintNumberCase{"BelowOne", 0.9999999999999999, "0.9999999999999999"}),
    [](const auto &info) { return info.param.name; });

// ---- Texts.

struct FingerprintStringCase
{
    std::string name;
    // UTF-16, so it can hold half of a surrogate pair, which valid UTF-8 cannot carry.
    QString text;
    // The expected bytes in UTF-8, with the surrounding quotes, as jsString writes those too.
    QByteArray written;
    friend void PrintTo(const FingerprintStringCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookFingerprintStringTest : public ::testing::TestWithParam<FingerprintStringCase>
{
};

TEST_P(LogbookFingerprintStringTest, IsWrittenAsJSONStringifyWritesIt)
{
    EXPECT_EQ(LogbookFingerprint::jsString(GetParam().text), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogbookFingerprintStringTest,
    ::testing::Values(
        FingerprintStringCase{"Tab", u"a\tb"_s, R"("a\tb")"},
        FingerprintStringCase{"UnitSeparator", QString(QChar(0x1F)), R"("\u001f")"},
        FingerprintStringCase{"Null", QString(QChar(0)), R"("\u0000")"},
        FingerprintStringCase{"ShortEscapes", u"\b\f\n\r"_s, R"("\b\f\n\r")"},
        FingerprintStringCase{"QuoteAndBackslash", u"\"\\"_s, R"("\"\\")"},
        FingerprintStringCase{"DeleteSolidusLineSeparator", u"\u007f/\u2028\u2029"_s,
                              QByteArray("\"\x7f/\xe2\x80\xa8\xe2\x80\xa9\"")},
        FingerprintStringCase{"Accented", u"Noroît"_s, QByteArray("\"Noro\xc3\xaet\"")},
        FingerprintStringCase{"Astral", u"\U0001F600"_s, QByteArray("\"\xf0\x9f\x98\x80\"")},
        FingerprintStringCase{"LoneHighSurrogate", QString(QChar(0xD83D)) + u'x', R"("\ud83dx")"},
        FingerprintStringCase{"LoneLowSurrogate", QString(QChar(0xDE00)), R"("\ude00")"}),
    [](const auto &info) { return info.param.name; });

// ---- SHA-256: FIPS 180-4's examples, and sha256sum on a canonical text.

TEST(LogbookFingerprintDigestTest, MatchesThePublishedExamplesAndSha256sum)
{
    EXPECT_EQ(LogbookFingerprint::sha256Hex("abc"),
              u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
    // These 56 bytes no longer fit one block with their padding: 56, one marker byte and an
    // eight-byte length make 65, past the block's 64. The digest therefore takes a second block,
    // which "abc" does not.
    EXPECT_EQ(LogbookFingerprint::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              u"248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"_s);
    EXPECT_EQ(LogbookFingerprint::sha256Hex(""),
              u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);

    // Keys and texts beyond ASCII put multi-byte UTF-8 into the input, so a digest taken over
    // another encoding of the same text would differ from sha256sum's.
    const QByteArray text = LogbookFingerprint::canonicalJSON(
        fingerprintParsed(R"({"é":"Noroît","b":[1.5,"\u2028"],"😀":null})"));
    QProcess sum;
    sum.start(u"sha256sum"_s);
    ASSERT_TRUE(sum.waitForStarted());
    sum.write(text);
    // sha256sum reads its standard input to the end before it prints. With the channel left open
    // it would keep waiting, and the wait below would run out.
    sum.closeWriteChannel();
    ASSERT_TRUE(sum.waitForFinished(30'000));
    // The tool prints the digest, then a file name column; the first 64 characters are the 32
    // bytes in hex.
    EXPECT_EQ(QString::fromLatin1(sum.readAllStandardOutput().left(64)), LogbookFingerprint::sha256Hex(text));
}

// ---- The content of a journal.

struct FingerprintContentCase
{
    std::string name;
    // The reply's text, which fingerprintJournal reads into the journal and the script gets as its
    // file, so that both start from the same bytes.
    QByteArray raw;
    QByteArray canonical;
    friend void PrintTo(const FingerprintContentCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookFingerprintContentTest : public ::testing::TestWithParam<FingerprintContentCase>
{
};

// One expected text is held against up to three producers: the tree from content() written by
// canonicalJSON(), the direct route of canonicalContent(), and the script. A change to the format
// has to reach all of them together.
TEST_P(LogbookFingerprintContentTest, KeepsTheRecordAndWritesItCanonically)
{
    const LogbookJournal journal = fingerprintJournal(GetParam().raw);
    const QByteArray text = LogbookFingerprint::canonicalJSON(LogbookFingerprint::content(u"Sortie"_s, journal));
    EXPECT_EQ(text, GetParam().canonical);
    EXPECT_EQ(LogbookFingerprint::canonicalContent(u"Sortie"_s, journal), text) << "written from the reply's text";
    // Leaves the array and the {} case to the program alone. In the others the script knows
    // nothing of the typed fields, so where a reply has no cadence, the 6 that fingerprintJournal
    // defaults to has to match what the script writes itself.
    if (journal.raw.member(u"start") && journal.raw.member(u"end")) { // the script reads journal replies only
        // Compared without trimming: in this mode the script's output must end with the text
        // itself, with no newline after it.
        EXPECT_EQ(fingerprintScript({u"--canonical"_s, u"FILE"_s, u"Sortie"_s}, GetParam().raw), text);
    }
}

// Expected texts show the reduction. An entry is left out only for a pending of true: "yes" keeps
// it, though the member itself goes, as do createdAt and updatedAt. Entries that are no objects,
// such as 4 and null, stay. A correction that is no object becomes {}, and a list that is none
// becomes []. An archived entry stays even when pending. Of a repeated key the last value counts.
// Keys sort by UTF-16 units: "10" comes before "9", and 😀, which starts with 0xD83D, before
// U+FF01, although its code point is higher.
INSTANTIATE_TEST_SUITE_P(
    Journals, LogbookFingerprintContentTest,
    ::testing::Values(
        FingerprintContentCase{
            "RawNotAnObject", "[1,2]",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2000,"start":1000},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "RawEmptyObject", "{}",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2000,"start":1000},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "RawValuesWinAndTotalsStayOut",
            R"({"start":5,"end":"fin","cadence":null,"totals":{"distanceNm":3},"profile":null,"periodic":7,"days":{"a":1},"extra":1})",
            R"({"cadence":null,"days":{"a":1},"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":"fin","start":5},"periodic":7,"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "EntriesReducedAndPendingLeftOut",
            R"({"start":1,"end":2,"entries":[{"id":"a","pending":true},{"id":"b","pending":false,"createdAt":1,"updatedAt":2,"revision":2,"origin":"manual","occurredAt":3,"note":"","lng":-3.5,"lat":47.1,"details":{"z":{"deep":[1]},"A":1},"deletedAt":9,"category":"sails","action":"reef"},{"id":"c","pending":"yes"},4,null]})",
            R"({"cadence":6,"days":[],"entries":[{"action":"reef","category":"sails","deletedAt":9,"details":{"A":1,"z":{"deep":[1]}},"id":"b","lat":47.1,"lng":-3.5,"note":"","occurredAt":3,"origin":"manual","revision":2},{"id":"c"},4,null],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "EntriesNotAnArray", R"({"start":1,"end":2,"entries":{"id":"a"}})",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "Corrections",
            R"({"start":1,"end":2,"revisions":{"x":[{"revision":1,"change":"update","archivedAt":5,"reason":"","entry":{"id":"x","createdAt":1,"pending":true},"other":1},"texte",{},{"entry":null}],"y":"pas une liste","z":[]}})",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{"x":[{"archivedAt":5,"change":"update","entry":{"id":"x"},"reason":"","revision":1},{},{},{"entry":null}],"y":[],"z":[]},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "RepeatedCorrectionsKey", R"({"start":1,"end":2,"revisions":{"b":[],"a":[{"revision":1}],"b":[{"revision":2}]}})",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{"a":[{"revision":1}],"b":[{"revision":2}]},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "RevisionsNotAnObject", R"({"start":1,"end":2,"revisions":[1]})",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "VoyageWithoutSheet", R"({"start":1,"end":2,"voyage":{"saved":true}})",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "VoyageSheetNull", R"({"start":1,"end":2,"voyage":{"sheet":null}})",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "VoyageSheetAndProfile",
            R"({"start":1,"end":2,"voyage":{"sheet":{"skipper":"Anne","crew":[]},"saved":true},"profile":{"name":"Noroît","mmsi":"227000000"}})",
            R"({"cadence":6,"days":[],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{},"title":"Sortie","vessel":{"mmsi":"227000000","name":"Noroît"},"voyage":{"crew":[],"skipper":"Anne"}})"},
        FingerprintContentCase{
            "TextsAndNumbersAsTheReplyHasThem",
            R"({"start":1,"end":2,"entries":[{"id":"t","note":"a\"b\\c\u0001\n\t/\u2028é😀\uffff x",)"
            R"("details":{"b":[0.1,47.612345,-3.37001,0.30000000000000004,1e21,5e-324,12345678901234567890,-0,true,null],)"
            R"("a":1,"a":"deux","Z":"\u001f plus de huit octets \u007f"},"lat":47.1}]})",
            R"({"cadence":6,"days":[],"entries":[{"details":{"Z":"\u001f plus de huit octets )" "\x7f"
            R"(","a":"deux","b":[0.1,47.612345,-3.37001,0.30000000000000004,1e+21,5e-324,12345678901234567000,0,true,null]},)"
            R"("id":"t","lat":47.1,"note":"a\"b\\c\u0001\n\t/)" "\xe2\x80\xa8" R"(é😀)" "\xef\xbf\xbf"
            R"( x"}],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"},
        FingerprintContentCase{
            "KeysByUtf16Units",
            R"({"start":1,"end":2,"days":[{"a":1,"Z":2,"10":3,"9":4,"periodic":5,"period":6,"！":7,"😀":8}]})",
            R"({"cadence":6,"days":[{"10":3,"9":4,"Z":2,"a":1,"period":6,"periodic":5,"😀":8,"！":7}],"entries":[],"format":"pelorin-livre-de-bord/1","period":{"end":2,"start":1},"periodic":[],"revisions":{},"title":"Sortie","vessel":null,"voyage":null})"}),
    [](const auto &info) { return info.param.name; });

// Separates what the digest must ignore, the two bookkeeping times of an entry and the totals,
// from what must change it, the title and a note.
TEST(LogbookFingerprintTest, FollowsWhatTheRecordHoldsOnly)
{
    const QByteArray raw =
        R"({"start":1,"end":2,"cadence":6,"entries":[{"id":"a","note":"x","createdAt":1,"updatedAt":1}],"totals":{"distanceNm":1}})";
    const QString base = LogbookFingerprint::fingerprint(u"Sortie"_s, fingerprintJournal(raw));
    EXPECT_EQ(base.size(), 64);
    EXPECT_EQ(base, base.toLower());
    EXPECT_EQ(LogbookFingerprint::fingerprint(u"Sortie"_s, fingerprintJournal(raw)), base);
    QByteArray moved = raw;
    // The pattern has to match the text of raw exactly. If it stopped matching, nothing would be
    // replaced and the equality below would hold without testing anything.
    moved.replace(R"("createdAt":1,"updatedAt":1)", R"("createdAt":7,"updatedAt":8)");
    moved.replace(R"("distanceNm":1)", R"("distanceNm":9)");
    EXPECT_EQ(LogbookFingerprint::fingerprint(u"Sortie"_s, fingerprintJournal(moved)), base);
    EXPECT_NE(LogbookFingerprint::fingerprint(u"Sortie du soir"_s, fingerprintJournal(raw)), base);
    QByteArray noted = raw;
    // A pattern that no longer matches shows up here, since the unchanged text would give the same
    // fingerprint and fail the inequality.
    noted.replace(R"("note":"x")", R"("note":"y")");
    EXPECT_NE(LogbookFingerprint::fingerprint(u"Sortie"_s, fingerprintJournal(noted)), base);
}

// ---- Generated trees: the program's text is the script's, byte for byte.

/** Random JSON text built from the pieces that canonical forms get wrong. */
class FingerprintTreeMaker
{
public:
    // A fixed seed gives the same trees at each run of a build, so a failure can be repeated.
    // Every draw advances the one generator, so an added choice or call changes all the trees that
    // follow.
    explicit FingerprintTreeMaker(quint32 seed)
        : m_random(seed)
    {
    }

    QByteArray value(int depth)
    {
        // The bound is exclusive. Kinds 0 to 3 are scalars, 4 is an array and 5 an object, so from
        // depth 4 on, where only 0 to 3 can be drawn, nothing nests further and the recursion
        // ends. Numbers have two of the kinds and come up twice as often as texts.
        const int kind = int(m_random.bounded(depth >= 4 ? 4 : 6));
        switch (kind) {
        case 0: return number();
        case 1: return text();
        case 2: return pick({"true", "false", "null"});
        case 3: return number();
        case 4: {
            QByteArray out = "[";
            const int count = int(m_random.bounded(4));
            for (int i = 0; i < count; ++i)
                out += (i ? "," : "") + value(depth + 1);
            return out + "]";
        }
        default: {
            QByteArray out = "{";
            // Up to five members drawn from a short list of keys, so repeated keys turn up and the
            // rule for them is tested at every depth that has objects.
            const int count = int(m_random.bounded(6));
            for (int i = 0; i < count; ++i)
                out += (i ? "," : "") + key() + ":" + value(depth + 1);
            return out + "}";
        }
        }
    }

private:
    QByteArray pick(std::initializer_list<const char *> choices)
    {
        return QByteArray(*(choices.begin() + m_random.bounded(int(choices.size()))));
    }

    QByteArray key()
    {
        // Integer-like keys, case pairs, composed and decomposed é, astral against U+FF01, prefixes.
        return pick({R"("9")", R"("10")", R"("0")", R"("Z")", R"("a")", R"("A")", R"("period")", R"("periodic")",
                     "\"\xc3\xa9\"", "\"e\xcc\x81\"", R"("\u00e9")", "\"\xf0\x9f\x98\x80\"", "\"\xef\xbc\x81\"",
                     R"("\ud83d\ude00")", R"("")", R"("a\u0000b")", R"("\ud800")", R"("\udfff")"});
    }

    // Spellings rather than values: 123.0, 1718000000123 and -0.0 must come out in the one
    // canonical form. 1E400 is past the double range, so a tree that holds it is refused whole,
    // and the callers skip it. -1e-400 is at the other end, closer to zero than the smallest
    // double, 5e-324.
    QByteArray number()
    {
        return pick({"0", "-0", "-0.0", "1e308", "5e-324", "9007199254740994", "1e21", "1e-7", "0.1", "123.0",
                     "1718000000123", "-2.5", "100", "1.7976931348623157e308", "12345678901234567890",
                     "0.000001", "1E400", "-1e-400"});
    }

    QByteArray text()
    {
        QByteArray out = "\"";
        const int count = int(m_random.bounded(5));
        for (int i = 0; i < count; ++i) {
            // Drawn into a variable before the piece is picked, which fixes the order of the two
            // draws.
            const quint32 control = m_random.bounded(32);
            out += pick({"a", "\\n", "\\t", "\\b", "\\f", "\\r", "\\\"", "\\\\", "\\/", "\xe2\x80\xa8", R"(\u2029)",
                         "\x7f", "\xf0\x9f\x98\x80", "\xc3\xa9", "e\xcc\x81", R"(\ud800)", R"(\udc00)",
                         R"(\ud83d\ude00)"});
            out += QByteArray("\\u00") + QByteArray::number(control, 16).rightJustified(2, '0');
        }
        return out + "\"";
    }

    QRandomGenerator m_random;
};

// All the trees go into one array, so node starts once and not for each of them. That works
// because the canonical form keeps the order of an array and adds nothing but commas, so the
// joined texts of the items are the text of the whole.
TEST(LogbookFingerprintScriptTest, GeneratedTreesGiveTheScriptsText)
{
    FingerprintTreeMaker maker(20261218);
    // Every control character, escaped as the reply would carry it.
    QByteArray controls = "{\"controls\":\"";
    for (int c = 0; c < 0x20; ++c)
        controls += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
    controls += "\"}";
    QByteArray all = "[" + controls;
    // The object of controls goes first on both sides, so each tree appended later needs a comma
    // before it.
    QByteArray expected = "[" + LogbookFingerprint::canonicalJSON(fingerprintParsed(controls));
    for (int i = 0; i < 300; ++i) {
        const QByteArray json = maker.value(0);
        const auto parsed = JSONValue::from(json);
        // A refused tree is left out of the input and of the expected text alike. Left in the
        // input, it would make the script refuse the whole array.
        if (!parsed)
            continue; // out of the double range: not JSON the program takes
        all += (expected.size() > 1 ? "," : "") + json;
        // Each tree is written on its own here, while the script writes it nested in the array, so
        // the depth at which a value stands must not change its text.
        expected += (expected.size() > 1 ? "," : "") + LogbookFingerprint::canonicalJSON(*parsed);
    }
    all += "]";
    expected += "]";
    EXPECT_EQ(fingerprintScript({u"--value"_s, u"FILE"_s}, all), expected);
}

TEST(LogbookFingerprintTest, ValuesReadFromTheReplyGiveTheTextOfTheirTree)
{
    // The same values once in the reply's text, once put in its place as a tree: generated
    // ones, and texts with a byte order mark, which the program's reading drops at the start only.
    FingerprintTreeMaker maker(20261229);
    // The literals are split before a and b because both are hex digits: joined, \xbfa would be
    // read as one escape. The items hold a mark alone, two marks before a letter, one after a
    // letter, and one inside an object.
    QByteArray days = "[\"\xef\xbb\xbf\",\"\xef\xbb\xbf\xef\xbb\xbf" "a\",\"a\xef\xbb\xbf\",{\"k\":\"\xef\xbb\xbf" "b\"}";
    for (int i = 0; i < 300; ++i) {
        const QByteArray json = maker.value(0);
        // Parsed only to filter: the reply keeps the original spelling, so the direct route has to
        // bring it into canonical form itself.
        if (JSONValue::from(json))
            days += (days.size() > 1 ? "," : "") + json;
    }
    days += "]";
    const LogbookJournal fromText = fingerprintJournal(R"({"start":1,"end":2,"days":)" + days + "}");
    LogbookJournal fromTree = fingerprintJournal(R"({"start":1,"end":2})");
    // The value enters as a tree already parsed, so canonicalContent cannot take it from the
    // reply's text, as it can for the other journal. Equal results mean that the two routes agree;
    // the script has no part in this test.
    fromTree.raw.set(u"days"_s, fingerprintParsed(days));
    EXPECT_EQ(LogbookFingerprint::canonicalContent(u"Sortie"_s, fromText),
              LogbookFingerprint::canonicalContent(u"Sortie"_s, fromTree));
}

TEST(LogbookFingerprintScriptTest, TextsThatTheProgramRefusesTheScriptRefusesToo)
{
    // A number past the double range: no journal holding one reads, so none has a fingerprint.
    const QByteArray json(R"({"start":1,"end":2,"days":[1E400]})");
    EXPECT_FALSE(JSONValue::from(json)) << json.toStdString();
    // Starts at 0, the value that fails the last check, so the test passes only once the script
    // has reported a failure.
    int exitCode = 0;
    // Nothing may be printed on standard output, so that a caller reading only that cannot take an
    // error text for a fingerprint.
    EXPECT_TRUE(fingerprintScript({u"FILE"_s, u"Sortie"_s}, json, &exitCode).isEmpty());
    EXPECT_NE(exitCode, 0) << json.toStdString();
}

TEST(LogbookFingerprintScriptTest, HalvesOfASurrogatePairReadAsTheProgramReadsThem)
{
    for (const QByteArray &json : {QByteArray(R"({"start":1,"end":2,"note":"\ud800"})"),
                                  QByteArray(R"({"start":1,"end":2,"n\udc00":1})"),
                                  QByteArray(R"({"start":1,"end":2,"days":["a\udfff\ud83d","\ud83d\udea2"]})")}) {
        ASSERT_TRUE(JSONValue::from(json)) << json.toStdString();
        const QString expected = LogbookFingerprint::fingerprint(u"Sortie"_s, fingerprintJournal(json));
        // The script ends this output with a newline, which trimmed() removes; the digest is plain
        // ASCII, so Latin-1 reads it unchanged.
        EXPECT_EQ(QString::fromLatin1(fingerprintScript({u"FILE"_s, u"Sortie"_s}, json).trimmed()), expected)
            << json.toStdString();
    }
}

TEST(LogbookFingerprintScriptTest, AJournalGivesTheScriptsFingerprint)
{
    // The text has line breaks and indentation between members, a U+2028 escape, and numbers such
    // as 1e7, which must be written 10000000. The period is not the one fingerprintJournal sets by
    // default, so the reply's own values have to win for the two fingerprints to agree.
    const QByteArray raw = R"({"start":1718000000000,"end":1718086399999,"cadence":6,
        "entries":[{"id":"e1","category":"status","action":"departure","occurredAt":1718010000000,"lat":47.7,
                    "lng":-3.37,"note":"Appareillage\u2028de Lorient","details":{"place":"Lorient","10":1,"9":2},
                    "origin":"manual","revision":2,"createdAt":1,"updatedAt":2}],
        "revisions":{"e1":[{"revision":1,"change":"update","archivedAt":1718010500000,"reason":"",
                    "entry":{"id":"e1","note":"Appareillage","createdAt":1}}]},
        "periodic":[{"slotTs":1718006400000,"ts":1718006460000,"lat":47.69,"lng":-3.36,"sog":5.5,"logNm":0.1}],
        "days":[{"day":"2024-06-10","startTs":1718006400000,"endTs":1718017200000,"distanceNm":12.25,"movingMs":1e7,"engineMs":0}],
        "totals":{"distanceNm":12.25,"movingMs":1e7,"engineMs":0},
        "profile":{"name":"Noroît","registration":"","callSign":"","homePort":"Lorient","flag":"FR","vesselType":"","lengthM":"9.5"},
        "voyage":{"sheet":{"departurePort":"Lorient","destination":"Groix","skipper":"Anne","crew":[{"name":"Luc","role":"équipier"}],"notes":""},"saved":true}})";
    // The spaces are kept: QProcess hands over each argument whole, with no shell to split it.
    const QString title = u"lundi 10 juin 2024"_s;
    const QString expected = LogbookFingerprint::fingerprint(title, fingerprintJournal(raw));
    EXPECT_EQ(QString::fromLatin1(fingerprintScript({u"FILE"_s, title}, raw).trimmed()), expected);
}

} // namespace
