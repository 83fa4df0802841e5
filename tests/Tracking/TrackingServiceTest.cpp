// The tracking service: which positions it keeps (NMEA link or this computer), the session
// figures, how it follows the selected vessel and its key, and a session that resumes.

#include "Core/APIClient.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/Net/NMEAFix.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Tracking/TrackingService.h"

#include "HeldSync.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>

namespace {

constexpr qint64 kServiceNow = Clock::kDefaultVirtualEpochMs;

std::vector<qint64> serviceTimes(const std::vector<RelayPoint> &points)
{
    std::vector<qint64> result;
    for (const RelayPoint &point : points)
        result.push_back(point.ts);
    return result;
}

/** A service over its own stores, with queues in a temporary folder and no link. */
class TrackingServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        gps.setSource(GPSSourceStore::Source::Nmea);
    }
    void TearDown() override
    {
        QSettings().clear();
        // No writer of this case's queues outlives its folder.
        service.reset();
        PointQueue::waitForClosing();
    }

    std::unique_ptr<TrackingService> makeService()
    {
        return std::make_unique<TrackingService>(TrackingService::Services{
            time.clock(), client, network, boat, gps, new LocationTracker(nullptr, time.clock()), nullptr,
            [this](const QString &vesselId) -> QString { return dir.path() + QStringLiteral("/") + vesselId; }, {}, {}});
    }
    void startTracking(const QString &vesselId = QStringLiteral("v1"))
    {
        service->setCredentials(vesselId, QStringLiteral("cle-") + vesselId);
        service->start();
        ASSERT_TRUE(service->isTracking());
    }
    NMEAFix fixAt(qint64 offsetMs, double latitude = 47.8)
    {
        NMEAFix fix;
        fix.latitude = latitude;
        fix.longitude = -3.9;
        fix.fix = true;
        fix.hdop = 1;
        fix.sog = 6;
        fix.timestamp = {kServiceNow + offsetMs, offsetMs};
        return fix;
    }
    TrackLocation locationAt(qint64 offsetMs, double speed = 3)
    {
        TrackLocation location;
        location.timestampMs = kServiceNow + offsetMs;
        location.latitude = 47.8;
        location.longitude = -3.9;
        location.horizontalAccuracy = 10;
        location.speed = speed;
        return location;
    }
    std::vector<qint64> queued(const QString &vesselId)
    {
        // The service's own queue while it holds it; else one that reads the file once the
        // service's writer closed it.
        const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path() + QStringLiteral("/") + vesselId);
        EXPECT_TRUE(queue->waitForDisk()); // read on its writer thread
        return serviceTimes(queue->peek(100'000).points);
    }

    TestAsync::VirtualTime time{kServiceNow};
    QTemporaryDir dir;
    APIClient client{time.clock()};
    NetworkMonitor network;
    BoatDataStore boat;
    GPSSourceStore gps{std::make_unique<QSettings>(dir.filePath(QStringLiteral("gps.ini")), QSettings::IniFormat)};
    std::unique_ptr<TrackingService> service = makeService();
};

struct NMEACadenceCase
{
    const char *name;
    int sampleInterval;
    std::vector<qint64> fixOffsetsMs;
    std::vector<qint64> keptOffsetsMs;
};

/** Rows print as their names. */
void PrintTo(const NMEACadenceCase &row, std::ostream *out)
{
    *out << row.name;
}

class NMEACadenceTest : public TrackingServiceFixture, public ::testing::WithParamInterface<NMEACadenceCase>
{
};

const NMEACadenceCase kNMEACadenceCases[] = {
    {"EverySecondAllKept", 1, {0, 1000, 2000, 3000}, {0, 1000, 2000, 3000}},
    {"FivePerSecondOnePer0_75s", 1, {0, 200, 400, 600, 800, 1000, 1200, 1400, 1600}, {0, 800, 1600}},
    {"EarlierFixIsNotKept", 1, {0, 2000, 1500, 2500}, {0, 2000}},
    {"FiveSecondInterval", 5, {0, 4000, 4750, 9000, 9500}, {0, 4750, 9500}},
};

} // namespace

