#include "Routing/Router/WeatherRouter.h"

#include "Navigation/NavMath.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/RoutingVocabulary.h"
#include "Routing/RoutingWire.h"
#include "Routing/RtISO8601.h"

#include <QtCore/QCryptographicHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <numbers>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr double kRouterDeg = std::numbers::pi / 180.0;
constexpr int kRouterSectors = 360;
constexpr int kRouterMaxPassagePoints = 100;
constexpr qint64 kRouterMaxIntervalMinutes = 1440;
constexpr size_t kRouterMaxWrittenFronts = 400;
constexpr double kRouterMinDistanceNm = 0.05;
constexpr double kRouterMaxDistanceNm = 6000;
/** The widest coast margin asked, the planner's own bound. */
constexpr double kRouterMaxCoastBufferNm = 50;
// A start or an arrival on land moves to the nearest water within this distance (a harbour's
// basin), looked for on rings this far apart.
constexpr double kRouterEndpointReachNm = 0.5;
constexpr double kRouterEndpointRingNm = 0.01;
/** A leg that has come no closer to its target for this long is taken as shut in. */
constexpr double kRouterStallHours = 48;
/**
 * With land about, a leg whose front has come no closer to its target, and in no direction
 * reached farther from its start than kRouterShutInGainNm beyond where it was, for this long is
 * shut in by the coast: the boat sails on over water it has covered, its points creeping along
 * the coast margin a few yards a step.
 */
constexpr double kRouterShutInHours = 6;
constexpr double kRouterShutInGainNm = 1;
/** The longest manoeuvre penalty, as the planner's form allows it; it may outlast a step. */
constexpr double kRouterMaxPenaltyMinutes = 60;
/**
 * What one manoeuvre weighs when points or routes are ranked, never in their times: of two ways
 * within a minute of each other, the one with fewer tacks and gybes wins.
 */
constexpr double kRouterManoeuvreWeightMs = 10'000;
/** What a leg must come closer to its target by, in its stall time, not to be shut in. */
constexpr double kRouterMinGainNm = 0.1;
/** Blocked by land, a step is tried at half its length, then a quarter…, down to this. */
constexpr double kRouterMinSubStepMs = 2 * 60'000;
/**
 * Near its start and its arrival a route keeps off the coast by a margin that grows by this
 * much per mile from the harbour up to the one asked, so the margin never shuts the harbour in.
 */
constexpr double kRouterHarbourMarginPerNm = 0.1;
/**
 * Below these changes across a step, of the wind's direction (radians, half a degree, or its
 * speed as much) and of the current (knots), a step reads one weather for all its headings.
 */
constexpr double kRouterUniformRad = 0.5 * std::numbers::pi / 180;
constexpr double kRouterUniformKn = 0.05;

double routerNorm360(double deg)
{
    if (deg >= 0 && deg < 360)
        return deg;
    deg -= 360.0 * std::floor(deg / 360.0);
    return deg >= 360.0 ? 0.0 : deg;
}

/** An angle in (-180, 180]. */
double routerNorm180(double deg)
{
    if (deg > -180 && deg <= 180)
        return deg;
    deg = routerNorm360(deg);
    return deg > 180 ? deg - 360 : deg;
}

double routerDistanceNm(double lat1, double lon1, double lat2, double lon2)
{
    return NavMath::haversine(lat1, lon1, lat2, lon2, NavMath::kEarthRadiusNm);
}

/**
 * The arc cosine in degrees, to about a hundredth of a degree (Abramowitz and Stegun 4.4.45):
 * enough to rank points, far cheaper than std::acos.
 */
double routerAcosDeg(double x)
{
    const double a = std::min(1.0, std::abs(x));
    const double r = std::sqrt(1 - a) * (1.5707288 + a * (-0.2121144 + a * (0.0742610 - 0.0187293 * a))) / kRouterDeg;
    return x >= 0 ? r : 180 - r;
}

/** Degrees of latitude per nautical mile on the router's sphere. */
constexpr double kRouterDegPerNm = 180.0 / (std::numbers::pi * NavMath::kEarthRadiusNm);

/**
 * A step of `distanceNm` on a course, on the plane tangent at its middle latitude: over one
 * isochrone interval it parts from the great circle by far less than the search resolves.
 */
void routerStep(double lat, double lon, double cosLat, double u, double v, double hours, double &outLat,
                double &outLon)
{
    outLat = lat + v * hours * kRouterDegPerNm;
    outLon = routerNorm180(lon + u * hours * kRouterDegPerNm / std::max(1e-6, cosLat));
}

/** Where `lat`, `lon` lies from an origin, in nautical miles east and north on its tangent plane. */
struct RouterPlane
{
    double lat0 = 0;
    double lon0 = 0;
    double cosLat0 = 1;

    RouterPlane(double lat, double lon) : lat0(lat), lon0(lon), cosLat0(std::cos(lat * kRouterDeg)) {}

    [[nodiscard]] double east(double lat, double lon) const
    {
        (void)lat;
        return routerNorm180(lon - lon0) * cosLat0 / kRouterDegPerNm;
    }
    [[nodiscard]] double north(double lat) const { return (lat - lat0) / kRouterDegPerNm; }
};

void routerMove(double lat, double lon, double bearingDeg, double distanceNm, double &outLat, double &outLon)
{
    const NavPoint end = NavMath::travel(lat, lon, bearingDeg, distanceNm, NavMath::kEarthRadiusNm);
    outLat = end.lat;
    outLon = routerNorm180(end.lon);
}

struct RouterXY
{
    double x;
    double y;
};

