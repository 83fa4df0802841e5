/*
 * Asks the screen saver service for an inhibition and gives it back, without blocking on either
 * call. setHeld() records what is wanted; inhibit() sends the request and keeps the cookie from
 * the reply, which release() must send back. As the wish can change before the reply comes, the
 * reply handler checks m_held again.
 */
#include "Dashboard/ScreenSaverInhibitor.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace {

const QString kScreenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(service)
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    release();
}

void ScreenSaverInhibitor::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    if (held)
        inhibit();
    else
        release();
}

void ScreenSaverInhibitor::inhibit()
{
    // Held, let go and held again during one call sends no second request: the pending reply
    // serves the new hold.
    if (m_asking || m_cookie || !m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPath, kScreenSaverInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("PelorinLink") << QStringLiteral("Tableau de bord affiché");
    m_asking = true;
    // Parent and connection context are both this object, so the handler cannot run once it is
    // destroyed.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_asking = false;
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError())
            return; // no screen saver service: the display follows its own settings
        m_cookie = reply.value();
        Q_EMIT cookieChanged();
        // Let go while the call was under way: release at once.
        if (!m_held)
            release();
    });
}

void ScreenSaverInhibitor::release()
{
    // With a request still under way there is no cookie yet, and the reply handler does the
    // release.
    if (!m_cookie)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPath, kScreenSaverInterface, QStringLiteral("UnInhibit"));
    call << *m_cookie;
    m_bus.asyncCall(call);
    m_cookie.reset();
    Q_EMIT cookieChanged();
}
