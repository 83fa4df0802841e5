#include "Routing/Router/WeatherRouter.h"

#include "Routing/Router/RouterPolar.h"
#include "Routing/RoutingVocabulary.h"
#include "Routing/RoutingWire.h"
#include "Routing/RtISO8601.h"

#include <QtCore/QCryptographicHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr double kRouterEarthNm = 3440.065;
constexpr double kRouterDeg = std::numbers::pi / 180.0;
constexpr int kRouterSectors = 360;
constexpr int kRouterMaxPassagePoints = 100;
constexpr qint64 kRouterMaxIntervalMinutes = 1440;
constexpr size_t kRouterMaxWrittenFronts = 400;
constexpr double kRouterMinDistanceNm = 0.05;
constexpr double kRouterMaxDistanceNm = 6000;
/** The widest coast margin asked, the planner's own bound. */
constexpr double kRouterMaxCoastBufferNm = 50;
/** A leg that has come no closer to its target for this long is taken as shut in. */
constexpr double kRouterStallHours = 48;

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
    deg = routerNorm360(deg);
    return deg > 180 ? deg - 360 : deg;
}

double routerDistanceNm(double lat1, double lon1, double lat2, double lon2)
{
    const double dLat = (lat2 - lat1) * kRouterDeg;
    const double dLon = (lon2 - lon1) * kRouterDeg;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * kRouterDeg) * std::cos(lat2 * kRouterDeg) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kRouterEarthNm * std::asin(std::min(1.0, std::sqrt(a)));
}

double routerBearingDeg(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * kRouterDeg;
    const double p2 = lat2 * kRouterDeg;
    const double dl = (lon2 - lon1) * kRouterDeg;
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    return routerNorm360(std::atan2(y, x) / kRouterDeg);
}

