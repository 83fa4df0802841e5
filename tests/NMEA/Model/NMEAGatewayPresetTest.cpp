#include "NMEA/Model/NMEAGatewayPreset.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NMEAGatewayPresetTest, TableHasTwelvePresetsInOrder)
{
    const auto &all = NMEAGatewayPreset::all();
    QStringList ids;
    for (const auto &preset : all) {
        ids.append(preset.id);
        EXPECT_EQ(preset.transport, NMEATransport::TCP);
        EXPECT_EQ(preset.ports.size(), 1u);
    }
    EXPECT_EQ(ids, (QStringList{u"yacht-devices"_s, u"digital-yacht"_s, u"quark"_s, u"actisense"_s, u"bg-zeus"_s,
                                u"raymarine"_s, u"garmin"_s, u"vesper"_s, u"ikommunicate"_s, u"signalk"_s,
                                u"miniplex"_s, u"nke"_s}));
    EXPECT_EQ(all[4].note, u"Activez « NMEA 0183 sur Ethernet/Wi-Fi » dans les réglages réseau de l'afficheur."_s);
    EXPECT_EQ(all[0].note, u"Serveur 1 en TCP 1456 par défaut ; serveurs 2 et 3 souvent en UDP 1457/1458."_s);
    EXPECT_TRUE(all[10].note.isEmpty());
    EXPECT_EQ(all[0].alternatives.size(), 3u);
    EXPECT_EQ(all[0].alternatives[2], (NMEAGatewayPreset::Endpoint{NMEATransport::TCP, 1459}));
}

TEST(NMEAGatewayPresetTest, KnownPortsAreSortedUniqueAndIncludeAlternatives)
{
    EXPECT_EQ(NMEAGatewayPreset::knownPorts(),
              (std::vector<quint16>{1456, 1457, 1458, 1459, 2000, 10110, 39150, 50000, 60001, 60002, 60003}));
}

TEST(NMEAGatewayPresetTest, TCPTargetsFollowTheTableWithDuplicates)
{
    using T = NMEAGatewayPreset::Target;
    const std::vector<T> expected{
        {u"192.168.4.1"_s, 1456},   {u"192.168.4.1"_s, 1459},  {u"192.168.1.1"_s, 2000},   {u"192.168.1.100"_s, 2000},
        {u"192.168.4.1"_s, 60002},  {u"192.168.4.1"_s, 60003}, {u"192.168.76.1"_s, 10110}, {u"192.168.1.1"_s, 10110},
        {u"192.168.0.1"_s, 10110},  {u"192.168.15.1"_s, 39150}, {u"192.168.1.200"_s, 10110}, {u"192.168.1.200"_s, 2000},
        {u"10.10.10.1"_s, 10110},   {u"10.0.0.1"_s, 10110},    {u"192.168.56.1"_s, 50000}};
    EXPECT_EQ(NMEAGatewayPreset::tcpTargets(), expected);
}

struct MakerCase
{
    std::string name;
    QString host;
    quint16 port;
    std::optional<QString> maker;
    friend void PrintTo(const MakerCase &c, std::ostream *os) { *os << c.name; }
};

class LikelyManufacturerTest : public ::testing::TestWithParam<MakerCase>
{
};

TEST_P(LikelyManufacturerTest, Guesses)
{
    EXPECT_EQ(NMEAGatewayPreset::likelyManufacturer(GetParam().host, GetParam().port), GetParam().maker);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, LikelyManufacturerTest,
    ::testing::Values(
        MakerCase{"ActisenseByAlternative", u"192.168.4.1"_s, 60003, u"Actisense W2K-1"_s},
        MakerCase{"FirstRowWins", u"192.168.4.1"_s, 1459, u"Yacht Devices (YDWG-02, YDNR)"_s},
        MakerCase{"UDPAlternativeCountsToo", u"192.168.4.1"_s, 1457, u"Yacht Devices (YDWG-02, YDNR)"_s},
        MakerCase{"RaymarineOnSharedPort", u"192.168.1.1"_s, 10110, u"Raymarine Axiom"_s},
        MakerCase{"DigitalYachtOnSharedHost", u"192.168.1.1"_s, 2000, u"Digital Yacht (iKonvert, WLN10/30, NavLink)"_s},
        MakerCase{"PortAloneYachtDevices", u"127.0.0.1"_s, 1457, u"Yacht Devices"_s},
        MakerCase{"PortAloneVesper", u"127.0.0.1"_s, 39150, u"Vesper"_s},
        MakerCase{"PortAloneNKE", u"127.0.0.1"_s, 50000, u"NKE"_s},
        MakerCase{"SharedPortNeedsAPresetHost", u"127.0.0.1"_s, 10110, std::nullopt},
        MakerCase{"UnknownPort", u"192.168.4.1"_s, 4242, std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST(NMEAGatewayPresetTest, CandidateOfAPreset)
{
    const auto &nke = NMEAGatewayPreset::all().back();
    const NMEASourceCandidate candidate = nke.candidate();
    EXPECT_EQ(candidate.id(), u"tcp://192.168.56.1:50000"_s);
    EXPECT_EQ(candidate.likelyManufacturer, u"NKE (Wi-Fi Box)"_s);
    EXPECT_EQ(candidate.confidence, 0);
    EXPECT_TRUE(candidate.dataKinds.empty());

    NMEAGatewayPreset portless = nke;
    portless.ports.clear();
    EXPECT_EQ(portless.candidate().port, 10110);
}

TEST(NMEAGatewayPresetTest, DerivedListsWorkFromAnInjectedTable)
{
    // A scanner under test works from its own table, on loopback only.
    const std::vector<NMEAGatewayPreset> local{
        {u"local"_s, u"Banc d'essai"_s, u"127.0.0.1"_s, {4100}, NMEATransport::TCP, {{NMEATransport::UDP, 4101}}, {}},
        {u"udp-only"_s, u"UDP"_s, u"127.0.0.2"_s, {4200}, NMEATransport::UDP, {{NMEATransport::TCP, 4201}}, {}}};
    EXPECT_EQ(NMEAGatewayPreset::tcpTargets(local),
              (std::vector<NMEAGatewayPreset::Target>{{u"127.0.0.1"_s, 4100}, {u"127.0.0.2"_s, 4201}}));
    EXPECT_EQ(NMEAGatewayPreset::likelyManufacturer(u"127.0.0.1"_s, 4101, local), u"Banc d'essai"_s);
    const auto ports = NMEAGatewayPreset::knownPorts(local);
    EXPECT_TRUE(std::ranges::is_sorted(ports));
    EXPECT_NE(std::ranges::find(ports, 4201), ports.end());
    EXPECT_NE(std::ranges::find(ports, 2000), ports.end()); // the base list always counts
}
