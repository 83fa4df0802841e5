#include "Core/APIClient.h"

#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Keychain.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QNetworkReply>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr char16_t kSessionOriginKey[] = u"pl.sessionOrigin";
constexpr char kCookieName[] = "pelorin_session";

QString serverText(int status)
{
    return QStringLiteral("Erreur serveur (") + QString::number(status) + QStringLiteral(").");
}

/** French text of a transport failure that has no case of its own. */
QString transportText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("La connexion sécurisée au serveur a échoué.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Le serveur a renvoyé vers une adresse refusée.");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("Réponse du serveur illisible.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Le proxy réseau a refusé la connexion.");
    default:
        return QStringLiteral("Erreur réseau (") + QString::number(int(error)) + QStringLiteral(").");
    }
}

bool isOfflineError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

QString trimmedBlanks(QString text)
{
    return text.trimmed();
}

} // namespace

std::optional<QByteArray> APIClient::Reply::header(const QByteArray &name) const
{
    std::optional<QByteArray> value;
    for (const auto &[key, headerValue] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        value = value ? *value + ", " + headerValue : headerValue;
    }
    return value;
}

APIClient::APIClient(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_network(new QNetworkAccessManager(this))
{
    // The client owns the cookie: no jar, no cache, nothing kept by the network layer.
    m_network->setCookieJar(nullptr);
    m_network->setCache(nullptr);
    if (auto cookie = Keychain::get(QString::fromUtf16(kSessionKey)))
        m_cookie = std::move(cookie);
}

APIClient::~APIClient() = default;

APIClient &APIClient::shared()
{
    static APIClient *instance = new APIClient(); // lives as long as the process
    return *instance;
}

QUrl APIClient::url(const QString &path, const Query &query)
{
    QUrl url = AppConfig::apiRoot();
    QString encodedPath = url.path(QUrl::FullyEncoded);
    for (const QString &escaped : path.split(u'/', Qt::SkipEmptyParts)) {
        // Pieces made by segment() carry their "/" and "%" escaped; every piece is then
        // encoded afresh as one segment.
        const QString piece = QUrl::fromPercentEncoding(escaped.toUtf8());
        // An id of "." or ".." would climb out of its endpoint once the URL is resolved.
        if (piece == u"." || piece == u"..")
            throw APIError::transport(QStringLiteral("Adresse du serveur invalide."));
        encodedPath += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(piece));
    }
    url.setPath(encodedPath, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw APIError::transport(QStringLiteral("Adresse du serveur invalide."));
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &[name, value] : query) {
            const QString encodedName = QString::fromLatin1(QUrl::toPercentEncoding(name));
            items.addQueryItem(encodedName, value ? QString::fromLatin1(QUrl::toPercentEncoding(*value)) : QString());
        }
        url.setQuery(items);
        if (!url.isValid())
            throw APIError::transport(QStringLiteral("Adresse du serveur invalide."));
    }
    return url;
}

QString APIClient::segment(const QString &id)
{
    QString escaped = id;
    escaped.replace(u'%', QStringLiteral("%25"));
    escaped.replace(u'/', QStringLiteral("%2F"));
    return escaped;
}

