#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/ZonePoint.h"

#include <QtCore/QString>

#include <vector>

/**
 * A polygon that routing must avoid, identified by `id`. `updatedAt` (Unix epoch ms) is the
 * time of its last change; the merge keeps the newer of two versions.
 */
struct ExclusionZone
{
    QString id;
    QString name;
    QString comment;
    /** Whether the zone applies: drawn on the maps and given to routing. */
    bool visible = true;
    /** The id of the zone list it belongs to. */
    QString listId = QStringLiteral("default");
    /** The corners in drawing order. */
    std::vector<ZonePoint> points;
    qint64 updatedAt = 0;

    /**
     * Keeps the first 100 vertices within ±85° latitude and ±180° longitude; fails
     * (JSONDecodeError on "points", "points") when fewer than 3 remain.
     */
    static ExclusionZone decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /** The arithmetic mean of the vertices (longitudes averaged as plain numbers); (0, 0) without any. */
    [[nodiscard]] ZonePoint center() const;

    friend bool operator==(const ExclusionZone &, const ExclusionZone &) = default;

    static constexpr qsizetype kMaxPoints = 100;
    static constexpr qsizetype kMinPoints = 3;
    static constexpr qsizetype kMaxNameLength = 80;
    static constexpr qsizetype kMaxCommentLength = 1000;
    static constexpr double kMaxLatitude = 85;
};

[[nodiscard]] size_t qHash(const ExclusionZone &zone, size_t seed = 0);
