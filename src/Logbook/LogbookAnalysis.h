#pragma once

#include "Logbook/LogbookJournal.h"

#include <QtCore/QString>

#include <optional>
#include <span>
#include <vector>

/**
 * Analysis of an outing's recorded history: the resolution to ask the server for, the thinning
 * of the charts' points, true wind angles, the radar of speed by point of sail and the labels of
 * the elapsed-time axis. Pure: no state, any thread.
 */
namespace LogbookAnalysis {

/** One point of sail of the radar; its label is its identity. */
struct Sector
{
    QString label;
    /** Lowest true wind angle of the sector, in degrees, included. */
    double min = 0;
    /** Highest true wind angle, excluded. */
    double max = 0;
    /** Mean speed as a whole percentage of the outing's best speed; 0 without samples. */
    int performance = 0;
    /** Mean speed over ground of the samples, in knots; none without samples. */
    std::optional<double> speed;
    int samples = 0;

    [[nodiscard]] const QString &id() const { return label; }
    friend bool operator==(const Sector &, const Sector &) = default;
};

/** The resolution of an outing's history: "raw" for the AIS sources, else "10s", "1m" or "1h" by span. */
[[nodiscard]] QString resolution(qint64 start, qint64 end, const QString &source);

/**
 * The indices of at most `limit` points out of `count`, evenly spread, the first and the last
 * among them, ascending. All of them when `count` ≤ `limit`; none for a limit of 0 or less; the
 * first alone for a limit of 1.
 */
[[nodiscard]] std::vector<std::size_t> sampleIndices(std::size_t count, int limit);
/** The points at sampleIndices(), in their order. */
[[nodiscard]] std::vector<LogbookHistoryPoint> sample(std::span<const LogbookHistoryPoint> points, int limit);

/** The angle between two directions in degrees, 0 to 180; NaN when either is not finite. */
[[nodiscard]] double circularAngle(double a, double b);
/**
 * The point's true wind angle, 0 to 180: between `twd` and `cog` when both are finite, else
 * |`awa`| up to 180; none without either.
 */
[[nodiscard]] std::optional<double> trueWindAngle(const LogbookHistoryPoint &point);

/** The six sectors, "Près" to "Vent arrière", filled from the points; always six, in order. */
[[nodiscard]] std::vector<Sector> radar(std::span<const LogbookHistoryPoint> points);
/** Whether any sector holds a sample: the radar then has wind data to show. */
[[nodiscard]] bool hasWindData(const std::vector<Sector> &sectors);

/**
 * The axis label of `minutes` since the start: "42′" below an hour, "1h15" from there, the
 * minutes rounded before they are split; empty for a value that is not finite.
 */
[[nodiscard]] QString elapsedLabel(double minutes);

} // namespace LogbookAnalysis
