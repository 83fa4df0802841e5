#include "Engine/EngineScheme.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Core/Async.h"
#include "Engine/EngineStream.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtNetwork/QNetworkReply>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>

#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace {

constexpr QByteArrayView kEngineLoopback = "127.0.0.1";

/** The page's request headers that reach the account server; no other one does. */
constexpr std::array<const char *, 6> kForwardedRequestHeaders = {
    "Content-Type", "Accept", "Range", "If-None-Match", "Accept-Language", "X-Request-ID"};
/** The server's reply headers that reach the page; no other one does. */
constexpr std::array<const char *, 6> kForwardedReplyHeaders = {
    "Content-Type", "Content-Range", "ETag", "Retry-After", "Last-Modified", "Accept-Ranges"};

/** Headers the library adds to every request for its own use. */
constexpr std::array<const char *, 4> kLibraryHeaders = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
/** Bytes of a file read at a time while it is sent. */
constexpr qint64 kFileChunk = 64 * 1024;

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

/**
 * Moves a forwarded reply from the network into its stream on the main thread: the head as
 * soon as it is known (or the failure's status when none came), then the body, read only
 * while the stream has room, so Qt's bounded read buffer holds the account server back.
 * Lives as the reply's child; the reply is deleted once it ended.
 */
class ForwardedReplyPump : public QObject
{
public:
    ForwardedReplyPump(QNetworkReply *reply, std::shared_ptr<EngineStream> stream, Clock &clock, APIClient &api,
                       QByteArray sentCookie, bool headOnly)
        : QObject(reply)
        , m_reply(reply)
        , m_stream(std::move(stream))
        , m_clock(clock)
        , m_api(&api)
        , m_sentCookie(std::move(sentCookie))
        , m_headOnly(headOnly)
    {
        connect(reply, &QNetworkReply::readyRead, this, &ForwardedReplyPump::pump);
        connect(reply, &QNetworkReply::finished, this, &ForwardedReplyPump::end);
        // Called on a serving thread: come back to this one, if still here.
        m_stream->setOnRoom([self = QPointer(this)] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [self] { if (self) self->pump(); }, Qt::QueuedConnection);
        });
        rearm();
    }

    ~ForwardedReplyPump() override
    {
        // Gone with its reply before the end (the client went away): the page hears a failure.
        m_stream->setHead({502, {{QByteArray("Content-Length"), QByteArray("0")}}});
        m_stream->finish(false);
    }

private:
    /** The head must come, and the body keep coming, within the forwarding time-out. */
    void rearm()
    {
        m_clock.cancel(m_timer);
        m_timer = m_clock.schedule(std::chrono::milliseconds(qint64(EngineScheme::kProxyTimeout * 1000)), this, [this] {
            m_timer = 0;
            m_timedOut = true;
            m_reply->abort();
        });
    }

    void sendHead()
    {
        m_headSent = true;
        EngineStream::Head head;
        head.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        for (const char *name : kForwardedReplyHeaders) {
            if (m_reply->hasRawHeader(name))
                head.headers.append({QByteArray(name), m_reply->rawHeader(name)});
        }
        // Qt hands over a compressed body uncompressed: its announced length no longer holds.
        bool announced = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced && !m_reply->hasRawHeader("Content-Encoding")) {
            m_length = length;
            head.headers.append({QByteArray("Content-Length"), QByteArray::number(length)});
        }
        // The session ends once the refusal reached the page: ending it drops the client's replies, this one too.
        m_sessionRefused = head.status == 401 && !m_sentCookie.isEmpty();
        m_stream->setHead(std::move(head));
    }

    void pump()
    {
        if (m_stream->isAbandoned()) {
            m_reply->abort(); // the page left: stop fetching for no one
            return;
        }
        if (!m_headSent && !APIClient::transportFailed(*m_reply))
            sendHead();
        if (!m_headSent)
            return;
        rearm();
        while (m_reply->bytesAvailable() > 0) {
            if (!m_stream->hasRoom()) {
                m_stream->setOnRoom([self = QPointer(this)] {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [self] { if (self) self->pump(); }, Qt::QueuedConnection);
                });
                return;
            }
            const QByteArray chunk = m_reply->read(kFileChunk);
            m_received += chunk.size();
            m_stream->put(chunk);
        }
    }

    void end()
    {
        m_clock.cancel(m_timer);
        const bool failed = m_timedOut || APIClient::transportFailed(*m_reply);
        if (!m_headSent) {
            if (failed) {
                const EngineReply failure = failureReply(
                    m_timedOut ? APIError::transport(QString()) : APIClient::transferFailure(m_reply->error(), true));
                m_stream->setHead({failure.status, {{QByteArray("Content-Length"), QByteArray("0")}}});
            } else {
                sendHead();
            }
        }
        // What is left fits Qt's read buffer: it goes in whatever the room.
        const QByteArray rest = m_reply->readAll();
        m_received += rest.size();
        m_stream->put(rest);
        // The length a HEAD's head announces belongs to a body that never comes.
        m_stream->finish(!failed && (m_headOnly || m_length < 0 || m_received == m_length));
        m_reply->deleteLater();
        if (m_sessionRefused && m_api)
            m_api->sessionRefused(m_sentCookie); // last: this object may go with it
    }

    QNetworkReply *m_reply;
    std::shared_ptr<EngineStream> m_stream;
    Clock &m_clock;
    QPointer<APIClient> m_api;
    QByteArray m_sentCookie;
    bool m_headOnly = false;
    Clock::TimerId m_timer = 0;
    bool m_headSent = false;
    bool m_timedOut = false;
    bool m_sessionRefused = false;
    qint64 m_length = -1;
    qint64 m_received = 0;
};

} // namespace

