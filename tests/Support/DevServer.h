#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <chrono>
#include <memory>
#include <utility>

class QNetworkAccessManager;

/**
 * A scripted failure of the stand-in server (its hook "faults"): the next `count` requests of
 * `method` on `path` answer `status` with `body`, wait `delayMs` on the server's test clock
 * first, or have their body cut after `cutAfterBytes`. What is not set is not so:
 * `DevServerFault(path).method(u"POST"_s).status(503)`.
 */
class DevServerFault
{
public:
    /** `path` exactly, without the query. */
    explicit DevServerFault(QString path) : m_path(std::move(path)) {}

    /** Only requests of this method; any method when never set. */
    DevServerFault &method(QString method) { m_method = std::move(method); return *this; }
    /** The reply of the fault's own; without one the endpoint answers (after the delay). */
    DevServerFault &status(qint64 status) { m_status = status; return *this; }
    DevServerFault &body(QString body) { m_body = std::move(body); return *this; }
    DevServerFault &delayMs(qint64 delayMs) { m_delayMs = delayMs; return *this; }
    DevServerFault &count(qint64 count) { m_count = count; return *this; }
    /** The endpoint answers, but its body breaks off after that many bytes. */
    DevServerFault &cutAfterBytes(qint64 bytes) { m_cutAfterBytes = bytes; return *this; }

    /** The hook's request: only what differs from the server's own defaults. */
    [[nodiscard]] QJsonObject toJson() const;

private:
    QString m_path;
    QString m_method;
    qint64 m_status = 0;
    QString m_body;
    qint64 m_delayMs = 0;
    qint64 m_count = 1;
    qint64 m_cutAfterBytes = -1;
};

/**
 * A running stand-in account server for one test: starts the built devserver on a free
 * loopback port with the test hooks and a fresh in-memory database, and stops it when
 * destroyed. The constructor waits (real time, at most kStartTimeout) for the server to
 * announce itself and throws std::runtime_error, with the server's output, if it does not.
 */
class DevServer
{
public:
    explicit DevServer(const QStringList &extraArguments = {});
    ~DevServer();
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;

    /** http://127.0.0.1:<port>, without a path. */
    [[nodiscard]] QUrl baseUrl() const { return m_baseUrl; }
    /** `path` (such as "/api/v1/health") under the base URL. */
    [[nodiscard]] QUrl url(const QString &path) const;
    [[nodiscard]] quint16 port() const { return quint16(m_baseUrl.port()); }
    [[nodiscard]] QString demoEmail() const { return m_demoEmail; }
    [[nodiscard]] QString demoPassword() const { return m_demoPassword; }
    /** The unused invitation the server seeds at start, and the address it is for. */
    [[nodiscard]] QString invitationEmail() const { return m_invitationEmail; }
    [[nodiscard]] QString invitationToken() const { return m_invitationToken; }

    /**
     * Posts `body` to the test hook "/__test/<hook>" ("faults", "reset", "clock", "users", "invitations") and
     * returns the reply's JSON object, running the event loop meanwhile; throws on failure.
     */
    QJsonObject callTestHook(const QString &hook, const QJsonObject &body = {});

    /** Scripts `fault` on the server; throws when the server refuses it. */
    void addFault(const DevServerFault &fault);

    /**
     * Waits until exactly `count` requests wait on a fault's delay, as the "clock" hook counts
     * them; false when they never do. A test moves the server's clock on only after this, or a
     * request still on its way would wait for good.
     */
    [[nodiscard]] bool holds(int count);

    /**
     * Asks the server to quit (SIGTERM) and waits for it; true when it ended on its own
     * with exit code 0 within `limit`. The destructor does the same, killing it if it hangs.
     */
    bool stop(std::chrono::milliseconds limit = kStartTimeout);

    /** Generous: under load or a sanitizer the server takes far longer than its usual instant. */
    static constexpr std::chrono::milliseconds kStartTimeout{120'000};

private:
    void waitForAnnouncement();
    [[nodiscard]] QString failureText(const QString &what);

    QProcess m_process;
    /** The test hooks' connections, kept open from one call to the next. */
    std::unique_ptr<QNetworkAccessManager> m_hookNetwork;
    QUrl m_baseUrl;
    QString m_demoEmail;
    QString m_demoPassword;
    QString m_invitationEmail;
    QString m_invitationToken;
};
