// The link's life against real loopback gateways: connecting, the silence bands of the
// watchdog, restarts with their back-off, a gateway that restarts, and the network path.
#include "NMEANetFixture.h"

#include "NMEA/GPS/NMEASourcePreferences.h"
#include "NMEA/Net/NMEATCPClient.h"
#include "NMEA/Net/NMEAUDPListener.h"

using namespace NMEANetTesting;
using Kind = NMEAConnectionState::Kind;

namespace {

class NMEAConnectionManagerTest : public NMEANetFixture
{
protected:
    /** Connects to a fresh TCP gateway and lets one sentence turn the link connected. */
    void connectWithData(LoopbackTCPGateway &gateway)
    {
        manager.connectTo(source(NMEATransport::TCP, gateway.port()));
        // Counts relative to what the gateway and the store have already seen, so the helper does
        // not depend on either being fresh.
        ASSERT_TRUE(gateway.waitForClients(gateway.accepted() + 1));
        gateway.send(wire({rmc()}));
        ASSERT_TRUE(waitForMessages(store.totalMessages() + 1));
        // Incoming data alone do not change the state; the tick does. It also leaves the last
        // packet one second old, which the silence counts in the tests below start from.
        tick();
        ASSERT_EQ(manager.state().kind(), Kind::Connected);
    }
};

} // namespace

TEST_F(NMEAConnectionManagerTest, TCPGatewayDataTurnsTheLinkConnectedAndRemembersIt)
{
    LoopbackTCPGateway gateway;
    manager.connectTo(source(NMEATransport::TCP, gateway.port()));
    EXPECT_EQ(manager.state().kind(), Kind::Connecting);
    ASSERT_TRUE(gateway.waitForClients(1));
    tick();
    EXPECT_EQ(manager.state().kind(), Kind::Connecting); // ready but silent: not connected yet
    // A source is remembered only once it has delivered data, so a gateway that merely accepts the
    // connection is not saved.
    EXPECT_FALSE(NMEASourcePreferences::saved(settings));

    gateway.send(wire({rmc(), sentence(QStringLiteral("IIMWV,045.0,R,12.5,N,A"))}));
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_TRUE(store.latitude());
    tick();
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_TRUE(manager.isReceiving());
    EXPECT_EQ(manager.connectedSince(), time.clock().now());
    EXPECT_EQ(manager.reconnectCount(), 0);
    // Both sentences arrived between two ticks, so they count towards the same second.
    EXPECT_EQ(store.messagesPerSecond(), 2);
    EXPECT_EQ(NMEASourcePreferences::saved(settings),
              (NMEASourceCandidate::Saved{NMEATransport::TCP, QStringLiteral("127.0.0.1"), gateway.port()}));
    tick();
    EXPECT_EQ(store.messagesPerSecond(), 0); // a second without traffic reads 0
    EXPECT_EQ(store.bytesPerSecond(), 0);
}

// The limit is passed only by more than 10 s of silence: 1 + 3 + 5 + 1 = 10 s still counts as
// receiving, and the next tick makes it 11. The callback reports changes only, so it stays quiet
// until then and is called once, with false.
TEST_F(NMEAConnectionManagerTest, SilenceBandsDecideTheStateAndReceiving)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    std::vector<bool> receivingCalls;
    manager.onReceivingChanged = [&](bool receiving) { receivingCalls.push_back(receiving); };
    const int starts = manager.transportStarts();
    // The packet came in one tick ago.
    tick(3); // 4 s of silence: healthy
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    tick(5); // 9 s: still connected
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_TRUE(manager.isReceiving());
    tick(); // exactly 10 s: still receiving
    EXPECT_TRUE(manager.isReceiving());
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_TRUE(receivingCalls.empty());
    tick(); // 11 s: lost, restarted at once
    EXPECT_FALSE(manager.isReceiving());
    EXPECT_EQ(manager.state().kind(), Kind::Reconnecting);
    EXPECT_EQ(receivingCalls, std::vector<bool>{false});
    EXPECT_EQ(manager.transportStarts(), starts + 1);
    // Counts completed returns, not losses, so it is still 0 while the link is down.
    EXPECT_EQ(manager.reconnectCount(), 0);
}

