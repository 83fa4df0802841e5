#pragma once

#include "Waypoints/WaypointImportRow.h"

#include <QtCore/QByteArray>

#include <optional>

#include <vector>

/** Reads the points of a GPX file as import rows. Pure: any thread. */
namespace GPXReader {

/** At most this many rows come out of one file; the rest is dropped. */
inline constexpr qsizetype kMaxRows = 500;

/**
 * The waypoints and route points of `bytes` in document order (the track points only when
 * there is neither), named "Waypoint n" when unnamed, selected, source "GPX". Never fails:
 * malformed XML gives the points completed before the fault; a document type declaring
 * entities ends the reading there, so nothing is ever expanded.
 */
[[nodiscard]] std::vector<WaypointImportRow> rows(const QByteArray &bytes);

/** A double in C syntax over the whole text (sign and exponent allowed); none otherwise. */
[[nodiscard]] std::optional<double> number(QStringView text);

/** The shortest decimal text that reads back as `value`: "47.0", "-3.25", "1e-05". */
[[nodiscard]] QString shortestText(double value);

} // namespace GPXReader
