#pragma once

#include "Core/Clock.h"
#include "NMEA/Model/NMEALineAssembler.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <chrono>
#include <functional>

#include <QtNetwork/QTcpSocket>

/**
 * Reads NMEA sentences from a gateway that serves them as a TCP stream: one connection at a
 * time, with keep-alive (idle 10 s), no delay and an 8 s limit on connecting; the stream is
 * cut into sentences by one line assembler. It reports each read's sentences and its
 * readiness through two callbacks and knows nothing of parsing or retries: its owner decides.
 * The socket's own buffer is bounded, so a gateway faster than the program is slowed by TCP
 * rather than held in memory. Main thread.
 */
class NMEATCPClient : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kConnectTimeout{8000};
    static constexpr int kKeepAliveIdleSeconds = 10;
    static constexpr qint64 kReadChunk = 8192;
    /** What the socket buffers at most before TCP holds the gateway back. */
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    explicit NMEATCPClient(Clock &clock = Clock::shared(), QObject *parent = nullptr);
    ~NMEATCPClient() override;

    /** Each non-empty batch of complete sentences, in order. */
    std::function<void(const QStringList &lines)> onLines;
    /** True once connected; false when the connection fails, times out, ends or is closed. */
    std::function<void(bool ready)> onReady;

    /** Closes any previous connection, then opens one to `host` (name or address) and `port`. */
    void connectTo(const QString &host, quint16 port);
    /** Closes the connection (reported as not ready) and forgets the partial line. */
    void disconnectFromHost();

    [[nodiscard]] bool hasConnection() const { return m_socket != nullptr; }

private:
    void onConnected();
    void onReadyRead();
    /**
     * Reports the end of the current connection once; when the gateway ended it, the
     * sentences it completed before the end go out first.
     */
    void reportEnded(bool deliverRest);

    Clock &m_clock;
    QPointer<QTcpSocket> m_socket;
    NMEALineAssembler m_assembler;
    Clock::TimerId m_connectTimer = 0;
    bool m_endReported = true;
};
