/*
 * Links observable values to the readers that must run again when they change. While an observer
 * renders, a recorder collects the values read; afterwards the observer and those values hold raw
 * pointers to each other, which both destructors remove. A change empties the value's observer
 * list, and each observer then drops its other links and queues one run. The current recorder is
 * one unlocked static pointer, so all of this belongs to one thread.
 */
#include "Routing/Store/RtObservation.h"

#include <algorithm>

namespace {

RtObservationRecorder *&currentRecorder()
{
    static RtObservationRecorder *recorder = nullptr;
    return recorder;
}

template<typename T>
void eraseOne(std::vector<T> &list, const T &element)
{
    const auto found = std::find(list.begin(), list.end(), element);
    if (found != list.end())
        list.erase(found);
}

} // namespace

RtObservableBase::~RtObservableBase()
{
    for (RtObserver *observer : m_observers)
        eraseOne(observer->m_sources, static_cast<const RtObservableBase *>(this));
}

void RtObservableBase::recordRead() const
{
    if (RtObservationRecorder *recorder = currentRecorder())
        recorder->add(this);
}

void RtObservableBase::notifyChange()
{
    if (!m_observers.empty()) {
        // one-shot: each observer lets go of every value it watched before it is told
        const std::vector<RtObserver *> observers = std::exchange(m_observers, {});
        // changed() only unlinks and queues and never runs a render, so no callback can destroy an
        // observer this loop still has to reach.
        for (RtObserver *observer : observers)
            observer->changed(this);
    }
    if (m_hook)
        m_hook();
}

RtObservationRecorder::RtObservationRecorder()
    : m_outer(currentRecorder())
{
    currentRecorder() = this;
}

RtObservationRecorder::~RtObservationRecorder()
{
    currentRecorder() = m_outer;
    if (m_outer) {
        for (const RtObservableBase *value : m_reads)
            m_outer->add(value);
    }
}

void RtObservationRecorder::add(const RtObservableBase *value)
{
    if (std::find(m_reads.begin(), m_reads.end(), value) == m_reads.end())
        m_reads.push_back(value);
}

RtObserver::RtObserver(std::function<void()> render)
    : m_render(std::move(render))
{
}

RtObserver::~RtObserver()
{
    stop();
}

void RtObserver::start()
{
    if (m_running)
        return;
    m_running = true;
    render();
}

void RtObserver::stop()
{
    m_running = false;
    m_queued = false;
    ++m_generation; // a re-run already queued finds itself stale
    detach(nullptr);
}

void RtObserver::render()
{
    // Links are made again only after the callback returns, so a value the callback itself changes
    // does not wake this observer.
    detach(nullptr);
    std::vector<const RtObservableBase *> reads;
    {
        RtObservationRecorder recorder;
        ++m_runs;
        m_render();
        reads = recorder.reads();
    }
    if (!m_running) // the render stopped its own observer
        return;
    m_sources = std::move(reads);
    for (const RtObservableBase *value : m_sources)
        value->m_observers.push_back(this);
}

void RtObserver::changed(const RtObservableBase *source)
{
    // The source is skipped because notifyChange() has already emptied its list.
    detach(source);
    if (!m_running || m_queued)
        return;
    m_queued = true;
    if (!m_context)
        m_context = std::make_unique<QObject>();
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, generation = m_generation] {
            // After stop() and a new start(), a run queued at generation 0 meets generation 1 and
            // does nothing.
            if (generation != m_generation || !m_running || !m_queued)
                return;
            m_queued = false;
            render();
        },
        Qt::QueuedConnection);
}

void RtObserver::detach(const RtObservableBase *except)
{
    for (const RtObservableBase *value : m_sources) {
        if (value != except)
            eraseOne(value->m_observers, this);
    }
    m_sources.clear();
}
