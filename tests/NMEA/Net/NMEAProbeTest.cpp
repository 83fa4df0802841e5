// The probe against loopback gateways of the test's own on virtual time: sentences, a close,
// silence, a refusal, noise, a line that never ends and a flood.
#include "NMEANetFixture.h"

#include "NMEA/Net/NMEAProbe.h"

using namespace NMEANetTesting;

namespace {

/** A probe started without waiting for it; `result` fills in when it ends. */
struct RunningProbe
{
    // The coroutine in startProbe holds a second reference to this slot, so the result has a place
    // to land even if every RunningProbe copy is gone by then. An empty optional means the probe
    // is still running.
    std::shared_ptr<std::optional<NMEAProbe::Result>> result = std::make_shared<std::optional<NMEAProbe::Result>>();
    [[nodiscard]] bool done() const { return result->has_value(); }
};

RunningProbe startProbe(quint16 port)
{
    RunningProbe running;
    // Port and slot are passed as parameters, not captured: a coroutine copies its parameters into
    // its frame, while captures live in the lambda object, which dies at the end of this
    // statement, before the probe resumes.
    [](quint16 p, std::shared_ptr<std::optional<NMEAProbe::Result>> out) -> QCoro::Task<> {
        *out = co_await NMEAProbe::probe(QStringLiteral("127.0.0.1"), p);
    }(port, running.result);
    return running;
}

class NMEAProbeTest : public ::testing::Test
{
protected:
    /** Starts a probe of the gateway and waits until the gateway holds its connection. */
    RunningProbe probeGateway()
    {
        RunningProbe running = startProbe(gateway.port());
        // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(gateway.waitForClients(1));
        return running;
    }
    /** Lets the event loop run without moving virtual time: nothing may end on its own. */
    void settle() { TestAsync::spinUntil([] { return false; }, 100ms); }

    // Declared before the gateway, so virtual time is in place before the gateway is built and
    // outlasts it on teardown.
    TestAsync::VirtualTime time;
    LoopbackTCPGateway gateway;
};

} // namespace

TEST_F(NMEAProbeTest, AGatewayThatClosesIsDoneAtOnceWithItsSentences)
{
    const QStringList lines{rmc(11.0), sentence(QStringLiteral("IIMWV,045,R,12.0,N,A")),
                            aisLine(QStringLiteral("13u?etPv2;0n:dDPwUM1U1Cb069D"))};
    RunningProbe running = probeGateway();
    const quint16 port = gateway.port();
    // The GPGLL piece has no line end when the close comes, so it must not show up among the lines
    // compared below.
    gateway.send(wire(lines) + "$GPGLL,4712.000,N"); // the last one never ends
    gateway.close(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return running.done(); }));
    const NMEAProbe::Result &result = **running.result;
    EXPECT_EQ(result.lines, lines);
    EXPECT_EQ(result.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(result.port, port);
    time.advance(NMEAProbe::kTimeout); // the late time-out finds the probe finished
    TestAsync::spin();
}

TEST_F(NMEAProbeTest, ASilentPeerEndsAtTheTimeLimitWithItsAddress)
{
    RunningProbe running = probeGateway();
    settle();
    // One millisecond short of the limit must still leave the probe running; the last millisecond
    // further down must end it. Together the two steps pin the limit exactly.
    time.advance(NMEAProbe::kTimeout - 1ms);
    settle();
    EXPECT_FALSE(running.done());
    time.advance(1ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return running.done(); }));
    EXPECT_TRUE((*running.result)->lines.isEmpty());
    EXPECT_EQ((*running.result)->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ((*running.result)->port, gateway.port());
    EXPECT_TRUE(TestAsync::spinUntil([&] { return gateway.openClients() == 0; })) << "the probe closes its connection";
}

