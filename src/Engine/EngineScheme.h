#pragma once

#include "Engine/EngineHead.h"
#include "Engine/EngineReply.h"
#include "Engine/EngineRequest.h"
#include "Http/HttpListener.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class APIClient;
class Clock;
class NetworkMonitor;
class OfflineStore;
class QWebEngineUrlRequestInterceptor;

/**
 * The program's origin for the map page: an HTTP/1.1 server (cpp-httplib, through the
 * shared HttpListener) on 127.0.0.1 at a random port, served on threads of its own.
 * Every request must carry the per-run key in the header X-PLK-Engine-Key (the request
 * authorizer adds it to the web views' requests) and the Host of the origin, else 403,
 * whatever else is wrong with it: the key is checked on the request's head before anything
 * else is read. Bodies never sit whole in memory beyond kBodyLimit: files stream from disk,
 * forwarded replies stream as they arrive. The routes run on the main thread, which each
 * connection's thread waits for. Routes, in order: "/engine/" files of the map page's folder, looked up by the last path
 * component alone (the folder is flat); "/__store/" the blob store; "/__native/online";
 * "/charts/" the chart routes (404 until a handler is installed); "/land/" the land tiles
 * cut by the program (404 until a handler is installed); any other path is
 * forwarded to the account server. A path with a ".." segment or an encoded "/" ("%2F")
 * gets 400, so a store key travels with its "/" as it is. Main thread only, except the
 * serving threads' own work.
 */
class EngineScheme : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kKeyHeader = EngineHead::kKeyHeader;
    /** A request body past this gets 413 before it is read. */
    static constexpr qint64 kBodyLimit = 8 * 1024 * 1024;
    /** A forwarded request waits this long for the account server. */
    static constexpr double kProxyTimeout = 60;
    /** A forwarded reply waits for the page to read it while this much of it is held. */
    static constexpr qint64 kStreamHighWater = 256 * 1024;

    /** Answers "/charts/<rest>"; installed by the chart store. */
    using ChartsHandler = std::function<QCoro::Task<EngineReply>(EngineRequest request, QString rest)>;
    /** Answers "/land/<rest>" (the map's land near the coast); installed by the routing services. */
    using LandHandler = ChartsHandler;

    struct Services
    {
        APIClient &api;
        OfflineStore &store;
        NetworkMonitor &network;
        Clock &clock;
        QString engineFolder; ///< the map page's files
    };

    /** The connection rules of the program's origin: a few connections, each with its time limits. */
    [[nodiscard]] static HttpLimits defaultLimits();

    /** Listens on 127.0.0.1 at a random port at once, with a fresh random key; tests shorten the limits. */
    explicit EngineScheme(Services services, HttpLimits limits = defaultLimits(), QObject *parent = nullptr);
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
    void setLandHandler(LandHandler handler) { m_landHandler = std::move(handler); }

    /** Forwards a request of the page to the account server and returns its answer; throws APIError. */
    QCoro::Task<EngineReply> proxy(EngineRequest request, QString path);

private:
    struct Bridge;

    /** The answer to any request: routes; every failure becomes a status. */
    QCoro::Task<EngineReply> answer(EngineRequest request);
    /** The route table; throws APIError. */
    QCoro::Task<EngineReply> respond(EngineRequest request);
    [[nodiscard]] EngineReply bundleFile(const QString &rest, const std::optional<QByteArray> &range) const;
    [[nodiscard]] EngineReply nativeEndpoint(const QString &rest) const;
    /** On a serving thread: reads the head's key, Host and framing before anything else (HttpListener::HeadGate). */
    [[nodiscard]] int checkHead(std::string &head, bool complete) const;
    /** On a serving thread: has the main thread answer, then writes the reply. */
    void serve(const httplib::Request &request, httplib::Response &response, const httplib::ContentReader *reader);

    Services m_services;
    /** Where request bodies are received, in files no folder lists (the blob store's volume). */
    const QString m_bodyFolder;
    quint16 m_port = 0;
    QByteArray m_key;
    QByteArray m_keyDigest; ///< SHA-256 of the key: compared whole, whatever the length sent
    QByteArray m_host;
    ChartsHandler m_chartsHandler;
    LandHandler m_landHandler;
    std::unique_ptr<QWebEngineUrlRequestInterceptor> m_authorizer;
    std::shared_ptr<Bridge> m_bridge;
    std::unique_ptr<HttpListener> m_http;
    std::shared_ptr<std::atomic<bool>> m_listenEnded = std::make_shared<std::atomic<bool>>(false);
    std::thread m_listening;
};
