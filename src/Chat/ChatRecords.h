#pragma once

#include "Core/ChatMessage.h"
#include "Core/JSONDecode.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <vector>

/** One chat conversation: a vessel's (crew and shore) or a regatta's (text only). */
struct ChatChannel
{
    enum class Kind { Vessel, Regatta };
    Kind kind = Kind::Vessel;
    QString id;

    [[nodiscard]] static ChatChannel vessel(QString id) { return {Kind::Vessel, std::move(id)}; }
    [[nodiscard]] static ChatChannel regatta(QString id) { return {Kind::Regatta, std::move(id)}; }

    /** "vessel." or "regatta." followed by the id: the suffix of the channel's settings keys. */
    [[nodiscard]] QString storageKey() const;
    /** The id of a vessel channel; none for a regatta. */
    [[nodiscard]] std::optional<QString> vesselId() const;
    [[nodiscard]] bool acceptsMedia() const { return kind == Kind::Vessel; }
    /** The refusal of media on a channel that carries text only. */
    [[nodiscard]] static QString mediaRefusal();

    friend bool operator==(const ChatChannel &, const ChatChannel &) = default;
};

[[nodiscard]] size_t qHash(const ChatChannel &channel, size_t seed = 0);

/** The kind of a media file prepared for sending. */
enum class PLMediaKind { Image, Video, Audio };

namespace PLMediaKinds {
/** "image", "video" or "audio", compared exactly; anything else gives none. */
[[nodiscard]] std::optional<PLMediaKind> fromRaw(const QString &raw);
[[nodiscard]] QString raw(PLMediaKind kind);
/** "Photo", "Vidéo", "Message vocal". */
[[nodiscard]] QString label(PLMediaKind kind);
/** The MIME type of a kind: "audio/mp4" for voice notes, "image/jpeg" and "video/mp4" for the others. */
[[nodiscard]] QString mime(PLMediaKind kind);
} // namespace PLMediaKinds

/** The still image sent ahead of a video. */
struct ChatOutgoingPoster
{
    QByteArray data;
    std::optional<qint64> width;
    std::optional<qint64> height;
    friend bool operator==(const ChatOutgoingPoster &, const ChatOutgoingPoster &) = default;
};

/** A media file ready to upload. */
struct ChatOutgoingMedia
{
    PLMediaKind kind = PLMediaKind::Image;
    QByteArray data;
    QString mime;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> durationMs;
    std::optional<ChatOutgoingPoster> poster;
    std::optional<QByteArray> previewData;

    /** The bytes of the file and of its poster: the total of the send progress. */
    [[nodiscard]] qint64 totalBytes() const { return data.size() + (poster ? poster->data.size() : 0); }
    [[nodiscard]] bool isVideo() const { return kind == PLMediaKind::Video; }
    friend bool operator==(const ChatOutgoingMedia &, const ChatOutgoingMedia &) = default;
};

/**
 * The medium of a queued message: its file, and its poster's for a film, kept in the queue's
 * media folder under the names given here, with what the upload sends beside the bytes.
 */
struct ChatQueuedMedia
{
    PLMediaKind kind = PLMediaKind::Image;
    QString mime;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> durationMs;
    QString file;
    std::optional<QString> posterFile;
    std::optional<qint64> posterWidth;
    std::optional<qint64> posterHeight;

    static ChatQueuedMedia decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const ChatQueuedMedia &, const ChatQueuedMedia &) = default;
};

/** A message typed here and not yet stored by the server: one item of the chat's durable queue. */
struct ChatQueuedMessage
{
    /** The local entry's id ("local-" and a UUID); the UUID is the message's client key. */
    QString id;
    QString body;
    /** Epoch ms. */
    qint64 createdAt = 0;
    /** The photo, film or sound sent with the text, none for a text alone. */
    std::optional<ChatQueuedMedia> media = std::nullopt;

    static ChatQueuedMessage decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const ChatQueuedMessage &, const ChatQueuedMessage &) = default;
};

/** What a local entry needs to be sent again, with the ids of what an attempt already uploaded. */
struct ChatDraft
{
    QString body;
    std::optional<ChatOutgoingMedia> media;
    std::optional<QString> uploadedMediaId;
    std::optional<QString> uploadedPosterId;
    friend bool operator==(const ChatDraft &, const ChatDraft &) = default;
};

/** The delivery state of an entry; a failure carries its French reason. */
class ChatDelivery
{
public:
    enum class State { Sent, Sending, Failed };

    [[nodiscard]] static ChatDelivery sent() { return ChatDelivery(State::Sent); }
    [[nodiscard]] static ChatDelivery sending() { return ChatDelivery(State::Sending); }
    [[nodiscard]] static ChatDelivery failed(QString reason) { return ChatDelivery(State::Failed, std::move(reason)); }

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isPending() const { return m_state == State::Sending; }
    [[nodiscard]] std::optional<QString> failure() const;
    friend bool operator==(const ChatDelivery &, const ChatDelivery &) = default;

private:
    explicit ChatDelivery(State state, QString reason = {})
        : m_state(state), m_reason(std::move(reason))
    {
    }
    State m_state;
    QString m_reason;
};

/** One message as the store holds and the thread shows it; local ids begin with "local-". */
struct ChatEntry
{
    QString id;
    ChatMessage message;
    ChatDelivery delivery = ChatDelivery::sent();
    /** Written by this account: never unread, never moves the read marker. */
    bool isMine = false;
    std::optional<QByteArray> localPreview;
    std::optional<ChatDraft> draft;
    /** The server says this account wrote it. */
    bool own = false;
    std::optional<qint64> editedAt;

    [[nodiscard]] const QString &body() const { return message.body; }
    [[nodiscard]] qint64 createdAt() const { return message.createdAt; }
    friend bool operator==(const ChatEntry &, const ChatEntry &) = default;
};

/** The progress of one media send, moved in steps between requests. */
struct ChatSendProgress
{
    QString label;
    qint64 sentBytes = 0;
    qint64 totalBytes = 0;

    /** sentBytes over totalBytes within 0 and 1; 0 when there is nothing to send. */
    [[nodiscard]] double fraction() const;
    friend bool operator==(const ChatSendProgress &, const ChatSendProgress &) = default;
};

/**
 * A message of a channel as the server lists it, with its change time, edit time,
 * authorship and deletion. Of a deleted one only id, createdAt and updatedAt count.
 */
struct OnboardMessage
{
    QString id;
    QString senderName;
    std::optional<QString> senderRole;
    QString body;
    qint64 createdAt = 0;
    std::optional<ChatMedia> media;
    std::optional<qint64> updatedAt;
    std::optional<qint64> editedAt;
    /** The server says the reading account wrote it; none counts as no. */
    std::optional<bool> own;
    std::optional<bool> deleted;

    /** The later of createdAt and updatedAt. */
    [[nodiscard]] qint64 changeTime() const;
    [[nodiscard]] ChatMessage chatMessage() const;
    [[nodiscard]] bool isOwn() const { return own.value_or(false); }
    [[nodiscard]] bool isDeleted() const { return deleted.value_or(false); }

    static OnboardMessage decode(const JSONDecode::Object &o);
};

/** {"messages": [...]}: the reply of a channel's message list. */
struct OnboardMessagesEnvelope
{
    std::vector<OnboardMessage> messages;
    static OnboardMessagesEnvelope decode(const JSONDecode::Object &o);
};

/** {"message": ...}: the reply of an edit. */
struct OnboardMessageEnvelope
{
    OnboardMessage message;
    static OnboardMessageEnvelope decode(const JSONDecode::Object &o);
};
