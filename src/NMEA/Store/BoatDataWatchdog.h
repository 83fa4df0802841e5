#pragma once

#include "Core/CancelToken.h"

#include <QtCore/QObject>

#include <chrono>
#include <functional>

class BoatDataStore;
class Clock;

/**
 * The once-a-second upkeep of the live boat data: on every tick it runs the tick hook (the
 * instrument link sets its traffic rates there), then clears stale fields and old AIS
 * targets with the clock's current time. Ticks are measured on the given clock, so tests
 * drive it in virtual time. Main thread only.
 */
class BoatDataWatchdog : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval{1000};

    BoatDataWatchdog(BoatDataStore &store, Clock &clock, QObject *parent = nullptr);
    ~BoatDataWatchdog() override;

    /** Runs before each pruning, on every tick. */
    void setOnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

    /** Starts ticking every second from now; nothing when already running. */
    void start();
    /** Stops ticking; a later start() begins a new second. */
    void stop();
    [[nodiscard]] bool isRunning() const { return m_running; }

private:
    void tick();

    BoatDataStore &m_store;
    Clock &m_clock;
    std::function<void()> m_onTick;
    CancelToken m_token;
    bool m_running = false;
};
