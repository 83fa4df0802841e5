#pragma once

#include "Core/CancelToken.h"
#include "Core/IngestModels.h"
#include "Tracking/LocationTracker.h"
#include "Tracking/PointQueue.h"
#include "Tracking/TrackCapture.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class APIClient;
class BoatDataStore;
class Clock;
class GPSSourceStore;
class NMEAConnectionManager;
class NetworkMonitor;
struct NMEAFix;
struct NMEAInstruments;

/** The tracker's state shown to the crew; a degraded state carries the French text shown. */
struct TrackerState
{
    enum class Kind { Idle, RequestingPermission, Tracking, Degraded };
    Kind kind = Kind::Idle;
    QString message;

    friend bool operator==(const TrackerState &, const TrackerState &) = default;
};

/**
 * This computer as the boat's tracker. While tracking it keeps positions from the boat's
 * NMEA link (while the link is the chosen source and receiving) or from this computer's
 * location, at most one per sample interval, as points with the boat's instruments in the
 * selected vessel's durable queue, and uploads them every send interval under the vessel's
 * device key, backing off 5 s to 120 s after failures. It follows the selected vessel and
 * its key: a point is queued and uploaded only for the vessel that was selected when it
 * was kept, each vessel having its own queue. A session left running at the last exit
 * resumes at creation. Main thread.
 */
class TrackingService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isTracking READ isTracking NOTIFY isTrackingChanged)
    Q_PROPERTY(QString stateMessage READ stateMessage NOTIFY stateChanged)
    Q_PROPERTY(int queuedCount READ queuedCountInt NOTIFY queuedCountChanged)