double routerCross(RouterXY o, RouterXY a, RouterXY b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool routerSegmentsCross(RouterXY a, RouterXY b, RouterXY c, RouterXY d)
{
    const double d1 = routerCross(c, d, a);
    const double d2 = routerCross(c, d, b);
    const double d3 = routerCross(a, b, c);
    const double d4 = routerCross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

/** An exclusion zone as a plane polygon of longitude and latitude, with its bounding box. */
struct RouterZone
{
    QString name;
    std::vector<RouterXY> corners;
    double minX, maxX, minY, maxY;

    [[nodiscard]] bool contains(RouterXY p) const
    {
        if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY)
            return false;
        bool inside = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const RouterXY a = corners[i];
            const RouterXY b = corners[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    }

    [[nodiscard]] bool crossedBy(RouterXY a, RouterXY b) const
    {
        if (std::max(a.x, b.x) < minX || std::min(a.x, b.x) > maxX || std::max(a.y, b.y) < minY
            || std::min(a.y, b.y) > maxY)
            return false;
        if (contains(b))
            return true;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
            if (routerSegmentsCross(a, b, corners[j], corners[i]))
                return true;
        return false;
    }
};

bool routerZoneSelfCrossing(const std::vector<RouterXY> &c)
{
    const size_t n = c.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // the two edges meet at the first corner
            if (routerSegmentsCross(c[i], c[(i + 1) % n], c[j], c[(j + 1) % n]))
                return true;
        }
    return false;
}

RouterFailure routerFailure(const char *code, const QString &message)
{
    return RouterFailure{QString::fromLatin1(code), message, JSONValue(JSONValue::Object()), {}};
}

bool routerValidPosition(double lat, double lon)
{
    return std::isfinite(lat) && std::isfinite(lon) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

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

/** Where a boat is at one instant, and how it came there from its parent. */
struct RouterNode
{
    double lat = 0;
    double lon = 0;
    double tMs = 0;
    int parent = -1;
    double headingDeg = 0;
    double cogDeg = 0;
    double stwKn = 0;
    double sogKn = 0;
    /** Positive with the wind on the starboard side. */
    double twaDeg = 0;
    double twsKn = 0;
    double twdFromDeg = 0;
    double gustKn = 0;
    double waveM = 0;
    double currentKn = 0;
    double currentToDeg = 0;
    /** The velocity over ground, knots east and north. */
    double u = 0;
    double v = 0;
    bool engine = false;
    bool moved = false;
    int sail = -1;
    /** 0 none, 1 tack, 2 gybe. */
    int manoeuvre = 0;
    /** Tacks and gybes from the start. */
    int manoeuvres = 0;
    /** Manoeuvre time longer than the step it began in, still to be served. */
    double owedMs = 0;
};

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

struct RouterLegOutcome
{
    int end = -1;
    bool arrived = false;
    bool horizon = false;
    bool limited = false;
    bool infeasible = false;
};

class RouterSearch
{
public:
    RouterSearch(const RoutingRequest &request, const RouterContext &context, const RouterPolar &polar,
                 double motorSpeedKn, std::vector<RouterZone> zones, bool engineAllowed)
        : m_request(request), m_context(context), m_polar(polar), m_motorSpeedKn(motorSpeedKn),
          m_zones(std::move(zones)), m_engineAllowed(engineAllowed)
    {
        const RoutingConstraints &c = request.constraints;
        m_minTwa = std::max(0.0, c.minTwaDeg);
        m_maxTwa = std::min(180.0, c.maxTwaDeg);
        m_dtMs = double(request.options.isochroneIntervalMinutes) * 60'000.0;
        m_fastestKn = m_engineAllowed ? m_motorSpeedKn : 0.0;
        for (const std::vector<double> &row : m_polar.speeds)
            for (double speed : row)
                m_fastestKn = std::max(m_fastestKn, speed * m_polar.efficiency);
        m_fastestKn *= 1.05;
        const double buffer = request.constraints.coastBufferNm;
        if (context.land && buffer > 0) {
            m_harbourFrom = request.origin;
            m_harbourTo = request.destination;
        }
    }

    std::vector<RouterNode> nodes;
    std::vector<RtRouteIsochrone> fronts;

    RouterLegOutcome leg(int startIndex, double targetLat, double targetLon, double radiusNm)
    {
        RouterLegOutcome outcome;
        const RouterNode start = nodes[size_t(startIndex)];
        if (routerDistanceNm(start.lat, start.lon, targetLat, targetLon) <= radiusNm) {
            outcome.end = startIndex;
            outcome.arrived = true;
            return outcome;
        }
        const RouterPlane plane(start.lat, start.lon);
        const double targetX = plane.east(targetLat, targetLon);
        const double targetY = plane.north(targetLat);
        std::vector<int> front{startIndex};
        int closest = startIndex;
        double closestNm = routerDistanceNm(start.lat, start.lon, targetLat, targetLon);
        const int stallSteps = std::max(1, int(kRouterStallHours * 3'600'000.0 / m_dtMs));
        int lastGain = 0;
        const int shutInSteps = std::max(1, int(kRouterShutInHours * 3'600'000.0 / m_dtMs));
        // How far from the leg's start the front has reached in each sector, step by step over
        // the last shutInSteps (a ring), and when it last reached farther than kRouterShutInGainNm
        // beyond the oldest.
        std::vector<std::vector<double>> reached(m_context.land ? size_t(shutInSteps) + 1 : 0);
        std::vector<double> reachedNm(m_context.land ? kRouterSectors : 0, 0);
        int lastReach = 0;
        double gainedNm = closestNm;
        // The earliest arrival each sector has foreseen and the farthest it has reached, over the
        // fronts so far; a point must reach out farther than a hundredth of a step to count.
        std::vector<double> seenScore(m_context.land ? kRouterSectors : 0, std::numeric_limits<double>::infinity());
        std::vector<double> seenFarNm(m_context.land ? kRouterSectors : 0, -1);
        const double creepNm = 0.01 * m_fastestKn * m_dtMs / 3'600'000.0;
        for (int step = 0; step < WeatherRouter::kMaxFronts; ++step) {
            if (stopped()) {
                outcome.limited = true;
                outcome.end = closest;
                return outcome;
            }
            // Each sector keeps its point of the earliest arrival foreseen: its time, the time
            // still to go at the polar's best from there, and a little per manoeuvre.
            std::vector<RouterNode> sectorBest(kRouterSectors);
            std::vector<double> sectorScore(kRouterSectors, -1);
            // With land about, each sector also keeps its point farthest from the leg's start:
            // the front's outer edge, which flows round a headland where the points closest to
            // the target stay pressed against its coast. Where a sector's best point was stepped
            // to from out at sea, nothing presses it, and the sector keeps it alone.
            const bool outer = m_context.land != nullptr;
            std::vector<RouterNode> sectorFar(outer ? kRouterSectors : 0);
            std::vector<double> sectorFarNm(outer ? kRouterSectors : 0, -1);
            std::vector<char> sectorBestNearCoast(outer ? kRouterSectors : 0, 0);
            std::vector<double> sectorBestFromStart(outer ? kRouterSectors : 0, 0);
            int arrival = -1;
            double arrivalScore = 0;
            bool anyWeather = false;
            for (int index : front) {
                const RouterNode node = nodes[size_t(index)];
                const std::optional<RouterWeatherSample> weather = m_context.weather->at(node.lat, node.lon, qint64(node.tMs));
                if (!weather)
                    continue;
                anyWeather = true;
                if (!withinLimits(*weather))
                    continue;
                const RouterStepWeather sw = stepWeather(node, *weather);
                if (!withinLimits(sw.mid))
                    continue;
                const RouterNode base = stepBase(index, sw.mid);
                m_wind = m_polar.atWind(base.twsKn);
                findCoast(node, sw, *weather);
                const double cosLat = std::cos(node.lat * kRouterDeg);
                const double tws = base.twsKn;
                const double twd = base.twdFromDeg;
                const RouterBestVmg vmg = RouterPolars::bestVmg(m_polar, tws, m_minTwa, m_maxTwa);
                const RouterToGo toGo = toGoAt(base, sw.mid, vmg);

                // The arrival: the mark laid within the step, straight or on one tack or gybe.
                const double distance = routerDistanceNm(node.lat, node.lon, targetLat, targetLon);
                if (distance - radiusNm <= maxReachKn(sw.mid) * m_dtMs / 3'600'000.0) {
                    const auto consider = [&](int end) {
                        const double score = nodes[size_t(end)].tMs + kRouterManoeuvreWeightMs * nodes[size_t(end)].manoeuvres;
                        if (arrival < 0 || score < arrivalScore) {
                            arrival = end;
                            arrivalScore = score;
                        }
                    };
                    arrive(index, sw, targetLat, targetLon, radiusNm, consider);
                    m_wind = m_polar.atWind(base.twsKn);
                }
                if (arrival >= 0)
                    continue;
                std::vector<double> &headings = m_headings;
                headings.clear();
                for (int h = 0; h < 360; h += 2)
                    headings.push_back(h);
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
                    for (double stepMs = m_dtMs;; stepMs /= 2) {
                        const bool whole = stepMs == m_dtMs;
                        if (!whole && stepMs - owedMs <= 0)
                            break;
                        const double hours = std::max(0.0, stepMs - owedMs) / 3'600'000.0;
                        double lat = 0;
                        double lon = 0;
                        routerStep(node.lat, node.lon, cosLat, motion->u, motion->v, hours, lat, lon);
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
                        RouterNode next = advance(sw.varies ? stepBase(index, middle) : base, *motion);
                        next.lat = lat;
                        next.lon = lon;
                        next.tMs = node.tMs + stepMs;
                        next.manoeuvres = manoeuvres;
                        next.owedMs = std::max(0.0, owedMs - stepMs);
                        if (crossesZone(node, next)) {
                            // Near the coast the step shortens until it fits.
                            if (stepMs / 2 < kRouterMinSubStepMs)
                                break;
                            continue;
                        }
                        if (better) {
                            sectorBest[sector] = next;
                            sectorScore[sector] = score;
                            if (outer) {
                                sectorBestNearCoast[sector] = m_coastNear;
                                sectorBestFromStart[sector] = fromStart;
                            }
                        }
                        if (farther) {
                            sectorFar[sector] = next;
                            sectorFarNm[sector] = fromStart;
                        }
                        break;
                    }
                }
            }
            m_coastNear = true;
            m_coastNm = 0;
            if (arrival >= 0) {
                outcome.end = arrival;
                outcome.arrived = true;
                return outcome;
            }
            if (!anyWeather) {
                outcome.horizon = true;
                outcome.end = closest;
                return outcome;
            }
            front.clear();
            // The front drawn: with land about its outer edge, the isochrone proper.
            std::vector<int> outline;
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
            if (front.empty()) {
                outcome.infeasible = true;
                outcome.end = closest;
                return outcome;
            }
            for (int index : front) {
                const double d = routerDistanceNm(nodes[size_t(index)].lat, nodes[size_t(index)].lon, targetLat, targetLon);
                if (d < closestNm) {
                    // Creeping along a shore a few yards at a time is no gain.
                    if (d < gainedNm - kRouterMinGainNm) {
                        gainedNm = d;
                        lastGain = step;
                    }
                    closestNm = d;
                    closest = index;
                }
            }
            if (!reached.empty()) {
                for (size_t sector = 0; sector < reachedNm.size(); ++sector)
                    if (sectorFarNm[sector] >= 0)
                        reachedNm[sector] = std::max(reachedNm[sector], std::sqrt(sectorFarNm[sector]));
                const std::vector<double> &oldest = reached[size_t(step + 1) % reached.size()];
                for (size_t sector = 0; sector < reachedNm.size() && lastReach != step; ++sector)
                    if (oldest.empty() || reachedNm[sector] > oldest[sector] + kRouterShutInGainNm)
                        lastReach = step;
                reached[size_t(step) % reached.size()] = reachedNm;
            }
            if (step - lastGain > stallSteps || (!reached.empty() && step - std::max(lastGain, lastReach) > shutInSteps)) {
                outcome.infeasible = true;
                outcome.end = closest;
                return outcome;
            }
            recordFront(outline);
        }
        outcome.infeasible = true;
        outcome.end = closest;
        return outcome;
    }

private:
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
        [[nodiscard]] double ms(double dx, double dy, int side) const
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
    void arrive(int index, const RouterStepWeather &sw, double targetLat, double targetLon, double radiusNm, Consider consider)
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
            if (best < 0 || best > m_dtMs * 1.05)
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
            if (best > m_dtMs)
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
            routerStep(node.lat, node.lon, cosLat, boards->first.u, boards->first.v, boards->firstH, turn.lat, turn.lon);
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
        RouterNode next = base;
        next.headingDeg = motion.headingDeg;
        next.u = motion.u;
        next.v = motion.v;
        next.stwKn = motion.stwKn;
        next.twaDeg = motion.twaDeg;
        next.engine = motion.engine;
        next.sail = motion.sail;
        next.manoeuvre = motion.manoeuvre;
        return next;
    }

    /**
     * How far the nearest coast lies from `node`, looked for within the farthest a step from it
     * can go, the coast margin added (m_coastReachNm): when none lies within, no step from it can
     * come near land, and a step that keeps within that distance less the margin of the node
     * cannot either. The reach is taken a quarter longer than the fastest the boat may go over
     * the ground in the strongest current about the step.
     */
    void findCoast(const RouterNode &node, const RouterStepWeather &sw, const RouterWeatherSample &atStart)
    {
        m_coastNode = {node.lat, node.lon};
        if (!m_context.land) {
            m_coastNear = false;
            return;
        }
        double currentKn = 0;
        if (m_request.options.useCurrents) {
            for (const RouterWeatherSample *w : {&atStart, &sw.mid, &sw.end})
                currentKn = std::max(currentKn, std::hypot(w->currentU, w->currentV));
            const double endNm = (m_fastestKn + currentKn) * m_dtMs / 3'600'000.0;
            currentKn += endNm * (std::hypot(sw.perEast[2], sw.perNorth[2]) + std::hypot(sw.perEast[3], sw.perNorth[3]));
        }
        const double reachNm = 1.25 * (m_fastestKn + currentKn) * m_dtMs / 3'600'000.0 + m_request.constraints.coastBufferNm;
        m_coastNm = m_context.land->coastDistanceNm(node.lat, node.lon, reachNm);
        m_coastNear = m_coastNm < reachNm;
    }

    bool crossesZone(const RouterNode &from, const RouterNode &to) const
    {
        if (m_context.land && m_coastNear) {
            const double margin = coastMarginNm(from, to);
            // Every point of the step lies within the farther of its ends from the node; with the
            // margin, still short of the nearest coast (less a fiftieth, for the plane's scale
            // changing across the step), it cannot come near it.
            const double cosLat = std::cos(m_coastNode.lat * kRouterDeg);
            const auto fromNode = [&](const RouterNode &n) {
                return std::hypot((n.lat - m_coastNode.lat) / kRouterDegPerNm,
                                  routerNorm180(n.lon - m_coastNode.lon) * cosLat / kRouterDegPerNm);
            };
            const bool skip = std::max(fromNode(from), fromNode(to)) + margin < 0.98 * m_coastNm;
            if (!skip && !m_context.land->clear(from.lat, from.lon, to.lat, to.lon, margin))
                return true;
        }
        const RouterXY a{from.lon, from.lat};
        const RouterXY b{to.lon, to.lat};
        for (const RouterZone &zone : m_zones)
            if (zone.crossedBy(a, b))
                return true;
        return false;
    }

    /**
     * The margin a step keeps off the coast: the one asked, but narrowing near the harbour the
     * route leaves and the one it reaches, by kRouterHarbourMarginPerNm per mile from them, so
     * a harbour nearer the coast than the margin is left and reached as directly as the land
     * allows.
     */
    double coastMarginNm(const RouterNode &from, const RouterNode &to) const
    {
        double margin = m_request.constraints.coastBufferNm;
        // A point is at least its difference of latitude from a harbour away from it: most
        // steps lie too far north or south of both harbours for the margin to narrow.
        const double narrowsWithinDeg = margin / kRouterHarbourMarginPerNm * kRouterDegPerNm;
        if (m_harbourFrom && std::abs(from.lat - m_harbourFrom->lat) < narrowsWithinDeg)
            margin = std::min(margin, kRouterHarbourMarginPerNm
                                          * routerDistanceNm(from.lat, from.lon, m_harbourFrom->lat, m_harbourFrom->lon));
        if (m_harbourTo && std::abs(to.lat - m_harbourTo->lat) < narrowsWithinDeg)
            margin = std::min(margin, kRouterHarbourMarginPerNm
                                          * routerDistanceNm(to.lat, to.lon, m_harbourTo->lat, m_harbourTo->lon));
        return margin;
    }

    void recordFront(const std::vector<int> &front)
    {
        RtRouteIsochrone isochrone;
        isochrone.time = RtISO8601::string(qint64(std::llround(nodes[size_t(front.front())].tMs)));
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
    /** The fastest through the water the boat may go, sailing or motoring, with a margin. */
    double m_fastestKn = 0;
    /** The harbours left and reached, about which the coast margin narrows. */
    std::optional<RouteLocation> m_harbourFrom;
    std::optional<RouteLocation> m_harbourTo;
    /** The polar at the wind of the point being stepped from. */
    RouterPolarAtWind m_wind;
    /** In a step whose weather changes, the weather and polar at its start (motionAlong). */
    RouterNode m_startBase;
    RouterPolarAtWind m_startWind;
    /** Whether a coast lies within a step of the point being stepped from, that point and how far the coast is (findCoast). */
    bool m_coastNear = true;
    RouterLandPoint m_coastNode;
    double m_coastNm = 0;
    std::vector<double> m_headings;
};

std::optional<RouterFailure> routerCheckRequest(const RoutingRequest &request, std::vector<RouterZone> &zones)
{
    if (!routerValidPosition(request.origin.lat, request.origin.lon)
        || !routerValidPosition(request.destination.lat, request.destination.lon))
        return routerFailure("INVALID_REQUEST", u"Le départ ou l’arrivée n’est pas une position valide."_s);
    const std::vector<RouteWaypoint> passages = request.passagePoints();
    if (passages.size() > size_t(kRouterMaxPassagePoints))
        return routerFailure("INVALID_REQUEST", u"Le trajet compte trop de points de passage."_s);
    for (const RouteWaypoint &point : passages)
        if (!routerValidPosition(point.lat, point.lon))
            return routerFailure("INVALID_REQUEST", u"Un point de passage n’est pas une position valide."_s);
    const qint64 interval = request.options.isochroneIntervalMinutes;
    if (interval < 1 || interval > kRouterMaxIntervalMinutes)
        return routerFailure("INVALID_REQUEST",
                             u"L’intervalle entre les isochrones doit être compris entre 1 et 1440 minutes."_s);
    if (!RtISO8601::epochMs(request.departure))
        return routerFailure("INVALID_REQUEST", u"L’heure de départ est illisible."_s);
    const RoutingConstraints &c = request.constraints;
    // Checked before any arithmetic: the land check turns the margin into a box to look at.
    if (!(c.coastBufferNm >= 0 && c.coastBufferNm <= kRouterMaxCoastBufferNm))
        return routerFailure("INVALID_REQUEST", u"La distance de sécurité à la côte doit être comprise entre 0 et 50 milles."_s);
    for (double value : {c.maxWindKn, c.maxGustKn, c.maxWaveM, c.coastBufferNm, c.minTwaDeg, c.maxTwaDeg})
        if (!std::isfinite(value) || value < 0)
            return routerFailure("INVALID_REQUEST", u"Les limites de sécurité sont invalides."_s);
    if (c.minTwaDeg > c.maxTwaDeg)
        return routerFailure("INVALID_REQUEST", u"L’angle au vent minimal dépasse l’angle maximal."_s);
    const RoutingOptions &o = request.options;
    for (const std::optional<double> &penalty : {o.tackPenaltyMinutes, o.gybePenaltyMinutes, o.sailChangePenaltyMinutes})
        if (penalty && (!std::isfinite(*penalty) || *penalty < 0 || *penalty > kRouterMaxPenaltyMinutes))
            return routerFailure("INVALID_REQUEST", u"Les pénalités de manœuvre doivent être comprises entre 0 et 60 minutes."_s);
    if (!std::isfinite(o.engineStartSpeedKn) || o.engineStartSpeedKn < 0)
        return routerFailure("INVALID_REQUEST", u"La vitesse de démarrage du moteur est invalide."_s);
    for (const RtSailConfiguration &sail : o.sails)
        for (double value : {sail.minTwaDeg, sail.maxTwaDeg, sail.minTwsKn, sail.maxTwsKn})
            if (!std::isfinite(value))
                return routerFailure("INVALID_REQUEST", u"Une voile du plan de voilure est invalide."_s);
    const double direct = routerDistanceNm(request.origin.lat, request.origin.lon, request.destination.lat,
                                           request.destination.lon);
    if (passages.empty() && (direct < kRouterMinDistanceNm || direct > kRouterMaxDistanceNm))
        return routerFailure("ROUTE_DISTANCE_OUT_OF_RANGE",
                             u"Le départ et l’arrivée sont trop proches ou trop éloignés pour ce calcul."_s);
    for (const RoutingExclusionZone &zone : request.exclusionZones.value_or(std::vector<RoutingExclusionZone>{})) {
        if (zone.points.size() > WeatherRouter::kMaxZonePoints)
            return routerFailure("INVALID_REQUEST", u"Une zone d’exclusion compte trop de points."_s);
        if (zone.points.size() < 3)
            return routerFailure("INVALID_ZONE", u"Une zone d’exclusion a besoin d’au moins trois points."_s);
        RouterZone z{zone.name, {}, 1e9, -1e9, 1e9, -1e9};
        for (const RoutingZonePoint &p : zone.points) {
            if (!routerValidPosition(p.lat, p.lon))
                return routerFailure("INVALID_ZONE", u"Une zone d’exclusion a un point invalide."_s);
            z.corners.push_back({p.lon, p.lat});
            z.minX = std::min(z.minX, p.lon);
            z.maxX = std::max(z.maxX, p.lon);
            z.minY = std::min(z.minY, p.lat);
            z.maxY = std::max(z.maxY, p.lat);
        }
        if (routerZoneSelfCrossing(z.corners))
            return routerFailure("INVALID_ZONE", u"Une zone d’exclusion se recoupe elle-même."_s);
        zones.push_back(std::move(z));
    }
    for (const RouterZone &zone : zones) {
        if (zone.contains({request.origin.lon, request.origin.lat}))
            return routerFailure("NO_FEASIBLE_ROUTE", u"Le départ se trouve dans la zone d’exclusion « "_s + zone.name + u" »."_s);
        bool inside = zone.contains({request.destination.lon, request.destination.lat});
        for (const RouteWaypoint &point : passages)
            inside = inside || zone.contains({point.lon, point.lat});
        if (inside)
            return routerFailure("EXCLUDED_ZONE", u"L’arrivée ou un point de passage se trouve dans la zone d’exclusion « "_s
                                                      + zone.name + u" »."_s);
    }
    return std::nullopt;
}

/**
 * The nearest position at sea to one the coastline draws on land, within
 * kRouterEndpointReachNm: rings a hundredth of a mile apart, each looked at every 5°, the first
 * that meets the sea giving its first bearing from the north. Nullopt when none does.
 */
std::optional<RouterLandPoint> routerNearestWater(const RouterLand &land, double lat, double lon)
{
    const double cosLat = std::max(1e-6, std::cos(lat * kRouterDeg));
    for (double ringNm = kRouterEndpointRingNm; ringNm <= kRouterEndpointReachNm + 1e-9; ringNm += kRouterEndpointRingNm)
        for (int bearing = 0; bearing < 360; bearing += 5) {
            const double north = ringNm * std::cos(bearing * kRouterDeg) / 60.0;
            const double east = ringNm * std::sin(bearing * kRouterDeg) / 60.0 / cosLat;
            if (!land.onLand(lat + north, lon + east))
                return RouterLandPoint{lat + north, lon + east};
        }
    return std::nullopt;
}

/**
 * The request with a start or an arrival that lies on land, as a harbour's basin or quay often
 * does on the coastline, moved to the nearest water: the engine's resolved endpoints, which
 * the route leaves from and reaches.
 */
RoutingRequest routerResolvedEndpoints(const RoutingRequest &asked, const RouterLand *land)
{
    RoutingRequest request = asked;
    if (!land)
        return request;
    for (RouteLocation *point : {&request.origin, &request.destination})
        if (land->onLand(point->lat, point->lon))
            if (const std::optional<RouterLandPoint> water = routerNearestWater(*land, point->lat, point->lon)) {
                point->lat = water->lat;
                point->lon = water->lon;
            }
    return request;
}

/** Why the request's points cannot be reached off the land, if they cannot. */
std::optional<RouterFailure> routerCheckLand(const RoutingRequest &request, const RouterLand *land)
{
    if (!land)
        return std::nullopt;
    for (const RouteLocation &point : {request.origin, request.destination})
        if (land->onLand(point.lat, point.lon) && !routerNearestWater(*land, point.lat, point.lon))
            return routerFailure("INVALID_COORDINATES", u"Le départ ou l’arrivée se trouve à terre."_s);
    const double buffer = request.constraints.coastBufferNm;
    for (const RouteWaypoint &point : request.passagePoints())
        if (land->nearLand(point.lat, point.lon, buffer))
            return routerFailure("INVALID_WAYPOINT",
                                 u"Un point de passage se trouve à terre ou trop près de la côte pour la marge de sécurité choisie."_s);
    // The start and the arrival may lie nearer the coast than the margin: it narrows about
    // them (RouterSearch::coastMarginNm).
    return std::nullopt;
}

/** The request's boat and its polar, or why they cannot be sailed. */
std::optional<RouterFailure> routerCheckBoat(const RoutingRequest &request, const RtBoatPolarMetadata *&boat,
                                             std::optional<RouterPolar> &polar)
{
    boat = RouterPolars::boat(request.boat);
    if (!boat)
        return routerFailure("INVALID_REQUEST", u"Le bateau choisi est inconnu du routage."_s);
    polar = RouterPolars::polar(*boat, request.options.customPolarSpeeds, request.efficiency);
    if (!polar)
        return routerFailure("INVALID_REQUEST", u"La polaire du bateau est invalide : une ligne de vitesses par force "
                                                u"de vent, une vitesse par angle, en nœuds, et une efficacité entre 0 et 200 %."_s);
    return std::nullopt;
}

/**
 * The label a row of the analysis carries: the views label the points of sail and the wind
 * bands by their keys, but show the speed bands' own labels.
 */
QString routerBandLabel(const QString &key)
{
    static const std::array<std::pair<const char *, const char16_t *>, 6> kLabels{{
        {"engine", u"Moteur"},
        {"sog_0_2", u"0–2 kn"},
        {"sog_2_4", u"2–4 kn"},
        {"sog_4_6", u"4–6 kn"},
        {"sog_6_8", u"6–8 kn"},
        {"sog_8_plus", u"8 kn et +"},
    }};
    for (const auto &[k, label] : kLabels)
        if (key == QLatin1StringView(k))
            return QString::fromUtf16(label);
    return key;
}

/** Hours by band key, in the order the keys were first met; rows in the given key order. */
struct RouterDistribution
{
    std::vector<std::pair<QString, double>> hours;

    void add(const QString &key, double h)
    {
        for (auto &[k, v] : hours)
            if (k == key) {
                v += h;
                return;
            }
        hours.emplace_back(key, h);
    }

    [[nodiscard]] std::vector<RouteDistributionItem> items(const std::vector<QString> &order, double totalH) const
    {
        std::vector<RouteDistributionItem> out;
        for (const QString &key : order)
            for (const auto &[k, h] : hours)
                if (k == key && h > 0) {
                    RouteDistributionItem item;
                    item.key = key;
                    item.label = routerBandLabel(key);
                    item.hours = h;
                    item.percent = totalH > 0 ? 100 * h / totalH : 0;
                    out.push_back(item);
                }
        return out;
    }
};

/** Everything a request is checked for before its search: weather, points, land, boat. */
std::optional<RouterFailure> routerCheckAll(const RoutingRequest &request, const RouterContext &context,
                                            std::vector<RouterZone> &zones, const RtBoatPolarMetadata *&boat,
                                            std::optional<RouterPolar> &polar)
{
    if (!context.weather)
        return routerFailure("WEATHER_UNAVAILABLE", u"La météo n’est pas disponible pour ce calcul."_s);
    if (std::optional<RouterFailure> failure = routerCheckRequest(request, zones))
        return failure;
    if (std::optional<RouterFailure> failure = routerCheckLand(request, context.land))
        return failure;
    return routerCheckBoat(request, boat, polar);
}

QString routerTime(double tMs) { return RtISO8601::string(qint64(std::llround(tMs))); }

RtRoutePoint routerPoint(const RouterNode &node, const RouterNode &leg, const RoutingRequest &request)
{
    RtRoutePoint point;
    point.lat = node.lat;
    point.lon = node.lon;
    point.time = routerTime(node.tMs);
    point.headingDeg = leg.headingDeg;
    point.cogDeg = leg.cogDeg;
    point.stwKn = leg.stwKn;
    point.sogKn = leg.sogKn;
    point.twsKn = leg.twsKn;
    point.twdFromDeg = leg.twdFromDeg;
    point.twaDeg = std::abs(leg.twaDeg);
    point.gustKn = leg.gustKn;
    if (request.options.useWaves)
        point.waveM = leg.waveM;
    if (request.options.useCurrents) {
        point.currentKn = leg.currentKn;
        point.currentDirectionToDeg = leg.currentToDeg;
    }
    point.engine = leg.engine;
    if (node.manoeuvre == 1)
        point.manoeuvre = u"tack"_s;
    else if (node.manoeuvre == 2)
        point.manoeuvre = u"gybe"_s;
    if (leg.sail >= 0 && size_t(leg.sail) < request.options.sails.size())
        point.sail = request.options.sails[size_t(leg.sail)].name;
    return point;
}

/**
 * The reference support is told of a routing, the same for its route or its failure: a digest
 * of what was asked. A request that cannot be written (a figure not finite) has none.
 */
QString routerReferenceOf(const char *prefix, const std::function<QByteArray()> &asked)
{
    try {
        const QByteArray digest = QCryptographicHash::hash(asked(), QCryptographicHash::Sha1);
        return QString::fromLatin1(prefix) + QString::fromLatin1(digest.toHex().left(16));
    } catch (const std::exception &) {
        return {};
    }
}

QString routerReference(const RoutingRequest &request)
{
    return routerReferenceOf("rt-", [&request] { return RoutingWire::encode(request); });
}

QString routerSweepReference(const RoutingRequest &request, const RtBestStartQuery &query)
{
    // a QByteArray, not the builder of one over the two temporaries
    return routerReferenceOf("bs-", [&]() -> QByteArray { return RoutingWire::encode(request) + RoutingWire::encode(query); });
}

/** A failure with the reference its routing would have had. */
template<typename Result>
std::variant<Result, RouterFailure> routerReferenced(std::variant<Result, RouterFailure> outcome, const QString &reference)
{
    if (auto *failure = std::get_if<RouterFailure>(&outcome))
        failure->requestId = reference;
    return outcome;
}

std::variant<RoutingResult, RouterFailure> routerRouting(const RoutingRequest &asked, const RouterContext &context)
{
    const RoutingRequest request = routerResolvedEndpoints(asked, context.land);
    std::vector<RouterZone> zones;
    const RtBoatPolarMetadata *boat = nullptr;
    std::optional<RouterPolar> polar;
    if (std::optional<RouterFailure> failure = routerCheckAll(request, context, zones, boat, polar))
        return *failure;
    const qint64 departureMs = *RtISO8601::epochMs(request.departure);
    if (!context.weather->at(request.origin.lat, request.origin.lon, departureMs))
        return routerFailure("FORECAST_HORIZON", u"Les prévisions ne couvrent pas l’heure ou le lieu de départ."_s);

    RoutingResult result;
    result.requestId = routerReference(asked);
    JSONValue::Object forecast;
    if (context.modelRunAt)
        forecast.emplace(u"modelRunAt"_s, JSONValue(*context.modelRunAt));
    result.forecast = JSONValue(std::move(forecast));
    result.resolvedEndpoints = RoutingResult::ResolvedEndpoints{{request.origin.lat, request.origin.lon},
                                                                {request.destination.lat, request.destination.lon}};
    const std::vector<RouteWaypoint> passages = request.passagePoints();
    bool limited = false;
    std::optional<RouterFailure> firstFailure;
    for (size_t p = 0; p < request.profiles.size(); ++p) {
        const RtRouteProfile profile = request.profiles[p];
        const bool engine = profile == RtRouteProfile::fastest && request.options.allowEngine;
        // The legs in order from the start, each from where the one before it ended.
        const auto sail = [&](RouterSearch &search, std::vector<RtWaypointPassage> &passed) {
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
                    passed.push_back(passage);
                }
            }
            return outcome;
        };
        RouterSearch search(request, context, *polar, boat->motorSpeedKn.value_or(5), zones, engine);
        std::vector<RtWaypointPassage> passed;
        const RouterLegOutcome outcome = sail(search, passed);
        const int at = outcome.end;
        if (outcome.infeasible && !outcome.arrived) {
            if (!firstFailure && context.land && request.constraints.coastBufferNm > 0) {
                // Shut in by the coast margin alone, or by more?
                RoutingRequest hugging = request;
                hugging.constraints.coastBufferNm = 0;
                RouterSearch closer(hugging, context, *polar, boat->motorSpeedKn.value_or(5), zones, engine);
                std::vector<RtWaypointPassage> unused;
                if (sail(closer, unused).arrived)
                    firstFailure = routerFailure("ROUTE_COAST_MARGIN_BLOCKED",
                                                 u"Le trajet ne peut garder la distance de sécurité choisie avec la côte."_s);
            }
            if (!firstFailure)
                firstFailure = routerFailure("NO_FEASIBLE_ROUTE",
                                             u"Aucun trajet ne respecte à la fois la météo, le mode de navigation et les limites choisies."_s);
            continue;
        }
        limited = limited || outcome.limited;

        std::vector<int> chain;
        for (int i = at; i >= 0; i = search.nodes[size_t(i)].parent)
            chain.push_back(i);
        std::reverse(chain.begin(), chain.end());
        RtOptimizedRoute route;
        route.id = result.requestId + u"-"_s + QString::number(p) + u"-"_s + RoutingVocabulary::text(profile);
        route.profile = profile;
        route.weatherModel = request.options.weatherModel;
        route.weatherModelRunAt = context.modelRunAt;
        route.weatherRunAt = context.modelRunAt;
        if (const std::optional<qint64> horizon = context.weather->horizonMs())
            route.weatherAvailableUntil = RtISO8601::string(*horizon);
        double sailH = 0;
        double motorH = 0;
        double twsH = 0;
        double gustH = 0;
        double waveH = 0;
        double currentH = 0;
        double stwH = 0;
        RouterDistribution pointOfSail;
        RouterDistribution windBands;
        RouterDistribution sogBands;
        double uncomfortableH = 0;
        for (size_t i = 0; i < chain.size(); ++i) {
            const RouterNode &node = search.nodes[size_t(chain[i])];
            // Each point carries the leg that ends at it; the first carries the first leg.
            const RouterNode &leg = chain.size() > 1 && i == 0 ? search.nodes[size_t(chain[1])] : node;
            if (i > 0 && node.lat == search.nodes[size_t(chain[i - 1])].lat
                && node.lon == search.nodes[size_t(chain[i - 1])].lon && node.tMs == search.nodes[size_t(chain[i - 1])].tMs)
                continue; // a passage point reached where the previous leg ended
            route.points.push_back(routerPoint(node, leg, request));
            if (i == 0)
                continue;
            const RouterNode &before = search.nodes[size_t(chain[i - 1])];
            const double hours = (node.tMs - before.tMs) / 3'600'000.0;
            route.distanceNm += routerDistanceNm(before.lat, before.lon, node.lat, node.lon);
            (node.engine ? motorH : sailH) += hours;
            twsH += node.twsKn * hours;
            gustH += node.gustKn * hours;
            waveH += node.waveM * hours;
            currentH += node.currentKn * hours;
            stwH += node.stwKn * hours;
            pointOfSail.add(node.engine ? u"engine"_s : RoutingVocabulary::kSailingBands.key(std::abs(node.twaDeg)), hours);
            windBands.add(RoutingVocabulary::kWindBands.key(node.twsKn), hours);
            sogBands.add(RoutingVocabulary::kSogBands.key(node.sogKn), hours);
            if ((!node.engine && std::abs(node.twaDeg) < 60 && node.twsKn >= 15)
                || (request.options.useWaves && node.waveM > 2))
                uncomfortableH += hours;
            route.maxTwsKn = std::max(route.maxTwsKn, node.twsKn);
            route.maxGustKn = std::max(route.maxGustKn, node.gustKn);
            if (request.options.useWaves)
                route.maxWaveM = std::max(route.maxWaveM, node.waveM);
            route.tackCount += node.manoeuvre == 1 ? 1 : 0;
            route.gybeCount += node.manoeuvre == 2 ? 1 : 0;
        }
        const RouterNode &first = search.nodes[size_t(chain.front())];
        const RouterNode &end = search.nodes[size_t(chain.back())];
        route.departure = routerTime(first.tMs);
        route.arrival = routerTime(end.tMs);
        route.durationH = (end.tMs - first.tMs) / 3'600'000.0;
        route.engineH = motorH;
        route.averageSogKn = route.durationH > 0 ? route.distanceNm / route.durationH : 0;
        RtRouteAnalysis &analysis = route.analysis;
        analysis.sailH = sailH;
        analysis.motorH = motorH;
        if (route.durationH > 0) {
            analysis.sailPercent = 100 * sailH / route.durationH;
            analysis.motorPercent = 100 * motorH / route.durationH;
            analysis.averageTwsKn = twsH / route.durationH;
            analysis.averageGustKn = gustH / route.durationH;
            analysis.averageWaveM = waveH / route.durationH;
            analysis.averageCurrentKn = currentH / route.durationH;
            analysis.averageStwKn = stwH / route.durationH;
        }
        std::vector<QString> sailingOrder = RoutingVocabulary::kSailingBands.keys();
        sailingOrder.push_back(u"engine"_s);
        analysis.pointOfSail = pointOfSail.items(sailingOrder, route.durationH);
        analysis.windBands = windBands.items(RoutingVocabulary::kWindBands.keys(), route.durationH);
        analysis.sogBands = sogBands.items(RoutingVocabulary::kSogBands.keys(), route.durationH);
        if (route.durationH > 0)
            route.comfortScore = 100 * (1 - std::min(1.0, uncomfortableH / route.durationH));
        const RoutingConstraints &limits = request.constraints;
        double nearest = 0;
        for (const auto &[value, limit] : {std::pair{route.maxTwsKn, limits.maxWindKn}, std::pair{route.maxGustKn, limits.maxGustKn},
                                           std::pair{request.options.useWaves ? route.maxWaveM : 0.0, limits.maxWaveM}})
            if (limit > 0)
                nearest = std::max(nearest, value / limit);
        route.riskScore = 100 * std::min(1.0, nearest);
        if (!passages.empty()) {
            route.waypointPassages = passed;
            if (passages.size() == 1 && !passed.empty())
                route.waypointPassage = passed.front();
        }
        if (!outcome.arrived) {
            route.incomplete = true;
            route.incompleteReason = outcome.horizon
                                         ? u"Les prévisions s’arrêtent avant l’arrivée : le trajet s’arrête à son dernier point."_s
                                         : u"Le calcul a été arrêté avant l’arrivée : le trajet s’arrête à son dernier point."_s;
            const double toGo = routerDistanceNm(end.lat, end.lon, request.destination.lat, request.destination.lon);
            route.remainingDistanceNm = toGo;
            if (outcome.horizon)
                result.warnings.push_back(*route.incompleteReason);
        }
        std::vector<RtRouteIsochrone> fronts = std::move(search.fronts);
        if (fronts.size() > kRouterMaxWrittenFronts) {
            std::vector<RtRouteIsochrone> kept;
            const size_t every = (fronts.size() + kRouterMaxWrittenFronts - 1) / kRouterMaxWrittenFronts;
            for (size_t i = 0; i < fronts.size(); i += every)
                kept.push_back(std::move(fronts[i]));
            fronts = std::move(kept);
        }
        if (result.isochrones.empty())
            result.isochrones = fronts;
        route.isochrones = std::move(fronts);
        result.routes.push_back(std::move(route));
    }
    if (result.routes.empty())
        return firstFailure.value_or(routerFailure("NO_FEASIBLE_ROUTE", u"Aucun trajet trouvé."_s));
    JSONValue::Object diagnostics;
    diagnostics.emplace(u"runtimeLimited"_s, JSONValue(limited));
    result.diagnostics = JSONValue(std::move(diagnostics));
    return result;
}

} // namespace

