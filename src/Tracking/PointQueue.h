#pragma once

#include "Tracking/RelayPoint.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/**
 * The tracker's points on disk until the server has them: a first-in first-out file of JSON
 * lines, "points.jsonl", one folder per vessel (0700, file 0600, under the data folder).
 *
 * An append only hands the point to the queue's writer thread, which writes the points
 * waiting at that moment in one go and syncs them once (a group commit). A point is stored
 * when its sync returned: only then does `peek` hand it out for an upload, and `diskUpdated`
 * tells the owner. Until then it waits in memory; a write or sync that fails keeps it there
 * and the writer tries again, at the next append or a second later.
 *
 * Removing lines from the head rewrites nothing: the byte offset of the first line still
 * queued is kept beside the file in "points.head" (with the file's inode, so an offset is
 * never applied to another file), written atomically by the writer. The dead head is cut
 * off by the writer alone: the file is emptied once every line left, and the lines still
 * queued are copied into a new file once the dead head is larger than them (and than
 * `compactFrom`). A reader that knows nothing of "points.head" sends some lines twice and
 * loses none.
 *
 * The file is opened and read on the writer thread: until then the queue shows no stored
 * line (`isOpen` false), appends wait in memory behind the lines already in the file, and a
 * `clear()` also empties what the reading finds. `diskUpdated` tells when it is done.
 *
 * A torn last line is cut at open; a file in which no line reads as a point is moved aside
 * and kept, never taken for an empty queue. Past the cap the oldest stored lines go, a chunk
 * at a time. Created, used and destroyed on one thread; the destructor, and the application's
 * end, wait for the points still waiting to be written. A peek reads the file without holding
 * the queue's lock, and may run on a worker while the queue's thread waits for it.
 */
class PointQueue : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        qint64 cap = 200'000;
        /** Lines dropped at once when the cap is passed; the queue then holds cap - chunk + 1. */
        qint64 capChunk = 1'000;
        /** A dead head smaller than this is never copied away (bytes). */
        qint64 compactFrom = 8 * 1024 * 1024;
        /** Makes the bytes written to `fd` durable, on the writer thread; fdatasync when empty. */
        std::function<bool(int fd)> sync = {};
    };

    /**
     * Points read from the head for one upload, and the lines they cover: from the head as it
     * was then through the last point delivered, unreadable lines between points included.
     */
    struct Batch
    {
        std::vector<RelayPoint> points;
        qint64 firstLine = 0;
        qint64 lineCount = 0;
    };

    /** Opens (creating when needed) the queue in `folder`. */
    explicit PointQueue(QString folder, QObject *parent = nullptr);
    PointQueue(QString folder, Options options, QObject *parent = nullptr);
    ~PointQueue() override;

    /** The queue folder of a vessel under the application's data folder. */
    [[nodiscard]] static QString folderFor(const QString &vesselId);

    [[nodiscard]] QString filePath() const { return m_path; }
    /** Lines queued: the stored ones, readable or not, and the points still waiting to be written. */
    [[nodiscard]] qint64 count() const;
    /** Points appended and not yet stored. */
    [[nodiscard]] qint64 waitingCount() const;
    /** Points appended since the queue was opened that are on stable storage (a point cleared while it was written counts). */
    [[nodiscard]] qint64 storedSinceOpen() const;
    /** True when the last write or sync failed: its points wait in memory for the next try. */
    [[nodiscard]] bool lastWriteFailed() const;
    /** Bytes of the stored lines still queued. */
    [[nodiscard]] qint64 totalBytes() const;
    /** Where the first stored line still queued begins in the file. */
    [[nodiscard]] qint64 headOffset() const;
    /** Lines dropped by the cap and by head cleaning since the queue was opened. */
    [[nodiscard]] qint64 droppedCount() const;
    /** The file moved aside at open because no line of it read as a point; empty when none. */
    [[nodiscard]] QString setAsidePath() const;
    /** True once the writer has opened and read the file; its stored lines show from then on. */
    [[nodiscard]] bool isOpen() const;
    /** True when nothing waits to be written and the writer has no file work left. */
    [[nodiscard]] bool isSettled() const;

    /** Takes the point for the writer; false when it cannot be encoded (a non-finite value). */
    bool append(const RelayPoint &point);
    /**
     * Up to `limit` readable stored points from the head, oldest first, without removing them.
     * Unreadable lines before the first point are removed (and counted as dropped).
     */
    [[nodiscard]] Batch peek(qint64 limit);
    /**
     * Removes the lines of an acknowledged batch that are still queued: lines the cap or
     * `clear()` removed meanwhile are not counted twice, and lines stored after the batch was
     * read stay.
     */
    void removeSent(const Batch &batch);
    /** Removes the first `n` stored lines, readable or not. */
    void removeFirst(qint64 n);
    /** Empties the queue, points waiting to be written included; the dropped count stays. */
    void clear();
    /**
     * Blocks until the queue is settled, or until a write tried after this call failed (then
     * false). For tests, tools and shutdown: never on the GUI thread of the program.
     */
    bool waitForDisk();

