// The connection test: a few seconds on a candidate. A TCP candidate other than the source in
// use is heard on a connection of its own; any other is tried on the link, which is then given back.
#include "NMEANetFixture.h"

#include "Core/Async.h"

#include "NMEA/GPS/NMEASourcePreferences.h"

using namespace NMEANetTesting;
using Kind = NMEAConnectionState::Kind;

namespace {

class NMEAConnectionTestTest : public NMEANetFixture
{
protected:
    /** Starts a 3 s test of `candidate`; the result lands in `out`. */
    void startTest(const NMEASourceCandidate &candidate, std::optional<NMEATestResult> &out)
    {
        Async::spawn([](NMEAConnectionManager &link, NMEASourceCandidate c, std::optional<NMEATestResult> &result)
                         -> QCoro::Task<> { result = co_await link.testConnection(c, 3s); }(manager, candidate, out));
    }

    /**
     * Runs a 3 s test of the UDP `candidate` on the link, `lines` sent to it once a second;
     * `during` runs after 1 s.
     */
    NMEATestResult runLinkTest(const NMEASourceCandidate &candidate, const QStringList &lines,
                               const std::function<void()> &during = {})
    {
        std::optional<NMEATestResult> result;
        startTest(candidate, result);
        EXPECT_EQ(manager.state().kind(), Kind::Scanning);
        LoopbackUDPSender sender;
        bool handedOver = false; // after `during`, the link may read another gateway
        for (int second = 0; second < 3 && !result; ++second) {
            if (!lines.isEmpty() && !handedOver) {
                const qint64 before = store.totalMessages();
                sender.send(candidate.port, wire(lines));
                EXPECT_TRUE(waitForMessages(before + lines.size()));
            }
            tick();
            if (second == 0 && during) {
                during();
                handedOver = true;
            }
        }
        EXPECT_TRUE(TestAsync::spinUntil([&] { return result.has_value(); }));
        return result.value_or(NMEATestResult{});
    }

    /**
     * Runs a 3 s test of the TCP `gateway`, which sends `lines` to the test's connection and
     * closes it, on a connection of the test's own.
     */
    NMEATestResult runOwnTest(LoopbackTCPGateway &gateway, const QStringList &lines)
    {
        std::optional<NMEATestResult> result;
        const int before = gateway.accepted();
        startTest(source(NMEATransport::TCP, gateway.port()), result);
        EXPECT_TRUE(gateway.waitForClients(before + 1));
        gateway.send(wire(lines));
        gateway.close(true);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return result.has_value(); }));
        return result.value_or(NMEATestResult{});
    }

    /** Connects the link to a TCP gateway of its own that has sent one fix. */
    void connectInUse(LoopbackTCPGateway &inUse)
    {
        manager.connectTo(source(NMEATransport::TCP, inUse.port()));
        ASSERT_TRUE(inUse.waitForClients(1));
        inUse.send(wire({rmc()}));
        ASSERT_TRUE(waitForMessages(1));
        tick();
        ASSERT_EQ(manager.state().kind(), Kind::Connected);
    }
};

} // namespace

TEST_F(NMEAConnectionTestTest, ATCPSourceIsHeardOnItsOwnAndTheLinkItsDataAndTheConsoleStay)
{
    LoopbackTCPGateway inUse;
    connectInUse(inUse);
    const size_t consoleLines = store.rawLog().size();
    LoopbackTCPGateway candidate;

    // an XDR of pressure and air temperature is environment data, not attitude
    const NMEATestResult result =
        runOwnTest(candidate, {rmc(), sentence(QStringLiteral("SDDPT,12.4,0.5")),
                               sentence(QStringLiteral("WIXDR,P,1.0142,B,Barometer,C,21.4,C,AirTemp"))});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.messagesPerSecond, 1); // three lines in three seconds
    EXPECT_EQ(result.kinds, (std::set<NMEADataKind>{NMEADataKind::GPS, NMEADataKind::Depth, NMEADataKind::Environment}));
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(manager.current()->port, inUse.port());
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_EQ(inUse.accepted(), 1); // never reconnected
    EXPECT_TRUE(store.latitude()); // the boat's data stay
    EXPECT_EQ(store.rawLog().size(), consoleLines); // and so does the console
    EXPECT_EQ(NMEASourcePreferences::saved(settings), source(NMEATransport::TCP, inUse.port()).saved());
}

TEST_F(NMEAConnectionTestTest, ARefusedConnectionSaysSoAndLeavesTheLinkAlone)
{
    LoopbackTCPGateway inUse;
    connectInUse(inUse);
    std::optional<NMEATestResult> result;
    startTest(source(NMEATransport::TCP, closedPort()), result);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->messagesPerSecond, 0);
    EXPECT_TRUE(result->kinds.empty());
    EXPECT_EQ(result->failure, NMEATestFailure::Refused);
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_TRUE(store.latitude());
}

