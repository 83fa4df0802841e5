#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <memory>
#include <optional>

class QIODevice;
class QObject;

/**
 * A request body the origin received, in a file of its own that no folder lists (0600): it
 * goes with its last holder, or with the process, so a body cut short or refused leaves
 * nothing behind, and it never sits whole in memory. Appended to by the thread that receives
 * it, then only read, at offsets, from any thread.
 */
class EngineBodyFile
{
public:
    /** An empty body file on the volume of `folder`, made 0700 when missing; none when it cannot be made. */
    [[nodiscard]] static std::shared_ptr<EngineBodyFile> create(const QString &folder);
    ~EngineBodyFile();
    EngineBodyFile(const EngineBodyFile &) = delete;
    EngineBodyFile &operator=(const EngineBodyFile &) = delete;

    /** Adds bytes at the end; false when the disk refused some. */
    bool append(const char *data, qint64 length);
    [[nodiscard]] qint64 size() const { return m_size; }
    /** Up to `length` bytes from `offset`, fewer only at the end; -1 on failure. */
    qint64 readAt(qint64 offset, char *into, qint64 length) const;
    /** A read-only device over the body from its start, for a sender that reads it itself. */
    [[nodiscard]] static QIODevice *device(std::shared_ptr<const EngineBodyFile> file, QObject *parent = nullptr);

private:
    explicit EngineBodyFile(int fd)
        : m_fd(fd)
    {
    }

    int m_fd;
    qint64 m_size = 0;
};

/** One request to the engine's origin server, as the routes see it. */
struct EngineRequest
{
    QByteArray method;
    QByteArray target; ///< origin form, as sent: the percent-encoded path and any query
    QList<QPair<QByteArray, QByteArray>> headers; ///< in order, names as sent, values trimmed
    QByteArray body; ///< a body made in memory by the program itself
    /** A body received over the connection: on disk, at most EngineScheme::kBodyLimit bytes; null when none came. */
    std::shared_ptr<const EngineBodyFile> bodyFile;

    /** The first header of that name (compared without regard to case), or none. */
    [[nodiscard]] std::optional<QByteArray> header(QByteArrayView name) const;
    /** The target up to its "?", still percent-encoded. */
    [[nodiscard]] QByteArray encodedPath() const;
    /** The target after its "?", still percent-encoded; none when it has no "?". */
    [[nodiscard]] std::optional<QByteArray> encodedQuery() const;

    /** Bytes of the body, whichever way it came. */
    [[nodiscard]] qint64 bodySize() const;
    /** Writes the whole body to `to` a chunk at a time; false when a read or a write failed. Any thread. */
    bool copyBody(QIODevice &to) const;
    /** A device reading the body from its start, whichever way it came. */
    [[nodiscard]] QIODevice *bodyDevice(QObject *parent = nullptr) const;
};
