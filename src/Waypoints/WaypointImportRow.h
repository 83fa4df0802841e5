#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <optional>

/**
 * One candidate waypoint of an import under review. Coordinates stay texts until the import:
 * every consumer reads them again with WaypointImportParser::parseCoordinate().
 */
struct WaypointImportRow
{
    /** "row-" and the number of rows made before it in the same result, from 0. */
    QString id;
    QString name;
    /** The latitude in canonical form when it could be read, else the text as found. */
    QString lat;
    QString lng;
    /** The normalised text the row was taken from. */
    QString source;
    /** True only for a row the user added by hand. */
    bool manual = false;
    /** A French message telling the user what to check. */
    std::optional<QString> warning;
    /** Whether the row is to be imported. */
    bool selected = false;

    friend bool operator==(const WaypointImportRow &, const WaypointImportRow &) = default;
};
