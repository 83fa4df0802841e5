/*
 * Speaks HTTP/1.1 over a plain socket, so a test decides the exact bytes that reach the origin.
 * Request bytes are built first, then sent, and replies are read one at a time. Reading and
 * waiting for the close share one receive buffer, and whatever follows a complete reply stays
 * there for the next read.
 */
#include "EngineTestClient.h"

#include "Engine/EngineScheme.h"

#include "Support/SocketWait.h"
#include "Support/TestAsync.h"

std::optional<QByteArray> EngineRawReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

EngineTestClient::EngineTestClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    // A refusal (an answer, then the close) waits in the read buffer.
    TestAsync::waitConnectOver(m_socket);
}

QByteArray EngineTestClient::request(const QByteArray &method, const QByteArray &target, quint16 port,
                                     const QByteArray &key, const QList<QPair<QByteArray, QByteArray>> &headers,
                                     const QByteArray &body)
{
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\n";
    bytes += "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    // A null key leaves the header out; an empty but non-null key still sends it, with no value.
    if (!key.isNull())
        bytes += QByteArray(EngineScheme::kKeyHeader) + ": " + key + "\r\n";
    // These are appended, not merged: a Host given here goes out as a second Host line.
    for (const auto &[name, value] : headers)
        bytes += name + ": " + value + "\r\n";
    if (!body.isEmpty())
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return bytes + "\r\n" + body;
}

void EngineTestClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

std::optional<EngineRawReply> EngineTestClient::readReply(bool headOnly)
{
    std::optional<EngineRawReply> reply;
    // Stays -1 until the blank line arrives, so the head is parsed once although the lambda runs
    // repeatedly.
    qsizetype headEnd = -1;
    qint64 length = 0;
    TestAsync::spinUntil([&] {
        m_buffer += m_socket.readAll();
        if (headEnd < 0) {
            headEnd = m_buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return m_socket.state() != QAbstractSocket::ConnectedState && m_socket.bytesAvailable() == 0;
            EngineRawReply parsed;
            const QList<QByteArray> lines = m_buffer.first(headEnd).split('\n');
            parsed.status = lines.first().split(' ').value(1).toInt();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                parsed.headers.append({line.first(colon), line.sliced(colon + 1).trimmed()});
            }
            // A reply to HEAD may announce a length yet carries no body, so waiting for one would
            // run out the time.
            length = headOnly ? 0 : parsed.header("Content-Length").value_or("0").toLongLong();
            reply = parsed;
        }
        // The 4 is the blank line's CRLF CRLF: with headEnd 60 and length 5, 69 bytes are needed.
        if (m_buffer.size() - headEnd - 4 >= length)
            return true;
        return m_socket.state() != QAbstractSocket::ConnectedState && m_socket.bytesAvailable() == 0;
    });
    // The wait also ends on a close or a timeout, so completeness is checked again; a partial
    // reply stays buffered.
    if (!reply || headEnd < 0 || m_buffer.size() - headEnd - 4 < length)
        return std::nullopt;
    reply->body = m_buffer.sliced(headEnd + 4, length);
    m_buffer.remove(0, headEnd + 4 + length);
    return reply;
}

bool EngineTestClient::waitClosed()
{
    return TestAsync::spinUntil([this] {
        // Kept rather than dropped, so a reply sent just before the close can still be read
        // afterwards.
        m_buffer += m_socket.readAll();
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    });
}
