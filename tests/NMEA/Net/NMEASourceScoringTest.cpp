// How the scanner judges what it heard: kinds, scores, candidates, merging, order and the
// TCP targets, as tables.
#include "NMEANetFixture.h"

#include "NMEA/Net/LocalNetwork.h"
#include "NMEA/Net/NMEASourceScoring.h"

using namespace NMEANetTesting;
using DataKind = NMEADataKind;
using NMEASourceScoring::Target;

namespace {

Target at(const char *host, quint16 port)
{
    return {QString::fromLatin1(host), port};
}

// Gives the same line several times over, since the score depends on how many lines were heard as
// well as on what they say.
QStringList repeated(const QString &line, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines;
}

// Transport, host and port make up a candidate's id, so two calls with the same transport and the
// default address describe the same source. The merge test relies on this.
NMEASourceCandidate found(NMEATransport transport, int confidence, std::set<DataKind> kinds = {},
                          const QString &host = QStringLiteral("127.0.0.1"), quint16 port = 10110)
{
    NMEASourceCandidate candidate = source(transport, port, host);
    candidate.confidence = confidence;
    candidate.dataKinds = std::move(kinds);
    return candidate;
}

struct KindCase
{
    const char *name;
    QString line;
    std::optional<DataKind> expected;

    // GoogleTest finds this overload by argument type and prints the row's name in messages
    // instead of the bytes of the struct.
    friend void PrintTo(const KindCase &row, std::ostream *out) { *out << row.name; }
};

class NMEASourceKindTest : public ::testing::TestWithParam<KindCase>
{
};

struct ScoreCase
{
    const char *name;
    QStringList lines;
    NMEATransport transport;
    // Holds the points and the set of kinds heard; both have to match.
    NMEASourceScoring::Score expected;

    friend void PrintTo(const ScoreCase &row, std::ostream *out) { *out << row.name; }
};

class NMEASourceScoreTest : public ::testing::TestWithParam<ScoreCase>
{
};

struct OrderCase
{
    const char *name;
    std::vector<NMEASourceCandidate> results;
    // Parallel to the transports below: entry i of both describes the candidate expected in place
    // i.
    std::vector<int> confidences; ///< after sorting
    std::vector<NMEATransport> transports;

    friend void PrintTo(const OrderCase &row, std::ostream *out) { *out << row.name; }
};

class NMEASourceOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

// This sentence earns the points for a valid checksum, while the bare depth sentence below has no
// checksum at all. The difference between the two isolates those points in the tables.
const QString kRMC = rmc();
const QString kDBTBare = QStringLiteral("$IIDBT,12.0,f,3.6,M,2.0,F");

} // namespace

TEST_P(NMEASourceKindTest, ClassifiesByTheSentenceType)
{
    EXPECT_EQ(NMEASourceScoring::kind(GetParam().line), GetParam().expected);
}

