#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <optional>

/** One KPI of the table: its identifier, French texts, unit, decimals, group and flags. */
struct KpiSpec
{
    /** Stable identifier, stored in the preferences and in synced layouts. */
    QString id;
    /** Short upper-case caption of tiles and bars. */
    QString label;
    /** Long description of pickers and settings. */
    QString name;
    /** "kn", "deg", "NM", … or empty. */
    QString unit;
    /** Written right after the value ("°" on the angle rows). */
    std::optional<QString> suffix;
    int decimals = 0;
    /** Heading under which pickers list the KPI. */
    QString group;
    /** Sparkline by default on an automatic dashboard page. */
    bool spark = false;
    /** Comes from boat instruments other than the position fix. */
    bool sensorless = false;
    /** Computed by the KPI engine rather than read from one field of a sample. */
    bool calculated = false;
    /** Exists only while the boat navigates to a waypoint. */
    bool navigationOnly = false;
    /** Dial kind ("wind", "compass", "wind_chart"); absent for value KPIs. */
    std::optional<QString> widget;
    /** The value is a text (time, date, position, sail), not a number. */
    bool textual = false;
    /** When the KPI has a value, for the user. */
    std::optional<QString> displayWhen;
    /** What the KPI needs to have a value, for the user. */
    std::optional<QString> missingDataLabel;

    friend bool operator==(const KpiSpec &, const KpiSpec &) = default;
};

/** Hash over every field, consistent with equality. */
[[nodiscard]] size_t qHash(const KpiSpec &spec, size_t seed = 0) noexcept;
