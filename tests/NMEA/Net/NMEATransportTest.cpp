// The TCP client and the UDP listener on loopback, alone and under the manager: several
// senders, the chosen sender, and input no gateway should send.
#include "NMEANetFixture.h"

#include "NMEA/Net/NMEATCPClient.h"
#include "NMEA/Net/NMEAUDPListener.h"
#include "Support/SocketWait.h"

#include <QtCore/QRandomGenerator>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace NMEANetTesting;
using Kind = NMEAConnectionState::Kind;

namespace {

/** What a listener reported. */
struct HeardLines
{
    QStringList lines;
    // One entry for each batch of lines, not for each line, so its length can differ from that of
    // the lines.
    QStringList senders;
    // Each report is kept in order, so a repeated or missing one shows up as well as a wrong
    // value.
    std::vector<bool> ready;
};

void listenTo(NMEAUDPListener &listener, HeardLines &heard)
{
    listener.onLines = [&heard](const QStringList &lines, const QString &sender) {
        heard.lines += lines;
        heard.senders.append(sender);
    };
    listener.onReady = [&heard](bool ready) { heard.ready.push_back(ready); };
}

class NMEAUDPListenerTest : public ::testing::Test
{
protected:
    TestAsync::VirtualTime time;
    NMEAUDPListener listener;
    HeardLines heard;
    // GoogleTest builds a new fixture object for each test, so each test asks for its own free
    // port.
    quint16 port = freeUdpPort();
};

struct SenderFilterCase
{
    const char *name;
    QString sourceHost;
    int parsed; ///< of one sentence from 127.0.0.2 and one from 127.0.0.3
    // Parsed and ignored add up to 2 in each row, because a datagram is either read or counted
    // here. The wait in the test depends on that sum.
    qint64 ignored;

    friend void PrintTo(const SenderFilterCase &row, std::ostream *out) { *out << row.name; }
};

// The network fixture is already a test class, so only the parameter interface is added. The class
// also serves a plain TEST_F below, where GetParam() must not be called because there is no
// parameter.
class NMEASenderFilterTest : public NMEANetFixture, public ::testing::WithParamInterface<SenderFilterCase>
{
};

using NMEATCPInputTest = NMEANetFixture;

} // namespace

TEST_F(NMEAUDPListenerTest, KeepsAPartialLinePerSender)
{
    listenTo(listener, heard);
    listener.start(port);
    // Checked without running the event loop: start reports readiness before it returns.
    ASSERT_EQ(heard.ready, std::vector<bool>{true});
    LoopbackUDPSender first(QStringLiteral("127.0.0.2"));
    LoopbackUDPSender second(QStringLiteral("127.0.0.3"));
    const QByteArray a = wire({rmc(11.0)});
    const QByteArray b = wire({sentence(QStringLiteral("SDDPT,12.4,0.5"))});
    // The pieces of the two senders alternate. With one shared buffer, the first 10 bytes of b
    // would land in the middle of a and neither sentence would survive.
    first.send(port, a.left(20));
    second.send(port, b.left(10));
    first.send(port, a.mid(20));
    second.send(port, b.mid(10));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return heard.lines.size() == 2; }));
    EXPECT_EQ(heard.lines, (QStringList{rmc(11.0), sentence(QStringLiteral("SDDPT,12.4,0.5"))}));
    EXPECT_EQ(heard.senders, (QStringList{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}));
}

TEST_F(NMEAUDPListenerTest, ASentenceWithoutLineEndIsDeliveredAtOnce)
{
    listenTo(listener, heard);
    listener.start(port);
    LoopbackUDPSender gateway;
    // Sent without wire(), so no line end follows. The half sentences of the previous test wait
    // for their rest, but a whole one must not wait for another datagram.
    gateway.send(port, rmc().toLatin1());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return heard.lines.size() == 1; }));
    EXPECT_EQ(heard.lines.front(), rmc());
}

TEST_F(NMEAUDPListenerTest, ListenersOfTheProgramShareAPortAndARestartMovesIt)
{
    NMEAUDPListener other;
    HeardLines otherHeard;
    listenTo(other, otherHeard);
    listenTo(listener, heard);
    listener.start(port);
    other.start(port);
    EXPECT_EQ(otherHeard.ready, std::vector<bool>{true});

    const quint16 next = freeUdpPort();
    // A second start on a running listener replaces the old port, and the datagram below is sent
    // only to the new one.
    listener.start(next);
    EXPECT_EQ(listener.port(), next);
    EXPECT_EQ(listener.senderCount(), 0);
    LoopbackUDPSender gateway;
    gateway.send(next, wire({rmc()}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return heard.lines.size() == 1; }));
}

