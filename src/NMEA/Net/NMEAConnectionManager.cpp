#include "NMEA/Net/NMEAConnectionManager.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/NetworkMonitor.h"
#include "NMEA/GPS/NMEANotifier.h"
#include "NMEA/GPS/NMEASourcePreferences.h"
#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Net/NMEAProbe.h"
#include "NMEA/Net/NMEASourceScoring.h"
#include "NMEA/Net/NMEATCPClient.h"
#include "NMEA/Net/NMEAUDPListener.h"
#include "NMEA/Store/BoatDataStore.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

#include <algorithm>
#include <cmath>

NMEAConnectionManager::NMEAConnectionManager(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_tcp(new NMEATCPClient(services.clock, this))
    , m_udp(new NMEAUDPListener(this))
{
    bindClients();
    m_wifiAvailable = services.network.isOnline();
    connect(&services.network, &NetworkMonitor::isOnlineChanged, this, &NMEAConnectionManager::onNetworkChanged);
}

NMEAConnectionManager::~NMEAConnectionManager()
{
    m_watchdogToken.cancel();
    m_aisShareToken.cancel();
    m_tcp->onReady = nullptr;
    m_udp->onReady = nullptr;
}

NMEAConnectionManager &NMEAConnectionManager::shared()
{
    // Never released, like the clock and the stores it uses: its sockets and loops end with the process.
    static QSettings *settings = new QSettings();
    static NMEAConnectionManager *instance = new NMEAConnectionManager(
        {BoatDataStore::shared(), Clock::shared(), NetworkMonitor::shared(), APIClient::shared(), *settings});
    return *instance;
}

QString NMEAConnectionManager::currentLabel() const
{
    if (!m_current)
        return {};
    return NMEATransports::label(m_current->transport) + u' ' + m_current->addressLabel();
}

void NMEAConnectionManager::connectTo(const NMEASourceCandidate &candidate)
{
    ++m_takeovers;
    connectInternal(candidate);
}

void NMEAConnectionManager::disconnect()
{
    ++m_takeovers;
    disconnectInternal();
    // stopped by the user: the link has no source any more, and the next connection starts afresh
    setCurrent(std::nullopt);
}

void NMEAConnectionManager::resetForTests()
{
    disconnect();
    setCurrent(std::nullopt);
    setReconnectCount(0);
}

void NMEAConnectionManager::connectInternal(const NMEASourceCandidate &candidate)
{
    NMEANotifier::requestAuthorization();
    if (m_intended && m_intended->id() == candidate.id() && m_state.isConnected())
        return;
    if (!m_current || m_current->id() != candidate.id()) {
        m_services.store.reset();
        m_aisParser.reset();
        m_msgCounter = 0;
        m_byteCounter = 0;
    }
    m_intended = candidate;
    setCurrent(candidate);
    setState(NMEAConnectionState::connecting());
    m_backoff = kInitialBackoff;
    setConnectedSince(std::nullopt);
    setReconnectCount(0);
    m_lastPacketMs.reset();
    startTransport();
    ensureWatchdog();
}

void NMEAConnectionManager::disconnectInternal()
{
    m_intended.reset();
    m_tcp->disconnectFromHost();
    m_udp->stop();
    m_udpBound = false;
    setState(NMEAConnectionState::disconnected());
    setConnectedSince(std::nullopt);
    setReceiving(false);
    m_watchdogToken.cancel();
    m_watchdogRunning = false;
    m_aisShareToken.cancel();
    m_aisShareRunning = false;
    m_aisShareBuffer.clear();
}

void NMEAConnectionManager::startTransport()
{
    if (!m_intended)
        return;
    m_lastAttemptMs = m_services.clock.monotonicMs();
    m_transportDown = false;
    ++m_transportStarts;
    if (m_intended->transport == NMEATransport::UDP) {
        m_tcp->disconnectFromHost();
        m_udpBound = false;
        m_udp->start(m_intended->port, m_intended->host);
    } else {
        m_udp->stop();
        m_tcp->connectTo(m_intended->host, m_intended->port);
    }
}

void NMEAConnectionManager::bindClients()
{
    m_tcp->onLines = [this](const QStringList &lines) { lineArrived(lines); };
    m_tcp->onReady = [this](bool ok) { transportReady(ok); };
    m_udp->onLines = [this](const QStringList &lines, const QString &sender) {
        Q_EMIT udpLinesReceived(lines, sender, m_udp->port());
        lineArrived(lines);
    };
    m_udp->onReady = [this](bool ok) {
        m_udpBound = ok;
        transportReady(ok);
    };
}

std::optional<quint16> NMEAConnectionManager::liveUDPPort() const
{
    if (!m_intended || m_intended->transport != NMEATransport::UDP || !m_udp->isBound())
        return std::nullopt;
    return m_udp->port();
}

void NMEAConnectionManager::lineArrived(const QStringList &lines)
{
    m_lastPacketMs = m_services.clock.monotonicMs();
    m_transportDown = false;
    ingest(lines);
}

void NMEAConnectionManager::transportReady(bool ok)
{
    if (!m_intended || ok)
        return; // a closed transport of our own disconnect(); a ready one waits for data
    // The connection is gone: the last packet, however young, no longer says the link is up.
    m_transportDown = true;
    if (m_state.isConnected())
        setState(NMEAConnectionState::reconnecting());
}

void NMEAConnectionManager::ensureWatchdog()
{
    if (m_watchdogRunning)
        return;
    m_watchdogRunning = true;
    m_watchdogToken = CancelToken();
    Async::spawn([](QPointer<NMEAConnectionManager> self, Clock &clock, CancelToken token) -> QCoro::Task<> {
        while (true) {
            co_await clock.sleep(kTick, token); // throws CancelledError once stopped
            if (!self)
                co_return;
            self->watchdogTick();
        }
    }(QPointer(this), m_services.clock, m_watchdogToken));
}

void NMEAConnectionManager::watchdogTick()
{
    BoatDataStore &store = m_services.store;
    store.setMessagesPerSecond(m_msgCounter);
    store.setBytesPerSecond(m_byteCounter);
    m_msgCounter = 0;
    m_byteCounter = 0;
    const NMEAInstant now = NMEAInstant::now(m_services.clock);
    store.pruneStale(now);

    const double silence = m_lastPacketMs ? double(now.monotonicMs - *m_lastPacketMs) / 1000.0
                                          : std::numeric_limits<double>::infinity();
    setReceiving(silence <= kLostSilence);
    if (!m_intended)
        return;

    if (silence <= kHealthySilence && !m_transportDown) {
        if (!m_state.isConnected()) {
            if (!m_connectedSince)
                setConnectedSince(m_services.clock.now());
            else
                setReconnectCount(m_reconnectCount + 1);
            if (m_state.kind() != NMEAConnectionState::Kind::Scanning)
                NMEASourcePreferences::remember(m_services.settings, *m_intended);
        }
        setState(NMEAConnectionState::connected());
        m_backoff = kInitialBackoff;
        return;
    }
    if (silence <= kLostSilence && !m_transportDown) {
        setState(NMEAConnectionState::connected());
        return;
    }
    if (m_state.kind() != NMEAConnectionState::Kind::Connecting)
        setState(NMEAConnectionState::reconnecting());
    if (m_intended->transport == NMEATransport::UDP && m_udpBound)
        return; // a bound listener waits for the gateway to send again
    const double sinceAttempt = m_lastAttemptMs ? double(now.monotonicMs - *m_lastAttemptMs) / 1000.0
                                                : std::numeric_limits<double>::infinity();
    if (m_wifiAvailable && sinceAttempt >= m_backoff) {
        startTransport();
        m_backoff = std::min(m_backoff * 2, kMaxBackoff);
    }
}

void NMEAConnectionManager::setReceiving(bool receiving)
{
    if (m_isReceiving == receiving)
        return;
    m_isReceiving = receiving;
    Q_EMIT isReceivingChanged();
    if (onReceivingChanged)
        onReceivingChanged(receiving);
}

void NMEAConnectionManager::onNetworkChanged()
{
    const bool old = m_wifiAvailable;
    m_wifiAvailable = m_services.network.isOnline();
    if (m_wifiAvailable && !old && m_intended)
        m_lastAttemptMs.reset(); // back on the network: a lost link may restart at once
}

NMEATestResult NMEAConnectionManager::probedResult(const NMEAProbe::Result &probed, std::chrono::milliseconds duration)
{
    NMEATestResult result;
    const auto heard = [](const QString &line) {
        return (line.startsWith(u'$') || line.startsWith(u'!')) && NMEAChecksum::isValid(line).value_or(true);
    };
    result.ok = std::any_of(probed.lines.begin(), probed.lines.end(), heard);
    const double seconds = std::max(double(duration.count()) / 1000.0, 1.0);
    result.messagesPerSecond = int(std::lround(double(probed.lines.size()) / seconds));
    if (result.ok)
        result.kinds = NMEASourceScoring::score(probed.lines, NMEATransport::TCP).kinds;
    if (!probed.host) {
        if (!probed.error)
            result.failure = NMEATestFailure::NoAnswer;
        else if (*probed.error == QAbstractSocket::ConnectionRefusedError)
            result.failure = NMEATestFailure::Refused;
        else if (*probed.error == QAbstractSocket::HostNotFoundError)
            result.failure = NMEATestFailure::HostNotFound;
        else if (*probed.error == QAbstractSocket::SocketTimeoutError)
            result.failure = NMEATestFailure::NoAnswer;
        else
            result.failure = NMEATestFailure::Unreachable;
    }
    return result;
}

QCoro::Task<NMEATestResult> NMEAConnectionManager::testConnection(NMEASourceCandidate candidate,
                                                                  std::chrono::milliseconds duration, CancelToken token)
{
    QPointer<NMEAConnectionManager> self(this);
    const std::optional<NMEASourceCandidate> previous = m_intended;
    // A TCP source other than the one in use is heard on a connection of its own: the live
    // link, the boat's data and the console stay as they are, whatever the test finds.
    if (candidate.transport == NMEATransport::TCP && !(previous && previous->id() == candidate.id())) {
        const NMEAProbe::Result probed = co_await NMEAProbe::probe(candidate.host, candidate.port, duration,
                                                                   m_services.clock);
        co_return probedResult(probed, duration);
    }
    connectInternal(candidate);
    setState(NMEAConnectionState::scanning());
    const quint64 takeovers = m_takeovers;
    Clock &clock = m_services.clock;
    try {
        co_await clock.sleep(duration, token);
    } catch (const CancelledError &) {
        // cut short: the result is read at once
    }
    if (!self)
        co_return NMEATestResult{};
    BoatDataStore &store = m_services.store;
    const NMEAInstant now = NMEAInstant::now(clock);
    NMEATestResult result;
    result.ok = store.lastValidAt() && now.secondsSince(*store.lastValidAt()) <= kLostSilence;
    result.messagesPerSecond = store.messagesPerSecond();
    result.kinds = store.availableKinds(kLostSilence, now);

    // A source saved, or a link stopped, while the test ran is the user's latest choice: keep it.
    if (m_takeovers != takeovers)
        co_return result;
    if (previous && previous->id() != candidate.id())
        connectInternal(*previous);
    else if (!previous)
        disconnectInternal();
    co_return result;
}

void NMEAConnectionManager::setState(const NMEAConnectionState &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void NMEAConnectionManager::setCurrent(const std::optional<NMEASourceCandidate> &current)
{
    if (m_current == current)
        return;
    m_current = current;
    Q_EMIT currentChanged();
}

void NMEAConnectionManager::setConnectedSince(const std::optional<QDateTime> &since)
{
    if (m_connectedSince == since)
        return;
    m_connectedSince = since;
    Q_EMIT connectedSinceChanged();
}

void NMEAConnectionManager::setReconnectCount(int count)
{
    if (m_reconnectCount == count)
        return;
    m_reconnectCount = count;
    Q_EMIT reconnectCountChanged();
}
