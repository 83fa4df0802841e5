/*
 * Decides whether a typed address can be used and asks a candidate server for its health.
 * problem() accepts exactly what normalized() accepts for the trimmed text, and gives a reason
 * otherwise. health() sends one request and sorts its ending: an exception, the time limit or a
 * missing HTTP status gives a failed probe, while a reply with a status goes to outcome(), which
 * judges the body. Each test has its own network manager.
 */
#include "Auth/ServerAddress.h"

#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace {

/** The reply of the health endpoint; each key may be missing or null. */
struct Health
{
    std::optional<bool> ok;
    std::optional<QString> status;
    std::optional<QString> release;

    static Health decode(const JSONDecode::Object &o)
    {
        return {o.optional<bool>("ok"), o.optional<QString>("status"), o.optional<QString>("release")};
    }
};

// Used for replies that carry no HTTP status; an error without a case here keeps Qt's own text.
QString failureText(QNetworkReply::NetworkError error, const QString &platformText)
{
    switch (error) {
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Aucune connexion réseau.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Hôte introuvable.");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Connexion refusée par l'hôte.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Le serveur ne répond pas.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Certificat TLS refusé.");
    default:
        return platformText;
    }
}

// The body decides, not the status code, which only appears in the failure text. A 503 with
// {"ok":false,"status":"maintenance"} is degraded and shows "maintenance"; a 404 with an HTML page
// fails to decode and gives "Réponse inattendue (404)".
ServerProbe outcome(int status, const QByteArray &body)
{
    Health health;
    try {
        health = JSONDecode::decode<Health>(body);
    } catch (const JSONDecodeError &) {
        return ServerProbe::failed(QStringLiteral("Réponse inattendue (") + QString::number(status)
                                   + QStringLiteral(") : ce n'est pas un serveur PelorinLink."));
    }
    const QString version = health.release ? QStringLiteral(" · version ") + *health.release : QString();
    // An empty optional does not equal true, so a missing or null "ok" falls through to degraded.
    if (health.ok == true)
        return ServerProbe::reachable(QStringLiteral("Serveur joignable · ") + health.status.value_or(QStringLiteral("prêt"))
                                      + version);
    return ServerProbe::degraded(QStringLiteral("Serveur joignable mais indisponible · ")
                                 + health.status.value_or(QStringLiteral("hors service")) + version);
}

} // namespace

std::optional<QUrl> ServerAddress::normalized(const QString &text)
{
    auto url = AppConfig::normalized(text);
    if (!url)
        return std::nullopt;
    // A bare word is more likely a typing slip than a server, unless it is a local address.
    const QString host = url->host();
    if (!host.contains(u'.') && !isLocal(host))
        return std::nullopt;
    return url;
}

std::optional<QString> ServerAddress::problem(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Indiquez l'adresse du serveur.");
    if (normalized(trimmed))
        return std::nullopt;
    // The address is already refused here; this test only picks the wording, in any letter case.
    if (trimmed.toLower().startsWith(QStringLiteral("http://")))
        return QStringLiteral("Adresse invalide, ou http vers un serveur qui n'est pas local.");
    return QStringLiteral("Adresse invalide.");
}

bool ServerAddress::isLocal(const QString &host)
{
    return AppConfig::isLocalNetworkHost(host);
}

QCoro::Task<ServerProbe> ServerAddress::health(QUrl base, Clock &clock)
{
    QUrl endpoint = base;
    QString path = endpoint.path(QUrl::FullyEncoded);
    // A base path of "/relay/" becomes "/relay/api/v1/health", and "/" becomes "/api/v1/health".
    // Reading the path encoded and setting it in tolerant mode keeps escapes such as %20 from
    // being encoded twice.
    while (path.endsWith(u'/'))
        path.chop(1);
    endpoint.setPath(path + QStringLiteral("/api/v1/health"), QUrl::TolerantMode);

    QNetworkRequest request(endpoint);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", AppConfig::userAgent().toUtf8());

    // A manager of its own for this one test: no cookie store, no cache, nothing kept. This
    // task resumes inside the reply's finished signal (its end, or the abort at the time
    // limit) and ends there: the manager, which deletes its replies with it, goes only once
    // that signal has returned.
    auto *network = new QNetworkAccessManager();
    network->setCookieJar(nullptr);
    network->setCache(nullptr);
    const QPointer<QNetworkReply> reply = network->get(request);
    bool timedOut = false;
    const auto timer = clock.schedule(kHealthTimeout, reply, [&timedOut, reply] {
        // Set before abort(), which emits finished at once and resumes the task below while this
        // callback is still running.
        timedOut = true;
        reply->abort();
    });
    const auto cleanup = qScopeGuard([&clock, timer, network] {
        clock.cancel(timer);
        network->deleteLater();
    });
    try {
        co_await Async::finished(reply);
    } catch (const std::exception &error) {
        co_return ServerProbe::failed(QString::fromUtf8(error.what()));
    }
    // Comes before the status check, because a reply aborted after its headers can still carry a
    // status code.
    if (timedOut)
        co_return ServerProbe::failed(QStringLiteral("Le serveur ne répond pas."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            co_return ServerProbe::failed(failureText(reply->error(), reply->errorString()));
        co_return ServerProbe::failed(QStringLiteral("Réponse illisible."));
    }
    // Qt also reports an error for 4xx and 5xx replies, so the error is consulted only when there
    // is no status; here the server's own body is read.
    co_return outcome(status.toInt(), reply->readAll());
}
