#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/** Which list of map readings a map view shows. */
enum class MapOrientation { landscape, portrait };

namespace MapOrientations {
/** "landscape" or "portrait". */
[[nodiscard]] QString rawValue(MapOrientation orientation);
/** The orientation of exactly "portrait"; any other text is landscape. */
[[nodiscard]] MapOrientation fromRaw(const QString &raw);
} // namespace MapOrientations

/**
 * One KPI value placed on the map: its centre as fractions (0 to 1) of the map view's width
 * and height from the top-left corner, its type size in points at the reference map width,
 * and an optional "#rrggbb" colour over the KPI's own.
 */
struct MapReading
{
    QString id;
    QString kpi;
    double x = 0;
    double y = 0;
    double size = 36;
    std::optional<QString> color;

    /** Strict: every key but "color" required. */
    static MapReading decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const MapReading &, const MapReading &) = default;
};

/**
 * The readings of both orientations and whether they are hidden. An absent list borrows the
 * other orientation's when read; an empty list means no readings.
 */
struct MapReadingsLayout
{
    int version = 1;
    std::optional<std::vector<MapReading>> landscape;
    std::optional<std::vector<MapReading>> portrait;
    /** Kept as true or absent. */
    std::optional<bool> hidden;

    /** Strict: "version" required, lists and "hidden" optional. */
    static MapReadingsLayout decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const MapReadingsLayout &, const MapReadingsLayout &) = default;
};
