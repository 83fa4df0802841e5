#pragma once

#include "Performance/PerfModels.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSessions.h"

#include <QtCore/QString>

#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <vector>

enum class PerfPointOfSail
{
    upwind,
    reach,
    downwind,
};

enum class PerfTack
{
    port,
    starboard,
};

[[nodiscard]] QString rawValue(PerfPointOfSail pos);
[[nodiscard]] QString rawValue(PerfTack tack);

/** One analysed reading: smoothed speed, wind and heading, and the comparison with the polar. */
struct PerfSample
{
    double t = 0; // ms
    double lat = 0;
    double lng = 0;
    std::optional<double> sog; // smoothed, kn
    std::optional<double> tws; // smoothed, as measured (not clamped to the polar)
    std::optional<double> twd; // smoothed, [0, 360)
    std::optional<double> hdg; // smoothed heading (the COG without one), [0, 360)
    std::optional<double> twa; // (−180, 180], positive with the wind on starboard
    std::optional<PerfPointOfSail> pos; // only on a scored sample
    std::optional<PerfTack> tack;
    std::optional<double> target;
    std::optional<double> pct;
    std::optional<double> vmg;
    std::optional<double> targetVmg;
    std::optional<double> vmgPct;
    double dt = 0; // seconds the sample stands for: the weight of every time-weighted mean

    friend bool operator==(const PerfSample &, const PerfSample &) = default;
};

size_t qHash(const PerfSample &value, size_t seed = 0);

namespace PerfAnalysis {

/** The polar's VMG targets per 0.5 kn of wind, made afresh for each analysis call. */
class TargetCache
{
public:
    explicit TargetCache(const PerfPolar &polar);

    /** The wind to look the polar up at: clamped to its wind axis, none 1.5 kn below it or 3 kn above it. */
    [[nodiscard]] std::optional<double> windForTarget(double tws) const;
    /** The targets of the 0.5 kn bucket of `tws` (halves rounded away from zero). */
    [[nodiscard]] const PolarTargets &targets(double tws);

private:
    const PerfPolar &m_polar;
    std::map<double, PolarTargets> m_cache;
};

/** One sample per usable reading (orderedPoints()), in time order; every caller passes 12 s and 1.5 kn. */
[[nodiscard]] std::vector<PerfSample> analyzeSamples(std::span<const PerfPoint> points, const PerfPolar &polar,
                                                     double smoothSeconds, double minSog);

/**
 * Centred moving average over `seconds` in total (both ends included) of the finite values,
 * over ascending `times` (ms), in one forward pass with running sums; none where the value
 * itself is missing. Angles (`circular`) average as the direction of the sum of their unit
 * vectors, in [0, 360).
 */
[[nodiscard]] std::vector<std::optional<double>> smooth(std::span<const double> times,
                                                        std::span<const std::optional<double>> values, double seconds,
                                                        bool circular);

/** The samples with from ≤ t ≤ to, in their order. */
[[nodiscard]] std::vector<PerfSample> samplesBetween(std::span<const PerfSample> samples, double from, double to);

/** The arithmetic mean; none for an empty list. */
[[nodiscard]] std::optional<double> mean(std::span<const double> values);
/** The middle value, the mean of the two middle ones for an even count; none for an empty list. */
[[nodiscard]] std::optional<double> median(std::vector<double> values);
/** The value when present and finite. */
[[nodiscard]] inline std::optional<double> finite(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}
/** |twa| of a sample that has one. */
[[nodiscard]] std::optional<double> absTwa(const PerfSample &sample);
/** An angle in (−180, 180]. */
[[nodiscard]] double signedAngle(double degrees);
/** Under 70° upwind, over 110° downwind, a reach between (both bounds included). */
[[nodiscard]] PerfPointOfSail classifyPointOfSail(double absTwa);
[[nodiscard]] double toRad(double degrees);
[[nodiscard]] double toDeg(double radians);

} // namespace PerfAnalysis
