#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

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
