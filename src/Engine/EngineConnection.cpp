#include "Engine/EngineConnection.h"

#include "Core/Async.h"
#include "Engine/EngineScheme.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtNetwork/QTcpSocket>

#include <sys/sendfile.h>
#include <sys/socket.h>

#include <cerrno>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return {}; // the reason phrase may be empty
    }
}

} // namespace

EngineConnection::EngineConnection(EngineScheme &scheme, QTcpSocket *socket, Clock &clock)
    : QObject(&scheme)
    , m_scheme(scheme)
    , m_socket(socket)
    , m_clock(clock)
    , m_parser(EngineRequestParser::Limits{64 * 1024, 100, EngineScheme::kBodyLimit})
{
    m_socket->setParent(this);
    // Qt stops taking bytes from the system once this much waits unread: a client that
    // sends faster than we answer is held back by TCP, not by our memory.
    m_socket->setReadBufferSize(kChunk);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &EngineConnection::readRequests);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &EngineConnection::written);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    armTimer();
    readRequests();
}

void EngineConnection::readRequests()
{
    if (m_closing) {
        m_socket->readAll(); // a refused request's rest: dropped until the client closes
        return;
    }
    while (!m_busy) {
        if (m_inbox.isEmpty())
            m_inbox = m_socket->read(kChunk);
        if (m_inbox.isEmpty())
            return;
        m_inbox.remove(0, m_parser.feed(m_inbox));
        // The key and Host are checked as soon as the head is in: a stranger's body is never read.
        if (m_parser.hasHead() && !m_headChecked) {
            m_headChecked = true;
            if (!m_scheme.isAuthorized(m_parser.head())) {
                refuse(403);
                return;
            }
        }
        if (m_parser.state() == EngineRequestParser::State::Failed) {
            refuse(m_parser.failureStatus());
            return;
        }
        if (m_parser.state() == EngineRequestParser::State::Done) {
            m_headChecked = false;
            start(m_parser.take());
        }
    }
}

void EngineConnection::start(EngineRequest request)
{
    m_busy = true;
    m_keepAlive = request.keepAlive;
    disarmTimer(); // the routes keep their own limits (the account server's time-out)
    const bool headOnly = request.method == "HEAD";
    Async::spawn([](QPointer<EngineConnection> self, QPointer<EngineScheme> scheme, EngineRequest r,
                    bool head) -> QCoro::Task<> {
        if (!scheme)
            co_return;
        const EngineReply reply = co_await scheme->answer(std::move(r));
        if (self) // the client may have gone meanwhile: the reply is then dropped
            self->send(reply, self->m_keepAlive, head);
    }(this, &m_scheme, std::move(request), headOnly));
}

void EngineConnection::send(const EngineReply &reply, bool keepAlive, bool headOnly)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : reply.headers) {
        if (name.compare("Connection", Qt::CaseInsensitive) == 0)
            continue;
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        head += name + ": " + value + "\r\n";
    }
    if (!hasLength) // the next request on the connection needs the body framed
        head += "Content-Length: " + QByteArray::number(reply.bodySize()) + "\r\n";
    if (!keepAlive)
        head += "Connection: close\r\n";
    head += "\r\n";
    armTimer();
    m_socket->write(head);
    if (!headOnly) {
        if (reply.file && reply.file->length > 0) {
            m_stream = reply.file;
        } else {
            m_socket->write(reply.body);
        }
    }
    pump();
    m_socket->flush(); // hand the reply to the system now rather than at the next loop pass
}

void EngineConnection::pump()
{
    // flush() may report bytesWritten at once, which would come back here mid-loop.
    if (m_pumping)
        return;
    m_pumping = true;
    const auto done = qScopeGuard([this] { m_pumping = false; });
    while (m_stream) {
        // While nothing of ours waits in Qt's buffer the file goes straight from the page
        // cache to the socket; once the system's buffer is full the rest queues in Qt's,
        // whose bytesWritten tells when there is room again.
        m_socket->flush();
        if (m_socket->bytesToWrite() == 0) {
            const SendResult result = sendDirect();
            if (result == SendResult::Sent)
                continue;
            if (result == SendResult::Broken) {
                m_socket->abort(); // the file shrank under us: the announced length cannot be kept
                return;
            }
        }
        if (m_socket->bytesToWrite() >= kHighWater)
            break;
        const QByteArray chunk = m_stream->file->seek(m_stream->offset)
                                     ? m_stream->file->read(std::min(kChunk, m_stream->length))
                                     : QByteArray();
        if (chunk.isEmpty()) {
            m_socket->abort();
            return;
        }
        m_socket->write(chunk);
        advanceStream(chunk.size());
    }
    m_pumping = false;
    if (!m_stream && m_busy)
        finishReply();
}

EngineConnection::SendResult EngineConnection::sendDirect()
{
    off_t offset = m_stream->offset;
    const ssize_t sent = ::sendfile(int(m_socket->socketDescriptor()), m_stream->file->handle(), &offset,
                                    size_t(std::min(m_stream->length, kDirectChunk)));
    if (sent > 0) {
        armTimer(); // progress
        advanceStream(sent);
        return SendResult::Sent;
    }
    if (sent == 0)
        return SendResult::Broken; // end of file before the announced length
    return errno == EAGAIN || errno == EINTR ? SendResult::Full : SendResult::Unsupported;
}

void EngineConnection::advanceStream(qint64 bytes)
{
    m_stream->offset += bytes;
    m_stream->length -= bytes;
    if (m_stream->length == 0)
        m_stream.reset();
}

void EngineConnection::written()
{
    armTimer(); // progress: the client reads
    if (m_stream) {
        pump();
        m_socket->flush();
    } else if (m_closing && m_socket->bytesToWrite() == 0) {
        // Our side is done; the client's unread bytes are still drained, so closing never
        // resets the connection before it read the reply.
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    }
}

void EngineConnection::finishReply()
{
    m_busy = false;
    if (!m_keepAlive) {
        closeGracefully();
        return;
    }
    armTimer();
    if (m_inbox.isEmpty() && m_socket->bytesAvailable() == 0)
        return; // the next request comes with readyRead
    // Later: a pipelined request must not be answered from inside this one's call chain.
    QMetaObject::invokeMethod(this, &EngineConnection::readRequests, Qt::QueuedConnection);
}

void EngineConnection::refuse(int status)
{
    m_busy = true;
    m_keepAlive = false;
    m_inbox.clear();
    send(EngineReply::statusOnly(status), false, false);
}

void EngineConnection::closeGracefully()
{
    m_closing = true;
    armTimer();
    if (m_socket->bytesToWrite() == 0)
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    readRequests();
}

void EngineConnection::armTimer()
{
    // One timer per connection, moved on lazily: progress only notes the time, so a reply
    // streamed in a thousand chunks does not reschedule a thousand times.
    m_progressMs = m_clock.monotonicMs();
    if (m_timer == 0)
        scheduleTimer(EngineScheme::kIdleTimeout);
}

void EngineConnection::scheduleTimer(Clock::Duration delay)
{
    m_timer = m_clock.schedule(delay, this, [this] {
        m_timer = 0;
        const Clock::Duration quiet(m_clock.monotonicMs() - m_progressMs);
        if (quiet < EngineScheme::kIdleTimeout)
            scheduleTimer(EngineScheme::kIdleTimeout - quiet);
        else
            m_socket->abort();
    });
}

void EngineConnection::disarmTimer()
{
    if (m_timer != 0)
        m_clock.cancel(m_timer);
    m_timer = 0;
}
