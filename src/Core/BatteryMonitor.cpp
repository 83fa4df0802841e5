#include "Core/BatteryMonitor.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>

#include <algorithm>

namespace {

const auto kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const auto kActiveProfile = QStringLiteral("ActiveProfile");

QVariant unwrap(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

std::vector<BatteryMonitor::ProfileService> BatteryMonitor::daemonServices()
{
    return {{QStringLiteral("org.freedesktop.UPower.PowerProfiles"), QStringLiteral("/org/freedesktop/UPower/PowerProfiles"),
             QStringLiteral("org.freedesktop.UPower.PowerProfiles")},
            {QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
             QStringLiteral("net.hadess.PowerProfiles")}};
}

BatteryMonitor::BatteryMonitor(QObject *parent)
    : QObject(parent)
{
}

BatteryMonitor::BatteryMonitor(const QDBusConnection &bus, std::vector<ProfileService> services, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_services(std::move(services))
{
    if (!m_bus.isConnected() || m_services.empty())
        return;
    auto *watcher = new QDBusServiceWatcher(this);
    watcher->setConnection(m_bus);
    for (const ProfileService &service : m_services) {
        watcher->addWatchedService(service.service);
        m_bus.connect(service.service, service.path, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QDBusMessage)));
    }
    // a daemon started or stopped after us: ask again from the first name
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { readProfile(0); });
    readProfile(0);
}

BatteryMonitor &BatteryMonitor::shared()
{
    // lives for the whole process
    static auto *instance = new BatteryMonitor(QDBusConnection::systemBus(), daemonServices());
    return *instance;
}

void BatteryMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    setIsCharging(true);
}

bool BatteryMonitor::isPowerSaver(const QVariant &profile)
{
    const QVariant inner = unwrap(profile);
    return inner.typeId() == QMetaType::QString && inner.toString() == u"power-saver";
}

void BatteryMonitor::readProfile(std::size_t index)
{
    if (index >= m_services.size()) {
        setIsLowPowerMode(false); // no daemon answers
        return;
    }
    const ProfileService &service = m_services[index];
    QDBusMessage get = QDBusMessage::createMethodCall(service.service, service.path, kPropertiesInterface,
                                                      QStringLiteral("Get"));
    get << service.interface << kActiveProfile;
    const quint64 serial = ++m_readSerial;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, index, serial](QDBusPendingCallWatcher *call) {
        if (serial == m_readSerial)
            onProfileRead(call, index);
        else
            call->deleteLater();
    });
}

void BatteryMonitor::onProfileRead(QDBusPendingCallWatcher *call, std::size_t index)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        readProfile(index + 1);
        return;
    }
    setIsLowPowerMode(isPowerSaver(reply.value().variant()));
}

void BatteryMonitor::onPropertiesChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString interface = arguments[0].toString();
    const bool ours = std::any_of(m_services.begin(), m_services.end(),
                                  [&](const ProfileService &service) { return service.interface == interface; });
    if (!ours)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments[1]);
    const auto found = changed.constFind(kActiveProfile);
    if (found != changed.constEnd())
        setIsLowPowerMode(isPowerSaver(*found));
    else if (arguments.size() >= 3 && qdbus_cast<QStringList>(arguments[2]).contains(kActiveProfile))
        readProfile(0); // announced as changed without its value
}

QVariant BatteryMonitor::drainPerHourValue() const
{
    return m_drainPerHour ? QVariant(*m_drainPerHour) : QVariant();
}

QVariant BatteryMonitor::timeToEmptyValue() const
{
    return m_timeToEmpty ? QVariant(*m_timeToEmpty) : QVariant();
}

void BatteryMonitor::setIsCharging(bool isCharging)
{
    if (m_isCharging == isCharging)
        return;
    m_isCharging = isCharging;
    Q_EMIT isChargingChanged();
}

void BatteryMonitor::setIsLowPowerMode(bool lowPower)
{
    if (m_isLowPowerMode == lowPower)
        return;
    m_isLowPowerMode = lowPower;
    Q_EMIT isLowPowerModeChanged();
}