TEST_P(NMEACadenceTest, KeepsOneFixPerSampleInterval)
{
    const NMEACadenceCase &row = GetParam();
    service->setSampleIntervalSec(row.sampleInterval);
    startTracking();
    service->handleNMEAReceiving(true);
    for (const qint64 offset : row.fixOffsetsMs)
        service->ingestNMEA(fixAt(offset));
    std::vector<qint64> expected;
    for (const qint64 offset : row.keptOffsetsMs)
        expected.push_back(kServiceNow + offset);
    EXPECT_EQ(serviceTimes(service->recentPoints()), expected);
    EXPECT_EQ(queued(QStringLiteral("v1")), expected);
    EXPECT_EQ(service->queuedCount(), qint64(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Rows, NMEACadenceTest, ::testing::ValuesIn(kNMEACadenceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TrackingServiceFixture, TheChosenSourceDecidesWhosePositionsCount)
{
    startTracking();
    // Link chosen and receiving: this computer's positions change nothing.
    service->handleNMEAReceiving(true);
    service->observe(locationAt(0));
    service->record(locationAt(0));
    EXPECT_FALSE(service->liveFix());
    EXPECT_TRUE(service->recentPoints().empty());
    // The link stopped receiving: they are kept again.
    service->handleNMEAReceiving(false);
    service->record(locationAt(1000));
    EXPECT_EQ(serviceTimes(service->recentPoints()), (std::vector<qint64>{kServiceNow + 1000}));

    // This computer chosen: NMEA fixes change nothing, not even the live fix.
    gps.setSource(GPSSourceStore::Source::Phone);
    service->applyGPSSource();
    service->ingestNMEA(fixAt(5000, 10));
    EXPECT_EQ(service->recentPoints().size(), 1u);
    EXPECT_FALSE(service->liveFix());
}

TEST_F(TrackingServiceFixture, ComputerPositionsCarryTheLinksRecentInstruments)
{
    gps.setSource(GPSSourceStore::Source::Phone);
    startTracking();
    boat.setHeadingTrue(123);
    boat.markMessage(true, NMEAInstant::now(time.clock()));
    time.advance(std::chrono::seconds(6));
    service->record(locationAt(6000));
    ASSERT_TRUE(service->livePoint());
    EXPECT_EQ(service->livePoint()->heading, 123);
    time.advance(std::chrono::seconds(1)); // the last valid sentence is now 7 s old
    service->record(locationAt(7000));
    EXPECT_FALSE(service->livePoint()->heading);
}

TEST_F(TrackingServiceFixture, SessionFiguresDistanceSpeedAndTraceLimit)
{
    gps.setSource(GPSSourceStore::Source::Phone);
    startTracking();
    service->record(locationAt(0, 2));
    EXPECT_EQ(service->sessionDistanceNm(), 0); // no previous point
    EXPECT_NEAR(service->sessionMaxSog(), 2 * TrackCapture::kKnotsPerMetrePerSecond, 1e-9);
    TrackLocation north = locationAt(1000, -1);
    north.latitude += 1852.0 / 6'371'008.8 * 180 / M_PI;
    service->record(north);
    EXPECT_NEAR(service->sessionDistanceNm(), 1, 1e-6);
    EXPECT_FALSE(service->livePoint()->sog); // unknown speed: no sog, the highest stays
    EXPECT_NEAR(service->sessionMaxSog(), 2 * TrackCapture::kKnotsPerMetrePerSecond, 1e-9);

    for (qint64 i = 2; i <= 901; ++i)
        service->record(locationAt(i * 1000, 1));
    EXPECT_EQ(service->recentPoints().size(), 900u);
    EXPECT_EQ(service->recentTrackSize(), 900);
    EXPECT_EQ(service->recentPoints().front().ts, kServiceNow + 2000);
    EXPECT_EQ(service->queuedCount(), 902);
}

TEST_F(TrackingServiceFixture, PointsStayWithTheVesselTheyWereKeptFor)
{
    gps.setSource(GPSSourceStore::Source::Phone);
    startTracking(QStringLiteral("v1"));
    service->record(locationAt(0));
    service->record(locationAt(1000));
    ASSERT_TRUE(service->livePoint());

    // A switch: first the reset (no vessel), then the new vessel's key.
    service->setCredentials(std::nullopt, std::nullopt);
    EXPECT_FALSE(service->livePoint());
    service->record(locationAt(2000)); // no vessel: nobody's point
    EXPECT_EQ(service->queuedCount(), 0);
    service->setCredentials(QStringLiteral("v2"), QStringLiteral("cle-v2"));
    EXPECT_EQ(service->queuedCount(), 0);
    service->record(locationAt(3000));

    EXPECT_EQ(queued(QStringLiteral("v1")), (std::vector<qint64>{kServiceNow, kServiceNow + 1000}));
    EXPECT_EQ(queued(QStringLiteral("v2")), (std::vector<qint64>{kServiceNow + 3000}));
    EXPECT_EQ(service->livePoint()->ts, kServiceNow + 3000);
    EXPECT_EQ(service->sessionDistanceNm(), 0); // the first point for v2 adds nothing

    // Back to the first vessel: its points wait for it.
    service->setCredentials(QStringLiteral("v1"), QStringLiteral("cle-v1"));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return service->queuedCount() == 2; })); // once its file is read
}

