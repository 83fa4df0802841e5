#pragma once

#include "Shared/SavedWaypoint.h"
#include "Shared/WaypointRoutePlan.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <vector>

/**
 * Writes waypoints and route plans as a GPX 1.1 document with a fixed layout (two-space
 * indentation, one element per line, a line feed after every line). Pure: any thread.
 */
namespace GPXWriter {

/**
 * The GPX text: metadata with `name` and `date` (UTC, milliseconds), then one "wpt" per
 * waypoint (name and the French symbol label), then one "rte" per plan (origin, passage
 * points, destination). Ids, lists, flags and times of the records are not written.
 */
[[nodiscard]] QString document(const QString &name, const std::vector<SavedWaypoint> &waypoints,
                               const std::vector<WaypointRoutePlan> &plans, const QDateTime &date);

/** "pelorin-" + the name folded to lower-case ASCII words joined by "-" (or "waypoints") + ".gpx". */
[[nodiscard]] QString fileName(const QString &name);

/** Writes `text` as UTF-8 without byte-order mark to `path`, atomically; false when it fails. */
[[nodiscard]] bool save(const QString &path, const QString &text);

} // namespace GPXWriter
