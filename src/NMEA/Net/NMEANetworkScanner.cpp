#include "NMEA/Net/NMEANetworkScanner.h"

#include "NMEA/Net/AvahiBrowser.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Net/NMEAProbe.h"
#include "NMEA/Net/NMEAUDPListener.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <coroutine>

using namespace Qt::StringLiterals;

/** The TCP targets of one scan and the probes running on them. */
struct NMEANetworkScanner::ProbeRound
{
    std::vector<Target> targets;
    size_t next = 0;
    int running = 0;
    Generation::Ticket ticket = 0;
    CancelToken token;
    /** The scan waiting for the last probe to end. */
    std::coroutine_handle<> waiter;
};

namespace {

/**
 * Suspends the scan until every probe of its round has ended. Not an aggregate: GCC 12
 * destroys a member of an aggregate made inside a co_await expression twice, which would
 * release the round once too often.
 */
struct ScannerRoundAwaiter
{
    explicit ScannerRoundAwaiter(std::shared_ptr<NMEANetworkScanner::ProbeRound> probeRound)
        : round(std::move(probeRound))
    {
    }
    std::shared_ptr<NMEANetworkScanner::ProbeRound> round;
    [[nodiscard]] bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle) const noexcept;
    void await_resume() const noexcept {}
};

QString scannerStepText(NMEANetworkScanner::Step step)
{
    switch (step) {
    case NMEANetworkScanner::LocalNetworkStep: return QCoreApplication::translate("NMEANetworkScanner", "Réseau local disponible");
    case NMEANetworkScanner::UDPStep: return QCoreApplication::translate("NMEANetworkScanner", "Écoute UDP démarrée");
    case NMEANetworkScanner::GatewaysStep: return QCoreApplication::translate("NMEANetworkScanner", "Passerelles connues");
    case NMEANetworkScanner::SweepStep: return QCoreApplication::translate("NMEANetworkScanner", "Scan du réseau local");
    case NMEANetworkScanner::ServicesStep: return QCoreApplication::translate("NMEANetworkScanner", "Bonjour / mDNS");
    }
    return {};
}

} // namespace

bool ScannerRoundAwaiter::await_ready() const noexcept
{
    return round->running == 0;
}

void ScannerRoundAwaiter::await_suspend(std::coroutine_handle<> handle) const noexcept
{
    round->waiter = handle;
}

NMEANetworkScanner::Network NMEANetworkScanner::Network::system()
{
    Network network;
    network.interfaces = [] { return LocalNetwork::systemEntries(); };
    network.presets = NMEAGatewayPreset::all();
    network.udpPorts = NMEAGatewayPreset::knownPorts(network.presets);
    network.subnetPorts.assign(std::begin(NMEASourceScoring::kSubnetPorts), std::end(NMEASourceScoring::kSubnetPorts));
    network.serviceTypes = AvahiBrowser::kServiceTypes;
    network.browse = [](QStringList types, std::chrono::milliseconds window, CancelToken token) {
        return AvahiBrowser::browse(std::move(types), window, Clock::shared(), std::move(token));
    };
    network.resolve = [](AnnouncedService service, std::chrono::milliseconds timeout) {
        return AvahiBrowser::resolve(std::move(service), timeout);
    };
    return network;
}

std::optional<NMEANetworkScanner::Network> NMEANetworkScanner::Network::fromTargetList(const QString &text)
{
    Network network;
    network.interfaces = [] { return std::vector<LocalNetwork::SystemEntry>{}; };
    for (const QString &raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        const qsizetype colon = item.lastIndexOf(u':');
        if (colon <= 0)
            continue;
        bool ok = false;
        const quint16 port = item.mid(colon + 1).toUShort(&ok);
        if (!ok || port == 0)
            continue;
        const QString host = item.left(colon);
        if (host == u"udp"_s)
            network.udpPorts.push_back(port);
        else
            network.targets.emplace_back(host, port);
    }
    if (network.udpPorts.empty() && network.targets.empty())
        return std::nullopt;
    return network;
}

NMEANetworkScanner::Network NMEANetworkScanner::Network::fromEnvironment()
{
    const QString text = qEnvironmentVariable(kTargetsVariable);
    if (std::optional<Network> network = fromTargetList(text))
        return std::move(*network);
    return system();
}

NMEANetworkScanner::NMEANetworkScanner(Network network, Services services, QObject *parent)
    : QObject(parent)
    , m_network(std::move(network))
    , m_services(services)
{
}

NMEANetworkScanner::~NMEANetworkScanner()
{
    m_scanToken.cancel();
    stopUDPListeners();
}

