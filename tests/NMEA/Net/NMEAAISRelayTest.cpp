// The AIS relay against the stand-in account server: which sentences go, one batch a
// second, the cap while no key is known, and failures that lose a batch and nothing else.
#include "NMEANetFixture.h"

#include "Core/AppConfig.h"
#include "Support/DevServer.h"

#include <QtCore/QJsonArray>

using namespace NMEANetTesting;

namespace {

struct RelayableCase
{
    const char *name;
    QString line;
    bool relayed;

    friend void PrintTo(const RelayableCase &row, std::ostream *out) { *out << row.name; }
};

class NMEARelayableTest : public ::testing::TestWithParam<RelayableCase>
{
};

// Overwrites the last two characters, so the line must end in its checksum with no line break
// after it. A checksum that is already 00 becomes 01, which guarantees that the result differs
// from the right one.
QString withWrongChecksum(QString line)
{
    line.replace(line.size() - 2, 2, line.endsWith(u"00") ? QStringLiteral("01") : QStringLiteral("00"));
    return line;
}

// Cut to length to reach the size limit exactly. An AIVDM sentence has 19 characters around its
// payload, 14 before it and 5 after, so 101 payload characters make 120 and 102 make 121.
const QString kLongPayload(106, u'1');

class NMEAAISRelayTest : public NMEANetFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        const QJsonObject created = server.callTestHook(QStringLiteral("users"),
                                                        {{QStringLiteral("email"), QStringLiteral("relais@example.test")},
                                                         {QStringLiteral("password"), QStringLiteral("x")},
                                                         {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Bro")}}});
        const QJsonObject keys = created.value(QStringLiteral("deviceKeys")).toObject();
        // Both expressions take the first entry of the same object, so the vessel id and its key
        // belong together.
        key = {keys.keys().constFirst(), keys.begin()->toString()};
        // The provider reads relayKey when it is called, so a test can withdraw or replace the key
        // between two ticks without setting the provider again.
        manager.setRelayKeyProvider([this] { return relayKey; });
        relayKey = key;
        settings.setValue(QLatin1String(NMEAConnectionManager::kShareAISKey), true);
    }

    /** The batches the server took and the lines it kept, oldest first. */
    std::pair<int, QStringList> shared()
    {
        // Asks the server rather than the manager, so the result shows what arrived and was kept,
        // not what was sent.
        const QJsonObject reply = server.callTestHook(QStringLiteral("ais-share"), {{QStringLiteral("vessel"), key.vesselId}});
        QStringList lines;
        for (const QJsonValue &line : reply.value(QStringLiteral("lines")).toArray())
            lines.append(line.toString());
        return {reply.value(QStringLiteral("batches")).toInt(), lines};
    }
    // Ends each payload with its number padded to five digits, so 3 gives 00003. Every sentence in
    // a run is different, and targets(3, 2) continues where targets(0, 3) stopped, which lets a
    // comparison reveal losses, repeats and changes of order.
    QStringList targets(int from, int count)
    {
        QStringList lines;
        for (int i = from; i < from + count; ++i)
            lines.append(aisLine(QStringLiteral("13u?etPv2;0n:dDPwUM1U1C%1").arg(i, 5, 10, QLatin1Char('0'))));
        return lines;
    }
    /** One relay tick, and the request it started finished. */
    void flush()
    {
        tick();
        // Returns at once when the tick started no request, so tests can also use flush() to show
        // that nothing is sent.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !manager.isRelaySending(); }));
    }

    DevServer server;
    // The valid key as the server issued it, kept unchanged so that tests can return to it.
    NMEAConnectionManager::RelayKey key;
    // What the provider currently hands out; empty stands for no key known yet.
    std::optional<NMEAConnectionManager::RelayKey> relayKey;
};

} // namespace

TEST_P(NMEARelayableTest, OnlyWholeVDMSentencesWithTheirChecksumGo)
{
    EXPECT_EQ(NMEAConnectionManager::isRelayable(GetParam().line), GetParam().relayed);
}

// Any upper-case talker will do (AI or BS), but the sentence has to be VDM, since VDO reports the
// own vessel. The checksum must be present and right, and the last two rows put the size limit
// between 120 and 121 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, NMEARelayableTest,
    ::testing::Values(
        RelayableCase{"VDM", aisLine(QStringLiteral("13u?etPv2;0n:dDPwUM1U1Cb069D")), true},
        RelayableCase{"OtherTalker", sentence(QStringLiteral("BSVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0"), u'!'), true},
        RelayableCase{"OwnVesselVDO", aisLine(QStringLiteral("13u?etPv2;0n:dDPwUM1U1Cb069D"), QStringLiteral("VDO")), false},
        RelayableCase{"NoChecksum", QStringLiteral("!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0"), false},
        RelayableCase{"WrongChecksum", withWrongChecksum(aisLine(QStringLiteral("13u?etPv2;0n:dDPwUM1U1Cb069D"))), false},
        RelayableCase{"LowerCaseTalker", sentence(QStringLiteral("aiVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0"), u'!'), false},
        RelayableCase{"Bytes120", aisLine(kLongPayload.left(101)), true},
        RelayableCase{"Bytes121", aisLine(kLongPayload.left(102)), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NMEAAISRelayTest, EachSecondSendsThatSecondsSentencesInOrder)
{
    // Guards the boundary rows above: if the helper framed its sentences differently, Bytes120
    // would no longer test the limit.
    ASSERT_EQ(aisLine(kLongPayload.left(101)).size(), 120);
    const QStringList first = targets(0, 3);
    // Four sentences go in, but the VDO one is not relayable, so the backlog holds three.
    manager.ingest(first + QStringList{aisLine(QStringLiteral("13u?etPv2;0n:dDPwUM1U1Cb069D"), QStringLiteral("VDO"))});
    EXPECT_EQ(manager.relayBacklog(), 3);
    flush();
    EXPECT_EQ(shared(), std::make_pair(1, first));
    const QStringList second = targets(3, 2);
    manager.ingest(second);
    flush();
    EXPECT_EQ(shared(), std::make_pair(2, first + second));
    flush(); // nothing waiting: no request
    EXPECT_EQ(shared().first, 2);
}

// Of 250 sentences the first 200 stay and the 50 that come after are dropped, which the comparison
// with targets(0, 200) shows. Ticks without a key neither send nor empty the backlog, and once the
// key is there all 200 go as a single batch.
TEST_F(NMEAAISRelayTest, WithoutAKeyTheBacklogStopsAtTwoHundredThenGoesInOneRequest)
{
    relayKey.reset();
    manager.ingest(targets(0, 250));
    flush();
    flush();
    EXPECT_EQ(manager.relayBacklog(), 200);
    EXPECT_EQ(shared().first, 0);
    relayKey = key;
    flush();
    const auto [batches, lines] = shared();
    EXPECT_EQ(batches, 1);
    EXPECT_EQ(lines, targets(0, 200));
}

// The timer runs while sharing is on. After the setting changes, one tick is enough to discard the
// five waiting sentences without sending them and to stop the timer.
TEST_F(NMEAAISRelayTest, SwitchingTheSettingOffEmptiesTheBacklogAndStopsTheTimer)
{
    manager.ingest(targets(0, 5));
    ASSERT_TRUE(manager.isRelayRunning());
    settings.setValue(QLatin1String(NMEAConnectionManager::kShareAISKey), false);
    flush();
    EXPECT_EQ(manager.relayBacklog(), 0);
    EXPECT_FALSE(manager.isRelayRunning());
    manager.ingest(targets(5, 5)); // off: nothing is kept
    EXPECT_EQ(manager.relayBacklog(), 0);
    EXPECT_EQ(shared().first, 0);
}

struct RelayRefusalCase
{
    const char *name;
    int status;
    // When set, the refusal comes from the key check and status is not used.
    bool wrongKey;

    friend void PrintTo(const RelayRefusalCase &row, std::ostream *out) { *out << row.name; }
};

// The inherited fixture has no parameters of its own; WithParamInterface adds GetParam() without a
// second Test base class.
class NMEAAISRelayRefusalTest : public NMEAAISRelayTest, public ::testing::WithParamInterface<RelayRefusalCase>
{
};

TEST_P(NMEAAISRelayRefusalTest, ARefusedBatchIsDroppedAndTheNextOneGoes)
{
    const RelayRefusalCase &row = GetParam();
    // Either the server refuses a key that does not match the vessel, or an injected fault answers
    // with the row's status. Both must look the same to the relay.
    if (row.wrongKey)
        relayKey = NMEAConnectionManager::RelayKey{key.vesselId, QString(64, u'0')};
    else
        server.addFault(DevServerFault(QStringLiteral("/api/v1/ais-share")).status(row.status));
    manager.ingest(targets(0, 4));
    flush();
    EXPECT_EQ(manager.relayBacklog(), 0); // never put back
    relayKey = key;
    manager.ingest(targets(4, 2));
    flush();
    // Only the second batch is there: the four refused sentences were neither kept by the server
    // nor sent again.
    EXPECT_EQ(shared().second, targets(4, 2));
}

INSTANTIATE_TEST_SUITE_P(Refusals, NMEAAISRelayRefusalTest,
                         ::testing::Values(RelayRefusalCase{"Forbidden", 403, false},
                                           RelayRefusalCase{"ServerError", 500, false},
                                           RelayRefusalCase{"WrongKey", 0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The delay holds the first request open long enough to disconnect in the middle of it. Three
// sentences are then under way and three more wait in the backlog; the disconnect discards only
// the waiting ones.
TEST_F(NMEAAISRelayTest, ADisconnectDuringARequestEmptiesTheBacklogAndTheRequestStillEnds)
{
    server.addFault(DevServerFault(QStringLiteral("/api/v1/ais-share")).delayMs(300));
    manager.connectTo(source(NMEATransport::UDP, freeUdpPort()));
    manager.ingest(targets(0, 3));
    // Not flush(), which would wait for the request to end and leave nothing to interrupt.
    tick();
    ASSERT_TRUE(manager.isRelaySending());
    manager.ingest(targets(3, 3));
    manager.disconnect();
    EXPECT_EQ(manager.relayBacklog(), 0);
    EXPECT_FALSE(manager.isRelayRunning());
    EXPECT_TRUE(manager.isRelaySending());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !manager.isRelaySending(); }));
    // The request under way was not cancelled, so its three sentences arrived, and the later three
    // never left.
    EXPECT_EQ(shared().second, targets(0, 3));
}
