#pragma once

#include "Core/CancelToken.h"
#include "Shared/BoatState.h"
#include "Shared/PhoneLocation.h"
#include "Shared/TelemetryModels.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <deque>
#include <optional>

class APIClient;
class BoatDataStore;
class Clock;
class NetworkMonitor;

/**
 * The boat state every screen reads, for the selected vessel: merged once a second, and at
 * once on each newer server point, from the local NMEA feed, this computer's location and
 * the server's newest point (BoatMerge). While it follows a vessel it also polls the
 * vessel's status every 15 s and holds the server's live event stream open, and it keeps
 * the last three hours of merged states in memory. start(vesselId) follows a vessel,
 * stop() pauses, reset() forgets everything but the position source. Main thread only.
 */
class TelemetryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString vesselId READ vesselId NOTIFY vesselIdChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(QString positionSource READ positionSource WRITE setPositionSource NOTIFY positionSourceChanged)

public:
    /** The device setting holding the chosen position source. */
    static constexpr char16_t kPositionSourceKey[] = u"pl.positionSource";
    static constexpr size_t kRecentLimit = 10'800;
    /** Two recorded samples are at least this far apart, in seconds. */
    static constexpr double kRecordSpacing = 0.9;
    static constexpr std::chrono::seconds kMergeInterval{1};
    static constexpr std::chrono::seconds kStatusInterval{15};
    /** The live stream's idle limit: no byte for this long ends it. */
    static constexpr std::chrono::seconds kStreamIdleLimit{90};
    static constexpr double kFirstReconnectWait = 2;
    static constexpr double kReconnectGrowth = 1.6;
    static constexpr double kLongestReconnectWait = 30;
    /**
     * A server point this far ahead of the latest wall time seen is dropped: it would hide
     * every later one. The latest wall time seen runs on with the monotonic clock, so a wall
     * clock stepped back (NTP, a GPS time source) does not make the server's points look ahead.
     */
    static constexpr qint64 kFutureToleranceMs = 10 * 60 * 1000;

    /** What the store reads. Without an API client it runs the local merge only, with no server work. */
    struct Services
    {
        APIClient *api = nullptr;
        BoatDataStore *local = nullptr; ///< the program's store when null
        PhoneLocation *phone = nullptr; ///< no fix of this computer when null
        Clock *clock = nullptr; ///< the program's clock when null
        NetworkMonitor *network = nullptr; ///< the program's monitor when null
    };

    /** Reads the saved position source ("auto" when never chosen). */
    explicit TelemetryStore(Services services, QObject *parent = nullptr);
    /** The local merge only, over the program's feed and clock. */
    explicit TelemetryStore(QObject *parent = nullptr);
    ~TelemetryStore() override;

    /** The program's instance over the shared client, feed, location and clock. */
    [[nodiscard]] static TelemetryStore &shared();

    /** Follows `vesselId`; does nothing when the store already runs for that same vessel. */
    void start(const QString &vesselId);
    /** Stops the merge, the status poll and the stream; keeps the vessel and the data. */
    void stop();
    /** Stops, and forgets the vessel and everything received for it. */
    void reset();

    [[nodiscard]] QString vesselId() const { return m_vesselId; }
    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    [[nodiscard]] bool isStreaming() const { return m_isStreaming; }

    [[nodiscard]] QString positionSource() const { return m_positionSource; }
    /**
     * Saves `source` on this device, and when a vessel is followed starts its work again
     * with the new source; every assignment does so, also of the source already chosen.
     */
    void setPositionSource(const QString &source);

    [[nodiscard]] const BoatState &boat() const { return m_boat; }
    /**
     * When the readings of `boat()` were measured, in epoch ms: by where the instruments came
     * from (else the position), the NMEA feed's last valid sentence, the server point's date or
     * the position's date; none before any reading.
     */
    [[nodiscard]] std::optional<qint64> readingsMeasuredMs() const;
    [[nodiscard]] const std::optional<TelemetryPoint> &serverPoint() const { return m_serverPoint; }
    [[nodiscard]] const std::optional<VesselStatusFull> &status() const { return m_status; }
    /** The recorded states, oldest first, at most kRecentLimit. */
    [[nodiscard]] const std::deque<BoatSample> &recent() const { return m_recent; }
    /**
     * How many states `recent()` has taken in all: those added since a count read before are
     * its last (new count − old count) states, unless it was emptied meanwhile (`recentResets`).
     */
    [[nodiscard]] quint64 recordedCount() const { return m_recordedCount; }
    /** How many times `recent()` was emptied. */
    [[nodiscard]] quint64 recentResets() const { return m_recentResets; }

    /** Merges the sources into `boat` (published only when it changed) and records it. */
    void refresh();
    /**
     * Takes a server point when it is at least as new as the held one (and neither broken
     * nor from the far future), then merges at once; an older point changes nothing.
     */
    void takePoint(const TelemetryPoint &point);
    /** Publishes `boat` when it differs from the current state. */
    void setBoat(BoatState boat);

Q_SIGNALS:
    void vesselIdChanged();
    void isRunningChanged();
    void isStreamingChanged();
    void positionSourceChanged();
    void boatChanged();
    void serverPointChanged();
    /** Every status received, also an equal one. */
    void statusChanged();
    /** A sample was recorded or the history cleared. */
    void recentChanged();

private:
    QCoro::Task<> runMerge(CancelToken token);
    QCoro::Task<> runStatus(QString vesselId, CancelToken token);
    QCoro::Task<> runStream(QString vesselId, QString source, CancelToken token);
    /** One connection; returns when the server ends the body. `opened` is set once a 200 arrived. */
    QCoro::Task<> stream(QString vesselId, QString source, CancelToken token, bool &opened);
    QCoro::Task<> latestFallback(QString vesselId, QString source, CancelToken token);
    void record(const BoatState &state, qint64 nowMs);
    /**
     * The latest wall time in epoch ms this store has seen, carried on by the monotonic clock
     * since: the wall clock now, or later when it was stepped back since.
     */
    qint64 latestWallMs();
    void setVesselId(const QString &vesselId);
    void setIsRunning(bool isRunning);
    void setIsStreaming(bool isStreaming);

    APIClient *m_api;
    BoatDataStore &m_local;
    PhoneLocation *m_phone;
    Clock &m_clock;
    NetworkMonitor &m_network;
    CancelToken m_tasks;
    QString m_vesselId;
    bool m_isRunning = false;
    bool m_isStreaming = false;
    QString m_positionSource;
    BoatState m_boat;
    std::optional<TelemetryPoint> m_serverPoint;
    std::optional<VesselStatusFull> m_status;
    std::deque<BoatSample> m_recent;
    quint64 m_recordedCount = 0;
    quint64 m_recentResets = 0;
    qint64 m_lastRecordMs = 0; ///< monotonic time of the last recorded sample
    std::optional<qint64> m_latestWallOffset; ///< the largest epoch minus monotonic ms read so far
};
