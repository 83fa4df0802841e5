#include "Routing/Router/RouterSearch.h"

#include "Routing/Wire/RoutingVocabulary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

constexpr int kRouterSectors = 360;
/** A leg that has come no closer to its target for this long is taken as shut in. */
constexpr double kRouterStallHours = 48;
/**
 * With land about, a leg whose front has come no closer to its target, and in no direction
 * reached farther from its start than kRouterShutInGainNm beyond where it was, for this long is
 * shut in by the coast: the boat sails on over water it has covered, its points creeping along
 * the coast margin a few yards a step. Both are times of the fronts, not counts of them: in a
 * channel the steps shorten, and a front stands for less time than an isochrone interval.
 */
constexpr double kRouterShutInHours = 6;
constexpr double kRouterShutInGainNm = 1;
/**
 * What one manoeuvre weighs when points or routes are ranked, never in their times: of two ways
 * within a minute of each other, the one with fewer tacks and gybes wins.
 */
constexpr double kRouterManoeuvreWeightMs = 10'000;
/** What a leg must come closer to its target by, in its stall time, not to be shut in. */
constexpr double kRouterMinGainNm = 0.1;
/** A leg whose front has come no closer to its harbour, within the harbour's circle, for this long has stalled there. */
constexpr double kRouterHarbourStallHours = 2;
/** How many times a leg stalled short of its harbour is searched on from its closest point. */
constexpr int kRouterHarbourRestarts = 2;
/** Blocked by land, a step is tried at half its length, then a quarter…, down to this. */
constexpr double kRouterMinSubStepMs = 2 * 60'000;
/** About a harbour, down to this: the way out of one may wind along a channel a cable wide. */
constexpr double kRouterMinHarbourSubStepMs = 15'000;
/**
 * Below these changes across a step, of the wind's direction (radians, half a degree, or its
 * speed as much) and of the current (knots), a step reads one weather for all its headings.
 */
constexpr double kRouterUniformRad = 0.5 * std::numbers::pi / 180;
constexpr double kRouterUniformKn = 0.05;

/** The sines and cosines of the headings every 2°, which every step tries. */
struct RouterHeadingTrig
{
    std::array<double, 180> sine{};
    std::array<double, 180> cosine{};
};

const RouterHeadingTrig kRouterHeadingTrig = [] {
    RouterHeadingTrig trig;
    for (int h = 0; h < 360; h += 2) {
        trig.sine[size_t(h / 2)] = std::sin(double(h) * kRouterDeg);
        trig.cosine[size_t(h / 2)] = std::cos(double(h) * kRouterDeg);
    }
    return trig;
}();

struct RouterSinCos
{
    double sine;
    double cosine;
};

/** The sine and cosine of a heading, from the table for the headings every 2°. */
RouterSinCos routerSinCos(double heading)
{
    const int grid = int(heading);
    if (double(grid) == heading && grid >= 0 && grid < 360 && grid % 2 == 0)
        return {kRouterHeadingTrig.sine[size_t(grid / 2)], kRouterHeadingTrig.cosine[size_t(grid / 2)]};
    return {std::sin(heading * kRouterDeg), std::cos(heading * kRouterDeg)};
}

/** The directions of the edges between sectors, whole degrees clockwise from north. */
struct RouterSectorTrig
{
    std::array<double, kRouterSectors> sine{};
    std::array<double, kRouterSectors> cosine{};
};

const RouterSectorTrig kRouterSectorTrig = [] {
    RouterSectorTrig trig;
    for (int k = 0; k < kRouterSectors; ++k) {
        trig.sine[size_t(k)] = std::sin(double(k) * kRouterDeg);
        trig.cosine[size_t(k)] = std::cos(double(k) * kRouterDeg);
    }
    return trig;
}();

/** Whether the bearing of (east, north) is at or past the edge `k` degrees, for bearings near it. */
bool routerAtOrPast(double x, double y, int k)
{
    return kRouterSectorTrig.sine[size_t(k)] * y - kRouterSectorTrig.cosine[size_t(k)] * x <= 0;
}

/**
 * The whole degree of bearing of a point `x` east and `y` north of the leg's start: a cheap
 * arctangent (good to a thousandth of a degree) picks it, the edges on either side settle it.
 */