TEST_F(NMEAUDPListenerTest, ThousandsOfSendersKeepTheTableBounded)
{
    listenTo(listener, heard);
    listener.start(port);
    // Each sender leaves half a sentence behind, the worst case for the table.
    for (int i = 0; i < 2000; ++i) {
        LoopbackUDPSender sender(QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250));
        sender.send(port, "$GPRMC,1200");
        // The listener reads only while the event loop runs, and the system drops datagrams once
        // the socket's buffer is full, so it gets a turn after every hundred.
        if (i % 100 == 99)
            TestAsync::spin();
    }
    // An address outside the range used above, so this is a new sender, and its complete sentence
    // must get through whatever became of the table.
    LoopbackUDPSender last(QStringLiteral("127.0.100.1"));
    last.send(port, wire({rmc()}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return heard.lines.size() == 1; }));
    EXPECT_LE(listener.senderCount(), NMEAUDPListener::kMaxSenders);
}

TEST_F(NMEAUDPListenerTest, TheThirtyFourthSenderStartsTheTableAfresh)
{
    listenTo(listener, heard);
    listener.start(port);
    // The senders are kept alive so that the first one can send again after all 33 are in the
    // table.
    std::vector<std::unique_ptr<LoopbackUDPSender>> senders;
    for (int i = 0; i < 33; ++i) {
        senders.push_back(std::make_unique<LoopbackUDPSender>(QStringLiteral("127.0.7.%1").arg(i + 1)));
        senders.back()->send(port, "$GPRMC,1200");
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] { return listener.senderCount() == 33; }));
    // The size of the table decides, not whether the sender is new: with 33 entries present the
    // next datagram empties it and is then filed as the only entry.
    senders.front()->send(port, "00.00"); // a known sender: the table still starts afresh
    ASSERT_TRUE(TestAsync::spinUntil([&] { return listener.senderCount() == 1; }));
}

TEST_P(NMEASenderFilterTest, OnlyTheChosenSenderIsRead)
{
    const SenderFilterCase &row = GetParam();
    const quint16 port = freeUdpPort();
    manager.connectTo(source(NMEATransport::UDP, port, row.sourceHost));
    LoopbackUDPSender other(QStringLiteral("127.0.0.3"));
    LoopbackUDPSender gateway(QStringLiteral("127.0.0.2"));
    // The sender that may be unwanted goes first and carries another latitude, so reading the
    // wrong one gives 47.5 degrees instead of 47 + 20 / 60 = 47.333.
    other.send(port, wire({rmc(30.0)}));
    gateway.send(port, wire({rmc(20.0)}));
    // Waits until both datagrams are accounted for, parsed or ignored; waiting for messages alone
    // would never end in the row where neither sender matches.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return manager.udp().ignoredDatagrams() + store.totalMessages() >= 2; }));
    EXPECT_EQ(store.totalMessages(), row.parsed);
    EXPECT_EQ(manager.udp().ignoredDatagrams(), row.ignored);
    if (row.parsed == 1) {
        EXPECT_NEAR(*store.latitude(), 47 + 20.0 / 60, 1e-9); // the chosen gateway's sentence
    }
}

INSTANTIATE_TEST_SUITE_P(
    Senders, NMEASenderFilterTest,
    ::testing::Values(SenderFilterCase{"NamedAddress", QStringLiteral("127.0.0.2"), 1, 1},
                      SenderFilterCase{"OtherAddress", QStringLiteral("127.0.0.9"), 0, 2},
                      SenderFilterCase{"NoHost", QString(), 2, 0},
                      SenderFilterCase{"Wildcard", QStringLiteral("0.0.0.0"), 2, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NMEASenderFilterTest, AHostNameIsLookedUpFirst)
{
    const quint16 port = freeUdpPort();
    manager.connectTo(source(NMEATransport::UDP, port, QStringLiteral("localhost")));
    // The condition itself sends a fresh sentence on each check, because one that arrives before
    // the lookup is done may not be read. More than one may get through in the end, hence the >=
    // 1.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        LoopbackUDPSender gateway;
        gateway.send(port, wire({rmc()}));
        TestAsync::spin();
        return store.totalMessages() >= 1; // sent again until the name is known
    }));
    LoopbackUDPSender other(QStringLiteral("127.0.0.4"));
    // Earlier datagrams may already have been counted while the name was unknown, so the check is
    // on an increase of one rather than on a total.
    const qint64 ignored = manager.udp().ignoredDatagrams();
    other.send(port, wire({rmc()}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return manager.udp().ignoredDatagrams() == ignored + 1; }));
}

TEST_F(NMEATCPInputTest, NoiseAndAHundredKilobytesWithoutLineEndLeaveTheFeedReadable)
{
    LoopbackTCPGateway gateway;
    manager.connectTo(source(NMEATransport::TCP, gateway.port()));
    ASSERT_TRUE(gateway.waitForClients(1));
    QByteArray noise(256 * 1024, '\0');
    for (char &byte : noise)
        byte = char(QRandomGenerator::global()->bounded(256));
    // With line feeds and carriage returns replaced, the noise and the 'A' block form a single
    // line of 356 KiB. '$' and '!' stay in, so the noise may well look like the start of a
    // sentence.
    noise.replace('\n', 'x');
    noise.replace('\r', 'x');
    gateway.send(noise);
    gateway.send(QByteArray(100 * 1024, 'A'));
    gateway.send("\r\n" + wire({rmc()}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store.latitude().has_value(); }));
    tick();
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
}

