#pragma once

#include "Core/CancelToken.h"
#include "Core/Clock.h"
#include "NMEA/Model/NMEAConnectionState.h"
#include "NMEA/Model/NMEAInstant.h"
#include "NMEA/Model/NMEASourceCandidate.h"
#include "NMEA/Net/NMEAFix.h"
#include "NMEA/Net/NMEAProbe.h"
#include "NMEA/Net/NMEATestResult.h"
#include "NMEA/Parser/AISParser.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <chrono>
#include <functional>
#include <optional>

class APIClient;
class BoatDataStore;
class NMEATCPClient;
class NMEAUDPListener;
class NetworkMonitor;
class QSettings;

/**
 * The single live link to the boat's NMEA gateway, as a TCP client or a UDP listener. It
 * parses every received batch into the boat data store, hands a fix to `onFix` after each
 * batch with an accepted position sentence, relays AIS sentences to the server when the
 * setting "pl.ais.shareAISHub" is on, and keeps the link alive with a watchdog every second:
 * up to 4 s of silence the link is healthy, up to 10 s it is still connected, past that it
 * is lost and restarted with a back-off of 2 s doubling up to 10 s (a bound UDP listener is
 * never restarted: it waits for the gateway). A transport that reports its connection gone
 * counts as lost at once, whatever the age of the last packet. No restart is tried while the
 * network is down. Failures show only as states, never in words. Main thread.
 */
class NMEAConnectionManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString stateLabel READ stateLabel NOTIFY stateChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY stateChanged)
    Q_PROPERTY(bool isReceiving READ isReceiving NOTIFY isReceivingChanged)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY currentChanged)
    Q_PROPERTY(int reconnectCount READ reconnectCount NOTIFY reconnectCountChanged)

public:
    /** Who the AIS relay uploads as: the selected vessel and its device key. */
    struct RelayKey
    {
        QString vesselId;
        QString deviceKey;
    };
    using RelayKeyProvider = std::function<std::optional<RelayKey>()>;

    struct Services
    {
        BoatDataStore &store;
        Clock &clock;
        NetworkMonitor &network;
        APIClient &api;
        /** The device's settings: saved sources and the relay switch. */
        QSettings &settings;
    };

    static constexpr std::chrono::milliseconds kTick{1000};
    /** Silence up to which the link counts as healthy (seconds). */
    static constexpr double kHealthySilence = 4;
    /** Silence past which the link counts as lost (seconds). */
    static constexpr double kLostSilence = 10;
    static constexpr double kInitialBackoff = 2;
    static constexpr double kMaxBackoff = 10;
    static constexpr char kShareAISKey[] = "pl.ais.shareAISHub";
    /** Lines the relay holds at most, and sends at most per request. */
    static constexpr qsizetype kRelayBatchLimit = 200;
    /** Bytes of the longest sentence the relay sends. */
    static constexpr qsizetype kRelayLineLimit = 120;

    explicit NMEAConnectionManager(Services services, QObject *parent = nullptr);
    ~NMEAConnectionManager() override;

    /** The program's link, created on first use and kept for the life of the process. */
    [[nodiscard]] static NMEAConnectionManager &shared();

    /** Makes `candidate` the link's source and starts it; nothing when it already runs connected. */
    void connectTo(const NMEASourceCandidate &candidate);
    /** Stops the link, which keeps no source: the next connectTo() starts with an empty store and counters. */
    void disconnect();
    /**
     * For tests of the program's shared link: stops it and forgets its source, as the link is
     * when the program starts, so that the next test finds it so.
     */
    void resetForTests();
    /**
     * Listens to `candidate` for `duration` and tells what arrived. A TCP source other than
     * the one in use is heard on a connection of its own, the link, its data and the console
     * untouched; a refused or unanswered connection says so in `failure`. Otherwise connects
     * the link to `candidate`, reads what arrived, then gives the link back to the source it
     * had before (or disconnects when there was none); when the link was taken into other use
     * meanwhile (a connectTo() or disconnect() from anyone else), it is left as it is.
     * Cancelling `token` cuts the wait short (not that of a connection of its own). Never throws.
     */
    QCoro::Task<NMEATestResult> testConnection(NMEASourceCandidate candidate, std::chrono::milliseconds duration,
                                               CancelToken token = {});

    [[nodiscard]] const NMEAConnectionState &state() const { return m_state; }
    [[nodiscard]] QString stateLabel() const { return m_state.label(); }
    [[nodiscard]] bool isConnected() const { return m_state.isConnected(); }
    /** The source in use, for display; none after disconnect(), kept while the link reconnects. */
    [[nodiscard]] const std::optional<NMEASourceCandidate> &current() const { return m_current; }
    /** "TCP 192.168.4.1:10110"; empty without a source. */
    [[nodiscard]] QString currentLabel() const;
    /** The last packet is at most 10 s old. */
    [[nodiscard]] bool isReceiving() const { return m_isReceiving; }
    /** The first healthy tick after connectTo(); kept across losses and returns. */
    [[nodiscard]] const std::optional<QDateTime> &connectedSince() const { return m_connectedSince; }
    /** Returns to health since the last connectTo(). */
    [[nodiscard]] int reconnectCount() const { return m_reconnectCount; }

    /** Called after each batch that carried an accepted position sentence. */
    std::function<void(const NMEAFix &fix)> onFix;
    /** Called whenever isReceiving changes. */
    std::function<void(bool receiving)> onReceivingChanged;
    /** Where the AIS relay finds its vessel and key; without one, or when it gives none, nothing is sent. */
    void setRelayKeyProvider(RelayKeyProvider provider) { m_relayKey = std::move(provider); }

    /** The result of a test heard on a connection of its own, over `duration`. Pure. */
    [[nodiscard]] static NMEATestResult probedResult(const NMEAProbe::Result &probed, std::chrono::milliseconds duration);

    /** Parses one batch of received lines (the transports' hand-off). */
    void ingest(const QStringList &lines);
    /** RMC, GGA or GLL of any talker. Pure. */
    [[nodiscard]] static bool isPositionSentence(QStringView line);
    /** A VDM sentence with a correct checksum and at most 120 bytes: one the relay may send. Pure. */
    [[nodiscard]] static bool isRelayable(QStringView line);

    // Read-outs for tests and the console.
    [[nodiscard]] NMEATCPClient &tcp() { return *m_tcp; }
    [[nodiscard]] NMEAUDPListener &udp() { return *m_udp; }
    [[nodiscard]] qsizetype relayBacklog() const { return m_aisShareBuffer.size(); }
    [[nodiscard]] bool isRelaySending() const { return m_aisShareSending; }
    [[nodiscard]] bool isRelayRunning() const { return m_aisShareRunning; }
    [[nodiscard]] bool isWatchdogRunning() const { return m_watchdogRunning; }
    /**
     * The port on which the running UDP link listens; none unless a UDP link is bound. Each
     * unicast datagram reaches one socket only, so whoever else listens there (the network
     * scanner) takes the link's traffic from udpLinesReceived instead of a socket of its own.
     */
    [[nodiscard]] std::optional<quint16> liveUDPPort() const;
    /** Transport starts since this object was made. */
    [[nodiscard]] int transportStarts() const { return m_transportStarts; }

