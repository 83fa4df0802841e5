#pragma once

#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfProgress.h"
#include "Performance/PerfSessionItem.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class PerfSessionsStore;
class QThreadPool;

/** How far the running analysis is: sessions done out of those to analyse. */
struct PerfProgressCount
{
    int done = 0;
    int total = 0;

    friend bool operator==(const PerfProgressCount &, const PerfProgressCount &) = default;
};

/**
 * The progress records of one user and vessel: one condensed record per session analysed
 * against a polar, kept in "pelorin-performance-progress-v1-<user>-<vessel>.json" of the
 * account's folder (PerfFiles::progressPath), plus the record of the session sailed now.
 *
 * `run` finds the sessions without an up-to-date record (same polar signature, scope
 * "period", a timeline, the item's start, end and revision) and analyses them one at a time
 * on a pool thread of low priority, waiting for each before loading the next; sessions with a
 * record are never loaded. A new run cancels the one under way: that run finishes the session
 * in hand (its record is kept when the key is still the same), then stops without touching
 * `analyzing` or `failedCount` again and without writing. The file is read on the file thread
 * handed in when the user or vessel changes, and written there, atomically (0600), once at the
 * end of a run that analysed something or had records still unwritten. A run for another user
 * or vessel never writes this one's file, nor its records into another's. A file that does
 * not read, or beyond `kFileLimit`, counts as no record; the next finished run replaces it.
 *
 * Observers hear of `entries`, `live` and `failedCount` only when they change (records compared
 * field by field); every change of `analyzing` is told. Main thread only.
 */
class PerfProgressStore : public QObject
{
    Q_OBJECT

public:
    /** Beyond this many bytes a progress file is no file of ours: it reads as none. */
    static constexpr qint64 kFileLimit = 128 * 1024 * 1024;
    /** Splitting of a session before it is analysed. */
    static constexpr double kGapMinutes = 30;
    static constexpr double kMinMovingMinutes = 5;

    using Entry = std::shared_ptr<const PerfProgressEntry>;
    /** Runs file work off the main thread, after the work handed before it (the offline store's file thread). */
    using FileThread = std::function<QFuture<void>(std::function<void()>)>;

    /** `folder` is the offline store's "performance"; the account folders are made in it when written. */
    PerfProgressStore(Clock &clock, QString folder, FileThread fileThread, QObject *parent = nullptr);
    ~PerfProgressStore() override;

    /** A store over the program's clock and the offline store's folder and file thread. */
    [[nodiscard]] static PerfProgressStore *create(QObject *parent);

    /**
     * Reads the file of (user, vessel) when it is not the one read last, cancels the run under
     * way and starts another over `sessions` with `polar`, loading readings from `store`.
     */
    void run(std::optional<QString> user, QString vessel, PerfPolar polar, std::vector<PerfSessionItem> sessions,
             PerfSessionsStore &store);

    /** The records of the listed sessions made with `polar`, then the live record's minutes none of them covers. */
    [[nodiscard]] std::vector<PerfProgressEntry> visible(const PerfPolar &polar,
                                                         const std::vector<PerfSessionItem> &sessions) const;

    /** Ascending start, at most one per session id. */
    [[nodiscard]] const std::vector<Entry> &entries() const { return m_entries; }
    [[nodiscard]] const std::optional<PerfProgressEntry> &live() const { return m_live; }
    [[nodiscard]] const std::optional<PerfProgressCount> &analyzing() const { return m_analyzing; }
    [[nodiscard]] int failedCount() const { return m_failedCount; }
    /** The file of the last run's user and vessel; empty before the first run. */
    [[nodiscard]] const QString &path() const { return m_path; }
    /** Whether a run is under way (its file read, its live record or its sessions). */
    [[nodiscard]] bool running() const { return m_running; }

    /** Whether `entry` is the up-to-date record of `item` for the polar signed `sig`. */
    [[nodiscard]] static bool upToDate(const PerfProgressEntry &entry, const PerfSessionItem &item, const QString &sig);
    /** `entries` with `entry` in place of the record of its id, ascending start (as PerfProgress::upsert orders them). */
    static void upsert(std::vector<Entry> &entries, Entry entry);
    /** The records of a progress file, ascending start; none for a file that does not read. Any thread. */
    [[nodiscard]] static std::vector<Entry> decodeFile(const QByteArray &bytes);

Q_SIGNALS:
    void entriesChanged();
    void liveChanged();
    void analyzingChanged();
    void failedCountChanged();
    /** The current run ended: every session done, the file handed to the file thread when due (tests wait on it). */
    void runEnded();
    /** A write of the file was done on the file thread, whether it landed or not. */
    void written();

private:
    struct Job;
    QCoro::Task<> work(std::shared_ptr<Job> job);
    void persist();
    void setEntries(std::vector<Entry> entries);
    void setLive(std::optional<PerfProgressEntry> live);
    void setAnalyzing(std::optional<PerfProgressCount> analyzing);
    void setFailedCount(int count);

    Clock &m_clock;
    QString m_folder;
    FileThread m_fileThread;
    std::optional<QString> m_user;
    QString m_vessel;
    QString m_path;
    /** Bumped by every run: an older run's ticket is cancelled. */
    Generation m_runs;
    /** Bumped when the file changes: an older run's records belong to another file. */
    Generation m_files;
    struct FileRead;
    std::shared_ptr<FileRead> m_read;
    QFuture<void> m_reading;
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
    std::vector<Entry> m_entries;
    std::optional<PerfProgressEntry> m_live;
    std::optional<PerfProgressCount> m_analyzing;
    int m_failedCount = 0;
    bool m_unsaved = false;
    bool m_running = false;
};
