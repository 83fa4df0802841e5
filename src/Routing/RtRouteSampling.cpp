#include "Routing/RtRouteSampling.h"

#include "Routing/RtISO8601.h"

#include <algorithm>
#include <cmath>

namespace {

/** 0001-01-01T00:00:00Z: the time of a point whose own time cannot be read. */
constexpr qint64 kSamplingDistantPastMs = -62'135'596'800'000;

qint64 samplingTimeMs(const QString &text)
{
    return RtISO8601::epochMs(text).value_or(kSamplingDistantPastMs);
}

RtRoutePoint samplingInterpolated(const RtRoutePoint &before, const RtRoutePoint &after, qint64 beforeMs, qint64 afterMs,
                          qint64 targetMs)
{
    const double f = std::clamp(double(targetMs - beforeMs) / double(afterMs - beforeMs), 0.0, 1.0);
    RtRoutePoint point = after;
    point.lat = before.lat + f * (after.lat - before.lat);
    const double turn = std::fmod(after.lon - before.lon + 540, 360) - 180;
    point.lon = std::fmod(before.lon + f * turn + 540, 360) - 180;
    point.time = RtISO8601::string(targetMs);
    if (targetMs != afterMs)
        point.manoeuvre.reset(); // a manoeuvre belongs to its point's own time
    return point;
}

} // namespace

std::vector<RtRouteTimeMarker> RtRouteSampling::atIsochroneInterval(const std::vector<RtRoutePoint> &points,
                                                                    int intervalMinutes)
{
    std::vector<RtRouteTimeMarker> markers;
    if (points.size() < 2 || intervalMinutes < 1)
        return markers;
    std::vector<qint64> times;
    times.reserve(points.size());
    for (const RtRoutePoint &point : points)
        times.push_back(samplingTimeMs(point.time));
    const qint64 first = times.front();
    const qint64 last = times.back();
    // An unreadable end would stretch the route over two thousand years of markers.
    if (first == kSamplingDistantPastMs || last == kSamplingDistantPastMs || first >= last)
        return markers;
    const qint64 step = qint64(intervalMinutes) * 60'000;
    if ((last - first) / step > kMaxMarkers)
        return markers;
    size_t i = 1;
    for (qint64 target = first + step; target <= last; target += step) {
        while (i < times.size() && times[i] < target)
            ++i;
        if (i == times.size())
            break;
        if (times[i - 1] >= times[i])
            continue;
        markers.push_back({samplingInterpolated(points[i - 1], points[i], times[i - 1], times[i], target),
                           qint64(std::llround(double(target - first) / 60'000.0))});
    }
    return markers;
}
