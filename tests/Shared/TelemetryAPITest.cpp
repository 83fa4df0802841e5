// The telemetry queries: against the stand-in server's simulated voyage, and against a
// scripted server for the paging rules and the edge cases of the replies.

#include "Shared/TelemetryAPI.h"

#include "Core/NetworkMonitor.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/TelemetryStore.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The stand-in server's clock in these tests: 2024-01-19 at 09:00 in Paris, a day long gone. The
// server's demo account comes with a sail of its own reported a few hours before the server
// started; near the day the tests run, its points would stand in the simulated voyage's way.
constexpr qint64 kVoyageNow = 1'705'651'200'000;

class TelemetryDevServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kVoyageNow)}});
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_EQ(user.vessels.size(), 2u);
        sailing = user.vessels[0].id;
        inPort = user.vessels[1].id;
    }

    DevServer server;
    APIClient client;
    QString sailing;
    QString inPort;
};

} // namespace

TEST_F(TelemetryDevServerTest, RawHistoryPagesThroughTheWholeWindow)
{
    const qint64 start = kVoyageNow - 12 * 3600 * 1000; // 8641 points: two pages
    const auto points = TestAsync::await(TelemetryAPI::historyPoints(client, sailing, start, kVoyageNow + 3600 * 1000,
                                                                     QStringLiteral("raw"), QStringLiteral("auto")));
    ASSERT_EQ(points.size(), 8641u);
    EXPECT_EQ(points.front().ts, start);
    EXPECT_EQ(points.back().ts, kVoyageNow) << "nothing from the future";
    for (size_t i = 1; i < points.size(); ++i)
        ASSERT_EQ(points[i].ts - points[i - 1].ts, 5000) << "at " << i;
    // Off South Brittany, at a sailing speed.
    for (const TelemetryPoint &p : points) {
        ASSERT_TRUE(p.lat > 47.6 && p.lat < 47.85 && p.lng > -4.2 && p.lng < -3.8) << p.lat << ' ' << p.lng;
        ASSERT_TRUE(p.sog && *p.sog > 4 && *p.sog < 8);
        ASSERT_TRUE(p.tws && p.twd && p.nmea && p.nmea->depth);
    }
}

