#pragma once

#include "Tracking/RelayPoint.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class PointQueueCore;

/**
 * The tracker's points on disk until the server has them: a first-in first-out file of JSON
 * lines, "points.jsonl", one folder per vessel (0700, file 0600, under the data folder).
 *
 * One queue per folder in the process: `open` gives the queue of a folder that is open
 * already (shared ownership), so every user of a folder shares its lines and its writer.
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
 * A queue dropped by its last owner waits for nothing: its writer goes on alone, writes and
 * syncs the points still waiting, tidies the head and closes the file. A queue opened on a
 * folder whose previous queue is still closing reads the file, on its own writer thread,
 * only once that one is closed. The application's end waits for both.
 *
 * A torn last line is cut at open; a file in which no line reads as a point is moved aside
 * and kept, never taken for an empty queue. Past the cap the oldest stored lines go, a chunk
 * at a time. Used from the thread that opened it. A peek reads the file without the queue's
 * lock, and may run on a worker while the queue's thread waits for it.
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

    /**
     * The queue of `folder` (created when needed): the one already open there if any, whose
     * options stay, else a new one with `options`.
     */
    [[nodiscard]] static std::shared_ptr<PointQueue> open(const QString &folder);
    [[nodiscard]] static std::shared_ptr<PointQueue> open(const QString &folder, Options options);
    /**
     * Blocks until every queue dropped by its owners has stored what it held and closed its
     * file. For tests, tools and the application's end: never on the GUI thread otherwise.
     */
    static void waitForClosing();
    ~PointQueue() override;

    /** The queue folder of a vessel under the application's data folder. */
    [[nodiscard]] static QString folderFor(const QString &vesselId);

    [[nodiscard]] QString filePath() const;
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
    explicit PointQueue(std::shared_ptr<PointQueueCore> core);

    /** The file, the points waiting and the writer: they outlive the queue until closed. */
    const std::shared_ptr<PointQueueCore> m_core;
};