std::variant<RoutingResult, RouterFailure> WeatherRouter::route(const RoutingRequest &request, const RouterContext &context)
{
    return routerReferenced(routerRouting(request, context), routerReference(request));
}

namespace {

bool routerSweepStopped(const RouterContext &context)
{
    if (context.cancel && context.cancel->load(std::memory_order_relaxed))
        return true;
    return context.deadline && std::chrono::steady_clock::now() >= *context.deadline;
}

/** One departure of a sweep routed, as its candidate. */
RtBestStartCandidate routerSweepCandidate(const RoutingRequest &request, qint64 departureMs, const RouterContext &context,
                                          const std::optional<qint64> &arriveByMs)
{
    RtBestStartCandidate candidate;
    candidate.departure = RtISO8601::string(departureMs);
    candidate.status = u"skipped"_s;
    if (routerSweepStopped(context))
        return candidate;
    RoutingRequest one = request;
    one.departure = candidate.departure;
    one.profiles = {request.profiles.front()};
    const auto outcome = WeatherRouter::route(one, context);
    if (const auto *failure = std::get_if<RouterFailure>(&outcome)) {
        candidate.status = u"failed"_s;
        candidate.error = failure->message;
        return candidate;
    }
    const RoutingResult &result = std::get<RoutingResult>(outcome);
    const auto limited = result.diagnostics[u"runtimeLimited"];
    if (limited && limited->asBool() == true)
        return candidate; // stopped half-way: not a passage to compare
    const RtOptimizedRoute &route = result.routes.front();
    candidate.status = u"ok"_s;
    candidate.arrival = route.arrival;
    candidate.durationH = route.durationH;
    candidate.distanceNm = route.distanceNm;
    candidate.engineH = route.engineH;
    candidate.maxTwsKn = route.maxTwsKn;
    candidate.maxGustKn = route.maxGustKn;
    if (request.options.useWaves)
        candidate.maxWaveM = route.maxWaveM;
    candidate.comfortScore = route.comfortScore;
    candidate.riskScore = route.riskScore;
    candidate.incomplete = route.incomplete.value_or(false);
    if (arriveByMs) {
        const std::optional<qint64> arrival = RtISO8601::epochMs(route.arrival);
        candidate.onTime = !*candidate.incomplete && arrival && *arrival <= *arriveByMs;
    }
    return candidate;
}

std::variant<RtBestStartResult, RouterFailure> routerSweep(const RoutingRequest &asked, const RtBestStartQuery &query,
                                                           const RouterContext &context, unsigned threads)
{
    const auto began = std::chrono::steady_clock::now();
    // its endpoints resolved once, not again by every departure
    const RoutingRequest request = routerResolvedEndpoints(asked, context.land);
    std::vector<RouterZone> zones;
    const RtBoatPolarMetadata *boat = nullptr;
    std::optional<RouterPolar> polar;
    if (std::optional<RouterFailure> failure = routerCheckAll(request, context, zones, boat, polar))
        return *failure;
    if (request.profiles.empty())
        return routerFailure("INVALID_REQUEST", u"La demande ne précise aucun profil de trajet."_s);
    const std::optional<RtBestStartSweep::Departures> departures = RtBestStartSweep::departures(query.window);
    if (!departures)
        return routerFailure("INVALID_REQUEST", u"La fenêtre de départ est invalide : un début et une fin lisibles, dans "
                                                u"l’ordre, au plus 16 jours d’écart, et un pas d’au moins une minute."_s);
    std::optional<qint64> arriveByMs;
    if (query.objective == RtBestStartObjective::arriveBy) {
        arriveByMs = RtISO8601::epochMs(query.arriveBy);
        if (!arriveByMs)
            return routerFailure("INVALID_REQUEST", u"L’heure d’arrivée voulue manque ou est illisible."_s);
    }

    const size_t count = departures->epochMs.size();
    std::vector<RtBestStartCandidate> candidates(count);
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::mutex doneLock;
    const auto work = [&] {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            candidates[i] = routerSweepCandidate(request, departures->epochMs[i], context, arriveByMs);
            if (context.progress) {
                const std::scoped_lock hold(doneLock);
                context.progress(++done, count);
            }
        }
    };
    const size_t workers = WeatherRouter::sweepWorkers(count, threads);
    {
        std::vector<std::jthread> pool;
        for (size_t w = 1; w < workers; ++w)
            pool.emplace_back(work);
        work();
    }

