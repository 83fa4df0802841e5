#pragma once

#include "NMEA/Model/AISTargetInfo.h"

#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

/**
 * The AIS targets card's rows: the nearest targets of the boat network, with their distance
 * and speed. Pure: no state, any thread.
 */
namespace InstrumentsAIS {

/** Rows the card lists at most. */
inline constexpr std::size_t kShownTargets = 8;

struct Row
{
    quint64 mmsi = 0;
    /** The target's name, else "MMSI " and its number. */
    QString title;
    bool classB = false;
    /** "1.8 NM · 6.2 kn", with the parts that exist; empty with neither. */
    QString figures;

    friend bool operator==(const Row &, const Row &) = default;
};

/**
 * Great-circle distance in nautical miles from the boat to the target, the short way across
 * 180°; +∞ when a position is missing or unusable (NaN, out of range).
 */
[[nodiscard]] double distanceNm(std::optional<double> boatLat, std::optional<double> boatLon, const AISTargetInfo &target);

/**
 * The `count` nearest targets, nearest first; equal distances keep the map's order, so the
 * targets without a distance come last. Costs one distance per target and a partial sort:
 * ten thousand targets stay cheap.
 */
[[nodiscard]] std::vector<Row> nearest(const std::map<quint64, AISTargetInfo> &targets, std::optional<double> boatLat,
                                       std::optional<double> boatLon, std::size_t count = kShownTargets);

} // namespace InstrumentsAIS
