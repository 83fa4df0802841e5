#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkInterface>

#include <optional>
#include <vector>

/**
 * Which local IPv4 network this computer sits on and which neighbours on it are worth
 * probing for an NMEA gateway. Reads the system's interface list only: no socket, no
 * state. Every function also takes the list as an argument, so the scanner's tests can
 * hand it one of their own. Main thread.
 */
namespace LocalNetwork {

/** The chosen interface: its own IPv4 address and its mask, both dotted text. */
struct Interface
{
    QString address;
    QString netmask;
    friend bool operator==(const Interface &, const Interface &) = default;
};

/** One IPv4 address of one system interface, in the system's order. */
struct SystemEntry
{
    QString name;
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    bool up = false;
    bool loopback = false;
    QHostAddress address;
    /** Null when the system gives no mask. */
    QHostAddress netmask;
};

/** The preferred host offsets from the network address, in order. */
inline constexpr quint32 kPreferredOffsets[] = {1, 2, 4, 10, 20, 100, 254};
/** Stands in for a missing mask. */
inline constexpr auto kDefaultNetmask = "255.255.255.0";

/** The system's interface addresses, one entry per address, in the system's order. */
[[nodiscard]] std::vector<SystemEntry> systemEntries();

/**
 * The local network interface: the first up, non-loopback IPv4 entry of a Wi-Fi interface,
 * else of an Ethernet one, else the first with a private or link-local address; none
 * without one.
 */
[[nodiscard]] std::optional<Interface> wifiInterface(const std::vector<SystemEntry> &entries = systemEntries());

/**
 * The neighbours of `interface` to probe, at most `limit`, preferred offsets first and the
 * rest ascending; never outside the own /24 block nor the network, never the own address.
 * Empty when the numbers give no usable range.
 */
[[nodiscard]] QStringList hostsToScan(const Interface &interface, int limit);
/** The same for the chosen interface; empty without one. */
[[nodiscard]] QStringList hostsToScan(int limit, const std::vector<SystemEntry> &entries = systemEntries());

/** Whether dotted text is a private (10/8, 172.16/12, 192.168/16) or link-local (169.254/16) IPv4 address. */
[[nodiscard]] bool isPrivate(const QString &address);

} // namespace LocalNetwork
