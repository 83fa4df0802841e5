// The tracker's upload loop in virtual time against the devserver and its fault switches:
// the send interval, the back-off after server failures and time-outs, a refused key and its
// refresh, the final upload of a stop, and the points then in the vessel's history.

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/TelemetryAPI.h"
#include "Tracking/TrackingService.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

using namespace std::chrono_literals;

namespace {

class TrackingUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
        const PLUser user = TestAsync::await(client.login(devserver.demoEmail(), devserver.demoPassword()));
        ASSERT_GE(user.vessels.size(), 2u);
        vesselId = user.vessels.front().id;
        otherVesselId = user.vessels.at(1).id;
        deviceKey = TestAsync::await(client.deviceKey(vesselId));
        gps.setSource(GPSSourceStore::Source::Phone);
        service = std::make_unique<TrackingService>(TrackingService::Services{
            time.clock(), client, network, boat, gps, new LocationTracker(nullptr, time.clock()), nullptr,
            [this](const QString &vessel) -> QString { return dir.path() + QStringLiteral("/") + vessel; }, {}, {}});
    }
    void TearDown() override
    {
        service.reset();
        PointQueue::waitForClosing(); // no writer of this case's queues outlives its folder
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        AppConfig::resetBaseURL();
        QSettings().clear();
    }

    void startTracking(QString key)
    {
        service->setCredentials(vesselId, std::move(key));
        service->start();
        ASSERT_TRUE(service->isTracking());
    }
    void record(qint64 offsetMs)
    {
        TrackLocation location;
        location.timestampMs = Clock::kDefaultVirtualEpochMs + offsetMs;
        location.latitude = 47.8 + double(offsetMs) / 1e7;
        location.longitude = -3.9;
        location.horizontalAccuracy = 5;
        location.speed = 3;
        service->record(location);
        // Stored at once, as it is long before the next upload outside a test's virtual time.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return service->isQueueSettled(); }));
    }
    void fault(int status, int count, int delayMs = 0)
    {
        devserver.addFault(DevServerFault(QStringLiteral("/api/v1/ingest"))
            .method(QStringLiteral("POST"))
            .status(status)
            .body(QString())
            .delayMs(delayMs)
            .count(count));
    }
    /** Waits for the loop's upload after `wait`, until it has been answered. */
    void nextUpload(std::chrono::milliseconds wait)
    {
        const int before = service->uplinkAttempts();
        time.advance(wait);
        // The batch is read from the queue's file on a worker: the upload starts once it is in.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return service->uplinkAttempts() != before; }))
            << "no upload after " << wait.count() << " ms";
        ASSERT_EQ(service->uplinkAttempts(), before + 1);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !service->isFlushing(); }));
    }
    std::vector<qint64> stored(const QString &vessel)
    {
        std::vector<qint64> result;
        const QJsonObject reply = devserver.callTestHook(QStringLiteral("ingested"), {{QStringLiteral("vessel"), vessel}});
        for (const QJsonValue &point : reply.value(QStringLiteral("points")).toArray())
            result.push_back(qint64(point.toObject().value(QStringLiteral("ts")).toDouble()));
        return result;
    }
    qint64 at(qint64 offsetMs) const { return Clock::kDefaultVirtualEpochMs + offsetMs; }

    DevServer devserver;
    TestAsync::VirtualTime time;
    QTemporaryDir dir;
    APIClient client{time.clock()};
    NetworkMonitor network;
    BoatDataStore boat;
    GPSSourceStore gps{std::make_unique<QSettings>(dir.filePath(QStringLiteral("gps.ini")), QSettings::IniFormat)};
    std::unique_ptr<TrackingService> service;
    QString vesselId, otherVesselId, deviceKey;
};

} // namespace

