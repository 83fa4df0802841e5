#pragma once

#include "Engine/EngineReply.h"
#include "Engine/EngineRequest.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <chrono>
#include <functional>
#include <memory>

class APIClient;
class Clock;
class NetworkMonitor;
class OfflineStore;
class QTcpServer;
class QWebEngineUrlRequestInterceptor;
class EngineConnection;

/**
 * The program's origin for the map page: an HTTP/1.1 server on 127.0.0.1 at a random port.
 * Every request must carry the per-run key in the header X-PLK-Engine-Key (the request
 * authorizer adds it to the web views' requests) and the Host of the origin, else 403.
 * Routes, in order: "/engine/" files of the map page's folder, looked up by the last path
 * component alone (the folder is flat); "/__store/" the blob store; "/__native/online";
 * "/charts/" the chart routes (404 until a handler is installed); any other path is
 * forwarded to the account server. Main thread only.
 */
class EngineScheme : public QObject
{
    Q_OBJECT

public:
    static constexpr char kKeyHeader[] = "X-PLK-Engine-Key";
    /** A request body past this gets 413. */
    static constexpr qint64 kBodyLimit = 64 * 1024 * 1024;
    /** A request must arrive whole, and a reply must make progress, within this. */
    static constexpr std::chrono::milliseconds kIdleTimeout{30'000};
    /** A forwarded request waits this long for the account server. */
    static constexpr double kProxyTimeout = 60;

    /** Answers "/charts/<rest>"; installed by the chart store. */
    using ChartsHandler = std::function<QCoro::Task<EngineReply>(EngineRequest request, QString rest)>;

    struct Services
    {
        APIClient &api;
        OfflineStore &store;
        NetworkMonitor &network;
        Clock &clock;
        QString engineFolder; ///< the map page's files
    };

    /** Listens on 127.0.0.1 at a random port at once, with a fresh random key. */
    explicit EngineScheme(Services services, QObject *parent = nullptr);
    ~EngineScheme() override;

    /** The program's origin: started on first use; 127.0.0.1 only, a random port. */
    [[nodiscard]] static EngineScheme &shared();
    /** The folder of the map page's files: "engine" beside the program, else the source tree's. */
    [[nodiscard]] static QString defaultEngineFolder();

    /** An absolute URL of the origin for `path` ("/engine/map.html" → http://127.0.0.1:<port>/engine/map.html). */
    [[nodiscard]] QUrl url(const QString &path) const;
    /** True when `url` has the origin's scheme, host and port (navigation is allowed only there). */
    [[nodiscard]] bool isOwnUrl(const QUrl &url) const;
    /**
     * Adds the per-run key header to every request for the origin; install it on each
     * profile that loads the map (a profile's interceptor also sees the page's workers).
     * Owned by the scheme.
     */
    [[nodiscard]] QWebEngineUrlRequestInterceptor *requestAuthorizer();
    /** The Content-Type of a file name or path, by its extension. */
    [[nodiscard]] static QByteArray mime(const QString &path);

    [[nodiscard]] quint16 port() const { return m_port; }
    /** The per-run key, for the program's own clients of the origin; never log it. */
    [[nodiscard]] QByteArray key() const { return m_key; }

    void setChartsHandler(ChartsHandler handler) { m_chartsHandler = std::move(handler); }

    /** Forwards a request of the page to the account server and returns its answer; throws APIError. */
    QCoro::Task<EngineReply> proxy(EngineRequest request, QString path);

private:
    friend class EngineConnection;

    /** The answer to any request: checks, then routes; every failure becomes a status. */
    QCoro::Task<EngineReply> answer(EngineRequest request);
    /** The route table, for a request that passed the checks; throws APIError. */
    QCoro::Task<EngineReply> respond(EngineRequest request);
    void accept();
    [[nodiscard]] bool isAuthorized(const EngineRequest &request) const;
    [[nodiscard]] EngineReply bundleFile(const QString &rest) const;
    [[nodiscard]] EngineReply nativeEndpoint(const QString &rest) const;

    Services m_services;
    QTcpServer *m_server;
    quint16 m_port = 0;
    QByteArray m_key;
    QByteArray m_host;
    ChartsHandler m_chartsHandler;
    std::unique_ptr<QWebEngineUrlRequestInterceptor> m_authorizer;
};
