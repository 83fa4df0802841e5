#pragma once

#include "NMEA/Model/NMEALineAssembler.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtNetwork/QHostAddress>

#include <functional>

#include <QtNetwork/QUdpSocket>

/**
 * Receives NMEA sentences that a gateway sends or broadcasts as UDP datagrams to a port, on
 * every local IPv4 address (address and port reuse and broadcast set before the bind, so
 * several listeners can share the port). Lines are assembled per sender (at most
 * kMaxSenders partial lines; past that the table starts afresh) and reported with the
 * sender's address. When given a sender, datagrams from any other address are counted and
 * dropped before they are read as text. Main thread.
 */
class NMEAUDPListener : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxSenders = 33;
    static constexpr qint64 kMaxDatagram = 8192;
    /** Datagrams read per wake-up at most, so a flood never holds the event loop. */
    static constexpr int kDatagramsPerWake = 256;
    /** The socket's receive buffer asked for (the system may grant less). */
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

    explicit NMEAUDPListener(QObject *parent = nullptr);
    ~NMEAUDPListener() override;

    /** Each non-empty batch of one datagram's sentences, with the sender's dotted IPv4 address. */
    std::function<void(const QStringList &lines, const QString &sender)> onLines;
    /** True once bound; false when the socket cannot be made or bound. */
    std::function<void(bool ready)> onReady;

    /**
     * Stops any previous socket, then binds `port`. With a non-empty `sender` (an address or
     * a host name, looked up first), only its datagrams are read; empty or a wildcard
     * address accepts every sender.
     */
    void start(quint16 port, const QString &sender = {});
    /** Closes the socket and forgets every sender; reports nothing. */
    void stop();

    [[nodiscard]] bool isBound() const { return m_socket != nullptr; }
    /** The port bound, 0 when none. */
    [[nodiscard]] quint16 port() const;
    /** Datagrams dropped because another sender than the chosen one sent them, since the last start. */
    [[nodiscard]] qint64 ignoredDatagrams() const { return m_ignored; }
    /** Senders with a partial-line buffer. */
    [[nodiscard]] qsizetype senderCount() const { return m_assemblers.size(); }

private:
    void bind(quint16 port);
    void readAvailable();
    [[nodiscard]] bool accepts(const QHostAddress &address) const;

    QPointer<QUdpSocket> m_socket;
    QHash<quint32, NMEALineAssembler> m_assemblers;
    /** Empty with m_filtering: the sender's name is still being looked up, and nothing passes. */
    QList<QHostAddress> m_allowed;
    bool m_filtering = false;
    int m_lookupId = -1;
    qint64 m_ignored = 0;
};
