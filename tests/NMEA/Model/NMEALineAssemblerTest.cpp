#include "NMEA/Model/NMEALineAssembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace {

const QString kHDT = u"$IIHDT,274.07,T*14"_s;
const QString kMTW = u"$IIMTW,8.0,C*2B"_s;
const QString kVDM = u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"_s;

QStringList feedAll(NMEALineAssembler &assembler, const std::vector<std::string> &reads)
{
    QStringList out;
    for (const std::string &read : reads)
        out += assembler.feed(QByteArrayView(read.data(), qsizetype(read.size())));
    return out;
}

std::string bytes(const QString &text)
{
    return text.toStdString();
}

/** A sentence of exactly `length` characters. */
QString sentenceOfLength(qsizetype length)
{
    return u"$IIXDR,"_s + QString(length - 7, u'A');
}

} // namespace

struct AssemblyCase
{
    std::string name;
    std::vector<std::string> reads;
    QStringList sentences;
    friend void PrintTo(const AssemblyCase &c, std::ostream *os) { *os << c.name; }
};

class NMEALineAssemblerTableTest : public ::testing::TestWithParam<AssemblyCase>
{
};

TEST_P(NMEALineAssemblerTableTest, HandsOutTheSentences)
{
    NMEALineAssembler assembler;
    EXPECT_EQ(feedAll(assembler, GetParam().reads), GetParam().sentences);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, NMEALineAssemblerTableTest,
    ::testing::Values(
        AssemblyCase{"LineFeed", {bytes(kHDT) + "\n"}, {kHDT}},
        AssemblyCase{"CRLFGivesOneSentence", {bytes(kHDT) + "\r\n" + bytes(kMTW) + "\r\n"}, {kHDT, kMTW}},
        AssemblyCase{"LoneCREndsALine", {bytes(kHDT) + "\r" + bytes(kMTW) + "\r"}, {kHDT, kMTW}},
        AssemblyCase{"LFCRAndBlankLines", {"\n\r\n\n" + bytes(kHDT) + "\n\r\r\n"}, {kHDT}},
        AssemblyCase{"CRAndLFInSeparateReads", {bytes(kHDT) + "\r", "\n" + bytes(kMTW) + "\r", "\n"}, {kHDT, kMTW}},
        AssemblyCase{"SplitAcrossReads", {"$IIHDT,27", "4.07,T*14", "\r\n"}, {kHDT}},
        AssemblyCase{"NulBytesDisappear", {"$II\0HDT,274.07,T*14\0\n"s}, {kHDT}},
        AssemblyCase{"NoUnfinishedLine", {bytes(kHDT)}, {}},
        AssemblyCase{"GluedBehindNoise", {"#~ x" + bytes(kHDT) + bytes(kMTW) + "\n"}, {kHDT, kMTW}},
        AssemblyCase{"BadChecksumStillHandedOut", {"$IIHDT,274.07,T*99\n"}, {u"$IIHDT,274.07,T*99"_s}},
        AssemblyCase{"LeadingTagBlockRemoved", {"\\s:rcvr,c:1700000000*5B\\" + bytes(kVDM) + "\n"}, {kVDM}},
        AssemblyCase{"TagBlockMidLineKept",
                     {bytes(kHDT) + "\\c:1*00\\" + bytes(kMTW) + "\n"},
                     {kHDT + u"\\c:1*00\\"_s, kMTW}},
        AssemblyCase{"BlanksAroundPiecesTrimmed", {"  " + bytes(kHDT) + " \t " + bytes(kMTW) + " \t\n"}, {kHDT, kMTW}},
        AssemblyCase{"FiveCharactersDropped", {"$ABCD\n"}, {}},
        AssemblyCase{"SixCharactersKept", {"$ABCDE\n"}, {u"$ABCDE"_s}},
        AssemblyCase{"FourHundredKept", {bytes(sentenceOfLength(400)) + "\n"}, {sentenceOfLength(400)}},
        AssemblyCase{"FourHundredOneDropped", {bytes(sentenceOfLength(401)) + "\n"}, {}},
        AssemblyCase{"NoSentenceStart", {"hello world\n"}, {}},
        AssemblyCase{"InvalidUtf8Repaired", {"$II\xff" "HDT*00\n"}, {u"$II\uFFFDHDT*00"_s}},
        AssemblyCase{"EveryDollarCuts", {"$GPAAA,1$GPBBB,2!AICCC,3\n"}, {u"$GPAAA,1"_s, u"$GPBBB,2"_s, u"!AICCC,3"_s}}),
    [](const auto &info) { return info.param.name; });

