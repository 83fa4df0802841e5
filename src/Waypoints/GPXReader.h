#pragma once

#include "Waypoints/WaypointImportRow.h"

#include <QtCore/QByteArray>

#include <optional>

#include <vector>

/** Reads the points of a GPX file as import rows. Pure: any thread. */
namespace GPXReader {

/** At most this many rows come out of one file; the rest is left out and counted. */
inline constexpr qsizetype kMaxRows = 500;

/** The rows of a file and how many points past the limit were left out. */
struct Reading
{
    std::vector<WaypointImportRow> rows;
    qsizetype leftOut = 0;
};

/**
 * The waypoints and route points of `bytes` in document order (the track points only when
 * there is neither), named "Waypoint n" when unnamed, selected, source "GPX". Names are the
 * element's text and CDATA; coordinates may have white space around them, as the schema's
 * decimals do. Never fails:
 * malformed XML gives the points completed before the fault; a document type declaring
 * entities ends the reading there, so nothing is ever expanded.
 */
[[nodiscard]] std::vector<WaypointImportRow> rows(const QByteArray &bytes);
/** The same rows, with the count of points left out past the limit. */
[[nodiscard]] Reading read(const QByteArray &bytes);

/** A double in C syntax over the whole text (sign and exponent allowed); none otherwise. */
[[nodiscard]] std::optional<double> number(QStringView text);

/** The shortest decimal text that reads back as `value`: "47.0", "-3.25", "1e-05". */
[[nodiscard]] QString shortestText(double value);

} // namespace GPXReader
