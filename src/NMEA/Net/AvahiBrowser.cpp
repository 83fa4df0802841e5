/*
 * Finds NMEA services and their addresses by asking an Avahi daemon over D-Bus. Both entry points
 * first get a bus from avahiBus and return an empty result without one. browse creates one Avahi
 * browser for each type, lets an AvahiItemCollector gather the signals while it waits, then frees
 * the browsers and hands over the items. resolve turns one such item into an address and port.
 * Calls go through avahiCall, which suspends the coroutine, so the event loop keeps running and
 * can deliver the signals.
 */
#include "NMEA/Net/AvahiBrowser.h"

#include <QCoro/QCoroSignal>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusReply>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kAvahiService = u"org.freedesktop.Avahi"_s;
const QString kAvahiServer = u"org.freedesktop.Avahi.Server"_s;
const QString kAvahiBrowserInterface = u"org.freedesktop.Avahi.ServiceBrowser"_s;
constexpr int kAvahiAnyInterface = -1;
constexpr int kAvahiIPv4 = 0;

/** The bus when an Avahi daemon is on it; none otherwise, without starting one. */
std::optional<QDBusConnection> avahiBus(const QDBusConnection &bus)
{
    // bus.interface() is null without a connection, so it is tested before it is used.
    if (!bus.isConnected() || !bus.interface())
        return std::nullopt;
    // This only asks whether the name has an owner; calling the service itself could make the bus
    // start it.
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kAvahiService);
    if (!registered.isValid() || !registered.value())
        return std::nullopt;
    return bus;
}

// The parameters are taken by value because the coroutine outlives the caller's expression. A
// timeout or D-Bus error comes back as an error message, not as an exception, so callers must
// check the reply's type.
QCoro::Task<QDBusMessage> avahiCall(QDBusConnection bus, QDBusMessage message, int timeoutMs)
{
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(message, timeoutMs));
    // A call that has already finished needs no wait for the signal.
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

} // namespace

AvahiItemCollector::AvahiItemCollector(QStringList types, QObject *parent)
    : QObject(parent)
    , m_types(std::move(types))
{
}

void AvahiItemCollector::itemNew(int interfaceIndex, int protocol, const QString &name, const QString &type,
                                 const QString &domain, uint)
{
    // The subscription names no object path, so items from other browsers on the same connection
    // can arrive here as well.
    if (!m_types.contains(type))
        return;
    NMEANetworkScanner::AnnouncedService service{interfaceIndex, protocol, name, type, domain};
    if (std::find(m_items.begin(), m_items.end(), service) == m_items.end())
        m_items.push_back(std::move(service));
}

namespace AvahiBrowser {

QCoro::Task<std::vector<NMEANetworkScanner::AnnouncedService>> browse(QStringList types, std::chrono::milliseconds window,
                                                                      Clock &clock, CancelToken token,
                                                                      QDBusConnection systemBus)
{
    const std::optional<QDBusConnection> bus = avahiBus(systemBus);
    if (!bus)
        co_return {};
    auto collector = std::make_unique<AvahiItemCollector>(types);
    // Subscribed before the browsers exist: Avahi may announce what it knows at once.
    QDBusConnection connection = *bus;
    // The slot is matched by its text at run time: a change to itemNew's parameters must be
    // repeated here and in the disconnect below, and the compiler will not notice a mismatch.
    connection.connect(kAvahiService, QString(), kAvahiBrowserInterface, u"ItemNew"_s, collector.get(),
                       SLOT(itemNew(int, int, QString, QString, QString, uint)));
    QList<QDBusObjectPath> browsers;
    for (const QString &type : types) {
        QDBusMessage call = QDBusMessage::createMethodCall(kAvahiService, u"/"_s, kAvahiServer, u"ServiceBrowserNew"_s);
        // D-Bus arguments are typed by their C++ type, so the flags must be a uint; a plain 0
        // would be sent as a signed int.
        call << kAvahiAnyInterface << kAvahiIPv4 << type << QString() << uint(0);
        const QDBusMessage reply = co_await avahiCall(connection, call, int(window.count()));
        // A type whose browser could not be created is skipped, and the others still run.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            browsers.append(reply.arguments().constFirst().value<QDBusObjectPath>());
    }
    // The window starts after the browsers were requested; items signalled during those calls are
    // kept too. Catching the cancellation here lets the cleanup below run in both cases.
    try {
        co_await clock.sleep(window, token);
    } catch (const CancelledError &) {
        // cut short: what was found so far
    }
    // Sent without waiting for the replies, as nothing below depends on them.
    for (const QDBusObjectPath &path : browsers)
        connection.asyncCall(QDBusMessage::createMethodCall(kAvahiService, path.path(), kAvahiBrowserInterface, u"Free"_s));
    connection.disconnect(kAvahiService, QString(), kAvahiBrowserInterface, u"ItemNew"_s, collector.get(),
                          SLOT(itemNew(int, int, QString, QString, QString, uint)));
    // items() returns a reference into the collector, so the list is copied out before the
    // collector is destroyed.
    co_return collector->items();
}

QCoro::Task<std::optional<NMEANetworkScanner::ResolvedService>> resolve(NMEANetworkScanner::AnnouncedService service,
                                                                        std::chrono::milliseconds timeout,
                                                                        QDBusConnection systemBus)
{
    const std::optional<QDBusConnection> bus = avahiBus(systemBus);
    if (!bus)
        co_return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kAvahiService, u"/"_s, kAvahiServer, u"ResolveService"_s);
    call << service.interfaceIndex << service.protocol << service.name << service.type << service.domain << kAvahiIPv4
         << uint(0);
    const QDBusMessage reply = co_await avahiCall(*bus, call, int(timeout.count()));
    // (interface, protocol, name, type, domain, host, aprotocol, address, port, txt, flags)
    const QList<QVariant> values = reply.arguments();
    // Nine values are the least that allow reading the address at index 7 and the port at index 8.
    if (reply.type() != QDBusMessage::ReplyMessage || values.size() < 9)
        co_return std::nullopt;
    bool ok = false;
    const uint port = values[8].toUInt(&ok);
    const QString address = values[7].toString();
    // Port 0 cannot be connected to, and a larger value than 65535 would be cut by the quint16
    // conversion.
    if (!ok || port == 0 || port > 0xFFFF || address.isEmpty())
        co_return std::nullopt;
    co_return NMEANetworkScanner::ResolvedService{address, quint16(port)};
}

} // namespace AvahiBrowser
