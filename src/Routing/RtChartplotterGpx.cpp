#include "Routing/RtChartplotterGpx.h"

#include "Core/Angle.h"
#include "Core/GPXText.h"
#include "Routing/RoutingFailure.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

/** Two positions closer than this, in degrees of both latitude and longitude, are one position. */
constexpr double kGpxSamePosition = 1e-7;
/** A segment shorter than this, in square nautical miles, counts as its first point. */
constexpr double kGpxPointSegment = 1e-12;
/** Far above the rounding of a distance, far below any distance that matters, in nautical miles. */
constexpr double kGpxBoundMarginNm = 1e-9;
/** The first tolerance of the reduction, and the one past which it gives up, in nautical miles. */
constexpr double kGpxFirstTolerance = 0.01;
constexpr double kGpxLastTolerance = 10000;
constexpr int kGpxBisectionSteps = 32;
/** A route point whose time cannot be read sits at the first instant of year 1, in ms since 1970. */
constexpr double kGpxDistantPastMs = -62135596800000.0;

/** One candidate route point; `name` already cleaned. */
struct PlotPoint
{
    double lat = 0;
    double lon = 0;
    bool mandatory = false;
    std::optional<QString> name;
};

RoutingFailure gpxFailure(const char *french)
{
    RoutingFailure failure;
    failure.message = QCoreApplication::translate("RtChartplotterGpx", french);
    failure.isLocal = true;
    return failure;
}

