#pragma once

#include "Dashboard/SeriesPoint.h"

#include <QtCore/QRectF>
#include <QtGui/QPolygonF>

#include <optional>
#include <span>
#include <vector>

/**
 * Where the points of a series go in a plot: the value range the points span, a few round
 * values for the value axis and the points placed in a rectangle. Only finite values are
 * placed; a point without one places nothing. Pure: no state, any thread.
 */
namespace SeriesGeometry {

/** A span of values, `low` ≤ `high`, or of times in ms. */
struct Span
{
    double low = 0;
    double high = 0;

    friend bool operator==(const Span &, const Span &) = default;
};

/**
 * The values the points span, not forced to include zero; a single value is widened by one
 * either side so a flat series draws across the middle. None without a finite value.
 */
[[nodiscard]] std::optional<Span> valueSpan(std::span<const SeriesPoint> points);
/** The times from the first to the last point; none without points. */
[[nodiscard]] std::optional<Span> timeSpan(std::span<const SeriesPoint> points);

/**
 * About `wanted` round values (1, 2 or 5 times a power of ten apart) inside `values`,
 * ascending, never closer than `minStep` (a power of ten, or 0 for no floor).
 */
[[nodiscard]] std::vector<double> axisValues(Span values, int wanted, double minStep = 0);

/** Where `value` of `values` falls in [`bottom`, `top`] of a plot, y growing downward. */
[[nodiscard]] double placeValue(double value, Span values, double top, double bottom);

/**
 * The points with a finite value placed in `area`: `times` across its width, `values` up its
 * height. Nothing for an empty area or spans that do not hold finite numbers.
 */
[[nodiscard]] QPolygonF place(std::span<const SeriesPoint> points, const QRectF &area, Span times, Span values);

/** The shortest time step, in ms, that can be a gap in the data rather than its sampling. */
inline constexpr double kMinGapMs = 30'000;

/**
 * The longest time step between two finite values that the sampling explains: three times the
 * series' median step, and never below `kMinGapMs`. A longer step is a gap the line does not span.
 */
[[nodiscard]] double gapLimit(std::span<const SeriesPoint> points);

/**
 * The points with a finite value placed as `place` does, cut into runs where two values lie
 * further apart in time than `gapLimit`: each run is drawn as its own line.
 */
[[nodiscard]] std::vector<QPolygonF> placeRuns(std::span<const SeriesPoint> points, const QRectF &area, Span times,
                                               Span values);

} // namespace SeriesGeometry
