/*
 * Computes what the comparison of several routes shows: summary texts, the marks of the shortest
 * durations, curves over progress and over hours, their axes, and the distribution bars. It keeps
 * no state between calls; a series number is simply the entry's index in the list given, so
 * samples, bars and marks match only while that list keeps its order. The hour curves take their
 * span from horizon(), sample each route through distancesAt(), and get their vertical axis from
 * distanceDomain(). The bars need distributionLabels() first, whose result barSamples() takes as
 * its categories. Values that are missing or not finite are left out of the curves.
 */
#include "Routing/Results/RtComparison.h"

#include "Core/Fmt.h"
#include "Navigation/NavMath.h"

#include "Routing/RoutingFormat.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRouteStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace RtComparison {

namespace {

// NaN and infinity become a missing value, so whoever reads a metric has one case to handle
// instead of two.
std::optional<double> finiteOrNone(std::optional<double> v)
{
    return v && std::isfinite(*v) ? v : std::nullopt;
}

QString figure(double v, int digits)
{
    return RoutingFormat::number(v, digits);
}

/** A round step of about a fifth of the span: 1, 2, 2.5 or 5 times a power of ten. */
double roundAxisStep(double span)
{
    // Needs a finite span above zero, because of the logarithm; the callers check that. For a span
    // of 130, raw is 26 and the magnitude 10, so 10, 20 and 25 are too small and the step is 50.
    const double raw = span / 5;
    const double magnitude = std::pow(10, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0})
        if (raw <= m * magnitude)
            return m * magnitude;
    // Reached when raw lies between 5 and 10 magnitudes: a span of 40 gives raw 8 and a step of
    // 10.
    return 10 * magnitude;
}

// Returns a reference into the entry, so the entry must outlive its use.
const std::vector<RouteDistributionItem> &bucketsOf(const RoutingComparisonEntry &entry, bool allure)
{
    return allure ? entry.route.analysis.pointOfSail : entry.route.analysis.windBands;
}

} // namespace

const QStringList &colors()
{
    static const QStringList list{QStringLiteral("#0ea5e9"), QStringLiteral("#f59e0b"), QStringLiteral("#10b981"),
                                  QStringLiteral("#f43f5e"), QStringLiteral("#8b5cf6"), QStringLiteral("#06b6d4"),
                                  QStringLiteral("#84cc16"), QStringLiteral("#ec4899"), QStringLiteral("#64748b"),
                                  QStringLiteral("#d946ef")};
    return list;
}

QString seriesColor(int series)
{
    // In C++ the remainder of a negative number is negative, so the count is added and the
    // remainder taken again: with ten colours, series 10 gives index 0 and series -1 gives index
    // 9.
    const qsizetype count = colors().size();
    return colors().at(((series % count) + count) % count);
}

QString header(int count)
{
    const QString routes = Fmt::count(count, QStringLiteral("routage"), QStringLiteral("routages"));
    return routes + QStringLiteral(" · valeurs comparées du départ à l’arrivée pour comprendre le meilleur scénario.");
}

QString closingNote()
{
    return QStringLiteral("Les courbes sont normalisées entre le départ et l’arrivée : elles permettent de comparer les "
                          "profils même lorsque les routes n’ont pas la même durée.");
}

QString metricId(Metric metric)
{
    // There is no default case, here and in the switches below, so a compiler that warns about
    // unhandled enumerators points at each of them when a metric is added.
    switch (metric) {
    case Metric::wind:
        return QStringLiteral("wind");
    case Metric::sog:
        return QStringLiteral("sog");
    case Metric::twa:
        return QStringLiteral("twa");
    case Metric::wave:
        return QStringLiteral("wave");
    }
    return {};
}

QString metricTitle(Metric metric)
{
    switch (metric) {
    case Metric::wind:
        return QStringLiteral("Évolution du vent réel · TWS");
    case Metric::sog:
        return QStringLiteral("Évolution de la vitesse fond · SOG");
    case Metric::twa:
        return QStringLiteral("Évolution de l’angle au vent · TWA");
    case Metric::wave:
        return QStringLiteral("Évolution des vagues");
    }
    return {};
}

