#include "NMEA/Net/NMEATCPClient.h"

#include <QtNetwork/QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

NMEATCPClient::NMEATCPClient(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

NMEATCPClient::~NMEATCPClient()
{
    // The owner is going away: nobody is left to tell.
    onReady = nullptr;
    disconnectFromHost();
}

void NMEATCPClient::connectTo(const QString &host, quint16 port)
{
    disconnectFromHost();
    if (port == 0)
        return; // no such port: nothing opened, nothing reported
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    m_endReported = false;
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::connected, this, &NMEATCPClient::onConnected);
    connect(socket, &QTcpSocket::readyRead, this, &NMEATCPClient::onReadyRead);
    connect(socket, &QTcpSocket::errorOccurred, this, [this] { reportEnded(true); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { reportEnded(true); });
    m_connectTimer = m_clock.schedule(kConnectTimeout, socket, [this, socket] {
        m_connectTimer = 0;
        if (socket == m_socket && socket->state() != QAbstractSocket::ConnectedState) {
            socket->abort();
            reportEnded(false);
        }
    });
    socket->connectToHost(host, port);
}

void NMEATCPClient::disconnectFromHost()
{
    if (m_connectTimer != 0) {
        m_clock.cancel(m_connectTimer);
        m_connectTimer = 0;
    }
    m_assembler.reset();
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    reportEnded(false);
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void NMEATCPClient::onConnected()
{
    if (m_connectTimer != 0) {
        m_clock.cancel(m_connectTimer);
        m_connectTimer = 0;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int idle = kKeepAliveIdleSeconds;
    ::setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    if (onReady)
        onReady(true);
}

void NMEATCPClient::onReadyRead()
{
    if (!m_socket)
        return;
    QStringList lines;
    char buffer[kReadChunk];
    // Only what is buffered now: a gateway that never pauses cannot keep the loop here.
    for (qint64 available = m_socket->bytesAvailable(); available > 0;) {
        const qint64 read = m_socket->read(buffer, std::min(available, kReadChunk));
        if (read <= 0)
            break;
        available -= read;
        lines += m_assembler.feed(QByteArrayView(buffer, read));
    }
    if (!lines.isEmpty() && onLines)
        onLines(lines);
}

void NMEATCPClient::reportEnded(bool deliverRest)
{
    if (m_endReported)
        return;
    m_endReported = true;
    if (deliverRest && m_socket && m_socket->bytesAvailable() > 0)
        onReadyRead(); // the last complete sentences before the end
    if (onReady)
        onReady(false);
}
