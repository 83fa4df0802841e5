#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <functional>
#include <vector>

class AuthStore;
class PreferencesStore;
class TelemetryStore;

/**
 * The work that runs each time a signed-in session begins for a vessel: the telemetry store
 * follows the vessel, the account preferences load (and are fetched again while the session
 * lasts, and when the window comes forward), then every registered start hook runs in
 * registration order with the vessel id. Main thread only.
 */
class AppSession : public QObject
{
    Q_OBJECT

public:
    /** A start hook: awaited with the vessel id; reports its own problems in its own store. */
    using StartHook = std::function<QCoro::Task<>(QString vesselId)>;

    AppSession(AuthStore &auth, TelemetryStore &telemetry, PreferencesStore &preferences, QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static AppSession &shared();

    /** Appends a hook; hooks are never removed. */
    void onStart(StartHook hook);

    /**
     * Registers, on the first call, the reset handler that clears the telemetry and the
     * preferences; then, when a vessel is selected, starts the telemetry for it, awaits the
     * preferences and awaits each hook in turn. Never throws.
     */
    QCoro::Task<> start();

private:
    AuthStore &m_auth;
    TelemetryStore &m_telemetry;
    PreferencesStore &m_preferences;
    std::vector<StartHook> m_startHandlers;
    bool m_registered = false;
};