TEST_F(NMEAProbeTest, ARefusedPortEndsWithoutWaitingAndWithoutAnAddress)
{
    RunningProbe running = startProbe(closedPort());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return running.done(); }));
    EXPECT_TRUE((*running.result)->lines.isEmpty());
    // No host is what sets a refusal apart from silence: both give no lines, but the silent peer
    // was reached and has its address reported.
    EXPECT_FALSE((*running.result)->host);
    EXPECT_FALSE((*running.result)->port);
}

TEST_F(NMEAProbeTest, PortZeroOpensNothing)
{
    EXPECT_TRUE(TestAsync::await(NMEAProbe::probeTCP(QStringLiteral("127.0.0.1"), 0)).isEmpty());
    EXPECT_FALSE(TestAsync::await(NMEAProbe::probe(QStringLiteral("127.0.0.1"), 0)).host);
}

TEST_F(NMEAProbeTest, NoiseAndEndlessLinesGiveOnlyTheSentenceAfterThem)
{
    QByteArray noise(64 * 1024, '\0');
    quint32 state = 7;
    for (char &byte : noise) {
        // A fixed seed and unsigned wrap-around give the same noise in each run. The first step
        // makes 7 * 1664525 + 1013904223 = 1025555898, whose top byte is 61, the character '='.
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
        if (byte == '$' || byte == '!')
            byte = '#'; // noise that happens to open a sentence is the assembler's business
    }
    RunningProbe running = probeGateway();
    gateway.send(noise + "\r\n");
    gateway.send(QByteArray(100 * 1024, 'A'));
    gateway.send("$GPRMC," + QByteArray(100 * 1024, 'B'));
    // The leading line end closes the endless GPRMC line, so the good sentence starts on a line of
    // its own.
    gateway.send("\r\n" + wire({rmc(12.5)}));
    gateway.close(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return running.done(); }));
    EXPECT_EQ((*running.result)->lines, QStringList{rmc(12.5)});
}

TEST_F(NMEAProbeTest, ALineThatNeverEndsIsBoundedByTheTimeLimit)
{
    RunningProbe running = probeGateway();
    gateway.send("$GPRMC," + QByteArray(100 * 1024, 'C'));
    settle();
    // Bytes have arrived, yet without a complete line they neither finish the probe nor, as the
    // end shows, extend its limit.
    EXPECT_FALSE(running.done());
    time.advance(NMEAProbe::kTimeout);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return running.done(); }));
    EXPECT_TRUE((*running.result)->lines.isEmpty());
    EXPECT_EQ((*running.result)->host, QStringLiteral("127.0.0.1"));
}

TEST_F(NMEAProbeTest, AFloodEndsTheProbeEarlyAtTheLineCap)
{
    RunningProbe running = probeGateway();
    QStringList flood;
    // The minutes run from 10 to 59 and repeat, so neighbouring lines differ and a lost or swapped
    // line would show in the comparison.
    for (int i = 0; i < NMEAProbe::kMaxLines + 500; ++i)
        flood.append(rmc(10.0 + i % 50));
    gateway.send(wire(flood));
    // The gateway stays open and virtual time stands still, so only the line cap can end this
    // probe.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return running.done(); }));
    EXPECT_EQ((*running.result)->lines, flood.mid(0, NMEAProbe::kMaxLines));
}

TEST_F(NMEAProbeTest, ManyProbesOfOneGatewayEachGetTheirOwnStream)
{
    std::vector<RunningProbe> probes;
    for (int i = 0; i < 8; ++i)
        probes.push_back(startProbe(gateway.port()));
    // The sentences go out once all eight connections are held, since each probe is expected to
    // receive the complete stream.
    ASSERT_TRUE(gateway.waitForClients(8));
    gateway.send(wire({rmc(), sentence(QStringLiteral("SDDPT,12.4,0.5"))}));
    gateway.close(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return std::all_of(probes.begin(), probes.end(), [](const RunningProbe &p) { return p.done(); });
    }));
    for (const RunningProbe &probe : probes)
        EXPECT_EQ((*probe.result)->lines, (QStringList{rmc(), sentence(QStringLiteral("SDDPT,12.4,0.5"))}));
}