TEST_F(NMEAConnectionTestTest, ASilentTCPSourceIsNoAnswerWhenItNeverConnects)
{
    NMEAProbe::Result probed; // time ran out before any connection
    EXPECT_EQ(NMEAConnectionManager::probedResult(probed, 3s).failure, NMEATestFailure::NoAnswer);
    probed.error = QAbstractSocket::HostNotFoundError;
    EXPECT_EQ(NMEAConnectionManager::probedResult(probed, 3s).failure, NMEATestFailure::HostNotFound);
    probed.error = QAbstractSocket::NetworkError;
    EXPECT_EQ(NMEAConnectionManager::probedResult(probed, 3s).failure, NMEATestFailure::Unreachable);
    probed.host = QStringLiteral("127.0.0.1"); // connected, then broken: heard nothing, but no failure to connect
    EXPECT_FALSE(NMEAConnectionManager::probedResult(probed, 3s).failure);
}

TEST_F(NMEAConnectionTestTest, ANewUDPSourceIsTestedThenThePreviousOneComesBackWithoutItsData)
{
    LoopbackTCPGateway inUse;
    manager.connectTo(source(NMEATransport::TCP, inUse.port()));
    ASSERT_TRUE(inUse.waitForClients(1));

    const NMEATestResult result =
        runLinkTest(source(NMEATransport::UDP, freeUdpPort()), {rmc(), sentence(QStringLiteral("SDDPT,12.4,0.5"))});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.messagesPerSecond, 2);
    EXPECT_EQ(result.kinds, (std::set<NMEADataKind>{NMEADataKind::GPS, NMEADataKind::CourseSpeed, NMEADataKind::Depth}));
    EXPECT_EQ(manager.current()->port, inUse.port());
    EXPECT_EQ(manager.state().kind(), Kind::Connecting);
    EXPECT_FALSE(store.latitude()); // the test's data do not stay
    EXPECT_FALSE(NMEASourcePreferences::saved(settings)); // nor is the candidate remembered
    EXPECT_TRUE(inUse.waitForClients(2));
}

TEST_F(NMEAConnectionTestTest, WithoutASourceTheLinkEndsDisconnected)
{
    runLinkTest(source(NMEATransport::UDP, freeUdpPort()), {rmc()});
    EXPECT_EQ(manager.state().kind(), Kind::Disconnected);
    EXPECT_FALSE(NMEASourcePreferences::saved(settings));
}

TEST_F(NMEAConnectionTestTest, TestingTheSourceInUseKeepsItConnected)
{
    LoopbackTCPGateway gateway;
    connectInUse(gateway);
    const NMEASourceCandidate inUse = source(NMEATransport::TCP, gateway.port());
    std::optional<NMEATestResult> result;
    startTest(inUse, result);
    for (int second = 0; second < 3 && !result; ++second) {
        const qint64 before = store.totalMessages();
        gateway.send(wire({rmc()}));
        EXPECT_TRUE(waitForMessages(before + 1));
        tick();
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_EQ(manager.current(), inUse);
    EXPECT_EQ(gateway.accepted(), 1);
}

TEST_F(NMEAConnectionTestTest, WrongChecksumsOnlyAreNotOkButCounted)
{
    QString broken = rmc();
    broken.replace(broken.size() - 2, 2, QStringLiteral("00"));
    const NMEATestResult udp = runLinkTest(source(NMEATransport::UDP, freeUdpPort()), {broken});
    EXPECT_FALSE(udp.ok);
    EXPECT_EQ(udp.messagesPerSecond, 1);
    EXPECT_TRUE(udp.kinds.empty());

    LoopbackTCPGateway candidate;
    const NMEATestResult tcp = runOwnTest(candidate, {broken, broken, broken});
    EXPECT_FALSE(tcp.ok);
    EXPECT_EQ(tcp.messagesPerSecond, 1);
    EXPECT_TRUE(tcp.kinds.empty());
}

TEST_F(NMEAConnectionTestTest, ASourceSavedDuringTheTestIsNotUndone)
{
    LoopbackTCPGateway inUse;
    LoopbackTCPGateway saved;
    manager.connectTo(source(NMEATransport::TCP, inUse.port()));
    ASSERT_TRUE(inUse.waitForClients(1));

    runLinkTest(source(NMEATransport::UDP, freeUdpPort()), {rmc()},
                [&] { manager.connectTo(source(NMEATransport::TCP, saved.port())); });
    EXPECT_EQ(manager.current()->port, saved.port());
    EXPECT_TRUE(saved.waitForClients(1));
    EXPECT_EQ(inUse.accepted(), 1); // the previous source was not taken back
}

TEST_F(NMEAConnectionTestTest, SavingTheTestedSourceKeepsIt)
{
    LoopbackTCPGateway inUse;
    manager.connectTo(source(NMEATransport::TCP, inUse.port()));
    ASSERT_TRUE(inUse.waitForClients(1));
    const NMEASourceCandidate tested = source(NMEATransport::UDP, freeUdpPort());

    // After the first second the candidate is connected: saving it changes nothing of the link.
    runLinkTest(tested, {rmc()}, [&] { manager.connectTo(tested); });
    EXPECT_EQ(manager.current(), tested);
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_EQ(inUse.accepted(), 1);
}