/** What the serving threads wait on: the main thread's answers, or the server closing. */
struct EngineScheme::Bridge
{
    std::mutex mutex;
    std::condition_variable answered;
    bool closing = false;
};

HttpLimits EngineScheme::defaultLimits()
{
    HttpLimits limits;
    limits.headTimeout = std::chrono::seconds(30);
    limits.ioTimeout = std::chrono::seconds(30);
    limits.keepAlive = std::chrono::seconds(30);
    limits.minimumBytesPerSecond = 0; // a page reads tiles at its own pace
    limits.requestsPerConnection = 100'000; // a page reads an archive by thousands of ranges on one connection
    limits.workers = 4;
    // The web engine opens six connections per origin, its workers as many again.
    limits.connections = 16;
    limits.refuseBeyondConnections = true;
    return limits;
}

EngineScheme::EngineScheme(Services services, HttpLimits limits, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_bodyFolder(m_services.store.root() + QStringLiteral("/received"))
    , m_bridge(std::make_shared<Bridge>())
    , m_http(std::make_unique<HttpListener>(limits))
{
    QByteArray random(32, Qt::Uninitialized); // 256 bits
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(random.data()),
                                         reinterpret_cast<quint32 *>(random.data() + random.size()));
    m_key = random.toHex();
    m_keyDigest = EngineHead::keyDigest(m_key);

    m_http->setHeadGate([this](std::string &head, bool complete) { return checkHead(head, complete); });
    for (const char *method : {"POST", "PUT", "PATCH", "DELETE"})
        m_http->limitBody(method, ".*", std::size_t(kBodyLimit));
    const auto plain = [this](const httplib::Request &request, httplib::Response &response) {
        serve(request, response, nullptr);
    };
    const auto withBody = [this](const httplib::Request &request, httplib::Response &response,
                                 const httplib::ContentReader &reader) { serve(request, response, &reader); };
    m_http->Get(".*", plain);
    m_http->Options(".*", plain);
    m_http->Post(".*", withBody);
    m_http->Put(".*", withBody);
    m_http->Patch(".*", withBody);
    m_http->Delete(".*", withBody);
    const int port = m_http->bindTo(std::string(kEngineLoopback.data(), size_t(kEngineLoopback.size())), 0);
    if (port <= 0)
        qFatal("The map page's origin server cannot listen on the loopback interface");
    m_port = quint16(port);
    m_host = kEngineLoopback.toByteArray() + ':' + QByteArray::number(m_port);
    m_listening = std::thread([http = m_http.get(), ended = m_listenEnded] {
        http->listen_after_bind();
        *ended = true;
    });
}

EngineScheme::~EngineScheme()
{
    {
        const std::lock_guard lock(m_bridge->mutex);
        m_bridge->closing = true;
    }
    m_bridge->answered.notify_all();
    // stop() does nothing before the loop runs: wait for it to start (or to have failed).
    while (!m_http->is_running() && !*m_listenEnded)
        std::this_thread::yield();
    m_http->stop();
    if (m_listening.joinable())
        m_listening.join();
}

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