TEST_F(TrackingServiceFixture, AVesselSwitchWaitsForNoWriteOfTheQueueLeftBehind)
{
    gps.setSource(GPSSourceStore::Source::Phone);
    HeldSync sync;
    {
        // The service's queue is the one opened here: the same folder, so the same queue.
        const std::shared_ptr<PointQueue> shared = PointQueue::open(dir.path() + QStringLiteral("/v1"), {.sync = sync.hook()});
        startTracking(QStringLiteral("v1"));
    }
    service->record(locationAt(0));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return service->isQueueSettled(); }));
    sync.arm();
    service->record(locationAt(1000));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sync.isHeld(); }));

    service->setCredentials(QStringLiteral("v2"), QStringLiteral("cle-v2"));
    EXPECT_TRUE(sync.isHeld()); // the switch returned while the old queue's writer was still held
    sync.release();
    EXPECT_EQ(queued(QStringLiteral("v1")), (std::vector<qint64>{kServiceNow, kServiceNow + 1000}));
}

TEST_F(TrackingServiceFixture, QueueFileIsTheUsersAlone)
{
    gps.setSource(GPSSourceStore::Source::Phone);
    startTracking();
    service->record(locationAt(0));
    // the file is made by the queue's writer thread
    ASSERT_TRUE(TestAsync::spinUntil([&] { return service->isQueueSettled(); }));
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("v1/points.jsonl"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TrackingServiceFixture, StartWithoutVesselOrKeyIsRefused)
{
    service->start();
    EXPECT_FALSE(service->isTracking());
    EXPECT_EQ(service->stateMessage(),
              QStringLiteral("Aucun bateau associé : connectez-vous pour récupérer la clé du bord."));
    service->setCredentials(QStringLiteral("v1"), std::nullopt);
    service->start();
    EXPECT_FALSE(service->isTracking());
}

TEST_F(TrackingServiceFixture, IntervalsAreAtLeastOneSecond)
{
    EXPECT_EQ(service->sampleIntervalSec(), 1);
    EXPECT_EQ(service->sendIntervalSec(), 30);
    service->setSampleIntervalSec(0);
    service->setSendIntervalSec(-5);
    EXPECT_EQ(service->sampleIntervalSec(), 1);
    EXPECT_EQ(service->sendIntervalSec(), 1);
    service->setSendIntervalSec(12);
    EXPECT_EQ(makeService()->sendIntervalSec(), 12);
}

TEST_F(TrackingServiceFixture, OfflineStateCountsTheWaitingPoints)
{
    gps.setSource(GPSSourceStore::Source::Phone);
    startTracking();
    network.apply({QNetworkInformation::Reachability::Disconnected});
    service->record(locationAt(0));
    EXPECT_EQ(service->stateMessage(), QStringLiteral("Hors ligne : 1 point en attente, envoi au retour du réseau."));
    service->record(locationAt(1000));
    EXPECT_EQ(service->stateMessage(), QStringLiteral("Hors ligne : 2 points en attente, envoi au retour du réseau."));
}

TEST_F(TrackingServiceFixture, ASessionLeftRunningResumesAtCreation)
{
    gps.setSource(GPSSourceStore::Source::Phone);
    QSettings().setValue(QStringLiteral("pl.vesselId"), QStringLiteral("v1"));
    Keychain::set(QStringLiteral("cle-v1"), PLStorageKey::device(QStringLiteral("v1")));
    service = makeService();
    service->start();
    service->record(locationAt(0, 2));
    TrackLocation north = locationAt(1000, 1);
    north.latitude += 0.01;
    service->record(north);
    ASSERT_GT(service->sessionDistanceNm(), 0);
    const std::optional<qint64> startedAt = service->sessionStartedAtMs();
    // The figures as the last upload saved them; then the program ends without a stop.
    const double distance = 1.25;
    QSettings().setValue(QLatin1String(TrackingService::kDistanceKey), distance);
    service.reset();

    service = makeService();
    EXPECT_TRUE(service->isTracking());
    EXPECT_EQ(service->state().kind, TrackerState::Kind::Tracking);
    EXPECT_EQ(service->sessionStartedAtMs(), startedAt);
    EXPECT_DOUBLE_EQ(service->sessionDistanceNm(), distance);
    // The queue's file is read on its writer thread: the count comes with its diskUpdated.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return service->queuedCount() == 2; }));
    service->record(locationAt(5000));
    EXPECT_DOUBLE_EQ(service->sessionDistanceNm(), distance); // the first point after a restart adds nothing

    service->stop();
    service = makeService();
    EXPECT_FALSE(service->isTracking());
    Keychain::remove(PLStorageKey::device(QStringLiteral("v1")));

    // Left running, with the key not known at the start: it resumes once the key comes.
    service->setCredentials(QStringLiteral("v1"), QStringLiteral("cle-v1"));
    service->start();
    service->setCredentials(std::nullopt, std::nullopt);
    service.reset();
    QSettings().remove(QStringLiteral("pl.vesselId"));
    service = makeService();
    EXPECT_FALSE(service->isTracking());
    service->setCredentials(QStringLiteral("v1"), QStringLiteral("cle-v1"));
    EXPECT_TRUE(service->isTracking());
}

// A sign-out ends the tracking; the same account signing in again on the same vessel takes it
// up, another account or vessel does not (the note waits for its own account).
TEST_F(TrackingServiceFixture, ATrackingEndedBySigningOutComesBackWithTheSameAccountAndVessel)
{
    gps.setSource(GPSSourceStore::Source::Phone);
    service = makeService();
    service->setCredentials(QStringLiteral("v1"), QStringLiteral("cle-v1"));
    service->start();
    ASSERT_TRUE(service->isTracking());

    service->setCredentials(std::nullopt, std::nullopt); // the account's state is dropped first
    service->stopForSignOut(QStringLiteral("u1"), QStringLiteral("v1"));
    EXPECT_FALSE(service->isTracking());
    EXPECT_FALSE(QSettings().value(QLatin1String(TrackingService::kActiveKey)).toBool());

    service->setCredentials(QStringLiteral("v1"), QStringLiteral("cle-v1"));
    service->resumeAfterSignIn(QStringLiteral("u2"));
    EXPECT_FALSE(service->isTracking()) << "another account";
    service->setCredentials(QStringLiteral("v2"), QStringLiteral("cle-v2"));
    service->resumeAfterSignIn(QStringLiteral("u1"));
    EXPECT_FALSE(service->isTracking()) << "another vessel";

    service->setCredentials(QStringLiteral("v1"), QStringLiteral("cle-v1"));
    service->resumeAfterSignIn(QStringLiteral("u1"));
    EXPECT_TRUE(service->isTracking());
    service->stop(); // stopped by hand: nothing to take up at the next sign-in
    service->resumeAfterSignIn(QStringLiteral("u1"));
    EXPECT_FALSE(service->isTracking());

    service->stopForSignOut(QStringLiteral("u1"), QStringLiteral("v1")); // not tracking: no note
    service->resumeAfterSignIn(QStringLiteral("u1"));
    EXPECT_FALSE(service->isTracking());
}
