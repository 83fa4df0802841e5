#pragma once

#include "Core/CancelToken.h"
#include "Core/Clock.h"
#include "NMEA/Net/NMEANetworkScanner.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>
#include <QtCore/QStringList>

#include <chrono>
#include <optional>
#include <vector>

/**
 * Services announced on the local network, through the Avahi daemon over the system D-Bus.
 * Where no daemon runs (or no system bus), browsing finds nothing and says nothing; the
 * daemon is never started for us. IPv4 only, like the rest of the scan. Main thread.
 */
namespace AvahiBrowser {

/** The NMEA service types browsed, in order. */
inline const QStringList kServiceTypes{QStringLiteral("_nmea-0183._tcp"), QStringLiteral("_nmea._tcp"),
                                       QStringLiteral("_navdata._tcp"), QStringLiteral("_signalk-tcp._tcp")};

/**
 * The services of `types` seen within `window`, in order of discovery, once each; the wait
 * ends early on `token`. `bus` is where the daemon is looked for: the system bus.
 */
[[nodiscard]] QCoro::Task<std::vector<NMEANetworkScanner::AnnouncedService>>
browse(QStringList types, std::chrono::milliseconds window, Clock &clock, CancelToken token,
       QDBusConnection bus = QDBusConnection::systemBus());
/** The IPv4 address and port of `service`; none when Avahi cannot tell within `timeout`. */
[[nodiscard]] QCoro::Task<std::optional<NMEANetworkScanner::ResolvedService>>
resolve(NMEANetworkScanner::AnnouncedService service, std::chrono::milliseconds timeout,
        QDBusConnection bus = QDBusConnection::systemBus());

} // namespace AvahiBrowser

/** Receives the browsers' ItemNew signals of one browse and keeps each service once. */
class AvahiItemCollector : public QObject
{
    Q_OBJECT

public:
    explicit AvahiItemCollector(QStringList types, QObject *parent = nullptr);
    [[nodiscard]] const std::vector<NMEANetworkScanner::AnnouncedService> &items() const { return m_items; }

public Q_SLOTS:
    void itemNew(int interfaceIndex, int protocol, const QString &name, const QString &type, const QString &domain,
                 uint flags);

private:
    QStringList m_types;
    std::vector<NMEANetworkScanner::AnnouncedService> m_items;
};
