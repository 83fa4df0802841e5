#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

#include <chrono>
#include <deque>
#include <functional>

class Clock;
class QTcpSocket;

/**
 * A loopback port nobody listens on: connections to it are refused. Taken below the range the
 * kernel hands out for port 0, so that no test server, here or in a test program running beside
 * this one, can be listening there by the time something connects to it.
 */
[[nodiscard]] quint16 closedLoopbackPort();
/** http://127.0.0.1:<port> of `closedLoopbackPort`. */
[[nodiscard]] QUrl closedLoopbackUrl();

/** One scripted answer of the ScriptedHttpServer. */
struct ScriptedReply
{
    enum class Action
    {
        Reply, ///< answer with status, headers and body
        Stall, ///< read the request and never answer
        Close, ///< drop the connection without an answer (QNetworkAccessManager may resend
               ///< the request once on a new connection: script the next reply too)
        CutOff, ///< answer as Reply does, then close the connection: with a Content-Length
                ///< header above the body's size, a reply that breaks off after its headers
        Hold, ///< answer as CutOff does but keep the connection open: a body that stops
              ///< arriving until the test push()es more or drops it
    };

    Action action = Action::Reply;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; ///< Content-Length is added unless given
    QByteArray body;
    std::chrono::milliseconds delay{0}; ///< waited on the server's clock before acting
    bool announceLength = true; ///< false: no Content-Length, the body ends where the server closes

    /** A reply with the body as "application/json". */
    [[nodiscard]] static ScriptedReply json(int status, const QByteArray &body);
    [[nodiscard]] static ScriptedReply stall();
    [[nodiscard]] static ScriptedReply close();
    /** A reply that announces far more body than `body`, sends `body` and holds the connection open. */
    [[nodiscard]] static ScriptedReply hold(int status, const QByteArray &contentType, const QByteArray &body);
    /** A reply that announces `announced` bytes of body, sends only `body`, and closes. */
    [[nodiscard]] static ScriptedReply cutOff(int status, const QByteArray &body, qsizetype announced);
    /** A reply without Content-Length that sends `body` and closes: Qt takes whatever came as whole. */
    [[nodiscard]] static ScriptedReply untilClose(int status, const QByteArray &body);
};

/** A request as the ScriptedHttpServer read it. */
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; ///< path with its query, as sent
    QList<QPair<QByteArray, QByteArray>> headers; ///< in order, names as sent
    QByteArray body;
    int connection = 0; ///< 1 for the first accepted connection, 2 for the next …

    /** The first header of that name (compared without regard to case), or a null array. */
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
};

/**
 * An HTTP/1.1 server on 127.0.0.1 for the fault cases of client tests, running in the
 * test's own event loop. Each request takes the next scripted reply, or the default one
 * when none is queued; delays go through the given clock, so under virtual time a delayed
 * reply leaves only when the test advances it. Connections are kept alive; request bodies
 * are read by Content-Length (chunked request bodies are not supported).
 */
class ScriptedHttpServer : public QObject
{
    Q_OBJECT

public:
    /** Listens on a free loopback port at once; throws std::runtime_error when it cannot. */
    explicit ScriptedHttpServer(Clock &clock, QObject *parent = nullptr);
    /** Same, on the program's shared clock. */
    explicit ScriptedHttpServer(QObject *parent = nullptr);
    ~ScriptedHttpServer() override;

    /** http://127.0.0.1:<port>, without a path. */
    [[nodiscard]] QUrl baseUrl() const;
    /** `path` (with any query) under the base URL. */
    [[nodiscard]] QUrl url(const QString &path) const;

    void enqueue(ScriptedReply reply);
    /**
     * Answers every request by `responder` (by path, say) instead of the queue; an empty
     * function goes back to the queue.
     */
    void setResponder(std::function<ScriptedReply(const RecordedRequest &)> responder) { m_responder = std::move(responder); }
    /** The answer used when the queue is empty; a 404 with an empty JSON object at first. */
    void setDefaultReply(ScriptedReply reply);
    [[nodiscard]] int queuedReplies() const { return int(m_queue.size()); }
    /** The next queued answer (the default one when none is queued): for a responder that queues some paths only. */
    [[nodiscard]] ScriptedReply takeReply();

    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    /** Writes `bytes` to every connection held open by a Hold reply. */
    void push(const QByteArray &bytes);
    /** Closes every connection held open by a Hold reply: its body breaks off. */
    void dropHeld();
    /** Connections accepted so far. */
    [[nodiscard]] int connectionCount() const { return m_connectionCount; }
    /** Connections still open now. */
    [[nodiscard]] int openConnections() const;

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection
    {
        int id = 0;
        QByteArray buffer;
        bool busy = false; ///< a request is being answered; later ones wait in the buffer
    };

    void accept();
    void process(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const ScriptedReply &reply, bool closeAfter);

    Clock &m_clock;
    QTcpServer m_server;
    std::deque<ScriptedReply> m_queue;
    ScriptedReply m_defaultReply;
    std::function<ScriptedReply(const RecordedRequest &)> m_responder;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, Connection> m_connections;
    QList<QPointer<QTcpSocket>> m_held;
    int m_connectionCount = 0;
};