TEST_F(NMEAConnectionManagerTest, RefusedHostIsRetriedWithACappedBackoffNeverInALoop)
{
    manager.connectTo(source(NMEATransport::TCP, closedPort()));
    std::vector<int> restartTicks;
    // Read after connectTo(), so the first start is not taken for a restart.
    int starts = manager.transportStarts();
    for (int second = 1; second <= 60; ++second) {
        // Time is virtual but the socket is real: without a turn of the event loop the refusal
        // would not be known when the tick decides.
        TestAsync::spin(); // lets the refusal come in
        tick();
        if (manager.transportStarts() != starts)
            restartTicks.push_back(second);
        starts = manager.transportStarts();
    }
    // The waits are 2, 4 and 8 s, then 10 s each: 2, 2 + 4 = 6, 6 + 8 = 14, 24, 34, 44, 54. The
    // next would fall at 64, after the loop ends.
    EXPECT_EQ(restartTicks, (std::vector<int>{2, 6, 14, 24, 34, 44, 54}));
    // Connecting rather than Reconnecting, because this source has never delivered anything.
    EXPECT_EQ(manager.state().kind(), Kind::Connecting);
    EXPECT_FALSE(manager.isReceiving());
}

TEST_F(NMEAConnectionManagerTest, HealthyReturnStartsTheNextOutageBackOffAfresh)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    // Noted while the gateway is listening, because it must come back on the same port: the
    // manager keeps retrying the source it was given.
    const quint16 port = gateway.port();
    // The seconds of the restarts while the gateway is away, counted from its going.
    const auto outage = [&] {
        gateway.close();
        std::vector<int> restarts;
        int starts = manager.transportStarts();
        for (int second = 1; second <= 30; ++second) {
            TestAsync::spin(); // lets the refusal come in
            tick();
            if (manager.transportStarts() != starts)
                restarts.push_back(second);
            starts = manager.transportStarts();
        }
        return restarts;
    };
    // The first tick after the loss restarts the link, then the gaps grow to 4, 8 and 10 s: 1, 5,
    // 13, 23. The next restart would be due at 33, beyond the 30 s watched.
    EXPECT_EQ(outage(), (std::vector<int>{1, 5, 13, 23}));

    ASSERT_TRUE(gateway.listen(port));
    const int accepted = gateway.accepted();
    // Twelve ticks are more than the longest wait of 10 s, so a restart must fall within them. The
    // loop ends at the first accepted connection, to keep further time from passing without data.
    for (int second = 0; second < 12 && gateway.accepted() == accepted; ++second) {
        tick();
        TestAsync::spin();
    }
    ASSERT_TRUE(gateway.waitForClients(accepted + 1));
    gateway.send(wire({rmc()}));
    ASSERT_TRUE(waitForMessages(store.totalMessages() + 1));
    tick();
    ASSERT_EQ(manager.state().kind(), Kind::Connected);

    // Only data received after the return reset the back-off; the same list twice shows that
    // nothing of the first outage is carried over.
    EXPECT_EQ(outage(), (std::vector<int>{1, 5, 13, 23})) << "2, 4, 8 s again, not the 10 s of the last outage";
}

TEST_F(NMEAConnectionManagerTest, GatewayRestartGoesReconnectingThenCountsTheReturn)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    const auto since = manager.connectedSince();
    const quint16 port = gateway.port();
    gateway.close();
    // No tick is needed here: the closed connection is reported by the socket and changes the
    // state by itself, long before 10 s of silence.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return manager.state().kind() == Kind::Reconnecting; }));
    tick(3); // the last packet is young, but the connection is gone: no phantom return
    EXPECT_EQ(manager.state().kind(), Kind::Reconnecting);
    ASSERT_TRUE(gateway.listen(port));
    // One tick more than the longest back-off, so a restart is certain to find the gateway
    // listening again.
    tick(11); // restarted under the back-off
    ASSERT_TRUE(gateway.waitForClients(2));
    gateway.send(wire({rmc(13.0)}));
    ASSERT_TRUE(waitForMessages(2));
    tick();
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_EQ(manager.reconnectCount(), 1);
    // A return continues the earlier connection, so the starting time is that of the first
    // connect.
    EXPECT_EQ(manager.connectedSince(), since);
}

