/*
 * Brings positions, type sizes and whole layouts within their limits. sanitize passes each
 * orientation's list through cleanReadings, which uses clamp, clampSize and newId reading by
 * reading. The functions keep no state between calls.
 */
#include "Navigation/MapReadingRules.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <cmath>

namespace MapReadingRules {

namespace {

std::optional<std::vector<MapReading>> cleanReadings(const std::optional<std::vector<MapReading>> &list)
{
    // An absent list stays absent, since an empty one would mean no readings instead of borrowing
    // the other orientation's.
    if (!list)
        return std::nullopt;
    static const QRegularExpression kColourPattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    std::vector<MapReading> cleaned;
    QSet<QString> seen;
    for (const MapReading &reading : *list) {
        if (!std::isfinite(reading.x) || !std::isfinite(reading.y))
            continue;
        MapReading out = reading;
        out.x = clamp(reading.x);
        out.y = clamp(reading.y);
        out.size = std::isfinite(reading.size) ? clampSize(reading.size) : kNewSize;
        if (!reading.id.isEmpty() && reading.id.size() <= kMaxIdLength && !seen.contains(reading.id))
            seen.insert(reading.id);
        else
            out.id = newId(); // a renewed id is not remembered: a later equal id keeps its own
        if (reading.color && !kColourPattern.match(*reading.color).hasMatch())
            out.color.reset();
        cleaned.push_back(std::move(out));
    }
    // The cut comes after the cleaning, so dropped readings take no place: 26 stored with 3
    // lacking a finite x leave 23, and nothing is cut.
    if (cleaned.size() > size_t(kMaxReadings))
        cleaned.resize(kMaxReadings);
    return cleaned;
}

} // namespace

double clamp(double v)
{
    // NaN needs its own test: it fails both comparisons and would otherwise be returned as it is.
    if (std::isnan(v) || v < 0)
        return 0;
    return v > 1 ? 1 : v;
}

double clampSize(double s)
{
    if (std::isnan(s) || s < kMinSize)
        return kMinSize;
    return std::round(std::min(s, kMaxSize));
}

QString newId()
{
    return QStringLiteral("r-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

double referenceWidth(MapOrientation orientation)
{
    return orientation == MapOrientation::portrait ? 390 : 1280;
}

double scale(double mapWidth, MapOrientation orientation)
{
    return mapWidth > 0 ? mapWidth / referenceWidth(orientation) : 1;
}

double displayed(double size, double scale)
{
    // For example, 36 on a portrait map 500 wide: 500 / 390 ≈ 1.282, times 36 ≈ 46.15, shown as
    // 46.2.
    return std::round(size * scale * 10) / 10;
}

MapReadingsLayout sanitize(const MapReadingsLayout &layout)
{
    MapReadingsLayout clean;
    clean.landscape = cleanReadings(layout.landscape);
    clean.portrait = cleanReadings(layout.portrait);
    // A stored false becomes absent, so the two ways of saying "shown" compare equal.
    if (layout.hidden == true)
        clean.hidden = true;
    return clean;
}

} // namespace MapReadingRules
