#pragma once

#include "Tracking/RelayPoint.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <vector>

/**
 * The tracker's points on disk until the server has them: a first-in first-out file of JSON
 * lines, "points.jsonl", one folder per vessel (0700, file 0600, under the data folder).
 * Every append is on stable storage before it returns; a head removal rewrites the rest of
 * the file atomically, so a crash leaves the old file or the new one. A torn last line is
 * cut at open; a file in which no line reads as a point is moved aside and kept, never taken
 * for an empty queue. Past the cap the oldest lines go, a chunk at a time, so an append at
 * the cap does not rewrite the whole file each time. Main thread only.
 */
class PointQueue
{
public:
    struct Options
    {
        qint64 cap = 200'000;
        /** Lines dropped at once when the cap is passed; the queue then holds cap - chunk + 1. */
        qint64 capChunk = 1'000;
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
    explicit PointQueue(QString folder);
    PointQueue(QString folder, Options options);
    PointQueue(const PointQueue &) = delete;
    PointQueue &operator=(const PointQueue &) = delete;

    /** The queue folder of a vessel under the application's data folder. */
    [[nodiscard]] static QString folderFor(const QString &vesselId);

    [[nodiscard]] QString filePath() const { return m_file.fileName(); }
    /** Complete lines in the file, readable or not. */
    [[nodiscard]] qint64 count() const { return m_lineCount; }
    [[nodiscard]] qint64 totalBytes() const { return m_byteCount; }
    /** Lines dropped by the cap and by head cleaning since the queue was opened. */
    [[nodiscard]] qint64 droppedCount() const { return m_dropped; }
    /** The file moved aside at open because no line of it read as a point; empty when none. */
    [[nodiscard]] QString setAsidePath() const { return m_setAside; }

    /** Appends the point; false when it was not written (a non-finite value, a file error). */
    bool append(const RelayPoint &point);
    /**
     * Up to `limit` readable points from the head, oldest first, without removing them.
     * Unreadable lines before the first point are removed (and counted as dropped).
     */
    [[nodiscard]] Batch peek(qint64 limit);
    /**
     * Removes the lines of an acknowledged batch that are still in the file: lines the cap
     * or `clear()` removed meanwhile are not counted twice, and lines appended after the
     * batch was read stay.
     */
    void removeSent(const Batch &batch);
    /** Removes the first `n` lines, readable or not. */
    void removeFirst(qint64 n);
    /** Empties the file; the dropped count stays. */
    void clear();

private:
    struct Scan
    {
        std::vector<RelayPoint> points;
        qint64 leadingInvalid = 0;
        qint64 linesCovered = 0;
    };

    void open();
    void reopen();
    /** Counts the complete lines; `cutTornTail` cuts bytes after the last line feed. */
    void recount(bool cutTornTail);
    void setAsideIfUnreadable();
    bool write(const QByteArray &line);
    void removeHead(qint64 n);
    void truncateAll();
    [[nodiscard]] std::optional<qint64> offsetAfterLines(qint64 n);
    [[nodiscard]] Scan scanHead(qint64 limit);

    QString m_folder;
    Options m_options;
    QFile m_file;
    qint64 m_lineCount = 0;
    qint64 m_byteCount = 0;
    qint64 m_dropped = 0;
    /** The number, since the queue was opened, of the file's first line. */
    qint64 m_headLine = 0;
    QString m_setAside;
};
