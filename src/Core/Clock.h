#pragma once

#include "Core/CancelToken.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>

class QTimer;

/**
 * The program's one source of time: monotonic time, wall time, timers and sleeps. Every
 * sleep, poll, debounce and time-out goes through it. It runs on real time by default;
 * tests switch it to virtual time, where nothing fires until they call advance(), so no
 * test ever waits real seconds. Main thread only.
 */
class Clock : public QObject
{
    Q_OBJECT

public:
    using Duration = std::chrono::milliseconds;
    using TimerId = quint64;

    class SleepAwaiter;

    explicit Clock(QObject *parent = nullptr);
    ~Clock() override;

    /** The process-wide clock that stores use unless a test hands them another. */
    [[nodiscard]] static Clock &shared();

    /** Milliseconds since an arbitrary start; never goes back. */
    [[nodiscard]] qint64 monotonicMs() const;
    /** Wall time in Unix epoch milliseconds (UTC). */
    [[nodiscard]] qint64 epochMs() const;
    /** Wall time as a UTC date-time. */
    [[nodiscard]] QDateTime now() const;

    /**
     * Runs `action` once after `delay`, unless cancelled first or `context` is gone by then
     * (a null context never stops it). Timers due at the same instant run in the order
     * they were scheduled.
     */
    TimerId schedule(Duration delay, QObject *context, std::function<void()> action);
    /** Forgets a timer; unknown or already fired ids are ignored. */
    void cancel(TimerId id);
    [[nodiscard]] int pendingTimers() const;

    /**
     * `co_await clock.sleep(d, token)`: resumes after `d`, or throws CancelledError as soon
     * as `token` is cancelled (the resumption is posted to the event loop). A sleep whose
     * timer the clock drops (a switch of time base, the clock's destruction) throws
     * CancelledError at once rather than wait for ever.
     */
    [[nodiscard]] SleepAwaiter sleep(Duration delay, CancelToken token = {});

    /** Switches to virtual time, starting at the given wall time; pending timers are dropped. */
    void useVirtualTime(qint64 startEpochMs = kDefaultVirtualEpochMs);
    /** Back to real time; pending timers are dropped. */
    void useRealTime();
    [[nodiscard]] bool isVirtual() const { return m_virtual; }

    /**
     * Virtual time only: moves time forward by `by`, running every timer that falls due in
     * order, each at its own instant, and the posted events that each one causes.
     */
    void advance(Duration by);
    /** Virtual time only: jumps to the next timer and runs it; false when none is pending. */
    bool advanceToNextTimer();
    /**
     * Test hook, virtual or real time: the wall time jumps by `by` (back when negative) as a
     * system clock corrected by NTP or a GPS time source does; monotonic time and the timers
     * are untouched.
     */
    void stepWallClock(Duration by);

    /** 2023-11-14T22:13:20Z: a fixed, recognisable start for virtual time. */
    static constexpr qint64 kDefaultVirtualEpochMs = 1'700'000'000'000;

private:
    struct Entry
    {
        TimerId id;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> action;
        std::function<void()> dropped; ///< a sleep's: ends its wait when the timer is dropped
    };
    using Queue = std::multimap<qint64, Entry>; // due monotonic ms -> entry, FIFO within a key

    TimerId enqueue(Duration delay, QObject *context, std::function<void()> action, std::function<void()> dropped);
    /** Resumes `handle` from the event loop, or when the clock drops its work, whichever is first. */
    TimerId resumeLater(std::coroutine_handle<> handle);
    void forgetResumption(TimerId id);
    /** Drops every timer and ends the sleeps that wait on one, and the posted resumptions. */
    void dropPending();
    void runEntry(Entry entry);
    void runDue();
    void rearm();
    static void drainPostedEvents();

    bool m_virtual = false;
    QElapsedTimer m_elapsed;
    qint64 m_virtualMonotonicMs = 0;
    qint64 m_virtualEpochBaseMs = 0;
    qint64 m_wallStepMs = 0; ///< real time: the sum of the steps of stepWallClock()
    TimerId m_nextId = 1;
    Queue m_queue;
    std::map<TimerId, std::coroutine_handle<>> m_resumptions; // cancelled sleeps, resumed from the event loop
    QTimer *m_timer = nullptr;
};

/** The awaitable of Clock::sleep; lives in the awaiting coroutine's frame. */
class Clock::SleepAwaiter
{
public:
    SleepAwaiter(Clock &clock, Duration delay, CancelToken token);
    SleepAwaiter(SleepAwaiter &&) noexcept = default;
    SleepAwaiter(const SleepAwaiter &) = delete;
    SleepAwaiter &operator=(const SleepAwaiter &) = delete;
    ~SleepAwaiter();

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume();

private:
    Clock *m_clock;
    Duration m_delay;
    CancelToken m_token;
    CancelToken::Registration m_registration;
    TimerId m_timer = 0;
    TimerId m_resumption = 0;
    bool m_cancelled = false;
};
