/*
 * Plays a scripted HTTP server inside the event loop of the test. accept() gives each socket an
 * entry in m_connections; arriving bytes collect in its buffer, process() cuts complete requests
 * off it, records them and picks a reply, and answer() writes that reply or withholds it. The busy
 * flag of the entry keeps answers on one connection in request order. An entry goes when its
 * socket disconnects, so code that may have closed a socket looks the entry up again. Held sockets
 * are also listed in m_held, for push() and dropHeld().
 */
#include "Support/ScriptedHttpServer.h"

#include "Core/Clock.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <atomic>
#include <optional>
#include <stdexcept>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

/** Takes one complete request off the front of `buffer`, or nothing while it is incomplete. */
std::optional<RecordedRequest> takeRequest(QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() takes off.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // A missing Content-Length converts to 0, meaning no body. With the blank line found at 50 and
    // a length of 10, the request takes 50 + 4 + 10 = 64 bytes; until they are there the buffer
    // stays untouched and is parsed afresh on the next read.
    const qsizetype length = request.header("Content-Length").toLongLong();
    const qsizetype total = headerEnd + 4 + length;
    if (buffer.size() < total)
        return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length);
    // What remains is the start of the next request, if the client sent one early.
    buffer.remove(0, total);
    return request;
}

} // namespace

quint16 closedLoopbackPort()
{
    // Starting from the process id makes test programs running side by side begin at different
    // ports.
    static std::atomic<quint32> turn = quint32(QCoreApplication::applicationPid());
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The result lies in 20000 to 31999, even when the multiplication wraps. Turn 1000 gives
        // 7919000 % 12000 = 11000, so port 31000; turn 1001 gives 26919.
        const auto port = quint16(20000 + (turn++ * 7919U) % 12000);
        QTcpServer probe;
        // A successful listen shows the port is free; the probe closes as it leaves scope, so the
        // caller gets a port that refuses connections.
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    throw std::runtime_error("closedLoopbackPort: no free port below the kernel's range");
}

QUrl closedLoopbackUrl()
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort()));
}

ScriptedReply ScriptedReply::json(int status, const QByteArray &body)
{
    ScriptedReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::hold(int status, const QByteArray &contentType, const QByteArray &body)
{
    ScriptedReply reply;
    reply.action = Action::Hold;
    reply.status = status;
    // A length the body never reaches keeps the client waiting for more.
    reply.headers = {{"Content-Type", contentType}, {"Content-Length", "1000000000"}};
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::stall()
{
    ScriptedReply reply;
    reply.action = Action::Stall;
    return reply;
}

ScriptedReply ScriptedReply::close()
{
    ScriptedReply reply;
    reply.action = Action::Close;
    return reply;
}

ScriptedReply ScriptedReply::cutOff(int status, const QByteArray &body, qsizetype announced)
{
    ScriptedReply reply;
    reply.action = Action::CutOff;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}, {"Content-Length", QByteArray::number(announced)}};
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::untilClose(int status, const QByteArray &body)
{
    ScriptedReply reply;
    // CutOff makes answer() close the connection, which is the only mark of the body's end here.
    reply.action = Action::CutOff;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/octet-stream"}};
    reply.body = body;
    reply.announceLength = false;
    return reply;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ScriptedHttpServer::ScriptedHttpServer(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_defaultReply(ScriptedReply::json(404, "{}"))
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::accept);
    // Port 0 lets the system choose a free port, which baseUrl() then reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("ScriptedHttpServer: " + m_server.errorString().toStdString());
}

ScriptedHttpServer::ScriptedHttpServer(QObject *parent)
    : ScriptedHttpServer(Clock::shared(), parent)
{
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // The sockets die with m_server; they must not call back into a half-destroyed object.
    for (QTcpSocket *socket : m_connections.keys()) {
        socket->disconnect(this);
        socket->abort();
    }
}

QUrl ScriptedHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QUrl ScriptedHttpServer::url(const QString &path) const
{
    return baseUrl().resolved(QUrl(path));
}

void ScriptedHttpServer::enqueue(ScriptedReply reply)
{
    m_queue.push_back(std::move(reply));
}

void ScriptedHttpServer::setDefaultReply(ScriptedReply reply)
{
    m_defaultReply = std::move(reply);
}

int ScriptedHttpServer::openConnections() const
{
    return int(m_connections.size());
}

void ScriptedHttpServer::accept()
{
    // One newConnection signal may stand for several waiting sockets, so all are taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, Connection{++m_connectionCount, {}, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (auto it = m_connections.find(socket); it != m_connections.end()) {
                it->buffer += socket->readAll();
                process(socket);
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            // Deferred, because the socket is still emitting this signal. Its QPointer in m_held
            // turns null once it is deleted.
            socket->deleteLater();
        });
    }
}

