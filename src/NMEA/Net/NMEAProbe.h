#pragma once

#include "Core/Clock.h"
#include "NMEA/Model/NMEALineAssembler.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtNetwork/QAbstractSocket>

#include <chrono>
#include <optional>

class QTcpSocket;

/**
 * Listens to one TCP endpoint for a moment and hands back the whole NMEA sentences it
 * sent: one connection, never written to, closed at the end of the stream, at the first
 * error, after `kMaxLines` sentences or when the time limit on the clock runs out,
 * whichever comes first. It does not judge what it heard (see NMEASourceScoring). Reads
 * at most `kChunkBytes` at a time and keeps no partial line longer than the assembler
 * does, so noise, a line that never ends or a flood cost bounded memory. Main thread.
 */
namespace NMEAProbe {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kTimeout = 1200ms;
inline constexpr qint64 kChunkBytes = 4096;
/** Far above what a gateway sends within a probe; a peer that floods ends it early. */
inline constexpr qsizetype kMaxLines = 1000;

struct Result
{
    /** The complete sentences received, in arrival order. */
    QStringList lines;
    /** The peer's address as the connection saw it once established, without a zone suffix. */
    std::optional<QString> host;
    std::optional<quint16> port;
    /** Why the connection failed or broke (a refusal, a name not found...); none when the peer just closed it or time ran out. */
    std::optional<QAbstractSocket::SocketError> error;
};

/** Probes `host` (name or address) and `port`; returns at the latest `timeout` after the call. */
[[nodiscard]] QCoro::Task<Result> probe(QString host, quint16 port, std::chrono::milliseconds timeout = kTimeout,
                                        Clock &clock = Clock::shared());
/** Only the sentences of probe(); port 0 gives nothing at once, without opening anything. */
[[nodiscard]] QCoro::Task<QStringList> probeTCP(QString host, quint16 port,
                                                std::chrono::milliseconds timeout = kTimeout,
                                                Clock &clock = Clock::shared());

} // namespace NMEAProbe

/** The state of one running probe: its socket, its assembler, what it heard. */
class NMEAProbeBox : public QObject
{
    Q_OBJECT

public:
    NMEAProbeBox(Clock &clock, std::chrono::milliseconds timeout);
    ~NMEAProbeBox() override;

    void start(const QString &host, quint16 port);
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] const NMEAProbe::Result &result() const { return m_result; }

Q_SIGNALS:
    /** Emitted once, after the socket is closed. */
    void finished();

private:
    void noteRemote();
    void receive();
    void finish();

    Clock &m_clock;
    std::chrono::milliseconds m_timeout;
    QTcpSocket *m_socket = nullptr;
    NMEALineAssembler m_assembler;
    NMEAProbe::Result m_result;
    bool m_finished = false;
};
