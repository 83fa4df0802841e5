#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

/**
 * One moment waiting in the outbox, and one element of its queue file; JSON keys are the
 * field names, the thumbnail written as standard base64. `mediaFile` is always the id
 * followed by ".bin". Times are Unix epoch milliseconds, positions degrees.
 */
struct PendingTrackPost
{
    QString id;
    QString vesselId;
    QString title;
    QString body;
    qint64 capturedAt = 0;
    double lat = 0;
    double lng = 0;
    std::optional<QString> mediaFile;
    std::optional<QString> mediaMime;
    std::optional<qint64> mediaWidth;
    std::optional<qint64> mediaHeight;
    std::optional<qint64> mediaDurationMs;
    std::optional<QByteArray> thumbnail;
    qint64 failureCount = 0;

    static PendingTrackPost decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const PendingTrackPost &, const PendingTrackPost &) = default;
};