Q_SIGNALS:
    /** A group of points was stored, or a write of one failed; on the queue's thread. */
    void diskUpdated();

private:
    struct Scan
    {
        std::vector<RelayPoint> points;
        qint64 leadingInvalid = 0;
        qint64 linesCovered = 0;
    };

    void openFile();
    void scanFromHead(qint64 size);
    void setAsideIfUnreadable();
    void runWriter();
    /** Writes the waiting points once; false when the write or its sync failed. */
    bool writeWaiting(std::unique_lock<std::mutex> &lock);
    /** Empties, compacts and records the head as due; false when a step failed. */
    bool tidyHead(std::unique_lock<std::mutex> &lock);
    bool compact(std::unique_lock<std::mutex> &lock);
    [[nodiscard]] bool headWorkDue() const;
    [[nodiscard]] bool writerIdle() const;
    void dropStoredHead(qint64 n);
    void applyCap();
    /** Reads up to `limit` points of the stored lines ending at `lineEnds`, from `headOffset` of the file `fd`. */
    template<typename LineEnds>
    [[nodiscard]] static Scan scanLines(int fd, qint64 headOffset, const LineEnds &lineEnds, qint64 limit);
    [[nodiscard]] bool syncFile(int fd) const;

    /** Opens and reads the file, then shows it to the queue's thread; on the writer thread. */
    void openOnWriter();

    const QString m_folder;
    const QString m_path;
    const Options m_options;
    QString m_setAside;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_settled;
    int m_fd = -1;
    quint64 m_inode = 0;
    qint64 m_headOffset = 0;
    qint64 m_fileEnd = 0;
    /** End offsets of the stored lines still queued, oldest first. */
    std::deque<qint64> m_lineEnds;
    /** The number, since the queue was opened, of the first stored line still queued. */
    qint64 m_headLine = 0;
    /** Encoded lines waiting to be written; the first `m_inFlight` are being written. */
    std::deque<QByteArray> m_waiting;
    qint64 m_inFlight = 0;
    /** Lines being written that `clear()` removed: they are dropped once they land. */
    qint64 m_clearedInFlight = 0;
    qint64 m_dropped = 0;
    qint64 m_storedSinceOpen = 0;
    qint64 m_failures = 0;
    bool m_lastFailed = false;
    bool m_headFailed = false;
    bool m_retryNow = false;
    bool m_busy = false;
    bool m_stopping = false;
    /** Until it is set, only the writer touches the file's state (descriptor, offsets, line ends). */
    bool m_opened = false;
    /** A `clear()` came before the file was read: the lines read go too. */
    bool m_clearOnOpen = false;
    /** The head and inode last written to "points.head"; -1 when it is to be written. */
    qint64 m_recordedHead = -1;
    quint64 m_recordedInode = 0;
    std::thread m_writer;
};
