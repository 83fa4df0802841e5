#pragma once

#include "Kpis/KpiTrend.h"

#include <QtCore/QString>

#include <optional>

/** What a tile, instrument or map reading shows of one KPI. Equal when every field is. */
struct KpiDisplay
{
    /** The board on which a wind angle lies. */
    enum class Side { port, starboard };

    QString label;
    /** "—" when there is no value. */
    QString value;
    QString unit;
    /** Written right after the value ("°"). */
    std::optional<QString> suffix;
    /** A secondary line under the value. */
    std::optional<QString> hint;
    std::optional<KpiTrend> trend;
    std::optional<Side> side;
    /** The trend is coloured as a rising or falling speed rather than as a turn. */
    bool speedTrend = false;
    /** The number behind the text. */
    std::optional<double> number;
    /** "#rrggbb". */
    QString colorHex;
    /** How long ago an old value was measured ("il y a 2 min"); none while it is fresh. */
    std::optional<QString> age;

    [[nodiscard]] bool hasValue() const { return value != QStringLiteral("—"); }
    /** The value is old: greyed, with its age. */
    [[nodiscard]] bool isOld() const { return age.has_value(); }
    [[nodiscard]] QString valueWithSuffix() const { return hasValue() && suffix ? value + *suffix : value; }

    friend bool operator==(const KpiDisplay &, const KpiDisplay &) = default;
};