int EngineScheme::checkHead(std::string &head, bool complete) const
{
    return EngineHead::check(head, complete, m_keyDigest, m_host);
}

void EngineScheme::serve(const httplib::Request &request, httplib::Response &response,
                         const httplib::ContentReader *reader)
{
    auto &in = const_cast<httplib::Request &>(request);
    in.ranges.clear(); // answered by the routes
    in.headers.erase("Accept-Encoding"); // replies go as the routes made them, never recompressed

    EngineRequest converted;
    converted.method = QByteArray::fromStdString(request.method);
    converted.target = QByteArray::fromStdString(request.target);
    for (const auto &[name, value] : request.headers) {
        if (std::find(kLibraryHeaders.begin(), kLibraryHeaders.end(), name) != kLibraryHeaders.end())
            continue;
        const QByteArray headerName = name == EngineHead::kCarriedRange ? QByteArray("Range") : QByteArray::fromStdString(name);
        converted.headers.append({headerName, QByteArray::fromStdString(value)});
    }
    if (reader) {
        // The listener refused a body announced over the limit before it was read; one that
        // runs past it anyway stops the read at the limit. What is read goes to disk a chunk
        // at a time, never gathered in memory.
        bool tooLarge = false;
        bool spooled = true;
        std::shared_ptr<EngineBodyFile> body;
        const QString folder = m_bodyFolder;
        const bool whole = (*reader)([&](const char *data, size_t length) {
            tooLarge = (body ? body->size() : 0) + qint64(length) > kBodyLimit;
            if (tooLarge)
                return false;
            if (!body)
                body = EngineBodyFile::create(folder);
            spooled = body && body->append(data, qint64(length));
            return spooled;
        });
        if (tooLarge || HttpListener::bodyRefused()) {
            response.status = 413;
            response.set_header("Connection", "close");
            return;
        }
        if (!spooled) { // the disk refused it: answered as a store write that failed
            response.status = 502;
            response.set_header("Connection", "close");
            return;
        }
        if (!whole) { // the client left or stalled mid-body: nothing of it reaches a route
            response.status = 400;
            response.set_header("Connection", "close");
            return;
        }
        converted.bodyFile = std::move(body);
    }

    // The routes belong to the main thread: this thread waits for their answer.
    struct Pending
    {
        std::optional<EngineReply> reply;
    };
    auto pending = std::make_shared<Pending>();
    const std::shared_ptr<Bridge> bridge = m_bridge;
    QMetaObject::invokeMethod(
        this,
        [self = QPointer(this), pending, bridge, r = std::move(converted)]() mutable {
            Async::spawn([](QPointer<EngineScheme> scheme, std::shared_ptr<Pending> into, std::shared_ptr<Bridge> b,
                            EngineRequest req) -> QCoro::Task<> {
                // No co_await inside a conditional expression: GCC loses its temporaries there.
                EngineReply answer = EngineReply::statusOnly(503);
                if (scheme)
                    answer = co_await scheme->answer(std::move(req));
                {
                    const std::lock_guard lock(b->mutex);
                    into->reply = std::move(answer);
                }
                b->answered.notify_all();
            }(self, pending, bridge, std::move(r)));
        },
        Qt::QueuedConnection);
    EngineReply reply;
    {
        std::unique_lock lock(bridge->mutex);
        bridge->answered.wait(lock, [&] { return pending->reply.has_value() || bridge->closing; });
        if (!pending->reply) {
            response.status = 503;
            return;
        }
        reply = std::move(*pending->reply);
    }

    const auto stop = [bridge] {
        const std::lock_guard lock(bridge->mutex);
        return bridge->closing;
    };
    if (reply.stream) {
        EngineStream::Head head;
        if (!reply.stream->waitHead(head, stop)) {
            reply.stream->abandon();
            response.status = 503;
            return;
        }
        reply.status = head.status;
        reply.headers = head.headers;
    }
    response.status = reply.status;
    const bool streamed = reply.file || reply.stream;
    const QByteArray type = reply.header("Content-Type").value_or(QByteArrayLiteral("application/octet-stream"));
    for (const auto &[name, value] : std::as_const(reply.headers)) {
        // The library frames the body itself, and sets the type along with a streamed one.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0
            || (streamed && name.compare("Content-Type", Qt::CaseInsensitive) == 0))
            continue;
        response.set_header(name.toStdString(), value.toStdString());
    }
    if (reply.stream) {
        const std::shared_ptr<EngineStream> stream = reply.stream;
        const auto release = [stream](bool) { stream->abandon(); };
        const auto length = reply.header("Content-Length");
        if ((length && length->toLongLong() == 0) || reply.status == 204 || reply.status == 304) {
            stream->abandon(); // no body to wait for
            return;
        }
        if (length) {
            // A body that ends short of its length breaks the connection: the page never takes it for whole.
            response.set_content_provider(
                size_t(length->toLongLong()), type.toStdString(),
                [stream, stop](size_t, size_t, httplib::DataSink &sink) {
                    QByteArray chunk;
                    return stream->take(chunk, stop) == EngineStream::Take::Chunk
                           && sink.write(chunk.constData(), size_t(chunk.size()));
                },
                release);
        } else {
            response.set_chunked_content_provider(
                type.toStdString(),
                [stream, stop](size_t, httplib::DataSink &sink) {
                    QByteArray chunk;
                    switch (stream->take(chunk, stop)) {
                    case EngineStream::Take::Chunk: return sink.write(chunk.constData(), size_t(chunk.size()));
                    case EngineStream::Take::End: sink.done(); return true;
                    case EngineStream::Take::Broken: return false;
                    }
                    return false;
                },
                release);
        }
        return;
    }
    if (reply.file) {
        // Read from the disk while it is sent, a chunk at a time: a large archive never sits in memory.
        const EngineReply::FileSpan span = *reply.file;
        response.set_content_provider(
            size_t(span.length), type.toStdString(),
            [span](size_t offset, size_t length, httplib::DataSink &sink) {
                std::string chunk(size_t(std::min<qint64>(qint64(length), kFileChunk)), '\0');
                const ssize_t read = ::pread(span.file->handle(), chunk.data(), chunk.size(), off_t(span.offset + qint64(offset)));
                if (read <= 0)
                    return false; // the file shrank under us: the announced length cannot be kept
                return sink.write(chunk.data(), size_t(read));
            });
    } else {
        response.body.assign(reply.body.constData(), size_t(reply.body.size()));
    }
}