TEST_F(NMEATCPInputTest, ASentenceCutAcrossReadsArrivesWhole)
{
    LoopbackTCPGateway gateway;
    manager.connectTo(source(NMEATransport::TCP, gateway.port()));
    ASSERT_TRUE(gateway.waitForClients(1));
    const QByteArray bytes = wire({rmc(), sentence(QStringLiteral("SDDPT,12.4,0.5"))});
    // The cut falls inside the second sentence, so exactly one message can be counted until the
    // remaining 9 bytes arrive.
    gateway.send(bytes.left(bytes.size() - 9));
    ASSERT_TRUE(waitForMessages(1));
    gateway.send(bytes.right(9));
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(store.rawLog().back().text, sentence(QStringLiteral("SDDPT,12.4,0.5")));
}

TEST_F(NMEATCPInputTest, HalfOpenConnectionsAreReplacedNotPiledUp)
{
    LoopbackTCPGateway gateway; // accepts, then never sends
    manager.connectTo(source(NMEATransport::TCP, gateway.port()));
    ASSERT_TRUE(gateway.waitForClients(1));
    for (int second = 0; second < 40; ++second) {
        tick();
        TestAsync::spin();
    }
    // The first connection plus at least three replacements within the 40 ticks.
    EXPECT_GE(gateway.accepted(), 4);
    // None may be open at the moment of the check if the client is between two attempts; two would
    // mean an old connection was left behind.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return gateway.openClients() <= 1; }));
    // An accepted connection that delivers nothing does not count as connected.
    EXPECT_EQ(manager.state().kind(), Kind::Connecting);
}

TEST_F(NMEATCPInputTest, TwoConnectsLeaveOneConnectionAndReportTheFirstClosed)
{
    LoopbackTCPGateway gateway;
    // The client runs on the fixture's virtual clock, so its time limits pass only when a test
    // advances it.
    NMEATCPClient client(time.clock());
    std::vector<bool> ready;
    client.onReady = [&](bool ok) { ready.push_back(ok); };
    client.connectTo(QStringLiteral("127.0.0.1"), gateway.port());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return ready.size() == 1; }));
    client.connectTo(QStringLiteral("127.0.0.1"), gateway.port());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return ready.size() == 3; }));
    // The false in the middle belongs to the first connection, and it has to come before the
    // second one reports ready.
    EXPECT_EQ(ready, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return gateway.accepted() == 2 && gateway.openClients() == 1; }));
}

TEST_F(NMEATCPInputTest, TheGatewayClosingDeliversTheLastSentencesThenNotReady)
{
    LoopbackTCPGateway gateway;
    NMEATCPClient client(time.clock());
    QStringList lines;
    std::vector<bool> ready;
    client.onLines = [&](const QStringList &batch) { lines += batch; };
    client.onReady = [&](bool ok) { ready.push_back(ok); };
    client.connectTo(QStringLiteral("127.0.0.1"), gateway.port());
    ASSERT_TRUE(gateway.waitForClients(1));
    gateway.send(wire({rmc()}));
    gateway.close(true);
    // The second report is the closing one. The lines are checked right after it without running
    // the loop again, so they must have been delivered by then.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return ready.size() == 2; }));
    EXPECT_EQ(lines, QStringList{rmc()});
    EXPECT_EQ(ready, (std::vector<bool>{true, false}));
}

TEST_F(NMEATCPInputTest, ARefusedConnectionIsReportedOnce)
{
    NMEATCPClient client(time.clock());
    std::vector<bool> ready;
    client.onReady = [&](bool ok) { ready.push_back(ok); };
    client.connectTo(QStringLiteral("127.0.0.1"), closedPort());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !ready.empty(); })); // refused at once
    EXPECT_EQ(ready, std::vector<bool>{false});
    // Runs past the connect limit: its timer must not report the same failed attempt again.
    time.advance(NMEATCPClient::kConnectTimeout);
    EXPECT_EQ(ready, std::vector<bool>{false}); // reported once only
}

TEST_F(NMEATCPInputTest, AConnectionThatNeverCompletesEndsAfterEightSeconds)
{
    // A loopback listener that accepts nobody, its queue filled: the next connection hangs.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one, which getsockname reads back
    // below.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Linux still queues one connection with a backlog of 0, so several fillers are opened to be
    // sure the queue is full.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    const quint16 port = ntohs(address.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    // Once the first filler's connect is over, the queue is taken and the client's own attempt
    // gets no answer, neither accepted nor refused.
    TestAsync::waitConnectOver(*fillers.front());

    NMEATCPClient client(time.clock());
    std::vector<bool> ready;
    client.onReady = [&](bool ok) { ready.push_back(ok); };
    client.connectTo(QStringLiteral("127.0.0.1"), port);
    TestAsync::spin();
    EXPECT_TRUE(ready.empty()) << "the connection should still be waiting";
    // One millisecond before the limit nothing may be reported; the last one brings exactly one
    // failure.
    time.advance(NMEATCPClient::kConnectTimeout - 1ms);
    EXPECT_TRUE(ready.empty());
    time.advance(1ms);
    EXPECT_EQ(ready, std::vector<bool>{false});
    ::close(listener);
}