QString metricUnit(Metric metric)
{
    switch (metric) {
    case Metric::wind:
    case Metric::sog:
        return QStringLiteral("kn");
    case Metric::twa:
        return QStringLiteral("°");
    case Metric::wave:
        return QStringLiteral("m");
    }
    return {};
}

std::optional<double> read(Metric metric, const RtRoutePoint &point)
{
    switch (metric) {
    case Metric::wind:
        return finiteOrNone(point.twsKn);
    case Metric::sog:
        return finiteOrNone(point.sogKn);
    case Metric::twa:
        return finiteOrNone(point.twaDeg);
    case Metric::wave:
        return finiteOrNone(point.waveM);
    }
    return std::nullopt;
}

std::vector<bool> fastest(const std::vector<RoutingComparisonEntry> &entries)
{
    // a duration that is not a number can be nobody's best
    std::optional<double> complete;
    // The shortest duration of all routes, complete or not; it serves only when no complete route
    // has a finite duration.
    std::optional<double> any;
    for (const RoutingComparisonEntry &e : entries) {
        const double d = e.route.durationH;
        if (!std::isfinite(d))
            continue;
        any = any ? std::min(*any, d) : d;
        if (!e.route.incomplete.value_or(false))
            complete = complete ? std::min(*complete, d) : d;
    }
    // The reference is a copy of one of the durations, so comparing with == below is exact. With
    // 10 h incomplete and two complete routes of 12 h, the reference is 12 and both of those are
    // marked. Ties are all marked, and without a finite duration nobody is.
    const std::optional<double> reference = complete ? complete : any;
    std::vector<bool> marks;
    marks.reserve(entries.size());
    for (const RoutingComparisonEntry &e : entries)
        marks.push_back(reference && e.route.durationH == *reference);
    return marks;
}

std::vector<Row> summaryRows(const RtOptimizedRoute &route)
{
    const RtRouteAnalysis &a = route.analysis;
    // A duration that is not finite, or that reaches ten million hours either way, shows as a dash
    // instead of going through the formatter.
    const double hours = route.durationH;
    return {
        {QStringLiteral("Arrivée"), RoutingFormat::dayTime(route.arrival)},
        {QStringLiteral("Durée"),
         std::isfinite(hours) && std::abs(hours) < 1e7 ? Fmt::duration(hours * 3600, Fmt::DurationStyle::Hours) : QStringLiteral("—")},
        {QStringLiteral("Distance"), figure(route.distanceNm, 1) + QStringLiteral(" NM")},
        {QStringLiteral("SOG moy. / max"),
         figure(route.averageSogKn, 1) + QStringLiteral(" / ") + figure(route.maxSogKn(), 1) + QStringLiteral(" kn")},
        {QStringLiteral("Vent moy. / max"),
         figure(a.averageTwsKn, 1) + QStringLiteral(" / ") + figure(route.maxTwsKn, 1) + QStringLiteral(" kn")},
        {QStringLiteral("Rafales / vagues max"),
         figure(route.maxGustKn, 1) + QStringLiteral(" kn · ") + figure(route.maxWaveM, 1) + QStringLiteral(" m")},
        {QStringLiteral("Voile / moteur"),
         Fmt::percentScaled(a.sailPercent, 0, Fmt::Rounding::AsRead, Fmt::Missing::DashAndUnit) + QStringLiteral(" · ")
             + figure(route.engineH, 1) + QStringLiteral(" h")},
        {QStringLiteral("Virements / empannages"),
         QString::number(route.tackCount) + QStringLiteral(" / ") + QString::number(route.gybeCount)},
        {QStringLiteral("Confort / risque"), figure(route.comfortScore, 0) + QStringLiteral(" / ") + figure(route.riskScore, 0)},
    };
}

namespace {

/**
 * A route's points as the distance walk reads them: a point with a position that is not a
 * number is left out; a point whose time does not read has no instant but its position still
 * counts. Instants are read only where the walk looks, each once.
 */
class DistanceWalk
{
public:
    explicit DistanceWalk(const std::vector<RtRoutePoint> &points)
        : m_points(points)
        , m_instants(points.size(), kUnread)
    {
    }