APIClient::Request APIClient::makeRequest(const QByteArray &method, const QString &path, const Query &query,
                                          bool authenticated, double timeout)
{
    dropCookieOfOtherServer();
    Request result;
    result.request.setUrl(url(path, query));
    result.method = method;
    result.timeout = timeout;
    QNetworkRequest &request = result.request;
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect would carry the cookie, or the password of a sign-in, to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("User-Agent", AppConfig::userAgent().toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (authenticated && m_cookie)
        request.setRawHeader("Cookie", m_cookie->toUtf8());
    if (method != "GET")
        request.setRawHeader("Origin", AppConfig::origin().toUtf8());
    return result;
}

QCoro::Task<QByteArray> APIClient::send(QByteArray method, QString path, SendOptions options)
{
    Request request = makeRequest(method, path, options.query, true, options.timeout);
    for (const auto &[name, value] : options.headers) {
        // Header names compare without regard to case: drop ours before setting the caller's.
        for (const QByteArray &existing : request.request.rawHeaderList()) {
            if (existing.compare(name, Qt::CaseInsensitive) == 0)
                request.request.setRawHeader(existing, QByteArray());
        }
        request.request.setRawHeader(name, value);
    }
    auto setContentType = [&request](const QByteArray &type) {
        for (const QByteArray &existing : request.request.rawHeaderList()) {
            if (existing.compare("Content-Type", Qt::CaseInsensitive) == 0)
                request.request.setRawHeader(existing, QByteArray());
        }
        request.request.setRawHeader("Content-Type", type);
    };
    if (options.json) {
        request.body = encode(*options.json);
        setContentType("application/json");
    } else if (options.raw) {
        request.body = *options.raw;
        setContentType(options.contentType.value_or("application/octet-stream"));
    }
    const Reply reply = co_await perform(std::move(request), true, std::move(options.cancel));
    co_return reply.body;
}

QCoro::Task<QByteArray> APIClient::fetch(QString path, Query query, double timeout, CancelToken cancel, qint64 bodyLimit)
{
    Request request = makeRequest("GET", path, query, true, timeout);
    request.bodyLimit = bodyLimit;
    const Reply reply = co_await perform(std::move(request), true, std::move(cancel));
    co_return reply.body;
}

QCoro::Task<QByteArray> APIClient::data(QString path, Query query, double timeout, CancelToken cancel, qint64 bodyLimit)
{
    return fetch(std::move(path), std::move(query), timeout, std::move(cancel), bodyLimit);
}

QCoro::Task<> APIClient::call(QByteArray method, QString path, std::optional<JSONValue> json, Query query,
                              Headers headers, double timeout, CancelToken cancel)
{
    SendOptions options;
    options.query = std::move(query);
    options.json = std::move(json);
    options.headers = std::move(headers);
    options.timeout = timeout;
    options.cancel = std::move(cancel);
    co_await send(std::move(method), std::move(path), std::move(options));
}

namespace {

/** Takes a reply's body in as it arrives, a slice per turn of the event loop. */
struct BodyDrain
{
    static constexpr qint64 kSlice = 4 * 1024 * 1024;

    std::shared_ptr<QByteArray> body;
    QPointer<QNetworkReply> reply;

    /** Reads at most `most` bytes of `from` onto the end of `into`; true when more is waiting. */
    static bool takeIn(QByteArray &into, QNetworkReply &from, qint64 most)
    {
        const qint64 count = std::min(from.bytesAvailable(), most);
        if (count <= 0)
            return false;
        const qsizetype start = into.size();
        into.resize(start + qsizetype(count));
        const qint64 read = from.read(into.data() + start, count);
        into.resize(start + qsizetype(std::max<qint64>(read, 0)));
        return read > 0 && from.bytesAvailable() > 0;
    }

    void operator()() const
    {
        if (reply && takeIn(*body, *reply, kSlice))
            QMetaObject::invokeMethod(reply, *this, Qt::QueuedConnection);
    }
};

} // namespace

QCoro::Task<APIClient::Transfer> APIClient::transfer(Request request, CancelToken cancel)
{
    if (cancel.isCancelled())
        throw APIError::cancelled();
    const QPointer<APIClient> self(this);
    // A HEAD sent as a custom verb would wait for the body its Content-Length announces.
    const QPointer<QNetworkReply> reply = request.method == "HEAD"
                                              ? m_network->head(request.request)
                                              : m_network->sendCustomRequest(request.request, request.method, request.body);
    // A body past its limit is stopped as soon as it is announced or received, so a huge
    // reply never sits whole in memory.
    bool tooLarge = false;
    QMetaObject::Connection lengthWatch;
    QMetaObject::Connection progressWatch;
    if (request.bodyLimit > 0) {
        const qint64 bodyLimit = request.bodyLimit;
        const auto stop = [&tooLarge, reply] {
            tooLarge = true;
            reply->abort();
        };
        lengthWatch = QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, bodyLimit, stop] {
            bool known = false;
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && length > bodyLimit)
                stop();
        });
        progressWatch = QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [bodyLimit, stop](qint64 bytes, qint64) {
            if (bytes > bodyLimit)
                stop();
        });
    }
    // The body is taken in as it arrives, straight into one array: Qt's own buffer of a long
    // reply never grows beside the copy a final readAll() would make, so the reply sits in
    // memory once. A turn of the event loop takes in at most kDrainSlice; what is left waits
    // for the next turn, so that a fast download never holds the GUI thread.
    const auto body = std::make_shared<QByteArray>();
    const QMetaObject::Connection drain =
        QObject::connect(reply, &QNetworkReply::readyRead, reply, BodyDrain{body, reply});
    // The network manager owns the reply; we only schedule its deletion once we are done.
    const auto deleteReply = qScopeGuard([reply, &lengthWatch, &progressWatch, &drain] {
        // Their handlers hold this frame's flag and body, which go with it.
        QObject::disconnect(lengthWatch);
        QObject::disconnect(progressWatch);
        QObject::disconnect(drain);
        if (reply)
            reply->deleteLater();
    });

    // One limit for the whole call, on the program's clock, so tests run it in virtual time.
    bool timedOut = false;
    const double limit = std::min(request.timeout, kTransferLimit);
    Clock &clock = m_clock;
    const auto timer = clock.schedule(std::chrono::milliseconds(qint64(limit * 1000)), reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    try {
        co_await Async::finished(reply, cancel);
    } catch (const CancelledError &) {
        clock.cancel(timer);
        throw APIError::cancelled();
    }
    clock.cancel(timer);
    if (!self || !reply)
        throw APIError::cancelled(); // the client went away while the request ran
    if (timedOut)
        throw APIError::transport(QStringLiteral("Le serveur ne répond pas."));
    if (tooLarge)
        throw APIError::transport(kTooLargeText);

    Transfer result;
    result.error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.hasStatus = status.isValid();
    result.reply.status = status.toInt();
    while (BodyDrain::takeIn(*body, *reply, BodyDrain::kSlice)) {
    }
    result.reply.body = std::move(*body);
    result.reply.url = reply->url();
    for (const auto &pair : reply->rawHeaderPairs())
        result.reply.headers.append({pair.first, pair.second});
    // A connection that broke before the announced body arrived: for an error status Qt may
    // report only that status, read before the break. Whatever the status, the transfer broke.
    // (A compressed body is counted after decompression, so only a plain one is measured.)
    bool announced = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (announced && result.hasStatus && result.reply.body.size() < length && reply->operation() != QNetworkAccessManager::HeadOperation
        && !reply->hasRawHeader("Content-Encoding") && !result.failed())
        result.error = QNetworkReply::RemoteHostClosedError;
    co_return result;
}