bool gpxIsCoordinate(double lat, double lon)
{
    return std::isfinite(lat) && std::isfinite(lon) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

bool gpxSamePosition(double latA, double lonA, double latB, double lonB)
{
    return std::abs(latA - latB) < kGpxSamePosition && std::abs(lonA - lonB) < kGpxSamePosition;
}

/** A longitude difference taken the shorter way across the antimeridian, in −180…180. */
double gpxLonDelta(double d)
{
    return Angle::difference(0, d);
}

/** Nautical miles from `p` to the segment a–b on a flat projection at the three points' mean latitude. */
double gpxSegmentDistanceNm(const PlotPoint &a, const PlotPoint &b, const PlotPoint &p)
{
    constexpr double degree = 3.14159265358979323846 / 180;
    const double east = std::cos((a.lat + b.lat + p.lat) / 3 * degree) * 60;
    const double bx = gpxLonDelta(b.lon - a.lon) * east, by = (b.lat - a.lat) * 60;
    const double px = gpxLonDelta(p.lon - a.lon) * east, py = (p.lat - a.lat) * 60;
    const double length2 = bx * bx + by * by;
    // Distances of at most a few thousand miles: sqrt needs none of hypot's care against overflow.
    if (length2 < kGpxPointSegment)
        return std::sqrt(px * px + py * py);
    const double t = std::clamp((px * bx + py * by) / length2, 0.0, 1.0);
    const double dx = px - t * bx, dy = py - t * by;
    return std::sqrt(dx * dx + dy * dy);
}

QString gpxNumbered(const char *prefix, qsizetype number)
{
    return QString::asprintf("%s%03lld", prefix, static_cast<long long>(number));
}

/** Appends the point, or merges it into the last one at its position: a fixed duplicate fixes that point and names it. */
void gpxAppendDeduped(std::vector<PlotPoint> &kept, PlotPoint point)
{
    if (!kept.empty() && gpxSamePosition(kept.back().lat, kept.back().lon, point.lat, point.lon)) {
        if (point.mandatory) {
            kept.back().mandatory = true;
            if (point.name)
                kept.back().name = std::move(point.name);
        }
        return;
    }
    kept.push_back(std::move(point));
}

/** The segment i → i + 1 nearest `p`, the first on a tie; 0 for a single point. */
size_t gpxClosestSegment(const std::vector<PlotPoint> &points, const PlotPoint &p)
{
    size_t best = 0;
    double bestDistance = INFINITY;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // The north-south gap alone bounds the distance from below: a segment wholly farther
        // north or south than the best distance cannot win, and costs no cosine.
        const double south = std::min(points[i].lat, points[i + 1].lat), north = std::max(points[i].lat, points[i + 1].lat);
        const double gapNm = (p.lat < south ? south - p.lat : p.lat > north ? p.lat - north : 0) * 60;
        if (gapNm - kGpxBoundMarginNm > bestDistance)
            continue;
        const double distance = gpxSegmentDistanceNm(points[i], points[i + 1], p);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

/** Makes the passage point a fixed point of the list: the first point at its position, or a new one on the nearest segment. */
void gpxPreserve(std::vector<PlotPoint> &points, const RouteLocation &via, const QString &name)
{
    if (!gpxIsCoordinate(via.lat, via.lon))
        return;
    for (PlotPoint &point : points) {
        if (gpxSamePosition(point.lat, point.lon, via.lat, via.lon)) {
            point.mandatory = true;
            point.name = name;
            return;
        }
    }
    const PlotPoint added{via.lat, via.lon, true, name};
    points.insert(points.begin() + qsizetype(gpxClosestSegment(points, added)) + 1, added);
}

/**
 * Ramer-Douglas-Peucker between each pair of consecutive fixed points. The farthest point of a
 * range does not depend on the tolerance, so it is found once per range and kept for every
 * tolerance the search tries; a simplification that passes `limit` points stops there.
 */
class GpxReducer
{
public:
    explicit GpxReducer(const std::vector<PlotPoint> &points)
        : m_points(points)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            if (points[i].mandatory)
                m_fixed.push_back(i);
        }
    }

    /** The indices kept at `tolerance`, ascending; none when they are more than `limit`. */
    std::optional<std::vector<size_t>> simplify(double tolerance, size_t limit)
    {
        std::vector<size_t> kept;
        if (m_fixed.size() < 2)
            return kept;
        kept.push_back(m_fixed.front());
        for (size_t k = 0; k + 1 < m_fixed.size(); ++k) {
            if (!rdp(m_fixed[k], m_fixed[k + 1], tolerance, limit, kept))
                return std::nullopt;
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

private:
    /** Adds the points kept between a and b (b included, a not); false past `limit`. */
    bool rdp(size_t a, size_t b, double tolerance, size_t limit, std::vector<size_t> &kept)
    {
        kept.push_back(b);
        if (kept.size() > limit)
            return false;
        std::vector<std::pair<size_t, size_t>> stack{{a, b}};
        while (!stack.empty()) {
            const auto [s, e] = stack.back();
            stack.pop_back();
            if (e - s < 2)
                continue;
            const auto [m, distance] = farthest(s, e);
            if (!(distance > tolerance))
                continue;
            kept.push_back(m);
            if (kept.size() > limit)
                return false;
            stack.emplace_back(s, m);
            stack.emplace_back(m, e);
        }
        return true;
    }

    std::pair<size_t, double> farthest(size_t s, size_t e)
    {
        const quint64 key = (quint64(s) << 32) | quint64(e);
        if (const auto found = m_farthest.find(key); found != m_farthest.end())
            return found->second;
        std::pair<size_t, double> best{s + 1, -1.0};
        for (size_t i = s + 1; i < e; ++i) {
            const double distance = gpxSegmentDistanceNm(m_points[s], m_points[e], m_points[i]);
            if (distance > best.second)
                best = {i, distance};
        }
        m_farthest.emplace(key, best);
        return best;
    }

    const std::vector<PlotPoint> &m_points;
    std::vector<size_t> m_fixed;
    std::unordered_map<quint64, std::pair<size_t, double>> m_farthest;
};

std::vector<PlotPoint> gpxReduced(const std::vector<PlotPoint> &points)
{
    const auto limit = size_t(RtChartplotterGpx::kMaxRoutePoints);
    GpxReducer reducer(points);
    double tolerance = kGpxFirstTolerance;
    std::optional<std::vector<size_t>> kept = reducer.simplify(tolerance, limit);
    while (!kept) {
        if (tolerance >= kGpxLastTolerance)
            throw gpxFailure("Impossible de réduire ce routage à 100 points.");
        tolerance *= 2;
        kept = reducer.simplify(tolerance, limit);
    }
    double lo = 0, hi = tolerance;
    for (int step = 0; step < kGpxBisectionSteps; ++step) {
        const double mid = (lo + hi) / 2;
        if (auto tighter = reducer.simplify(mid, limit)) {
            kept = std::move(tighter);
            hi = mid;
        } else {
            lo = mid;
        }
    }
    std::vector<PlotPoint> result;
    result.reserve(kept->size());
    for (const size_t i : *kept)
        result.push_back(points[i]);
    return result;
}

std::vector<PlotPoint> gpxSimplified(const std::vector<RtRoutePoint> &route, const RouteLocation &origin,
                                  const RouteLocation &destination, const std::vector<RouteLocation> &vias)
{
    if (!gpxIsCoordinate(origin.lat, origin.lon) || !gpxIsCoordinate(destination.lat, destination.lon))
        throw gpxFailure("Les coordonnées de départ ou d’arrivée sont invalides.");
    std::vector<PlotPoint> points;
    points.reserve(route.size() + 2 + vias.size()); // room for the passage points
    gpxAppendDeduped(points, {origin.lat, origin.lon, true, u"START"_s});
    for (const RtRoutePoint &point : route) {
        if (gpxIsCoordinate(point.lat, point.lon))
            gpxAppendDeduped(points, {point.lat, point.lon, false, std::nullopt});
    }
    gpxAppendDeduped(points, {destination.lat, destination.lon, true, u"FINISH"_s});
    if (points.size() < 2)
        throw gpxFailure("Le routage ne contient pas assez de points valides.");
    for (size_t k = 0; k < vias.size(); ++k) {
        const QString fallback = gpxNumbered("VIA-", qsizetype(k) + 1);
        gpxPreserve(points, vias[k], RtChartplotterGpx::plotterName(vias[k].name, fallback));
    }
    if (std::count_if(points.begin(), points.end(), [](const PlotPoint &p) { return p.mandatory; })
        > RtChartplotterGpx::kMaxRoutePoints)
        throw gpxFailure("Le routage contient trop de points de passage à préserver.");
    if (points.size() <= size_t(RtChartplotterGpx::kMaxRoutePoints))
        return points;
    return gpxReduced(points);
}

} // namespace

std::vector<RouteLocation> RtChartplotterGpx::passageAnchors(const RtOptimizedRoute &route,
                                                             const std::vector<RouteWaypoint> &waypoints)
{
    std::vector<RouteLocation> anchors;
    anchors.reserve(waypoints.size());
    std::vector<double> pointTimes; // read once, when a soft passage first needs them
    for (size_t k = 0; k < waypoints.size(); ++k) {
        const RouteWaypoint &waypoint = waypoints[k];
        const RtWaypointPassage *passage = nullptr;
        if (route.waypointPassages && k < route.waypointPassages->size())
            passage = &(*route.waypointPassages)[k];
        else if (k == 0 && route.waypointPassage)
            passage = &*route.waypointPassage;
        RouteLocation anchor{waypoint.lat, waypoint.lon, waypoint.name};
        const std::optional<qint64> passed =
            passage && waypoint.kind == u"soft"_s && !route.points.empty() ? RtISO8601::epochMs(passage->time)
                                                                            : std::nullopt;
        if (passed) {
            if (pointTimes.empty()) {
                pointTimes.reserve(route.points.size());
                for (const RtRoutePoint &point : route.points)
                    pointTimes.push_back(double(RtISO8601::epochMs(point.time).value_or(qint64(kGpxDistantPastMs))));
            }
            size_t nearest = 0;
            double nearestGap = INFINITY;
            for (size_t i = 0; i < pointTimes.size(); ++i) {
                const double gap = std::abs(pointTimes[i] - double(*passed));
                if (gap < nearestGap) {
                    nearestGap = gap;
                    nearest = i;
                }
            }
            anchor.lat = route.points[nearest].lat;
            anchor.lon = route.points[nearest].lon;
        }
        anchors.push_back(std::move(anchor));
    }
    return anchors;
}

RtChartplotterGpx::Output RtChartplotterGpx::build(const RtOptimizedRoute &route, const QString &routeName,
                                                   const RouteLocation &origin, const RouteLocation &destination,
                                                   const std::vector<RouteLocation> &waypoints,
                                                   const QDateTime &generatedAt)
{
    const QString name = plotterName(routeName, u"Pelorin-Route"_s);
    const std::vector<PlotPoint> points = gpxSimplified(route.points, origin, destination, waypoints);
    if (points.size() < 2 || points.size() > size_t(kMaxRoutePoints))
        throw gpxFailure("Le GPX doit contenir entre 2 et 100 points de route.");

    const QString time = RtISO8601::string(generatedAt);
    const QString title = GPXText::escaped(name);
    QString text;
    text.reserve(1024 + qsizetype(points.size()) * 96);
    text += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            u"<gpx version=\"1.1\" creator=\"Pelorin\" xmlns=\"http://www.topografix.com/GPX/1/1\""
            u" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
            u" xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
            u"  <metadata>\n"_s;
    text += u"    <name>" + title + u"</name>\n";
    text += u"    <desc>Route generated by Pelorin</desc>\n"_s;
    text += u"    <time>" + time + u"</time>\n";
    text += u"  </metadata>\n  <rte>\n"_s;
    text += u"    <name>" + title + u"</name>\n";
    const qsizetype n = qsizetype(points.size());
    for (qsizetype i = 0; i < n; ++i) {
        const PlotPoint &point = points[size_t(i)];
        const QString fallback = gpxNumbered("WP", i);
        const QString label = i == 0 ? u"START"_s : i == n - 1 ? u"FINISH"_s : point.name.value_or(fallback);
        text += u"    <rtept lat=\"" + GPXText::degrees(point.lat) + u"\" lon=\"" + GPXText::longitude(point.lon) + u"\">\n";
        text += u"      <name>" + GPXText::escaped(plotterName(label, fallback)) + u"</name>\n";
        text += u"    </rtept>\n"_s;
    }
    text += u"  </rte>\n</gpx>\n"_s;

    QString date = time.left(10);
    date.remove(u'-');
    return {text, u"pelorin-" + fileSlug(name) + u'-' + date + u".gpx", int(n)};
}

QString RtChartplotterGpx::plotterName(const QString &name, const QString &fallback)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(std::min(decomposed.size(), kMaxNameLength + 1));
    bool separated = false;
    for (const char32_t scalar : decomposed.toUcs4()) {
        if (scalar >= 0x300 && scalar <= 0x36F)
            continue;
        const bool kept = (scalar >= u'a' && scalar <= u'z') || (scalar >= u'A' && scalar <= u'Z')
                          || (scalar >= u'0' && scalar <= u'9') || scalar == u'_' || scalar == u'-';
        if (!kept) {
            separated = true;
            continue;
        }
        if (separated && !out.isEmpty())
            out += u' ';
        separated = false;
        out += QChar(char16_t(scalar));
        if (out.size() > kMaxNameLength)
            break; // the rest is cut anyway
    }
    out = out.left(kMaxNameLength).trimmed();
    return out.isEmpty() ? fallback : out;
}

QString RtChartplotterGpx::fileSlug(const QString &name)
{
    static const QRegularExpression spaces(u"[ _]+"_s);
    static const QRegularExpression hyphens(u"-+"_s);
    QString slug = plotterName(name, u"pelorin-route"_s).toLower();
    slug.replace(spaces, u"-"_s);
    slug.replace(hyphens, u"-"_s);
    while (slug.startsWith(u'-'))
        slug.remove(0, 1);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return slug.isEmpty() ? u"pelorin-route"_s : slug;
}
