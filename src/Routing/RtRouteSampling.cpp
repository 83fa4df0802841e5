#include "Routing/RtRouteSampling.h"

#include "Core/Angle.h"
#include "Routing/Wire/RtISO8601.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

RtRoutePoint samplingInterpolated(const RtRoutePoint &before, const RtRoutePoint &after, qint64 beforeMs, qint64 afterMs,
                          qint64 targetMs)
{
    const double f = std::clamp(double(targetMs - beforeMs) / double(afterMs - beforeMs), 0.0, 1.0);
    RtRoutePoint point = after;
    point.lat = before.lat + f * (after.lat - before.lat);
    const double turn = Angle::difference(before.lon, after.lon);
    point.lon = Angle::difference(0, before.lon + f * turn);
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
    // A point whose time cannot be read has no place on the time axis: the markers run over
    // the others, so it never stands for year 1 nor bends the position towards itself.
    std::vector<qint64> times;
    std::vector<size_t> timed;
    times.reserve(points.size());
    timed.reserve(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        if (const std::optional<qint64> ms = RtISO8601::epochMs(points[k].time)) {
            times.push_back(*ms);
            timed.push_back(k);
        } else if (k == 0) {
            return markers; // without the departure's time no step can be told
        }
    }
    if (times.size() < 2)
        return markers;
    const qint64 first = times.front();
    const qint64 last = times.back();
    if (first >= last)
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
        markers.push_back({samplingInterpolated(points[timed[i - 1]], points[timed[i]], times[i - 1], times[i], target),
                           qint64(std::llround(double(target - first) / 60'000.0))});
    }
    return markers;
}
