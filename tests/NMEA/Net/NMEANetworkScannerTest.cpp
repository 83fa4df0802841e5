// The network scanner against loopback targets of the test's own, on virtual time: sources
// that speak NMEA over TCP and UDP, silence, garbage and floods, the /24 sweep, the cap on
// probes in flight, cancelling, announced services, and the live UDP link's port.
#include "NMEANetFixture.h"

#include "NMEA/Net/NMEANetworkScanner.h"
#include "NMEA/Net/NMEAUDPListener.h"

#include <QtCore/QPointer>

using namespace NMEANetTesting;
using namespace Qt::StringLiterals;
using Network = NMEANetworkScanner::Network;

namespace {

// Speaks closes the connection itself once its lines are sent. The others leave it open, so the
// end of such a probe is up to the scanner.
enum class ScanTargetBehaviour { Speaks, Silent, Garbage, FloodsGarbage, FloodsNMEA };

/** A TCP endpoint on loopback that behaves one way with every client it accepts. */
class ScanTarget
{
public:
    // Port 0 lets the system choose a free port, which `target()` reads back. Clients are counted
    // in the signal handler, so `accepted()` rises only while the event loop runs.
    explicit ScanTarget(ScanTargetBehaviour behaviour, const QHostAddress &at = QHostAddress::LocalHost, quint16 port = 0)
        : m_behaviour(behaviour)
    {
        EXPECT_TRUE(m_server.listen(at, port)) << qPrintable(at.toString());
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting clients, so the queue is drained each time.
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                ++m_accepted;
                serve(client);
            }
        });
    }
    [[nodiscard]] NMEANetworkScanner::Target target() const
    {
        return {m_server.serverAddress().toString(), m_server.serverPort()};
    }
    [[nodiscard]] int accepted() const { return m_accepted; }

private:
    // The socket is a child of the server and goes with it, so nothing here deletes it.
    void serve(QTcpSocket *client)
    {
        // Three repeats of two terminated lines, neither of which starts with "$" or "!". The
        // space after \x02 ends the hex escape.
        static const QByteArray noise = QByteArray("GET / HTTP/1.0\r\nxx\x01\x02 garbage line\r\n").repeated(3);
        switch (m_behaviour) {
        case ScanTargetBehaviour::Speaks: {
            QStringList lines;
            // Ten RMC sentences and the wind sentence below make 11 lines, the 11 messages per
            // second that the sweep test expects.
            for (int i = 0; i < 10; ++i)
                lines << rmc(10.0 + i);
            lines << sentence(u"IIMWV,045,R,12.0,N,A"_s);
            client->write(wire(lines));
            // Closes only after the pending bytes are written, so the probe gets every line and
            // can end without virtual time moving.
            client->disconnectFromHost();
            return;
        }
        case ScanTargetBehaviour::Silent:
            return;
        case ScanTargetBehaviour::Garbage:
            client->write(noise);
            return;
        case ScanTargetBehaviour::FloodsGarbage:
        case ScanTargetBehaviour::FloodsNMEA: {
            // A line that never ends, or sentences without a pause, for as long as the client reads.
            const QByteArray chunk = m_behaviour == ScanTargetBehaviour::FloodsNMEA
                ? wire(QStringList(64, rmc()))
                : QByteArray(16 * 1024, 'x');
            // Keeps the send buffer topped up to about 256 KiB: 16 garbage chunks of 16 KiB at
            // first, then more as the client reads. The bound matters because a loop without it
            // would never return to the event loop.
            const auto more = [client, chunk] {
                while (client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() < 256 * 1024)
                    client->write(chunk);
            };
            // The client is also the context object, so the callback, which holds a raw pointer to
            // it, is gone once the client is destroyed.
            QObject::connect(client, &QTcpSocket::bytesWritten, client, more);
            // The first fill has to be started by hand, since `bytesWritten` fires only after
            // something was written.
            more();
            return;
        }
        }
    }

    ScanTargetBehaviour m_behaviour;
    QTcpServer m_server;
    int m_accepted = 0;
};

/** A network with nothing but what the test names: no interface, gateway, port or service. */
Network emptyNetwork()
{
    Network network;
    // With no interface the scan has no block of its own to sweep, and its first step stays undone
    // to the end.
    network.interfaces = [] { return std::vector<LocalNetwork::SystemEntry>{}; };
    return network;
}