// A bound UDP socket has no connection to lose, so restarting it would gain nothing. Silence still
// changes the state (11 ticks make 12 s since the packet), but another 30 s, three times the
// longest back-off, bring no restart, and the next datagram is enough to return.
TEST_F(NMEAConnectionManagerTest, SilentUDPGatewayIsWaitedForWithoutRestarts)
{
    const quint16 port = freeUdpPort();
    LoopbackUDPSender gateway;
    manager.connectTo(source(NMEATransport::UDP, port));
    ASSERT_TRUE(manager.udp().isBound());
    gateway.send(port, wire({rmc()}));
    ASSERT_TRUE(waitForMessages(1));
    tick();
    ASSERT_EQ(manager.state().kind(), Kind::Connected);
    const int starts = manager.transportStarts();
    tick(11);
    EXPECT_EQ(manager.state().kind(), Kind::Reconnecting);
    tick(30);
    EXPECT_EQ(manager.transportStarts(), starts); // a bound listener is never restarted
    gateway.send(port, wire({rmc()}));
    ASSERT_TRUE(waitForMessages(2));
    tick();
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_EQ(manager.reconnectCount(), 1);
}

TEST_F(NMEAConnectionManagerTest, ReconnectingToTheConnectedSourceChangesNothing)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    // Takes the silence past 10 s so that the watchdog restarts the link, which the gateway sees
    // as its second client. The return then makes reconnectCount 1, a value that a needless reset
    // in connectTo() would visibly destroy.
    tick(11);
    ASSERT_TRUE(gateway.waitForClients(2));
    gateway.send(wire({rmc()}));
    ASSERT_TRUE(waitForMessages(2));
    tick();
    ASSERT_EQ(manager.reconnectCount(), 1);
    const int starts = manager.transportStarts();

    manager.connectTo(source(NMEATransport::TCP, gateway.port()));
    EXPECT_EQ(manager.transportStarts(), starts);
    EXPECT_EQ(manager.reconnectCount(), 1);
    EXPECT_TRUE(store.latitude());
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
}

// The same source is left alone only while connected. In Reconnecting, connectTo() begins anew at
// once without waiting for the back-off: the state is Connecting and connectedSince is empty, but
// the store is not cleared.
TEST_F(NMEAConnectionManagerTest, ConnectingAgainWhileNotConnectedRestartsButKeepsTheData)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    const quint16 port = gateway.port();
    gateway.close();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return manager.state().kind() == Kind::Reconnecting; }));
    const int starts = manager.transportStarts();
    manager.connectTo(source(NMEATransport::TCP, port));
    EXPECT_EQ(manager.state().kind(), Kind::Connecting);
    EXPECT_EQ(manager.transportStarts(), starts + 1);
    EXPECT_FALSE(manager.connectedSince());
    EXPECT_TRUE(store.latitude()); // same source: the boat data stay
}

TEST_F(NMEAConnectionManagerTest, AnotherSourceClearsTheBoatData)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    ASSERT_TRUE(store.latitude());
    manager.connectTo(source(NMEATransport::UDP, freeUdpPort()));
    // Cleared within connectTo() itself, before the new source has sent anything, so values of two
    // boats cannot mix.
    EXPECT_FALSE(store.latitude());
    EXPECT_EQ(store.totalMessages(), 0);
    EXPECT_FALSE(manager.tcp().hasConnection()); // one transport at a time
    EXPECT_TRUE(manager.udp().isBound());
}