public:
    struct Services
    {
        Clock &clock;
        APIClient &api;
        NetworkMonitor &network;
        BoatDataStore &boat;
        GPSSourceStore &gpsSource;
        /** This computer's location; adopted. */
        LocationTracker *tracker;
        /** The boat's link; none in tests that feed fixes themselves. */
        NMEAConnectionManager *link = nullptr;
        /** The folder of a vessel's point queue. */
        std::function<QString(const QString &vesselId)> queueFolder;
        /** Asks the account for a new device key of the selected vessel; the key comes back through setCredentials(). */
        std::function<QCoro::Task<>()> refreshDeviceKey;
        /** Called when an upload left the queue empty: the moments waiting for the network may go. */
        std::function<void()> queueDrained;
    };

    static constexpr qsizetype kRecentLimit = 900;
    static constexpr qint64 kBatchLimit = 1000;
    static constexpr qint64 kCatchingUpAbove = 200;
    static constexpr int kLargestBackoffStep = 6;
    /** Instruments of the link count for this computer's positions while this recent (seconds). */
    static constexpr double kInstrumentsFreshness = 6.0;
    /** A kept position counts as a fix in the health report while this recent (seconds). */
    static constexpr double kFixFreshness = 15.0;
    /** The server refuses a whole upload holding a point dated further ahead of its clock than this (ms). */
    static constexpr qint64 kFutureSlackMs = 5 * 60'000;
    /** A change this large (ms) between wall and monotonic time during a wait is a step of the wall clock. */
    static constexpr qint64 kClockStepMs = 60'000;

    static constexpr char kSampleIntervalKey[] = "pl.tracking.sampleIntervalSec";
    static constexpr char kSendIntervalKey[] = "pl.tracking.sendIntervalSec";
    static constexpr char kActiveKey[] = "pl.tracking.active";
    static constexpr char kStartedAtKey[] = "pl.tracking.startedAt";
    static constexpr char kDistanceKey[] = "pl.tracking.distanceNm";
    static constexpr char kMaxSogKey[] = "pl.tracking.maxSog";
    /** "<account id>/<vessel id>" of a tracking that a sign-out ended, to take up when that account signs in again. */
    static constexpr char kResumeAfterSignInKey[] = "pl.tracking.resumeAfterSignIn";

    /** Reads the intervals, the selected vessel and its key, and resumes a session left running. */
    explicit TrackingService(Services services, QObject *parent = nullptr);
    ~TrackingService() override;

    /** The program's service, created on first use. */
    [[nodiscard]] static TrackingService &shared();

    // Actions.
    void start();
    /** Stops tracking and uploads once more, forced; after an upload in flight when it is one. */
    void stop();
    /**
     * A sign-out of `accountId`: stops tracking, and when it was tracking `vesselId`,
     * remembers to take it up again once that account signs in with that vessel.
     */
    void stopForSignOut(const QString &accountId, const std::optional<QString> &vesselId);
    /**
     * `accountId` signed in and its vessel's key came (setCredentials): the tracking a
     * sign-out of that account ended on that vessel starts again. Nothing for another
     * account or vessel, which leave the note for its own account.
     */
    void resumeAfterSignIn(const QString &accountId);
    /** Empties the selected vessel's queue; the points are lost. */
    void clearQueue();
    /** Connects the link to the saved source when the source is the network, else disconnects it. */
    void applyGPSSource();
    /** An upload now, whatever the network monitor says. */
    QCoro::Task<> flushNow();
    /** The selected vessel and its key changed (a switch, a sign-out, a new key): follows them. */
    void setCredentials(std::optional<QString> vesselId, std::optional<QString> deviceKey);
    void setSampleIntervalSec(int seconds);
    /** Installs how a new device key is asked for (the account store's refresh). */
    void setDeviceKeyRefresher(std::function<QCoro::Task<>()> refresher) { m_services.refreshDeviceKey = std::move(refresher); }
    void setQueueDrainedHandler(std::function<void()> handler) { m_services.queueDrained = std::move(handler); }
    void setSendIntervalSec(int seconds);

    // What the link and the location tracker hand over.
    void ingestNMEA(const NMEAFix &fix);
    void handleNMEAReceiving(bool receiving);
    void observe(const TrackLocation &location);
    void record(const TrackLocation &location);

    // Read-outs.
    [[nodiscard]] bool isTracking() const { return m_isTracking; }
    [[nodiscard]] const TrackerState &state() const { return m_state; }
    [[nodiscard]] QString stateMessage() const { return m_state.message; }
    [[nodiscard]] qint64 queuedCount() const { return m_queuedCount; }
    [[nodiscard]] int queuedCountInt() const { return int(m_queuedCount); }
    /** True when every kept point is on stable storage and the queue's file work is done. */
    [[nodiscard]] bool isQueueSettled() const { return !m_queue || m_queue->isSettled(); }
    [[nodiscard]] qint64 sentPoints() const { return m_sentPoints; }
    /** Points of this session left out of the track because they were dated in the future. */
    [[nodiscard]] qint64 futurePointsSetAside() const { return m_futureSetAside; }
    [[nodiscard]] int uplinkAttempts() const { return m_uplinkAttempts; }
    [[nodiscard]] int uplinkSuccesses() const { return m_uplinkSuccesses; }
    [[nodiscard]] int uplinkFailures() const { return m_uplinkFailures; }
    [[nodiscard]] int failedAttemptStreak() const { return m_failedAttemptStreak; }
    [[nodiscard]] int backoffStep() const { return m_backoffStep; }
    [[nodiscard]] bool isFlushing() const { return m_isFlushing; }
    [[nodiscard]] bool deviceKeyRefreshRequested() const { return m_deviceKeyRefreshRequested; }
    [[nodiscard]] const std::optional<QString> &lastUploadError() const { return m_lastUploadError; }
    [[nodiscard]] const std::optional<QString> &lastRecovery() const { return m_lastRecovery; }
    [[nodiscard]] const std::optional<qint64> &lastUploadAtMs() const { return m_lastUploadAtMs; }
    [[nodiscard]] const std::optional<qint64> &sessionStartedAtMs() const { return m_sessionStartedAtMs; }
    [[nodiscard]] double sessionDistanceNm() const { return m_sessionDistanceNm; }
    [[nodiscard]] double sessionMaxSog() const { return m_sessionMaxSog; }
    [[nodiscard]] const std::optional<TrackLocation> &lastFix() const { return m_lastFix; }
    [[nodiscard]] const std::optional<TrackLocation> &liveFix() const { return m_liveFix; }
    [[nodiscard]] double fixQuality() const { return m_fixQuality; }
    [[nodiscard]] const std::optional<RelayPoint> &livePoint() const { return m_livePoint; }
    [[nodiscard]] const std::vector<RelayPoint> &recentPoints() const { return m_recentPoints; }
    [[nodiscard]] qsizetype recentTrackSize() const { return qsizetype(m_recentTrack.size()); }
    [[nodiscard]] int sampleIntervalSec() const { return m_sampleInterval; }
    [[nodiscard]] int sendIntervalSec() const { return m_sendInterval; }
    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    [[nodiscard]] LocationTracker &locationTracker() { return *m_services.tracker; }
    /** The coordinate of the live fix, else of the last kept one. */
    [[nodiscard]] std::optional<TrackLocation> currentCoordinate() const;
    /** Seconds before the next upload of the loop. */
    [[nodiscard]] double nextDelaySeconds() const;
    [[nodiscard]] IngestStatus makeStatus(qint64 queueSize) const;

