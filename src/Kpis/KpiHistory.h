#pragma once

#include "Core/CancelToken.h"
#include "Kpis/KpiSample.h"
#include "Shared/BoatState.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

class APIClient;
class Clock;
class TelemetryStore;

/**
 * The recent past of the followed vessel as one time-ordered list of KPI samples: the
 * server's history of the current day (from local midnight, at most the last 24 hours) at
 * 10 s resolution, reloaded every 300 s on the clock, followed by the telemetry store's local
 * history for the time that one covers. A failed load is silent and keeps the last samples;
 * a reply that comes after the vessel changed is dropped. Main thread only.
 */
class KpiHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kReloadInterval{300};
    static constexpr qint64 kLongestWindowMs = 86'400'000;
    static inline const QString kResolution = QStringLiteral("10s");
    /** Local states let go by the telemetry store that the merged history keeps at most. */
    static constexpr size_t kKeptLocalLimit = 600;

    /** The time window of one load, Unix epoch milliseconds. */
    struct Window
    {
        qint64 start = 0;
        qint64 end = 0;
        friend bool operator==(const Window &, const Window &) = default;
    };

    KpiHistory(APIClient &api, TelemetryStore &telemetry, Clock &clock, QObject *parent = nullptr);
    ~KpiHistory() override;

    /** The program's instance over the shared client, telemetry store and clock. */
    [[nodiscard]] static KpiHistory &shared();

    /**
     * Follows a vessel: forgets the server samples and loads at once, then every 300 s. The
     * vessel already followed changes nothing (no reload); none stops following.
     */
    void start(const std::optional<QString> &vesselId);

    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    /** The last loaded server history, oldest first (equal times in the server's order). */
    [[nodiscard]] const std::vector<KpiSample> &serverSamples() const { return m_serverSamples; }
    /** The end of the window of the last successful load: the moment its request was made. */
    [[nodiscard]] const std::optional<QDateTime> &loadedAt() const { return m_loadedAt; }
    /**
     * The merged history, oldest first. A new local state is added at its end; the states the
     * telemetry store lets go stay in it (they cover that time better than the server's
     * 10-s samples) until the next load, or until kKeptLocalLimit of them wait, when the
     * server's samples take that time back. A full history therefore costs one conversion
     * per new state, not a merge. The reference stays valid until the next call.
     */
    [[nodiscard]] const std::vector<KpiSample> &samples();
    /**
     * Bumped each time samples() made the merged history again rather than extending it at
     * its end (a load, the server's samples taking time back, a reset of the local states,
     * states out of time order): sums kept over the history start again then.
     */
    [[nodiscard]] quint64 rebuilds() const { return m_rebuilds; }

    /** From local midnight of `now` (the process's time zone), or 24 hours back when that is later, to `now`. */
    [[nodiscard]] static Window window(const QDateTime &now);
    /**
     * The server samples strictly older than the oldest local state, then every local state
     * as a sample. Local states recorded out of time order (a wall clock set back) are put
     * in order first; equal times keep their order.
     */
    [[nodiscard]] static std::vector<KpiSample> merge(const std::vector<KpiSample> &server,
                                                      const std::deque<BoatSample> &local);

Q_SIGNALS:
    void serverSamplesChanged();
    void loadedAtChanged();
    /** The merged history may have changed: new server samples or a new local state. */
    void samplesChanged();

private:
    /** What the merged history was last brought up to. */
    struct MergedSync
    {
        quint64 serverVersion = 0;
        quint64 recentResets = 0;
        quint64 recordedCount = 0;
    };

    QCoro::Task<> run(QString vesselId, CancelToken token);
    QCoro::Task<> load(QString vesselId, CancelToken token);
    void setServerSamples(std::vector<KpiSample> samples);
    /** Adds the newest local states at the end; false when they cannot simply follow. */
    bool appendLocal(const std::deque<BoatSample> &local, size_t added);
    /** The server samples before the telemetry store's oldest state, then the local ones merged already. */
    void rebase(const std::deque<BoatSample> &local);
    void forgetMerged();
    void setLoadedAt(std::optional<QDateTime> loadedAt);

    APIClient &m_api;
    TelemetryStore &m_telemetry;
    Clock &m_clock;
    CancelToken m_task;
    std::optional<QString> m_vesselId;
    std::vector<KpiSample> m_serverSamples;
    std::optional<QDateTime> m_loadedAt;
    quint64 m_serverVersion = 0;
    std::vector<KpiSample> m_merged;
    /** The local samples at the end of m_merged, those let go by the telemetry store included. */
    size_t m_mergedLocal = 0;
    /** The telemetry store's states were in time order when last merged in full. */
    bool m_mergedInOrder = false;
    quint64 m_rebuilds = 0;
    std::optional<MergedSync> m_mergedSync;
};
