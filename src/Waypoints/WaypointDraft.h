#pragma once

#include "Shared/SavedWaypoint.h"
#include "Shared/WaypointSymbol.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <utility>

/**
 * A waypoint being created or edited on the map, its coordinates held as typed (decimal
 * degrees). Lives only in memory.
 */
struct WaypointDraft
{
    /** The library waypoint being edited; none for a new one. */
    std::optional<QString> id;
    QString name;
    QString lat;
    QString lng;
    WaypointSymbol symbol = WaypointSymbol::Pin;
    QString listId = QStringLiteral("default");

    /**
     * The typed position: none unless both fields read as finite numbers with |lat| <= 90 and
     * |lng| <= 180, each in decimal degrees (parse) or in a notation the import reads
     * (WaypointImportParser::parseCoordinate: degrees, minutes, seconds, hemisphere letters).
     */
    [[nodiscard]] std::optional<std::pair<double, double>> coordinates() const;

    /**
     * A number typed in decimal degrees: space separators (no-break space included) and tabs
     * around it are dropped, a comma reads as the decimal point, and the rest must be one
     * number as the C library reads it ("1e1", "0x1p3", "inf" and "nan" included). None for
     * an empty text, a leading line break, a second number, a degree sign, minutes or a
     * hemisphere letter.
     */
    [[nodiscard]] static std::optional<double> parse(QStringView text);

    /**
     * A value in degrees written to the micro-degree, halves away from zero: the shortest
     * decimal text that reads back the same, with at least one digit after the point
     * ("45.0"), and in exponent form below 0.0001 ("5e-05"); a tiny negative value gives
     * "-0.0".
     */
    [[nodiscard]] static QString coordinate(double degrees);

    /** The draft that edits a library waypoint. */
    [[nodiscard]] static WaypointDraft from(const SavedWaypoint &waypoint);

    friend bool operator==(const WaypointDraft &, const WaypointDraft &) = default;
};
