// The choice of the local interface from injected interface lists, and the neighbours worth
// probing on it. Nothing here opens a socket: the addresses are data only.
#include "NMEA/Net/LocalNetwork.h"

#include <gtest/gtest.h>

namespace {

using Type = QNetworkInterface::InterfaceType;

// Builds one row of a fake system interface list. The loopback flag follows from the type, so the
// two cannot contradict each other, and an empty mask text becomes a null QHostAddress rather than
// a parsed one.
LocalNetwork::SystemEntry entry(const char *name, Type type, const char *address, const char *netmask = "255.255.255.0",
                                bool up = true)
{
    return {QString::fromLatin1(name), type, up, type == QNetworkInterface::Loopback,
            QHostAddress(QString::fromLatin1(address)),
            *netmask ? QHostAddress(QString::fromLatin1(netmask)) : QHostAddress()};
}

LocalNetwork::Interface iface(const char *address, const char *netmask)
{
    return {QString::fromLatin1(address), QString::fromLatin1(netmask)};
}

// Keeps the given order, which matters because the lists are compared element by element.
QStringList dotted(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

// Both ends are included, and the default skip of -1 matches no host number. For example
// range("10.0.5.", 1, 254, 20) gives 253 addresses, .1 to .254 without .20.
QStringList range(const char *prefix, int from, int to, int skip = -1)
{
    QStringList hosts;
    for (int i = from; i <= to; ++i) {
        if (i != skip)
            hosts.append(QString::fromLatin1(prefix) + QString::number(i));
    }
    return hosts;
}

struct ChoiceCase
{
    const char *name;
    std::vector<LocalNetwork::SystemEntry> entries;
    // Empty when no entry in the list qualifies.
    std::optional<LocalNetwork::Interface> expected;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ChoiceCase &row, std::ostream *out) { *out << row.name; }
};

class LocalNetworkChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
};

struct HostsCase
{
    const char *name;
    LocalNetwork::Interface interface;
    int limit;
    // The size of the whole result, checked apart from head so that a long list need not be
    // written out in full.
    qsizetype count;
    QStringList head; ///< the first entries, in order

    friend void PrintTo(const HostsCase &row, std::ostream *out) { *out << row.name; }
};

class LocalNetworkHostsTest : public ::testing::TestWithParam<HostsCase>
{
};

} // namespace

