/*
 * Turns boat readings into suggested changes to the speeds of a polar. Readings are put in time
 * order and screened for doubtful speeds, and the accepted ones go on by position instead of by
 * copy. They are then reduced to medians per minute, and the minutes are searched for steady
 * stretches, each of which becomes one piece of evidence on a polar cell. Evidence is finally
 * grouped by cell and by day and weighed against a reference polar. analyzePolarReview() runs the
 * whole chain in that order, while other public functions give access to single steps.
 */
#include "Performance/PerfLearning.h"

#include "Core/Angle.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfSort.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

QString rawValue(PolarLearningMode mode)
{
    return mode == PolarLearningMode::calibrate ? QStringLiteral("calibrate") : QStringLiteral("improve");
}

QString rawValue(PolarStability stability)
{
    return stability == PolarStability::flexible ? QStringLiteral("flexible") : QStringLiteral("standard");
}

// The figures are the widest spreads that learningWindowFault() lets through between the lowest
// and highest minute of a moment. A spread equal to its limit still passes.
PolarStabilityLimits PolarStabilityLimits::of(PolarStability stability)
{
    if (stability == PolarStability::flexible)
        return {3, 12, 2};
    return {2, 8, 1.5};
}

// The reasons are matched by text, so they must stay spelled as learningWindowFault() returns
// them. Any text not listed falls through to the grid count, which is also how "grid" itself is
// counted.
void PolarRejections::add(QStringView reason)
{
    if (reason == u"incomplete")
        ++incomplete;
    else if (reason == u"duration")
        ++duration;
    else if (reason == u"gap")
        ++gap;
    else if (reason == u"maneuver")
        ++maneuver;
    else if (reason == u"wind")
        ++wind;
    else if (reason == u"angle")
        ++angle;
    else if (reason == u"speed")
        ++speed;
    else
        ++grid;
}

// Row and column in the grid, so wind index 3 and angle index 5 give "3:5". proposalKey() starts
// with this text, so changing its form makes stored dismissals stop matching.
QString PolarProposal::id() const
{
    return QString::number(wi) + u':' + QString::number(ai);
}

// Same "day:reason" form as the key learningReview() builds to look up a decision. The two must
// change together, or decisions stored under this id no longer find their group.
QString PolarSuspectGroup::id() const
{
    return day + u':' + PerfSuspectReasons::rawValue(reason);
}

using PerfCoding::hashOf;

// Qt containers need equal values to hash alike. In this and the overloads below, a field may be
// left out of the hash without harm to correctness, but a field that equality ignores must not be
// added.
size_t qHash(const PolarStabilityLimits &value, size_t seed)
{
    return hashOf(seed, value.wind, value.angle, value.speed);
}

size_t qHash(const PolarRejections &value, size_t seed)
{
    return hashOf(seed, value.incomplete, value.duration, value.gap, value.maneuver, value.wind, value.angle, value.speed,
                  value.grid);
}

size_t qHash(const PolarEvidenceAnalysis &value, size_t seed)
{
    return hashOf(seed, value.evidence, value.rejected, value.samples);
}

size_t qHash(const PolarProposal &value, size_t seed)
{
    return hashOf(seed, value.wi, value.ai, value.observed, value.proposed, value.current, value.spread, value.weather,
                  value.ready, value.qualifies, value.actionable, value.count, value.days, value.limited);
}

size_t qHash(const PolarPlotObservation &value, size_t seed)
{
    return hashOf(seed, value.angle, value.speed, value.wind, value.state, value.weather);
}

size_t qHash(const PolarSuspectGroup &value, size_t seed)
{
    return hashOf(seed, value.day, value.reason, value.count, value.action);
}

size_t qHash(const PolarObservationReview &value, size_t seed)
{
    return hashOf(seed, value.plot, value.accepted, value.groups, value.missing, value.suspect, value.excluded,
                  value.weather);
}

size_t qHash(const PolarReviewResult &value, size_t seed)
{
    return hashOf(seed, value.plot, value.groups, value.missing, value.suspect, value.excluded, value.weather,
                  value.evidence, value.rejected, value.samples, value.proposals);
}

