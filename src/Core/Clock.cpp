#include "Core/Clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <limits>

Clock::Clock(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_elapsed.start();
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &Clock::runDue);
}

Clock::~Clock()
{
    dropPending();
}

Clock &Clock::shared()
{
    static Clock *instance = new Clock(); // lives for the whole process, like the event loop
    return *instance;
}

qint64 Clock::monotonicMs() const
{
    return m_virtual ? m_virtualMonotonicMs : m_elapsed.elapsed();
}

qint64 Clock::epochMs() const
{
    return m_virtual ? m_virtualEpochBaseMs + m_virtualMonotonicMs : QDateTime::currentMSecsSinceEpoch() + m_wallStepMs;
}

void Clock::stepWallClock(Duration by)
{
    if (m_virtual)
        m_virtualEpochBaseMs += by.count();
    else
        m_wallStepMs += by.count();
}

QDateTime Clock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(epochMs(), Qt::UTC);
}

Clock::TimerId Clock::schedule(Duration delay, QObject *context, std::function<void()> action)
{
    return enqueue(delay, context, std::move(action), {});
}

Clock::TimerId Clock::enqueue(Duration delay, QObject *context, std::function<void()> action,
                              std::function<void()> dropped)
{
    const TimerId id = m_nextId++;
    const qint64 due = monotonicMs() + std::max<qint64>(0, delay.count());
    m_queue.emplace(due, Entry{id, context, context != nullptr, std::move(action), std::move(dropped)});
    rearm();
    return id;
}

Clock::TimerId Clock::resumeLater(std::coroutine_handle<> handle)
{
    const TimerId id = m_nextId++;
    m_resumptions.emplace(id, handle);
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (auto node = m_resumptions.extract(id))
                node.mapped().resume();
        },
        Qt::QueuedConnection);
    return id;
}

void Clock::forgetResumption(TimerId id)
{
    m_resumptions.erase(id);
}

void Clock::dropPending()
{
    m_timer->stop();
    // A resumed coroutine may sleep or cancel again: take the work out before resuming any.
    while (!m_queue.empty() || !m_resumptions.empty()) {
        Queue queue = std::exchange(m_queue, {});
        auto resumptions = std::exchange(m_resumptions, {});
        for (auto &[id, handle] : resumptions)
            handle.resume();
        for (auto &[due, entry] : queue) {
            if (entry.dropped)
                entry.dropped();
        }
    }
}

void Clock::cancel(TimerId id)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->second.id == id) {
            m_queue.erase(it);
            rearm();
            return;
        }
    }
}

int Clock::pendingTimers() const
{
    return int(m_queue.size());
}

Clock::SleepAwaiter Clock::sleep(Duration delay, CancelToken token)
{
    return SleepAwaiter(*this, delay, std::move(token));
}

void Clock::useVirtualTime(qint64 startEpochMs)
{
    dropPending();
    m_virtual = true;
    m_virtualMonotonicMs = 0;
    m_virtualEpochBaseMs = startEpochMs;
}

void Clock::useRealTime()
{
    dropPending();
    m_virtual = false;
    m_wallStepMs = 0;
    rearm();
}

void Clock::advance(Duration by)
{
    Q_ASSERT(m_virtual);
    const qint64 target = m_virtualMonotonicMs + std::max<qint64>(0, by.count());
    drainPostedEvents();
    while (!m_queue.empty() && m_queue.begin()->first <= target) {
        auto node = m_queue.extract(m_queue.begin());
        m_virtualMonotonicMs = std::max(m_virtualMonotonicMs, node.key());
        runEntry(std::move(node.mapped()));
        drainPostedEvents();
    }
    m_virtualMonotonicMs = target;
}

bool Clock::advanceToNextTimer()
{
    Q_ASSERT(m_virtual);
    drainPostedEvents();
    if (m_queue.empty())
        return false;
    advance(Duration(std::max<qint64>(0, m_queue.begin()->first - m_virtualMonotonicMs)));
    return true;
}

void Clock::runEntry(Entry entry)
{
    if (entry.hasContext && !entry.context)
        return; // its owner is gone
    entry.action();
}

void Clock::runDue()
{
    if (m_virtual)
        return;
    const qint64 now = monotonicMs();
    while (!m_queue.empty() && m_queue.begin()->first <= now) {
        auto node = m_queue.extract(m_queue.begin());
        runEntry(std::move(node.mapped()));
    }
    rearm();
}

void Clock::rearm()
{
    if (m_virtual)
        return;
    if (m_queue.empty()) {
        m_timer->stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, m_queue.begin()->first - monotonicMs());
    m_timer->start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void Clock::drainPostedEvents()
{
    // Coroutines resumed by a timer often post their continuation; run those before the
    // next instant so virtual time sees the same order as real time.
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

Clock::SleepAwaiter::SleepAwaiter(Clock &clock, Duration delay, CancelToken token)
    : m_clock(&clock)
    , m_delay(delay)
    , m_token(std::move(token))
{
}

Clock::SleepAwaiter::~SleepAwaiter()
{
    if (m_timer != 0)
        m_clock->cancel(m_timer);
    if (m_resumption != 0)
        m_clock->forgetResumption(m_resumption);
}

void Clock::SleepAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_timer = m_clock->enqueue(
        m_delay, nullptr,
        [this, handle] {
            m_timer = 0;
            m_registration = {};
            handle.resume();
        },
        [this, handle] {
            m_timer = 0;
            m_registration = {};
            m_cancelled = true;
            handle.resume();
        });
    m_registration = m_token.onCancel([this, handle] {
        if (m_timer == 0)
            return;
        m_clock->cancel(std::exchange(m_timer, 0));
        m_cancelled = true;
        // Resume from the event loop, never from inside the caller's cancel().
        m_resumption = m_clock->resumeLater(handle);
    });
}

void Clock::SleepAwaiter::await_resume()
{
    m_resumption = 0;
    if (m_cancelled || m_token.isCancelled())
        throw CancelledError();
}