/** Lets the event loop run without moving virtual time. */
void settleScan(std::chrono::milliseconds real = 150ms)
{
    // The condition never holds, so the loop spins for the full `real` time. That makes it fit for
    // showing that nothing more happens.
    TestAsync::spinUntil([] { return false; }, real);
}

const NMEASourceCandidate *found(const NMEANetworkScanner &scanner, const QString &id)
{
    for (const NMEASourceCandidate &candidate : scanner.results()) {
        if (candidate.id() == id)
            return &candidate;
    }
    return nullptr;
}

class NMEANetworkScannerTest : public ::testing::Test
{
protected:
    // Without `link` the scanner works with no live connection, as in the tests that use this
    // fixture.
    std::unique_ptr<NMEANetworkScanner> makeScanner(Network network, NMEAConnectionManager *link = nullptr)
    {
        return std::make_unique<NMEANetworkScanner>(std::move(network), NMEANetworkScanner::Services{time.clock(), link});
    }
    /** Moves past the UDP window and lets the probes that need no time end. */
    void passUDPWindow()
    {
        // The order matters: the first pause lets datagrams arrive and the scan reach its wait
        // before the clock jumps, the second lets the work after the window run.
        settleScan();
        time.advance(NMEANetworkScanner::kUDPWindow);
        settleScan();
    }
    static std::vector<bool> stepsDone(const NMEANetworkScanner &scanner)
    {
        std::vector<bool> done;
        for (const auto &step : scanner.steps())
            done.push_back(step.done);
        return done;
    }

    TestAsync::VirtualTime time;
};

} // namespace

TEST_F(NMEANetworkScannerTest, FindsWhatSpeaksNMEAOverTCPAndUDPAndNothingElseWithinTheProbeLimit)
{
    // Five targets, one for each behaviour, next to one UDP sender. Only the two that send
    // sentences and the UDP sender may end up in the results.
    ScanTarget speaks(ScanTargetBehaviour::Speaks);
    ScanTarget silent(ScanTargetBehaviour::Silent);
    ScanTarget garbage(ScanTargetBehaviour::Garbage);
    ScanTarget floodsGarbage(ScanTargetBehaviour::FloodsGarbage);
    ScanTarget floodsNMEA(ScanTargetBehaviour::FloodsNMEA);
    const quint16 udpPort = freeUdpPort();
    Network network = emptyNetwork();
    network.udpPorts = {udpPort};
    network.targets = {speaks.target(), silent.target(), garbage.target(), floodsGarbage.target(), floodsNMEA.target()};
    auto scanner = makeScanner(std::move(network));

    scanner->scan();
    EXPECT_TRUE(scanner->isScanning());
    ASSERT_EQ(scanner->steps().size(), 5u);
    EXPECT_EQ(scanner->steps()[0].text, u"Réseau local disponible"_s);
    EXPECT_EQ(stepsDone(*scanner), (std::vector<bool>{false, true, false, false, false})) << "no local interface";
    EXPECT_EQ(scanner->listenedPorts(), QList<quint16>{udpPort});

    LoopbackUDPSender gateway;
    // Six messages over the UDP window give the 3 per second expected below.
    for (int i = 0; i < 6; ++i)
        gateway.send(udpPort, wire({rmc(20.0 + i)}));
    passUDPWindow();
    const QString udpId = u"udp://127.0.0.1:"_s + QString::number(udpPort);
    ASSERT_NE(found(*scanner, udpId), nullptr) << "evaluated after the window, before any probe needs time";
    // The parts add up to 110. The terms are kept apart so that a changed score can be traced to
    // one of them.
    EXPECT_EQ(found(*scanner, udpId)->confidence, 20 + 10 + 30 + 20 + 30);
    EXPECT_EQ(found(*scanner, udpId)->messagesPerSecond, 3);
    EXPECT_TRUE(scanner->isScanning()) << "the silent target and the garbage flood still run";

    // The probes still open end only at their time limit, so without this step the scan would go
    // on.
    time.advance(NMEANetworkScanner::kProbeTimeout);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !scanner->isScanning(); }));
    // The UDP sender's own port was probed over TCP too (refused): six targets in all.
    EXPECT_EQ(scanner->devicesChecked(), 6);
    // The first step is still undone: the end of a scan does not mark a missing interface as
    // found.
    EXPECT_EQ(stepsDone(*scanner), (std::vector<bool>{false, true, true, true, true}));
    const QString speaksId = u"tcp://127.0.0.1:"_s + QString::number(speaks.target().second);
    const QString floodId = u"tcp://127.0.0.1:"_s + QString::number(floodsNMEA.target().second);
    // The speaking target, the sentence flood and the UDP sender. The refused TCP probe of that
    // sender counts as a checked device but adds no result.
    ASSERT_EQ(scanner->results().size(), 3u);
    ASSERT_NE(found(*scanner, speaksId), nullptr);
    EXPECT_EQ(found(*scanner, speaksId)->dataKinds, (std::set<NMEADataKind>{NMEADataKind::GPS, NMEADataKind::Wind}));
    EXPECT_NE(found(*scanner, floodId), nullptr) << "a flood ends at the line cap and still scores";
    EXPECT_EQ(scanner->results()[2].id(), udpId) << "TCP first within 15 points";
    EXPECT_TRUE(scanner->listenedPorts().isEmpty()) << "the listeners close after the TCP phase";
}

