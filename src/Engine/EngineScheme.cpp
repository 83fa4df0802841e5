#include "Engine/EngineScheme.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Engine/EngineConnection.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>

namespace {

constexpr QByteArrayView kEngineLoopback = "127.0.0.1";

/** The page's request headers that reach the account server; no other one does. */
constexpr std::array<const char *, 6> kForwardedRequestHeaders = {
    "Content-Type", "Accept", "Range", "If-None-Match", "Accept-Language", "X-Request-ID"};
/** The server's reply headers that reach the page; no other one does. */
constexpr std::array<const char *, 6> kForwardedReplyHeaders = {
    "Content-Type", "Content-Range", "ETag", "Retry-After", "Last-Modified", "Accept-Ranges"};

/** Equal texts, compared in a time that does not tell how much of them matched. */
bool sameSecret(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

/** Adds the per-run key to the web views' requests for the origin, and to no other. */
class EngineKeyAuthorizer : public QWebEngineUrlRequestInterceptor
{
public:
    EngineKeyAuthorizer(QByteArray key, quint16 port)
        : m_key(std::move(key))
        , m_port(port)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (url.scheme() == u"http" && url.host() == QLatin1String(kEngineLoopback) && url.port() == m_port)
            info.setHttpHeader(EngineScheme::kKeyHeader, m_key);
    }

private:
    const QByteArray m_key;
    const quint16 m_port;
};

EngineReply failureReply(const APIError &error)
{
    EngineReply reply; // no header at all: the page sees the status alone
    reply.headers.clear();
    switch (error.kind()) {
    case APIError::Kind::Offline: reply.status = 503; break;
    case APIError::Kind::NotFound: reply.status = 404; break;
    default: reply.status = 502; break;
    }
    return reply;
}

} // namespace

EngineScheme::EngineScheme(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_server(new QTcpServer(this))
{
    QByteArray random(32, Qt::Uninitialized); // 256 bits
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(random.data()),
                                         reinterpret_cast<quint32 *>(random.data() + random.size()));
    m_key = random.toHex();
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("The map page's origin server cannot listen on the loopback interface");
    m_port = m_server->serverPort();
    m_host = kEngineLoopback.toByteArray() + ':' + QByteArray::number(m_port);
    connect(m_server, &QTcpServer::newConnection, this, &EngineScheme::accept);
}

EngineScheme::~EngineScheme() = default;

EngineScheme &EngineScheme::shared()
{
    static auto *instance = new EngineScheme({APIClient::shared(), OfflineStore::shared(), NetworkMonitor::shared(),
                                              Clock::shared(), defaultEngineFolder()});
    return *instance;
}

QString EngineScheme::defaultEngineFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/engine");
    if (QFileInfo(beside).isDir())
        return beside;
    return QStringLiteral(PLK_ENGINE_SOURCE_FOLDER);
}

QUrl EngineScheme::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QLatin1String(kEngineLoopback));
    url.setPort(m_port);
    url.setPath(path);
    return url;
}

bool EngineScheme::isOwnUrl(const QUrl &url) const
{
    return url.isValid() && url.scheme() == u"http" && url.host() == QLatin1String(kEngineLoopback)
           && url.port() == m_port;
}

QWebEngineUrlRequestInterceptor *EngineScheme::requestAuthorizer()
{
    if (!m_authorizer)
        m_authorizer = std::make_unique<EngineKeyAuthorizer>(m_key, m_port);
    return m_authorizer.get();
}

QByteArray EngineScheme::mime(const QString &path)
{
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.sliced(dot + 1).toLower();
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("mjs"), "text/javascript; charset=utf-8"},
        {QStringLiteral("css"), "text/css; charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("pbf"), "application/x-protobuf"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("woff2"), "font/woff2"},
    };
    return types.value(extension, "application/octet-stream");
}

void EngineScheme::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        new EngineConnection(*this, socket, m_services.clock);
}

bool EngineScheme::isAuthorized(const EngineRequest &request) const
{
    const std::optional<QByteArray> key = request.header(kKeyHeader);
    const std::optional<QByteArray> host = request.header("Host");
    return key && sameSecret(*key, m_key) && host && host->compare(m_host, Qt::CaseInsensitive) == 0;
}