    [[nodiscard]] size_t size() const { return m_points.size(); }
    [[nodiscard]] bool placed(size_t i) const { return std::isfinite(m_points[i].lat) && std::isfinite(m_points[i].lon); }
    /** The instant in ms; none without a position or a readable time. */
    [[nodiscard]] std::optional<qint64> instant(size_t i)
    {
        // The position is tested before the time is parsed, so a point that is not placed has no
        // instant even if its time reads well. A failed read is remembered too and not tried
        // again.
        if (m_instants[i] == kUnread) {
            const std::optional<qint64> at = placed(i) ? RtISO8601::epochMsIn(m_points[i].time) : std::nullopt;
            m_instants[i] = at ? *at : kNone;
        }
        return m_instants[i] == kNone ? std::nullopt : std::optional(m_instants[i]);
    }
    /** The first point at or after `from` and before `end` with an instant; `end` when none. */
    [[nodiscard]] size_t nextTimed(size_t from, size_t end)
    {
        while (from < end && !instant(from))
            ++from;
        return from;
    }

    /** Starts the sum of legs at point `first`. */
    void startAt(size_t first)
    {
        // The first point must be placed, since its coordinates begin the first leg and a NaN
        // there would spoil the sum. A point that has an instant meets this.
        m_at = first;
        m_sum = 0;
        take(first);
    }
    /** The nautical miles from the first point to point i (i at or after the last one asked). */
    [[nodiscard]] double distanceTo(size_t i)
    {
        // The walk only goes forward: asking for a point already passed returns the sum reached so
        // far, not the distance to that point. Points that are not placed are skipped, so the leg
        // runs straight between their placed neighbours, while points without a readable time
        // still add their miles.
        for (; m_at < i; ) {
            ++m_at;
            if (!placed(m_at))
                continue;
            const double lat = m_points[m_at].lat;
            const double lon = m_points[m_at].lon;
            m_sum += NavMath::haversine(m_lat, m_lon, lat, lon, NavMath::kEarthRadiusNm);
            m_lat = lat;
            m_lon = lon;
        }
        return m_sum;
    }

private:
    void take(size_t i)
    {
        m_lat = m_points[i].lat;
        m_lon = m_points[i].lon;
    }

    // Two marks at the very bottom of the qint64 range, some 292 million years before 1970, stand
    // for "not read yet" and "read, nothing there", so the cache needs no second array of flags.
    static constexpr qint64 kUnread = std::numeric_limits<qint64>::min();
    static constexpr qint64 kNone = std::numeric_limits<qint64>::min() + 1;
    // Held by reference: the route's points must outlive the walk and stay unchanged during it.
    const std::vector<RtRoutePoint> &m_points;
    std::vector<qint64> m_instants;
    size_t m_at = 0;
    double m_sum = 0;
    double m_lat = 0;
    double m_lon = 0;
};

} // namespace

