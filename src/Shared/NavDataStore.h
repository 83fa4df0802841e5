#pragma once

#include "Core/CancelToken.h"
#include "Core/Clock.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <functional>

/**
 * The navigation data of the signed-in account (waypoint library and active routes) with
 * its synchronisation, and the one-time wiring of that synchronisation into the session.
 * Main thread only.
 */
class NavDataStore : public QObject
{
    Q_OBJECT

public:
    /** A session start hook: awaited with the vessel id when a session begins. */
    using StartHook = std::function<QCoro::Task<>(QString vesselId)>;
    /** Registers a start hook with the session. */
    using StartRegistration = std::function<void(StartHook)>;
    /** Registers a reset handler with the account store. */
    using ResetRegistration = std::function<void(std::function<void()>)>;

    static constexpr std::chrono::milliseconds kActivationSyncDelay{250};

    explicit NavDataStore(Clock &clock, QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static NavDataStore &shared();

    /**
     * Once per process: registers the start hook that awaits shared().sync(), the reset
     * handler that resets shared(), and a synchronisation shortly after each activation of
     * the application. Later calls return at once.
     */
    static void install(const StartRegistration &onStart, const ResetRegistration &onReset);

    /** A full synchronisation with the server for the signed-in account; never throws. */
    QCoro::Task<> sync();
    /** Runs sync() after `delay`, replacing a request still waiting. */
    void syncSoon(Clock::Duration delay);
    /** Forgets the account's data and cancels a requested synchronisation. */
    void reset();

Q_SIGNALS:
    /** A synchronisation ran to its end. */
    void synced();

private:
    QCoro::Task<> syncAfter(Clock::Duration delay, CancelToken cancel);

    Clock &m_clock;
    CancelToken m_pendingSync;
};
