#pragma once

#include "Navigation/NavWindStation.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/** The texts of a wind station's sheet and its history's lines. Pure: no state, main thread (Fmt). */
namespace StationSheetRules {

inline constexpr double kKnotsPerMs = 1.9438444924;
/** The spans offered for the history, in hours, in display order; the sheet opens on 12. */
inline constexpr int kSpans[] = {6, 12, 24, 48};
inline constexpr int kDefaultSpan = 12;

/** A speed in m/s as whole knots (halves away from zero) and " kn": 5 m/s is "10 kn". */
[[nodiscard]] QString speedText(double metresPerSecond);
/** Whole degrees, "° " and the 16-point compass point of the unrounded direction: "248° OSO". */
[[nodiscard]] QString directionText(double degrees);
/** "1013 hPa". */
[[nodiscard]] QString pressureText(double hectopascals);

struct Row
{
    QString label;
    QString value;
    friend bool operator==(const Row &, const Row &) = default;
};

/**
 * The readings of the station, in order: mean wind, gusts, direction and pressure when known,
 * the age of the measurement, and the network of the first provider whose id is the station's.
 */
[[nodiscard]] std::vector<Row> rows(const NavWindStation &station,
                                    const std::vector<NavWindStationCatalog::Provider> &providers);

/** One line of the history chart: the present values as (epoch ms, knots) in order. */
struct HistoryLines
{
    std::vector<std::pair<double, double>> wind;
    std::vector<std::pair<double, double>> gusts;
};
[[nodiscard]] HistoryLines historyLines(const NavWindStationHistory &history);

} // namespace StationSheetRules
