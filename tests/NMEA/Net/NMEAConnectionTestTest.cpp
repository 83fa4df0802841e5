// The connection test: a few seconds on a candidate, then the link given back.
#include "NMEANetFixture.h"

#include "Core/Async.h"

#include "NMEA/GPS/NMEASourcePreferences.h"

using namespace NMEANetTesting;
using Kind = NMEAConnectionState::Kind;

namespace {

class NMEAConnectionTestTest : public NMEANetFixture
{
protected:
    /** Runs a 3 s test of `candidate`, feeding `lines` from `gateway` once a second; `during` runs after 1 s. */
    NMEATestResult runTest(const NMEASourceCandidate &candidate, LoopbackTCPGateway *gateway, const QStringList &lines,
                           const std::function<void()> &during = {})
    {
        std::optional<NMEATestResult> result;
        Async::spawn([](NMEAConnectionManager &link, NMEASourceCandidate c, std::optional<NMEATestResult> &out)
                         -> QCoro::Task<> { out = co_await link.testConnection(c, 3s); }(manager, candidate, result));
        EXPECT_EQ(manager.state().kind(), Kind::Scanning);
        if (gateway && gateway->openClients() == 0) {
            EXPECT_TRUE(gateway->waitForClients(gateway->accepted() + 1));
        }
        bool handedOver = false; // after `during`, the link may read another gateway
        for (int second = 0; second < 3 && !result; ++second) {
            if (gateway && !lines.isEmpty() && !handedOver) {
                const qint64 before = store.totalMessages();
                gateway->send(wire(lines));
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
};

} // namespace

TEST_F(NMEAConnectionTestTest, ANewSourceIsTestedThenThePreviousOneComesBackWithoutItsData)
{
    LoopbackTCPGateway inUse;
    LoopbackTCPGateway candidate;
    manager.connectTo(source(NMEATransport::TCP, inUse.port()));
    ASSERT_TRUE(inUse.waitForClients(1));

    const NMEATestResult result = runTest(source(NMEATransport::TCP, candidate.port()), &candidate,
                                          {rmc(), sentence(QStringLiteral("SDDPT,12.4,0.5"))});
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
    LoopbackTCPGateway candidate;
    runTest(source(NMEATransport::TCP, candidate.port()), &candidate, {rmc()});
    EXPECT_EQ(manager.state().kind(), Kind::Disconnected);
    EXPECT_FALSE(NMEASourcePreferences::saved(settings));
}

TEST_F(NMEAConnectionTestTest, TestingTheSourceInUseKeepsItConnected)
{
    LoopbackTCPGateway gateway;
    const NMEASourceCandidate inUse = source(NMEATransport::TCP, gateway.port());
    manager.connectTo(inUse);
    ASSERT_TRUE(gateway.waitForClients(1));
    gateway.send(wire({rmc()}));
    ASSERT_TRUE(waitForMessages(1));
    tick();
    ASSERT_EQ(manager.state().kind(), Kind::Connected);
    runTest(inUse, &gateway, {rmc()});
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_EQ(manager.current(), inUse);
}

TEST_F(NMEAConnectionTestTest, WrongChecksumsOnlyAreNotOkButCounted)
{
    LoopbackTCPGateway candidate;
    QString broken = rmc();
    broken.replace(broken.size() - 2, 2, QStringLiteral("00"));
    const NMEATestResult result = runTest(source(NMEATransport::TCP, candidate.port()), &candidate, {broken});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messagesPerSecond, 1);
    EXPECT_TRUE(result.kinds.empty());
}

TEST_F(NMEAConnectionTestTest, AnUnreachableCandidateGivesNothing)
{
    const NMEATestResult result = runTest(source(NMEATransport::TCP, closedPort()), nullptr, {});
    EXPECT_EQ(result, NMEATestResult{});
}

TEST_F(NMEAConnectionTestTest, ASourceSavedDuringTheTestIsNotUndone)
{
    LoopbackTCPGateway inUse;
    LoopbackTCPGateway candidate;
    LoopbackTCPGateway saved;
    manager.connectTo(source(NMEATransport::TCP, inUse.port()));
    ASSERT_TRUE(inUse.waitForClients(1));

    runTest(source(NMEATransport::TCP, candidate.port()), &candidate, {rmc()},
            [&] { manager.connectTo(source(NMEATransport::TCP, saved.port())); });
    EXPECT_EQ(manager.current()->port, saved.port());
    EXPECT_TRUE(saved.waitForClients(1));
    EXPECT_EQ(inUse.accepted(), 1); // the previous source was not taken back
}

TEST_F(NMEAConnectionTestTest, SavingTheTestedSourceKeepsIt)
{
    LoopbackTCPGateway inUse;
    LoopbackTCPGateway candidate;
    manager.connectTo(source(NMEATransport::TCP, inUse.port()));
    ASSERT_TRUE(inUse.waitForClients(1));
    const NMEASourceCandidate tested = source(NMEATransport::TCP, candidate.port());

    // After the first second the candidate is connected: saving it changes nothing of the link.
    runTest(tested, &candidate, {rmc()}, [&] { manager.connectTo(tested); });
    EXPECT_EQ(manager.current(), tested);
    EXPECT_EQ(manager.state().kind(), Kind::Connected);
    EXPECT_EQ(inUse.accepted(), 1);
}
