#pragma once

#include "Logbook/LogbookJournal.h"

#include <QtCore/QString>

#include <span>
#include <vector>

/** One point of one chart series of an outing: minutes since its start and a value in the series' unit. */
struct LogbookChartPoint
{
    /** Unique and increasing along one list of chart data. */
    int id = 0;
    /** Minutes since the outing's start, never negative. */
    double elapsed = 0;
    /** "SOG", "TWS", "AWS" or "TWA". */
    QString series;
    double value = 0;

    friend bool operator==(const LogbookChartPoint &, const LogbookChartPoint &) = default;
};

/**
 * What the outing page makes of its loaded history: the cache file's name, the track it maps
 * and the chart series, with their colours. Pure: no state, any thread.
 */
namespace LogbookHistory {

/** History points a chart draws at most, the first and the last among them. */
inline constexpr int kChartSamples = 260;

/** "history-<vessel>-<start>-<end>-<source>.json"; LogbookCache::url makes it safe for a file. */
[[nodiscard]] QString cacheName(const QString &vesselId, qint64 startTs, qint64 endTs, const QString &source);

/** The outing's own trace when it holds two points or more, else the loaded points with a finite position. */
[[nodiscard]] std::vector<LogbookTracePoint> trace(const LogbookOuting &outing,
                                                   std::span<const LogbookHistoryPoint> points);

/**
 * The chart points of at most kChartSamples evenly spread samples: per sample its finite SOG,
 * TWS, AWS and true wind angle, in that order, with the id 8 × the sample's index + the count
 * of points before it.
 */
[[nodiscard]] std::vector<LogbookChartPoint> chartData(std::span<const LogbookHistoryPoint> points, qint64 startTs);

/** "#0ea5e9" for "SOG", "#d946ef" for "TWS", "#a855f7" for "AWS", "#f59e0b" for "TWA"; empty otherwise. */
[[nodiscard]] QString seriesColorHex(const QString &series);

} // namespace LogbookHistory
