/*
 * Ties the navigation store to the life of the app, once per process: a sync on start, a clean-up
 * when the account store resets, and a delayed sync each time the app becomes active.
 */
#include "Account/AuthStore.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavRouteState.h"

#include <QtGui/QGuiApplication>

void NavDataStore::install(const StartRegistration &onStart)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    onStart([](QString) -> QCoro::Task<> { co_await NavDataStore::shared().sync(); });
    AuthStore::shared().onReset([] {
        NavDataStore::shared().reset();
        NavRouteState::shared().setDetailRouteId(std::nullopt);
        NavRouteState::shared().setRelaunch(std::nullopt);
        NavDataLayer::shared().cancelEditing();
    });
    // With a plain QCoreApplication the cast gives null, and no sync on activation is connected.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                NavDataStore::shared().syncSoon(kActivationSyncDelay);
        });
    }
}