/** Degrees of latitude per nautical mile on the router's sphere. */
constexpr double kRouterDegPerNm = 180.0 / (std::numbers::pi * kRouterEarthNm);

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
    const double d = distanceNm / kRouterEarthNm;
    const double b = bearingDeg * kRouterDeg;
    const double p1 = lat * kRouterDeg;
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
    const double l2 = lon * kRouterDeg
                      + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    outLat = p2 / kRouterDeg;
    outLon = routerNorm180(l2 / kRouterDeg);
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
        for (int step = 0; step < WeatherRouter::kMaxFronts; ++step) {
            if (stopped()) {
                outcome.limited = true;
                outcome.end = closest;
                return outcome;
            }
            std::vector<RouterNode> sectorBest(kRouterSectors);
            std::vector<double> sectorNm(kRouterSectors, -1);
            // With land about, each sector also keeps its point farthest from the leg's start:
            // the front's outer edge, which flows round a headland where the points closest to
            // the target stay pressed against its coast.
            const bool outer = m_context.land != nullptr;
            std::vector<RouterNode> sectorFar(outer ? kRouterSectors : 0);
            std::vector<double> sectorFarNm(outer ? kRouterSectors : 0, -1);
            int arrival = -1;
            bool anyWeather = false;
            for (int index : front) {
                const RouterNode node = nodes[size_t(index)];
                const std::optional<RouterWeatherSample> weather = m_context.weather->at(node.lat, node.lon, qint64(node.tMs));
                if (!weather)
                    continue;
                anyWeather = true;
                if (!withinLimits(*weather))
                    continue;
                const RouterNode base = stepBase(index, *weather);
                m_wind = m_polar.atWind(base.twsKn);
                const double cosLat = std::cos(node.lat * kRouterDeg);
                const double tws = base.twsKn;
                const double twd = base.twdFromDeg;
                // The exact arrival: the heading that makes good the bearing to the target.
                const double bearing = routerBearingDeg(node.lat, node.lon, targetLat, targetLon);
                const double distance = routerDistanceNm(node.lat, node.lon, targetLat, targetLon);
                if (const std::optional<std::pair<double, RouterMotion>> direct = towards(node, *weather, base, bearing)) {
                    const auto &[along, motion] = *direct;
                    const double neededMs = (distance - radiusNm) / along * 3'600'000.0 + motion.penaltyMinutes * 60'000.0;
                    if (neededMs <= m_dtMs) {
                        RouterNode end = advance(base, motion);
                        routerSetGround(end);
                        routerMove(node.lat, node.lon, bearing, std::max(0.0, distance - radiusNm), end.lat, end.lon);
                        end.tMs = node.tMs + neededMs;
                        if (radiusNm == 0) {
                            end.lat = targetLat;
                            end.lon = targetLon;
                        }
                        if (!crossesZone(node, end) && (arrival < 0 || end.tMs < nodes[size_t(arrival)].tMs)) {
                            nodes.push_back(end);
                            arrival = int(nodes.size()) - 1;
                        }
                    }
                }
                if (arrival >= 0)
                    continue;
                const RouterBestVmg vmg = RouterPolars::bestVmg(m_polar, tws, m_minTwa, m_maxTwa);
                std::vector<double> &headings = m_headings;
                headings.clear();
                for (int h = 0; h < 360; h += 2)
                    headings.push_back(h);
                for (double twa : {vmg.upwindTwaDeg, vmg.downwindTwaDeg}) {
                    headings.push_back(routerNorm360(twd + twa));
                    headings.push_back(routerNorm360(twd - twa));
                }
                for (double heading : headings) {
                    const std::optional<RouterMotion> motion = motionOn(node, *weather, base, heading);
                    if (!motion)
                        continue;
                    const double hours = std::max(0.0, m_dtMs - motion->penaltyMinutes * 60'000.0) / 3'600'000.0;
                    double lat = 0;
                    double lon = 0;
                    routerStep(node.lat, node.lon, cosLat, motion->u, motion->v, hours, lat, lon);
                    // Pruning compares points on the plane tangent at the leg's start: cheap, and
                    // only ever used to rank points, never to time them. A point no sector keeps
                    // is dropped before its zones and land are looked at.
                    const double x = plane.east(lat, lon);
                    const double y = plane.north(lat);
                    const double toTarget = (x - targetX) * (x - targetX) + (y - targetY) * (y - targetY);
                    const size_t sector = size_t(routerSector(x, y));
                    const bool closer = sectorNm[sector] < 0 || toTarget < sectorNm[sector];
                    const double fromStart = x * x + y * y;
                    const bool farther = outer && fromStart > sectorFarNm[sector];
                    if (!closer && !farther)
                        continue;
                    RouterNode next = advance(base, *motion);
                    next.lat = lat;
                    next.lon = lon;
                    next.tMs = node.tMs + m_dtMs;
                    if (crossesZone(node, next))
                        continue;
                    if (closer) {
                        sectorBest[sector] = next;
                        sectorNm[sector] = toTarget;
                    }
                    if (farther) {
                        sectorFar[sector] = next;
                        sectorFarNm[sector] = fromStart;
                    }
                }
            }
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
            for (size_t sector = 0; sector < sectorBest.size(); ++sector)
                if (sectorNm[sector] >= 0) {
                    if (outer && (sectorFar[sector].lat != sectorBest[sector].lat || sectorFar[sector].lon != sectorBest[sector].lon)) {
                        routerSetGround(sectorFar[sector]);
                        nodes.push_back(sectorFar[sector]);
                        front.push_back(int(nodes.size()) - 1);
                        outline.push_back(front.back());
                        routerSetGround(sectorBest[sector]);
                        nodes.push_back(sectorBest[sector]);
                        front.push_back(int(nodes.size()) - 1);
                        continue;
                    }
                    routerSetGround(sectorBest[sector]);
                    nodes.push_back(sectorBest[sector]);
                    front.push_back(int(nodes.size()) - 1);
                    outline.push_back(front.back());
                }
            if (front.empty()) {
                outcome.infeasible = true;
                outcome.end = closest;
                return outcome;
            }
            for (int index : front) {
                const double d = routerDistanceNm(nodes[size_t(index)].lat, nodes[size_t(index)].lon, targetLat, targetLon);
                if (d < closestNm) {
                    closestNm = d;
                    closest = index;
                    lastGain = step;
                }
            }
            if (step - lastGain > stallSteps) {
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
    bool stopped() const
    {
        if (nodes.size() >= m_context.maxPoints)
            return true;
        if (m_context.cancel && m_context.cancel->load(std::memory_order_relaxed))
            return true;
        return m_context.deadline && std::chrono::steady_clock::now() >= *m_context.deadline;
    }

    bool withinLimits(const RouterWeatherSample &w) const
    {
        const RoutingConstraints &c = m_request.constraints;
        return w.windKn() <= c.maxWindKn && w.gustKn <= c.maxGustKn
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
        const int grid = int(heading);
        if (double(grid) == heading && grid >= 0 && grid < 360 && grid % 2 == 0) {
            motion.u = motion.stwKn * kRouterHeadingTrig.sine[size_t(grid / 2)];
            motion.v = motion.stwKn * kRouterHeadingTrig.cosine[size_t(grid / 2)];
        } else {
            motion.u = motion.stwKn * std::sin(heading * kRouterDeg);
            motion.v = motion.stwKn * std::cos(heading * kRouterDeg);
        }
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

    bool crossesZone(const RouterNode &from, const RouterNode &to) const
    {
        if (m_context.land
            && !m_context.land->clear(from.lat, from.lon, to.lat, to.lon, m_request.constraints.coastBufferNm))
            return true;
        const RouterXY a{from.lon, from.lat};
        const RouterXY b{to.lon, to.lat};
        for (const RouterZone &zone : m_zones)
            if (zone.crossedBy(a, b))
                return true;
        return false;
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
    /** The polar at the wind of the point being stepped from. */
    RouterPolarAtWind m_wind;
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
        if (penalty && (!std::isfinite(*penalty) || *penalty < 0 || *penalty > double(interval)))
            return routerFailure("INVALID_REQUEST",
                                 u"Les pénalités de manœuvre doivent être comprises entre zéro et l’intervalle des isochrones."_s);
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

/** Why the request's points cannot be reached off the land, if they cannot. */
std::optional<RouterFailure> routerCheckLand(const RoutingRequest &request, const RouterLand *land)
{
    if (!land)
        return std::nullopt;
    if (land->onLand(request.origin.lat, request.origin.lon) || land->onLand(request.destination.lat, request.destination.lon))
        return routerFailure("INVALID_COORDINATES", u"Le départ ou l’arrivée se trouve à terre."_s);
    const double buffer = request.constraints.coastBufferNm;
    for (const RouteWaypoint &point : request.passagePoints())
        if (land->nearLand(point.lat, point.lon, buffer))
            return routerFailure("INVALID_WAYPOINT",
                                 u"Un point de passage se trouve à terre ou trop près de la côte pour la marge de sécurité choisie."_s);
    if (land->nearLand(request.origin.lat, request.origin.lon, buffer)
        || land->nearLand(request.destination.lat, request.destination.lon, buffer))
        return routerFailure("ROUTE_COAST_MARGIN_BLOCKED",
                             u"Le départ ou l’arrivée est plus près de la côte que la distance de sécurité choisie."_s);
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

std::variant<RoutingResult, RouterFailure> routerRouting(const RoutingRequest &request, const RouterContext &context)
{
    std::vector<RouterZone> zones;
    const RtBoatPolarMetadata *boat = nullptr;
    std::optional<RouterPolar> polar;
    if (std::optional<RouterFailure> failure = routerCheckAll(request, context, zones, boat, polar))
        return *failure;
    const qint64 departureMs = *RtISO8601::epochMs(request.departure);
    if (!context.weather->at(request.origin.lat, request.origin.lon, departureMs))
        return routerFailure("FORECAST_HORIZON", u"Les prévisions ne couvrent pas l’heure ou le lieu de départ."_s);

    RoutingResult result;
    result.requestId = routerReference(request);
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
        RouterSearch search(request, context, *polar, boat->motorSpeedKn.value_or(5), zones, engine);
        RouterNode start;
        start.lat = request.origin.lat;
        start.lon = request.origin.lon;
        start.tMs = double(departureMs);
        search.nodes.push_back(start);
        int at = 0;
        RouterLegOutcome outcome;
        std::vector<RtWaypointPassage> passed;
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
        if (outcome.infeasible && !outcome.arrived) {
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

std::variant<RtBestStartResult, RouterFailure> routerSweep(const RoutingRequest &request, const RtBestStartQuery &query,
                                                           const RouterContext &context, unsigned threads)
{
    const auto began = std::chrono::steady_clock::now();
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
    const auto work = [&] {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            candidates[i] = routerSweepCandidate(request, departures->epochMs[i], context, arriveByMs);
    };
    const size_t workers = WeatherRouter::sweepWorkers(count, threads);
    {
        std::vector<std::jthread> pool;
        for (size_t w = 1; w < workers; ++w)
            pool.emplace_back(work);
        work();
    }

    RtBestStartResult result;
    result.requestId = routerSweepReference(request, query);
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
