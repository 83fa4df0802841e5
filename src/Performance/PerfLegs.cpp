/*
 * Cuts a session's samples into legs and sums up each leg's figures. segmentLegs() first groups
 * neighbouring samples by point of sail, then absorbs short interruptions, and turns the runs that
 * are long enough into legs. Its averages come from weightedWhere(), its distance from
 * trackMeters(), which adds up distanceMeters() pair by pair. Sample times are in milliseconds and
 * must not go backwards, as runs are measured from their first to their last sample.
 */
#include "Performance/PerfLegs.h"

#include "Core/RecordHash.h"
#include "Navigation/NavMath.h"
#include "Performance/PerfMath.h"

#include <algorithm>
#include <cmath>

namespace PerfAnalysis {

namespace {

// A run of samples, given by the indexes of its first and last sample, both included; `pos` is
// empty when the samples have no point of sail.
struct PosRun
{
    std::optional<PerfPointOfSail> pos;
    size_t from;
    size_t to;
};

} // namespace

std::optional<double> weighted(std::span<const PerfSample> samples,
                               const std::function<std::optional<double>(const PerfSample &)> &value)
{
    return weightedWhere(samples, [](const PerfSample &) { return true; }, value);
}

double distanceMeters(double lat1, double lng1, double lat2, double lng2)
{
    // the sessions' distances have always been measured on a sphere of 6,371 km
    return NavMath::haversine(lat1, lng1, lat2, lng2, 6'371'000.0);
}

double trackMeters(std::span<const PerfSample> samples)
{
    double sum = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const PerfSample &a = samples[i - 1];
        const PerfSample &b = samples[i];
        const double gap = b.t - a.t;
        // Written as a negated range so that a NaN gap is skipped too.
        if (!(gap >= 0 && gap <= 90000))
            continue;
        const double d = distanceMeters(a.lat, a.lng, b.lat, b.lng);
        // One position that is not finite would otherwise turn the whole sum into NaN.
        if (std::isfinite(d))
            sum += d;
    }
    return sum;
}

std::vector<PerfLeg> segmentLegs(std::span<const PerfSample> samples, std::span<const PerfManeuver> maneuvers)
{
    // A run of a single sample lasts 0 s, so it counts as short.
    const auto seconds = [&](const PosRun &r) { return (samples[r.to].t - samples[r.from].t) / 1000; };

    std::vector<PosRun> runs;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Two empty points of sail compare equal, so unclassified samples form runs of their own.
        // `samples[i - 1]` exists because a run is already open.
        if (!runs.empty() && runs.back().pos == samples[i].pos && samples[i].t - samples[i - 1].t <= 90000)
            runs.back().to = i;
        else
            runs.push_back({samples[i].pos, i, i});
    }

    for (int pass = 0; pass < 4; ++pass) {
        std::vector<PosRun> list;
        for (const PosRun &run : runs) {
            // The previous run keeps its point of sail when it absorbs a short one: upwind 0–100
            // s, reach 105–135 s, upwind 140–300 s become a single upwind run of 0–300 s. A gap
            // above 90 s prevents this.
            if (!list.empty() && (run.pos == list.back().pos || seconds(run) < 75)
                && samples[run.from].t - samples[list.back().to].t <= 90000)
                list.back().to = run.to;
            else
                list.push_back(run);
        }
        // The first run has no predecessor to absorb it, so a short one goes into the run after
        // it, which keeps its own point of sail.
        if (list.size() >= 2 && seconds(list[0]) < 75) {
            list[1].from = list[0].from;
            list.erase(list.begin());
        }
        runs = std::move(list);
    }

    std::vector<PerfLeg> legs;
    for (const PosRun &run : runs) {
        if (!run.pos || !(seconds(run) >= 90))
            continue;
        const PerfPointOfSail pos = *run.pos;
        const std::span<const PerfSample> all = samples.subspan(run.from, run.to - run.from + 1);
        // `all` may hold absorbed samples of another point of sail; figures that depend on the
        // wind angle leave them out.
        const auto own = [pos](const PerfSample &s) { return s.pos == pos; };
        const auto every = [](const PerfSample &) { return true; };
        PerfLeg leg;
        leg.pos = pos;
        leg.start = all.front().t;
        leg.end = all.back().t;
        leg.seconds = std::round((leg.end - leg.start) / 1000);
        leg.id = rawValue(pos) + u'-' + PerfMath::js(leg.start);
        leg.distanceM = std::round(trackMeters(all));
        leg.tws = weightedWhere(all, every, [](const PerfSample &s) { return s.tws; });
        leg.sog = weightedWhere(all, every, [](const PerfSample &s) { return s.sog; });
        leg.absTwa = weightedWhere(all, own, absTwa);
        leg.target = weightedWhere(all, own, [](const PerfSample &s) { return s.target; });
        leg.pct = weightedWhere(all, own, [](const PerfSample &s) { return s.pct; });
        leg.vmg = weightedWhere(all, own, [](const PerfSample &s) { return s.vmg; });
        leg.targetVmg = weightedWhere(all, own, [](const PerfSample &s) { return s.targetVmg; });
        if (leg.vmg && leg.targetVmg && *leg.targetVmg != 0)
            leg.vmgPct = *leg.vmg / *leg.targetVmg * 100;
        leg.maneuvers = int(std::count_if(maneuvers.begin(), maneuvers.end(),
                                          [&](const PerfManeuver &m) { return leg.start <= m.t && m.t <= leg.end; }));
        // A target VMG near zero would make the division below explode.
        if (pos != PerfPointOfSail::reach && leg.vmg && leg.targetVmg && *leg.targetVmg > 0.3) {
            double sailed = 0;
            double made = 0;
            for (const PerfSample &s : all) {
                if (own(s) && s.vmg && std::isfinite(*s.vmg)) {
                    sailed += s.dt;
                    made += *s.vmg * s.dt;
                }
            }
            // Time sailed less the time the same progress takes at the mean target: 600 s at 4.5
            // kn against 5 kn is 600 - 2700 / 5 = 60 s lost. A leg faster than its target gives a
            // negative figure.
            leg.timeLostSeconds = std::round(sailed - made / *leg.targetVmg);
        }
        legs.push_back(std::move(leg));
    }
    return legs;
}

} // namespace PerfAnalysis

size_t qHash(const PerfLeg &v, size_t seed)
{
    // Covers the same fields as the defaulted operator==, so equal legs hash alike; keep both in
    // step when a field is added.
    return RecordHash::hashOf(seed, v.id, v.pos, v.start, v.end, v.seconds, v.distanceM, v.tws, v.absTwa, v.sog,
                              v.target, v.pct, v.vmg, v.targetVmg, v.vmgPct, v.maneuvers, v.timeLostSeconds);
}
