// The crew-message and share-link calls of the API client.

#include "Core/APIClient.h"

#include "Core/JSONEncode.h"

namespace {

struct MessagesEnvelope
{
    std::vector<ChatMessage> messages;
    static MessagesEnvelope decode(const JSONDecode::Object &o)
    {
        return {o.required<std::vector<ChatMessage>>("messages")};
    }
};

struct MessageEnvelope
{
    ChatMessage message;
    static MessageEnvelope decode(const JSONDecode::Object &o) { return {o.required<ChatMessage>("message")}; }
};

/** The reply of a share creation; the token is read only to check its type and never kept. */
struct ShareEnvelope
{
    std::optional<QString> token;
    std::optional<QString> path;
    std::optional<qint64> createdAt;
    static ShareEnvelope decode(const JSONDecode::Object &o)
    {
        return {o.optional<QString>("token"), o.optional<QString>("path"), o.optional<qint64>("createdAt")};
    }
};

QString regattaMessagesPath(const QString &id)
{
    return QStringLiteral("account/regattas/") + APIClient::segment(id) + QStringLiteral("/messages");
}

QString chatSharePath(const QString &vesselId)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + QStringLiteral("/chat-share");
}

} // namespace

QCoro::Task<std::vector<ChatMessage>> APIClient::regattaMessages(QString id, qint64 since)
{
    SendOptions options;
    options.query = {{QStringLiteral("since"), QString::number(since)}};
    const QByteArray reply = co_await send("GET", regattaMessagesPath(id), std::move(options));
    co_return decode<MessagesEnvelope>(reply).messages;
}

QCoro::Task<ChatMessage> APIClient::sendMessage(QString vesselId, QString body, std::optional<QString> mediaId,
                                                CancelToken cancel, std::optional<QString> clientId)
{
    SendOptions options;
    options.cancel = std::move(cancel);
    if (clientId)
        options.headers.append({"Idempotency-Key", clientId->toUtf8()});
    options.json = JSONEncode::object({{"body", body}, {"senderRole", "onboard"}, {"mediaId", mediaId}});
    const QByteArray reply = co_await send(
        "POST", QStringLiteral("vessels/") + APIClient::segment(vesselId) + QStringLiteral("/messages"), std::move(options));
    co_return decode<MessageEnvelope>(reply).message;
}

QCoro::Task<ChatMessage> APIClient::sendRegattaMessage(QString id, QString body, CancelToken cancel)
{
    SendOptions options;
    options.cancel = std::move(cancel);
    options.json = JSONEncode::object({{"body", body}});
    const QByteArray reply = co_await send("POST", regattaMessagesPath(id), std::move(options));
    co_return decode<MessageEnvelope>(reply).message;
}

QCoro::Task<ChatShareState> APIClient::chatShare(QString vesselId)
{
    const QByteArray reply = co_await send("GET", chatSharePath(vesselId), {});
    co_return decode<ChatShareState>(reply);
}

QCoro::Task<ChatShareState> APIClient::createChatShare(QString vesselId)
{
    const QByteArray reply = co_await send("POST", chatSharePath(vesselId), {});
    const ShareEnvelope envelope = decode<ShareEnvelope>(reply);
    co_return ChatShareState{true, envelope.createdAt, std::nullopt, envelope.path};
}

QCoro::Task<> APIClient::revokeChatShare(QString vesselId)
{
    co_await send("DELETE", chatSharePath(vesselId), {});
}
