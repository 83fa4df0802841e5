#pragma once

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Performance/PerfDemo.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSessionItem.h"

#include <QCoro/QCoroTask>
#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Clock;

/** The two logbook lists as the list cache file holds them. */
struct PerfCachedLists
{
    std::vector<PerfLogbookPeriod> navigations;
    std::vector<PerfLogbookPeriod> days;

    [[nodiscard]] static PerfCachedLists decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
};

/**
 * The sailing sessions of the attached vessel for the performance screens: the logbook's
 * navigations and sailed days ("vessels/{id}/logbook/navigations" and "vessels/{id}/logbook",
 * 4000 days) and the session being sailed now, found in the last 6 hours of raw history; the
 * demo sessions without a vessel or in demo mode. The last server lists are kept in
 * "sessions-<vessel>.json" of the performance folder so the list shows offline; a list that
 * fails keeps its previous copy there. It also loads one session's readings (raw to 12 h,
 * "10s" to 3 days, "1m" beyond; the last 6 in memory, finished ones in "track-<key>.json")
 * and the vessel's whole raw history page by page.
 *
 * Files are read and written on the file thread handed in (the offline store's), their names
 * made safe by CacheFile::safeName. A newer attach cancels the load in flight and bumps the
 * generation: the older load changes nothing and writes nothing. Main thread only.
 */
class PerfSessionsStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool demo READ demo WRITE setDemo NOTIFY demoChanged)