int routerSector(double x, double y)
{
    if (x == 0 && y == 0)
        return 0;
    const double ax = std::abs(x);
    const double ay = std::abs(y);
    const double t = std::min(ax, ay) / std::max(ax, ay);
    const double s = t * t;
    const double atanT = (((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * t + t) / kRouterDeg;
    const double fromAxis = ay >= ax ? atanT : 90 - atanT;
    double bearing = 0;
    if (x >= 0)
        bearing = y >= 0 ? fromAxis : 180 - fromAxis;
    else
        bearing = y < 0 ? 180 + fromAxis : 360 - fromAxis;
    int k = std::clamp(int(bearing), 0, kRouterSectors - 1);
    if (!routerAtOrPast(x, y, k))
        k = (k + kRouterSectors - 1) % kRouterSectors;
    else if (k + 1 < kRouterSectors && routerAtOrPast(x, y, k + 1))
        k = k + 1;
    return k;
}

/** Course and speed over ground from a node's velocity. */
void routerSetGround(RouterNode &node)
{
    node.cogDeg = routerNorm360(std::atan2(node.u, node.v) / kRouterDeg);
    node.sogKn = std::hypot(node.u, node.v);
}

/** How the boat goes on one heading from a node. */
struct RouterMotion
{
    double stwKn = 0;
    bool engine = false;
    int sail = -1;
    double twaDeg = 0;
    double penaltyMinutes = 0;
    int manoeuvre = 0;
    double headingDeg = 0;
    double u = 0;
    double v = 0;
};

class RouterSearch
{
public:
    RouterSearch(const RoutingRequest &request, const RouterContext &context, const RouterPolar &polar,
                 double motorSpeedKn, std::vector<RouterZone> zones, bool engineAllowed, const RouterHarbours &harbours,
                 bool shortNearCoast)
        : m_request(request), m_context(context), m_polar(polar), m_motorSpeedKn(motorSpeedKn),
          m_zones(std::move(zones)), m_engineAllowed(engineAllowed), m_harbours(harbours)
    {
        const RoutingConstraints &c = request.constraints;
        m_minTwa = std::max(0.0, c.minTwaDeg);
        m_maxTwa = std::min(180.0, c.maxTwaDeg);
        m_dtMs = double(request.options.isochroneIntervalMinutes) * 60'000.0;
        m_coastStepMs = shortNearCoast ? std::min(m_dtMs, double(kRouterCoastStepMinutes) * 60'000.0) : m_dtMs;
        m_fastestKn = m_engineAllowed ? m_motorSpeedKn : 0.0;
        for (const std::vector<double> &row : m_polar.speeds)
            for (double speed : row)
                m_fastestKn = std::max(m_fastestKn, speed * m_polar.efficiency);
        m_fastestKn *= 1.05;
    }

    std::vector<RouterNode> nodes;
    std::vector<RtRouteIsochrone> fronts;
    /** Whether a point stepped on out of the coast's band, where the interval's step holds. */
    bool steppedWhole = false;

    /**
     * A leg from the node at `startIndex`. One whose fronts stall short of a harbour, within its
     * circle, is searched on from its closest point: the sectors, a degree wide as seen from the
     * leg's start, are wider than a channel close to the arrival, where seen from the stalled
     * point they are not.
     */
    RouterLegOutcome leg(int startIndex, double targetLat, double targetLon, double radiusNm)
    {
        RouterLegOutcome outcome = frontsTo(startIndex, targetLat, targetLon, radiusNm);
        for (int again = 0; again < kRouterHarbourRestarts && outcome.infeasible && m_context.land && outcome.end != startIndex;
             ++again) {
            const RouterNode &closest = nodes[size_t(outcome.end)];
            if (!m_harbours.nearHarbour(closest.lat, closest.lon)
                || !m_harbours.nearHarbour(targetLat, targetLon)
                || routerDistanceNm(closest.lat, closest.lon, targetLat, targetLon) > m_harbours.circleRadiusNm())
                break;
            const RouterLegOutcome on = frontsTo(outcome.end, targetLat, targetLon, radiusNm);
            if (on.end == outcome.end && !on.arrived)
                break;
            startIndex = outcome.end;
            outcome = on;
        }
        return outcome;
    }

private:
    RouterLegOutcome frontsTo(int startIndex, double targetLat, double targetLon, double radiusNm)
    {
        RouterLegOutcome outcome;
        const RouterNode start = nodes[size_t(startIndex)];
        if (routerDistanceNm(start.lat, start.lon, targetLat, targetLon) <= radiusNm) {
            outcome.end = startIndex;
            outcome.arrived = true;
            return outcome;
        }
        const RouterTarget target(start, targetLat, targetLon, radiusNm);
        std::vector<int> front{startIndex};
        int closest = startIndex;
        double closestNm = routerDistanceNm(start.lat, start.lon, targetLat, targetLon);
        const double stallMs = kRouterStallHours * 3'600'000.0;
        const double shutInMs = kRouterShutInHours * 3'600'000.0;
        const double harbourStallMs = kRouterHarbourStallHours * 3'600'000.0;
        const bool nearArrival = m_context.land && m_harbours.nearHarbour(targetLat, targetLon);
        double lastGainMs = start.tMs;
        // How far from the leg's start the front has reached in each sector, front by front
        // over the last shutInMs and the one before them, and when it last reached farther than
        // kRouterShutInGainNm beyond that one.
        std::deque<std::pair<double, std::vector<double>>> reached;
        std::vector<double> reachedNm(m_context.land ? kRouterSectors : 0, 0);
        double lastReachMs = start.tMs;
        double gainedNm = closestNm;
        RouterSeen seen(m_context.land != nullptr);
        // What a point pressed against the coast must reach out by to count: a hundredth of
        // what the boat sails in kRouterArrivalMinutes at its fastest, the same at every
        // interval (a finer one's would let points creep on the coast a coarser one drops).
        const double creepNm = 0.01 * m_fastestKn * double(kRouterArrivalMinutes) / 60.0;
        double recordedMs = start.tMs;
        // The earliest arrival so far: a front lays the target from as far as
        // kRouterArrivalMinutes out, and a later front may still come in before it, so the
        // search goes on with the points that could until none is left.
        int arrivedAt = -1;
        double arrivedScore = 0;
        const auto arrivedElse = [&](RouterLegOutcome other) {
            if (arrivedAt < 0)
                return other;
            RouterLegOutcome arrived;
            arrived.end = arrivedAt;
            arrived.arrived = true;
            return arrived;
        };
        for (int step = 0; step < WeatherRouter::kMaxFronts; ++step) {
            if (stopped()) {
                outcome.limited = true;
                outcome.end = closest;
                return arrivedElse(outcome);
            }
            RouterSectors sectors(m_context.land != nullptr);
            sectors.arrival = arrivedAt;
            sectors.arrivalScore = arrivedScore;
            for (int index : front)
                expand(index, target, sectors);
            const std::vector<double> &sectorFarNm = sectors.farNm;
            arrivedAt = sectors.arrival;
            arrivedScore = sectors.arrivalScore;
            const bool anyWeather = sectors.anyWeather;
            m_coastNear = true;
            m_coastNm = 0;
            if (!anyWeather) {
                outcome.horizon = true;
                outcome.end = closest;
                return arrivedElse(outcome);
            }
            front.clear();
            std::vector<int> outline;
            keepFront(sectors, seen, creepNm, front, outline);
            if (arrivedAt >= 0)
                std::erase_if(front, [&](int index) { return !mayArriveBefore(nodes[size_t(index)], target, arrivedScore); });
            if (front.empty()) {
                outcome.infeasible = true;
                outcome.end = closest;
                return arrivedElse(outcome);
            }
            double frontMs = start.tMs;
            for (int index : front)
                frontMs = std::max(frontMs, nodes[size_t(index)].tMs);
            for (int index : front) {
                const double d = routerDistanceNm(nodes[size_t(index)].lat, nodes[size_t(index)].lon, targetLat, targetLon);
                if (d < closestNm) {
                    // Creeping along a shore a few yards at a time is no gain.
                    if (d < gainedNm - kRouterMinGainNm) {
                        gainedNm = d;
                        lastGainMs = frontMs;
                    }
                    closestNm = d;
                    closest = index;
                }
            }
            if (m_context.land) {
                for (size_t sector = 0; sector < reachedNm.size(); ++sector)
                    if (sectorFarNm[sector] >= 0)
                        reachedNm[sector] = std::max(reachedNm[sector], std::sqrt(sectorFarNm[sector]));
                // the latest front at least shutInMs before this one
                while (reached.size() > 1 && reached[1].first <= frontMs - shutInMs)
                    reached.pop_front();
                const bool old = !reached.empty() && reached.front().first <= frontMs - shutInMs;
                for (size_t sector = 0; sector < reachedNm.size() && lastReachMs != frontMs; ++sector)
                    if (!old || reachedNm[sector] > reached.front().second[sector] + kRouterShutInGainNm)
                        lastReachMs = frontMs;
                reached.emplace_back(frontMs, reachedNm);
            }
            // Stalled short of the arrival harbour, the leg is searched on from its closest
            // point (leg()) rather than flooding the water about it for hours.
            const bool stalledInHarbour = nearArrival && closest != startIndex && frontMs - lastGainMs > harbourStallMs
                                          && m_harbours.nearHarbour(nodes[size_t(closest)].lat, nodes[size_t(closest)].lon)
                                          && closestNm < m_harbours.circleRadiusNm();
            if (frontMs - lastGainMs > stallMs || stalledInHarbour
                || (m_context.land && frontMs - std::max(lastGainMs, lastReachMs) > shutInMs)) {
                outcome.infeasible = true;
                outcome.end = closest;
                return arrivedElse(outcome);
            }
            // The fronts written are an isochrone interval apart, the shorter steps near a
            // coast drawn only at the interval's instants.
            if (frontMs - recordedMs >= m_dtMs - 1) {
                recordFront(outline, frontMs);
                recordedMs = frontMs;
            }
        }
        outcome.infeasible = true;
        outcome.end = closest;
        return arrivedElse(outcome);
    }

    /** The leg's target, on the sphere and on the plane tangent at the leg's start. */
    struct RouterTarget
    {
        double lat;
        double lon;
        double radiusNm;
        RouterPlane plane;
        double x;
        double y;

        RouterTarget(const RouterNode &start, double targetLat, double targetLon, double radius)
            : lat(targetLat), lon(targetLon), radiusNm(radius), plane(start.lat, start.lon),
              x(plane.east(targetLat, targetLon)), y(plane.north(targetLat))
        {
        }
    };

    /**
     * Whether a point could still arrive before `score` (an arrival's time and manoeuvres, as
     * ranked): straight at the target at the fastest the boat may go over the ground.
     */
    bool mayArriveBefore(const RouterNode &node, const RouterTarget &target, double score) const
    {
        const double toSailNm = std::max(0.0, routerDistanceNm(node.lat, node.lon, target.lat, target.lon) - target.radiusNm);
        const double fastestKn = m_fastestKn + (m_request.options.useCurrents ? node.currentKn : 0.0);
        return node.tMs + kRouterManoeuvreWeightMs * node.manoeuvres + toSailNm / fastestKn * 3'600'000.0 < score;
    }

    /** What one front's sectors keep of the points stepped to from it, and its arrival if any. */
    struct RouterSectors
    {
        bool outer;
        // Each sector keeps its point of the earliest arrival foreseen: its time, the time
        // still to go at the polar's best from there, and a little per manoeuvre.
        std::vector<RouterNode> best;
        std::vector<double> score;
        // With land about, each sector also keeps its point farthest from the leg's start:
        // the front's outer edge, which flows round a headland where the points closest to
        // the target stay pressed against its coast. Where a sector's best point was stepped
        // to from out at sea, nothing presses it, and the sector keeps it alone.
        std::vector<RouterNode> far;
        std::vector<double> farNm;
        std::vector<char> bestNearCoast;
        std::vector<double> bestFromStart;
        int arrival = -1;
        double arrivalScore = 0;
        bool anyWeather = false;

        explicit RouterSectors(bool withLand)
            : outer(withLand), best(kRouterSectors), score(kRouterSectors, -1), far(outer ? kRouterSectors : 0),
              farNm(outer ? kRouterSectors : 0, -1), bestNearCoast(outer ? kRouterSectors : 0, 0),
              bestFromStart(outer ? kRouterSectors : 0, 0)
        {
        }
    };

    /**
     * The earliest arrival each sector has foreseen and the farthest it has reached, over the
     * fronts so far; a point must reach out farther than a hundredth of a step to count.
     */
    struct RouterSeen
    {
        std::vector<double> score;
        std::vector<double> farNm;

        explicit RouterSeen(bool withLand)
            : score(withLand ? kRouterSectors : 0, std::numeric_limits<double>::infinity()), farNm(withLand ? kRouterSectors : 0, -1)
        {
        }
    };

    /**
     * The points one front point steps to, each heading's kept by its sector when it foresees
     * the sector's earliest arrival or, with land about, reaches farthest out; or the arrival
     * itself when the target lies within the step.
     */
    void expand(int index, const RouterTarget &target, RouterSectors &sectors)
    {
        const RouterPlane &plane = target.plane;
        const double targetX = target.x;
        const double targetY = target.y;
        const double targetLat = target.lat;
        const double targetLon = target.lon;
        const double radiusNm = target.radiusNm;
        const bool outer = sectors.outer;
        std::vector<RouterNode> &sectorBest = sectors.best;
        std::vector<double> &sectorScore = sectors.score;
        std::vector<RouterNode> &sectorFar = sectors.far;
        std::vector<double> &sectorFarNm = sectors.farNm;
        std::vector<char> &sectorBestNearCoast = sectors.bestNearCoast;
        std::vector<double> &sectorBestFromStart = sectors.bestFromStart;
        int &arrival = sectors.arrival;
        double &arrivalScore = sectors.arrivalScore;
        bool &anyWeather = sectors.anyWeather;
        const RouterNode node = nodes[size_t(index)];
        const std::optional<RouterWeatherSample> weather = m_context.weather->at(node.lat, node.lon, qint64(node.tMs));
        if (!weather)
            return;
        anyWeather = true;
        if (!withinLimits(*weather))
            return;
        const RouterStepWeather sw = stepWeather(node, *weather);
        if (!withinLimits(sw.mid))
            return;
        const RouterNode base = stepBase(index, sw.mid);
        m_wind = windAt(base.twsKn);
        findCoast(node, sw, *weather);
        const double lonDegPerNm = routerLonDegPerNm(std::cos(node.lat * kRouterDeg));
        const double tws = base.twsKn;
        const double twd = base.twdFromDeg;
        const double minSubStepMs = m_context.land && m_harbours.nearHarbour(node.lat, node.lon) ? kRouterMinHarbourSubStepMs
                                                                                                 : kRouterMinSubStepMs;
        const RouterBestVmg &vmg = vmgAt(tws);
        const RouterToGo &toGo = toGoAtNode(base, sw.mid, vmg);
        // Within the coast's band the steps are short (kRouterCoastStepMinutes).
        const double firstStepMs = m_coastBand ? m_coastStepMs : m_dtMs;
        steppedWhole = steppedWhole || !m_coastBand;

        // The arrival: the mark laid within the step, or within kRouterArrivalMinutes when the
        // step is shorter, straight or on one tack or gybe.
        const double distance = routerDistanceNm(node.lat, node.lon, targetLat, targetLon);
        const double arrivalMs = std::max(firstStepMs, double(kRouterArrivalMinutes) * 60'000.0);
        if (distance - radiusNm <= maxReachKn(sw.mid) * arrivalMs / 3'600'000.0) {
            const auto consider = [&](int end) {
                const double score = nodes[size_t(end)].tMs + kRouterManoeuvreWeightMs * nodes[size_t(end)].manoeuvres;
                if (arrival < 0 || score < arrivalScore) {
                    arrival = end;
                    arrivalScore = score;
                }
            };
            arrive(index, sw, targetLat, targetLon, radiusNm, arrivalMs, consider);
            m_wind = windAt(base.twsKn);
        }
        if (arrival >= 0) {
            // After an arrival, only a point whose time to go at the polar's best (the sectors'
            // own ranking) still foresees an earlier one steps on.
            const double x = plane.east(node.lat, node.lon);
            const double y = plane.north(node.lat);
            const int side = !node.moved || node.engine ? 0 : node.twaDeg > 0 ? 1 : -1;
            const double foreseen = node.tMs + node.owedMs + kRouterManoeuvreWeightMs * node.manoeuvres
                                    + toGo.ms(targetX - x, targetY - y, side);
            if (foreseen >= arrivalScore || !mayArriveBefore(node, target, arrivalScore))
                return;
        }
        // every 2°, kept from one point to the next, then this point's own
        std::vector<double> &headings = m_headings;
        if (headings.size() < 180) {
            headings.clear();
            for (int h = 0; h < 360; h += 2)
                headings.push_back(h);
        }
        headings.resize(180);
        for (double twa : {vmg.upwindTwaDeg, vmg.downwindTwaDeg}) {
            headings.push_back(routerNorm360(twd + twa));
            headings.push_back(routerNorm360(twd - twa));
        }
        if (sw.varies) {
            m_startBase = stepBase(index, *weather);
            m_startWind = m_polar.atWind(m_startBase.twsKn);
            // In a wind that shifts during the step, the headings that hold the best-VMG
            // angles at its start and at its end, the edges of what can be sailed.
            for (const double from : {weather->windFromDeg(), sw.end.windFromDeg()})
                for (double twa : {vmg.upwindTwaDeg, vmg.downwindTwaDeg}) {
                    headings.push_back(routerNorm360(from + twa));
                    headings.push_back(routerNorm360(from - twa));
                }
        }
        // Where the weather changes, the weather of the middle of the step on the heading tried.
        RouterWeatherSample middle;
        for (double heading : headings) {
            std::optional<RouterMotion> motion = motionOn(node, sw.mid, base, heading);
            if (!motion)
                continue;
            if (sw.varies) {
                motion = motionAlong(node, sw, *weather, heading, *motion, middle);
                if (!motion)
                    continue;
            }
            const double owedMs = node.owedMs + motion->penaltyMinutes * 60'000.0;
            for (double stepMs = firstStepMs;; stepMs /= 2) {
                const bool whole = stepMs == firstStepMs;
                if (!whole && stepMs - owedMs <= 0)
                    break;
                const double hours = std::max(0.0, stepMs - owedMs) / 3'600'000.0;
                double lat = 0;
                double lon = 0;
                routerStep(node.lat, node.lon, lonDegPerNm, motion->u, motion->v, hours, lat, lon);
                // Pruning compares points on the plane tangent at the leg's start: cheap, and
                // only ever used to rank points, never to time them. A point no sector keeps
                // is dropped before its zones and land are looked at.
                const double x = plane.east(lat, lon);
                const double y = plane.north(lat);
                const int manoeuvres = node.manoeuvres + (motion->manoeuvre != 0 ? 1 : 0);
                const int side = motion->engine ? 0 : motion->twaDeg > 0 ? 1 : -1;
                const double score = node.tMs + stepMs + std::max(0.0, owedMs - stepMs)
                                     + toGo.ms(targetX - x, targetY - y, side) + kRouterManoeuvreWeightMs * manoeuvres;
                const size_t sector = size_t(routerSector(x, y));
                const bool better = sectorScore[sector] < 0 || score < sectorScore[sector];
                const double fromStart = x * x + y * y;
                const bool farther = outer && fromStart > sectorFarNm[sector];
                if (!better && !farther)
                    break;
                if (crossesZone(node, lat, lon)) {
                    // Near the coast the step shortens until it fits.
                    if (stepMs / 2 < minSubStepMs)
                        break;
                    continue;
                }
                // The point is written where a sector keeps it, then copied only when it is
                // both the sector's best and its farthest.
                RouterNode &next = better ? sectorBest[sector] : sectorFar[sector];
                advance(sw.varies ? stepBase(index, middle) : base, *motion, next);
                next.lat = lat;
                next.lon = lon;
                next.tMs = node.tMs + stepMs;
                next.manoeuvres = manoeuvres;
                next.owedMs = std::max(0.0, owedMs - stepMs);
                if (better) {
                    sectorScore[sector] = score;
                    if (outer) {
                        sectorBestNearCoast[sector] = m_coastPressed;
                        sectorBestFromStart[sector] = fromStart;
                    }
                }
                if (farther) {
                    if (better)
                        sectorFar[sector] = next;
                    sectorFarNm[sector] = fromStart;
                }
                break;
            }
        }
    }

    /**
     * The next front from a front's sectors, and its outline as drawn: with land about its
     * outer edge, the isochrone proper.
     */
    void keepFront(RouterSectors &sectors, RouterSeen &seen, double creepNm, std::vector<int> &front,
                   std::vector<int> &outline)
    {
        const bool outer = sectors.outer;
        std::vector<RouterNode> &sectorBest = sectors.best;
        const std::vector<double> &sectorScore = sectors.score;
        std::vector<RouterNode> &sectorFar = sectors.far;
        const std::vector<double> &sectorFarNm = sectors.farNm;
        const std::vector<char> &sectorBestNearCoast = sectors.bestNearCoast;
        const std::vector<double> &sectorBestFromStart = sectors.bestFromStart;
        std::vector<double> &seenScore = seen.score;
        std::vector<double> &seenFarNm = seen.farNm;
        // The front drawn: with land about its outer edge, the isochrone proper.
        const auto keep = [&](RouterNode &node, bool drawn) {
            routerSetGround(node);
            nodes.push_back(node);
            front.push_back(int(nodes.size()) - 1);
            if (drawn)
                outline.push_back(front.back());
        };
        for (size_t sector = 0; sector < sectorBest.size(); ++sector)
            if (sectorScore[sector] >= 0) {
                if (outer && sectorBestNearCoast[sector]) {
                    // Against the coast, a sector's points that neither foresee an earlier
                    // arrival nor reach farther out than its points of the fronts before are
                    // pressed against the shore where those were, and are dropped: nothing
                    // comes of sailing them on.
                    const double farNm = std::sqrt(sectorFarNm[sector]);
                    const double bestNm = std::sqrt(sectorBestFromStart[sector]);
                    const bool bestGains = sectorScore[sector] < seenScore[sector] || bestNm > seenFarNm[sector] + creepNm;
                    const bool farGains = farNm > seenFarNm[sector] + creepNm;
                    seenScore[sector] = std::min(seenScore[sector], sectorScore[sector]);
                    seenFarNm[sector] = std::max(seenFarNm[sector], farNm);
                    const bool same = sectorFar[sector].lat == sectorBest[sector].lat && sectorFar[sector].lon == sectorBest[sector].lon;
                    if (farGains && !same)
                        keep(sectorFar[sector], true);
                    if (bestGains)
                        keep(sectorBest[sector], same || !farGains);
                    continue;
                }
                keep(sectorBest[sector], true);
            }
    }

    /** The weather of a step half-way through it and at its end, and how it changes about the node. */
    struct RouterStepWeather
    {
        RouterWeatherSample mid;
        RouterWeatherSample end;
        /** Knots per mile east and north of the wind's and current's components. */
        std::array<double, 4> perEast{};
        std::array<double, 4> perNorth{};
        bool varies = false;

        [[nodiscard]] RouterWeatherSample shifted(const RouterWeatherSample &at, double eastNm, double northNm) const
        {
            RouterWeatherSample w = at;
            w.windU += perEast[0] * eastNm + perNorth[0] * northNm;
            w.windV += perEast[1] * eastNm + perNorth[1] * northNm;
            w.currentU += perEast[2] * eastNm + perNorth[2] * northNm;
            w.currentV += perEast[3] * eastNm + perNorth[3] * northNm;
            return w;
        }
    };

    /**
     * The weather a step from `node` sails in: read at its middle instant, and where wind or
     * current change across the step by more than kRouterUniformKn (in time, or in space on
     * their slope about the node), read again along each heading (motionAlong).
     */
    RouterStepWeather stepWeather(const RouterNode &node, const RouterWeatherSample &atStart) const
    {
        RouterStepWeather sw;
        const qint64 midMs = qint64(node.tMs + m_dtMs / 2);
        sw.mid = m_context.weather->at(node.lat, node.lon, midMs).value_or(atStart);
        sw.end = m_context.weather->at(node.lat, node.lon, qint64(node.tMs + m_dtMs)).value_or(sw.mid);
        const auto components = [](const RouterWeatherSample &w) {
            return std::array<double, 4>{w.windU, w.windV, w.currentU, w.currentV};
        };
        const std::array<double, 4> here = components(sw.mid);
        // How far wind and current part from the middle's across the step, in knots.
        double wind = 0;
        double current = 0;
        for (const RouterWeatherSample &w : {atStart, sw.end}) {
            wind = std::max(wind, std::hypot(w.windU - sw.mid.windU, w.windV - sw.mid.windV));
            current = std::max(current, std::hypot(w.currentU - sw.mid.currentU, w.currentV - sw.mid.currentV));
        }
        const double reachNm = std::max(0.05, 3.0 * m_dtMs / 3'600'000.0);
        const double cosLat = std::max(1e-6, std::cos(node.lat * kRouterDeg));
        const std::optional<RouterWeatherSample> east =
            m_context.weather->at(node.lat, routerNorm180(node.lon + reachNm * kRouterDegPerNm / cosLat), midMs);
        const std::optional<RouterWeatherSample> north =
            node.lat + reachNm * kRouterDegPerNm <= 90 ? m_context.weather->at(node.lat + reachNm * kRouterDegPerNm, node.lon, midMs)
                                                       : std::nullopt;
        if (east && north) {
            const std::array<double, 4> e = components(*east);
            const std::array<double, 4> n = components(*north);
            for (size_t i = 0; i < 4; ++i) {
                sw.perEast[i] = (e[i] - here[i]) / reachNm;
                sw.perNorth[i] = (n[i] - here[i]) / reachNm;
            }
            // The farthest a step's end lies from its node: a step at the polar's best.
            const double endNm = maxReachKn(sw.mid) * m_dtMs / 3'600'000.0;
            wind = std::max(wind, endNm * (std::hypot(sw.perEast[0], sw.perNorth[0]) + std::hypot(sw.perEast[1], sw.perNorth[1])));
            current = std::max(current, endNm * (std::hypot(sw.perEast[2], sw.perNorth[2]) + std::hypot(sw.perEast[3], sw.perNorth[3])));
        }
        // A shift of the wind by a radian moves its vector by its speed.
        sw.varies = wind > kRouterUniformRad * std::max(2.0, sw.mid.windKn()) || current > kRouterUniformKn;
        return sw;
    }

    /**
     * How the boat goes on `heading` through a step whose weather changes: the wind and current
     * read where the boat is at the step's start, middle and end; the speed through the water
     * theirs by Simpson's rule; none when any of the three cannot be sailed (a heading that the
     * wind heads into the no-go zone half-way is not held through the step). `middle` becomes the
     * weather of the step's middle.
     */
    std::optional<RouterMotion> motionAlong(const RouterNode &node, const RouterStepWeather &sw,
                                            const RouterWeatherSample &atStart, double heading, const RouterMotion &first,
                                            RouterWeatherSample &middle)
    {
        const double stepH = m_dtMs / 3'600'000.0;
        const RouterPolarAtWind atNode = m_wind;
        // At its start the step sails in the node's own weather, worked out once for all headings.
        m_wind = m_startWind;
        const std::optional<RouterMotion> atFirst = motionOn(node, atStart, m_startBase, heading);
        const std::array<RouterWeatherSample, 2> samples{sw.shifted(sw.mid, first.u * stepH / 2, first.v * stepH / 2),
                                                         sw.shifted(sw.end, first.u * stepH, first.v * stepH)};
        std::array<std::optional<RouterMotion>, 2> motions;
        for (size_t k = 0; k < 2 && atFirst; ++k) {
            // The wind alone decides the motion; the rest of the weather is the middle's, below.
            RouterNode wind;
            wind.twsKn = samples[k].windKn();
            if (!withinLimits(samples[k], wind.twsKn)) {
                m_wind = atNode;
                return std::nullopt;
            }
            wind.twdFromDeg = samples[k].windFromDeg();
            m_wind = m_polar.atWind(wind.twsKn, false);
            motions[k] = motionOn(node, samples[k], wind, heading);
        }
        m_wind = atNode;
        if (!atFirst || !motions[0] || !motions[1] || atFirst->engine != motions[0]->engine
            || motions[0]->engine != motions[1]->engine)
            return std::nullopt;
        RouterMotion motion = *motions[0];
        if (!motion.engine) {
            motion.stwKn = (atFirst->stwKn + 4 * motions[0]->stwKn + motions[1]->stwKn) / 6;
            const RouterSinCos trig = routerSinCos(heading);
            motion.u = motion.stwKn * trig.sine;
            motion.v = motion.stwKn * trig.cosine;
            if (m_request.options.useCurrents) {
                motion.u += samples[0].currentU;
                motion.v += samples[0].currentV;
            }
        }
        middle = samples[0];
        return motion;
    }

    /** The fastest the boat can go over the ground here, sailing or motoring. */
    double maxReachKn(const RouterWeatherSample &w) const
    {
        return m_fastestKn + (m_request.options.useCurrents ? std::hypot(w.currentU, w.currentV) : 0.0);
    }

    /** The time still to go from a point to the target at the polar's best in one wind. */
    struct RouterToGo
    {
        double fromX = 0;
        double fromY = 1;
        double cosUp = 1;
        double cosDown = -1;
        double upKn = 0;
        double downKn = 0;
        double motorKn = 0;
        double engineStartKn = 0;
        double waveFactor = 1;
        double sinUp = 0;
        double sinDown = 0;
        double tackH = 0;
        double gybeH = 0;
        /** The polar's speed between the best-VMG angles, at even steps of their cosine. */
        static constexpr int kReachSteps = 64;
        std::array<double, kReachSteps + 1> reachKn{};
        double reachStep = 1;
        double perReachStep = 1;

        /**
         * The hours of a beat or a run to where the boards lead `up` along the wind and `across`
         * it, and one manoeuvre's penalty when the board the boat is not on (`side`, the sign of
         * its wind angle; 0 none) must be sailed too.
         */
        static double boards(double up, double across, double vmgKn, double sine, double cosine, int side, double penaltyH)
        {
            const double hours = up / vmgKn;
            if (side == 0 || penaltyH <= 0 || sine <= 0)
                return hours;
            const double other = (hours + side * across * cosine / (vmgKn * sine)) / 2;
            return hours + (other > 1e-4 ? penaltyH : 0.0);
        }

        /** In milliseconds, for a target `dx` east and `dy` north, the boat on `side`. */
        [[nodiscard, gnu::always_inline]] double ms(double dx, double dy, int side) const
        {
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < 1e-9)
                return 0;
            const double c = (dx * fromX + dy * fromY) / d;
            // Across the wind, positive to the right of where it comes from.
            const double across = dx * fromY - dy * fromX;
            double direct = 0;
            double hours = std::numeric_limits<double>::infinity();
            if (c >= cosUp) {
                if (upKn > 0)
                    hours = boards(d * c, across, upKn, sinUp, cosUp, side, tackH);
            } else if (c <= cosDown) {
                if (downKn > 0)
                    hours = boards(-d * c, across, downKn, sinDown, -cosDown, side, gybeH);
            } else {
                const double at = std::clamp((c - cosDown) * perReachStep, 0.0, double(kReachSteps) - 1e-9);
                const int i = int(at);
                direct = reachKn[size_t(i)] + (at - i) * (reachKn[size_t(i) + 1] - reachKn[size_t(i)]);
                if (direct > 0)
                    hours = d / direct;
                // Straight there on the other tack or gybe: its penalty first. A heading to the
                // right of the wind has the wind on the port side.
                const int there = across > 0 ? -1 : 1;
                if (side != 0 && there != side)
                    hours += c > 0 ? tackH : gybeH;
            }
            if (motorKn > 0 && direct < engineStartKn)
                hours = std::min(hours, d / motorKn);
            return std::isfinite(hours) ? hours * 3'600'000.0 : 1e15;
        }
    };

    /**
     * The polar at a point's wind, its best-VMG angles and its time still to go, as the point
     * before's when its wind and waves are the same to the last bit (everywhere, in a constant
     * wind): they are worked out once for every point of a front.
     */
    const RouterPolarAtWind &windAt(double tws)
    {
        if (!m_nodeWind || std::bit_cast<quint64>(tws) != std::bit_cast<quint64>(m_nodeWindTws)) {
            m_nodeWind = m_polar.atWind(tws);
            m_nodeWindTws = tws;
        }
        return *m_nodeWind;
    }

    const RouterBestVmg &vmgAt(double tws)
    {
        if (!m_nodeVmg || std::bit_cast<quint64>(tws) != std::bit_cast<quint64>(m_nodeVmgTws)) {
            m_nodeVmg = RouterPolars::bestVmg(m_polar, tws, m_minTwa, m_maxTwa);
            m_nodeVmgTws = tws;
            m_nodeToGo.reset();
        }
        return *m_nodeVmg;
    }

    /** toGoAt() for the point stepped from, m_wind its wind's polar and `vmg` vmgAt()'s. */
    const RouterToGo &toGoAtNode(const RouterNode &base, const RouterWeatherSample &w, const RouterBestVmg &vmg)
    {
        const std::array<quint64, 3> key{std::bit_cast<quint64>(base.twsKn), std::bit_cast<quint64>(base.twdFromDeg),
                                         std::bit_cast<quint64>(waveFactor(w))};
        if (!m_nodeToGo || key != m_nodeToGoKey) {
            m_nodeToGo = toGoAt(base, w, vmg);
            m_nodeToGoKey = key;
        }
        return *m_nodeToGo;
    }

    RouterToGo toGoAt(const RouterNode &base, const RouterWeatherSample &w, const RouterBestVmg &vmg) const
    {
        RouterToGo toGo;
        toGo.fromX = std::sin(base.twdFromDeg * kRouterDeg);
        toGo.fromY = std::cos(base.twdFromDeg * kRouterDeg);
        toGo.waveFactor = waveFactor(w);
        toGo.cosUp = std::cos(vmg.upwindTwaDeg * kRouterDeg);
        toGo.cosDown = std::cos(vmg.downwindTwaDeg * kRouterDeg);
        toGo.upKn = vmg.upwindVmgKn * toGo.waveFactor;
        toGo.downKn = vmg.downwindVmgKn * toGo.waveFactor;
        toGo.sinUp = std::sin(vmg.upwindTwaDeg * kRouterDeg);
        toGo.sinDown = std::sin(vmg.downwindTwaDeg * kRouterDeg);
        toGo.tackH = m_request.options.tackPenaltyMinutes.value_or(0) / 60.0;
        toGo.gybeH = m_request.options.gybePenaltyMinutes.value_or(0) / 60.0;
        if (m_engineAllowed) {
            toGo.motorKn = m_motorSpeedKn * toGo.waveFactor;
            toGo.engineStartKn = m_request.options.engineStartSpeedKn;
        }
        toGo.reachStep = std::max(1e-9, (toGo.cosUp - toGo.cosDown) / RouterToGo::kReachSteps);
        toGo.perReachStep = 1 / toGo.reachStep;
        for (int i = 0; i <= RouterToGo::kReachSteps; ++i)
            toGo.reachKn[size_t(i)] = m_wind.speedKn(routerAcosDeg(toGo.cosDown + i * toGo.reachStep)) * toGo.waveFactor;
        return toGo;
    }

    /**
     * The ways to lay the target from the node at `index` within one step, each added to the
     * nodes and handed to `consider`: straight at it, or on the tack or gybe the boat is on
     * and then the other, at the best-VMG angles. Each reads the weather half-way along it.
     */
    template<typename Consider>
    void arrive(int index, const RouterStepWeather &sw, double targetLat, double targetLon, double radiusNm, double withinMs,
                Consider consider)
    {
        const RouterNode node = nodes[size_t(index)];
        const double bearing = NavMath::initialBearing(node.lat, node.lon, targetLat, targetLon);
        const double distance = routerDistanceNm(node.lat, node.lon, targetLat, targetLon);
        const double toSail = std::max(0.0, distance - radiusNm);
        double endLat = targetLat;
        double endLon = targetLon;
        if (radiusNm > 0)
            routerMove(node.lat, node.lon, bearing, toSail, endLat, endLon);
        // The weather half-way to the target, half-way through the time it takes.
        RouterWeatherSample w = sw.mid;
        for (int pass = 0; pass < 2; ++pass) {
            const RouterNode base = stepBase(index, w);
            m_wind = m_polar.atWind(base.twsKn);
            const std::optional<std::pair<double, RouterMotion>> direct = towards(node, w, base, bearing);
            double takesMs = -1;
            if (direct) {
                const auto &[along, motion] = *direct;
                takesMs = toSail / along * 3'600'000.0 + node.owedMs + motion.penaltyMinutes * 60'000.0;
            }
            const RouterBestVmg vmg = RouterPolars::bestVmg(m_polar, base.twsKn, m_minTwa, m_maxTwa);
            const double cosLat = std::max(1e-6, std::cos(node.lat * kRouterDeg));
            const double dx = routerNorm180(endLon - node.lon) * cosLat / kRouterDegPerNm;
            const double dy = (endLat - node.lat) / kRouterDegPerNm;
            // The two boards of a beat or a run towards the target, the boat's own first.
            const double c = toSail > 0 ? (dx * std::sin(base.twdFromDeg * kRouterDeg) + dy * std::cos(base.twdFromDeg * kRouterDeg)) / toSail : 0;
            std::optional<double> angle;
            if (c >= std::cos(vmg.upwindTwaDeg * kRouterDeg))
                angle = vmg.upwindTwaDeg;
            else if (c <= std::cos(vmg.downwindTwaDeg * kRouterDeg))
                angle = vmg.downwindTwaDeg;
            struct Boards
            {
                RouterMotion first;
                RouterMotion second;
                double firstH = 0;
                double secondH = 0;
                double takesMs = 0;
            };
            std::optional<Boards> boards;
            if (angle) {
                const double side = node.moved && !node.engine && node.twaDeg < 0 ? -1.0 : 1.0;
                const std::optional<RouterMotion> first = motionOn(node, w, base, routerNorm360(base.twdFromDeg - side * *angle));
                if (first && !first->engine) {
                    RouterNode turn = advance(base, *first);
                    const std::optional<RouterMotion> second = motionOn(turn, w, base, routerNorm360(base.twdFromDeg + side * *angle));
                    if (second && !second->engine) {
                        const double det = first->u * second->v - first->v * second->u;
                        if (std::abs(det) > 1e-9) {
                            const double a = (dx * second->v - dy * second->u) / det;
                            const double b = (first->u * dy - first->v * dx) / det;
                            if (a > 0 && b > 0) {
                                const double ms = (a + b) * 3'600'000.0 + node.owedMs + (first->penaltyMinutes + second->penaltyMinutes) * 60'000.0;
                                boards = Boards{*first, *second, a, b, ms};
                            }
                        }
                    }
                }
            }
            const double best = boards && (takesMs < 0 || boards->takesMs + kRouterManoeuvreWeightMs < takesMs) ? boards->takesMs : takesMs;
            if (best < 0 || best > withinMs * 1.05)
                return;
            if (pass == 0) {
                // Read the weather again at the middle of that way, in place and time.
                const qint64 midMs = qint64(node.tMs + best / 2);
                double midLat = 0;
                double midLon = 0;
                routerMove(node.lat, node.lon, bearing, toSail / 2, midLat, midLon);
                if (const std::optional<RouterWeatherSample> there = m_context.weather->at(midLat, midLon, midMs))
                    w = *there;
                continue;
            }
            if (best > withinMs)
                return;
            if (!boards || best == takesMs) {
                const auto &[along, motion] = *direct;
                RouterNode end = advance(base, motion);
                routerSetGround(end);
                end.lat = endLat;
                end.lon = endLon;
                end.tMs = node.tMs + takesMs;
                end.manoeuvres = node.manoeuvres + (motion.manoeuvre != 0 ? 1 : 0);
                if (!crossesZone(node, end)) {
                    nodes.push_back(end);
                    consider(int(nodes.size()) - 1);
                }
                return;
            }
            RouterNode turn = advance(base, boards->first);
            routerStep(node.lat, node.lon, routerLonDegPerNm(cosLat), boards->first.u, boards->first.v, boards->firstH, turn.lat,
                       turn.lon);
            turn.tMs = node.tMs + node.owedMs + boards->first.penaltyMinutes * 60'000.0 + boards->firstH * 3'600'000.0;
            turn.manoeuvres = node.manoeuvres + (boards->first.manoeuvre != 0 ? 1 : 0);
            routerSetGround(turn);
            RouterNode end = advance(base, boards->second);
            end.lat = endLat;
            end.lon = endLon;
            end.tMs = node.tMs + boards->takesMs;
            end.manoeuvres = turn.manoeuvres + (boards->second.manoeuvre != 0 ? 1 : 0);
            routerSetGround(end);
            if (crossesZone(node, turn) || crossesZone(turn, end))
                return;
            nodes.push_back(turn);
            end.parent = int(nodes.size()) - 1;
            nodes.push_back(end);
            consider(int(nodes.size()) - 1);
            return;
        }
    }

    bool stopped() const
    {
        if (nodes.size() >= m_context.maxPoints)
            return true;
        if (m_context.cancel && m_context.cancel->load(std::memory_order_relaxed))
            return true;
        return m_context.deadline && std::chrono::steady_clock::now() >= *m_context.deadline;
    }

    bool withinLimits(const RouterWeatherSample &w) const { return withinLimits(w, w.windKn()); }

    /** withinLimits, the wind's speed already known. */
    bool withinLimits(const RouterWeatherSample &w, double windKn) const
    {
        const RoutingConstraints &c = m_request.constraints;
        return windKn <= c.maxWindKn && w.gustKn <= c.maxGustKn
               && (!m_request.options.useWaves || w.waveM <= c.maxWaveM);
    }

    double waveFactor(const RouterWeatherSample &w) const
    {
        if (!m_request.options.useWaves)
            return 1.0;
        return 1.0 - std::clamp(0.04 * (w.waveM - 1.0), 0.0, 0.4);
    }

    /** How the boat goes on `heading` from `node`, or none when it cannot. */
    std::optional<RouterMotion> motionOn(const RouterNode &node, const RouterWeatherSample &w, const RouterNode &here,
                                         double heading) const
    {
        const RoutingOptions &o = m_request.options;
        RouterMotion motion;
        const double tws = here.twsKn;
        motion.twaDeg = routerNorm180(here.twdFromDeg - heading);
        const double angle = std::abs(motion.twaDeg);
        if (angle >= m_minTwa && angle <= m_maxTwa) {
            bool sailable = true;
            if (o.sailConfigurationEnabled && !o.sails.empty()) {
                sailable = false;
                for (size_t i = 0; i < o.sails.size(); ++i) {
                    const RtSailConfiguration &s = o.sails[i];
                    if (angle >= s.minTwaDeg && angle <= s.maxTwaDeg && tws >= s.minTwsKn && tws <= s.maxTwsKn) {
                        motion.sail = int(i);
                        sailable = true;
                        break;
                    }
                }
            }
            if (sailable)
                motion.stwKn = m_wind.speedKn(angle) * waveFactor(w);
        }
        if (m_engineAllowed && motion.stwKn < o.engineStartSpeedKn) {
            motion.engine = true;
            motion.sail = -1;
            motion.stwKn = m_motorSpeedKn * waveFactor(w);
        }
        if (!(motion.stwKn > 0))
            return std::nullopt;
        if (!motion.engine && node.moved && !node.engine && (node.twaDeg > 0) != (motion.twaDeg > 0)) {
            // Through the wind when the two angles add up to less than half a turn, else through the stern.
            motion.manoeuvre = std::abs(node.twaDeg) + angle < 180 ? 1 : 2;
            motion.penaltyMinutes += (motion.manoeuvre == 1 ? o.tackPenaltyMinutes : o.gybePenaltyMinutes).value_or(0);
        }
        if (!motion.engine && node.moved && !node.engine && motion.sail != node.sail)
            motion.penaltyMinutes += o.sailChangePenaltyMinutes.value_or(0);
        motion.headingDeg = heading;
        const RouterSinCos trig = routerSinCos(heading);
        motion.u = motion.stwKn * trig.sine;
        motion.v = motion.stwKn * trig.cosine;
        if (o.useCurrents) {
            motion.u += w.currentU;
            motion.v += w.currentV;
        }
        return motion;
    }

    /** The heading whose course over ground is `bearing`, its speed along it and its motion. */
    std::optional<std::pair<double, RouterMotion>> towards(const RouterNode &node, const RouterWeatherSample &w,
                                                           const RouterNode &here, double bearing) const
    {
        const double b = bearing * kRouterDeg;
        const bool current = m_request.options.useCurrents;
        const double cross = current ? w.currentU * std::cos(b) - w.currentV * std::sin(b) : 0.0;
        double heading = bearing;
        std::optional<RouterMotion> motion;
        for (int i = 0; i < 3; ++i) {
            motion = motionOn(node, w, here, heading);
            if (!motion || std::abs(cross) >= motion->stwKn)
                return std::nullopt;
            heading = routerNorm360(bearing - std::asin(cross / motion->stwKn) / kRouterDeg);
        }
        motion = motionOn(node, w, here, heading);
        if (!motion)
            return std::nullopt;
        const double along = motion->u * std::sin(b) + motion->v * std::cos(b);
        if (!(along > 0))
            return std::nullopt;
        return std::pair{along, *motion};
    }

    /** The weather of a step from `index` at `w`, worked out once for all its headings. */
    static RouterNode stepBase(int index, const RouterWeatherSample &w)
    {
        RouterNode base;
        base.parent = index;
        base.moved = true;
        base.twsKn = w.windKn();
        base.twdFromDeg = w.windFromDeg();
        base.gustKn = w.gustKn;
        base.waveM = w.waveM;
        base.currentKn = w.currentKn();
        base.currentToDeg = w.currentToDeg();
        return base;
    }

    /** The node a motion leads to from `base`, its course and speed over ground still to set. */
    static RouterNode advance(const RouterNode &base, const RouterMotion &motion)
    {
        RouterNode next;
        advance(base, motion, next);
        return next;
    }

    /** advance(), written into `next`. */
    static void advance(const RouterNode &base, const RouterMotion &motion, RouterNode &next)
    {
        next = base;
        next.headingDeg = motion.headingDeg;
        next.u = motion.u;
        next.v = motion.v;
        next.stwKn = motion.stwKn;
        next.twaDeg = motion.twaDeg;
        next.engine = motion.engine;
        next.sail = motion.sail;
        next.manoeuvre = motion.manoeuvre;
    }

    /**
     * How far the nearest coast lies from `node`, looked for within the farthest a step or an
     * arrival from it can go (kRouterArrivalMinutes at least), the coast margin added: when none
     * lies within, no step from it can come near land, and a step that keeps within that distance
     * less the margin of the node cannot either. The reach is taken a quarter longer than the
     * fastest the boat may go over the ground in the strongest current about the step. The coast
     * is looked for as far as the band of short steps too (kRouterCoastBandMinutes, at the same
     * speed), when they are short.
     */
    void findCoast(const RouterNode &node, const RouterStepWeather &sw, const RouterWeatherSample &atStart)
    {
        m_coastNode = {node.lat, node.lon};
        if (!m_context.land) {
            m_coastNear = false;
            m_coastPressed = false;
            m_coastBand = false;
            return;
        }
        m_coastCosLat = std::cos(m_coastNode.lat * kRouterDeg);
        m_coastStart = RouterLand::start(node.lat, node.lon);
        m_coastMarginFrom = m_harbours.marginFromNm(node.lat, node.lon);
        double currentKn = 0;
        if (m_request.options.useCurrents) {
            for (const RouterWeatherSample *w : {&atStart, &sw.mid, &sw.end})
                currentKn = std::max(currentKn, std::hypot(w->currentU, w->currentV));
            const double endNm = (m_fastestKn + currentKn) * m_dtMs / 3'600'000.0;
            currentKn += endNm * (std::hypot(sw.perEast[2], sw.perNorth[2]) + std::hypot(sw.perEast[3], sw.perNorth[3]));
        }
        const double perMsNm = 1.25 * (m_fastestKn + currentKn) / 3'600'000.0;
        const double bufferNm = m_request.constraints.coastBufferNm;
        // A step or an arrival (as far as kRouterArrivalMinutes) may reach this far.
        const double pressedNm = perMsNm * double(kRouterArrivalMinutes) * 60'000.0 + bufferNm;
        const double reachNm = std::max(perMsNm * m_dtMs + bufferNm, pressedNm);
        const double bandNm = m_coastStepMs < m_dtMs ? perMsNm * double(kRouterCoastBandMinutes) * 60'000.0 + bufferNm : 0.0;
        m_coastNm = m_context.land->coastDistanceNm(m_coastStart, std::max(reachNm, bandNm));
        m_coastNear = m_coastNm < reachNm;
        m_coastPressed = m_coastNm < pressedNm;
        m_coastBand = m_coastNm < bandNm;
    }

    bool crossesZone(const RouterNode &from, const RouterNode &to) const { return crossesZone(from, to.lat, to.lon); }

    /** Whether the step from `from` to (`toLat`, `toLon`) meets the coast's margin or an exclusion zone. */
    bool crossesZone(const RouterNode &from, double toLat, double toLon) const
    {
        if (m_context.land && m_coastNear) {
            // Most steps start from the point being stepped from (findCoast), whose share of the
            // margin and place on the coast's plane are worked out once.
            const bool fromCoastNode = from.lat == m_coastNode.lat && from.lon == m_coastNode.lon;
            const double margin = m_harbours.marginToNm(
                fromCoastNode ? m_coastMarginFrom : m_harbours.marginFromNm(from.lat, from.lon), toLat, toLon);
            // Every point of the step lies within the farther of its ends from the node; with the
            // margin, still short of the nearest coast (less a fiftieth, for the plane's scale
            // changing across the step), it cannot come near it.
            const double cosLat = m_coastCosLat;
            const auto east = [&](double lon) { return routerNorm180(lon - m_coastNode.lon) * cosLat / kRouterDegPerNm; };
            const auto north = [&](double lat) { return (lat - m_coastNode.lat) / kRouterDegPerNm; };
            // The node itself lies at 0 from itself.
            const double fromNm = fromCoastNode ? 0.0 : std::hypot(north(from.lat), east(from.lon));
            const double toEast = east(toLon);
            const double toNorth = north(toLat);
            const double limitNm = 0.98 * m_coastNm;
            // hypot() is slow and the plain root within a few units of its last place: that
            // settles the test but for ends at the limit to a billionth, which hypot() settles.
            const double roughNm = std::max(fromNm, std::sqrt(toEast * toEast + toNorth * toNorth)) + margin;
            const double guardNm = 1e-9 * (roughNm + limitNm);
            bool skip = roughNm < limitNm - guardNm;
            if (!skip && roughNm <= limitNm + guardNm)
                skip = std::max(fromNm, std::hypot(toNorth, toEast)) + margin < limitNm;
            if (!skip) {
                const bool clear = fromCoastNode ? m_context.land->clear(m_coastStart, toLat, toLon, margin)
                                                 : m_context.land->clear(from.lat, from.lon, toLat, toLon, margin);
                if (!clear)
                    return true;
            }
        }
        if (m_zones.empty())
            return false;
        const RouterXY a{from.lon, from.lat};
        const RouterXY b{toLon, toLat};
        for (const RouterZone &zone : m_zones)
            if (zone.crossedBy(a, b))
                return true;
        return false;
    }

    /** A front as written, at its latest point's instant. */
    void recordFront(const std::vector<int> &front, double frontMs)
    {
        RtRouteIsochrone isochrone;
        isochrone.time = RtISO8601::string(qint64(std::llround(frontMs)));
        std::vector<RtIsochroneVector> vectors;
        for (size_t i = 0; i < front.size(); ++i) {
            const RouterNode &n = nodes[size_t(front[i])];
            isochrone.points.push_back({n.lon, n.lat});
            if (i % 10 == 0) {
                RtIsochroneVector vector;
                vector.lat = n.lat;
                vector.lon = n.lon;
                vector.twsKn = n.twsKn;
                vector.twdFromDeg = n.twdFromDeg;
                if (m_request.options.useCurrents) {
                    vector.currentKn = n.currentKn;
                    vector.currentDirectionToDeg = n.currentToDeg;
                }
                vectors.push_back(vector);
            }
        }
        isochrone.vectors = std::move(vectors);
        fronts.push_back(std::move(isochrone));
    }

    const RoutingRequest &m_request;
    const RouterContext &m_context;
    const RouterPolar &m_polar;
    double m_motorSpeedKn;
    std::vector<RouterZone> m_zones;
    bool m_engineAllowed;
    double m_minTwa = 0;
    double m_maxTwa = 180;
    double m_dtMs = 0;
    /** The longest step from a point within the coast's band (kRouterCoastStepMinutes). */
    double m_coastStepMs = 0;
    /** The fastest through the water the boat may go, sailing or motoring, with a margin. */
    double m_fastestKn = 0;
    /** The harbours left and reached, about which the coast margin narrows. */
    const RouterHarbours &m_harbours;
    /** The polar at the wind of the point being stepped from. */
    RouterPolarAtWind m_wind;
    /** The last point's polar at its wind, best VMG and time to go, and what they were worked out for (windAt, vmgAt, toGoAtNode). */
    std::optional<RouterPolarAtWind> m_nodeWind;
    double m_nodeWindTws = 0;
    std::optional<RouterBestVmg> m_nodeVmg;
    double m_nodeVmgTws = 0;
    std::optional<RouterToGo> m_nodeToGo;
    std::array<quint64, 3> m_nodeToGoKey{};
    /** In a step whose weather changes, the weather and polar at its start (motionAlong). */
    RouterNode m_startBase;
    RouterPolarAtWind m_startWind;
    /** Whether a coast lies within a step of the point being stepped from, that point and how far the coast is (findCoast). */
    bool m_coastNear = true;
    /** Whether it lies within kRouterArrivalMinutes, near enough for a sector's points to be pressed against it. */
    bool m_coastPressed = true;
    /** Whether that coast lies within the band whose steps are short (kRouterCoastBandMinutes). */
    bool m_coastBand = true;
    RouterLandPoint m_coastNode;
    double m_coastNm = 0;
    /** That point's cosine of latitude, place on the land's plane and share of the coast margin (crossesZone). */
    double m_coastCosLat = 1;
    RouterLandStart m_coastStart;
    double m_coastMarginFrom = 0;
    std::vector<double> m_headings;
};

} // namespace

RouterSailing routerSail(const RoutingRequest &request, const RouterContext &context, const RouterPolar &polar,
                         double motorSpeedKn, const std::vector<RouterZone> &zones, bool engineAllowed,
                         qint64 departureMs, const std::vector<RouteWaypoint> &passages, const RouterHarbours &harbours,
                         bool shortNearCoast)
{
    RouterSearch search(request, context, polar, motorSpeedKn, zones, engineAllowed, harbours, shortNearCoast);
    RouterSailing sailing;
    RouterNode start;
    start.lat = request.origin.lat;
    start.lon = request.origin.lon;
    start.tMs = double(departureMs);
    search.nodes.push_back(start);
    int at = 0;
    RouterLegOutcome outcome;
    for (size_t leg = 0; leg <= passages.size(); ++leg) {
        const bool last = leg == passages.size();
        const double lat = last ? request.destination.lat : passages[leg].lat;
        const double lon = last ? request.destination.lon : passages[leg].lon;
        const double radius = last ? 0.0 : RoutingVocabulary::waypointRadiusNm(passages[leg]);
        outcome = search.leg(at, lat, lon, radius);
        at = outcome.end;
        if (!outcome.arrived)
            break;
        if (!last) {
            const RouterNode &n = search.nodes[size_t(at)];
            RtWaypointPassage passage;
            passage.lat = lat;
            passage.lon = lon;
            if (!passages[leg].name.isEmpty())
                passage.name = passages[leg].name;
            passage.kind = passages[leg].kind;
            passage.radiusNm = radius;
            passage.closestApproachNm = routerDistanceNm(n.lat, n.lon, lat, lon);
            passage.time = routerTime(n.tMs);
            sailing.passed.push_back(passage);
        }
    }
    sailing.outcome = outcome;
    sailing.nodes = std::move(search.nodes);
    sailing.fronts = std::move(search.fronts);
    sailing.steppedWhole = search.steppedWhole;
    return sailing;
}
