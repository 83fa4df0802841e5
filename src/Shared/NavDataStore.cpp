#include "Shared/NavDataStore.h"

#include "Core/Async.h"

#include <QtGui/QGuiApplication>

NavDataStore::NavDataStore(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

NavDataStore &NavDataStore::shared()
{
    static NavDataStore *instance = new NavDataStore(Clock::shared()); // lives as long as the process
    return *instance;
}

void NavDataStore::install(const StartRegistration &onStart, const ResetRegistration &onReset)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    onStart([](QString) -> QCoro::Task<> { co_await NavDataStore::shared().sync(); });
    onReset([] { NavDataStore::shared().reset(); });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, &shared(), [](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                NavDataStore::shared().syncSoon(kActivationSyncDelay);
        });
    }
}

QCoro::Task<> NavDataStore::sync()
{
    // The waypoint library and the active routes are not held here yet: a synchronisation
    // has nothing to exchange, and ends at once.
    Q_EMIT synced();
    co_return;
}

void NavDataStore::syncSoon(Clock::Duration delay)
{
    m_pendingSync.cancel();
    m_pendingSync = CancelToken();
    Async::spawn(syncAfter(delay, m_pendingSync));
}

QCoro::Task<> NavDataStore::syncAfter(Clock::Duration delay, CancelToken cancel)
{
    co_await m_clock.sleep(delay, cancel);
    co_await sync();
}

void NavDataStore::reset()
{
    m_pendingSync.cancel();
    m_pendingSync = CancelToken();
}
