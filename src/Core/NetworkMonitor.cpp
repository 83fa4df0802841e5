/*
 * Turns QNetworkInformation's state into five observable properties. A change signal leads to
 * readPlatform(), which takes a whole new reading, and apply() spreads it over setters that stay
 * silent when nothing changed. start() sets this going once; apply() can also be called directly
 * with any reading.
 */
#include "Core/NetworkMonitor.h"

using namespace Qt::StringLiterals;

using Reachability = QNetworkInformation::Reachability;
using TransportMedium = QNetworkInformation::TransportMedium;

NetworkMonitor::NetworkMonitor(QObject *parent)
    : QObject(parent)
{
}

NetworkMonitor &NetworkMonitor::shared()
{
    // The object belongs to the thread of the first call, and queued readings are delivered there.
    static auto *instance = new NetworkMonitor(); // never released, like the process's network
    return *instance;
}

void NetworkMonitor::start()
{
    if (m_started)
        return;
    // Set before the backend is loaded, so a failed load is not tried again by a later call.
    m_started = true;
    if (!QNetworkInformation::loadDefaultBackend() || !QNetworkInformation::instance()) {
        // Nothing can tell us otherwise: assume the network works rather than block every
        // feature behind an "offline" that nobody measured.
        apply(NetworkReading{Reachability::Online, TransportMedium::Unknown, false, false});
        return;
    }
    const QNetworkInformation *info = QNetworkInformation::instance();
    // Queued: each change reaches the main thread as an update of its own, in order.
    connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkMonitor::readPlatform,
            Qt::QueuedConnection);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkMonitor::readPlatform,
            Qt::QueuedConnection);
    connect(info, &QNetworkInformation::isMeteredChanged, this, &NetworkMonitor::readPlatform,
            Qt::QueuedConnection);
    // Called directly, so hasResolved is already true when start() returns. The connections come
    // first so that no change slips between them and this reading.
    readPlatform();
}

// Reads all three values afresh whichever signal came. Several queued changes may therefore yield
// the same reading, which the setters absorb.
void NetworkMonitor::readPlatform()
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return;
    apply(NetworkReading{info->reachability(), info->transportMedium(), info->isMetered(), false});
}

void NetworkMonitor::apply(const NetworkReading &reading)
{
    setIsOnline(isSatisfied(reading));
    setKind(describe(reading));
    setIsExpensive(reading.metered);
    setIsConstrained(reading.constrained);
    // Last, so a listener to hasResolvedChanged finds the other four up to date. A first reading
    // of online, unknown medium and not metered emits only kindChanged (empty to "Inconnu") and
    // this signal.
    setHasResolved(true);
}

bool NetworkMonitor::isSatisfied(const NetworkReading &reading)
{
    switch (reading.reachability) {
    case Reachability::Online:
    case Reachability::Site:
    case Reachability::Local:
    case Reachability::Unknown:
        return true;
    case Reachability::Disconnected:
        return false;
    }
    return true;
}

QString NetworkMonitor::describe(const NetworkReading &reading)
{
    // Checked before the medium: a disconnected reading over Wi-Fi gives "Hors ligne", not
    // "Wi-Fi".
    if (!isSatisfied(reading))
        return u"Hors ligne"_s;
    switch (reading.medium) {
    case TransportMedium::WiFi:
        return u"Wi-Fi"_s;
    case TransportMedium::Cellular:
        return u"Cellulaire"_s;
    case TransportMedium::Ethernet:
        return u"Filaire"_s;
    case TransportMedium::Bluetooth:
        return u"Autre"_s;
    case TransportMedium::Unknown:
        break;
    }
    return u"Inconnu"_s;
}

void NetworkMonitor::setIsOnline(bool isOnline)
{
    if (m_isOnline == isOnline)
        return;
    // Stored before the signal, so a slot that reads the property back gets the new value; the
    // other setters keep the same order.
    m_isOnline = isOnline;
    Q_EMIT isOnlineChanged();
}

void NetworkMonitor::setKind(const QString &kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
}

void NetworkMonitor::setIsExpensive(bool isExpensive)
{
    if (m_isExpensive == isExpensive)
        return;
    m_isExpensive = isExpensive;
    Q_EMIT isExpensiveChanged();
}

void NetworkMonitor::setIsConstrained(bool isConstrained)
{
    if (m_isConstrained == isConstrained)
        return;
    m_isConstrained = isConstrained;
    Q_EMIT isConstrainedChanged();
}

void NetworkMonitor::setHasResolved(bool hasResolved)
{
    if (m_hasResolved == hasResolved)
        return;
    m_hasResolved = hasResolved;
    Q_EMIT hasResolvedChanged();
}