// Gives one answer per requested hour, in the same order. The hours must not decrease, because
// each search starts from the point the previous one found and the distance sum cannot go back. An
// answer stays none when the route has no point with both position and time, or when the hour lies
// past its last instant.
std::vector<std::optional<double>> distancesAt(const RtOptimizedRoute &route, std::span<const double> hours)
{
    std::vector<std::optional<double>> out(hours.size());
    DistanceWalk walk(route.points);
    const size_t n = walk.size();
    const size_t first = walk.nextTimed(0, n);
    if (first == n)
        return out;
    const qint64 start = *walk.instant(first);
    // hours after the start; a time before it counts as the start
    auto elapsed = [&](size_t i) {
        // Call it only with a point known to have an instant, as the optional is dereferenced
        // unchecked; first, from, last and whatever nextTimed() finds before its end all qualify.
        const double h = double(*walk.instant(i) - start) / 3'600'000.0;
        return h >= 0 ? h : 0.0;
    };
    walk.startAt(first);
    // The points' times go forward, so the first point at or past each requested hour is
    // found by doubling steps then halving, reading the instants of a few dozen points.
    size_t from = first;
    // The value n means "not looked up yet"; the backward search for the last timed point runs at
    // most once, and only if a request goes past the end.
    size_t last = n;
    // the leg the last request fell in: several requests can fall in one
    struct Leg
    {
        size_t start = 0;
        size_t end = 0;
        double before = 0;
        double after = 0;
    } leg{0, n, 0, 0};
    for (size_t k = 0; k < hours.size(); ++k) {
        const double wanted = hours[k];
        size_t found = n;
        if (elapsed(from) >= wanted) {
            found = from;
        } else {
            // From here on, lo is a timed point earlier than the wanted hour. With all points
            // timed, the probes fall 1, 3, 7 and 15 points after from, so a near answer costs few
            // time reads and a far one a logarithmic number.
            size_t lo = from;
            size_t end = n;
            for (size_t step = 1;; step *= 2) {
                const size_t t = walk.nextTimed(std::min(lo + step, n), n);
                // Running off the end settles nothing yet: the points between lo and n were not
                // looked at, so end stays n and the halving searches them. With 10 points and from
                // at 0, the probes 1, 3 and 7 leave 8 and 9 to it.
                if (t == n)
                    break;
                if (elapsed(t) >= wanted) {
                    found = t;
                    end = t;
                    break;
                }
                lo = t;
            }
            while (end - lo > 1) {
                const size_t mid = lo + (end - lo) / 2;
                const size_t t = walk.nextTimed(mid, end);
                if (t == end) {
                    // No point from mid up to end has an instant, so that part is dropped and
                    // found keeps the candidate beyond it.
                    end = mid;
                } else if (elapsed(t) >= wanted) {
                    found = t;
                    // The end moves to mid and not to t, since nextTimed() has just shown that
                    // nothing between mid and t has an instant.
                    end = mid;
                } else {
                    lo = t;
                }
            }
        }
        if (found == n) {
            // past the last instant: the whole distance, when the route has not yet arrived
            if (last == n) {
                last = first;
                for (size_t i = n; i-- > first;)
                    if (walk.instant(i)) {
                        last = i;
                        break;
                    }
            }
            // The slack of 0.001 h is 3.6 seconds, so a request at the arrival that rounding
            // pushed a little past it still gets an answer. The sum runs to n - 1 and not to last,
            // so placed points after the last readable time count as well.
            if (wanted <= elapsed(last) + 0.001)
                out[k] = walk.distanceTo(n - 1);
            from = last;
            continue;
        }
        // A request at or before the start, negative hours included, is at distance zero; the
        // first point also has no earlier one to form a leg with.
        if (found == first) {
            out[k] = 0.0;
            continue;
        }
        // The leg is kept because the walk already stands at its end: asking again for the
        // distance to previous would return the larger sum. For a new leg, the search backwards
        // stops at the old leg's end at the latest, so both distances are still ahead of the walk
        // or right at it.
        if (found != leg.end) {
            size_t previous = found - 1;
            while (previous > first && !walk.instant(previous))
                --previous;
            leg = {previous, found, walk.distanceTo(previous), walk.distanceTo(found)};
        }
        const double h = elapsed(found);
        const double previousH = elapsed(leg.start);
        // Linear within the leg: from 10 NM at 2 h to 16 NM at 3 h, a request for 2.5 h gives 10 +
        // 6 * 0.5 / 1 = 13 NM. The floor of 0.0001 h prevents a division by zero if both points
        // have the same time.
        out[k] = leg.before + (leg.after - leg.before) * (wanted - previousH) / std::max(h - previousH, 0.0001);
        from = found;
    }
    return out;
}

std::optional<double> distanceAt(const RtOptimizedRoute &route, double hours)
{
    return distancesAt(route, std::span(&hours, 1)).front();
}

QString Sample::id() const
{
    return QString::number(series) + u'-' + QString::number(step);
}

double horizon(const std::vector<RoutingComparisonEntry> &entries)
{
    // Starting at 1 keeps the span at one hour or more, even for an empty list or routes of zero
    // duration, so the axis built on it never collapses.
    double longest = 1;
    for (const RoutingComparisonEntry &e : entries)
        if (std::isfinite(e.route.durationH))
            longest = std::max(longest, e.route.durationH);
    return longest;
}

