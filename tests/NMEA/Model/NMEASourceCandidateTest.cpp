#include "NMEA/Model/NMEASourceCandidate.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

NMEASourceCandidate yachtDevices()
{
    NMEASourceCandidate candidate;
    candidate.transport = NMEATransport::TCP;
    candidate.host = u"192.168.4.1"_s;
    candidate.port = 1456;
    return candidate;
}

} // namespace

TEST(NMEASourceCandidateTest, IdentityAndLabels)
{
    NMEASourceCandidate a = yachtDevices();
    EXPECT_EQ(a.id(), u"tcp://192.168.4.1:1456"_s);
    EXPECT_EQ(a.addressLabel(), u"192.168.4.1:1456"_s);
    EXPECT_EQ(a.saved(), (NMEASourceCandidate::Saved{NMEATransport::TCP, u"192.168.4.1"_s, 1456}));

    NMEASourceCandidate b = a;
    b.messagesPerSecond = 12;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());

    const NMEASourceCandidate fromSaved = NMEASourceCandidate::fromSaved(b.saved());
    EXPECT_EQ(fromSaved, a);
}

TEST(NMEASourceCandidateTest, JSONRoundTripWritesTheMakerOnlyWhenPresent)
{
    NMEASourceCandidate candidate = yachtDevices();
    candidate.confidence = 80;
    candidate.messagesPerSecond = 9;
    candidate.dataKinds = {NMEADataKind::Depth, NMEADataKind::GPS};
    const QByteArray withoutMaker = candidate.toJSON().data();
    EXPECT_FALSE(withoutMaker.contains("likelyManufacturer"));
    EXPECT_TRUE(withoutMaker.contains(R"("dataKinds":["gps","depth"])"));
    EXPECT_EQ(JSONDecode::record<NMEASourceCandidate>(withoutMaker), candidate);

    candidate.likelyManufacturer = u"Yacht Devices"_s;
    EXPECT_EQ(JSONDecode::record<NMEASourceCandidate>(candidate.toJSON()), candidate);
}

TEST(NMEASourceCandidateTest, RequiredKeysAndTypesAreEnforced)
{
    EXPECT_THROW((void)JSONDecode::record<NMEASourceCandidate>(
                     QByteArray(R"({"transport":"tcp","host":"h","port":1,"confidence":0,"messagesPerSecond":0})")),
                 JSONDecodeError);
    EXPECT_THROW((void)JSONDecode::record<NMEASourceCandidate>(QByteArray(
                     R"({"transport":"tcp","host":"h","port":"1","confidence":0,"messagesPerSecond":0,"dataKinds":[]})")),
                 JSONDecodeError);
}

TEST(NMEASourceCandidateTest, SavedReadsItsThreeRequiredKeys)
{
    const auto saved = JSONDecode::record<NMEASourceCandidate::Saved>(
        QByteArray(R"({"transport":"udp","host":"10.0.0.1","port":10110})"));
    EXPECT_EQ(saved, (NMEASourceCandidate::Saved{NMEATransport::UDP, u"10.0.0.1"_s, 10110}));
    EXPECT_EQ(JSONDecode::record<NMEASourceCandidate::Saved>(saved.toJSON()), saved);
    EXPECT_THROW((void)JSONDecode::record<NMEASourceCandidate::Saved>(
                     QByteArray(R"({"transport":"udp","host":"10.0.0.1"})")),
                 JSONDecodeError);
    EXPECT_THROW((void)JSONDecode::record<NMEASourceCandidate::Saved>(
                     QByteArray(R"({"transport":"udp","host":"10.0.0.1","port":70000})")),
                 JSONDecodeError);
}