QCoro::Task<EngineReply> EngineScheme::answer(EngineRequest request)
{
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
    const std::optional<QString> routed = EngineHead::routePath(request.encodedPath());
    if (!routed)
        co_return EngineReply::statusOnly(400);
    const QString path = *routed;

    if (path.startsWith(u"/engine/"))
        co_return bundleFile(path.sliced(8), request.header("Range"));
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
    if (path.startsWith(u"/land/")) {
        if (!m_landHandler)
            co_return EngineReply::statusOnly(404);
        const LandHandler handler = m_landHandler;
        co_return co_await handler(std::move(request), path.sliced(6));
    }
    co_return co_await proxy(std::move(request), path);
}

EngineReply EngineScheme::bundleFile(const QString &rest, const std::optional<QByteArray> &range) const
{
    // The folder is flat: the folders in the URL are ignored and only the name is looked up.
    const QString name = rest.section(u'/', -1);
    const QString path = m_services.engineFolder + u'/' + name;
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return EngineReply::statusOnly(404);
    // A range is served as asked: the page reads its land's archive by the tile.
    EngineReply reply = EngineReply::fromFile(path, range, mime(name));
    if (reply.status != 200 && reply.status != 206)
        return reply;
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

    // An upload is read from where it was received while it is sent.
    if (request.bodyFile) {
        out.bodyDevice = request.bodyDevice();
        forwarded.setHeader(QNetworkRequest::ContentLengthHeader, request.bodySize());
    }

    // The reply streams from the account server to the page as it comes: the serving thread
    // waits for its head and then its bytes, never for all of it. A HEAD's reply is its head.
    const QByteArray sentCookie = forwarded.rawHeader("Cookie");
    QNetworkReply *reply = api.openStream(out);
    if (out.bodyDevice)
        out.bodyDevice->setParent(reply);
    reply->setReadBufferSize(kStreamHighWater);
    EngineReply result;
    result.stream = std::make_shared<EngineStream>(kStreamHighWater);
    new ForwardedReplyPump(reply, result.stream, m_services.clock, api, sentCookie, request.method == "HEAD");
    co_return result;
}
