#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

/**
 * A reply body that is sent while it arrives: the main thread puts chunks in as they come
 * from the account server, a serving thread takes them out for the page. It holds about
 * `highWater` bytes: past that the writer waits for room (hasRoom() false) and is called
 * back once the reader took some. Either side may give up: the writer with finish(false),
 * the reader with abandon(). Any thread.
 */
class EngineStream
{
public:
    explicit EngineStream(qint64 highWater)
        : m_highWater(highWater)
    {
    }

    /** The status and header fields, known before the body. */
    struct Head
    {
        int status = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    /** Writer: the head, once, before any chunk. */
    void setHead(Head head);
    /** Reader: waits for the head; false when `stop` turned true first. */
    bool waitHead(Head &head, const std::function<bool()> &stop);

    /** Writer: one more chunk. Ignored once the reader abandoned. */
    void put(QByteArray chunk);
    /** Writer: no more chunks; `complete` false when the body broke off. */
    void finish(bool complete);
    [[nodiscard]] bool hasRoom() const;
    [[nodiscard]] bool isAbandoned() const;
    /** Writer: called on the reader's thread when room frees after hasRoom() was false, and when the reader abandons. */
    void setOnRoom(std::function<void()> callback);

    enum class Take
    {
        Chunk, ///< `chunk` holds the next bytes
        End, ///< the body ended whole
        Broken, ///< the body broke off, or `stop` turned true
    };
    /** Reader: waits for the next chunk or the end; `stop` is asked every so often while it waits. */
    Take take(QByteArray &chunk, const std::function<bool()> &stop);
    /** Reader: the page left; the writer stops. */
    void abandon();

private:
    mutable std::mutex m_mutex;
    std::optional<Head> m_head;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_chunks;
    qint64 m_held = 0;
    const qint64 m_highWater;
    bool m_finished = false;
    bool m_complete = false;
    bool m_abandoned = false;
    bool m_writerWaits = false;
    std::function<void()> m_onRoom;
};
