#include "Navigation/NavTrace.h"

#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Core/JSONValue.h"
#include "Navigation/NavMath.h"
#include "Shared/CacheFile.h"

#include <QtCore/QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/** Positions from these sources arrive seldom: their history is asked for in full. */
bool navTraceIsAISSource(const QString &source)
{
    return source == u"ais" || source == u"pelyr" || source == u"aisstream" || source == u"shipfinder";
}

std::vector<GeoPosition> navTracePositions(const std::vector<NavPoint> &segment)
{
    std::vector<GeoPosition> positions;
    positions.reserve(segment.size());
    for (const NavPoint &point : segment)
        positions.push_back({point.lat, point.lon});
    return positions;
}

JSONValue::Object navTraceStyle(const QString &id, const QString &color)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("color"), color}, {QStringLiteral("width"), 3},
            {QStringLiteral("opacity"), 0.8}};
}

} // namespace

NavTrace::Window NavTrace::window(const JSONValue *minutes, qint64 nowMs, const QString &positionSource)
{
    const QString seldom = navTraceIsAISSource(positionSource) ? QStringLiteral("raw") : QStringLiteral("10s");
    const std::optional<double> m = minutes ? minutes->asDouble() : std::nullopt;
    if (!m || !std::isfinite(*m))
        return {0, QStringLiteral("raw")};
    const double span = std::trunc(*m * 60'000.0);
    // a span whose start cannot be counted in signed 64-bit milliseconds means the whole history
    constexpr double kLargest = 9.0e18;
    if (std::abs(span) > kLargest || std::abs(double(nowMs) - span) > kLargest)
        return {0, QStringLiteral("raw")};
    return {nowMs - qint64(span), seldom};
}

NavTracePoint NavTrace::point(const TelemetryPoint &sample)
{
    NavTracePoint point;
    point.ts = sample.ts;
    point.lat = sample.lat;
    point.lon = sample.lng;
    point.sog = sample.sog;
    point.cog = sample.cog;
    point.heading = sample.heading;
    point.stw = sample.stw;
    point.tws = sample.tws;
    point.twd = sample.twd;
    point.aws = sample.aws;
    point.awa = sample.awa;
    point.source = sample.source;
    point.provider = sample.provider;
    return point;
}

std::vector<NavTracePoint> NavTrace::points(const std::vector<TelemetryPoint> &samples)
{
    std::vector<NavTracePoint> result;
    result.reserve(samples.size());
    for (const TelemetryPoint &sample : samples)
        result.push_back(point(sample));
    return result;
}

void NavTrace::sortByTime(std::vector<NavTracePoint> &points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const NavTracePoint &a, const NavTracePoint &b) { return a.ts < b.ts; });
}

void NavTrace::keepNewest(std::vector<NavTracePoint> &points)
{
    if (points.size() > kLimit)
        points.erase(points.begin(), points.begin() + std::ptrdiff_t(points.size() - kLimit));
}

int NavTrace::appendLive(std::vector<NavTracePoint> &trace, const std::deque<BoatSample> &recent)
{
    int appended = 0;
    for (const BoatSample &sample : recent) {
        const BoatState &state = sample.state;
        if (!state.lat || !state.lon || !sample.date.isValid())
            continue;
        const qint64 ts = sample.date.toMSecsSinceEpoch();
        const qint64 last = trace.empty() ? 0 : trace.back().ts;
        if (ts <= last + kLiveSpacingMs)
            continue;
        NavTracePoint point;
        point.ts = ts;
        point.lat = *state.lat;
        point.lon = *state.lon;
        point.sog = state.sog;
        point.cog = state.cog;
        point.heading = state.heading;
        point.stw = state.stw;
        point.tws = state.tws;
        point.twd = state.twd;
        point.aws = state.aws;
        point.awa = state.awa;
        trace.push_back(std::move(point));
        ++appended;
    }
    return appended;
}

QString NavTrace::signature(const std::vector<NavTracePoint> &points, const std::optional<QUuid> &replayId)
{
    return QString::number(points.size()) + u'-' + QString::number(points.empty() ? 0 : points.back().ts) + u'-'
        + (replayId ? replayId->toString(QUuid::WithoutBraces).toUpper() : QString());
}

std::vector<GeoFeature> NavTrace::features(const std::vector<NavTracePoint> &points, const QString &color, bool dashed)
{
    const std::vector<std::vector<NavPoint>> segments = NavMath::splitTrack(points);
    std::vector<GeoFeature> features;
    features.reserve(segments.size() * 2);
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].size() >= 2)
            features.push_back(GeoFeature::line(navTracePositions(segments[i]),
                                                navTraceStyle(QStringLiteral("trace-") + QString::number(i), color)));
    }
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i].empty() || segments[i + 1].empty())
            continue;
        const NavPoint from = segments[i].back();
        const NavPoint to = segments[i + 1].front();
        JSONValue::Object properties = navTraceStyle(QStringLiteral("gap-") + QString::number(i + 1), color);
        properties[QStringLiteral("dashed")] = dashed;
        features.push_back(GeoFeature::line({{from.lat, from.lon}, {to.lat, to.lon}}, std::move(properties)));
    }
    return features;
}

std::optional<int> NavTrace::nearestIndex(const std::vector<NavTracePoint> &points, qint64 target)
{
    std::optional<int> best;
    quint64 bestDistance = 0;
    for (size_t i = 0; i < points.size() && i <= size_t(std::numeric_limits<int>::max()); ++i) {
        // the distance in unsigned arithmetic: two far-apart times cannot overflow it
        const qint64 ts = points[i].ts;
        const quint64 distance = ts >= target ? quint64(ts) - quint64(target) : quint64(target) - quint64(ts);
        if (!best || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<NavTrace::Bounds> NavTrace::bounds(const std::vector<NavTracePoint> &points)
{
    std::optional<Bounds> box;
    for (const NavTracePoint &point : points) {
        if (!NavPoint{point.lat, point.lon}.isUsable())
            continue;
        if (!box) {
            box = Bounds{point.lat, point.lon, point.lat, point.lon};
            continue;
        }
        box->south = std::min(box->south, point.lat);
        box->north = std::max(box->north, point.lat);
        box->west = std::min(box->west, point.lon);
        box->east = std::max(box->east, point.lon);
    }
    return box;
}

QString NavTrace::cachePath(const QString &folder, const QString &vesselId)
{
    return QDir(folder).filePath(QStringLiteral("trace-") + CacheFile::safeName(vesselId) + QStringLiteral(".json"));
}

QByteArray NavTrace::encodeCache(const std::vector<TelemetryPoint> &samples)
{
    return JSONEncode::value(samples).data();
}

std::optional<std::vector<TelemetryPoint>> NavTrace::decodeCache(const QByteArray &bytes)
{
    try {
        return JSONDecode::list<TelemetryPoint>(bytes);
    } catch (const JSONDecodeError &) {
        return std::nullopt;
    }
}