// The type is read after a two-letter talker, so GPRMC and GNRMC are both GPS, and it needs no
// comma after it, as $IIMTW shows. A leading '!' is enough for AIS whatever follows. A proprietary
// address, one of only three letters, a missing '$' and an empty line give no kind.
INSTANTIATE_TEST_SUITE_P(
    Lines, NMEASourceKindTest,
    ::testing::Values(KindCase{"GPSTalker", QStringLiteral("$GPRMC,120000,A"), DataKind::GPS},
                      KindCase{"GNSSTalker", QStringLiteral("$GNRMC,120000,A"), DataKind::GPS},
                      KindCase{"Wind", QStringLiteral("$IIMWV,045,R,12.0,N,A"), DataKind::Wind},
                      KindCase{"Heading", QStringLiteral("$HCHDG,101.1,,,7.1,W"), DataKind::Heading},
                      KindCase{"Route", QStringLiteral("$GPAPB,A,A,0.1,R,N"), DataKind::Route},
                      KindCase{"Engine", QStringLiteral("$ERRPM,E,1,2200,,A"), DataKind::Engine},
                      KindCase{"NoComma", QStringLiteral("$IIMTW"), DataKind::Temperature},
                      KindCase{"AIS", QStringLiteral("!AIVDM,1,1,,A,13u?,0*00"), DataKind::AIS},
                      KindCase{"AnyBang", QStringLiteral("!x"), DataKind::AIS},
                      KindCase{"Proprietary", QStringLiteral("$PGRME,15.0,M"), std::nullopt},
                      KindCase{"ThreeLetterAddress", QStringLiteral("$RMC,120000,A"), std::nullopt},
                      KindCase{"NoDollar", QStringLiteral("GPRMC,120000,A"), std::nullopt},
                      KindCase{"Empty", QString(), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// The rows fit this sum: 20 points once there is a sentence, 30 from three lines on, 20 more from
// ten, 30 for a valid checksum, 20 for GPS and 10 for UDP. Ten valid RMC over UDP thus make 20 +
// 30 + 20 + 30 + 20 + 10 = 130, and 120 over TCP.
TEST_P(NMEASourceScoreTest, AddsUpThePoints)
{
    EXPECT_EQ(NMEASourceScoring::score(GetParam().lines, GetParam().transport), GetParam().expected);
}

// Nine and ten lines stand on either side of the second count step: nine bare depth lines over UDP
// stay at 20 + 30 + 10 = 60. A wrong checksum costs nothing but earns nothing, so that row keeps
// 20 + 20 for GPS. Text without a sentence gets no points even for its count or for UDP, and an
// engine temperature still scores 20 although it yields no kind.
INSTANTIATE_TEST_SUITE_P(
    Lists, NMEASourceScoreTest,
    ::testing::Values(
        ScoreCase{"Empty", {}, NMEATransport::UDP, {0, {}}},
        ScoreCase{"TenValidRMCOverUDP", repeated(kRMC, 10), NMEATransport::UDP, {130, {DataKind::GPS}}},
        ScoreCase{"TenValidRMCOverTCP", repeated(kRMC, 10), NMEATransport::TCP, {120, {DataKind::GPS}}},
        ScoreCase{"TwoDepthWithoutChecksumOverTCP", repeated(kDBTBare, 2), NMEATransport::TCP, {20, {DataKind::Depth}}},
        ScoreCase{"ThreeGPSWithoutChecksumOverUDPPasses",
                  repeated(QStringLiteral("$GPGLL,4712.000,N,00300.000,W"), 3),
                  NMEATransport::UDP,
                  {80, {DataKind::GPS}}},
        ScoreCase{"WrongChecksumEarnsNothing",
                  {QStringLiteral("$GPRMC,120000,A*00")},
                  NMEATransport::TCP,
                  {40, {DataKind::GPS}}},
        ScoreCase{"TextWithoutSentencesScoresZero", repeated(QStringLiteral("hello world"), 12), NMEATransport::UDP,
                  {0, {}}},
        ScoreCase{"EmptyEntriesCountAsLines",
                  {sentence(QStringLiteral("IIMWV,045,R,12.0,N,A")), QString(), QString()},
                  NMEATransport::TCP,
                  {80, {DataKind::Wind}}},
        ScoreCase{"NineLines", repeated(kDBTBare, 9), NMEATransport::UDP, {60, {DataKind::Depth}}},
        // a transducer sentence counts for what its groups carry, not for attitude by its type
        ScoreCase{"TransducerOfPressureAndAirIsEnvironment",
                  {QStringLiteral("$WIXDR,P,1.0142,B,Barometer,C,21.4,C,AirTemp")},
                  NMEATransport::TCP,
                  {20, {DataKind::Environment}}},
        ScoreCase{"TransducerOfHeelIsAttitude",
                  {QStringLiteral("$IIXDR,A,-4.2,D,HEEL,U,12.6,V,HOUSE")},
                  NMEATransport::TCP,
                  {20, {DataKind::Attitude, DataKind::Engine}}},
        ScoreCase{"TransducerOfAnEngineTemperatureIsNothing",
                  {QStringLiteral("$IIXDR,C,88.0,C,ENGINE")},
                  NMEATransport::TCP,
                  {20, {}}},
        ScoreCase{"MixedKinds",
                  {aisLine(QStringLiteral("13u?etPv2;0n:dDPwUM1U1Cb069D")), kDBTBare,
                   QStringLiteral("$PGRME,15.0,M")},
                  NMEATransport::TCP,
                  {80, {DataKind::Depth, DataKind::AIS}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NMEASourceCandidateRulesTest, UDPTrafficBecomesCandidatesAboveTheThreshold)
{
    // The port is taken from the key. 99999 does not fit 16 bits and "+2000" carries a sign, so
    // both entries are dropped although their five lines would score 110 like the first; the
    // garbage entry fails on its score of 0.
    const NMEASourceScoring::UDPCollected collected{
        {QStringLiteral("udp://127.0.0.2:10110"), {repeated(kRMC, 5), QStringLiteral("127.0.0.2")}},
        {QStringLiteral("udp://127.0.0.3:2000"), {{QStringLiteral("garbage")}, QStringLiteral("127.0.0.3")}},
        {QStringLiteral("udp://127.0.0.4:99999"), {repeated(kRMC, 5), QStringLiteral("127.0.0.4")}},
        {QStringLiteral("udp://127.0.0.5:+2000"), {repeated(kRMC, 5), QStringLiteral("127.0.0.5")}},
        {QStringLiteral("udp://127.0.0.6:2000"), {{kDBTBare, kDBTBare, kDBTBare}, QStringLiteral("127.0.0.6")}},
    };
    const std::vector<NMEASourceCandidate> candidates = NMEASourceScoring::udpCandidates(collected);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].id(), QStringLiteral("udp://127.0.0.2:10110"));
    // 20 for sentences, 30 for three or more lines, 30 for the checksum, 20 for GPS and 10 for
    // UDP.
    EXPECT_EQ(candidates[0].confidence, 110);
    // For UDP the rate is not the plain line count: five lines give 2 and three lines give 1,
    // whereas three lines from a TCP target give 3.
    EXPECT_EQ(candidates[0].messagesPerSecond, 2);
    EXPECT_EQ(candidates[0].dataKinds, std::set<DataKind>{DataKind::GPS});
    // A source without a valid checksum passes on its count alone; a UDP candidate needs no gps.
    EXPECT_EQ(candidates[1].id(), QStringLiteral("udp://127.0.0.6:2000"));
    // 20 + 30 + 10: no checksum and no GPS, yet enough to pass.
    EXPECT_EQ(candidates[1].confidence, 60);
    EXPECT_EQ(candidates[1].messagesPerSecond, 1);
    EXPECT_EQ(candidates[1].likelyManufacturer, NMEAGatewayPreset::likelyManufacturer(QStringLiteral("127.0.0.6"), 2000));
}

TEST(NMEASourceCandidateRulesTest, TCPTargetNeedsAKindAndTheThreshold)
{
    const Target target{QStringLiteral("127.0.0.1"), 50000};
    // A target that sent nothing is no candidate, whatever its address.
    EXPECT_FALSE(NMEASourceScoring::tcpCandidate(target, {}));
    EXPECT_FALSE(NMEASourceScoring::tcpCandidate(target, repeated(kDBTBare, 2))); // 20
    // 10 + 10 + 30 + 30: enough points, but nothing the program can read.
    EXPECT_FALSE(NMEASourceScoring::tcpCandidate(target, repeated(sentence(QStringLiteral("PGRME,15.0,M")), 3)));
    const std::optional<NMEASourceCandidate> candidate = NMEASourceScoring::tcpCandidate(target, repeated(kRMC, 3));
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->id(), QStringLiteral("tcp://127.0.0.1:50000"));
    // 20 + 30 + 30 + 20. The same three lines over UDP would have 10 more.
    EXPECT_EQ(candidate->confidence, 100);
    EXPECT_EQ(candidate->messagesPerSecond, 3);
    EXPECT_EQ(candidate->likelyManufacturer, NMEAGatewayPreset::likelyManufacturer(QStringLiteral("127.0.0.1"), 50000));
}

TEST(NMEASourceCandidateRulesTest, AnnouncedServiceEarnsItsBonusAndItsName)
{
    // One sentence with a checksum and two without: the three lines reach the count step, and a
    // single valid checksum is enough for its points.
    NMEAProbe::Result probed{{sentence(QStringLiteral("IIMWV,045,R,12.0,N,A")), kDBTBare, kDBTBare},
                             QStringLiteral("127.0.0.1"),
                             quint16(1456), std::nullopt};
    const std::optional<NMEASourceCandidate> named =
        NMEASourceScoring::announcedCandidate(probed, QStringLiteral("Boat Gateway"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->id(), QStringLiteral("tcp://127.0.0.1:1456"));
    // The lines alone make 20 + 30 + 30 = 80 over TCP; being announced adds 5.
    EXPECT_EQ(named->confidence, 85);
    EXPECT_EQ(named->likelyManufacturer, QStringLiteral("Boat Gateway"));
    // Without an announced name the manufacturer falls back to the guess from host and port, the
    // same one the other candidates get.
    const std::optional<NMEASourceCandidate> unnamed = NMEASourceScoring::announcedCandidate(probed, std::nullopt);
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->likelyManufacturer, NMEAGatewayPreset::likelyManufacturer(QStringLiteral("127.0.0.1"), 1456));

    // The lines are kept and only the host is removed, so it is the missing address, not the
    // score, that rules this candidate out.
    NMEAProbe::Result unreached = probed;
    unreached.host.reset();
    EXPECT_FALSE(NMEASourceScoring::announcedCandidate(unreached, QStringLiteral("Boat Gateway")));
}

TEST(NMEASourceMergeTest, KeepsTheStrongerFindingOfOneSource)
{
    std::vector<NMEASourceCandidate> results;
    NMEASourceScoring::merge(results, found(NMEATransport::TCP, 70, {DataKind::GPS}));
    // Same host and port as the first finding but another transport, so it stays a separate entry.
    NMEASourceScoring::merge(results, found(NMEATransport::UDP, 50, {DataKind::Wind}));
    NMEASourceCandidate weaker = found(NMEATransport::TCP, 60, {DataKind::Depth});
    // A value the stored entry does not have, to show below that a weaker finding does not
    // overwrite the rate.
    weaker.messagesPerSecond = 9;
    NMEASourceScoring::merge(results, weaker);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].confidence, 70);
    EXPECT_EQ(results[0].messagesPerSecond, 0);
    // The weaker finding still contributes its kinds: the set is joined while confidence and rate
    // stay with the stronger one.
    EXPECT_EQ(results[0].dataKinds, (std::set<DataKind>{DataKind::GPS, DataKind::Depth}));

    NMEASourceCandidate stronger = found(NMEATransport::TCP, 80, {DataKind::Wind});
    stronger.likelyManufacturer = QStringLiteral("Boat Gateway");
    // With 80 against 70 the new finding takes over the entry in its old place; nothing is
    // appended, so UDP remains at index 1.
    NMEASourceScoring::merge(results, stronger);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], stronger);
    EXPECT_EQ(results[1].transport, NMEATransport::UDP);
}

