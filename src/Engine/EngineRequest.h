#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QPair>

#include <optional>

/** One HTTP/1.1 request as the engine's origin server read it off the wire. */
struct EngineRequest
{
    QByteArray method;
    QByteArray target; ///< origin form, as sent: the percent-encoded path and any query
    QList<QPair<QByteArray, QByteArray>> headers; ///< in order, names as sent, values trimmed
    QByteArray body;
    bool keepAlive = true; ///< the client keeps the connection open after the reply

    /** The first header of that name (compared without regard to case), or none. */
    [[nodiscard]] std::optional<QByteArray> header(QByteArrayView name) const;
    /** The target up to its "?", still percent-encoded. */
    [[nodiscard]] QByteArray encodedPath() const;
    /** The target after its "?", still percent-encoded; none when it has no "?". */
    [[nodiscard]] std::optional<QByteArray> encodedQuery() const;
};

/**
 * A strict, incremental reader of HTTP/1.1 requests: a request line in origin form, header
 * lines ended by CRLF (no folding, no bare CR or LF), and a body framed by Content-Length
 * alone. It holds at most one head and one body, both bounded, and takes bytes only up to
 * the end of the request it reads, so pipelined requests wait with the caller. Pure: any
 * thread.
 */
class EngineRequestParser
{
public:
    struct Limits
    {
        qsizetype headBytes = 64 * 1024; ///< request line and header lines together
        int headerCount = 100;
        qint64 bodyBytes = 64 * 1024 * 1024;
    };

    enum class State
    {
        NeedMore, ///< the request is not complete yet
        Done, ///< a whole request is ready: take() it
        Failed, ///< the bytes are not an acceptable request: answer failureStatus() and close
    };

    explicit EngineRequestParser(Limits limits);
    EngineRequestParser() : EngineRequestParser(Limits{}) {}

    /**
     * Reads from `bytes` as far as the current request goes and returns how many bytes it
     * took; the rest belongs to the next request. Takes nothing once Done or Failed.
     */
    qsizetype feed(QByteArrayView bytes);

    [[nodiscard]] State state() const { return m_state; }
    /** 400 malformed, 413 body over the limit, 431 head over its limits, 501 a transfer coding, 505 another HTTP version. */
    [[nodiscard]] int failureStatus() const { return m_failure; }
    /** True once some byte of a request arrived (a connection between requests has none). */
    [[nodiscard]] bool hasStarted() const { return m_started; }

    /** True once the head is read: head() holds the method, target and headers, the body may still come. */
    [[nodiscard]] bool hasHead() const { return m_inBody; }
    [[nodiscard]] const EngineRequest &head() const { return m_request; }

    /** The complete request; the parser is then ready for the next one. Only when Done. */
    [[nodiscard]] EngineRequest take();

private:
    void fail(int status);
    /** Parses the complete head in m_head; sets the body length or fails. */
    void parseHead();
    bool parseRequestLine(QByteArrayView line);
    bool parseHeaderLine(QByteArrayView line);
    void finishHeaders();

    Limits m_limits;
    State m_state = State::NeedMore;
    int m_failure = 0;
    bool m_started = false;
    bool m_inBody = false;
    QByteArray m_head;
    qint64 m_bodyLength = 0;
    EngineRequest m_request;
};