TEST_F(NMEANetworkScannerTest, SweepsTheOwnBlockAndFindsTheNeighbour)
{
    const quint16 port = closedPort();
    ScanTarget neighbour(ScanTargetBehaviour::Speaks, QHostAddress(u"127.77.0.20"_s), port);
    Network network = emptyNetwork();
    network.interfaces = [] {
        return std::vector<LocalNetwork::SystemEntry>{{u"wlan0"_s, QNetworkInterface::Wifi, true, false,
                                                       QHostAddress(u"127.77.0.10"_s), QHostAddress(u"255.255.255.0"_s)}};
    };
    network.subnetPorts = {port};
    auto scanner = makeScanner(std::move(network));

    scanner->scan();
    EXPECT_TRUE(scanner->steps()[0].done) << "an interface was found";
    passUDPWindow();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !scanner->isScanning(); }));
    // 253 neighbours on the subnet port, and the first one (.1) on every known port as well.
    EXPECT_EQ(scanner->devicesChecked(), 253 + int(NMEAGatewayPreset::knownPorts({}).size()));
    // An upper bound only, because refused probes end so quickly that the cap need not be reached
    // here. The next test pins the exact number.
    EXPECT_LE(scanner->mostProbesInFlight(), NMEANetworkScanner::kMaxProbesInFlight);
    const NMEASourceCandidate *candidate = found(*scanner, u"tcp://127.77.0.20:"_s + QString::number(port));
    ASSERT_NE(candidate, nullptr);
    // The parts add up to 120, the score that the announced service below is compared with.
    EXPECT_EQ(candidate->confidence, 10 + 10 + 30 + 20 + 50);
    EXPECT_EQ(candidate->messagesPerSecond, 11);
}

TEST_F(NMEANetworkScannerTest, NeverRunsMoreThanTheCapOfProbesAndCancelStartsNoMore)
{
    // On a loopback address of their own: the counts below are the servers' own, and another
    // test's connection to a "closed" port of 127.0.0.1 may land on a port the kernel gave them.
    const QHostAddress own(u"127.61.0.1"_s);
    // Held by pointer because a target cannot be copied or moved: it owns a server whose handler
    // captures `this`.
    std::vector<std::unique_ptr<ScanTarget>> stalling;
    Network network = emptyNetwork();
    // Two full rounds of 28 take 56 of the 60 targets, so four are left to show that a cancel
    // starts no more.
    for (int i = 0; i < 60; ++i) {
        stalling.push_back(std::make_unique<ScanTarget>(ScanTargetBehaviour::Silent, own));
        network.targets.push_back(stalling.back()->target());
    }
    // Counts on the servers' side, independently of what the scanner reports about itself.
    const auto accepted = [&] {
        int count = 0;
        for (const auto &target : stalling)
            count += target->accepted();
        return count;
    };
    auto scanner = makeScanner(std::move(network));
    scanner->scan();
    passUDPWindow();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return accepted() == 28; }));
    // The count has just reached 28; this pause gives a surplus probe the time to connect and be
    // noticed.
    settleScan();
    EXPECT_EQ(accepted(), 28);
    EXPECT_EQ(scanner->probesInFlight(), 28);

    time.advance(NMEANetworkScanner::kProbeTimeout); // the first 28 end at their limit
    ASSERT_TRUE(TestAsync::spinUntil([&] { return accepted() == 56; }));
    // A probe counts as checked when it ends, not when it starts: 56 were accepted by now, but
    // only the first 28 are done.
    EXPECT_EQ(scanner->devicesChecked(), 28);
    // Cancels while the second 28 are in flight. `isScanning()` turns false at once, but these
    // probes still run to their limit and are then counted, which brings `devicesChecked()` to 56.
    scanner->cancel();
    EXPECT_FALSE(scanner->isScanning()) << "at once";
    time.advance(NMEANetworkScanner::kProbeTimeout);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scanner->devicesChecked() == 56; }));
    settleScan();
    EXPECT_EQ(accepted(), 56) << "no target starts after the cancel";
    // The highest number seen, not the current one, so it still reads 28 after all probes have
    // ended.
    EXPECT_EQ(scanner->mostProbesInFlight(), 28);
    EXPECT_EQ(stepsDone(*scanner), (std::vector<bool>{false, true, true, true, true}));
    EXPECT_FALSE(scanner->isScanning());

    scanner->scan();
    // Checked before the event loop runs again, so `scan()` itself must have cleared the earlier
    // results and count.
    EXPECT_TRUE(scanner->results().empty());
    EXPECT_EQ(scanner->devicesChecked(), 0) << "a new scan starts afresh";
    scanner->cancel();
}