TEST_F(TelemetryDevServerTest, OtherResolutionsComeAsOneArray)
{
    const auto points = TestAsync::await(TelemetryAPI::historyPoints(
        client, sailing, kVoyageNow - 3600 * 1000, kVoyageNow, QStringLiteral("1m"), QStringLiteral("auto")));
    ASSERT_EQ(points.size(), 61u);
    EXPECT_EQ(points[1].ts - points[0].ts, 60'000);
}

TEST_F(TelemetryDevServerTest, StatusAndLatestFollowTheServersClock)
{
    const VesselStatusFull status = TestAsync::await(TelemetryAPI::vesselStatus(client, sailing));
    EXPECT_TRUE(status.online);
    EXPECT_EQ(status.lastSeen, kVoyageNow);
    ASSERT_TRUE(status.status);
    EXPECT_EQ(status.status->operatorName, QStringLiteral("Orange F"));

    const auto first = TestAsync::await(TelemetryAPI::latestPoint(client, sailing, QStringLiteral("auto")));
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 60'000}});
    const auto later = TestAsync::await(TelemetryAPI::latestPoint(client, sailing, QStringLiteral("auto")));
    ASSERT_TRUE(first && later);
    EXPECT_EQ(later->ts - first->ts, 60'000);
    EXPECT_NE(later->lat, first->lat) << "the boat sails on";
}

TEST_F(TelemetryDevServerTest, TheSimulationStepsAsideWhereTheVesselsOwnTrackerReports)
{
    // Three uploads off Houat, two hours back, a minute apart: the simulated voyage sails off the
    // Glénan, and a point of it among them would draw a line across the bay and back.
    constexpr qint64 kUpload = kVoyageNow - 2 * 3600 * 1000;
    constexpr qint64 kMargin = 10 * 60 * 1000;
    QJsonArray uploads;
    for (qint64 ts : {kUpload, kUpload + 60'000, kUpload + 120'000})
        uploads.append(QJsonObject{{QStringLiteral("ts"), double(ts)}, {QStringLiteral("lat"), 47.38}, {QStringLiteral("lng"), -2.97}});
    (void)server.callTestHook(QStringLiteral("anchor-points"), {{QStringLiteral("vesselId"), sailing}, {QStringLiteral("points"), uploads}});
    const auto offHouat = [](const TelemetryPoint &p) { return p.lat < 47.5; };

    for (const char *resolution : {"raw", "1m"}) {
        const auto points = TestAsync::await(TelemetryAPI::historyPoints(client, sailing, kUpload - 3600 * 1000,
                                                                         kUpload + 3600 * 1000, QString::fromLatin1(resolution),
                                                                         QStringLiteral("auto")));
        ASSERT_FALSE(points.empty());
        std::vector<qint64> tracked;
        for (const TelemetryPoint &p : points) {
            const bool near = p.ts >= kUpload - kMargin && p.ts <= kUpload + 120'000 + kMargin;
            EXPECT_EQ(offHouat(p), near) << resolution << " at " << p.ts - kUpload;
            if (near)
                tracked.push_back(p.ts);
        }
        EXPECT_EQ(tracked, (std::vector<qint64>{kUpload, kUpload + 60'000, kUpload + 120'000})) << resolution;
        EXPECT_EQ(points.front().ts, kUpload - 3600 * 1000) << resolution;
        EXPECT_EQ(points.back().ts, kUpload + 3600 * 1000) << resolution << ": the voyage comes back after the margin";
    }

    // The latest point is the tracker's while it reports, the voyage's again once it has gone quiet.
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kUpload + 180'000)}});
    auto latest = TestAsync::await(TelemetryAPI::latestPoint(client, sailing, QStringLiteral("auto")));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->ts, kUpload + 120'000);
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kUpload + 120'000 + kMargin + 5000)}});
    latest = TestAsync::await(TelemetryAPI::latestPoint(client, sailing, QStringLiteral("auto")));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->ts, kUpload + 120'000 + kMargin + 5000);
    EXPECT_FALSE(offHouat(*latest));
}

TEST_F(TelemetryDevServerTest, AVesselInPortHasNoData)
{
    EXPECT_FALSE(TestAsync::await(TelemetryAPI::vesselStatus(client, inPort)).online);
    EXPECT_FALSE(TestAsync::await(TelemetryAPI::latestPoint(client, inPort, QStringLiteral("auto"))));
    EXPECT_TRUE(TestAsync::await(TelemetryAPI::historyPoints(client, inPort, 0, kVoyageNow, QStringLiteral("raw"),
                                                             QStringLiteral("auto")))
                    .empty());
}

TEST_F(TelemetryDevServerTest, AnotherAccountsVesselAnswersAsAnUnknownOne)
{
    const QJsonObject created = server.callTestHook(
        QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("autre@pelorinlink.test")},
                                  {QStringLiteral("password"), QStringLiteral("motdepasse-long")},
                                  {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Autre")}}});
    const QString other = created[u"user"].toObject()[u"vessels"].toArray()[0].toObject()[u"id"].toString();
    const auto error = TestAsync::awaitFailure<APIError>(TelemetryAPI::vesselStatus(client, other));
    EXPECT_EQ(error.status(), 404);
    const auto unknown = TestAsync::awaitFailure<APIError>(TelemetryAPI::latestPoint(client, QStringLiteral("v-x"), {}));
    EXPECT_EQ(unknown.status(), 404);
}

TEST_F(TelemetryDevServerTest, TheLiveStreamMovesTheBoatAsTheServersClockRuns)
{
    TestAsync::VirtualTime time(kVoyageNow);
    BoatDataStore local;
    NetworkMonitor network;
    TelemetryStore store({&client, &local, nullptr, &time.clock(), &network});
    store.start(sailing);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store.isStreaming() && store.serverPoint(); }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store.serverPoint()->ts == kVoyageNow; }));
    const BoatState before = store.boat();
    EXPECT_EQ(before.positionOrigin, TelemetryOrigin::Server);
    EXPECT_EQ(before.instrumentsOrigin, TelemetryOrigin::Server);

    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 5000}});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store.serverPoint()->ts == kVoyageNow + 5000; }));
    EXPECT_NE(store.boat().lat, before.lat);
    EXPECT_EQ(store.boat().date->toMSecsSinceEpoch(), kVoyageNow + 5000);
    store.reset();
}

namespace {

QByteArray page(qint64 firstTs, int count, const std::optional<QByteArray> &next)
{
    QByteArray out = R"({"points":[)";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray(R"({"ts":)") + QByteArray::number(firstTs + i) + R"(,"lat":1,"lng":2})";
    out += "],\"nextCursor\":" + (next ? '"' + *next + '"' : QByteArray("null")) + '}';
    return out;
}

class TelemetryPagingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString())); }

    std::vector<TelemetryPoint> raw(const QString &resolution = QStringLiteral("raw"))
    {
        return TestAsync::await(TelemetryAPI::historyPoints(client, QStringLiteral("v1"), 10, 20, resolution,
                                                            QStringLiteral("auto")));
    }

    QByteArray query(int request) const
    {
        return server.requests().at(request).target.mid(server.requests().at(request).target.indexOf('?') + 1);
    }

    ScriptedHttpServer server;
    APIClient client;
};

} // namespace