TEST_F(TrackingUploadTest, UploadsEverySendIntervalAndThePointsReachTheHistory)
{
    startTracking(deviceKey);
    record(0);
    record(1000);
    time.advance(29s);
    TestAsync::spin(); // a batch read on a worker would be in by now
    EXPECT_EQ(service->uplinkAttempts(), 0); // the first upload comes one send interval after the start
    nextUpload(1s);
    EXPECT_EQ(service->uplinkSuccesses(), 1);
    EXPECT_EQ(service->queuedCount(), 0);
    EXPECT_EQ(service->sentPoints(), 2);
    EXPECT_EQ(stored(vesselId), (std::vector<qint64>{at(0), at(1000)}));

    // A lowered interval counts from the next 5 s slice.
    service->setSendIntervalSec(10);
    record(2000);
    nextUpload(10s);
    EXPECT_EQ(stored(vesselId), (std::vector<qint64>{at(0), at(1000), at(2000)}));

    // The vessel's history shows them, and only them: the server's simulated voyage steps aside
    // where the vessel's own tracker reports. Its clock is brought to the tracker's time.
    (void)devserver.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(at(6000))}});
    std::vector<qint64> history;
    for (const TelemetryPoint &point : TestAsync::await(TelemetryAPI::historyPoints(client, vesselId, at(0), at(6000), QStringLiteral("raw"), QString())))
        history.push_back(point.ts);
    EXPECT_EQ(history, (std::vector<qint64>{at(0), at(1000), at(2000)}));
}

TEST_F(TrackingUploadTest, ServerFailuresBackOffFrom5To120Seconds)
{
    startTracking(deviceKey);
    record(0);
    fault(503, 7);
    nextUpload(30s);
    const std::chrono::milliseconds waits[] = {5s, 10s, 20s, 40s, 80s, 120s};
    for (const auto wait : waits)
        nextUpload(wait);
    EXPECT_EQ(service->uplinkFailures(), 7);
    EXPECT_EQ(service->backoffStep(), 6);
    EXPECT_EQ(service->nextDelaySeconds(), 120);
    EXPECT_EQ(service->lastUploadError(), QStringLiteral("Envoi refusé par le serveur (503)."));
    EXPECT_EQ(service->stateMessage(), QStringLiteral("Envoi refusé par le serveur (503)."));
    EXPECT_EQ(service->queuedCount(), 1); // nothing left the queue

    nextUpload(120s);
    EXPECT_EQ(service->backoffStep(), 0);
    EXPECT_EQ(service->failedAttemptStreak(), 0);
    EXPECT_TRUE(service->lastRecovery());
    EXPECT_EQ(service->state().kind, TrackerState::Kind::Tracking);
    EXPECT_EQ(stored(vesselId), (std::vector<qint64>{at(0)}));
}

TEST_F(TrackingUploadTest, AServerThatDoesNotAnswerTimesOutAndBacksOff)
{
    (void)devserver.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(at(0))}});
    startTracking(deviceKey);
    record(0);
    fault(0, 1, 60'000);
    time.advance(30s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return service->uplinkAttempts() == 1; })); // the batch is in: the request runs
    ASSERT_TRUE(service->isFlushing());
    time.advance(25s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !service->isFlushing(); }));
    EXPECT_EQ(service->lastUploadError(), QStringLiteral("Le serveur ne répond pas."));
    EXPECT_EQ(service->backoffStep(), 1);
    EXPECT_EQ(service->nextDelaySeconds(), 5);
    EXPECT_EQ(service->queuedCount(), 1); // the point waits for an answered upload
    (void)devserver.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 60'000}});
}

TEST_F(TrackingUploadTest, ARefusedKeyAsksOnceForANewOneAndTheNewKeyIsUsed)
{
    int refreshes = 0;
    service->setDeviceKeyRefresher([&]() -> QCoro::Task<> {
        ++refreshes;
        co_await time.clock().sleep(8s); // the account store asks the server meanwhile
        service->setCredentials(vesselId, deviceKey);
    });
    startTracking(QStringLiteral("pas-la-cle"));
    record(0);
    nextUpload(30s);
    EXPECT_EQ(service->lastUploadError(), QStringLiteral("Clé du bord refusée. Tentative de reconnexion…"));
    EXPECT_TRUE(service->deviceKeyRefreshRequested());
    nextUpload(5s); // refused again while the refresh runs: no second request
    EXPECT_EQ(refreshes, 1);
    time.advance(3s); // the new key arrives
    EXPECT_FALSE(service->deviceKeyRefreshRequested());
    nextUpload(7s);
    EXPECT_EQ(service->uplinkSuccesses(), 1);
    EXPECT_EQ(stored(vesselId), (std::vector<qint64>{at(0)}));
}