TEST_F(NMEANetworkScannerTest, ProbesAtMostEightAnnouncedServicesAndNamesTheMakerAfterTheService)
{
    // Only the service named "Boat Gateway" will lead here; the other resolved ones lead to the
    // refused port.
    ScanTarget speaks(ScanTargetBehaviour::Speaks);
    const quint16 refused = closedPort();
    Network network = emptyNetwork();
    network.serviceTypes = {u"_nmea-0183._tcp"_s};
    // Shared with the callback, which is moved into the scanner along with the network, so the
    // test can still read what was asked for.
    auto browsed = std::make_shared<QStringList>();
    // A coroutine lambda's captures live in the closure, not in the coroutine's frame. `browsed`
    // is therefore written before the wait, and only parameters and locals are used after it.
    network.browse = [browsed](QStringList types, std::chrono::milliseconds window,
                               CancelToken token) -> QCoro::Task<std::vector<NMEANetworkScanner::AnnouncedService>> {
        *browsed = types;
        // The whole window passes before the answer, so no service can be resolved earlier.
        co_await Clock::shared().sleep(window, token);
        std::vector<NMEANetworkScanner::AnnouncedService> services;
        services.push_back({2, 0, u"Boat Gateway"_s, types.first(), u"local"_s});
        // Nine more after the gateway make ten, two above the limit of eight.
        for (int i = 1; i < 10; ++i)
            services.push_back({2, 0, u"Other %1"_s.arg(i), types.first(), u"local"_s});
        co_return services;
    };
    auto resolved = std::make_shared<int>(0);
    const quint16 speaksPort = speaks.target().second;
    network.resolve = [resolved, speaksPort, refused](NMEANetworkScanner::AnnouncedService service, std::chrono::milliseconds)
        -> QCoro::Task<std::optional<NMEANetworkScanner::ResolvedService>> {
        // Counts the calls, which shows that the two surplus services are dropped before they are
        // resolved, not merely left unprobed.
        ++*resolved;
        co_return NMEANetworkScanner::ResolvedService{u"127.0.0.1"_s, service.name == u"Boat Gateway" ? speaksPort : refused};
    };
    auto scanner = makeScanner(std::move(network));
    scanner->scan();
    passUDPWindow();
    time.advance(NMEANetworkScanner::kBrowseWindow);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !scanner->isScanning(); }));
    EXPECT_EQ(*browsed, QStringList{u"_nmea-0183._tcp"_s});
    EXPECT_EQ(*resolved, 8);
    // One speaking and seven refused. The seven share one host and port, and still each counts as
    // a check.
    EXPECT_EQ(scanner->devicesChecked(), 8);
    ASSERT_EQ(scanner->results().size(), 1u);
    EXPECT_EQ(scanner->results()[0].id(), u"tcp://127.0.0.1:"_s + QString::number(speaksPort));
    // The same target scores 120 when found by the sweep; here, announced as a service, it gets 5
    // more.
    EXPECT_EQ(scanner->results()[0].confidence, 120 + 5);
    // The service's name is used as it was announced.
    EXPECT_EQ(scanner->results()[0].likelyManufacturer, u"Boat Gateway"_s);
}

