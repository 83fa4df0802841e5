/*
 * Picks the local IPv4 interface and lists the neighbouring addresses to probe. systemEntries
 * flattens the system's interfaces into plain entries, wifiInterface chooses one of them, and
 * hostsToScan computes the range from its address and mask. Addresses are folded into 32-bit
 * numbers for the arithmetic and turned back into dotted text at the end.
 */
#include "NMEA/Net/LocalNetwork.h"

#include <algorithm>

namespace LocalNetwork {

namespace {

/** The decimal numbers of dotted text, pieces that are not numbers dropped. */
std::vector<quint32> localNetDottedNumbers(const QString &text)
{
    std::vector<quint32> numbers;
    for (const QString &piece : text.split(u'.', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = piece.toUInt(&ok, 10);
        // Dropping a bad piece lowers the count, and both callers require four numbers:
        // "192.168.a.1" yields three and is refused.
        if (ok)
            numbers.push_back(value);
    }
    return numbers;
}

/** Four numbers folded into one address; none unless there are four or the fold overflows. */
std::optional<quint32> localNetFold(const QString &text)
{
    const std::vector<quint32> numbers = localNetDottedNumbers(text);
    if (numbers.size() != 4)
        return std::nullopt;
    quint64 folded = 0;
    for (const quint32 number : numbers)
        folded = (folded << 8) + number;
    if (folded > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(folded);
}

QString localNetDotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

} // namespace

std::vector<SystemEntry> systemEntries()
{
    std::vector<SystemEntry> entries;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            entries.push_back({iface.name(), iface.type(), flags.testFlag(QNetworkInterface::IsUp),
                               flags.testFlag(QNetworkInterface::IsLoopBack), entry.ip(), entry.netmask()});
        }
    }
    return entries;
}

bool isPrivate(const QString &address)
{
    const std::vector<quint32> n = localNetDottedNumbers(address);
    if (n.size() != 4)
        return false;
    // Clearing the low four bits maps 16 to 31 onto 16, so 172.20 passes and 172.32 does not.
    return n[0] == 10 || (n[0] == 172 && (n[1] & ~0xFu) == 16) || (n[0] == 192 && n[1] == 168)
        || (n[0] == 169 && n[1] == 254);
}

std::optional<Interface> wifiInterface(const std::vector<SystemEntry> &entries)
{
    std::optional<Interface> ethernet;
    std::optional<Interface> fallback;
    for (const SystemEntry &entry : entries) {
        if (!entry.up || entry.loopback || entry.address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString address = entry.address.toString();
        const QString netmask = entry.netmask.protocol() == QAbstractSocket::IPv4Protocol
            ? entry.netmask.toString()
            : QString::fromLatin1(kDefaultNetmask);
        const Interface found{address, netmask};
        // Wi-Fi ends the search at once, while the other candidates are only remembered, because a
        // Wi-Fi entry may still follow. Neither Wi-Fi nor Ethernet needs a private address; the
        // fallback does.
        if (entry.type == QNetworkInterface::Wifi)
            return found;
        if (entry.type == QNetworkInterface::Ethernet && !ethernet)
            ethernet = found;
        if (!fallback && isPrivate(address))
            fallback = found;
    }
    return ethernet ? ethernet : fallback;
}

QStringList hostsToScan(const Interface &interface, int limit)
{
    const std::optional<quint32> own = localNetFold(interface.address);
    const std::optional<quint32> mask = localNetFold(interface.netmask);
    if (!own || !mask || limit <= 0)
        return {};
    // 64-bit arithmetic: a range that leaves the 32-bit space gives nothing rather than wrapping.
    const qint64 network = *own & *mask;
    // The highest address of the network is its broadcast address, so the last host is one below
    // it.
    const qint64 last = qint64(*own | ~*mask) - 1;
    const qint64 block = *own & 0xFFFFFF00u;
    const qint64 first = std::max(network + 1, block + 1);
    const qint64 end = std::min(last, block + 254);
    if (end < first || first > 0xFFFFFFFFll || end < 0)
        return {};

    std::vector<quint32> hosts;
    for (qint64 host = first; host <= end && hosts.size() < size_t(limit); ++host) {
        // The own address is skipped without using up a place in the limit.
        if (host != *own)
            hosts.push_back(quint32(host));
    }
    // The rank is the position in kPreferredOffsets, or the array's length for other hosts. These
    // all tie, and the stable sort leaves them ascending.
    const auto rank = [network](quint32 host) {
        const auto *at = std::find(std::begin(kPreferredOffsets), std::end(kPreferredOffsets), qint64(host) - network);
        return at - std::begin(kPreferredOffsets);
    };
    std::stable_sort(hosts.begin(), hosts.end(), [&rank](quint32 a, quint32 b) { return rank(a) < rank(b); });

    QStringList list;
    list.reserve(qsizetype(hosts.size()));
    for (const quint32 host : hosts)
        list.append(localNetDotted(host));
    return list;
}

QStringList hostsToScan(int limit, const std::vector<SystemEntry> &entries)
{
    const std::optional<Interface> interface = wifiInterface(entries);
    return interface ? hostsToScan(*interface, limit) : QStringList{};
}

} // namespace LocalNetwork