void ScriptedHttpServer::process(QTcpSocket *socket)
{
    // Re-find the connection each round: answering may close it and drop its entry.
    for (auto it = m_connections.find(socket); it != m_connections.end() && !it->busy;
         it = m_connections.find(socket)) {
        std::optional<RecordedRequest> request = takeRequest(it->buffer);
        if (!request)
            return;
        request->connection = it->id;
        // Set before the responder and the signal run: should either spin the event loop, a
        // readyRead for this socket only adds to the buffer.
        it->busy = true;
        // Read now, since the request is moved into m_requests next.
        const bool closeAfter = request->header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        m_requests.append(std::move(*request));
        // The reply is chosen before requestReceived goes out, so a reply enqueued by a slot
        // serves the next request. With a responder set, the queue is used only if the responder
        // calls takeReply().
        const ScriptedReply reply = m_responder ? m_responder(m_requests.last()) : takeReply();
        Q_EMIT requestReceived();
        if (reply.delay.count() > 0) {
            // The loop ends here for a delayed reply, so the callback calls process() itself to
            // take up requests that waited in the buffer.
            m_clock.schedule(reply.delay, socket, [this, socket, reply, closeAfter] {
                answer(socket, reply, closeAfter);
                process(socket);
            });
            return;
        }
        answer(socket, reply, closeAfter);
    }
}

void ScriptedHttpServer::answer(QTcpSocket *socket, const ScriptedReply &reply, bool closeAfter)
{
    switch (reply.action) {
    case ScriptedReply::Action::Stall:
        return; // the connection stays busy until the client gives up
    case ScriptedReply::Action::Close:
        // abort() emits disconnected at once, which removes the entry process() was working on.
        socket->abort();
        return;
    case ScriptedReply::Action::Reply:
    case ScriptedReply::Action::CutOff:
    case ScriptedReply::Action::Hold:
        break;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    // A length given in the script wins: cutOff(200, "{}", 100) announces 100 bytes and sends two.
    bool hasLength = false;
    for (const auto &[name, value] : reply.headers) {
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        head += name + ": " + value + "\r\n";
    }
    if (!hasLength && reply.announceLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (closeAfter || !reply.announceLength)
        head += "Connection: close\r\n";
    socket->write(head + "\r\n" + reply.body);
    if (reply.action == ScriptedReply::Action::Hold) {
        m_held.append(socket); // stays busy: nothing else is answered on it
        return;
    }
    if (closeAfter || reply.action == ScriptedReply::Action::CutOff) {
        // Unlike abort(), this sends the bytes still waiting before it closes. The connection
        // stays busy, so no further request on it is answered.
        socket->disconnectFromHost();
        return;
    }
    // Only a completed plain reply frees the connection for its next request.
    if (auto it = m_connections.find(socket); it != m_connections.end())
        it->busy = false;
}

void ScriptedHttpServer::push(const QByteArray &bytes)
{
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_held)) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            socket->write(bytes);
    }
}

void ScriptedHttpServer::dropHeld()
{
    // m_held is emptied first, so the loop runs over a list of its own that nothing called from
    // here can change.
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {})) {
        if (socket)
            socket->disconnectFromHost();
    }
}

ScriptedReply ScriptedHttpServer::takeReply()
{
    // The default reply is copied and stays for later requests, while a queued one is used up.
    if (m_queue.empty())
        return m_defaultReply;
    ScriptedReply reply = std::move(m_queue.front());
    m_queue.pop_front();
    return reply;
}
