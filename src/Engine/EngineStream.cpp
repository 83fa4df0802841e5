/*
 * Passes a reply from a writing thread to a reading one through a queue, with one mutex over all
 * changing state and one condition variable for head, chunks and end. The count of bytes held only
 * advises the writer through hasRoom(); put() refuses no chunk for passing the limit. Callbacks
 * are copied under the lock and run after it is released.
 */
#include "Engine/EngineStream.h"

#include <chrono>

namespace {
/** How often a waiting reader asks whether it should stop. */
constexpr std::chrono::milliseconds kStreamPoll{100};
} // namespace

void EngineStream::setHead(Head head)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_head)
            return;
        m_head = std::move(head);
    }
    m_changed.notify_all();
}

bool EngineStream::waitHead(Head &head, const std::function<bool()> &stop)
{
    std::unique_lock lock(m_mutex);
    while (!m_head) {
        if (stop && stop())
            return false;
        m_changed.wait_for(lock, kStreamPoll);
    }
    head = *m_head;
    return true;
}

void EngineStream::put(QByteArray chunk)
{
    if (chunk.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_abandoned || m_finished)
            return;
        m_held += chunk.size();
        m_chunks.push_back(std::move(chunk));
    }
    m_changed.notify_all();
}

void EngineStream::finish(bool complete)
{
    {
        const std::lock_guard lock(m_mutex);
        // The first outcome stands: a later finish(true) can't turn a broken body into a whole
        // one.
        if (m_finished)
            return;
        m_finished = true;
        m_complete = complete;
    }
    m_changed.notify_all();
}

bool EngineStream::hasRoom() const
{
    const std::lock_guard lock(m_mutex);
    return m_held < m_highWater;
}

bool EngineStream::isAbandoned() const
{
    const std::lock_guard lock(m_mutex);
    return m_abandoned;
}

void EngineStream::setOnRoom(std::function<void()> callback)
{
    const std::lock_guard lock(m_mutex);
    m_onRoom = std::move(callback);
    m_writerWaits = true;
}

EngineStream::Take EngineStream::take(QByteArray &chunk, const std::function<bool()> &stop)
{
    std::function<void()> wake;
    {
        std::unique_lock lock(m_mutex);
        // Woken by the writer; the short wait only lets `stop` be asked now and then.
        while (m_chunks.empty() && !m_finished) {
            if (stop && stop())
                return Take::Broken;
            m_changed.wait_for(lock, kStreamPoll);
        }
        // Chunks still queued at finish() are handed out first, even when the body broke off.
        if (m_chunks.empty())
            return m_complete ? Take::End : Take::Broken;
        chunk = std::move(m_chunks.front());
        m_chunks.pop_front();
        m_held -= chunk.size();
        // One call per setOnRoom(): with a limit of 100, a fall from 120 to 90 wakes the writer,
        // and later takes don't until it asks again.
        if (m_writerWaits && m_held < m_highWater) {
            m_writerWaits = false;
            wake = m_onRoom;
        }
    }
    // The lock is released by now, so the callback may call hasRoom() or put() without deadlocking
    // on this non-recursive mutex.
    if (wake)
        wake();
    return Take::Chunk;
}

void EngineStream::abandon()
{
    std::function<void()> wake;
    {
        const std::lock_guard lock(m_mutex);
        if (m_abandoned)
            return;
        m_abandoned = true;
        m_chunks.clear();
        m_held = 0;
        wake = m_onRoom;
    }
    if (wake)
        wake();
}
