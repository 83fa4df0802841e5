#include "NMEA/Net/NMEAUDPListener.h"

#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/** An IPv4 datagram socket with address and port reuse and broadcast, bound to every address; -1 on failure. */
int boundUdpSocket(quint16 port, int receiveBuffer)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

NMEAUDPListener::NMEAUDPListener(QObject *parent)
    : QObject(parent)
{
}

NMEAUDPListener::~NMEAUDPListener()
{
    stop();
}

void NMEAUDPListener::start(quint16 port, const QString &sender)
{
    stop();
    m_ignored = 0;
    const QString host = sender.trimmed();
    QHostAddress address;
    if (host.isEmpty() || (address.setAddress(host) && (address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6))) {
        m_filtering = false;
    } else {
        m_filtering = true;
        if (!address.isNull()) {
            m_allowed = {address};
        } else {
            m_lookupId = QHostInfo::lookupHost(host, this, [this](const QHostInfo &info) {
                m_lookupId = -1;
                m_allowed = info.addresses();
            });
        }
    }
    bind(port);
}

void NMEAUDPListener::bind(quint16 port)
{
    const int fd = boundUdpSocket(port, kReceiveBufferBytes);
    auto *socket = new QUdpSocket(this);
    if (fd < 0 || !socket->setSocketDescriptor(fd, QAbstractSocket::BoundState, QIODevice::ReadOnly)) {
        if (fd >= 0)
            ::close(fd);
        delete socket;
        if (onReady)
            onReady(false);
        return;
    }
    m_socket = socket;
    connect(socket, &QUdpSocket::readyRead, this, &NMEAUDPListener::readAvailable);
    if (onReady)
        onReady(true);
    if (socket->hasPendingDatagrams())
        readAvailable();
}

void NMEAUDPListener::stop()
{
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    m_allowed.clear();
    m_filtering = false;
    m_assemblers.clear();
    if (!m_socket)
        return;
    QUdpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
}

quint16 NMEAUDPListener::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

bool NMEAUDPListener::accepts(const QHostAddress &address) const
{
    if (!m_filtering)
        return true;
    for (const QHostAddress &allowed : m_allowed) {
        if (allowed.isEqual(address, QHostAddress::ConvertV4MappedToIPv4))
            return true;
    }
    return false;
}

void NMEAUDPListener::readAvailable()
{
    for (int read = 0; read < kDatagramsPerWake && m_socket && m_socket->hasPendingDatagrams(); ++read) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxDatagram);
        const QByteArray data = datagram.data();
        if (data.isEmpty())
            continue;
        const QHostAddress address = datagram.senderAddress();
        if (!accepts(address)) {
            ++m_ignored;
            continue;
        }
        bool isIPv4 = false;
        const quint32 ipv4 = address.toIPv4Address(&isIPv4);
        const quint32 key = isIPv4 ? ipv4 : 0;
        const qsizetype tracked = m_assemblers.size();
        NMEALineAssembler assembler = m_assemblers.take(key);
        QStringList lines = assembler.feed(data);
        lines += assembler.flushIfComplete();
        if (tracked >= kMaxSenders)
            m_assemblers.clear(); // every other partial line is lost: memory stays bounded
        m_assemblers.insert(key, std::move(assembler));
        if (!lines.isEmpty() && onLines)
            onLines(lines, isIPv4 ? QHostAddress(ipv4).toString() : QString());
    }
}
