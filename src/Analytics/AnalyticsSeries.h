#pragma once

#include "Kpis/KpiSample.h"
#include "Shared/TelemetryModels.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

/**
 * The telemetry analysis's series and windows and the pure computations its charts and
 * statistics read: the samples of a window thinned to a minimum time step, chart points cut
 * into segments where an angle wraps, statistics per series (circular means for angles) and
 * the covered span. Speeds in knots, angles in degrees true, times epoch milliseconds. No
 * state; any thread, except `coverage`, which formats in the current locale (main thread).
 */
namespace AnalyticsSeries {

/** The axis family of a series. */
enum class Kind { Speed, Angle };

/** One series of the table. */
struct Metric
{
    QString key;
    QString label;
    QString shortLabel;
    QString unit;
    Kind kind = Kind::Speed;
    QString icon;
    QString dark;  ///< "#rrggbb" for the dark colour scheme
    QString light; ///< "#rrggbb" for the light colour scheme
};

/** One window of the picker; 0 minutes is the session. */
struct Window
{
    int minutes = 0;
    QString label;
};

/** One chart point: `series` is the key, "-" and the segment number ("cog-1"). */
struct Plot
{
    int id = 0;
    qint64 t = 0;
    double v = 0;
    QString series;
    QString metric;
    friend bool operator==(const Plot &, const Plot &) = default;
};

/** The statistics of one series over the filtered samples; `maxDeviation` for angles only. */
struct Stats
{
    double last = 0;
    double min = 0;
    double max = 0;
    std::optional<double> mean;
    std::optional<double> maxDeviation;
    int count = 0;
};

/** The span of the filtered samples as two short times of day, and their count. */
struct Coverage
{
    QString from;
    QString to;
    int count = 0;
    friend bool operator==(const Coverage &, const Coverage &) = default;
};

/** What one load asks the server for. */
struct Request
{
    qint64 start = 0;
    qint64 end = 0;
    QString resolution;
    friend bool operator==(const Request &, const Request &) = default;
};

inline const QString kDefaultSelection = QStringLiteral("sog,tws");
inline constexpr int kDefaultWindow = 60;
/** A cache file larger than this is not read: a damaged or foreign file never fills the memory. */
inline constexpr qint64 kCacheLimitBytes = 64LL * 1024 * 1024;

/** The five series, in table order: SOG, TWS, AWS, COG, HDG. */
[[nodiscard]] const std::vector<Metric> &metrics();
/** The windows, in picker order: 30 min, 1 h, 4 h, 12 h, Session (0). */
[[nodiscard]] const std::vector<Window> &windows();

/** The keys of a stored selection split on ",", empty pieces dropped; unknown keys kept. */
[[nodiscard]] std::set<QString> selected(const QString &raw);
/** A stored window: one of the table's minutes (as a number or its decimal text), else the default. */
[[nodiscard]] int windowOf(const QVariant &stored);
/**
 * The span and resolution of a window at `nowMs`: the session is the last 1440 minutes at
 * "1m"; up to 60 minutes "raw", up to 240 "10s", beyond "1m".
 */
[[nodiscard]] Request request(int window, qint64 nowMs);

/** The value a series reads from a sample: "sog", "tws", "aws", "cog" by name, any other key the heading. */
[[nodiscard]] std::optional<double> valueOf(const KpiSample &sample, const QString &key);

/** The server's points as samples, ordered by time (equal times keep the server's order). */
[[nodiscard]] std::vector<KpiSample> samplesOf(const std::vector<TelemetryPoint> &points);
/**
 * Offline: the cached samples (file order), then the local ones strictly later than the last
 * cached one, the whole ordered by time, equal times keeping their order.
 */
[[nodiscard]] std::vector<KpiSample> offlineMerge(std::vector<KpiSample> cached, std::span<const KpiSample> local);

/**
 * The samples of the window measured back from the newest one (all of them for the session),
 * each kept only at least `minStep` seconds (never less than 1) after the previous kept one;
 * the newest is always kept.
 */
[[nodiscard]] std::vector<KpiSample> filtered(std::span<const KpiSample> points, int window, double minStep);
/**
 * The positions of the samples `filtered` keeps, in order, from the samples' times alone (the
 * same rule, without copying or even reading a sample).
 */
[[nodiscard]] std::vector<std::uint32_t> kept(std::span<const qint64> times, int window, double minStep);
/** The chart points of the series in the order given; the id counts across all of them. */
[[nodiscard]] std::vector<Plot> plots(std::span<const KpiSample> filtered, std::span<const Metric> series);
/** The statistics of a series; none when no sample carries it. */
[[nodiscard]] std::optional<Stats> stats(std::span<const KpiSample> filtered, const Metric &metric);
/** The statistics of a series over the samples of `points` at the positions `kept`. */
[[nodiscard]] std::optional<Stats> stats(std::span<const KpiSample> points, std::span<const std::uint32_t> kept,
                                         const Metric &metric);
/** The first and last times (short time of the current locale and the system's zone) and the count; none under 2 samples. */
[[nodiscard]] std::optional<Coverage> coverage(std::span<const KpiSample> filtered);

/** "analytics-<vessel>-<minutes>.json", the vessel id made safe for a file name. */
[[nodiscard]] QString cacheFileName(const QString &vesselId, int window);

} // namespace AnalyticsSeries