QCoro::Task<EngineReply> EngineScheme::answer(EngineRequest request)
{
    if (!isAuthorized(request))
        co_return EngineReply::statusOnly(403);
    std::optional<APIError> failure;
    try {
        co_return co_await respond(std::move(request));
    } catch (...) {
        failure = APIClient::mapped(std::current_exception());
    }
    co_return failureReply(*failure);
}

QCoro::Task<EngineReply> EngineScheme::respond(EngineRequest request)
{
    const QByteArray encodedPath = request.encodedPath();
    // An encoded "/" would let one segment pass for two after decoding.
    if (encodedPath.contains("%2F") || encodedPath.contains("%2f"))
        co_return EngineReply::statusOnly(400);
    const QString path = QUrl::fromPercentEncoding(encodedPath);
    if (path.split(u'/').contains(QStringLiteral("..")))
        co_return EngineReply::statusOnly(400);

    if (path.startsWith(u"/engine/"))
        co_return bundleFile(path.sliced(8));
    if (path.startsWith(u"/__store/"))
        co_return co_await m_services.store.handle(std::move(request), path.sliced(9));
    if (path.startsWith(u"/__native/"))
        co_return nativeEndpoint(path.sliced(10));
    if (path.startsWith(u"/charts/")) {
        // The chart routes belong to the chart store, which installs its handler.
        if (!m_chartsHandler)
            co_return EngineReply::statusOnly(404);
        const ChartsHandler handler = m_chartsHandler;
        co_return co_await handler(std::move(request), path.sliced(8));
    }
    co_return co_await proxy(std::move(request), path);
}

EngineReply EngineScheme::bundleFile(const QString &rest) const
{
    // The folder is flat: the folders in the URL are ignored and only the name is looked up.
    const QString name = rest.section(u'/', -1);
    const QString path = m_services.engineFolder + u'/' + name;
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return EngineReply::statusOnly(404);
    EngineReply reply = EngineReply::fromFile(path, std::nullopt, mime(name));
    if (reply.status != 200)
        return reply;
    reply.headers.removeIf([](const auto &pair) { return pair.first == "Accept-Ranges"; });
    reply.setHeader("Cache-Control", "no-cache");
    return reply;
}

EngineReply EngineScheme::nativeEndpoint(const QString &rest) const
{
    if (rest != u"online")
        return EngineReply::statusOnly(404);
    return EngineReply::json(JSONEncode::object({{"online", m_services.network.isOnline()}}));
}

QCoro::Task<EngineReply> EngineScheme::proxy(EngineRequest request, QString path)
{
    const QUrl base = AppConfig::baseURL();
    const QByteArray origin =
        base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toEncoded();
    const QUrl target = QUrl::fromEncoded(origin + request.target, QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty())
        co_return EngineReply::statusOnly(400);

    APIClient &api = m_services.api; // copied: the scheme may be gone when the reply comes
    APIClient::Request out;
    out.method = request.method;
    out.body = std::move(request.body);
    out.timeout = kProxyTimeout;
    QNetworkRequest &forwarded = out.request;
    forwarded.setUrl(target);
    forwarded.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    forwarded.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    forwarded.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    forwarded.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const char *name : kForwardedRequestHeaders) {
        if (const auto value = request.header(name))
            forwarded.setRawHeader(name, *value);
    }
    forwarded.setRawHeader("User-Agent", AppConfig::userAgent().toUtf8());
    if (path.startsWith(u"/api/")) {
        if (const auto cookie = api.cookie()) {
            forwarded.setRawHeader("Cookie", cookie->toUtf8());
            // The cookie goes to the server alone, never along a redirect elsewhere.
            forwarded.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                   QNetworkRequest::SameOriginRedirectPolicy);
        }
        if (request.method != "GET")
            forwarded.setRawHeader("Origin", AppConfig::origin().toUtf8());
    }

    const APIClient::Reply reply = co_await api.relay(std::move(out));
    EngineReply result;
    result.status = reply.status;
    for (const char *name : kForwardedReplyHeaders) {
        if (const auto value = reply.header(name))
            result.headers.append(qMakePair(QByteArray(name), *value));
    }
    result.setHeader("Content-Length", QByteArray::number(reply.body.size()));
    result.body = reply.body;
    co_return result;
}
