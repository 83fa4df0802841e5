#pragma once

#include "Core/ChatMedia.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/**
 * A moment placed on a vessel's track, as the server sends it and as the logbook keeps it
 * in its cache file; positions in degrees (north and east positive), times in Unix epoch
 * milliseconds. A non-finite latitude or longitude cannot be written as JSON.
 */
struct TrackPost
{
    QString id;
    QString title;
    QString body;
    double lat = 0;
    double lng = 0;
    qint64 capturedAt = 0;
    qint64 createdAt = 0;
    std::optional<ChatMedia> media;

    static TrackPost decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const TrackPost &, const TrackPost &) = default;
};

[[nodiscard]] size_t qHash(const TrackPost &post, size_t seed = 0);
