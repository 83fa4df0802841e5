#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtNetwork/QTcpSocket>

#include <optional>

/** One HTTP reply as the raw client read it. */
struct EngineRawReply
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    /** The first header of that name (compared without regard to case), or none. */
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;
};

/**
 * A raw HTTP/1.1 client of the engine's origin on 127.0.0.1: sends bytes as given and reads
 * replies framed by Content-Length, running the event loop meanwhile (real-time guard).
 */
class EngineTestClient
{
public:
    explicit EngineTestClient(quint16 port);

    /** A request with the right Host and key unless given others; Content-Length added for a body. */
    [[nodiscard]] static QByteArray request(const QByteArray &method, const QByteArray &target, quint16 port,
                                            const QByteArray &key,
                                            const QList<QPair<QByteArray, QByteArray>> &headers = {},
                                            const QByteArray &body = {});

    void send(const QByteArray &bytes);
    /** The next whole reply; none when the connection closed or nothing came in time. */
    [[nodiscard]] std::optional<EngineRawReply> readReply(bool headOnly = false);
    /** True once the server closed the connection (waits for it). */
    [[nodiscard]] bool waitClosed();
    [[nodiscard]] QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};
