/*
 * Feeds hand-made NetworkReading values to NetworkMonitor::apply() and checks the state and the
 * change signals that result. A table maps reachability and medium to the online flag and the
 * French label. The other tests follow one monitor through several readings, with Spies counting
 * signals, to show that a signal goes out only when its own value changes. The last test calls
 * start() and accepts whatever the platform reports, so it checks only what holds everywhere.
 */
#include "Core/NetworkMonitor.h"

#include "Support/TestAsync.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {

using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

/** Counts every change signal of one monitor. */
struct Spies
{
    // Counting begins here, so a Spies must be built before the first reading is applied. Declared
    // after its monitor, it is also destroyed before it.
    explicit Spies(NetworkMonitor &monitor)
        : online(&monitor, &NetworkMonitor::isOnlineChanged)
        , kind(&monitor, &NetworkMonitor::kindChanged)
        , expensive(&monitor, &NetworkMonitor::isExpensiveChanged)
        , constrained(&monitor, &NetworkMonitor::isConstrainedChanged)
        , resolved(&monitor, &NetworkMonitor::hasResolvedChanged)
    {
    }

    // Comparing the sum before and after a reading also catches a signal that no single check
    // looks at.
    [[nodiscard]] qsizetype total() const
    {
        return online.count() + kind.count() + expensive.count() + constrained.count() + resolved.count();
    }

    QSignalSpy online;
    QSignalSpy kind;
    QSignalSpy expensive;
    QSignalSpy constrained;
    QSignalSpy resolved;
};

struct ReadingCase
{
    std::string name;
    NetworkReading reading;
    bool online;
    std::string kind;

    friend void PrintTo(const ReadingCase &c, std::ostream *os) { *os << c.name; }
};

class NetworkReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(NetworkReadingTest, SetsOnlineAndKind)
{
    // A new monitor for each row, so the label and the online flag cannot be left over from an
    // earlier reading.
    NetworkMonitor monitor;
    monitor.apply(GetParam().reading);
    EXPECT_EQ(monitor.isOnline(), GetParam().online);
    EXPECT_EQ(monitor.kind().toStdString(), GetParam().kind);
    EXPECT_TRUE(monitor.hasResolved());
}

// Only Disconnected counts as offline; Site, Local and even Unknown read as online. When offline,
// the label is "Hors ligne" whatever the medium, so Disconnected with WiFi does not give "Wi-Fi".
INSTANTIATE_TEST_SUITE_P(Readings, NetworkReadingTest, ::testing::Values(
    ReadingCase{"WiFi", {Reachability::Online, Medium::WiFi}, true, "Wi-Fi"},
    ReadingCase{"Cellular", {Reachability::Online, Medium::Cellular}, true, "Cellulaire"},
    ReadingCase{"Ethernet", {Reachability::Online, Medium::Ethernet}, true, "Filaire"},
    ReadingCase{"OtherInterface", {Reachability::Online, Medium::Bluetooth}, true, "Autre"},
    ReadingCase{"NoKnownInterface", {Reachability::Online, Medium::Unknown}, true, "Inconnu"},
    ReadingCase{"LocalSubnetOnly", {Reachability::Site, Medium::WiFi}, true, "Wi-Fi"},
    ReadingCase{"UnknownReachabilityCountsAsOnline", {Reachability::Unknown, Medium::Ethernet}, true, "Filaire"},
    ReadingCase{"Disconnected", {Reachability::Disconnected, Medium::Unknown}, false, "Hors ligne"},
    ReadingCase{"DisconnectedWhateverTheMedium", {Reachability::Disconnected, Medium::WiFi}, false, "Hors ligne"},
    ReadingCase{"LocalNetworkOnly", {Reachability::Local, Medium::Ethernet}, true, "Filaire"}),
    [](const auto &row) { return row.param.name; });

TEST(NetworkMonitorTest, ReadsOnlineBeforeTheFirstReading)
{
    // Online is assumed until a reading says otherwise; hasResolved() and the empty kind are what
    // tell this assumption from a real answer.
    NetworkMonitor monitor;
    EXPECT_FALSE(monitor.hasResolved());
    EXPECT_TRUE(monitor.isOnline());
    EXPECT_TRUE(monitor.kind().isEmpty());
    EXPECT_FALSE(monitor.isExpensive());
    EXPECT_FALSE(monitor.isConstrained());
}

