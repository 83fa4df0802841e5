/*
 * Finds the tacks and gybes in a session's samples and measures what each one cost.
 * detectManeuvers() splits the samples into runs by the sign of the wind angle, cleans out brief
 * flips, and looks at each change of side between neighbouring runs. It decides the type and the
 * moment, then hands them to measureManeuver(), which reads speeds and VMG in time windows around
 * that moment. The windows are found by binary search, so samples must be in time order; times are
 * in milliseconds.
 */
#include "Performance/PerfManeuvers.h"

#include "Core/RecordHash.h"
#include "Performance/PerfMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The text also begins a manoeuvre's id, so changing it changes the ids.
QString rawValue(PerfManeuverType type)
{
    return type == PerfManeuverType::tack ? QStringLiteral("tack") : QStringLiteral("gybe");
}

namespace PerfAnalysis {

namespace {

// Metres per second in one knot.
constexpr double knotMs = 0.514444;

/** samplesBetween() over samples in time order, without copying them. */
std::span<const PerfSample> window(std::span<const PerfSample> samples, double from, double to)
{
    // Both ends are included. The second search starts at `first`, so a range whose end precedes
    // its start gives an empty span.
    const auto first = std::lower_bound(samples.begin(), samples.end(), from,
                                        [](const PerfSample &s, double t) { return s.t < t; });
    const auto last = std::upper_bound(first, samples.end(), to, [](double t, const PerfSample &s) { return t < s.t; });
    return {first, last};
}

template<typename Value>
std::optional<double> medianOf(std::span<const PerfSample> samples, Value value)
{
    std::vector<double> values;
    for (const PerfSample &s : samples) {
        if (const std::optional<double> v = finite(value(s)))
            values.push_back(*v);
    }
    return median(std::move(values));
}

// A stretch sailed on one tack; `start` and `end` are the times of its first and last accepted
// samples.
struct Run
{
    PerfTack tack;
    double start;
    double end;
    size_t first;
    size_t last;
};

} // namespace

PerfManeuver measureManeuver(std::span<const PerfSample> samples, double t, PerfManeuverType type, PerfTack from,
                             PerfTack to, std::optional<double> entryTwa, std::optional<double> exitTwa)
{
    // Progress along the wind axis, counted positive in the direction sailed: 6 kn at 150° gives
    // -5.2 upwind, so a gybe flips it to 5.2. Empty without speed or angle.
    const auto vmgOf = [type](const PerfSample &s) -> std::optional<double> {
        if (!s.sog || !s.twa)
            return std::nullopt;
        const double v = *s.sog * std::cos(toRad(std::abs(*s.twa)));
        return type == PerfManeuverType::tack ? v : -v;
    };
    const auto sogOf = [](const PerfSample &s) { return s.sog; };

    PerfManeuver m;
    m.type = type;
    m.t = t;
    m.id = rawValue(type) + u'-' + PerfMath::js(t);
    m.from = from;
    m.to = to;
    m.entryTwa = entryTwa;
    m.exitTwa = exitTwa;

    // Stops 15 s before the moment, so that slowing down for the turn doesn't lower the entry
    // speed.
    const auto entry = window(samples, t - 45000, t - 15000);
    m.entrySog = medianOf(entry, sogOf);
    const std::optional<double> entryVmg = medianOf(entry, vmgOf);

    const auto loss = window(samples, t - 15000, t + 45000);
    double lowest = std::numeric_limits<double>::infinity();
    // A sample without speed counts as infinite and can't be the minimum; if none has a speed,
    // `minSog` stays empty.
    for (const PerfSample &s : loss)
        lowest = std::min(lowest, s.sog ? *s.sog : std::numeric_limits<double>::infinity());
    if (std::isfinite(lowest))
        m.minSog = lowest;

    if (m.entrySog && *m.entrySog > 0) {
        for (const PerfSample &s : window(samples, t, t + 120000)) {
            // The first later sample back at 90 % of the entry speed, 5.4 kn after an entry at 6
            // kn. Without one within two minutes, `recoverySeconds` stays empty.
            if (s.t > t && s.sog && *s.sog >= 0.9 * *m.entrySog) {
                m.recoverySeconds = std::round((s.t - t) / 1000);
                break;
            }
        }
    }

    m.exitSog = medianOf(window(samples, t + 30000, t + 60000), sogOf);
    const std::optional<double> exitVmg = medianOf(window(samples, t + 45000, t + 75000), vmgOf);

    std::optional<double> reference;
    // Averaging both sides evens out a change of wind across the turn; without an entry VMG there
    // is no reference and no loss.
    if (entryVmg)
        reference = exitVmg ? (*entryVmg + *exitVmg) / 2 : *entryVmg;
    // The reference divides below, so one close to zero would give absurd seconds.
    if (reference && *reference > 0.3 && loss.size() >= 3) {
        double sum = 0;
        for (size_t i = 1; i < loss.size(); ++i) {
            const PerfSample &a = loss[i - 1];
            const PerfSample &b = loss[i];
            const double dt = (b.t - a.t) / 1000;
            if (!a.sog || !a.twa || !b.sog || !b.twa || !(dt <= 90))
                continue;
            // Shortfall of the pair's mean VMG against the reference, turned into metres: 5 kn
            // against 3 kn for 10 s is 2 × 10 × 0.514444, about 10.3 m. Both vmgOf() values exist,
            // since speed and angle were checked just above.
            sum += (*reference - (*vmgOf(a) + *vmgOf(b)) / 2) * dt * knotMs;
        }
        if (std::isfinite(sum)) {
            // A manoeuvre that gained ground counts as no loss. The seconds come from the rounded
            // metres: 10 m at 5 kn gives 4 s.
            m.lossMeters = std::max(0.0, std::round(sum));
            m.lossSeconds = std::round(*m.lossMeters / (*reference * knotMs));
        }
    }

    if (entryTwa && exitTwa) {
        // A tack turns through the wind ahead, a gybe through the wind astern: 42° and 45° make an
        // 87° tack, 150° and 155° a 30 + 25 = 55° gybe.
        const double turned = type == PerfManeuverType::tack ? *entryTwa + *exitTwa : (180 - *entryTwa) + (180 - *exitTwa);
        // Scored only when both sides are clearly upwind for a tack, or clearly downwind for a
        // gybe.
        m.scored = type == PerfManeuverType::tack ? *entryTwa < 75 && *exitTwa < 75 : *entryTwa > 105 && *exitTwa > 105;
        m.angle = std::round(turned);
    }

    // The closest in time, the earlier of two as close: the first at or after t, or the one before it.
    const PerfSample *closest = nullptr;
    const auto after = std::lower_bound(samples.begin(), samples.end(), t, [](const PerfSample &s, double at) { return s.t < at; });
    if (after != samples.end())
        closest = &*after;
    if (after != samples.begin()) {
        // Several samples may share the time of the previous one; this goes back to the first of
        // them.
        const auto before = std::lower_bound(samples.begin(), after, std::prev(after)->t,
                                             [](const PerfSample &s, double at) { return s.t < at; });
        if (!closest || std::abs(before->t - t) <= std::abs(closest->t - t))
            closest = &*before;
    }
    if (closest) {
        m.lat = closest->lat;
        m.lng = closest->lng;
        m.tws = closest->tws;
    }
    return m;
}

std::vector<PerfManeuver> detectManeuvers(std::span<const PerfSample> samples)
{
    std::vector<Run> runs;
    for (size_t i = 0; i < samples.size(); ++i) {
        const PerfSample &s = samples[i];
        if (!s.twa || !s.sog || !(*s.sog >= 0.8))
            continue;
        const double a = std::abs(*s.twa);
        // Close to head to wind or dead downwind, a small wobble flips the angle's sign, so such
        // samples don't decide the side. They don't end a run either, as long as the next accepted
        // sample comes within 90 s.
        if (a < 12 || a > 172)
            continue;
        const PerfTack side = *s.twa > 0 ? PerfTack::starboard : PerfTack::port;
        if (!runs.empty() && runs.back().tack == side && s.t - runs.back().end <= 90000) {
            runs.back().end = s.t;
            runs.back().last = i;
        } else {
            runs.push_back({side, s.t, s.t, i, i});
        }
    }

    std::vector<Run> merged;
    for (const Run &run : runs) {
        // Same side again, whatever the gap. With the brief run dropped below, starboard 0–100 s,
        // port 105–115 s, starboard 120–200 s become one starboard run and no manoeuvre.
        if (!merged.empty() && merged.back().tack == run.tack) {
            merged.back().end = run.end;
            merged.back().last = run.last;
        } else if (!merged.empty() && run.end - run.start < 20000) {
            continue;
        } else {
            merged.push_back(run);
        }
    }

    std::vector<PerfManeuver> found;
    if (merged.size() < 2)
        return found;
    for (size_t k = 1; k < merged.size(); ++k) {
        const Run &before = merged[k - 1];
        const Run &after = merged[k];
        // The first run is kept above whatever its length, so durations are tested here too. A
        // change of side that takes over a minute is not taken as one manoeuvre.
        if (before.end - before.start < 20000 || after.end - after.start < 20000 || after.start - before.end > 60000)
            continue;
        const std::optional<double> entry = medianOf(window(samples, before.end - 30000, before.end), absTwa);
        const std::optional<double> exit = medianOf(window(samples, after.start, after.start + 30000), absTwa);
        // The two medians, or 90 in their place, keep the list from being empty for the search of
        // its extremes.
        std::vector<double> angles{entry.value_or(90), exit.value_or(90)};
        // Reads the raw samples, including those near 0° or 180° that the runs left out: they show
        // which way the boat turned.
        for (const PerfSample &s : window(samples, before.end, after.start)) {
            if (s.twa)
                angles.push_back(std::abs(*s.twa));
        }
        const auto [lo, hi] = std::minmax_element(angles.begin(), angles.end());
        PerfManeuverType type;
        // An angle of 25° or less means the bow passed near the wind, and this is tested first.
        // When neither extreme was seen, the sides decide: 60° and 70° add up to 130, a tack; 110°
        // and 120° to 230, a gybe.
        if (*lo <= 25)
            type = PerfManeuverType::tack;
        else if (*hi < 150)
            type = entry.value_or(90) + exit.value_or(90) < 180 ? PerfManeuverType::tack : PerfManeuverType::gybe;
        else
            type = PerfManeuverType::gybe;
        const double t = std::round((before.end + after.start) / 2);
        // Of two changes less than 30 s apart, the earlier one kept stands.
        if (!found.empty() && t - found.back().t < 30000)
            continue;
        found.push_back(measureManeuver(samples, t, type, before.tack, after.tack, entry, exit));
    }
    return found;
}

} // namespace PerfAnalysis

size_t qHash(const PerfManeuver &v, size_t seed)
{
    // A field hashed here must also take part in equality, or equal manoeuvres could hash
    // differently.
    return RecordHash::hashOf(seed, v.id, v.type, v.t, v.lat, v.lng, v.from, v.to, v.entrySog, v.minSog, v.exitSog,
                              v.entryTwa, v.exitTwa, v.angle, v.recoverySeconds, v.lossMeters, v.lossSeconds, v.tws,
                              v.scored);
}
