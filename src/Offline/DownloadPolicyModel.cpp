#include "Offline/DownloadPolicyModel.h"

#include "Core/BatteryMonitor.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/DownloadPolicy.h"
#include "Engine/OfflineStore.h"

#include <cmath>

DownloadPolicyModel::DownloadPolicyModel(QObject *parent)
    : DownloadPolicyModel(NetworkMonitor::shared(), &BatteryMonitor::shared(), OfflineStore::shared(), parent)
{
}

DownloadPolicyModel::DownloadPolicyModel(NetworkMonitor &network, BatteryMonitor *battery, OfflineStore &offline,
                                         QObject *parent)
    : QObject(parent)
    , m_network(&network)
    , m_battery(battery)
    , m_offline(&offline)
{
    follow();
}

void DownloadPolicyModel::follow()
{
    connect(m_network, &NetworkMonitor::isOnlineChanged, this, &DownloadPolicyModel::bump);
    connect(m_network, &NetworkMonitor::isExpensiveChanged, this, &DownloadPolicyModel::bump);
    connect(m_network, &NetworkMonitor::isConstrainedChanged, this, &DownloadPolicyModel::bump);
    if (m_battery)
        connect(m_battery, &BatteryMonitor::isLowPowerModeChanged, this, &DownloadPolicyModel::bump);
    connect(m_offline, &OfflineStore::freeSpaceChanged, this, &DownloadPolicyModel::bump);
}

void DownloadPolicyModel::bump()
{
    ++m_revision;
    Q_EMIT factsChanged();
}

std::optional<qint64> DownloadPolicyModel::bytesOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // within the signed 64-bit range: 2^63 itself is not
    if (!ok || !std::isfinite(number) || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    return qint64(number);
}

QStringList DownloadPolicyModel::warnings(const QVariant &bytes) const
{
    if (!m_network || !m_offline)
        return {};
    return DownloadPolicy::warnings(bytesOf(bytes), DownloadPolicy::factsOf(*m_network, m_battery, m_offline->lastFreeSpace()));
}

QString DownloadPolicyModel::blockReason(const QVariant &bytes, bool large) const
{
    if (!m_network || !m_offline)
        return {};
    const DownloadPolicy::Facts facts = DownloadPolicy::factsOf(*m_network, m_battery, m_offline->lastFreeSpace());
    return DownloadPolicy::blockReason(bytesOf(bytes), large, ChartStore::wifiOnly(), facts).value_or(QString());
}