// Adds the store and connection manager of the link's fixture, so a scan can run beside a live
// link.
class NMEAScannerLinkTest : public NMEANetFixture
{
};

// Each unicast datagram reaches one socket only: a listener of the scan's own on the link's
// port would take datagrams from the live link.
TEST_F(NMEAScannerLinkTest, ALiveUDPLinkKeepsEveryDatagramWhileAScanFindsItsSender)
{
    const quint16 port = freeUdpPort();
    manager.connectTo(source(NMEATransport::UDP, port));
    // Datagrams sent before the port is bound would be lost, and the scan must meet a link that
    // already holds the port.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return manager.udp().isBound(); }));
    Network network = emptyNetwork();
    network.udpPorts = {port};
    NMEANetworkScanner scanner(std::move(network), {time.clock(), &manager});
    scanner.scan();
    // The port was asked for in `udpPorts`, yet the scanner must not open it a second time while
    // the link has it.
    EXPECT_FALSE(scanner.listenedPorts().contains(port));

    LoopbackUDPSender gateway;
    for (int i = 0; i < 10; ++i)
        gateway.send(port, wire({rmc(30.0 + i)}));
    // Waits for all ten before the clock moves, so they fall within the scan's UDP window.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return store.totalMessages() == 10; }, 2s))
        << "the link received " << store.totalMessages() << " of 10";
    time.advance(NMEANetworkScanner::kUDPWindow);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !scanner.isScanning(); }, 2s));
    // The sender is found although the scanner had no listener on that port: its datagrams were
    // heard through the link.
    EXPECT_NE(found(scanner, u"udp://127.0.0.1:"_s + QString::number(port)), nullptr);
    // Still ten after the scan, so it neither took messages from the link nor added any to the
    // store.
    EXPECT_EQ(store.totalMessages(), 10);
}

// A target list as text and the network it must give. `usable` is false where no network at all is
// expected, and the two lists are then not compared.
struct ScanTargetListCase
{
    std::string name;
    QString text;
    bool usable;
    std::vector<NMEANetworkScanner::Target> targets;
    std::vector<quint16> udpPorts;
    friend void PrintTo(const ScanTargetListCase &c, std::ostream *os) { *os << c.name; }
};

class ScanTargetListTest : public ::testing::TestWithParam<ScanTargetListCase>
{
};

TEST_P(ScanTargetListTest, NamesOnlyWhatTheVariableNames)
{
    // The parser gives no value when the text holds no usable entry, so the checks below run only
    // for a real network.
    const std::optional<Network> network = Network::fromTargetList(GetParam().text);
    ASSERT_EQ(network.has_value(), GetParam().usable);
    if (!network)
        return;
    EXPECT_EQ(network->targets, GetParam().targets);
    EXPECT_EQ(network->udpPorts, GetParam().udpPorts);
    // Nothing may be added to what the text names: no presets, an interface callback that is set
    // but returns nothing, and no browse callback.
    EXPECT_TRUE(network->presets.empty());
    EXPECT_TRUE(network->interfaces().empty());
    EXPECT_FALSE(network->browse);
}

// Entries are separated by commas, and a space after one is ignored. Port 0, 70000 (above 65535)
// and "x" are skipped one by one, so the valid "udp:7" next to them still gives a network with no
// TCP target. "nonsense" has no port and ":12" no host, so that text gives none.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScanTargetListTest,
    ::testing::Values(
        ScanTargetListCase{"TcpAndUdp", u"127.0.0.1:10110, udp:10110"_s, true, {{u"127.0.0.1"_s, 10110}}, {10110}},
        ScanTargetListCase{"Several", u"127.0.0.1:2000,127.0.0.2:50000"_s, true,
                           {{u"127.0.0.1"_s, 2000}, {u"127.0.0.2"_s, 50000}}, {}},
        ScanTargetListCase{"BadPortsSkipped", u"127.0.0.1:0,127.0.0.1:70000,127.0.0.1:x,udp:7"_s, true, {}, {7}},
        ScanTargetListCase{"Empty", u""_s, false, {}, {}},
        ScanTargetListCase{"NothingUsable", u"nonsense,:12"_s, false, {}, {}}),
    [](const auto &info) { return info.param.name; });
