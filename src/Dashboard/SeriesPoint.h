#pragma once

#include <QtGlobal>

#include <optional>

/** One point of a dashboard series: a time (Unix epoch milliseconds) and the KPI's value then, none for a gap. */
struct SeriesPoint
{
    qint64 t = 0;
    std::optional<double> v;

    friend bool operator==(const SeriesPoint &, const SeriesPoint &) = default;
};
