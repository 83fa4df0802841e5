/*
 * Repeats a sleep and a tick in a coroutine between start() and stop(). Each run has its own
 * cancel token: stop() cancels it to end the pending sleep, and start() makes a fresh one because
 * a cancelled token would end the new loop at once.
 */
#include "NMEA/Store/BoatDataWatchdog.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "NMEA/Store/BoatDataStore.h"

#include <QtCore/QPointer>

BoatDataWatchdog::BoatDataWatchdog(BoatDataStore &store, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
{
}

BoatDataWatchdog::~BoatDataWatchdog()
{
    stop();
}

void BoatDataWatchdog::start()
{
    if (m_running)
        return;
    m_running = true;
    m_token = CancelToken();
    // Passed as parameters, not captured: parameters live in the coroutine's frame, while captures
    // would die with the temporary lambda.
    Async::spawn([](QPointer<BoatDataWatchdog> self, Clock &clock, CancelToken token) -> QCoro::Task<> {
        while (true) {
            co_await clock.sleep(kInterval, token); // throws CancelledError once stopped
            if (!self)
                co_return;
            self->tick();
        }
    }(QPointer(this), m_clock, m_token));
}

void BoatDataWatchdog::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_token.cancel();
}

void BoatDataWatchdog::tick()
{
    if (m_onTick)
        m_onTick();
    m_store.pruneStale(NMEAInstant::now(m_clock));
}
