#pragma once

// A point queue's sync that a test holds: once armed, the next sync waits on the writer
// thread until the test releases it (or a bound passes, so that a test whose caller waits
// for that writer fails instead of hanging).

#include "Tracking/PointQueue.h"

#include <QtCore/QSemaphore>

#include <atomic>
#include <memory>

#include <unistd.h>

class HeldSync
{
public:
    /** Longest a held sync waits for its release. */
    static constexpr int kBoundMs = 5'000;

    ~HeldSync() { release(); }

    /** The sync for `PointQueue::Options`; it holds the state it shares, never the test's. */
    [[nodiscard]] std::function<bool(int)> hook() const
    {
        return [state = m_state](int fd) {
            if (state->armed.exchange(false)) {
                state->held = true;
                (void)state->gate.tryAcquire(1, kBoundMs);
                state->held = false;
            }
            return ::fdatasync(fd) == 0;
        };
    }
    /** The next sync waits. */
    void arm() { m_state->armed = true; }
    /** True while a sync waits for its release. */
    [[nodiscard]] bool isHeld() const { return m_state->held; }
    void release() { m_state->gate.release(); }

private:
    struct State
    {
        QSemaphore gate;
        std::atomic<bool> armed = false;
        std::atomic<bool> held = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
