// The hand-off of received batches: logging, counting, parsing and the one fix per batch.
#include "NMEANetFixture.h"

using namespace NMEANetTesting;

namespace {

// One row of the table below. The sentence is judged as text alone, so the lines need no checksum.
struct PositionSentenceCase
{
    // Also becomes the suffix of the generated test's name, so it has to be unique and made of
    // letters and digits.
    const char *name;
    QString line;
    bool position;

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of its raw bytes.
    friend void PrintTo(const PositionSentenceCase &row, std::ostream *out) { *out << row.name; }
};

class NMEAPositionSentenceTest : public ::testing::TestWithParam<PositionSentenceCase>
{
};

class NMEAIngestTest : public NMEANetFixture
{
protected:
    void SetUp() override
    {
        // Every fix handed out is appended, so the size of `fixes` counts the calls and its last
        // entry is the newest fix.
        manager.onFix = [this](const NMEAFix &fix) { fixes.push_back(fix); };
    }
    std::vector<NMEAFix> fixes;
};

} // namespace

TEST_P(NMEAPositionSentenceTest, RecognisesRMCGGAAndGLLOfAnyTalker)
{
    EXPECT_EQ(NMEAConnectionManager::isPositionSentence(GetParam().line), GetParam().position);
}

// The type is expected after a two-letter talker, which is why "$RMC," fails although it contains
// RMC. A line that ends right after the type, or has no field at all, still counts as a position
// sentence.
INSTANTIATE_TEST_SUITE_P(
    Sentences, NMEAPositionSentenceTest,
    ::testing::Values(PositionSentenceCase{"GNRMC", QStringLiteral("$GNRMC,1,2,3"), true},
                      PositionSentenceCase{"IIGLL", QStringLiteral("$IIGLL,4717.1,N"), true},
                      PositionSentenceCase{"GPGGA", QStringLiteral("$GPGGA,"), true},
                      PositionSentenceCase{"GNS", QStringLiteral("$GPGNS,1,2,3"), false},
                      PositionSentenceCase{"VTG", QStringLiteral("$GPVTG,1,2,3"), false},
                      PositionSentenceCase{"TooShort", QStringLiteral("$RMC,"), false},
                      PositionSentenceCase{"NoComma", QStringLiteral("$GPRMC"), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NMEAIngestTest, OneFixPerBatchAfterEverySentenceWasParsed)
{
    // Three position sentences in one batch, with latitudes 12.000, 12.500 and 12.000 minutes
    // north of 47°. One fix per sentence would give three entries.
    manager.ingest({rmc(), sentence(QStringLiteral("GPGGA,120000.00,4712.500,N,00300.000,W,1,09,0.9,12.0,M,,,,")),
                    sentence(QStringLiteral("GPGLL,4712.000,N,00300.000,W,120000.00,A,A"))});
    ASSERT_EQ(fixes.size(), 1u);
    const NMEAFix &fix = fixes.front();
    EXPECT_EQ(fix.latitude, *store.latitude());
    // Only the GGA carries the 9 satellites and only the RMC the 5.5 kn, so the fix must have been
    // built after the whole batch was parsed.
    EXPECT_EQ(fix.satelliteCount, 9);
    EXPECT_EQ(fix.sog, 5.5); // the RMC's course with the later sentences' position
    // Virtual time has not moved since the batch, so the current instant is exactly the one
    // stamped on the fix.
    EXPECT_EQ(fix.timestamp, NMEAInstant::now(time.clock()));
}

TEST_F(NMEAIngestTest, GNSMovesThePositionWithoutAFix)
{
    // GNS is parsed into the store like other sentences, but `isPositionSentence` turns it down,
    // so the batch holds nothing that triggers a fix.
    manager.ingest({sentence(QStringLiteral("GPGNS,120000.00,4712.000,N,00300.000,W,AN,09,0.9,12.0,,,"))});
    EXPECT_TRUE(store.latitude());
    EXPECT_TRUE(fixes.empty());
}

TEST_F(NMEAIngestTest, RefusedPositionSentencesGiveNoFix)
{
    QString broken = rmc();
    broken.replace(broken.size() - 2, 2, QStringLiteral("00"));
    // The first line fails on its checksum, the second has a correct one but status V. Both count
    // in the total of 2, while only the first counts as invalid.
    manager.ingest({broken, sentence(QStringLiteral("GPRMC,120000.00,V,,,,,,,010324,,,N"))});
    EXPECT_TRUE(fixes.empty());
    EXPECT_EQ(store.totalMessages(), 2);
    EXPECT_EQ(store.invalidMessages(), 1);
    EXPECT_EQ(store.rawLog().size(), 2u); // refused lines are still logged
}

TEST_F(NMEAIngestTest, VoidOrSimulatedPositionAfterAFixGivesNoFix)
{
    // A valid fix comes first, so that the store already holds a position which a later batch
    // could wrongly hand out again.
    manager.ingest({rmc()});
    ASSERT_EQ(fixes.size(), 1u);
    time.advance(1s);
    // Each of the three batches is refused for a reason of its own: RMC mode S, GGA quality 8, and
    // GLL status V with mode N.
    manager.ingest({sentence(QStringLiteral("GPRMC,120001.00,A,4713.000,N,00300.000,W,5.5,180.0,010324,,,S"))});
    time.advance(1s);
    manager.ingest({sentence(QStringLiteral("GPGGA,120002.00,4713.000,N,00300.000,W,8,09,0.9,12.0,M,,,,"))});
    time.advance(1s);
    manager.ingest({sentence(QStringLiteral("GPGLL,4713.000,N,00300.000,W,120003.00,V,N"))});
    EXPECT_EQ(fixes.size(), 1u);
    EXPECT_FALSE(store.gpsFix());
}

TEST_F(NMEAIngestTest, TalkersOfOneConnectionAreOneSource)
{
    // Gives the link a current source with no gateway behind it; the sentences reach `ingest`
    // directly.
    manager.connectTo(source(NMEATransport::TCP, closedPort()));
    manager.ingest({sentence(QStringLiteral("GNRMC,120000.00,A,4712.000,N,00300.000,W,5.5,180.0,010324,,,A"))});
    time.advance(1s);
    manager.ingest({sentence(QStringLiteral("GPRMC,120001.00,A,4712.100,N,00300.000,W,6.0,181.0,010324,,,A"))});
    // 4712.100 is 47° and 12.1 minutes, about 47.20167°. The GP sentence replaces the GN values of
    // one second earlier instead of competing with them.
    EXPECT_DOUBLE_EQ(*store.latitude(), 47.0 + 12.1 / 60);
    EXPECT_DOUBLE_EQ(*store.sog(), 6.0);
    EXPECT_DOUBLE_EQ(*store.cog(), 181.0);
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(fixes.back().latitude, 47.0 + 12.1 / 60);
}

TEST_F(NMEAIngestTest, ASentenceWithoutChecksumCountsAsValidAndBytesAddTwoPerLine)
{
    manager.connectTo(source(NMEATransport::UDP, freeUdpPort()));
    QString line = QStringLiteral("$IIXDR,C,18.5,C,AIR");
    // The text has 19 characters, so 61 zeros bring it to 80. With the two bytes of the line
    // ending, the rate after one second is 82.
    line += QString(80 - line.size(), u'0');
    ASSERT_EQ(line.size(), 80);
    manager.ingest({line});
    EXPECT_EQ(store.invalidMessages(), 0);
    ASSERT_TRUE(store.lastValidAt());
    EXPECT_TRUE(store.rawLog().back().valid);
    tick();
    EXPECT_EQ(store.bytesPerSecond(), 82);
    EXPECT_EQ(store.messagesPerSecond(), 1);
}

TEST_F(NMEAIngestTest, AISGoesToTheDecoderNeverToAFix)
{
    // The line is a complete single-part message, so one line is enough for a target to appear.
    manager.ingest({aisLine(QStringLiteral("13u?etPv2;0n:dDPwUM1U1Cb069D"))});
    EXPECT_EQ(store.aisTargets().size(), 1u);
    EXPECT_TRUE(fixes.empty());
    EXPECT_EQ(store.totalMessages(), 1);
}