TEST_P(LocalNetworkChoiceTest, ChoosesTheLocalInterface)
{
    EXPECT_EQ(LocalNetwork::wifiInterface(GetParam().entries), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, LocalNetworkChoiceTest,
    ::testing::Values(
        ChoiceCase{"Empty", {}, std::nullopt},
        ChoiceCase{"OnlyLoopback", {entry("lo", Type::Loopback, "127.0.0.1", "255.0.0.0")}, std::nullopt},
        ChoiceCase{"WifiEvenWithAPublicAddressAfterAPrivateOne",
                   {entry("eth1", Type::Virtual, "10.0.0.5"), entry("wlan0", Type::Wifi, "81.2.3.4")},
                   iface("81.2.3.4", "255.255.255.0")},
        ChoiceCase{"EthernetWhenNoWifi",
                   {entry("docker0", Type::Virtual, "172.17.0.1", "255.255.0.0"),
                    entry("eth0", Type::Ethernet, "192.168.1.37")},
                   iface("192.168.1.37", "255.255.255.0")},
        ChoiceCase{"WifiBeforeAnEarlierEthernet",
                   {entry("eth0", Type::Ethernet, "192.168.1.37"), entry("wlan0", Type::Wifi, "192.168.4.2")},
                   iface("192.168.4.2", "255.255.255.0")},
        ChoiceCase{"DownWifiIsPassedOver",
                   {entry("wlan0", Type::Wifi, "192.168.4.2", "255.255.255.0", false),
                    entry("usb0", Type::Unknown, "172.20.10.2", "255.255.255.240")},
                   iface("172.20.10.2", "255.255.255.240")},
        ChoiceCase{"WifiWithoutIPv4FallsBackToTheFirstPrivate",
                   {entry("wlan0", Type::Wifi, "fe80::1"), entry("usb0", Type::Unknown, "172.20.10.2"),
                    entry("usb1", Type::Unknown, "10.0.0.2")},
                   iface("172.20.10.2", "255.255.255.0")},
        ChoiceCase{"OnlyAPublicAddressElsewhere", {entry("tun0", Type::Unknown, "81.2.3.4")}, std::nullopt},
        ChoiceCase{"MissingMaskBecomesSlash24", {entry("wlan0", Type::Wifi, "192.168.1.37", "")},
                   iface("192.168.1.37", "255.255.255.0")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(LocalNetworkHostsTest, ListsTheNeighboursPreferredFirst)
{
    const QStringList hosts = LocalNetwork::hostsToScan(GetParam().interface, GetParam().limit);
    EXPECT_EQ(hosts.size(), GetParam().count);
    // mid() shortens to what is there, so a result with fewer entries than head fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(hosts.mid(0, GetParam().head.size()), GetParam().head);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, LocalNetworkHostsTest,
    ::testing::Values(
        HostsCase{"Slash24",
                  iface("192.168.1.37", "255.255.255.0"),
                  254,
                  253,
                  dotted({"192.168.1.1", "192.168.1.2", "192.168.1.4", "192.168.1.10", "192.168.1.20", "192.168.1.100",
                   "192.168.1.254", "192.168.1.3", "192.168.1.5", "192.168.1.6", "192.168.1.7"})},
        HostsCase{"LimitCutsTheRangeBeforeOrdering",
                  iface("192.168.1.37", "255.255.255.0"),
                  10,
                  10,
                  dotted({"192.168.1.1", "192.168.1.2", "192.168.1.4", "192.168.1.10", "192.168.1.3", "192.168.1.5",
                   "192.168.1.6", "192.168.1.7", "192.168.1.8", "192.168.1.9"})},
        HostsCase{"WiderNetworkStaysInTheOwnBlock", iface("10.0.5.20", "255.255.0.0"), 254, 253,
                  range("10.0.5.", 1, 254, 20)},
        HostsCase{"NarrowerNetworkStaysInTheNetwork",
                  iface("192.168.1.200", "255.255.255.128"),
                  254,
                  125,
                  dotted({"192.168.1.129", "192.168.1.130", "192.168.1.132", "192.168.1.138", "192.168.1.148",
                   "192.168.1.228", "192.168.1.131"})},
        HostsCase{"FullMask", iface("192.168.1.37", "255.255.255.255"), 254, 0, {}},
        HostsCase{"PointToPointMask", iface("192.168.1.36", "255.255.255.254"), 254, 0, {}},
        HostsCase{"TopAddressUnderFullMask", iface("255.255.255.255", "255.255.255.255"), 254, 0, {}},
        HostsCase{"ZeroAddressUnderFullMask", iface("0.0.0.0", "255.255.255.255"), 254, 0, {}},
        HostsCase{"ThreeNumbers", iface("192.168.1", "255.255.255.0"), 254, 0, {}},
        HostsCase{"ZeroLimit", iface("192.168.1.37", "255.255.255.0"), 0, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LocalNetworkTest, HostsFollowTheChosenInterface)
{
    // No interface is chosen for a lone public address on an unknown type, and no interface means
    // no hosts.
    EXPECT_EQ(LocalNetwork::hostsToScan(254, {entry("tun0", Type::Unknown, "81.2.3.4")}), QStringList{});
    // The own address .1 does not use up the limit: three neighbours .2, .3 and .4 are taken, then
    // .4 moves ahead of .3 as a preferred place.
    EXPECT_EQ(LocalNetwork::hostsToScan(3, {entry("eth0", Type::Ethernet, "192.168.7.1")}),
              dotted({"192.168.7.2", "192.168.7.4", "192.168.7.3"}));
}

// The pairs sit on the edges of the ranges: for 172.x the second number must be 16 to 31, so
// 172.15 and 172.32 fail. Link-local 169.254.x.x counts as private too. "10.1.2" begins like a
// private address but lacks the fourth number.
TEST(LocalNetworkTest, PrivateAddresses)
{
    for (const char *yes : {"10.0.0.1", "172.16.0.1", "172.31.255.255", "192.168.0.1", "169.254.3.4"})
        EXPECT_TRUE(LocalNetwork::isPrivate(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"172.15.0.1", "172.32.0.1", "192.169.0.1", "81.2.3.4", "10.1.2", "", "a.b.c.d"})
        EXPECT_FALSE(LocalNetwork::isPrivate(QString::fromLatin1(no))) << no;
}
