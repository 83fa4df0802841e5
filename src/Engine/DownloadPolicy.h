#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class BatteryMonitor;
class NetworkMonitor;

/**
 * The rules every offline download follows, charts and weather alike: whether it may start and
 * what to warn about before it does. Pure: the caller hands in the facts as they stand (network,
 * free space, low power), so that the chart store and the weather downloads share one rule.
 */
namespace DownloadPolicy {

/** What the rules look at, read by the caller at the moment of the question. */
struct Facts
{
    bool online = true;
    /** A cellular or shared connection. */
    bool expensive = false;
    /** A low-data mode. */
    bool constrained = false;
    bool lowPower = false;
    /** Free bytes of the offline storage's volume; none when unknown. */
    std::optional<qint64> freeSpace;
};

/**
 * The facts as they stand: online, expensive and constrained from `network`, low power from
 * `battery` (none: not low power) and the given free-space reading (the offline store's last).
 */
[[nodiscard]] Facts factsOf(const NetworkMonitor &network, const BatteryMonitor *battery,
                            std::optional<qint64> freeSpace);
/** True when the Wi-Fi-only switch keeps this download off the current network. */
[[nodiscard]] bool refusesNetwork(bool wifiOnly, bool large, const Facts &facts);
/**
 * Why a download of `bytes` (none when unmeasured) may not start, or none: offline first, then
 * the Wi-Fi-only switch for a large one, then too little free space.
 */
[[nodiscard]] std::optional<QString> blockReason(std::optional<qint64> bytes, bool large, bool wifiOnly,
                                                 const Facts &facts);
/** The sentences to show before a download, in order: costly network, low data, low power, little space left. */
[[nodiscard]] QStringList warnings(std::optional<qint64> bytes, const Facts &facts);

} // namespace DownloadPolicy