TEST(NMEALineAssemblerTest, FirstHalfOfASplitSentenceGivesNothing)
{
    NMEALineAssembler assembler;
    EXPECT_TRUE(assembler.feed("$IIHDT,27").isEmpty());
    EXPECT_EQ(assembler.feed("4.07,T*14\n"), QStringList{kHDT});
}

TEST(NMEALineAssemblerTest, OverlongLineIsDroppedAndTheNextLineReadNormally)
{
    NMEALineAssembler assembler;
    const std::string endless(4097, 'A');
    EXPECT_TRUE(assembler.feed(QByteArrayView(endless.data(), qsizetype(endless.size()))).isEmpty());
    EXPECT_EQ(assembler.pendingSize(), 0u);
    EXPECT_EQ(assembler.feed(QByteArrayView(bytes(kHDT) + "\n")), QStringList{kHDT});
}

TEST(NMEALineAssemblerTest, AnEndlessLineKeepsItsTailPastTheLastRestartWhateverTheChunks)
{
    // 2 * 4097 + 10 bytes without a line end: it starts again twice, 10 bytes stay
    const std::string endless(2 * (NMEALineAssembler::kMaxLineBytes + 1) + 10, 'A');
    for (const size_t chunk : {size_t(1), size_t(7), size_t(4000), endless.size()}) {
        NMEALineAssembler assembler;
        for (size_t at = 0; at < endless.size(); at += chunk)
            (void)assembler.feed(QByteArrayView(endless.data() + at, qsizetype(std::min(chunk, endless.size() - at))));
        EXPECT_EQ(assembler.pendingSize(), 10u) << "chunks of " << chunk;
    }
    NMEALineAssembler assembler;
    std::string withNul = bytes(kHDT) + "\n";
    withNul.insert(9, 1, '\0');
    EXPECT_EQ(assembler.feed(QByteArrayView(withNul.data(), qsizetype(withNul.size()))), QStringList{kHDT})
        << "a NUL inside a line is skipped";
}

TEST(NMEALineAssemblerTest, MemoryStaysBoundedOnEndlessInput)
{
    NMEALineAssembler assembler;
    const std::string noise(100 * 1024, '$');
    for (int i = 0; i < 4; ++i)
        (void)assembler.feed(QByteArrayView(noise.data(), qsizetype(noise.size())));
    EXPECT_LE(assembler.pendingSize(), NMEALineAssembler::kMaxLineBytes);
    EXPECT_LE(assembler.pendingCapacity(), 2 * NMEALineAssembler::kMaxLineBytes + 2);
    assembler.reset();
    EXPECT_EQ(assembler.pendingSize(), 0u);
    EXPECT_LT(assembler.pendingCapacity(), 64u); // the storage itself is released
}

TEST(NMEALineAssemblerTest, FlushHandsOutOnlyALineEndingInAChecksum)
{
    NMEALineAssembler assembler;
    EXPECT_TRUE(assembler.flushIfComplete().isEmpty());
    (void)assembler.feed("$IIHDT,274.07,T*1");
    EXPECT_TRUE(assembler.flushIfComplete().isEmpty());
    EXPECT_EQ(assembler.pendingSize(), 17u);
    (void)assembler.feed("4");
    EXPECT_EQ(assembler.flushIfComplete(), QStringList{kHDT});
    EXPECT_EQ(assembler.pendingSize(), 0u);
}

TEST(NMEALineAssemblerTest, StaticHelpers)
{
    EXPECT_EQ(NMEALineAssembler::stripTagBlock(u"\\g:1-2-73874*A\\$IIHDT"), u"$IIHDT");
    EXPECT_EQ(NMEALineAssembler::stripTagBlock(u"\\unterminated$IIHDT"), u"\\unterminated$IIHDT");
    EXPECT_EQ(NMEALineAssembler::stripTagBlock(u" \\a\\$X"), u" \\a\\$X");
    EXPECT_EQ(NMEALineAssembler::stripTagBlock(u""), u"");
    EXPECT_TRUE(NMEALineAssembler::looksComplete(u"$A*12"));
    EXPECT_FALSE(NMEALineAssembler::looksComplete(u"$A*1"));
    EXPECT_FALSE(NMEALineAssembler::looksComplete(u"$A,1"));
    EXPECT_TRUE(NMEALineAssembler::split(u"   "_s).isEmpty());
    EXPECT_TRUE(NMEALineAssembler::split(u"\\tag\\"_s).isEmpty());
}