// Stopped by the user, the link keeps no source; connecting again, to the same gateway too,
// starts with an empty store and counters.
TEST_F(NMEAConnectionManagerTest, DisconnectLeavesNoSourceAndIgnoresTheClosingReport)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    ASSERT_GT(store.totalMessages(), 0);
    // Counting starts once the link is connected, so the disconnect is the only change expected.
    // The socket's closing is reported later and must not add a second one or set off a reconnect.
    int stateChanges = 0;
    const auto counting = QObject::connect(&manager, &NMEAConnectionManager::stateChanged, [&] { ++stateChanges; });
    manager.disconnect();
    EXPECT_EQ(manager.state().kind(), Kind::Disconnected);
    EXPECT_FALSE(manager.isReceiving());
    EXPECT_FALSE(manager.connectedSince());
    EXPECT_FALSE(manager.isWatchdogRunning());
    EXPECT_FALSE(manager.current());
    EXPECT_TRUE(TestAsync::spinUntil([&] { return gateway.openClients() == 0; }));
    // Twice the longest back-off: a restart still pending from the old link would have happened by
    // now.
    tick(20);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(manager.state().kind(), Kind::Disconnected);
    // The lambda refers to a local variable, while the manager belongs to the fixture and outlives
    // it, so the connection has to end inside the test.
    QObject::disconnect(counting);

    manager.connectTo(source(NMEATransport::TCP, gateway.port()));
    EXPECT_EQ(store.totalMessages(), 0);
    EXPECT_TRUE(store.sentenceCounts().isEmpty());
    EXPECT_FALSE(store.latitude());
    ASSERT_TRUE(manager.current());
    EXPECT_EQ(manager.current()->port, gateway.port());
}

// Being offline blocks restarts but not the judgement of silence. The gateway stays open and
// silent throughout, so each new start comes from the watchdog and not from a closed connection.
TEST_F(NMEAConnectionManagerTest, NoRestartWhileOfflineAndAnImmediateOneOnReturn)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    setOnline(false);
    const int starts = manager.transportStarts();
    tick(30);
    EXPECT_EQ(manager.transportStarts(), starts);
    EXPECT_EQ(manager.state().kind(), Kind::Reconnecting); // the state still follows the silence
    setOnline(true);
    tick();
    EXPECT_EQ(manager.transportStarts(), starts + 1);
    tick(2); // the back-off (now 4 s) holds the next restart back …
    EXPECT_EQ(manager.transportStarts(), starts + 1);
    // Going offline and back lifts the remaining wait, so the very next tick restarts although the
    // 4 s are not over.
    setOnline(false);
    setOnline(true); // … until the network comes back
    tick();
    EXPECT_EQ(manager.transportStarts(), starts + 2);
}

TEST_F(NMEAConnectionManagerTest, WatchdogClearsStaleFieldsAndOldAISTargets)
{
    LoopbackTCPGateway gateway;
    connectWithData(gateway);
    store.setSog(5.5);
    // Records when and from which sentence the speed came. Both this and the AIS target are
    // stamped with the present time, so the ticks below are their ages in seconds.
    store.adoptSource(BoatField::SOG, {NMEAInstant::now(time.clock()), 2, QStringLiteral("GP"), QStringLiteral("RMC")});
    store.upsertAIS(AISTargetInfo(227006760, std::nullopt, 47.0, -3.0, std::nullopt, std::nullopt, std::nullopt,
                                  NMEAInstant::now(time.clock())));
    tick(15);
    EXPECT_EQ(store.sog(), 5.5); // exactly 15 s old
    tick();
    EXPECT_FALSE(store.sog());
    EXPECT_EQ(store.aisTargets().size(), 1u);
    // Brings the target's age to 15 + 1 + 344 = 360 s. It outlives the speed, which goes at 16 s,
    // because targets have a longer limit of their own.
    tick(344);
    EXPECT_TRUE(store.aisTargets().empty());
}
