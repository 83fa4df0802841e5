#pragma once

// Loopback gateways and a connection manager on virtual time, shared by the link's tests.

#include "Core/APIClient.h"
#include "Core/NetworkMonitor.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtNetwork/QUdpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace NMEANetTesting {

using namespace std::chrono_literals;

/** "$" or "!" + body + "*" + its checksum. */
inline QString sentence(const QString &body, QChar start = u'$')
{
    quint8 sum = 0;
    for (const char c : body.toLatin1())
        sum ^= quint8(c);
    return start + body + QStringLiteral("*%1").arg(sum, 2, 16, QLatin1Char('0')).toUpper();
}

inline QString aisLine(const QString &payload, const QString &type = QStringLiteral("VDM"))
{
    return sentence(QStringLiteral("AI") + type + QStringLiteral(",1,1,,A,") + payload + QStringLiteral(",0"), u'!');
}

inline QString rmc(double minutesNorth = 12.0)
{
    return sentence(QStringLiteral("GPRMC,120000.00,A,47%1,N,00300.000,W,5.5,180.0,010324,,,A")
                        .arg(minutesNorth, 6, 'f', 3, QLatin1Char('0')));
}

inline QByteArray wire(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

/** An NMEA gateway on 127.0.0.1 serving a TCP stream to every client it accepted. */
class LoopbackTCPGateway
{
public:
    explicit LoopbackTCPGateway(quint16 port = 0) { EXPECT_TRUE(listen(port)); }

    bool listen(quint16 port)
    {
        if (!m_server.listen(QHostAddress::LocalHost, port))
            return false;
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                m_clients.push_back(client);
                ++m_accepted;
            }
        });
        return true;
    }
    /** Stops listening and drops every client, as a gateway that restarts; `graceful` sends what is written first. */
    void close(bool graceful = false)
    {
        m_server.close();
        for (QTcpSocket *client : m_clients) {
            if (client && graceful)
                client->disconnectFromHost();
            else if (client)
                client->abort();
        }
        m_clients.clear();
        QObject::disconnect(&m_server, nullptr, nullptr, nullptr);
    }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] int accepted() const { return m_accepted; }
    /** Clients whose connection is still open on the gateway's side. */
    [[nodiscard]] int openClients() const
    {
        int open = 0;
        for (QTcpSocket *client : m_clients)
            open += client && client->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return open;
    }
    bool waitForClients(int count)
    {
        return TestAsync::spinUntil([&] { return m_accepted >= count; });
    }
    void send(const QByteArray &bytes)
    {
        for (QTcpSocket *client : m_clients) {
            if (client && client->state() == QAbstractSocket::ConnectedState)
                client->write(bytes);
        }
    }

private:
    QTcpServer m_server;
    std::vector<QPointer<QTcpSocket>> m_clients;
    int m_accepted = 0;
};

/** A UDP sender bound to a loopback address of its own (127.0.0.2, 127.0.0.3 …). */
class LoopbackUDPSender
{
public:
    explicit LoopbackUDPSender(const QString &address = QStringLiteral("127.0.0.1"))
    {
        EXPECT_TRUE(m_socket.bind(QHostAddress(address), 0)) << address.toStdString();
    }
    void send(quint16 port, const QByteArray &datagram)
    {
        EXPECT_EQ(m_socket.writeDatagram(datagram, QHostAddress::LocalHost, port), datagram.size());
    }

private:
    QUdpSocket m_socket;
};

/** A loopback port nobody listens on: connections to it are refused. */
inline quint16 closedPort()
{
    return closedLoopbackPort();
}

/** A free UDP port on every address, for a listener to bind. */
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

inline NMEASourceCandidate source(NMEATransport transport, quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
{
    NMEASourceCandidate candidate;
    candidate.transport = transport;
    candidate.host = host;
    candidate.port = port;
    return candidate;
}

/** A connection manager over a store, settings and a network monitor of the test's own, on virtual time. */
class NMEANetFixture : public ::testing::Test
{
protected:
    /** Moves virtual time on by whole watchdog ticks. */
    void tick(int seconds = 1)
    {
        for (int i = 0; i < seconds; ++i)
            time.advance(1s);
    }
    bool waitForMessages(qint64 count)
    {
        return TestAsync::spinUntil([&] { return store.totalMessages() >= count; });
    }
    void setOnline(bool online)
    {
        NetworkReading reading;
        reading.reachability = online ? QNetworkInformation::Reachability::Online
                                      : QNetworkInformation::Reachability::Disconnected;
        network.apply(reading);
    }

    TestAsync::VirtualTime time;
    BoatDataStore store;
    NetworkMonitor network;
    APIClient api;
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    NMEAConnectionManager manager{{store, time.clock(), network, api, settings}};
};

} // namespace NMEANetTesting
