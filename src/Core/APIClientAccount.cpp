// The account calls of the API client: sign-in, registration, current user, sign-out,
// device key, and the AIS share authenticated by a device key.

#include "Core/APIClient.h"

#include "Core/AppConfig.h"
#include "Core/JSONEncode.h"

#include <QtCore/QPointer>

namespace {

/** The reply of sign-in, registration and the current user: the user may be missing or null. */
struct UserEnvelope
{
    std::optional<PLUser> user;
    static UserEnvelope decode(const JSONDecode::Object &o) { return {o.optional<PLUser>("user")}; }
};

struct DeviceKeyEnvelope
{
    QString deviceKey;
    static DeviceKeyEnvelope decode(const JSONDecode::Object &o) { return {o.required<QString>("deviceKey")}; }
};

QString trimmedEmail(const QString &email)
{
    return email.trimmed();
}

} // namespace

QCoro::Task<PLUser> APIClient::login(QString email, QString password)
{
    JSONValue body = JSONEncode::object({{"email", trimmedEmail(email)}, {"password", password}});
    co_return co_await openSession(QStringLiteral("auth/login"), std::move(body),
                                   QStringLiteral("réponse de connexion sans utilisateur"));
}

QCoro::Task<PLUser> APIClient::registerAccount(QString firstName, QString lastName, QString email, QString password,
                                               QString inviteToken)
{
    JSONValue body = JSONEncode::object({{"firstName", firstName},
                                         {"lastName", lastName},
                                         {"email", trimmedEmail(email)},
                                         {"password", password},
                                         {"inviteToken", inviteToken}});
    co_return co_await openSession(QStringLiteral("auth/register"), std::move(body),
                                   QStringLiteral("réponse d’inscription sans utilisateur"));
}

QCoro::Task<PLUser> APIClient::openSession(QString path, JSONValue body, QString missingUserText)
{
    Request request = makeRequest("POST", path, {}, false, kDefaultTimeout);
    request.body = encode(body);
    request.request.setRawHeader("Content-Type", "application/json");
    const QPointer<APIClient> self(this);
    const Reply reply = co_await perform(std::move(request), false);
    const auto cookie = sessionCookie(reply.header("Set-Cookie").value_or(QByteArray()), reply.url);
    if (!cookie)
        throw APIError::server(reply.status, QStringLiteral("Le serveur n’a pas ouvert de session."));
    // The session is kept only once the reply is accepted: a sign-in reported as failed must
    // not leave a live session behind.
    const UserEnvelope envelope = decode<UserEnvelope>(reply.body);
    if (!envelope.user)
        throw APIError::decoding(missingUserText);
    if (!self)
        throw APIError::cancelled();
    storeCookie(*cookie);
    co_return *envelope.user;
}

QCoro::Task<std::optional<PLUser>> APIClient::me()
{
    const QByteArray body = co_await send("GET", QStringLiteral("auth/me"), {});
    co_return decode<UserEnvelope>(body).user;
}

QCoro::Task<> APIClient::logout()
{
    if (!m_cookie) {
        clearSession(KeptSession::Forget);
        co_return;
    }
    const QPointer<APIClient> self(this);
    try {
        co_await send("POST", QStringLiteral("auth/logout"), {});
    } catch (const APIError &) {
        // signing out goes on whatever the server said
    }
    if (self)
        clearSession(KeptSession::Forget);
}

QCoro::Task<QString> APIClient::deviceKey(QString vesselId)
{
    const QByteArray body =
        co_await send("GET", QStringLiteral("account/vessels/") + segment(vesselId) + QStringLiteral("/device-key"), {});
    co_return decode<DeviceKeyEnvelope>(body).deviceKey;
}

QCoro::Task<WeatherCatalog> APIClient::weatherModels()
{
    co_return co_await get<WeatherCatalog>(QStringLiteral("weather/map/models"));
}

QCoro::Task<> APIClient::shareAIS(QString vesselId, QString deviceKey, QStringList lines)
{
    // The device key alone authenticates this upload: no cookie, no user agent, no origin.
    Request request{QNetworkRequest(url(QStringLiteral("ais-share"), {{QStringLiteral("vessel"), vesselId}})), "POST",
                    {}, kAISShareTimeout};
    QNetworkRequest &headers = request.request;
    headers.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    headers.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The device key must not follow a redirect to another origin either.
    headers.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    headers.setRawHeader("Content-Type", "application/json");
    headers.setRawHeader("X-Device-Key", deviceKey.toUtf8());
    JSONValue::Array array;
    array.reserve(lines.size());
    for (const QString &line : lines)
        array.emplace_back(line);
    request.body = encode(JSONEncode::object({{"lines", JSONValue(std::move(array))}}));

    const Transfer transferred = co_await transfer(std::move(request), {});
    // A lost connection stays a transport failure here: the relay drops the batch either way.
    if (transferred.failed())
        throw transferFailure(transferred.error, false);
    const int status = transferred.reply.status;
    if (!transferred.hasStatus || status < 200 || status > 299)
        throw APIError::transport(QStringLiteral("Partage AIS refusé par le serveur."));
}
