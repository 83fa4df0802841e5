#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/**
 * A stored photo, video or audio file as the server describes it. `url` and `posterUrl`
 * are absolute URLs or paths that APIClient::mediaRequest resolves and authenticates.
 */
struct ChatMedia
{
    QString id;
    QString kind; // "audio", "video", anything else is shown as a photo
    QString mime;
    qint64 bytes = 0;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> durationMs;
    std::optional<QString> posterId;
    QString url;
    std::optional<QString> posterUrl;

    static ChatMedia decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const ChatMedia &, const ChatMedia &) = default;

    /** The still picture to show: the poster when there is one, else the file itself. */
    [[nodiscard]] QString previewPath() const { return posterUrl.value_or(url); }
    /** True only for the kind "video", compared exactly. */
    [[nodiscard]] bool isVideo() const { return kind == u"video"; }
};

[[nodiscard]] size_t qHash(const ChatMedia &media, size_t seed = 0);