TEST_F(TelemetryPagingTest, FollowsTheCursorWithOneAfterItemAtATime)
{
    server.enqueue(ScriptedReply::json(200, page(0, 2, "a b")));
    server.enqueue(ScriptedReply::json(200, page(2, 2, "c")));
    server.enqueue(ScriptedReply::json(200, page(4, 1, std::nullopt)));
    EXPECT_EQ(raw().size(), 5u);
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(query(0), QByteArray("start=10&end=20&resolution=raw&source=auto&pageSize=5000"));
    EXPECT_EQ(query(1), QByteArray("start=10&end=20&resolution=raw&source=auto&pageSize=5000&after=a%20b"));
    EXPECT_EQ(query(2), QByteArray("start=10&end=20&resolution=raw&source=auto&pageSize=5000&after=c"));
}

TEST_F(TelemetryPagingTest, StopsOnceItHolds200000Points)
{
    for (int i = 0; i < 41; ++i)
        server.enqueue(ScriptedReply::json(200, page(i * 5000, 5000, "next")));
    EXPECT_EQ(raw().size(), 200'000u);
    EXPECT_EQ(server.requests().size(), 40);

}

TEST_F(TelemetryPagingTest, KeepsWholeThePageThatPasses200000Points)
{
    server.setDefaultReply(ScriptedReply::json(200, page(0, 6000, "next")));
    EXPECT_EQ(raw().size(), 204'000u);
    EXPECT_EQ(server.requests().size(), 34);
}

TEST_F(TelemetryPagingTest, OtherResolutionsExpectABareArray)
{
    server.enqueue(ScriptedReply::json(200, R"([{"ts":1,"lat":1,"lng":2}])"));
    EXPECT_EQ(raw(QStringLiteral("Raw")).size(), 1u) << "the comparison is case-sensitive";
    EXPECT_EQ(query(0), QByteArray("start=10&end=20&resolution=Raw&source=auto"));
    server.enqueue(ScriptedReply::json(200, page(0, 1, std::nullopt)));
    const auto error = TestAsync::awaitFailure<APIError>(TelemetryAPI::historyPoints(
        client, QStringLiteral("v1"), 10, 20, QStringLiteral("10s"), QStringLiteral("auto")));
    EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
}

TEST_F(TelemetryPagingTest, AFailedPageFailsTheWholeHistory)
{
    server.enqueue(ScriptedReply::json(200, page(0, 2, "a")));
    server.enqueue(ScriptedReply::json(200, R"({"points":[{"ts":1.5,"lat":1,"lng":2}]})"));
    const auto error = TestAsync::awaitFailure<APIError>(TelemetryAPI::historyPoints(
        client, QStringLiteral("v1"), 10, 20, QStringLiteral("raw"), QStringLiteral("auto")));
    EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
}

namespace {

struct LatestCase
{
    std::string name;
    int status;
    QByteArray body;
    bool point;
    std::optional<APIError::Kind> error;
    friend void PrintTo(const LatestCase &c, std::ostream *os) { *os << c.name; }
};

class LatestPointTest : public TelemetryPagingTest, public ::testing::WithParamInterface<LatestCase>
{
};

} // namespace

TEST_P(LatestPointTest, ReadsAPointOrNothing)
{
    const LatestCase &c = GetParam();
    server.enqueue(ScriptedReply::json(c.status, c.body));
    auto task = TelemetryAPI::latestPoint(client, QStringLiteral("v1"), QStringLiteral("auto"));
    if (c.error) {
        EXPECT_EQ(TestAsync::awaitFailure<APIError>(std::move(task)).kind(), *c.error);
    } else {
        EXPECT_EQ(TestAsync::await(std::move(task)).has_value(), c.point);
    }
    EXPECT_EQ(query(0), QByteArray("source=auto"));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LatestPointTest,
    ::testing::Values(LatestCase{"Point", 200, R"({"ts":1,"lat":1,"lng":2})", true, {}},
                      LatestCase{"Null", 200, "null", false, {}}, LatestCase{"Empty", 200, "", false, {}},
                      LatestCase{"Blanks", 200, "  \n \n", false, {}},
                      LatestCase{"NotFound", 404, "", false, APIError::Kind::NotFound},
                      LatestCase{"NotAPoint", 200, R"({"ts":1})", false, APIError::Kind::Decoding}),
    [](const auto &info) { return info.param.name; });