bool APIClient::transportFailed(const QNetworkReply &reply)
{
    Transfer transfer;
    transfer.error = reply.error();
    transfer.hasStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    return transfer.failed();
}

bool APIClient::Transfer::failed() const
{
    if (error == QNetworkReply::NoError)
        return false;
    // From 201 up Qt reads the HTTP status into an error code (401, 404, 500 …); those are the
    // status table's business. Below that, and a protocol failure, the transfer itself broke,
    // whatever status arrived before the break.
    return !hasStatus || int(error) < 200 || error == QNetworkReply::ProtocolFailure;
}

const APIClient::Reply &APIClient::Transfer::checked() const
{
    if (failed())
        throw transferFailure(error, true);
    if (!hasStatus)
        throw APIError::transport(QStringLiteral("Réponse du serveur illisible."));
    return reply;
}

APIError APIClient::transferFailure(QNetworkReply::NetworkError error, bool offline)
{
    if (error == QNetworkReply::OperationCanceledError)
        return APIError::cancelled();
    if (error == QNetworkReply::TimeoutError)
        return APIError::transport(QStringLiteral("Le serveur ne répond pas."));
    if (offline && isOfflineError(error))
        return APIError::offline();
    return APIError::transport(transportText(error));
}

QCoro::Task<APIClient::Reply> APIClient::perform(Request request, bool authenticated, CancelToken cancel)
{
    const QByteArray sentCookie = request.request.rawHeader("Cookie");
    const Transfer transferred = co_await transfer(std::move(request), std::move(cancel));
    const Reply &result = transferred.checked();
    if (result.status >= 200 && result.status <= 299)
        co_return result;

    const std::optional<QString> text = message(result.body);
    switch (result.status) {
    case 401:
        if (authenticated) {
            sessionRefused(sentCookie);
            throw APIError::unauthorized();
        }
        throw APIError::server(401, text.value_or(QStringLiteral("Adresse e-mail ou mot de passe incorrect.")));
    case 403:
        throw APIError::forbidden();
    case 404:
        if (text)
            throw APIError::server(404, *text);
        throw APIError::notFound();
    default:
        throw APIError::server(result.status, text.value_or(serverText(result.status)));
    }
}

std::optional<QString> APIClient::cookie()
{
    dropCookieOfOtherServer();
    return m_cookie;
}

QCoro::Task<APIClient::Reply> APIClient::relay(Request request, CancelToken cancel)
{
    const QByteArray sentCookie = request.request.rawHeader("Cookie");
    const QPointer<APIClient> self(this);
    const Transfer transferred = co_await transfer(std::move(request), std::move(cancel));
    Reply result = transferred.checked();
    // Only the session the request carried has ended: a late refusal of one since replaced
    // leaves the current session alone.
    if (self && result.status == 401 && !sentCookie.isEmpty())
        sessionRefused(sentCookie);
    co_return result;
}

QNetworkReply *APIClient::openStream(const Request &request)
{
    // A GET sent as a custom verb ignores the reply's read buffer size and holds the whole
    // body in memory, however large.
    if (request.method == "GET")
        return m_network->get(request.request);
    // A HEAD sent as a custom verb would wait for the body its Content-Length announces.
    if (request.method == "HEAD")
        return m_network->head(request.request);
    if (request.bodyDevice)
        return m_network->sendCustomRequest(request.request, request.method, request.bodyDevice);
    return m_network->sendCustomRequest(request.request, request.method, request.body);
}

