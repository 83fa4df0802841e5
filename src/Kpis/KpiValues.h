#pragma once

#include "Kpis/KpiPolar.h"
#include "Kpis/KpiSample.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <functional>
#include <optional>
#include <span>
#include <vector>

/**
 * Running sums over a time-ordered history, so that the windowed KPIs cost a lookup rather
 * than a walk of the window: SOG, speed made good towards a bearing, COG sines and cosines,
 * and the legs sailed (plain and towards the bearing). Kept in step with a history that grows
 * at its end; anything else rebuilds it.
 */
struct KpiHistoryColumns
{
    /** Extends the columns to `history` for the target bearing `target`. */
    void update(const std::vector<KpiSample> &history, double target);
    /** The columns describe exactly these samples. */
    [[nodiscard]] bool matches(const std::vector<KpiSample> &history, double target) const;

    double target = 0;
    std::vector<qint64> t;
    /** NaN where a sample has no SOG. */
    std::vector<double> sog;
    // Prefix sums: entry i covers the samples before index i (size t.size() + 1).
    std::vector<double> sogSum;
    std::vector<int> sogCount;
    std::vector<double> vmcSum;
    std::vector<int> vmcCount;
    std::vector<double> cogSin;
    std::vector<double> cogCos;
    std::vector<int> cogCount;
    // Prefix sums of legs: entry k covers the legs (j − 1, j) for j ≤ k (size t.size()).
    std::vector<double> legPlain;
    std::vector<double> legProjected;
    std::vector<int> legCount;
};

/** What the KPI values read besides the sample and its history: settings, polar, sail chart, fix. */
struct KpiValueInputs
{
    /** Minutes, at least 1. */
    double calculatedWindowMinutes = 10;
    /** Degrees true. */
    double vmgTargetBearing = 0;
    const KpdOdaza *polar = nullptr;
    const KpiSailChart *sailchart = nullptr;
    /** Whether the current position has a valid fix; none when unknown. */
    std::optional<bool> gpsFix;
    /** Running sums of the history, used when they match it. */
    const KpiHistoryColumns *columns = nullptr;
};

/**
 * The number (or text) of every KPI for one sample. Headings are degrees true, as the
 * samples carry them. A missing input is no value, never 0; no result is ever NaN or
 * infinite. Pure.
 */
namespace KpiValues {

/** The number of the KPI `id` for `point`, with `history` (time-ordered, may be null) for the windowed ones. */
[[nodiscard]] std::optional<double> value(QStringView id, const KpiSample &point,
                                          const std::vector<KpiSample> *history, const KpiValueInputs &inputs);
/** The number drawn in a chart for one sample: wind angles folded to ±180, no window. */
[[nodiscard]] std::optional<double> sampleValue(QStringView id, const KpiSample &point, const KpiValueInputs &inputs);
/** sampleValue() of one KPI as a function of the sample: the KPI is looked up once, for series of many samples. */
using SampleReader = std::function<std::optional<double>(const KpiSample &)>;
[[nodiscard]] SampleReader sampleReader(QStringView id, const KpiValueInputs &inputs);

/** The best mean SOG over a stretch of 8 to 10 s; the plain mean when no stretch is that long. */
[[nodiscard]] std::optional<double> bestRollingTenSeconds(std::span<const KpiSample> samples);
/**
 * Below this many nautical miles a quick step between two samples is the fix's noise; above
 * it, at more than NavMath::kJumpKnots, the position jumped.
 */
inline constexpr double kJumpFloorNm = 0.1;
/** One step between two samples that counts as sailed. */
struct Leg
{
    double nm = 0;
    /** Degrees true from the first sample to the second. */
    double bearing = 0;
    /** The part of the leg made good towards the bearing `target` (negative when away from it). */
    [[nodiscard]] double madeGood(double target) const;
};
/**
 * The step from `a` to `b` as sailed; none over 300 s, without a position or where the
 * position jumped (NavMath::isJumpStep). Every distance the KPIs add up goes through it.
 */
[[nodiscard]] std::optional<Leg> sailedLeg(const KpiSample &a, const KpiSample &b);
/**
 * Nautical miles sailed along the samples (the sailedLeg() steps), or made good towards the
 * bearing `target`; none when no leg counted.
 */
[[nodiscard]] std::optional<double> routeDistance(std::span<const KpiSample> samples, std::optional<double> target);
/** A 0–100 score of the fix from the satellites and the HDOP; none with a fix known to be false. */
[[nodiscard]] std::optional<double> gpsQuality(const KpiSample &point, std::optional<bool> fix);
/** The polar's boat speed for the sample's true wind against its true heading (else its course). */
[[nodiscard]] std::optional<double> polarTarget(const KpiSample &point, const KpdOdaza *polar);
/** The id of the sail the sail chart gives at the polar's grid point nearest to the sample's true wind. */
[[nodiscard]] std::optional<QString> targetSail(const KpiSample &point, const KpdOdaza *polar,
                                                const KpiSailChart *sailchart);
/** The index of the value nearest to x, the first of equal distances; 0 for fewer than two values. */
[[nodiscard]] size_t nearest(std::span<const double> values, double x);
/** The text of a textual KPI (times, dates, sun, position, target sail); none when it cannot be made. */
[[nodiscard]] std::optional<QString> text(QStringView id, const KpiSample &point, const KpiValueInputs &inputs);

} // namespace KpiValues