std::vector<Sample> distanceSamples(const std::vector<RoutingComparisonEntry> &entries)
{
    const double span = horizon(entries);
    // The hours rise from 0 to the longest duration, the order distancesAt() relies on. A route
    // that arrives earlier has no answer for the later steps, and its curve ends there.
    std::vector<double> hours;
    for (int k = 0; k <= kDistanceSteps; ++k)
        hours.push_back(span * k / kDistanceSteps);
    // Each route is walked once; long routes are walked side by side on a few threads, each
    // writing only its own routes' answers.
    std::vector<std::vector<std::optional<double>>> answers(entries.size());
    size_t points = 0;
    for (const RoutingComparisonEntry &e : entries)
        points += e.route.points.size();
    // Below 100,000 points in total the calling thread does it all. Otherwise there is at most one
    // worker per route and never more than eight: 3 routes on 16 cores give 3 workers.
    // hardware_concurrency() may return 0 when it cannot tell, which the clamp turns into 1.
    const size_t workers = points < 100'000 ? 1
                                            : std::min<size_t>(entries.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    auto work = [&](size_t worker) {
        // Routes are dealt out in strides: with 3 workers, worker 1 takes routes 1, 4, 7 and so
        // on. As answers has its full size beforehand, the threads write to different elements and
        // need no lock.
        for (size_t i = worker; i < entries.size(); i += workers)
            answers[i] = distancesAt(entries[i].route, hours);
    };
    if (workers <= 1) {
        work(0);
    } else {
        // A jthread joins when destroyed, so leaving this block waits for every worker before
        // answers is read below. The calling thread takes share 0 itself.
        std::vector<std::jthread> pool;
        for (size_t w = 1; w < workers; ++w)
            pool.emplace_back(work, w);
        work(0);
    }
    std::vector<Sample> samples;
    samples.reserve(entries.size() * hours.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Steps without an answer are left out but the others keep their own k, so a sample's id
        // always names the same step.
        const std::vector<std::optional<double>> &d = answers[i];
        for (int k = 0; k <= kDistanceSteps; ++k)
            if (d[size_t(k)] && std::isfinite(*d[size_t(k)]))
                samples.push_back({int(i), k, hours[size_t(k)], *d[size_t(k)]});
    }
    return samples;
}

std::vector<Sample> progressSamples(const std::vector<RoutingComparisonEntry> &entries, Metric metric)
{
    std::vector<Sample> samples;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::vector<RtRoutePoint> &points = entries[i].route.points;
        const size_t n = points.size();
        if (n == 0)
            continue;
        for (int k = 0; k <= kProgressSteps; ++k) {
            // Progress is measured along the list of points, not by time or distance: with 11
            // points, a fraction of 0.25 gives p = 2.5, halfway between points 2 and 3. A route
            // with a single point gives p = 0 throughout and repeats that point's value.
            const double f = double(k) / kProgressSteps;
            const double p = f * double(n - 1);
            // Both indices are held at the last point, since at the final step lo is already n - 1
            // and lo + 1 would read past the end.
            const size_t lo = std::min(size_t(std::floor(p)), n - 1);
            const size_t hi = std::min(lo + 1, n - 1);
            const std::optional<double> a = read(metric, points[lo]);
            const std::optional<double> b = read(metric, points[hi]);
            // never drawn across a missing value: the neighbour that has one stands for the step
            std::optional<double> value;
            if (a && b)
                value = *a + (p - double(lo)) * (*b - *a);
            else
                value = a ? a : b;
            if (value && std::isfinite(*value))
                samples.push_back({int(i), k, f * 100, *value});
        }
    }
    return samples;
}

