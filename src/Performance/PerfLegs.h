#pragma once

#include "Performance/PerfManeuvers.h"
#include "Performance/PerfSamples.h"

#include <QtCore/QString>

#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <vector>

/** A stretch of a session sailed on one point of sail for at least 90 s. */
struct PerfLeg
{
    QString id; // the point of sail's raw value, "-", the start time
    PerfPointOfSail pos = PerfPointOfSail::upwind;
    double start = 0; // ms
    double end = 0; // ms
    double seconds = 0;
    double distanceM = 0; // whole metres
    std::optional<double> tws; // over all the leg's samples
    std::optional<double> absTwa; // this and the rest over the samples of the leg's point of sail
    std::optional<double> sog; // over all the leg's samples
    std::optional<double> target;
    std::optional<double> pct;
    std::optional<double> vmg;
    std::optional<double> targetVmg;
    std::optional<double> vmgPct;
    int maneuvers = 0; // within [start, end]
    std::optional<double> timeLostSeconds; // against the target VMG; never on a reach

    friend bool operator==(const PerfLeg &, const PerfLeg &) = default;
};

size_t qHash(const PerfLeg &value, size_t seed = 0);

namespace PerfAnalysis {

/** The legs of one session's samples (in time order), in time order. */
[[nodiscard]] std::vector<PerfLeg> segmentLegs(std::span<const PerfSample> samples, std::span<const PerfManeuver> maneuvers);

/**
 * Σ(value × dt) / Σ dt over the samples with a finite value and a dt other than 0; none when no
 * sample qualifies or the weights add up to 0.
 */
[[nodiscard]] std::optional<double> weighted(std::span<const PerfSample> samples,
                                             const std::function<std::optional<double>(const PerfSample &)> &value);

/** weighted() over the samples for which `keep` holds, without copying them. */
template<typename Keep, typename Value>
[[nodiscard]] std::optional<double> weightedWhere(std::span<const PerfSample> samples, Keep keep, Value value)
{
    double sum = 0;
    double weight = 0;
    bool any = false;
    for (const PerfSample &s : samples) {
        if (s.dt == 0 || !std::isfinite(s.dt) || !keep(s))
            continue;
        const std::optional<double> v = finite(value(s));
        if (!v)
            continue;
        sum += *v * s.dt;
        weight += s.dt;
        any = true;
    }
    if (!any || weight == 0)
        return std::nullopt;
    return finite(sum / weight);
}

/** Haversine distance in metres on a sphere 12,742 km across; across the antimeridian too. */
[[nodiscard]] double distanceMeters(double lat1, double lng1, double lat2, double lng2);

/** The distance over consecutive samples at most 90 s apart (pairs out of time order or too far apart count nothing). */
[[nodiscard]] double trackMeters(std::span<const PerfSample> samples);

} // namespace PerfAnalysis
