#pragma once

#include "Dashboard/InstrumentType.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

class JSONWriter;

/**
 * One instrument of a dashboard page: its kind, its size in grid cells, its stored place
 * (column 0–5, row 0–99, both or neither) and the settings its kind reads. Fields a kind does
 * not read stay absent. Equal when every field is.
 */
struct DashboardInstrument
{
    /** Unique within its page. */
    QString id;
    InstrumentType type = InstrumentType::value;
    /** Width in columns, 1–6. */
    int w = 1;
    /** Height in rows, 1–6; a dial with automatic height is sized by the grid rules. */
    int h = 1;
    std::optional<int> x;
    std::optional<int> y;
    /** KPI shown (value, chart). */
    std::optional<QString> kpi;
    /** Sparkline behind a value tile. */
    std::optional<bool> spark;
    /** "#rrggbb" in place of the KPI's own colour (value, chart). */
    std::optional<QString> color;
    /** Chart span: 5, 15, 30, 60 or 180. */
    std::optional<int> windowMinutes;
    /** Chart trailing mean: 0, 30, 60 or 300. */
    std::optional<int> smoothingSeconds;
    /** "apparent" or "true" (wind). */
    std::optional<QString> windAngle;
    /** "stw" or "sog" (wind). */
    std::optional<QString> boatSpeed;
    /** Port and starboard halves on the wind ring. */
    std::optional<bool> sectors;
    /** Bearing dot of the waypoint (wind, compass). */
    std::optional<bool> waypointMarker;
    /** "heading" or "cog" (compass). */
    std::optional<QString> course;
    /** The dial's height follows the instruments beside it instead of `h`. */
    std::optional<bool> autoHeight;

    /** Writes the stored object: members in declaration order, absent ones left out. */
    void write(JSONWriter &writer) const;
    /** The stored object as compact JSON text. */
    [[nodiscard]] QByteArray encoded() const;

    friend bool operator==(const DashboardInstrument &, const DashboardInstrument &) = default;
};