TEST(NetworkMonitorTest, NotifiesOnlyWhatChanged)
{
    NetworkMonitor monitor;
    Spies spies(monitor);
    const NetworkReading wifi{Reachability::Online, Medium::WiFi};
    monitor.apply(wifi);
    // The monitor already read as online, so the first reading changes only the kind, from empty
    // to "Wi-Fi", and the resolution: two signals.
    EXPECT_EQ(spies.online.count(), 0);
    EXPECT_EQ(spies.kind.count(), 1);
    EXPECT_EQ(spies.expensive.count(), 0);
    EXPECT_EQ(spies.constrained.count(), 0);
    EXPECT_EQ(spies.resolved.count(), 1);

    monitor.apply({Reachability::Disconnected, Medium::Unknown});
    EXPECT_EQ(spies.online.count(), 1);
    monitor.apply(wifi);
    EXPECT_EQ(spies.online.count(), 2);
    // Two signals from the first reading, then online and kind on the loss and again on the
    // return: 2 + 2 + 2 = 6.
    EXPECT_EQ(spies.total(), 6);
    // The same reading twice in a row must be silent.
    monitor.apply(wifi);
    EXPECT_EQ(spies.total(), 6);

    // The last two fields are expensive and constrained. Medium and reachability stay as they
    // were, so just two signals are added: 6 + 2 = 8.
    monitor.apply({Reachability::Online, Medium::WiFi, true, true});
    EXPECT_TRUE(monitor.isExpensive());
    EXPECT_TRUE(monitor.isConstrained());
    EXPECT_EQ(spies.expensive.count(), 1);
    EXPECT_EQ(spies.constrained.count(), 1);
    EXPECT_EQ(spies.total(), 8);
}

TEST(NetworkMonitorTest, FirstReadingResolvesEvenWhenItMatchesTheStart)
{
    NetworkMonitor monitor;
    Spies spies(monitor);
    // Online, not expensive, not constrained: only the kind and the resolution change.
    monitor.apply({Reachability::Online, Medium::Unknown});
    EXPECT_EQ(spies.online.count(), 0);
    // An unknown medium still has a label, "Inconnu", which differs from the empty starting kind.
    EXPECT_EQ(spies.kind.count(), 1);
    EXPECT_EQ(spies.resolved.count(), 1);
    EXPECT_TRUE(monitor.hasResolved());
}

TEST(NetworkMonitorTest, LosingAndRegainingTheNetwork)
{
    NetworkMonitor monitor;
    monitor.apply({Reachability::Online, Medium::Ethernet});
    monitor.apply({Reachability::Disconnected, Medium::Unknown});
    EXPECT_FALSE(monitor.isOnline());
    // The label "Filaire" must not survive the loss of the network.
    EXPECT_EQ(monitor.kind().toStdString(), "Hors ligne");
    monitor.apply({Reachability::Online, Medium::WiFi});
    EXPECT_TRUE(monitor.isOnline());
    EXPECT_EQ(monitor.kind().toStdString(), "Wi-Fi");
}

TEST(NetworkMonitorTest, StartResolvesOnceWhateverThePlatform)
{
    NetworkMonitor monitor;
    Spies spies(monitor);
    // Repeated calls must be harmless: the resolved signal is expected once for all three.
    monitor.start();
    monitor.start();
    monitor.start();
    TestAsync::spin();
    EXPECT_TRUE(monitor.hasResolved());
    EXPECT_EQ(spies.resolved.count(), 1);
    // instance() is null when Qt has loaded no network information backend; start() must then
    // resolve the monitor all the same.
    if (!QNetworkInformation::instance()) {
        EXPECT_TRUE(monitor.isOnline()); // nothing can tell: the network reads as online
        EXPECT_EQ(monitor.kind().toStdString(), "Inconnu");
    }
}

} // namespace
