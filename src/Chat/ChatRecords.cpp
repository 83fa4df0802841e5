/*
 * Holds the logic of the chat's records: channel identity, the wire names of media kinds, send
 * progress, and the JSON forms of server messages and of the queue. Server records are only
 * decoded here, while queued ones go both ways, so their decode() and toJSON() must keep the same
 * keys.
 */
#include "Chat/ChatRecords.h"

#include "Core/JSONEncode.h"

#include <QtCore/QHashFunctions>

#include <algorithm>

QString ChatChannel::storageKey() const
{
    // The prefix keeps a vessel and a regatta with the same id apart: id "7" gives "vessel.7" or
    // "regatta.7".
    return (kind == Kind::Vessel ? QStringLiteral("vessel.") : QStringLiteral("regatta.")) + id;
}

std::optional<QString> ChatChannel::vesselId() const
{
    if (kind == Kind::Vessel)
        return id;
    return std::nullopt;
}

QString ChatChannel::mediaRefusal()
{
    return QStringLiteral("Le chat de régate n'accepte que du texte. Les photos et vidéos passent par le chat du bord.");
}

size_t qHash(const ChatChannel &channel, size_t seed)
{
    // Both fields enter the hash, so channels of different kinds with the same id do not collide
    // by design.
    return qHashMulti(seed, int(channel.kind), channel.id);
}

std::optional<PLMediaKind> PLMediaKinds::fromRaw(const QString &raw)
{
    // Matches against raw(), so each name is spelt in one place. A new kind must be added to this
    // list too, or its name would read as unknown.
    for (const PLMediaKind kind : {PLMediaKind::Image, PLMediaKind::Video, PLMediaKind::Audio}) {
        if (PLMediaKinds::raw(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString PLMediaKinds::raw(PLMediaKind kind)
{
    switch (kind) {
    case PLMediaKind::Image: return QStringLiteral("image");
    case PLMediaKind::Video: return QStringLiteral("video");
    case PLMediaKind::Audio: return QStringLiteral("audio");
    }
    return {};
}

QString PLMediaKinds::label(PLMediaKind kind)
{
    switch (kind) {
    case PLMediaKind::Image: return QStringLiteral("Photo");
    case PLMediaKind::Video: return QStringLiteral("Vidéo");
    case PLMediaKind::Audio: return QStringLiteral("Message vocal");
    }
    return {};
}

QString PLMediaKinds::mime(PLMediaKind kind)
{
    switch (kind) {
    case PLMediaKind::Image: return QStringLiteral("image/jpeg");
    case PLMediaKind::Video: return QStringLiteral("video/mp4");
    case PLMediaKind::Audio: return QStringLiteral("audio/mp4");
    }
    return {};
}

std::optional<QString> ChatDelivery::failure() const
{
    // The reason is given only in the failed state; in any other state a stored reason stays
    // hidden.
    if (m_state == State::Failed)
        return m_reason;
    return std::nullopt;
}

double ChatSendProgress::fraction() const
{
    // A total of zero would divide by zero, so it counts as no progress. 30 of 120 bytes gives
    // 0.25, and sending more than the total stays at 1.
    if (totalBytes < 1)
        return 0;
    return std::clamp(double(sentBytes) / double(totalBytes), 0.0, 1.0);
}

qint64 OnboardMessage::changeTime() const
{
    // Never earlier than the creation: created at 100 and updated at 150 gives 150, while no
    // update, or one at 90, gives 100.
    return std::max(createdAt, updatedAt.value_or(createdAt));
}

// Keeps what the thread displays and leaves out the update and edit times and the own and deleted
// marks; a caller that needs those must read them from this record.
ChatMessage OnboardMessage::chatMessage() const
{
    return {id, senderName, senderRole, body, createdAt, media};
}

OnboardMessage OnboardMessage::decode(const JSONDecode::Object &o)
{
    // The values fill the fields by position, so their order must follow the declaration. Swapping
    // two of the same type would still compile and silently mix them up.
    return {o.required<QString>("id"),           o.required<QString>("senderName"),
            o.optional<QString>("senderRole"),   o.required<QString>("body"),
            o.required<qint64>("createdAt"),     o.optional<ChatMedia>("media"),
            o.optional<qint64>("updatedAt"),     o.optional<qint64>("editedAt"),
            o.optional<bool>("own"),             o.optional<bool>("deleted")};
}

OnboardMessagesEnvelope OnboardMessagesEnvelope::decode(const JSONDecode::Object &o)
{
    return {o.required<std::vector<OnboardMessage>>("messages")};
}

OnboardMessageEnvelope OnboardMessageEnvelope::decode(const JSONDecode::Object &o)
{
    return {o.required<OnboardMessage>("message")};
}

ChatQueuedMedia ChatQueuedMedia::decode(const JSONDecode::Object &o)
{
    const QString kind = o.required<QString>("kind");
    const std::optional<PLMediaKind> known = PLMediaKinds::fromRaw(kind);
    // An unknown kind fails the decoding with an error on "kind" instead of falling back to some
    // default.
    if (!known)
        throw JSONDecodeError(QStringLiteral("kind"), QStringLiteral("expected image, video or audio"));
    return {*known,
            o.required<QString>("mime"),
            o.optional<qint64>("width"),
            o.optional<qint64>("height"),
            o.optional<qint64>("durationMs"),
            o.required<QString>("file"),
            o.optional<QString>("posterFile"),
            o.optional<qint64>("posterWidth"),
            o.optional<qint64>("posterHeight")};
}

JSONValue ChatQueuedMedia::toJSON() const
{
    // The kind is written by its raw name, which is what decode() passes to fromRaw(), so the
    // stored form does not depend on the enumerators' numbers.
    return JSONEncode::object({{"kind", PLMediaKinds::raw(kind)},
                               {"mime", mime},
                               {"width", width},
                               {"height", height},
                               {"durationMs", durationMs},
                               {"file", file},
                               {"posterFile", posterFile},
                               {"posterWidth", posterWidth},
                               {"posterHeight", posterHeight}});
}

ChatQueuedMessage ChatQueuedMessage::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"), o.required<QString>("body"), o.required<qint64>("createdAt"),
            o.optional<ChatQueuedMedia>("media")};
}

JSONValue ChatQueuedMessage::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"body", body}, {"createdAt", createdAt}, {"media", media}});
}
