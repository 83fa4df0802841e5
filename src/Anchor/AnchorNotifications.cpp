#include "Anchor/AnchorNotifications.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

namespace {

const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage notifyCall(const QString &method)
{
    return QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService, method);
}

} // namespace

AnchorNotifications &AnchorNotifications::shared()
{
    static auto *notifications = new AnchorDesktopNotifications();
    return *notifications;
}

AnchorDesktopNotifications::AnchorDesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

void AnchorDesktopNotifications::post(const QString &title, const QString &body, bool critical)
{
    QDBusMessage message = notifyCall(QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(critical ? 2 : 1)));
    hints.insert(QStringLiteral("category"), QStringLiteral("device"));
    hints.insert(QStringLiteral("x-pelorin-key"), QString::fromUtf16(kIdentifier));
    message << QStringLiteral("PelorinLink") << m_shownId << QString() << title << body << QStringList() << hints
            << qint32(0);
    const quint64 sequence = ++m_sequence;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, sequence] {
        watcher->deleteLater();
        const QDBusPendingReply<quint32> reply = *watcher;
        if (reply.isError())
            return;
        if (sequence != m_sequence) {
            // cleared (or replaced) while this one was on its way: it must not stay on screen,
            // unless it replaced the one shown or the one already closed, whose id it took
            if (reply.value() != m_shownId && reply.value() != m_closedId) {
                QDBusMessage close = notifyCall(QStringLiteral("CloseNotification"));
                close << reply.value();
                m_bus.asyncCall(close);
            }
            return;
        }
        m_shownId = reply.value();
    });
}

void AnchorDesktopNotifications::clear()
{
    ++m_sequence;
    closeShown();
}

void AnchorDesktopNotifications::closeShown()
{
    if (m_shownId == 0)
        return;
    QDBusMessage message = notifyCall(QStringLiteral("CloseNotification"));
    message << m_shownId;
    m_bus.asyncCall(message);
    m_closedId = m_shownId;
    m_shownId = 0;
}
