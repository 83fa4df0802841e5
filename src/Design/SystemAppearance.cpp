/*
 * Settles one dark flag from two sources, the portal's setting and the application palette, with
 * the portal winning while it states a choice. The constructor seeds the flag from the palette,
 * then subscribes to changes and asks for the current value without blocking. The reply, change
 * signals and palette events lead to update(), which notifies only when the flag really differs.
 */
#include "Design/SystemAppearance.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace {

const auto kService = QStringLiteral("org.freedesktop.portal.Desktop");
const auto kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const auto kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const auto kGroup = QStringLiteral("org.freedesktop.appearance");
const auto kKey = QStringLiteral("color-scheme");

bool paletteIsDark()
{
    // Lightness runs from 0 to 255, so 128 splits it in half: a window colour of #202020 has
    // lightness 32 and counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

/** The value inside the variants that portals wrap it in (Read adds one level). */
QVariant unwrap(QVariant value)
{
    // A loop, so that differing depths of wrapping end as the same plain value.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

SystemAppearance::SystemAppearance(QObject *parent)
    : SystemAppearance(QDBusConnection::sessionBus(), parent)
{
}

SystemAppearance::SystemAppearance(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_dark(paletteIsDark())
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (m_bus.isConnected())
        watchPortal();
}

SystemAppearance &SystemAppearance::shared()
{
    // The QPointer turns null when the application deletes its child, so a later call builds a new
    // instance instead of using a dangling one.
    static QPointer<SystemAppearance> instance;
    if (!instance)
        instance = new SystemAppearance(QCoreApplication::instance());
    return *instance;
}

std::optional<bool> SystemAppearance::darkFromPortal(uint value)
{
    switch (value) {
    case 1: return true;
    case 2: return false;
    default: return std::nullopt;
    }
}

bool SystemAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::watchPortal()
{
    // Subscribed before the read is sent, so a change made in between is not missed.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &SystemAppearance::onReadFinished);
}

void SystemAppearance::onReadFinished(QDBusPendingCallWatcher *call)
{
    // Deferred, because this slot runs inside the watcher's own signal.
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError())
        return; // no portal, or one without the setting: the palette decides
    applyPortalValue(reply.value().variant());
}

void SystemAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal reports other settings too, so group and key must both match.
    if (arguments.size() == 3 && arguments[0].toString() == kGroup && arguments[1].toString() == kKey)
        applyPortalValue(arguments[2]);
}

void SystemAppearance::applyPortalValue(const QVariant &value)
{
    const QVariant inner = unwrap(value);
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    // A value that is no number clears the portal's choice just as 0 does: after 1 and then 0,
    // update() goes back to the palette.
    m_portalDark = ok ? darkFromPortal(scheme) : std::nullopt;
    update();
}

void SystemAppearance::update()
{
    const bool dark = m_portalDark.value_or(paletteIsDark());
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}
