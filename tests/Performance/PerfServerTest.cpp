#include "Performance/PerfMath.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"
#include "PerfTestPrint.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qint64 kPerfServerNow = 1'800'000'000'000;
constexpr qint64 kSeedYearsBefore = 100'000'000'000; // about three years

/** The stand-in server with the demo account signed in, both clocks at a fixed time. */
class PerfServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kPerfServerNow)}});
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_EQ(user.vessels.size(), 2u);
        sailing = user.vessels[0].id;
        inPort = user.vessels[1].id;
    }

    QByteArray get(const QString &vessel, const QString &leaf, APIClient::Query query = {})
    {
        return TestAsync::await(
            client.data(QStringLiteral("vessels/") + APIClient::segment(vessel) + u'/' + leaf, std::move(query), 60));
    }

    // the demo logbook's sailed morning seeded years before, outside the day read, whatever the date of the run
    DevServer server{{QStringLiteral("--test-now-ms"), QString::number(kPerfServerNow - kSeedYearsBefore)}};
    TestAsync::VirtualTime time{kPerfServerNow};
    APIClient client{time.clock()};
    QString sailing;
    QString inPort;
};

TEST_F(PerfServerTest, TheDemoVesselsWorkspaceReadsAndWritesBackEqual)
{
    const PerfRemote remote = JSONDecode::record<PerfRemote>(get(sailing, QStringLiteral("performance")));
    EXPECT_EQ(remote.revision, 1.0);
    ASSERT_TRUE(remote.workspace);
    const PerfWorkspace workspace = JSONDecode::record<PerfWorkspace>(remote.workspace->data());
    EXPECT_EQ(workspace.version, 1);
    EXPECT_EQ(workspace.polar, workspace.reference);
    EXPECT_EQ(workspace.polar.speeds.size(), workspace.polar.tws.size());
    EXPECT_EQ(workspace.sailchart.cells.size(), workspace.polar.tws.size());
    EXPECT_FALSE(workspace.evidence.empty());
    EXPECT_EQ(workspace.revisions.size(), 1u);
    EXPECT_TRUE(workspace.navigationReview);
    EXPECT_EQ(JSONValue::from(PerfCoding::encode(workspace)), remote.workspace);
}

TEST_F(PerfServerTest, AVesselWithoutWorkspaceHasRevisionZero)
{
    const PerfRemote remote = JSONDecode::record<PerfRemote>(get(inPort, QStringLiteral("performance")));
    EXPECT_FALSE(remote.workspace);
    EXPECT_EQ(remote.revision, 0.0);
}

TEST_F(PerfServerTest, TheLastDayOfHistoryReadsAsReadings)
{
    const double start = double(kPerfServerNow - 86'400'000);
    const std::vector<PerfPoint> points = JSONDecode::list<PerfPoint>(
        get(sailing, QStringLiteral("history"),
            {{QStringLiteral("start"), PerfMath::js(start)},
             {QStringLiteral("end"), PerfMath::js(double(kPerfServerNow))},
             {QStringLiteral("resolution"), QStringLiteral("raw")}}));
    ASSERT_FALSE(points.empty());
    for (const PerfPoint &p : points) {
        EXPECT_GE(p.t, start);
        EXPECT_LE(p.t, double(kPerfServerNow));
    }
    EXPECT_EQ(JSONDecode::list<PerfPoint>(PerfCoding::encode(points)), points);
}

} // namespace
