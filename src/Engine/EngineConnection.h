#pragma once

#include "Core/Clock.h"
#include "Engine/EngineReply.h"
#include "Engine/EngineRequest.h"

#include <QtCore/QObject>

class EngineScheme;
class QTcpSocket;

/**
 * One client connection of the engine's origin server: reads requests one at a time with
 * the strict parser, has the scheme answer each, and writes the replies back, streaming
 * file bodies under a bounded write buffer. A request must arrive whole and a reply must
 * make progress within the scheme's idle limit on the clock. Deletes itself when the
 * connection ends. Main thread only.
 */
class EngineConnection : public QObject
{
    Q_OBJECT

public:
    /** Bytes read from the socket at a time, and the size of a file chunk. */
    static constexpr qint64 kChunk = 64 * 1024;
    /** The file stream pauses while this much waits in the socket's write buffer. */
    static constexpr qint64 kHighWater = 4 * kChunk;
    /** The most one direct send hands the system at a time. */
    static constexpr qint64 kDirectChunk = 1024 * 1024;

    EngineConnection(EngineScheme &scheme, QTcpSocket *socket, Clock &clock);

private:
    void readRequests();
    void start(EngineRequest request);
    void send(const EngineReply &reply, bool keepAlive, bool headOnly);
    enum class SendResult
    {
        Sent, ///< some bytes went out
        Full, ///< the system's buffer is full for now
        Unsupported, ///< this file cannot be sent directly: go through Qt's buffer
        Broken, ///< the file ended early
    };

    void pump();
    /** Sends the next bytes of the stream from the file to the socket without copying them here. */
    SendResult sendDirect();
    void advanceStream(qint64 bytes);
    void written();
    void finishReply();
    /** Answers `status` and closes: the rest of the input is read and dropped until the client closes. */
    void refuse(int status);
    void closeGracefully();
    /** Starts (or restarts) the idle limit from now. */
    void armTimer();
    void scheduleTimer(Clock::Duration delay);
    void disarmTimer();

    EngineScheme &m_scheme;
    QTcpSocket *m_socket;
    Clock &m_clock;
    EngineRequestParser m_parser;
    QByteArray m_inbox;
    bool m_headChecked = false;
    bool m_busy = false;
    bool m_keepAlive = true;
    bool m_closing = false;
    bool m_pumping = false;
    std::optional<EngineReply::FileSpan> m_stream;
    Clock::TimerId m_timer = 0;
    qint64 m_progressMs = 0;
};