Q_SIGNALS:
    void stateChanged();
    void currentChanged();
    void isReceivingChanged();
    void connectedSinceChanged();
    void reconnectCountChanged();
    /** Each batch the UDP link received, with its sender's dotted address and the port. */
    void udpLinesReceived(const QStringList &lines, const QString &sender, quint16 port);

private:
    /** connectTo() without counting as a change of use by someone other than a running test. */
    void connectInternal(const NMEASourceCandidate &candidate);
    void disconnectInternal();
    void bindClients();
    void startTransport();
    void transportReady(bool ok);
    void lineArrived(const QStringList &lines);
    void ensureWatchdog();
    void watchdogTick();
    void setReceiving(bool receiving);
    void onNetworkChanged();
    void emitFix();
    void ensureAISShareTimer();
    void flushAISShare();
    [[nodiscard]] bool shareAISEnabled() const;

    void setState(const NMEAConnectionState &state);
    void setCurrent(const std::optional<NMEASourceCandidate> &current);
    void setConnectedSince(const std::optional<QDateTime> &since);
    void setReconnectCount(int count);

    Services m_services;
    NMEAConnectionState m_state;
    std::optional<NMEASourceCandidate> m_current;
    bool m_isReceiving = false;
    std::optional<QDateTime> m_connectedSince;
    int m_reconnectCount = 0;
    NMEATCPClient *m_tcp;
    NMEAUDPListener *m_udp;
    AISParser m_aisParser;
    RelayKeyProvider m_relayKey;

    CancelToken m_watchdogToken;
    bool m_watchdogRunning = false;
    CancelToken m_aisShareToken;
    bool m_aisShareRunning = false;
    QStringList m_aisShareBuffer;
    bool m_aisShareSending = false;

    std::optional<NMEASourceCandidate> m_intended;
    int m_msgCounter = 0;
    int m_byteCounter = 0;
    /** Monotonic ms of the last transport start; none: the distant past. */
    std::optional<qint64> m_lastAttemptMs;
    double m_backoff = kInitialBackoff;
    bool m_wifiAvailable = true;
    bool m_udpBound = false;
    /** The running transport reported not ready and nothing arrived since: the link is lost. */
    bool m_transportDown = false;
    /** Monotonic ms of the last batch's arrival; none before any. */
    std::optional<qint64> m_lastPacketMs;
    /** Bumped by every connectTo() and disconnect() from outside a test. */
    quint64 m_takeovers = 0;
    int m_transportStarts = 0;
};