Domain autoDomain(const std::vector<Sample> &samples)
{
    if (samples.empty())
        return {-0.5, 1.5};
    double lo = samples.front().y;
    double hi = lo;
    for (const Sample &s : samples) {
        lo = std::min(lo, s.y);
        hi = std::max(hi, s.y);
    }
    // The margin is 8 % of the range on each side but at least 0.5, so a flat curve still gets
    // some height: samples all at 7 give 6.5 to 7.5, while samples from 10 to 30 give 8.4 to 31.6.
    const double pad = std::max((hi - lo) * 0.08, 0.5);
    return {lo - pad, hi + pad};
}

Domain progressDomain(Metric metric, const std::vector<Sample> &samples)
{
    return metric == Metric::twa ? Domain{0, 180} : autoDomain(samples);
}

Domain distanceDomain(const std::vector<Sample> &samples)
{
    double hi = 0;
    for (const Sample &s : samples)
        hi = std::max(hi, s.y);
    // No samples, or none above zero, give a plain 0 to 1 axis. Returning here also keeps
    // roundAxisStep() from a span it cannot take.
    if (!(hi > 0) || !std::isfinite(hi))
        return {0, 1};
    const double step = roundAxisStep(hi);
    // Rounds up to a whole number of steps: 130 NM has a step of 50 and an axis up to 150. The
    // tiny subtraction stops a quotient that rounding left just above a whole number from adding
    // an empty step.
    return {0, std::ceil(hi / step - 1e-9) * step};
}

QString hourLabel(double hours)
{
    // Cuts towards zero, so 2.9 reads as 2. Cutting -0.4 leaves a negative zero, which the next
    // line replaces with a plain one so that no minus sign can show.
    const double whole = std::isfinite(hours) ? std::trunc(hours) : 0;
    return RoutingFormat::number(whole == 0 ? 0.0 : whole, 0) + QStringLiteral(" h");
}

std::vector<Tick> hourTicks(double horizon)
{
    std::vector<Tick> ticks;
    if (!std::isfinite(horizon) || horizon <= 0)
        return ticks;
    // Ticks are at least an hour apart, because hourLabel() drops the fraction and closer ones
    // could carry the same text. A horizon of 60 gives a step of 20 and ticks at 0, 20, 40 and 60.
    const double step = std::max(1.0, roundAxisStep(horizon));
    // The slack keeps the tick at the horizon itself when repeated addition lands slightly above
    // it.
    for (double t = 0; t <= horizon + step * 1e-9 && ticks.size() < 7; t += step)
        ticks.push_back({t, hourLabel(t)});
    return ticks;
}

std::vector<Tick> percentTicks()
{
    std::vector<Tick> ticks;
    for (int p = 0; p <= 100; p += 25)
        ticks.push_back({double(p), QString::number(p) + u'%'});
    return ticks;
}

QString distributionTitle(bool allure)
{
    return allure ? QStringLiteral("Répartition des allures") : QStringLiteral("Répartition des forces de vent");
}

QStringList distributionLabels(const std::vector<RoutingComparisonEntry> &entries, bool allure)
{
    // Collects the labels of all routes, each once and in the order first met, so a bucket that
    // only one route has still becomes a category for the others.
    QStringList labels;
    for (const RoutingComparisonEntry &e : entries)
        for (const RouteDistributionItem &item : bucketsOf(e, allure)) {
            const QString label = RtRouteStyle::distributionLabel(item);
            if (!labels.contains(label))
                labels.push_back(label);
        }
    return labels;
}

QString Bar::id() const
{
    return QString::number(series) + u'-' + label;
}

std::vector<Bar> barSamples(const std::vector<RoutingComparisonEntry> &entries, bool allure, const QStringList &labels)
{
    std::vector<Bar> bars;
    // Every route gets a bar for every label, 3 routes and 4 labels making 12 bars, with a value
    // of 0 where the route lacks that bucket. If two items of a route share a label, the first one
    // counts.
    bars.reserve(entries.size() * size_t(labels.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::vector<RouteDistributionItem> &items = bucketsOf(entries[i], allure);
        for (const QString &label : labels) {
            double value = 0;
            for (const RouteDistributionItem &item : items)
                if (RtRouteStyle::distributionLabel(item) == label) {
                    value = item.percent;
                    break;
                }
            bars.push_back({int(i), label, value});
        }
    }
    return bars;
}

} // namespace RtComparison