TEST_F(TrackingUploadTest, StopDuringAnUploadStillMakesItsFinalUpload)
{
    (void)devserver.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(at(0))}});
    startTracking(deviceKey);
    record(0);
    fault(0, 1, 3'000); // this upload is answered 3 s (server time) later
    time.advance(30s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return service->uplinkAttempts() == 1; })); // its batch is read: it is in flight
    ASSERT_TRUE(service->isFlushing());
    record(1000);
    service->clearQueue(); // points 0 and 1000 are gone; the upload in flight still carries 0
    record(2000);
    service->stop();
    // the server's time may move on only once it holds the upload, or that upload waits forever
    ASSERT_TRUE(devserver.holds(1));
    (void)devserver.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 3'000}});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return service->uplinkAttempts() == 2 && !service->isFlushing(); }));
    EXPECT_EQ(service->uplinkSuccesses(), 2);
    EXPECT_EQ(stored(vesselId), (std::vector<qint64>{at(0), at(2000)}));
    EXPECT_EQ(service->queuedCount(), 0);
}

TEST_F(TrackingUploadTest, AfterAVesselSwitchPointsGoToTheVesselTheyWereKeptFor)
{
    const QString otherKey = TestAsync::await(client.deviceKey(otherVesselId));
    startTracking(deviceKey);
    record(0);
    service->setCredentials(std::nullopt, std::nullopt);
    service->setCredentials(otherVesselId, otherKey);
    record(1000);
    nextUpload(30s);
    EXPECT_EQ(stored(otherVesselId), (std::vector<qint64>{at(1000)}));
    EXPECT_TRUE(stored(vesselId).empty());
    // A vessel in port has no simulated voyage: its latest point is the tracker's.
    const std::optional<TelemetryPoint> latest = TestAsync::await(TelemetryAPI::latestPoint(client, otherVesselId, QString()));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->ts, at(1000));

    // Signed out: nothing is sent anywhere, and the first vessel's point waits for it.
    service->setCredentials(std::nullopt, std::nullopt);
    TestAsync::await(service->flushNow());
    EXPECT_EQ(service->lastUploadError(), QStringLiteral("Clé du bord manquante : reconnectez-vous depuis les réglages."));
    service->setCredentials(vesselId, deviceKey);
    TestAsync::await(service->flushNow());
    EXPECT_EQ(stored(vesselId), (std::vector<qint64>{at(0)}));
}

TEST_F(TrackingUploadTest, AfterTheWallClockSteppedADayAheadAndBackTheTrackResumesWithinAMinute)
{
    // The server keeps the right time; this computer's wall clock goes a day ahead for ten
    // minutes, then is set right. The points stamped meanwhile are dated tomorrow.
    Clock &clock = time.clock();
    const qint64 startMonotonic = clock.monotonicMs();
    const auto rightTime = [&] { return at(0) + clock.monotonicMs() - startMonotonic; };
    const auto advance = [&](std::chrono::milliseconds by) {
        (void)devserver.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(rightTime() + by.count())}});
        time.advance(by);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !service->isFlushing(); }));
    };
    const auto recordNow = [&] { record(clock.epochMs() - at(0)); };

    startTracking(deviceKey);
    recordNow();
    advance(30s);
    ASSERT_EQ(stored(vesselId), (std::vector<qint64>{at(0)}));

    clock.stepWallClock(24h);
    for (int i = 0; i < 60; ++i) {
        recordNow();
        advance(10s);
    }
    EXPECT_EQ(service->lastUploadError(), QStringLiteral("Heure de point invalide."));
    EXPECT_EQ(service->backoffStep(), TrackingService::kLargestBackoffStep); // its waits are two minutes long now
    EXPECT_EQ(stored(vesselId), (std::vector<qint64>{at(0)}));

    clock.stepWallClock(-24h);
    std::vector<qint64> expected{at(0)};
    int seconds = 0;
    for (; seconds < 60 && (seconds == 0 || service->queuedCount() > 0); seconds += 5) {
        if (seconds % 10 == 0) {
            expected.push_back(clock.epochMs());
            recordNow();
        }
        advance(5s);
    }
    EXPECT_EQ(service->queuedCount(), 0) << "the track is still blocked a minute after the clock was set right";
    EXPECT_EQ(stored(vesselId), expected); // nothing dated tomorrow went, nothing stamped right was lost
    EXPECT_EQ(service->futurePointsSetAside(), 60);
    EXPECT_EQ(service->state().kind, TrackerState::Kind::Degraded);
    EXPECT_EQ(service->stateMessage(),
              QStringLiteral("60 points datés dans le futur ont été écartés du suivi : l’heure de cet ordinateur a sauté."));
}