TEST_P(NMEASourceOrderTest, StrongestFirstTCPWithinTheMargin)
{
    // The parameter is const and shared by reference, while the sort works in place, so it needs a
    // copy.
    std::vector<NMEASourceCandidate> results = GetParam().results;
    NMEASourceScoring::sortResults(results);
    std::vector<int> confidences;
    std::vector<NMEATransport> transports;
    for (const NMEASourceCandidate &candidate : results) {
        confidences.push_back(candidate.confidence);
        transports.push_back(candidate.transport);
    }
    EXPECT_EQ(confidences, GetParam().confidences);
    EXPECT_EQ(transports, GetParam().transports);
}

// A TCP result goes ahead of a stronger UDP one when the gap is small. A gap of 10 (90 against 80)
// and one of exactly 15 (85 against 70) put TCP first; a gap of 20 (90 against 70) leaves UDP
// first. Between two results of the same transport only the confidence decides.
INSTANTIATE_TEST_SUITE_P(
    Results, NMEASourceOrderTest,
    ::testing::Values(
        OrderCase{"UDPFarAhead",
                  {found(NMEATransport::TCP, 70), found(NMEATransport::UDP, 90)},
                  {90, 70},
                  {NMEATransport::UDP, NMEATransport::TCP}},
        OrderCase{"TCPWithinTheMargin",
                  {found(NMEATransport::UDP, 90), found(NMEATransport::TCP, 80)},
                  {80, 90},
                  {NMEATransport::TCP, NMEATransport::UDP}},
        OrderCase{"ExactlyTheMargin",
                  {found(NMEATransport::UDP, 85), found(NMEATransport::TCP, 70)},
                  {70, 85},
                  {NMEATransport::TCP, NMEATransport::UDP}},
        OrderCase{"SameTransport",
                  {found(NMEATransport::TCP, 60), found(NMEATransport::TCP, 75)},
                  {75, 60},
                  {NMEATransport::TCP, NMEATransport::TCP}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NMEASourceOrderStableTest, EqualEntriesKeepTheirArrivalOrder)
{
    // The two equal entries arrive as .3 and then .1, against the order of their addresses and
    // with the strongest between them, so a tie broken by host would be noticed.
    std::vector<NMEASourceCandidate> results{found(NMEATransport::UDP, 60, {}, QStringLiteral("127.0.0.3")),
                                             found(NMEATransport::UDP, 90, {}, QStringLiteral("127.0.0.2")),
                                             found(NMEATransport::UDP, 60, {}, QStringLiteral("127.0.0.1"))};
    NMEASourceScoring::sortResults(results);
    EXPECT_EQ(results[1].host, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(results[2].host, QStringLiteral("127.0.0.1"));
}

TEST(NMEASourceTargetsTest, UDPSendersAreProbedOnTheirPortAndTheSubnetPorts)
{
    // The line lists are empty on purpose: a sender becomes a target because it was heard from,
    // not because of what it sent. The key with port "abc" yields no target at all, not even on
    // the subnet ports.
    const NMEASourceScoring::UDPCollected collected{
        {QStringLiteral("udp://127.0.0.5:10110"), {{}, QStringLiteral("127.0.0.5")}},
        {QStringLiteral("udp://127.0.0.5:2000"), {{}, QStringLiteral("127.0.0.5")}},
        {QStringLiteral("udp://127.0.0.6:abc"), {{}, QStringLiteral("127.0.0.6")}},
    };
    // The sender's ports 10110 and 2000 are also subnet ports, so only 50000 is new, and each pair
    // of host and port appears once.
    EXPECT_EQ(NMEASourceScoring::udpSenderTargets(collected),
              (std::vector<Target>{at("127.0.0.5", 10110), at("127.0.0.5", 2000), at("127.0.0.5", 50000)}));
}

TEST(NMEASourceTargetsTest, PresetsThenTheFirstNeighbourOnKnownPortsThenEveryNeighbour)
{
    // The preset's default host is also the first neighbour passed in below, so the stages of the
    // list overlap and duplicates have to be dropped.
    NMEAGatewayPreset gateway;
    gateway.id = QStringLiteral("test");
    gateway.defaultHost = QStringLiteral("127.0.0.2");
    gateway.ports = {2000, 10110};
    const std::vector<NMEAGatewayPreset> presets{gateway, gateway}; // repeats fall together

    const std::vector<Target> targets =
        NMEASourceScoring::tcpTargets({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}, presets);
    std::vector<Target> expected{at("127.0.0.2", 2000), at("127.0.0.2", 10110)};
    // The first neighbour is tried on each known port; 2000 and 10110 are skipped here because the
    // preset has already put them in the list.
    for (const quint16 port : NMEAGatewayPreset::knownPorts(presets)) {
        if (port != 2000 && port != 10110)
            expected.push_back(at("127.0.0.2", port));
    }
    // The second neighbour gets only the three subnet ports. The first one adds nothing at this
    // stage, which requires that 50000 was among the known ports above.
    expected.insert(expected.end(), {at("127.0.0.3", 2000), at("127.0.0.3", 10110), at("127.0.0.3", 50000)});
    EXPECT_EQ(targets, expected);

    // Without neighbours only the presets' own targets remain; the known ports are not tried on
    // the preset host.
    EXPECT_EQ(NMEASourceScoring::tcpTargets({}, presets), (std::vector<Target>{at("127.0.0.2", 2000), at("127.0.0.2", 10110)}));
}

TEST(NMEASourceTargetsTest, AFullNeighbourhoodGivesAboutSevenHundredEightyTargets)
{
    // The mask leaves 254 usable addresses, and the device's own .37 is left out, so 253 hosts
    // remain and the limit of 254 cuts nothing.
    const QStringList hosts = LocalNetwork::hostsToScan({QStringLiteral("192.168.1.37"), QStringLiteral("255.255.255.0")}, 254);
    const size_t count = NMEASourceScoring::tcpTargets(hosts).size();
    // 253 hosts on three ports make 759 targets, the least the list can hold when nothing is lost.
    EXPECT_GE(count, 253u * 3);
    // The ceiling adds the preset targets and the known ports of the first neighbour as if none
    // overlapped; shared pairs only bring the count down.
    EXPECT_LE(count, 253u * 3 + NMEAGatewayPreset::tcpTargets().size() + NMEAGatewayPreset::knownPorts().size());
}
