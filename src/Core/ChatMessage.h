#pragma once

#include "Core/ChatMedia.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/** One message of a vessel's or a regatta's chat, as the server stored it; times in epoch milliseconds. */
struct ChatMessage
{
    QString id;
    QString senderName;
    std::optional<QString> senderRole; // "onboard": written from aboard the vessel
    QString body;
    qint64 createdAt = 0;
    std::optional<ChatMedia> media;

    static ChatMessage decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

[[nodiscard]] size_t qHash(const ChatMessage &message, size_t seed = 0);

/**
 * The state of a vessel's public share link. The link is offered only while `active` holds
 * and `path` is present; an absent `lastUsedAt` means it was never opened.
 */
struct ChatShareState
{
    bool active = false;
    std::optional<qint64> createdAt;
    std::optional<qint64> lastUsedAt;
    std::optional<QString> path;

    static ChatShareState decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
};
