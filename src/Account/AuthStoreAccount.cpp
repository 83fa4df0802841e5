// The account store's operations on the account server: profile, e-mail, vessel name,
// password, deletion, export, invitation check and password reset.

#include "Account/AuthStore.h"

#include "Core/APIClient.h"

#include <QtCore/QPointer>

namespace {

// Only deleteAccount and exportTelemetryCSV pass a limit of their own; the other calls here leave
// the client's default in force.
constexpr double kDeletionTimeout = 120;
constexpr double kExportTimeout = 300;

struct UserEnvelope
{
    PLUser user;
    static UserEnvelope decode(const JSONDecode::Object &o) { return {o.required<PLUser>("user")}; }
};

struct NameEnvelope
{
    QString name;
    static NameEnvelope decode(const JSONDecode::Object &o) { return {o.required<QString>("name")}; }
};

struct MessageEnvelope
{
    std::optional<QString> message;
    static MessageEnvelope decode(const JSONDecode::Object &o) { return {o.optional<QString>("message")}; }
};

/** A JSON object of text members; built outside the coroutines. */
JSONValue textObject(std::initializer_list<std::pair<const char *, QString>> members)
{
    JSONValue::Object object;
    for (const auto &[key, value] : members)
        object.emplace(QString::fromUtf8(key), JSONValue(value));
    return JSONValue(std::move(object));
}

} // namespace

QCoro::Task<PLUser> AuthStore::updateProfile(QString firstName, QString lastName)
{
    JSONValue body = textObject({{"firstName", firstName}, {"lastName", lastName}});
    co_return co_await patchUser(QStringLiteral("account/profile"), std::move(body));
}

QCoro::Task<PLUser> AuthStore::updateEmail(QString email, QString currentPassword)
{
    JSONValue body = textObject({{"email", email}, {"currentPassword", currentPassword}});
    co_return co_await patchUser(QStringLiteral("account/email"), std::move(body));
}

// Shared by updateProfile and updateEmail: the server answers with the whole user, which replaces
// the one held here, so nothing is merged by hand. If the request throws, the held user stays as
// it was.
QCoro::Task<PLUser> AuthStore::patchUser(QString path, JSONValue body)
{
    // The store may be destroyed while the reply is awaited, so members are touched afterwards
    // only if this pointer still holds. The caller gets the user from the reply in both cases.
    const QPointer<AuthStore> self(this);
    const auto reply = co_await m_services.client.post<UserEnvelope>(path, std::move(body), QByteArray("PATCH"));
    if (self)
        replaceUser(reply.user);
    co_return reply.user;
}

QCoro::Task<QString> AuthStore::renameVessel(QString vesselId, QString name)
{
    JSONValue body = textObject({{"name", name}});
    const QPointer<AuthStore> self(this);
    const auto reply = co_await m_services.client.post<NameEnvelope>(
        QStringLiteral("account/vessels/") + APIClient::segment(vesselId), body, QByteArray("PATCH"));
    // A sign-out during the wait clears m_user. There is then no vessel list to correct, but the
    // server did rename the vessel, so its name is still returned.
    if (!self || !m_user)
        co_return reply.name;
    // The change is made on a copy and handed to replaceUser, so it takes the same path as an
    // answer from patchUser. An id that matches no vessel leaves the list unchanged.
    PLUser user = *m_user;
    for (PLVessel &vessel : user.vessels) {
        if (vessel.id == vesselId)
            vessel.name = reply.name; // the server's spelling wins over the one typed
    }
    replaceUser(std::move(user));
    co_return reply.name;
}

QCoro::Task<> AuthStore::changePassword(QString currentPassword, QString newPassword)
{
    JSONValue body = textObject({{"currentPassword", currentPassword}, {"password", newPassword}});
    co_await m_services.client.call(
        "POST", QStringLiteral("account/password"),
        body);
}

QCoro::Task<> AuthStore::deleteAccount(QString password)
{
    JSONValue body = textObject({{"password", password}, {"confirm", QStringLiteral("SUPPRIMER")}});
    const QPointer<AuthStore> self(this);
    // An exception here leaves the coroutine before the flag is set or anything is wiped, so a
    // refused password or a lost connection keeps the session and the local data.
    co_await m_services.client.call("POST", QStringLiteral("account/delete"),
                                    body, {}, {},
                                    kDeletionTimeout);
    if (!self)
        co_return;
    // The calls still on their way meet a session that is gone: their 401 is no expiry.
    m_accountDeleted = true;
    // The flag has to be set before this wait: expireSession reads it once its own sign-out has
    // ended, and would otherwise put up the expiry notice over the one about the deletion.
    co_await forgetEverything();
}

QCoro::Task<QByteArray> AuthStore::exportTelemetryCSV(QString vesselId)
{
    APIClient::Query query;
    query.append({QStringLiteral("vessel"), vesselId});
    co_return co_await m_services.client.data(QStringLiteral("account/export/telemetry.csv"), std::move(query),
                                              kExportTimeout);
}

QCoro::Task<InviteCheck> AuthStore::checkInvite(QString token)
{
    JSONValue body = textObject({{"token", token}});
    // The try covers the request and its decoding alike, so the caller sees no difference between
    // a network failure and a refused token: both give valid = false and no e-mail.
    try {
        co_return co_await m_services.client.post<InviteCheck>(QStringLiteral("auth/invite/check"),
                                                               body);
    } catch (const std::exception &) {
        co_return InviteCheck{}; // a check that fails reads as an invalid invitation
    }
}

// Gives nullopt when the reply carries no message. Unlike checkInvite, a failed request reaches
// the caller as an exception.
QCoro::Task<std::optional<QString>> AuthStore::requestPasswordReset(QString email)
{
    JSONValue body = textObject({{"email", email}});
    const auto reply = co_await m_services.client.post<MessageEnvelope>(QStringLiteral("auth/password/forgot"),
                                                                        body);
    co_return reply.message;
}

QCoro::Task<> AuthStore::resetPassword(QString token, QString password)
{
    JSONValue body = textObject({{"token", token}, {"password", password}});
    co_await m_services.client.call("POST", QStringLiteral("auth/password/reset"),
                                    body);
}