NMEANetworkScanner &NMEANetworkScanner::shared()
{
    static NMEANetworkScanner *instance =
        new NMEANetworkScanner(Network::fromEnvironment(), {Clock::shared(), &NMEAConnectionManager::shared()});
    return *instance;
}

void NMEANetworkScanner::scan()
{
    if (m_isScanning)
        return;
    m_generation.bump();
    m_scanToken = CancelToken();
    setScanning(true);
    Async::spawn(runScan(m_generation.ticket(), m_scanToken));
}

void NMEANetworkScanner::cancel()
{
    m_scanToken.cancel();
    stopUDPListeners();
    setScanning(false);
}

QList<quint16> NMEANetworkScanner::listenedPorts() const
{
    QList<quint16> ports;
    for (const NMEAUDPListener *listener : m_udpListeners) {
        if (listener->isBound())
            ports.append(listener->port());
    }
    return ports;
}

QCoro::Task<> NMEANetworkScanner::runScan(Generation::Ticket ticket, CancelToken token)
{
    const QPointer<NMEANetworkScanner> self(this);
    Clock &clock = m_services.clock;
    setResults({});
    setDevicesChecked(0);
    m_udpCollected.clear();
    m_udpEvaluated = false;
    const std::vector<LocalNetwork::SystemEntry> entries =
        m_network.interfaces ? m_network.interfaces() : std::vector<LocalNetwork::SystemEntry>{};
    m_steps.clear();
    for (const Step step : {LocalNetworkStep, UDPStep, GatewaysStep, SweepStep, ServicesStep})
        m_steps.push_back({QUuid::createUuid(), scannerStepText(step), false});
    m_steps[LocalNetworkStep].done = LocalNetwork::wifiInterface(entries).has_value();
    Q_EMIT stepsChanged();

    startUDPListeners();
    mark(UDPStep);
    try {
        co_await clock.sleep(kUDPWindow, token);
    } catch (const CancelledError &) {
        // a cancelled scan goes on at once with what it heard
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    finalizeUDP();

    std::vector<Target> targets = NMEASourceScoring::udpSenderTargets(m_udpCollected, m_network.subnetPorts);
    targets.insert(targets.end(), m_network.targets.begin(), m_network.targets.end());
    const std::vector<Target> more = NMEASourceScoring::tcpTargets(
        LocalNetwork::hostsToScan(254, entries), m_network.presets, m_network.subnetPorts);
    targets.insert(targets.end(), more.begin(), more.end());
    co_await runTCPProbes(std::move(targets), ticket, token);
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    mark(GatewaysStep);
    mark(SweepStep);
    stopUDPListeners();

    co_await browseServices(ticket, token);
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    mark(ServicesStep);
    std::vector<NMEASourceCandidate> sorted = m_results;
    NMEASourceScoring::sortResults(sorted);
    setResults(std::move(sorted));
    setScanning(false);
}

void NMEANetworkScanner::startUDPListeners()
{
    stopUDPListeners();
    NMEAConnectionManager *link = m_services.link;
    m_sharedPort = link ? link->liveUDPPort() : std::nullopt;
    if (m_sharedPort)
        connect(link, &NMEAConnectionManager::udpLinesReceived, this, &NMEANetworkScanner::linkUDPLines);
    for (const quint16 port : m_network.udpPorts) {
        if (port == m_sharedPort)
            continue; // a second socket there would split the link's datagrams with it
        auto *listener = new NMEAUDPListener(this);
        listener->onLines = [this, port](const QStringList &lines, const QString &sender) {
            collectUDP(port, sender, lines);
        };
        listener->start(port);
        m_udpListeners.push_back(listener);
    }
}

void NMEANetworkScanner::stopUDPListeners()
{
    if (m_services.link)
        disconnect(m_services.link, &NMEAConnectionManager::udpLinesReceived, this, nullptr);
    m_sharedPort.reset();
    for (NMEAUDPListener *listener : std::exchange(m_udpListeners, {})) {
        listener->onLines = nullptr;
        listener->stop();
        listener->deleteLater();
    }
}

void NMEANetworkScanner::linkUDPLines(const QStringList &lines, const QString &sender, quint16 port)
{
    if (m_sharedPort == port)
        collectUDP(port, sender, lines);
}

void NMEANetworkScanner::collectUDP(quint16 port, const QString &sender, const QStringList &lines)
{
    if (m_udpEvaluated)
        return; // heard once the evaluation is over: never read, so never kept
    NMEASourceScoring::UDPTraffic &traffic = m_udpCollected[u"udp://"_s + sender + u':' + QString::number(port)];
    traffic.sender = sender;
    traffic.lines += lines;
}

void NMEANetworkScanner::finalizeUDP()
{
    m_udpEvaluated = true;
    for (const NMEASourceCandidate &candidate : NMEASourceScoring::udpCandidates(m_udpCollected, m_network.presets))
        merge(candidate);
}

QCoro::Task<> NMEANetworkScanner::runTCPProbes(std::vector<Target> targets, Generation::Ticket ticket, CancelToken token)
{
    auto round = std::make_shared<ProbeRound>();
    round->targets = std::move(targets);
    round->ticket = ticket;
    round->token = std::move(token);
    for (int i = 0; i < kMaxProbesInFlight; ++i)
        startNextProbe(round);
    co_await ScannerRoundAwaiter(round);
}

void NMEANetworkScanner::startNextProbe(const std::shared_ptr<ProbeRound> &round)
{
    if (round->next >= round->targets.size() || round->token.isCancelled())
        return;
    const Target target = round->targets[round->next++];
    ++round->running;
    ++m_inFlight;
    m_mostInFlight = std::max(m_mostInFlight, m_inFlight);
    Async::spawn([](QPointer<NMEANetworkScanner> self, std::shared_ptr<ProbeRound> owner, Target probed,
                    Clock &clock) -> QCoro::Task<> {
        const QStringList lines = co_await NMEAProbe::probeTCP(probed.first, probed.second, kProbeTimeout, clock);
        if (!self)
            co_return;
        --owner->running;
        --self->m_inFlight;
        if (self->m_generation.isCurrent(owner->ticket)) {
            self->noteChecked();
            if (const auto candidate = NMEASourceScoring::tcpCandidate(probed, lines, self->m_network.presets))
                self->merge(*candidate);
        }
        self->startNextProbe(owner);
        if (owner->running == 0 && owner->waiter) {
            // Resumed from the event loop, not from inside this probe's own frame.
            QMetaObject::invokeMethod(self.data(), [waiter = std::exchange(owner->waiter, {})] { waiter.resume(); },
                                      Qt::QueuedConnection);
        }
    }(QPointer(this), round, target, m_services.clock));
}

QCoro::Task<> NMEANetworkScanner::browseServices(Generation::Ticket ticket, CancelToken token)
{
    if (!m_network.browse || m_network.serviceTypes.isEmpty())
        co_return;
    const QPointer<NMEANetworkScanner> self(this);
    const Network network = m_network; // copied: the scanner may go while we wait
    Clock &clock = m_services.clock;
    std::vector<AnnouncedService> services = co_await network.browse(network.serviceTypes, kBrowseWindow, token);
    if (services.size() > kMaxServicesProbed)
        services.resize(kMaxServicesProbed);
    for (const AnnouncedService &service : services) {
        std::optional<ResolvedService> resolved;
        if (network.resolve)
            resolved = co_await network.resolve(service, kProbeTimeout);
        NMEAProbe::Result probed;
        if (resolved)
            probed = co_await NMEAProbe::probe(resolved->address, resolved->port, kProbeTimeout, clock);
        if (!self || !m_generation.isCurrent(ticket))
            co_return;
        noteChecked();
        if (const auto candidate = NMEASourceScoring::announcedCandidate(probed, service.name, network.presets))
            merge(*candidate);
    }
}

void NMEANetworkScanner::mark(Step step)
{
    if (size_t(step) < m_steps.size())
        m_steps[size_t(step)].done = true;
    Q_EMIT stepsChanged();
}

void NMEANetworkScanner::merge(const NMEASourceCandidate &candidate)
{
    std::vector<NMEASourceCandidate> results = m_results;
    NMEASourceScoring::merge(results, candidate);
    setResults(std::move(results));
}

void NMEANetworkScanner::noteChecked()
{
    setDevicesChecked(m_devicesChecked + 1);
}

void NMEANetworkScanner::setScanning(bool scanning)
{
    if (m_isScanning == scanning)
        return;
    m_isScanning = scanning;
    Q_EMIT isScanningChanged();
}

void NMEANetworkScanner::setDevicesChecked(int count)
{
    if (m_devicesChecked == count)
        return;
    m_devicesChecked = count;
    Q_EMIT devicesCheckedChanged();
}

void NMEANetworkScanner::setResults(std::vector<NMEASourceCandidate> results)
{
    if (m_results == results)
        return;
    m_results = std::move(results);
    Q_EMIT resultsChanged();
}
