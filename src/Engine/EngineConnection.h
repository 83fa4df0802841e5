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

    EngineConnection(EngineScheme &scheme, QTcpSocket *socket, Clock &clock);

private:
    void readRequests();
    void start(EngineRequest request);
    void send(const EngineReply &reply, bool keepAlive, bool headOnly);
    void pump();
    void written();
    void finishReply();
    /** Answers `status` and closes: the rest of the input is read and dropped until the client closes. */
    void refuse(int status);
    void closeGracefully();
    void armTimer();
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
    std::optional<EngineReply::FileSpan> m_stream;
    Clock::TimerId m_timer = 0;
};
