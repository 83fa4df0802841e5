#include "App/AppSession.h"

#include "Account/AuthStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>

AppSession::AppSession(AuthStore &auth, TelemetryStore &telemetry, PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_telemetry(telemetry)
    , m_preferences(preferences)
{
}

AppSession &AppSession::shared()
{
    static AppSession *instance = new AppSession(AuthStore::shared(), TelemetryStore::shared(), PreferencesStore::shared());
    return *instance;
}

void AppSession::onStart(StartHook hook)
{
    m_startHandlers.push_back(std::move(hook));
}

QCoro::Task<> AppSession::start()
{
    if (!m_registered) {
        m_registered = true;
        TelemetryStore *telemetry = &m_telemetry;
        PreferencesStore *preferences = &m_preferences;
        m_auth.onReset([telemetry, preferences] {
            telemetry->reset();
            preferences->reset();
        });
        // What another device changed shows when the window comes forward, not a poll later.
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::applicationStateChanged, this, [preferences](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && preferences->isLoaded())
                    preferences->refresh();
            });
        }
    }
    if (!m_auth.selectedVessel())
        co_return;
    // The id of the vessel selected now: a switch meanwhile starts its own run.
    const QString vesselId = m_auth.selectedVessel()->id;
    m_telemetry.start(vesselId);
    const QPointer<AppSession> self(this);
    co_await m_preferences.load();
    if (!self)
        co_return;
    m_preferences.follow();
    // Read after the load: a hook registered meanwhile runs in this session too.
    const auto hooks = m_startHandlers;
    for (const StartHook &hook : hooks)
        co_await hook(vesselId);
}