public:
    static constexpr double kListTimeout = 30;
    static constexpr double kHistoryTimeout = 60;
    static constexpr double kPageTimeout = 90;
    static constexpr int kListDays = 4000;
    static constexpr int kPageSize = 5000;
    static constexpr qsizetype kTraceLimit = 80;
    static constexpr size_t kTrackCacheSize = 6;
    static constexpr double kLiveWindowMs = 21'600'000;
    static constexpr double kLiveStaleMs = 2'700'000;
    static constexpr double kLiveStoppedMs = 1'800'000;
    /** How often a watched list looks again for the session under way. */
    static constexpr std::chrono::milliseconds kLiveRefresh{60'000};
    /** The most bytes of one logbook list reply: far beyond 4000 days of periods with their traces. */
    static constexpr qint64 kListReplyLimit = 32 * 1024 * 1024;
    /** The most bytes of one history reply or page, and of a track file read back. */
    static constexpr qint64 kHistoryReplyLimit = 48 * 1024 * 1024;

    static inline const QString kOfflineText =
        QStringLiteral("Hors ligne : dernières séances enregistrées sur l’appareil.");
    static inline const QString kDaysMissingText = QStringLiteral(
        "Historique incomplet : les journées de navigation ne peuvent pas être chargées pour le moment.");
    static inline const QString kNavigationsMissingText = QStringLiteral(
        "Historique incomplet : les navigations enregistrées ne peuvent pas être chargées pour le moment.");
    static inline const QString kPaginationText = QStringLiteral("History pagination did not advance");

    /** Runs file work off the main thread, after the work handed before it (the offline store's file thread). */
    using FileThread = std::function<QFuture<void>(std::function<void()>)>;

    /** `folder` is the offline store's "performance"; it is made when a file is written. */
    PerfSessionsStore(APIClient &api, Clock &clock, QString folder, FileThread fileThread, QObject *parent = nullptr);
    ~PerfSessionsStore() override;

    /** The program's store over the offline store's folder and file thread. */
    [[nodiscard]] static PerfSessionsStore &shared();

    [[nodiscard]] const std::vector<PerfSessionItem> &sessions() const { return m_sessions; }
    [[nodiscard]] const std::vector<PerfSessionItem> &progressSessions() const { return m_progressSessions; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool demo() const { return m_demo; }
    void setDemo(bool demo);
    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    /** The list cache of the attached vessel; empty without one. */
    [[nodiscard]] QString listCachePath() const;

    /**
     * Lists the sessions of `vesselId`, or the demo sessions when `demo` or no vessel. Returns at
     * once for the same vessel and flag while the list is not empty. Never throws.
     */
    QCoro::Task<> attach(std::optional<QString> vesselId, bool demo);
    /** The readings of [start, end] at `resolution`, one unpaged array; throws APIError. */
    QCoro::Task<std::vector<PerfPoint>> fetchHistory(QString vesselId, double start, double end, QString resolution,
                                                     CancelToken cancel = {});
    /**
     * The readings of one listed session: the live readings, the demo session's, or the history
     * of its span (the memory cache, then the server, then its track file). Throws the request's
     * APIError when neither the server nor a readable track file gives them.
     */
    QCoro::Task<std::vector<PerfPoint>> loadPoints(PerfSessionItem item);
    /**
     * Every raw reading of the vessel, 5000 a page after the server's cursor, or the demo
     * sessions' readings. Throws the first APIError, or PerfError kPaginationText when the
     * server hands out a cursor a second time.
     */
    QCoro::Task<std::vector<PerfPoint>> allRecorded();

    /**
     * While `watcher` lives (the performance screen), looks for the session under way every
     * kLiveRefresh, and at once when the last look is older than that: the live item and the
     * items it lies in follow the newest readings, the logbook lists stay as loaded. A later
     * call takes over from the earlier one. Nothing is asked in demo mode or without a vessel.
     */
    void follow(QObject *watcher);
    /**
     * Looks again for the session under way of the attached vessel and lists it with the
     * logbook lists last loaded. Does nothing while an attach is loading, in demo mode or
     * without a vessel; an attach made meanwhile wins.
     */
    QCoro::Task<> refreshLive();

    /**
     * Decodes one reply of the whole history and appends its readings: a page of the paged form
     * gives its cursor (none on the last page), a bare array none. Throws APIError decoding.
     */
    static std::optional<QString> appendRecorded(const QByteArray &body, std::vector<PerfPoint> &gathered);
    /** "raw" up to 12 hours, "10s" up to 72 hours, "1m" beyond. */
    [[nodiscard]] static QString resolution(double start, double end);
    /** The weekday, day and month in full, without year, in the user's locale and zone ("mardi 14 mai"). */
    [[nodiscard]] static QString dayTitle(double ms);
    /** The first character upper-cased. */
    [[nodiscard]] static QString capitalized(const QString &text);
    /** "14:05 → 16:30", with the end's day title before its time when it falls on another day. */
    [[nodiscard]] static QString timeRange(double start, double end);
    /** At most `limit` positions of the readings, evenly picked from the first one on. */
    [[nodiscard]] static std::vector<PerfLatLng> sampleTrace(const std::vector<PerfPoint> &points, qsizetype limit);

    [[nodiscard]] static PerfSessionItem navigationItem(const PerfLogbookPeriod &period);
    [[nodiscard]] static PerfSessionItem dayItem(const PerfLogbookPeriod &period);
    [[nodiscard]] static PerfSessionItem demoItem(const PerfDemoSession &session);
    /**
     * The live session in the readings of the last 6 hours at `nowMs`: the last slice cut at a
     * 30-minute gap, when it ended at most 45 minutes ago and moved (1.5 kn) within its last 30
     * minutes; with the slice's readings. None otherwise.
     */
    [[nodiscard]] static std::optional<std::pair<PerfSessionItem, std::vector<PerfPoint>>>
    detectLive(const std::vector<PerfPoint> &readings, double nowMs);
    /** The track key of a logbook item: vessel, id, start and its end and revision, or "current" while live. */
    [[nodiscard]] static QString trackKey(const QString &vesselId, const PerfSessionItem &item);
    [[nodiscard]] static QString listCachePath(const QString &folder, const QString &vesselId);
    [[nodiscard]] static QString trackPath(const QString &folder, const QString &key);

Q_SIGNALS:
    void sessionsChanged();
    void progressSessionsChanged();
    void loadingChanged();
    void errorChanged();
    void demoChanged();

private:
    QCoro::Task<std::optional<std::vector<PerfLogbookPeriod>>> fetchList(QString path, CancelToken cancel);
    QCoro::Task<std::optional<std::pair<PerfSessionItem, std::vector<PerfPoint>>>> loadLive(QString vesselId,
                                                                                            CancelToken cancel);
    /** Reads the list cache (none when missing or unreadable), or writes it, keeping the cached copy of a list that failed. */
    QCoro::Task<std::optional<PerfCachedLists>> readListCache(QString path);
    void writeListCache(QString path, std::optional<std::vector<PerfLogbookPeriod>> navigations,
                        std::optional<std::vector<PerfLogbookPeriod>> days);
    QCoro::Task<std::optional<std::vector<PerfPoint>>> readTrack(QString path);
    void writeTrack(QString path, std::shared_ptr<const std::vector<PerfPoint>> points);
    /** Keeps the readings of `key` among the last six; the readings it forgets are freed on the pool. */
    void remember(const QString &key, std::shared_ptr<const std::vector<PerfPoint>> points);
    /** A copy of kept readings, made on the thread pool. */
    static QCoro::Task<std::vector<PerfPoint>> copied(std::shared_ptr<const std::vector<PerfPoint>> points);
    void applyLists(std::vector<PerfLogbookPeriod> navigations, std::vector<PerfLogbookPeriod> days,
                    std::optional<PerfSessionItem> live);
    void setSessions(std::vector<PerfSessionItem> sessions);
    void setProgressSessions(std::vector<PerfSessionItem> sessions);
    void setLoading(bool loading);
    void setError(const QString &error);

    void scheduleFollow();

    APIClient &m_api;
    Clock &m_clock;
    QString m_folder;
    FileThread m_fileThread;
    Generation m_generation;
    CancelToken m_cancel;
    std::vector<PerfSessionItem> m_sessions;
    std::vector<PerfSessionItem> m_progressSessions;
    bool m_loading = false;
    QString m_error;
    bool m_demo = false;
    std::optional<QString> m_vesselId;
    std::vector<PerfPoint> m_livePoints;
    /** The logbook lists of the last load, which a new look for the live session lists again. */
    std::vector<PerfLogbookPeriod> m_navigationPeriods;
    std::vector<PerfLogbookPeriod> m_dayPeriods;
    /** The monotonic time of the last look for the live session; none yet. */
    std::optional<qint64> m_liveLookedMs;
    bool m_refreshing = false;
    QPointer<QObject> m_watcher;
    quint64 m_followTimer = 0;
    std::vector<std::pair<QString, std::shared_ptr<const std::vector<PerfPoint>>>> m_cache;
    std::vector<PerfDemoSession> m_demoList;
};
