#include "NMEA/Net/NMEAProbe.h"

#include <QCoro/QCoroSignal>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <memory>

NMEAProbeBox::NMEAProbeBox(Clock &clock, std::chrono::milliseconds timeout)
    : m_clock(clock)
    , m_timeout(timeout)
{
}

NMEAProbeBox::~NMEAProbeBox()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void NMEAProbeBox::start(const QString &host, quint16 port)
{
    m_socket = new QTcpSocket(this);
    // Bounds what one read brings in; the rest waits in the kernel, held back by TCP.
    m_socket->setReadBufferSize(NMEAProbe::kChunkBytes);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        noteRemote();
        receive();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &NMEAProbeBox::receive);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (!m_finished && error != QAbstractSocket::RemoteHostClosedError)
            m_result.error = error;
        receive(); // what came before the end of the stream
        finish();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        receive();
        finish();
    });
    m_clock.schedule(m_timeout, this, [this] { finish(); });
    m_socket->connectToHost(host, port);
}

void NMEAProbeBox::noteRemote()
{
    const QHostAddress peer = m_socket->peerAddress();
    if (peer.isNull())
        return;
    QString text = peer.toString();
    if (const qsizetype zone = text.indexOf(u'%'); zone >= 0)
        text.truncate(zone);
    m_result.host = text;
    m_result.port = m_socket->peerPort();
}

void NMEAProbeBox::receive()
{
    if (m_finished || !m_socket)
        return;
    char buffer[NMEAProbe::kChunkBytes];
    // Only what is buffered now, which the read buffer bounds: the next chunk comes with
    // the next readyRead, so a peer that never pauses cannot hold the event loop here.
    for (qint64 available = m_socket->bytesAvailable(); available > 0;) {
        const qint64 read = m_socket->read(buffer, std::min(available, NMEAProbe::kChunkBytes));
        if (read <= 0)
            break;
        available -= read;
        for (const QString &line : m_assembler.feed(QByteArrayView(buffer, read))) {
            m_result.lines.append(line);
            if (m_result.lines.size() >= NMEAProbe::kMaxLines) {
                finish();
                return;
            }
        }
    }
}

void NMEAProbeBox::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_assembler.reset();
    Q_EMIT finished();
}

namespace NMEAProbe {

namespace {
struct ProbeBoxDeleter
{
    void operator()(NMEAProbeBox *box) const { box->deleteLater(); }
};
} // namespace

QCoro::Task<Result> probe(QString host, quint16 port, std::chrono::milliseconds timeout, Clock &clock)
{
    if (port == 0)
        co_return Result{};
    // Deleted later: the box may be the one emitting when this coroutine resumes.
    const std::unique_ptr<NMEAProbeBox, ProbeBoxDeleter> box(new NMEAProbeBox(clock, timeout));
    box->start(host, port);
    if (!box->isFinished())
        co_await qCoro(box.get(), &NMEAProbeBox::finished);
    co_return box->result();
}

QCoro::Task<QStringList> probeTCP(QString host, quint16 port, std::chrono::milliseconds timeout, Clock &clock)
{
    if (port == 0)
        co_return QStringList{};
    const Result result = co_await probe(std::move(host), port, timeout, clock);
    co_return result.lines;
}

} // namespace NMEAProbe