    RtBestStartResult result;
    result.requestId = routerSweepReference(asked, query);
    result.profile = request.profiles.front();
    result.objective = query.objective;
    if (arriveByMs)
        result.arriveBy = RtISO8601::string(*arriveByMs);
    result.windModel = request.options.weatherModel;
    std::vector<QString> warnings;
    if (departures->truncated)
        warnings.push_back(u"La fenêtre compte plus de %1 départs : seuls les %1 premiers sont calculés."_s.arg(
            RtBestStartSweep::kMaxDepartures));
    std::optional<size_t> best;
    for (size_t i = 0; i < count; ++i) {
        const RtBestStartCandidate &c = candidates[i];
        if (c.status != u"ok"_s || c.incomplete.value_or(false))
            continue;
        if (arriveByMs) {
            if (c.onTime.value_or(false))
                best = i; // the latest departure on time
        } else if (!best || *c.durationH < *candidates[*best].durationH) {
            best = i;
        }
    }
    if (best)
        result.bestIndex = qint64(*best);
    else if (arriveByMs)
        warnings.push_back(u"Aucun départ de la fenêtre n’arrive à l’heure voulue."_s);
    if (std::any_of(candidates.begin(), candidates.end(), [](const RtBestStartCandidate &c) { return c.status == u"skipped"_s; }))
        warnings.push_back(u"Le calcul a été arrêté avant la fin : les départs restants n’ont pas été calculés."_s);
    if (!warnings.empty())
        result.warnings = std::move(warnings);
    result.candidates = std::move(candidates);
    result.truncated = departures->truncated;
    result.scanMs = double(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count()) / 1000.0;
    return result;
}

} // namespace

size_t WeatherRouter::sweepWorkers(size_t departures, unsigned threads)
{
    const unsigned cores = std::thread::hardware_concurrency();
    const size_t wanted = threads > 0 ? threads : (cores > 1 ? cores - 1 : 1);
    return std::max<size_t>(1, std::min(departures, wanted));
}

std::variant<RtBestStartResult, RouterFailure> WeatherRouter::bestStart(const RoutingRequest &request,
                                                                        const RtBestStartQuery &query,
                                                                        const RouterContext &context, unsigned threads)
{
    return routerReferenced(routerSweep(request, query, context, threads), routerSweepReference(request, query));
}
