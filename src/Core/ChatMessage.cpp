#include "Core/ChatMessage.h"

#include "Core/JSONEncode.h"

ChatMessage ChatMessage::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"),   o.required<QString>("senderName"), o.optional<QString>("senderRole"),
            o.required<QString>("body"), o.required<qint64>("createdAt"),   o.optional<ChatMedia>("media")};
}

JSONValue ChatMessage::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"senderName", senderName},
                               {"senderRole", senderRole},
                               {"body", body},
                               {"createdAt", createdAt},
                               {"media", media}});
}

size_t qHash(const ChatMessage &message, size_t seed)
{
    seed = qHashMulti(seed, message.id, message.senderName, message.senderRole.has_value(),
                      message.senderRole.value_or(QString()), message.body, message.createdAt);
    seed = qHashMulti(seed, message.media.has_value());
    return message.media ? qHash(*message.media, seed) : seed;
}

ChatShareState ChatShareState::decode(const JSONDecode::Object &o)
{
    return {o.required<bool>("active"), o.optional<qint64>("createdAt"), o.optional<qint64>("lastUsedAt"),
            o.optional<QString>("path")};
}

JSONValue ChatShareState::toJSON() const
{
    return JSONEncode::object(
        {{"active", active}, {"createdAt", createdAt}, {"lastUsedAt", lastUsedAt}, {"path", path}});
}