Q_SIGNALS:
    void isTrackingChanged();
    void stateChanged();
    void queuedCountChanged();

private:
    /** Where one upload goes: the vessel, its key, its queue and the live point of that moment. */
    struct UploadTarget
    {
        std::optional<QString> vesselId;
        std::optional<QString> deviceKey;
        std::shared_ptr<PointQueue> queue;
        std::optional<RelayPoint> live;
    };

    void bindSources();
    void resumeIfNeeded();
    [[nodiscard]] bool nmeaAuthoritative() const;
    void commit(const TrackLocation &location, const std::optional<NMEAInstruments> &instruments);
    void setLiveFix(const TrackLocation &location);
    void refreshState();
    void setState(TrackerState state);
    void setIsTracking(bool value);
    void setQueuedCount(qint64 count);
    void resetSession();
    void persistSession();
    void openQueue();
    [[nodiscard]] UploadTarget currentTarget() const;
    void startUploadLoop();
    QCoro::Task<> runUploadLoop(CancelToken token);
    QCoro::Task<bool> sleepUntilNextSend(CancelToken token);
    QCoro::Task<> flush(bool force, UploadTarget target);
    void requestDeviceKeyRefresh();

    Services m_services;
    TrackerState m_state;
    bool m_isTracking = false;
    std::optional<TrackLocation> m_lastFix;
    std::optional<TrackLocation> m_liveFix;
    std::optional<double> m_horizontalAccuracy;
    double m_fixQuality = 0;
    qint64 m_queuedCount = 0;
    qint64 m_sentPoints = 0;
    qint64 m_futureSetAside = 0;
    int m_uplinkAttempts = 0;
    int m_uplinkSuccesses = 0;
    int m_uplinkFailures = 0;
    std::optional<qint64> m_lastUploadAtMs;
    std::optional<QString> m_lastUploadError;
    std::optional<qint64> m_sessionStartedAtMs;
    double m_sessionDistanceNm = 0;
    double m_sessionMaxSog = 0;
    std::vector<TrackLocation> m_recentTrack;
    std::vector<RelayPoint> m_recentPoints;
    int m_sampleInterval = 1;
    int m_sendInterval = 30;
    std::optional<QString> m_vesselId;
    std::optional<QString> m_deviceKey;
    std::shared_ptr<PointQueue> m_queue;
    bool m_nmeaFresh = false;
    bool m_nmeaEverReceived = false;
    bool m_nmeaHadDrop = false;
    std::optional<qint64> m_lastNMEASampleMs;
    CancelToken m_loopToken;
    bool m_isFlushing = false;
    /** The forced upload of a stop() that came during an upload: made once that one ends. */
    std::optional<UploadTarget> m_finalUpload;
    int m_backoffStep = 0;
    int m_failedAttemptStreak = 0;
    bool m_deviceKeyRefreshRequested = false;
    std::optional<QString> m_lastRecovery;
    std::optional<RelayPoint> m_livePoint;
};
