#pragma once

#include "Dashboard/SeriesPoint.h"

#include "Kpis/KpiSample.h"
#include "Kpis/KpiValues.h"

#include <QtCore/QString>

#include <optional>
#include <span>
#include <vector>

/**
 * The recent history of a KPI as chart points: a window that ends at the newest sample, the
 * KPI evaluated on each sample, angles made continuous across north (or across ±180°), an
 * optional trailing mean and thinning to a bounded number of points; and the gust, the
 * highest true wind speed of a recent window. The walks start from the newest sample and stop
 * at the first one before the window, so their cost follows the window, not the history.
 * Pure: no state, any thread.
 */
namespace DashboardSeries {

/**
 * The points of `kpi` over the last `minutes` of `history` (oldest first, times in ms),
 * oldest point first. `smoothingSeconds` ≤ 0 means no mean; more than `maxPoints` points are
 * thinned into buckets of equal count (time of the bucket's last point, mean of its values).
 * `inputs` are those the KPI engine evaluates samples with.
 */
[[nodiscard]] std::vector<SeriesPoint> build(const QString &kpi, std::span<const KpiSample> history, double minutes,
                                             double smoothingSeconds, int maxPoints,
                                             const KpiValueInputs &inputs = {});

/**
 * What a series read of a history, kept by its caller from one build to the next: the KPI's
 * value at each sample of the window, so that a history that only grew at its end is read
 * from its new samples on. Belongs to one history, known by `version` (the KPI engine's
 * history version); the KPI or the window changing, or another version, reads it all again.
 */
struct SeriesReadings
{
    QString kpi;
    double minutes = 0;
    quint64 version = 0;
    bool kept = false;
    /** The index in the history of the sample after the last one read. */
    size_t end = 0;
    /** The time of the last sample read. */
    qint64 endT = 0;
    /** The index in the history of the first sample of the window. */
    size_t first = 0;
    /** The values read, from the history's sample `first` − `skipped` on; those before `first` are stale. */
    std::vector<SeriesPoint> read;
    size_t skipped = 0;
};

/**
 * build() for a history of `version`, with what `readings` kept from the last build over the
 * same history: the same points, at the cost of reading the new samples only where the
 * history only grew at its end in time order. `readings` is brought up to date.
 */
[[nodiscard]] std::vector<SeriesPoint> build(const QString &kpi, std::span<const KpiSample> history, double minutes,
                                             double smoothingSeconds, int maxPoints, const KpiValueInputs &inputs,
                                             quint64 version, SeriesReadings &readings);

/** The largest of `current` and the true wind speeds of the last `minutes` of `history`; none when none of them is known. */
[[nodiscard]] std::optional<double> gust(std::span<const KpiSample> history, double minutes,
                                         std::optional<double> current);

/** Whether the KPI is an angle that the series unwraps. */
[[nodiscard]] bool wraps(const QString &kpi);

} // namespace DashboardSeries
