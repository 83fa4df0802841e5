#include "Core/BatteryMonitor.h"

BatteryMonitor::BatteryMonitor(QObject *parent)
    : QObject(parent)
{
}

BatteryMonitor &BatteryMonitor::shared()
{
    static auto *instance = new BatteryMonitor(); // lives for the whole process
    return *instance;
}

void BatteryMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    setIsCharging(true);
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
