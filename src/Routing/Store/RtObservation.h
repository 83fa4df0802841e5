#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class RtObserver;

/**
 * The routing area's observation: a store keeps its state in RtObservable values; a reader
 * (the routing map controller's render, a derived list) runs inside an RtObserver, which
 * records every value read and re-runs the reader once, on the next turn of the event loop,
 * after the first change of any of them. A value changed that nobody read wakes no one.
 * Main thread only.
 *
 * This is the part of a value that observers meet: who read it, and whom to tell.
 */
class RtObservableBase
{
public:
    RtObservableBase() = default;
    RtObservableBase(const RtObservableBase &) = delete;
    RtObservableBase &operator=(const RtObservableBase &) = delete;
    ~RtObservableBase();

    /** Counts as read by the observer that is recording, if any. */
    void recordRead() const;
    /** Wakes every observer that read the value (each once) and runs the change hook. */
    void notifyChange();
    /** Run after every change that notifies: a store emits its Qt NOTIFY signal from it. */
    void setChangeHook(std::function<void()> hook) { m_hook = std::move(hook); }
    /** Observers waiting on a change of this value. */
    [[nodiscard]] size_t observerCount() const { return m_observers.size(); }

private:
    friend class RtObserver;
    mutable std::vector<RtObserver *> m_observers;
    std::function<void()> m_hook;
};

/**
 * One observable property. `set` stores the value and notifies only when it differs from the
 * stored one by `Equal`; `assign` always notifies (a type with no equality of its own); `edit`
 * changes it in place and always notifies. `get` records the read; `peek` does not.
 */
template<typename T, typename Equal = std::equal_to<T>>
class RtObservable : public RtObservableBase
{
public:
    RtObservable() = default;
    explicit RtObservable(T initial)
        : m_value(std::move(initial))
    {
    }

    [[nodiscard]] const T &get() const
    {
        recordRead();
        return m_value;
    }
    [[nodiscard]] const T &peek() const { return m_value; }
    /** True when the value changed (and observers were told). */
    bool set(T value)
    {
        const bool changed = !Equal{}(m_value, value);
        m_value = std::move(value);
        if (changed)
            notifyChange();
        return changed;
    }
    void assign(T value)
    {
        m_value = std::move(value);
        notifyChange();
    }
    template<typename F>
    void edit(F &&change)
    {
        std::forward<F>(change)(m_value);
        notifyChange();
    }

private:
    T m_value{};
};

/**
 * Collects the values read while it lives (innermost recorder first; a nested recorder hands
 * its reads on to the one around it when it ends). RtObserver uses one for each run.
 */
class RtObservationRecorder
{
public:
    RtObservationRecorder();
    ~RtObservationRecorder();
    RtObservationRecorder(const RtObservationRecorder &) = delete;
    RtObservationRecorder &operator=(const RtObservationRecorder &) = delete;

    /** Each value once, in the order first read. */
    [[nodiscard]] const std::vector<const RtObservableBase *> &reads() const { return m_reads; }

private:
    friend class RtObservableBase;
    void add(const RtObservableBase *value);
    std::vector<const RtObservableBase *> m_reads;
    RtObservationRecorder *m_outer = nullptr;
};

/**
 * Runs `render` once at start() while recording its reads, then waits: the first change of a
 * value it read queues one re-run for the next turn of the event loop (further changes before
 * it add nothing), and the re-run records afresh. stop() ends it: no re-run after, even one
 * already queued. Destroying it stops it.
 */
class RtObserver
{
public:
    explicit RtObserver(std::function<void()> render);
    ~RtObserver();
    RtObserver(const RtObserver &) = delete;
    RtObserver &operator=(const RtObserver &) = delete;

    /** Renders now; nothing when already started. */
    void start();
    void stop();
    [[nodiscard]] bool isRunning() const { return m_running; }
    /** How many times `render` ran. */
    [[nodiscard]] int runs() const { return m_runs; }
    /** Values whose change would queue a re-run. */
    [[nodiscard]] size_t watchedCount() const { return m_sources.size(); }

private:
    friend class RtObservableBase;
    void render();
    void changed(const RtObservableBase *source);
    void detach(const RtObservableBase *except);

    std::function<void()> m_render;
    std::vector<const RtObservableBase *> m_sources;
    std::unique_ptr<QObject> m_context; // a queued re-run dies with it
    bool m_running = false;
    bool m_queued = false;
    int m_runs = 0;
    quint64 m_generation = 0;
};
