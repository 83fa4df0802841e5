/*
 * Turns recorded readings into samples that can be scored against a polar. analyzeSamples() drives
 * the work: it puts the readings in time order, smooths speed, wind and heading with smooth(),
 * then derives for each sample its wind angle, tack, point of sail and percentages of the polar's
 * targets. A TargetCache local to the call decides which winds the polar can answer for and keeps
 * the VMG targets it has computed, so the functions share no state between calls. Each derived
 * value stays unset when one it depends on is missing, so readers must test every optional.
 */
#include "Performance/PerfSamples.h"

#include "Core/Angle.h"
#include "Core/RecordHash.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/mean.hpp>
#include <boost/accumulators/statistics/stats.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

QString rawValue(PerfPointOfSail pos)
{
    switch (pos) {
    case PerfPointOfSail::upwind:
        return QStringLiteral("upwind");
    case PerfPointOfSail::reach:
        return QStringLiteral("reach");
    case PerfPointOfSail::downwind:
        return QStringLiteral("downwind");
    }
    // Reached only by a value outside the enumerators; gives a null string.
    return {};
}

QString rawValue(PerfTack tack)
{
    return tack == PerfTack::port ? QStringLiteral("port") : QStringLiteral("starboard");
}

namespace PerfAnalysis {

// Keeps a reference and not a copy, so the polar must outlive the cache.
TargetCache::TargetCache(const PerfPolar &polar)
    : m_polar(polar)
{
}

std::optional<double> TargetCache::windForTarget(double tws) const
{
    if (m_polar.tws.empty() || !std::isfinite(tws))
        return std::nullopt;
    const double first = m_polar.tws.front();
    const double last = m_polar.tws.back();
    // With an axis from 6 to 20 kn, winds from 4.5 to 23 pass: 5 is looked up as 6 and 22 as 20,
    // while 24 gives none.
    if (tws < first - 1.5 || tws > last + 3)
        return std::nullopt;
    // std::clamp needs its lower bound not above its upper one; the max keeps that true whatever
    // the order of the axis.
    return std::clamp(tws, first, std::max(first, last));
}

const PolarTargets &TargetCache::targets(double tws)
{
    // 12.3 kn falls in bucket 12.5. The targets are computed at the bucket and not at `tws`, so
    // the answer doesn't depend on which wind of the bucket came first.
    const double bucket = std::round(2 * tws) / 2;
    const auto found = m_cache.find(bucket);
    if (found != m_cache.end())
        return found->second;
    // Map nodes don't move, so a returned reference stays valid while later buckets are added.
    return m_cache.emplace(bucket, PerfMath::polarTargets(m_polar, bucket)).first->second;
}

std::vector<std::optional<double>> smooth(std::span<const double> times, std::span<const std::optional<double>> values,
                                          double seconds, bool circular)
{
    const size_t n = std::min(times.size(), values.size());
    std::vector<std::optional<double>> out(n);
    // Half the window, in ms: 12 s gives 6000 ms on either side.
    const double half = seconds * 500;
    const auto usable = [&](size_t j) { return values[j] && std::isfinite(*values[j]); };
    // Running sums over the window [lo, hi): of the values, or of their sines and cosines.
    double sumA = 0;
    double sumB = 0;
    size_t count = 0;
    const auto add = [&](size_t j, double sign) {
        if (!usable(j))
            return;
        const double v = *values[j];
        if (circular) {
            sumA += sign * std::sin(toRad(v));
            sumB += sign * std::cos(toRad(v));
        } else {
            sumA += sign * v;
        }
        // Counts usable values only, so missing ones in the window don't pull the mean down.
        count = sign > 0 ? count + 1 : count - 1;
    };
    size_t lo = 0;
    size_t hi = 0;
    for (size_t i = 0; i < n; ++i) {
        // Both edges only move forward, which is why `times` must ascend. What enters through `hi`
        // leaves through `lo` under the same usable() test, so the sums stay matched.
        while (hi < n && times[hi] <= times[i] + half)
            add(hi++, 1);
        while (lo < hi && times[lo] < times[i] - half)
            add(lo++, -1);
        if (count == 0 || i % 1024 == 0) {
            // Now and then (and whenever the window empties) the sums start afresh from the
            // window itself, so that rounding drift never builds up over a long session.
            sumA = 0;
            sumB = 0;
            count = 0;
            for (size_t j = lo; j < hi; ++j)
                add(j, 1);
        }
        // A missing reading stays missing even when its neighbours could give a mean.
        if (!usable(i) || count == 0)
            continue;
        if (circular)
            out[i] = Angle::normalized(toDeg(std::atan2(sumA, sumB)) + 360);
        else
            out[i] = sumA / double(count);
    }
    return out;
}

std::vector<PerfSample> samplesBetween(std::span<const PerfSample> samples, double from, double to)
{
    std::vector<PerfSample> out;
    for (const PerfSample &s : samples) {
        if (from <= s.t && s.t <= to)
            out.push_back(s);
    }
    return out;
}

std::optional<double> mean(std::span<const double> values)
{
    if (values.empty())
        return std::nullopt;
    namespace acc = boost::accumulators;
    acc::accumulator_set<double, acc::stats<acc::tag::mean>> set;
    for (const double v : values)
        set(v);
    return acc::mean(set);
}

// Takes its list by value because it sorts it. NaN must be kept out, as it breaks the ordering
// std::sort relies on.
std::optional<double> median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

std::optional<double> absTwa(const PerfSample &sample)
{
    return sample.twa ? std::optional(std::abs(*sample.twa)) : std::nullopt;
}

double signedAngle(double degrees)
{
    return Angle::signedDegrees(degrees);
}

// Expects the unsigned angle: a signed −150 would count as upwind.
PerfPointOfSail classifyPointOfSail(double absTwa)
{
    if (absTwa < 70)
        return PerfPointOfSail::upwind;
    if (absTwa > 110)
        return PerfPointOfSail::downwind;
    return PerfPointOfSail::reach;
}

double toRad(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

double toDeg(double radians)
{
    return radians * 180 / std::numbers::pi;
}

std::vector<PerfSample> analyzeSamples(std::span<const PerfPoint> input, const PerfPolar &polar, double smoothSeconds,
                                       double minSog)
{
    const std::vector<PerfPoint> readings = orderedPoints(input);
    const size_t n = readings.size();
    std::vector<double> times(n);
    std::vector<std::optional<double>> sog(n);
    std::vector<std::optional<double>> tws(n);
    std::vector<std::optional<double>> twd(n);
    std::vector<std::optional<double>> heading(n);
    for (size_t i = 0; i < n; ++i) {
        const PerfPoint &p = readings[i];
        times[i] = p.t;
        sog[i] = p.sog;
        tws[i] = p.tws;
        twd[i] = p.twd;
        // The choice is made reading by reading, so one smoothed series can mix headings and
        // courses over ground.
        heading[i] = finite(p.heading) ? p.heading : p.cog;
    }
    const auto sogS = smooth(times, sog, smoothSeconds, false);
    // Wind speed and direction are averaged over twice the window of boat speed and heading.
    const auto twsS = smooth(times, tws, 2 * smoothSeconds, false);
    const auto twdS = smooth(times, twd, 2 * smoothSeconds, true);
    const auto hdgS = smooth(times, heading, smoothSeconds, true);

    TargetCache cache(polar);
    std::vector<PerfSample> samples(n);
    for (size_t i = 0; i < n; ++i) {
        PerfSample &s = samples[i];
        s.t = times[i];
        s.lat = readings[i].lat;
        s.lng = readings[i].lng;
        s.sog = sogS[i];
        s.tws = twsS[i];
        s.twd = twdS[i];
        s.hdg = hdgS[i];
        const double prev = i > 0 ? (times[i] - times[i - 1]) / 1000 : 0;
        const double next = i + 1 < n ? (times[i + 1] - times[i]) / 1000 : 0;
        // Half the gap to each neighbour, each gap capped at 90 s. For readings at 0, 10 and 300 s
        // the middle one weighs (10 + 90) / 2 = 50 s, so a long break in the recording doesn't
        // dominate a weighted mean.
        s.dt = (std::min(prev, 90.0) + std::min(next, 90.0)) / 2;
        if (s.twd && s.hdg)
            s.twa = signedAngle(*s.twd - *s.hdg);
        if (!s.twa)
            continue;
        const double absTwa = std::abs(*s.twa);
        // Within 1° of head to wind or dead downwind the sign is too fine to name a side; the
        // sample can still be scored.
        if (absTwa >= 1 && absTwa <= 179)
            s.tack = *s.twa > 0 ? PerfTack::starboard : PerfTack::port;
        // A slow sample keeps its angle and tack but gets no point of sail, which marks it as not
        // scored.
        if (!s.sog || *s.sog < minSog)
            continue;
        s.pos = classifyPointOfSail(absTwa);
        const std::optional<double> wind = s.tws ? cache.windForTarget(*s.tws) : std::nullopt;
        if (wind) {
            const std::optional<double> v = PerfMath::polarSpeedSmooth(polar, *wind, absTwa);
            // Tiny polar speeds are dropped here, so the division for `pct` never meets a zero
            // target.
            if (v && *v > 0.3)
                s.target = v;
        }
        if (*s.pos == PerfPointOfSail::upwind)
            s.vmg = *s.sog * std::cos(toRad(absTwa));
        else if (*s.pos == PerfPointOfSail::downwind)
            s.vmg = -*s.sog * std::cos(toRad(absTwa));
        if (wind && *s.pos != PerfPointOfSail::reach) {
            const PolarTargets &targets = cache.targets(*wind);
            const std::optional<PolarTarget> &side = *s.pos == PerfPointOfSail::upwind ? targets.up : targets.down;
            if (side)
                s.targetVmg = side->vmg;
        }
        if (s.target)
            s.pct = *s.sog / *s.target * 100;
        if (s.vmg && s.targetVmg && *s.targetVmg > 0.2)
            s.vmgPct = *s.vmg / *s.targetVmg * 100;
    }
    return samples;
}

} // namespace PerfAnalysis

// Covers every field the defaulted equality compares; hashing anything equality ignores would
// break the rule that equal samples hash alike.
size_t qHash(const PerfSample &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.t, v.lat, v.lng, v.sog, v.tws, v.twd, v.hdg, v.twa, v.pos, v.tack, v.target,
                              v.pct, v.vmg, v.targetVmg, v.vmgPct, v.dt);
}
