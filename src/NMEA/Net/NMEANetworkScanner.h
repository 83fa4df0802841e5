#pragma once

#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Core/Clock.h"
#include "NMEA/Model/NMEAGatewayPreset.h"
#include "NMEA/Model/NMEASourceCandidate.h"
#include "NMEA/Net/LocalNetwork.h"
#include "NMEA/Net/NMEASourceScoring.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NMEAConnectionManager;
class NMEAUDPListener;

/**
 * Finds NMEA sources on the local network. One scan listens for UDP on the gateways' ports
 * (1.5 s before the one evaluation), probes TCP targets (UDP senders, known gateways, the
 * own /24 block) with at most kMaxProbesInFlight connections at once, then browses the
 * announced services for 1.2 s and probes up to eight of them one after another. Found
 * sources are scored and merged as they come (NMEASourceScoring) and sorted at the end.
 * While a UDP link runs, the scan takes that port's traffic from the link instead of a
 * listener of its own, which would take datagrams from the link. Everything the scan
 * reaches comes from its Network, the one place tests and the demo point elsewhere. Main thread.
 */
class NMEANetworkScanner : public QObject
{
    Q_OBJECT

public:
    using Target = NMEASourceScoring::Target;

    /** One progress line of a scan; a new id for every step made. */
    struct ScanStep
    {
        QUuid id;
        QString text;
        bool done = false;
    };

    /** A service announced on the local network, as a browser lists it. */
    struct AnnouncedService
    {
        int interfaceIndex = -1;
        int protocol = -1;
        QString name;
        QString type;
        QString domain;
        friend bool operator==(const AnnouncedService &, const AnnouncedService &) = default;
    };
    /** Where an announced service is reached. */
    struct ResolvedService
    {
        QString address;
        quint16 port = 0;
    };
    /** Lists the services of `types` announced within `window`; ends early when `token` is cancelled. */
    using ServiceBrowse = std::function<QCoro::Task<std::vector<AnnouncedService>>(
        QStringList types, std::chrono::milliseconds window, CancelToken token)>;
    /** Resolves one service within `timeout`; none when it cannot. */
    using ServiceResolve = std::function<QCoro::Task<std::optional<ResolvedService>>(
        AnnouncedService service, std::chrono::milliseconds timeout)>;

    /** What a scan reaches: interfaces, gateway table, ports, extra targets and the service browser. */
    struct Network
    {
        std::function<std::vector<LocalNetwork::SystemEntry>()> interfaces;
        std::vector<NMEAGatewayPreset> presets;
        /** The UDP ports listened on. */
        std::vector<quint16> udpPorts;
        /** The TCP ports tried on every neighbour and UDP sender. */
        std::vector<quint16> subnetPorts;
        /** TCP targets probed before the gateways' and the neighbours'. */
        std::vector<Target> targets;
        QStringList serviceTypes;
        /** Without a browser no service is looked for. */
        ServiceBrowse browse;
        ServiceResolve resolve;

        /** This computer's interfaces, the built-in gateways and their ports, services through Avahi. */
        [[nodiscard]] static Network system();
        /**
         * `PLK_NMEA_SCAN_TARGETS` ("127.0.0.1:10110,udp:10110"): only the TCP targets and UDP
         * ports it names, no interface, gateway table or service; system() when unset or empty.
         */
        [[nodiscard]] static Network fromEnvironment();
        /** The same from the variable's text; none when it names nothing usable. */
        [[nodiscard]] static std::optional<Network> fromTargetList(const QString &text);
    };

    struct Services
    {
        Clock &clock;
        /** The live link, whose UDP port the scan shares; none when there is no link. */
        NMEAConnectionManager *link = nullptr;
    };

    static constexpr std::chrono::milliseconds kUDPWindow{1500};
    static constexpr std::chrono::milliseconds kProbeTimeout{1200};
    static constexpr int kMaxProbesInFlight = 28;
    static constexpr std::chrono::milliseconds kBrowseWindow{1200};
    static constexpr size_t kMaxServicesProbed = 8;
    static constexpr char kTargetsVariable[] = "PLK_NMEA_SCAN_TARGETS";

    enum Step { LocalNetworkStep, UDPStep, GatewaysStep, SweepStep, ServicesStep };

    NMEANetworkScanner(Network network, Services services, QObject *parent = nullptr);
    ~NMEANetworkScanner() override;

    /** The program's scanner over the program's link, created on first use and kept for the life of the process. */
    [[nodiscard]] static NMEANetworkScanner &shared();

    /** Starts a scan unless one runs. */
    void scan();
    /**
     * Stops the scan: the listeners close and isScanning turns false at once; the probes in
     * flight still end within their limit and are merged, no further one starts.
     */
    void cancel();

    [[nodiscard]] bool isScanning() const { return m_isScanning; }
    /** Probes finished in the current scan, TCP targets and services together. */
    [[nodiscard]] int devicesChecked() const { return m_devicesChecked; }
    [[nodiscard]] const std::vector<ScanStep> &steps() const { return m_steps; }
    [[nodiscard]] const std::vector<NMEASourceCandidate> &results() const { return m_results; }
    /** Probes running now, and the most that ever ran at once in this scanner's life. */
    [[nodiscard]] int probesInFlight() const { return m_inFlight; }
    [[nodiscard]] int mostProbesInFlight() const { return m_mostInFlight; }
    /** The UDP ports this scan listens on with a socket of its own. */
    [[nodiscard]] QList<quint16> listenedPorts() const;

Q_SIGNALS:
    void isScanningChanged();
    void devicesCheckedChanged();
    /** Emitted whenever the steps are set or one is marked, even to an equal value. */
    void stepsChanged();
    void resultsChanged();

public:
    /** The TCP targets of one scan and its running probes; private to the scanner's source. */
    struct ProbeRound;

private:
    QCoro::Task<> runScan(Generation::Ticket ticket, CancelToken token);
    void startUDPListeners();
    void stopUDPListeners();
    void collectUDP(quint16 port, const QString &sender, const QStringList &lines);
    void linkUDPLines(const QStringList &lines, const QString &sender, quint16 port);
    void finalizeUDP();
    QCoro::Task<> runTCPProbes(std::vector<Target> targets, Generation::Ticket ticket, CancelToken token);
    void startNextProbe(const std::shared_ptr<ProbeRound> &round);
    QCoro::Task<> browseServices(Generation::Ticket ticket, CancelToken token);
    void mark(Step step);
    void merge(const NMEASourceCandidate &candidate);
    void noteChecked();

    void setScanning(bool scanning);
    void setDevicesChecked(int count);
    void setResults(std::vector<NMEASourceCandidate> results);

    Network m_network;
    Services m_services;
    bool m_isScanning = false;
    int m_devicesChecked = 0;
    std::vector<ScanStep> m_steps;
    std::vector<NMEASourceCandidate> m_results;
    std::vector<NMEAUDPListener *> m_udpListeners;
    /** The live UDP link's port while this scan takes its traffic from the link. */
    std::optional<quint16> m_sharedPort;
    NMEASourceScoring::UDPCollected m_udpCollected;
    /** The scan's one UDP evaluation is done: later datagrams are not kept. */
    bool m_udpEvaluated = false;
    CancelToken m_scanToken;
    /** A new scan makes the late results of a cancelled one stale. */
    Generation m_generation;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
};
