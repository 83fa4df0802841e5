/*
 * Plays a power profile service on the session bus, so that a BatteryMonitor can be pointed at it
 * by the address from service(). registerOnBus() has to succeed first, since it sets the
 * connection that the other bus calls use.
 */
#include "Support/FakePowerProfiles.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusMessage>

bool FakePowerProfiles::registerOnBus()
{
    m_bus = QDBusConnection::sessionBus();
    if (!m_bus.isConnected())
        return false;
    // The object goes up before the name, so whoever sees the name finds the object there.
    if (!m_bus.registerObject(QString::fromUtf16(kPath), this, QDBusConnection::ExportAllProperties))
        return false;
    if (m_bus.registerService(serviceName()))
        return true;
    m_bus.unregisterObject(QString::fromUtf16(kPath));
    return false;
}

void FakePowerProfiles::unregisterFromBus()
{
    if (!m_bus.isConnected())
        return;
    m_bus.unregisterService(serviceName());
    m_bus.unregisterObject(QString::fromUtf16(kPath));
}

QString FakePowerProfiles::serviceName(const char *suffix)
{
    // The process id keeps test processes running side by side from claiming one name.
    return QStringLiteral("com.pelorinlink.test.PowerProfiles%1%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QLatin1String(suffix));
}

BatteryMonitor::ProfileService FakePowerProfiles::service(const char *suffix)
{
    return {serviceName(suffix), QString::fromUtf16(kPath), QString::fromUtf16(kInterface)};
}

bool FakePowerProfiles::announce(const QString &newProfile, bool withValue)
{
    // Set before the signal, so a reader who reacts by fetching the property gets the new value.
    profile = newProfile;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromUtf16(kPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    QVariantMap changed;
    QStringList invalidated;
    if (withValue)
        changed.insert(QStringLiteral("ActiveProfile"), newProfile);
    else
        invalidated << QStringLiteral("ActiveProfile");
    signal << QString::fromUtf16(kInterface) << changed << invalidated;
    return m_bus.send(signal);
}