namespace {

constexpr double kLearningMinuteMs = 60'000;
constexpr double kLearningWindowMs = 900'000;   // a moment lasts at most 15 minutes
constexpr double kLearningShortestMs = 240'000; // and spans at least 4
// The same length also bounds how far the neighbours of a reading may stand in the spike test of
// learningSuspicion().
constexpr double kLearningGapMs = 360'000;      // with no hole over 6 minutes
// Slower readings are left out of the learning and counted as incomplete, although the review
// still plots them.
constexpr double kLearningSlowestKn = 1.5;

/** Ascending, any NaN last, so that a sort never meets an inconsistent order. */
bool learningBefore(double a, double b)
{
    return a < b || (!std::isnan(a) && std::isnan(b));
}

// Plain < is not a valid ordering for std::sort once a NaN is present, hence the comparator that
// ranks NaN after every number.
void learningSort(std::vector<double> &values)
{
    std::sort(values.begin(), values.end(), learningBefore);
}

/** quantile() of values already sorted by learningSort(); NaN for none. */
double learningQuantileSorted(const std::vector<double> &sorted, double q)
{
    const size_t n = sorted.size();
    if (n == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // The position counts from 0 over n - 1 steps. For q = 0.8 and six values it is 4, the fifth
    // value; for five values it is 3.2, taken down to 3, the fourth value.
    const double p = q * double(n - 1);
    const auto at = [&](double position) {
        // Written as a negation so that a NaN position also lands here instead of being cast to an
        // index, which would be undefined.
        if (!(position > 0))
            return sorted.front();
        return position >= double(n - 1) ? sorted.back() : sorted[size_t(position)];
    };
    // Only the median averages its two middle values. Other quantiles take the value at or below
    // the position, so with two values q = 0.8 gives the lower one.
    if (q == 0.5) {
        const size_t lower = size_t(std::floor(p));
        const size_t upper = size_t(std::ceil(p));
        if (lower == upper)
            return sorted[lower];
        return sorted[lower] / 2 + sorted[upper] / 2; // the mean, without overflow for huge values
    }
    return at(std::floor(p));
}

// Sorts the caller's vector in place, so its order is lost. Callers refill it before the next use
// and keep its storage, which avoids an allocation for each window tried.
double learningMedian(std::vector<double> &scratch)
{
    learningSort(scratch);
    return learningQuantileSorted(scratch, 0.5);
}

double learningRound2(double value)
{
    return std::round(value * 100) / 100; // halves away from zero
}

bool learningFinite(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

/** Whole minutes since 1970 of `ms`, held to the range of the integer for absurd times. */
qint64 learningWholeMinute(double ms)
{
    // Casting a double outside the range of the integer is undefined, so the value is held to
    // 9.2e18, just under the largest qint64. The negated tests send NaN to the lower limit.
    const double minute = std::floor(ms / kLearningMinuteMs);
    constexpr double kLimit = 9.2e18;
    if (!(minute > -kLimit))
        return -qint64(kLimit);
    if (!(minute < kLimit))
        return qint64(kLimit);
    return qint64(minute);
}

/**
 * Some of the readings, by their positions in `points`, in a given order; or all of them in
 * their order when `subset` is null. The review hands the learning what it accepted this way,
 * without copying the readings.
 */
struct LearningSelection
{
    // Neither the span nor the pointer owns anything: the readings and the list of positions must
    // outlive the selection.
    std::span<const PerfPoint> points;
    const std::vector<size_t> *subset = nullptr;

    [[nodiscard]] size_t size() const { return subset ? subset->size() : points.size(); }
    [[nodiscard]] size_t position(size_t k) const { return subset ? (*subset)[k] : k; }
    [[nodiscard]] const PerfPoint &operator[](size_t k) const { return points[position(k)]; }
};

/** The positions in `points` of uniqueByTimestamp(): for each distinct time, where the last reading given for it stands. */
std::vector<size_t> learningUniqueIndices(const LearningSelection &readings)
{
    std::vector<size_t> out;
    const size_t count = readings.size();
    out.reserve(count);
    // Readings come from the history in time order: then every time is new and nothing needs looking up.
    bool increasing = true;
    // Strictly increasing is required, because two equal times would have to be merged. One time
    // that is equal, earlier or not finite sends the whole selection to the map below.
    for (size_t k = 0; k < count && increasing; ++k)
        increasing = std::isfinite(readings[k].t) && (k == 0 || readings[k - 1].t < readings[k].t);
    if (increasing) {
        for (size_t k = 0; k < count; ++k)
            out.push_back(readings.position(k));
        return out;
    }
    std::unordered_map<double, size_t> slotOfTime; // 0 and -0 are one time; a NaN time is never met again
    slotOfTime.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const auto [slot, inserted] = slotOfTime.try_emplace(readings[k].t, out.size());
        if (inserted)
            out.push_back(readings.position(k));
        else
            out[slot->second] = readings.position(k);
    }
    return out;
}

/** The readings' positions ordered by time, equal times in their order (perfStableSorted's order). */
std::vector<size_t> learningTimeOrder(std::span<const PerfPoint> points)
{
    std::vector<size_t> order(points.size());
    std::iota(order.begin(), order.end(), size_t(0));
    bool ordered = true;
    for (size_t k = 0; k < points.size() && ordered; ++k)
        ordered = std::isfinite(points[k].t) && (k == 0 || !(points[k].t < points[k - 1].t));
    if (ordered)
        return order; // what the stable sort would give, without its passes
    return perfStableSorted(std::move(order), [&](size_t a, size_t b) { return points[a].t < points[b].t; });
}

/** A kept reading reduced to what its minute needs. */
struct LearningReading
{
    double minute = 0; // floor(t / 60000)
    double t = 0;
    double wind = 0;
    double angle = 0; // signed
    double speed = 0;
    bool weather = false;
};

/** One minute of sailing. */
struct LearningMinute
{
    double timestamp = 0;
    double wind = 0;
    double angle = 0; // signed, the median of the minute's
    double speed = 0;
    bool weather = false;
    bool maneuver = false; // angles of both signs within the minute
};

// Expects readings with finite times. After sorting by minute number, each run of equal numbers
// becomes one LearningMinute. The order inside a run does not matter, since medians, the two sign
// flags and the weather flag do not depend on it.
std::vector<LearningMinute> learningMinutes(std::vector<LearningReading> readings)
{
    std::sort(readings.begin(), readings.end(),
              [](const LearningReading &a, const LearningReading &b) { return a.minute < b.minute; });
    std::vector<LearningMinute> minutes;
    std::vector<double> times, winds, angles, speeds;
    for (size_t from = 0; from < readings.size();) {
        size_t to = from;
        LearningMinute m;
        bool below = false;
        bool above = false;
        times.clear();
        winds.clear();
        angles.clear();
        speeds.clear();
        for (; to < readings.size() && readings[to].minute == readings[from].minute; ++to) {
            const LearningReading &r = readings[to];
            times.push_back(r.t);
            winds.push_back(r.wind);
            angles.push_back(r.angle);
            speeds.push_back(r.speed);
            // A single weather-sourced reading marks the minute, later the moment, and finally the
            // proposal, which then needs three days instead of two to be ready.
            m.weather = m.weather || r.weather;
            below = below || r.angle < 0;
            above = above || r.angle > 0;
        }
        m.timestamp = learningMedian(times);
        m.wind = learningMedian(winds);
        m.angle = learningMedian(angles);
        m.speed = learningMedian(speeds);
        // An angle of exactly 0 counts for neither side, so a minute holding 0 and 40 is not a
        // manoeuvre, while one holding -40 and 40 is.
        m.maneuver = below && above;
        minutes.push_back(m);
        from = to;
    }
    return perfStableSorted(std::move(minutes),
                            [](const LearningMinute &a, const LearningMinute &b) { return a.timestamp < b.timestamp; });
}

/** The polar cell a steady window sits on. */
struct LearningCell
{
    size_t wi = 0;
    size_t ai = 0;
};

// The window must not be empty, as front() is read first. learningWindowFault() calls this only
// after its test for three minutes.
double learningSpread(std::span<const LearningMinute> window, double (*value)(const LearningMinute &))
{
    double low = value(window.front());
    double high = low;
    for (const LearningMinute &m : window) {
        low = std::min(low, value(m));
        high = std::max(high, value(m));
    }
    return high - low;
}

/** Why the window fails, as PolarRejections names it, or none with `cell` set when it is a moment. */
const char16_t *learningWindowFault(std::span<const LearningMinute> window, const PolarStabilityLimits &limits,
                                    const PerfPolar &polar, std::vector<double> &scratch, LearningCell &cell)
{
    // This test comes first because learningEvidenceOf() stops shortening a window on "duration".
    // Minutes at 0, 1 and 2 fail with a span of 2 minutes; minutes at 0, 2 and 4 pass with exactly
    // 4.
    if (window.size() < 3 || window.back().timestamp - window.front().timestamp < kLearningShortestMs)
        return u"duration";
    for (size_t k = 1; k < window.size(); ++k) {
        // Readings dropped as incomplete leave no minute behind, so a stretch of bad data shows up
        // here as a hole.
        if (window[k].timestamp - window[k - 1].timestamp > kLearningGapMs)
            return u"gap";
    }
    bool below = false;
    bool above = false;
    for (const LearningMinute &m : window) {
        if (m.maneuver)
            return u"maneuver";
        below = below || m.angle < 0;
        above = above || m.angle > 0;
    }
    if (below && above)
        return u"maneuver"; // a tack or gybe between two minutes
    if (learningSpread(window, [](const LearningMinute &m) { return m.wind; }) > limits.wind)
        return u"wind";
    // Every angle is on the same side by now, so taking absolute values hides no change of tack.
    if (learningSpread(window, [](const LearningMinute &m) { return std::fabs(m.angle); }) > limits.angle)
        return u"angle";
    if (learningSpread(window, [](const LearningMinute &m) { return m.speed; }) > limits.speed)
        return u"speed";

    // Port tack counts on its absolute angle: the polar holds one side for both.
    scratch.clear();
    for (const LearningMinute &m : window)
        scratch.push_back(m.wind);
    const double wind = learningMedian(scratch);
    scratch.clear();
    for (const LearningMinute &m : window)
        scratch.push_back(std::fabs(m.angle));
    const double angle = learningMedian(scratch);
    if (polar.tws.empty() || polar.twa.empty())
        return u"grid";
    // Outside the axes nothing is accepted, even when close: a wind of 21 on an axis ending at 20
    // is refused although it lies within the 2 kn allowed below.
    if (!(polar.tws.front() <= wind && wind <= polar.tws.back() && polar.twa.front() <= angle && angle <= polar.twa.back()))
        return u"grid";
    cell.wi = PerfMath::nearest(polar.tws, wind);
    cell.ai = PerfMath::nearest(polar.twa, angle);
    // Keeps a moment from speaking for a distant cell on a coarse axis. With angles 60 and 75, a
    // median of 68 goes to 75, 7 away; with angles 60 and 90, a median of 75 is 15 from both and
    // is refused.
    if (!(std::fabs(polar.tws[cell.wi] - wind) <= 2.0 && std::fabs(polar.twa[cell.ai] - angle) <= 7.5))
        return u"grid";
    return nullptr;
}

PerfEvidence learningEvidence(std::span<const LearningMinute> window, const PerfPolar &polar, const LearningCell &cell,
                              std::vector<double> &scratch)
{
    scratch.clear();
    bool weather = false;
    for (const LearningMinute &m : window) {
        scratch.push_back(m.speed);
        weather = weather || m.weather;
    }
    PerfEvidence e;
    // The exact axis values are stored, not the measured medians, because navigationProposals()
    // finds the cell again by comparing doubles for equality.
    e.wind = polar.tws[cell.wi];
    e.angle = polar.twa[cell.ai];
    // A moment that crosses midnight UTC belongs wholly to the day of its first minute.
    e.session = PerfMath::utcDay(window.front().timestamp);
    e.minute = learningWholeMinute(window.front().timestamp);
    e.speed = learningRound2(learningMedian(scratch));
    e.source = weather ? QStringLiteral("weather") : QStringLiteral("gps");
    return e;
}

// Returns the same object at each call. learningReview() relies on this when it compares addresses
// to tell whether a reading was accepted, so it must keep returning a reference.
const QString &learningStateUsed()
{
    static const QString text = QStringLiteral("used");
    return text;
}

const QString &learningStateSuspect()
{
    static const QString text = QStringLiteral("suspect");
    return text;
}

const QString &learningStateExcluded()
{
    static const QString text = QStringLiteral("excluded");
    return text;
}

/** The suspect reason of the ordered reading at `k`, or none. */
std::optional<PerfSuspectReason> learningSuspicion(std::span<const PerfPoint> points, std::span<const size_t> order,
                                                   std::span<const std::optional<double>> speeds, size_t k, double speed,
                                                   double wind, double absAngle, std::optional<double> target)
{
    // Both neighbours in time must have a usable speed and lie within 6 minutes, at a different
    // time. 12 kn between 6 and 7 is 5 above the faster one and counts as a spike; 11 kn is
    // exactly 4 above and does not. The first and last readings are not tested for this.
    if (k > 0 && k + 1 < order.size() && learningFinite(speeds[k - 1]) && learningFinite(speeds[k + 1])) {
        const double t = points[order[k]].t;
        const double sincePrevious = t - points[order[k - 1]].t;
        const double untilNext = points[order[k + 1]].t - t;
        if (sincePrevious > 0 && sincePrevious <= kLearningGapMs && untilNext > 0 && untilNext <= kLearningGapMs
            && speed - std::max(*speeds[k - 1], *speeds[k + 1]) > 4.0)
            return PerfSuspectReason::Spike;
    }
    // The tests run in a fixed order and the first match gives the reason, so a spike in light
    // wind is grouped as a spike and not as a motor.
    if (speed > 3.0 && (wind < 2.0 || absAngle < 25))
        return PerfSuspectReason::Motor;
    // A target of 1 kn or less is skipped, because small differences would exceed 1.6 times such a
    // speed. With a target of 5 kn, suspicion starts above 8.
    if (target && *target > 1.0 && speed > 1.6 * *target)
        return PerfSuspectReason::Excess;
    return std::nullopt;
}

/** For each value of an axis, the indices holding it (an axis may repeat a value; NaN holds none). */
std::unordered_map<double, std::vector<size_t>> learningAxisIndex(const std::vector<double> &axis)
{
    std::unordered_map<double, std::vector<size_t>> index;
    for (size_t i = 0; i < axis.size(); ++i) {
        if (!std::isnan(axis[i]))
            index[axis[i]].push_back(i);
    }
    return index;
}

// Rows may be shorter than the axes, or absent altogether, so both indices are checked and none is
// returned instead of reading past the end.
std::optional<double> learningCell(const PerfPolar &polar, size_t wi, size_t ai)
{
    if (wi >= polar.speeds.size() || ai >= polar.speeds[wi].size())
        return std::nullopt;
    return polar.speeds[wi][ai];
}

} // namespace

namespace PolarLearning {

// Speed through the water is preferred and speed over ground is the fallback when the former is
// absent, negative or not finite. The fallback is returned unchecked, so callers test it
// themselves.
std::optional<double> boatSpeed(const PerfPoint &point)
{
    if (point.stw && std::isfinite(*point.stw) && *point.stw >= 0)
        return point.stw;
    return point.sog;
}

// The choice rests on presence alone, so callers must still check that the result is finite.
std::optional<double> heading(const PerfPoint &point)
{
    return point.heading ? point.heading : point.cog;
}

// The arguments are passed in swapped order, from heading to wind. The code here uses the sign
// only to tell the two sides apart; polar lookups use the absolute value.
double signedWindAngle(double twd, double heading)
{
    return Angle::difference(heading, twd);
}

double quantile(std::span<const double> values, double q)
{
    std::vector<double> sorted(values.begin(), values.end());
    learningSort(sorted);
    return learningQuantileSorted(sorted, q);
}

std::vector<PerfPoint> uniqueByTimestamp(std::span<const PerfPoint> points)
{
    std::vector<PerfPoint> out;
    const std::vector<size_t> kept = learningUniqueIndices({points});
    out.reserve(kept.size());
    for (const size_t i : kept)
        out.push_back(points[i]);
    return out;
}

namespace {

/** analyzeNavigationEvidence() over a selection of the readings. */
PolarEvidenceAnalysis learningEvidenceOf(const PerfPolar &polar, const LearningSelection &readings, PolarStability stability)
{
    PolarEvidenceAnalysis result;
    std::vector<LearningReading> kept;
    const std::vector<size_t> unique = learningUniqueIndices(readings);

    kept.reserve(unique.size());
    for (const size_t i : unique) {
        const PerfPoint &p = readings.points[i];
        const std::optional<double> speed = boatSpeed(p);
        const std::optional<double> course = heading(p);
        // Times must be finite before the minute is computed, or a NaN minute would reach the sort
        // in learningMinutes(), whose comparator cannot order it.
        if (!std::isfinite(p.t) || !learningFinite(p.tws) || !learningFinite(p.twd) || !learningFinite(speed)
            || *speed < kLearningSlowestKn || !learningFinite(course)) {
            ++result.rejected.incomplete;
            continue;
        }
        kept.push_back({std::floor(p.t / kLearningMinuteMs), p.t, *p.tws, signedWindAngle(*p.twd, *course), *speed,
                        p.windSource == u"weather"});
    }
    const std::vector<LearningMinute> minutes = learningMinutes(std::move(kept));
    result.samples = int(minutes.size());

    const PolarStabilityLimits limits = PolarStabilityLimits::of(stability);
    const std::span<const LearningMinute> all(minutes);
    std::vector<double> scratch;
    size_t end = 0; // the window's end of the current start, which only moves forward
    for (size_t i = 0; i < minutes.size();) {
        // Guarantees a window of at least one minute, so the loop below runs at least once and
        // `first` is set whenever no window passes.
        end = std::max(end, i + 1);
        while (end < minutes.size() && minutes[end].timestamp < minutes[i].timestamp + kLearningWindowMs)
            ++end;
        const char16_t *first = nullptr; // the fault of the longest window tried
        bool passed = false;
        // The longest window is tried first and then cut from its late end. If the wind shifts
        // after ten steady minutes, the windows shrink until those ten pass, and the next search
        // starts at the eleventh.
        for (size_t j = end; j > i; --j) {
            LearningCell cell;
            const char16_t *fault = learningWindowFault(all.subspan(i, j - i), limits, polar, scratch, cell);
            if (!fault) {
                result.evidence.push_back(learningEvidence(all.subspan(i, j - i), polar, cell, scratch));
                i = j; // moments never overlap
                passed = true;
                break;
            }
            if (!first)
                first = fault;
            if (QStringView(fault) == u"duration")
                break; // a shorter window is shorter still
        }
        // One rejection is counted per starting minute, not per window tried, and the search then
        // moves on by a single minute. Only the incomplete count is in readings.
        if (!passed) {
            result.rejected.add(QStringView(first));
            ++i;
        }
    }
    return result;
}

} // namespace

PolarEvidenceAnalysis analyzeNavigationEvidence(const PerfPolar &polar, std::span<const PerfPoint> points,
                                                PolarStability stability)
{
    return learningEvidenceOf(polar, {points}, stability);
}
std::vector<PolarProposal> navigationProposals(const PerfPolar &polar, const PerfPolar &reference,
                                               std::span<const PerfEvidence> evidence, PolarLearningMode mode)
{
    // The reference is read at the polar's own cells: on other axes those would be other winds and angles.
    if (reference.tws != polar.tws || reference.twa != polar.twa)
        return {};
    const bool calibrate = mode == PolarLearningMode::calibrate;
    const size_t angles = polar.twa.size();
    const auto windsAt = learningAxisIndex(polar.tws);
    const auto anglesAt = learningAxisIndex(polar.twa);
    std::unordered_map<size_t, std::vector<size_t>> matchesOfCell; // wi × angles + ai → evidence, in its order
    for (size_t k = 0; k < evidence.size(); ++k) {
        const PerfEvidence &e = evidence[k];
        // Evidence without a recorded source takes no part in any proposal.
        if (!e.source)
            continue;
        const auto winds = windsAt.find(e.wind);
        const auto angleIndices = anglesAt.find(e.angle);
        if (winds == windsAt.end() || angleIndices == anglesAt.end())
            continue;
        // When an axis repeats a value, the evidence counts for each of the cells concerned.
        for (const size_t wi : winds->second) {
            for (const size_t ai : angleIndices->second)
                matchesOfCell[wi * angles + ai].push_back(k);
        }
    }
    // The map iterates in no defined order. Sorting the cells makes the result repeatable, and the
    // stable sort at the end keeps this order among ties.
    std::vector<size_t> cells;
    cells.reserve(matchesOfCell.size());
    for (const auto &[cell, matches] : matchesOfCell)
        cells.push_back(cell);
    std::sort(cells.begin(), cells.end()); // grid order

    std::vector<PolarProposal> proposals;
    for (const size_t cellIndex : cells) {
        const size_t wi = cellIndex / angles;
        const size_t ai = cellIndex % angles;
        const std::optional<double> current = learningCell(polar, wi, ai);
        const std::optional<double> referenceSpeed = learningCell(reference, wi, ai);
        if (!current || !referenceSpeed)
            continue; // a row too short: no speed to compare with
        const double base = *referenceSpeed;
        const std::vector<size_t> &matches = matchesOfCell.at(cellIndex);

        PolarProposal p;
        p.wi = int(wi);
        p.ai = int(ai);
        p.current = *current;
        p.count = int(matches.size());
        QHash<QString, size_t> dayAt;
        std::vector<std::vector<double>> speedsOfDay;
        for (const size_t k : matches) {
            const PerfEvidence &e = evidence[k];
            p.weather = p.weather || e.source == u"weather";
            auto at = dayAt.constFind(e.session);
            if (at == dayAt.cend()) {
                // The index is shared by p.days and speedsOfDay, so both must grow together, one
                // entry per new day.
                at = dayAt.insert(e.session, p.days.size());
                p.days.push_back(e.session);
                speedsOfDay.emplace_back();
            }
            speedsOfDay[*at].push_back(e.speed);
        }
        std::vector<double> perDay;
        perDay.reserve(speedsOfDay.size());
        // Each day is first reduced to one figure near its faster end, and the median is then
        // taken over the days. A long day with many moments therefore weighs no more than a short
        // one.
        for (std::vector<double> &speeds : speedsOfDay) {
            learningSort(speeds);
            perDay.push_back(learningQuantileSorted(speeds, 0.8));
        }
        learningSort(perDay);
        const double observed = learningRound2(learningQuantileSorted(perDay, 0.5));
        p.observed = observed;
        // perDay is sorted and holds at least one day, since a cell is listed only once evidence
        // matched it. A single day gives a spread of 0.
        p.spread = learningRound2(perDay.back() - perDay.front());

        // With a reference of 6.00, improving needs more than 6.12 observed. Calibrating compares
        // with the current speed instead and accepts a move in either direction.
        if (base > 0)
            p.qualifies = calibrate ? std::fabs(observed - p.current) > 0.02 * p.current : observed > 1.02 * base;
        // Holds the proposal within 10 % of the reference: for 6.00, an observed 7.00 becomes 6.60
        // and is marked as limited below. A cell that does not qualify proposes the reference
        // itself.
        const double proposed = p.qualifies ? std::max(std::min(1.1 * base, observed), 0.9 * base) : base;
        p.proposed = learningRound2(proposed);
        // Needs two separate days, or three once any weather-sourced evidence is involved, at
        // least six moments, and days that agree within 1 kn.
        p.ready = p.days.size() >= (p.weather ? 3u : 2u) && p.count >= 6 && p.spread <= 1.0;
        // Tests the rounded proposal against the current speed, since the cap may leave nothing to
        // gain. With a reference of 6.00 and a current 6.60, an observed 7.00 qualifies but is
        // capped at 6.60, so it is not actionable.
        p.actionable = p.ready && p.qualifies && p.current > 0
                       && (calibrate ? std::fabs(p.proposed - p.current) > 0.02 * p.current : p.proposed > 1.02 * p.current);
        p.limited = observed > 1.1 * base || (calibrate && observed < 0.9 * base);
        proposals.push_back(std::move(p));
    }
    return perfStableSorted(std::move(proposals), [](const PolarProposal &a, const PolarProposal &b) {
        if (a.actionable != b.actionable)
            return a.actionable;
        return a.count > b.count;
    });
}

namespace {

/** reviewObservations() with the accepted readings given by their positions in `points`, in time order. */
PolarObservationReview learningReview(std::span<const PerfPoint> points, const PerfPolar &polar,
                                      std::span<const PerfReviewDecision> decisions, std::vector<size_t> &accepted)
{
    PolarObservationReview result;
    const std::vector<size_t> order = learningTimeOrder(points);

    // Keyed like PolarSuspectGroup::id(), so one decision covers all readings of that day
    // suspected for that reason.
    QHash<QString, QString> decided; // "day:reason" → action, the last decision winning
    for (const PerfReviewDecision &d : decisions)
        decided.insert(d.day + u':' + d.reason, d.action);
    // Holds positions in result.groups, not pointers, because the vector may move its elements as
    // it grows.
    QHash<QString, size_t> groupAt;

    std::vector<std::optional<double>> speeds;
    speeds.reserve(order.size());
    // Speeds are kept for every reading, including those counted as missing further down, so that
    // the spike test sees the true neighbours in time.
    for (const size_t i : order)
        speeds.push_back(boatSpeed(points[i]));

    result.plot.reserve(points.size());
    accepted.reserve(points.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const PerfPoint &p = points[order[k]];
        const std::optional<double> speed = speeds[k];
        const std::optional<double> course = heading(p);
        if (!std::isfinite(p.t) || !learningFinite(p.tws) || !learningFinite(p.twd) || !learningFinite(speed) || *speed < 0
            || !learningFinite(course)) {
            ++result.missing;
            continue;
        }
        const double angle = signedWindAngle(*p.twd, *course);
        const double absAngle = std::fabs(angle); // port tack reads the polar on its absolute angle
        const std::optional<double> target = PerfMath::polarSpeed(polar, *p.tws, absAngle);
        const QString *state = &learningStateUsed();
        // Without a target from the polar, the excess test is skipped and the other two still
        // apply.
        if (const auto reason = learningSuspicion(points, order, speeds, k, *speed, *p.tws, absAngle, target)) {
            const QString day = PerfMath::utcDay(p.t);
            const QString key = day + u':' + PerfSuspectReasons::rawValue(*reason);
            auto at = groupAt.find(key);
            if (at == groupAt.end()) {
                const auto decision = decided.constFind(key);
                // The group starts at 0 because the count is raised below for its first reading as
                // well. Groups come out in the order in which their first reading occurs.
                result.groups.push_back({day, *reason, 0,
                                         decision == decided.cend() ? std::nullopt : std::optional<QString>(*decision)});
                at = groupAt.insert(key, result.groups.size() - 1);
            }
            PolarSuspectGroup &group = result.groups[*at];
            ++group.count;
            // An action that is absent or is neither "keep" nor "exclude" leaves the reading
            // suspect, and a suspect reading is held back from learning just like an excluded one.
            if (group.action == u"keep") {
                state = &learningStateUsed();
            } else if (group.action == u"exclude") {
                state = &learningStateExcluded();
                ++result.excluded;
            } else {
                state = &learningStateSuspect();
                ++result.suspect;
            }
        }
        const bool weather = p.windSource == u"weather";
        // Counts weather-sourced readings among all those plotted, whether accepted or not.
        result.weather += weather ? 1 : 0;
        result.plot.push_back({angle, *speed, *p.tws, *state, weather});
        if (state == &learningStateUsed())
            accepted.push_back(order[k]);
    }
    return result;
}

} // namespace

PolarObservationReview reviewObservations(std::span<const PerfPoint> points, const PerfPolar &polar,
                                          std::span<const PerfReviewDecision> decisions)
{
    std::vector<size_t> accepted;
    PolarObservationReview result = learningReview(points, polar, decisions, accepted);
    result.accepted.reserve(accepted.size());
    for (const size_t i : accepted)
        result.accepted.push_back(points[i]);
    return result;
}

QString reasonTitle(PerfSuspectReason reason)
{
    switch (reason) {
    case PerfSuspectReason::Motor:
        return QCoreApplication::translate("PolarLearning", "Moteur probable");
    case PerfSuspectReason::Spike:
        return QCoreApplication::translate("PolarLearning", "Pic de vitesse isolé");
    case PerfSuspectReason::Excess:
        // Excess shares the final return with any value outside the enumeration, so the function
        // always yields a text.
        break;
    }
    return QCoreApplication::translate("PolarLearning", "Vitesse anormale");
}

QString reasonDetail(PerfSuspectReason reason)
{
    switch (reason) {
    case PerfSuspectReason::Motor:
        return QCoreApplication::translate("PolarLearning", "Vitesse soutenue face au vent ou presque sans vent.");
    case PerfSuspectReason::Spike:
        return QCoreApplication::translate("PolarLearning",
                                           "Un relevé bien plus rapide que ses voisins : souvent une erreur de capteur.");
    case PerfSuspectReason::Excess:
        break;
    }
    // The 160 in this text mirrors the factor 1.6 in learningSuspicion(); the two must change
    // together.
    return QCoreApplication::translate("PolarLearning",
                                       "Plus de 160\u00A0% de la polaire : courant, surf, moteur ou erreur de capteur.");
}

// The key holds the proposed speed, the count and the days, so a dismissal covers only that exact
// state. One more moment on the cell raises the count and the proposal can appear again.
QString proposalKey(const PolarProposal &proposal)
{
    QStringList days(proposal.days.begin(), proposal.days.end());
    return proposal.id() + u':' + PerfMath::js(proposal.proposed) + u':' + QString::number(proposal.count) + u':'
           + days.join(u',');
}

PolarReviewResult analyzePolarReview(std::span<const PerfPoint> points, const PerfWorkspace &workspace,
                                     PolarStability stability, PolarLearningMode mode)
{
    const std::vector<PerfReviewDecision> none;
    // learningReview() hands back positions here and leaves review.accepted empty. The vector must
    // stay alive during the learning step, which reads it through a pointer.
    std::vector<size_t> accepted;
    // Suspicion is judged against the reference, while the learning below takes its cells from the
    // working polar. Changing speeds in the working polar therefore does not alter which readings
    // are suspect.
    PolarObservationReview review = learningReview(
        points, workspace.reference, workspace.navigationReview ? workspace.navigationReview->decisions : none, accepted);
    PolarEvidenceAnalysis learned = learningEvidenceOf(workspace.polar, {points, &accepted}, stability);
    const std::vector<PolarProposal> proposals =
        navigationProposals(workspace.polar, workspace.reference, learned.evidence, mode);

    QSet<QString> dismissed;
    if (workspace.navigationReview) {
        for (const QString &key : workspace.navigationReview->dismissed)
            dismissed.insert(key);
    }
    PolarReviewResult result;
    result.plot = std::move(review.plot);
    result.groups = std::move(review.groups);
    result.missing = review.missing;
    result.suspect = review.suspect;
    result.excluded = review.excluded;
    result.weather = review.weather;
    result.evidence = std::move(learned.evidence);
    result.rejected = learned.rejected;
    result.samples = learned.samples;
    // A move of 0.05 kn shown as such is shown, whatever the last bit of the difference of doubles.
    constexpr double kSmallestMoveKn = 0.05 - 1e-9;
    // Proposals that are not yet ready are passed on too, provided they qualify and rest on at
    // least two moments. A move from 6.00 to 6.05 is kept, although its difference in doubles
    // falls just under 0.05.
    for (const PolarProposal &p : proposals) {
        if (p.qualifies && p.count > 1 && std::fabs(p.proposed - p.current) >= kSmallestMoveKn
            && !dismissed.contains(proposalKey(p)))
            result.proposals.push_back(p);
    }
    return result;
}

} // namespace PolarLearning