void APIClient::sessionRefused(const QByteArray &sentCookie)
{
    // A late refusal of a session that was since signed out or replaced says nothing
    // about the session held now: only the one it was sent with has ended.
    if (sentCookie != (m_cookie ? m_cookie->toUtf8() : QByteArray()))
        return;
    clearSession();
    if (m_onSessionExpired)
        m_onSessionExpired();
}

QByteArray APIClient::encode(const JSONValue &value)
{
    QByteArray bytes = value.data();
    // The writer gives "null" for a tree it cannot write, such as one with a non-finite number.
    if (bytes == "null" && !value.isNull())
        throw APIError::transport(QStringLiteral("Requête impossible à encoder."));
    return bytes;
}

std::optional<QString> APIClient::message(const QByteArray &body)
{
    const auto value = JSONValue::from(body);
    if (!value || !value->asObject())
        return std::nullopt;
    std::optional<QString> taken;
    for (const char16_t *key : {u"error", u"message"}) {
        const JSONValue *member = (*value)[QStringView(key)];
        if (member && !member->isNull() && !member->asString())
            return std::nullopt; // a non-text member fails the whole envelope
        if (!taken && member && member->asString())
            taken = *member->asString();
    }
    if (!taken || trimmedBlanks(*taken).isEmpty())
        return std::nullopt;
    return taken;
}

bool APIClient::hasContent(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body).trimmed();
    return !text.isEmpty() && text != u"null";
}

APIError APIClient::mapped(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        return apiError;
    } catch (const CancelledError &) {
        return APIError::cancelled();
    } catch (const std::exception &other) {
        return APIError::transport(QString::fromUtf8(other.what()));
    } catch (...) {
        return APIError::transport(APIError::kGenericFailure);
    }
}

std::optional<QString> APIClient::sessionCookie(const QByteArray &setCookie, const std::optional<QUrl> &url)
{
    if (setCookie.isEmpty())
        return std::nullopt;
    if (url) {
        // Qt's parser splits cookies at line breaks; a joined header uses ", " as well.
        QByteArray lines = setCookie;
        for (QNetworkCookie cookie : QNetworkCookie::parseCookies(lines.replace(", ", "\n"))) {
            cookie.normalize(*url);
            const QString domain = cookie.domain();
            const QString host = url->host();
            const bool domainMatches = domain.isEmpty() || domain == host
                || (domain.startsWith(u'.') && (host.endsWith(domain) || u'.' + host == domain));
            if (!domainMatches || !cookie.name().endsWith(kCookieName) || cookie.value().isEmpty())
                continue;
            return QString::fromUtf8(cookie.name() + '=' + cookie.value());
        }
    }
    const QString text = QString::fromUtf8(setCookie);
    for (const QString &piece : text.split(QRegularExpression(QStringLiteral("[,\n]")), Qt::SkipEmptyParts)) {
        const QStringList parts = piece.split(u';', Qt::SkipEmptyParts);
        const QString pair = parts.isEmpty() ? QString() : parts.first().trimmed();
        if (!pair.contains(QLatin1String(kCookieName) + u'='))
            continue;
        const qsizetype equals = pair.indexOf(u'=');
        if (equals >= 0 && equals + 1 < pair.size())
            return pair;
    }
    return std::nullopt;
}

void APIClient::storeCookie(const QString &cookie)
{
    Keychain::set(cookie, QString::fromUtf16(kSessionKey));
    QSettings().setValue(QString::fromUtf16(kSessionOriginKey), AppConfig::origin());
    setCookie(cookie);
}

void APIClient::clearSession(KeptSession kept)
{
    // A refused session ends the kept one only while it is that very cookie: a client of the
    // same machine signed in since (another account, a tool) keeps the session it opened, and a
    // client that holds none has none to end. Signing out leaves no session behind, even one
    // this client never held (a keychain that refused the newer cookie kept the older).
    const QString key = QString::fromUtf16(kSessionKey);
    if (kept == KeptSession::Forget || (m_cookie && Keychain::get(key) == m_cookie)) {
        Keychain::remove(key);
        QSettings().remove(QString::fromUtf16(kSessionOriginKey));
    }
    setCookie(std::nullopt);
}

void APIClient::dropCookieOfOtherServer()
{
    if (!m_cookie)
        return;
    // The cookie belongs to the server that set it; a changed address must not leak it.
    if (QSettings().value(QString::fromUtf16(kSessionOriginKey)).toString() != AppConfig::origin())
        clearSession();
}

void APIClient::setCookie(std::optional<QString> cookie)
{
    const bool wasAuthenticated = isAuthenticated();
    m_cookie = std::move(cookie);
    if (wasAuthenticated != isAuthenticated())
        Q_EMIT isAuthenticatedChanged();
}
