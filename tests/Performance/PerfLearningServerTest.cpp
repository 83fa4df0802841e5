#include "Performance/PerfLearning.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"
#include "PerfTestPrint.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <set>

namespace LearningServerTest {

// 2023-11-14 22:13:20 UTC: the voyage's day reaches back into the 13th. The demo's logbook is
// seeded about three years later, so none of it falls into the history asked for.
constexpr qint64 kNow = 1'700'000'000'000;
constexpr qint64 kSeededAt = 1'800'000'000'000;

/** The demo vessel's whole recorded history and workspace from the stand-in server, both clocks fixed. */
class PerfLearningServer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kNow)}});
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_FALSE(user.vessels.empty());
        const QString path = QStringLiteral("vessels/") + APIClient::segment(user.vessels[0].id) + u'/';
        points = JSONDecode::list<PerfPoint>(TestAsync::await(client.data(
            path + QStringLiteral("history"),
            {{QStringLiteral("start"), QStringLiteral("0")},
             {QStringLiteral("end"), PerfMath::js(double(kNow))},
             {QStringLiteral("resolution"), QStringLiteral("raw")}},
            60)));
        const PerfRemote remote =
            JSONDecode::record<PerfRemote>(TestAsync::await(client.data(path + QStringLiteral("performance"), {}, 20)));
        ASSERT_TRUE(remote.workspace);
        workspace = JSONDecode::record<PerfWorkspace>(remote.workspace->data());
    }

    DevServer server{{QStringLiteral("--test-now-ms"), QString::number(kSeededAt)}};
    TestAsync::VirtualTime time{kNow};
    APIClient client{time.clock()};
    std::vector<PerfPoint> points;
    PerfWorkspace workspace;
};

TEST_F(PerfLearningServer, TheDemoVoyageIsReviewedWholeAndLearnsOnlyInsideTheGrid)
{
    ASSERT_GT(points.size(), 10'000u);
    for (const PolarStability stability : {PolarStability::standard, PolarStability::flexible}) {
        for (const PolarLearningMode mode : {PolarLearningMode::improve, PolarLearningMode::calibrate}) {
            const PolarReviewResult r = PolarLearning::analyzePolarReview(points, workspace, stability, mode);
            // Every reading classed: the simulated instruments leave none without wind, heading or speed.
            EXPECT_EQ(r.missing, 0);
            ASSERT_EQ(r.plot.size(), points.size());
            int used = 0;
            for (const PolarPlotObservation &o : r.plot) {
                ASSERT_TRUE(o.state == u"used" || o.state == u"suspect" || o.state == u"excluded") << o.state.toStdString();
                used += o.state == u"used" ? 1 : 0;
            }
            int grouped = 0;
            std::set<QString> days;
            for (const PolarSuspectGroup &g : r.groups) {
                grouped += g.count;
                days.insert(g.day);
            }
            // The workspace's own decisions may keep some suspects: they are used and still grouped.
            EXPECT_EQ(size_t(used + r.suspect + r.excluded), r.plot.size());
            EXPECT_GE(grouped, r.suspect + r.excluded);
            for (const QString &day : days)
                EXPECT_TRUE(day == u"2023-11-13" || day == u"2023-11-14") << day.toStdString();
            // Two days of the voyage make moments, all on the polar's own values and days.
            EXPECT_GT(r.samples, 1'000);
            EXPECT_FALSE(r.evidence.empty());
            for (const PerfEvidence &e : r.evidence) {
                EXPECT_NE(std::find(workspace.polar.tws.begin(), workspace.polar.tws.end(), e.wind), workspace.polar.tws.end());
                EXPECT_NE(std::find(workspace.polar.twa.begin(), workspace.polar.twa.end(), e.angle), workspace.polar.twa.end());
                EXPECT_TRUE(e.session == u"2023-11-13" || e.session == u"2023-11-14") << e.session.toStdString();
            }
            for (const PolarProposal &p : PolarLearning::navigationProposals(workspace.polar, workspace.reference, r.evidence, mode)) {
                ASSERT_GE(p.wi, 0);
                ASSERT_GE(p.ai, 0);
                EXPECT_LT(size_t(p.wi), workspace.polar.tws.size());
                EXPECT_LT(size_t(p.ai), workspace.polar.twa.size());
                EXPECT_EQ(p.current, workspace.polar.speeds[size_t(p.wi)][size_t(p.ai)]);
                EXPECT_LE(p.days.size(), 2u);
            }
        }
    }
}

} // namespace LearningServerTest
