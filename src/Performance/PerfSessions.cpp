/*
 * Cuts a series of readings into sailing sessions and joins such sessions again. Both
 * splitSessions() and orderedPoints() go through timeOrder(), which drops unusable readings and
 * gives indices in time order, so the readings are not moved about while sorting. splitSessions()
 * then groups by pauses, trims each group to its moving part and drops the groups that moved too
 * little. Nothing is kept between calls.
 */
#include "Performance/PerfSessions.h"

#include "Core/RecordHash.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfSort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace PerfAnalysis {

namespace {

/**
 * The indices of the readings kept by `keep`, stably ordered by time. The readings themselves are
 * heavy (texts of their sources), so only (time, index) pairs are moved, and a series that is
 * already in order (the usual case) is not sorted at all.
 */
template<typename Keep>
std::vector<size_t> timeOrder(std::span<const PerfPoint> points, Keep keep)
{
    std::vector<std::pair<double, size_t>> keys;
    keys.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Both callers reject non-finite times here: a NaN has no place in an ordering by "<", and
        // the sort below would have no defined result.
        if (keep(points[i]))
            keys.emplace_back(points[i].t, i);
    }
    const auto before = [](const std::pair<double, size_t> &a, const std::pair<double, size_t> &b) { return a.first < b.first; };
    if (!std::is_sorted(keys.begin(), keys.end(), before))
        keys = perfStableSorted(std::move(keys), before);
    std::vector<size_t> order;
    order.reserve(keys.size());
    for (const auto &key : keys)
        order.push_back(key.second);
    return order;
}

} // namespace

bool isMoving(const PerfPoint &point)
{
    return point.sog && std::isfinite(*point.sog) && *point.sog >= movingSog;
}

std::vector<PerfPoint> orderedPoints(std::span<const PerfPoint> points)
{
    const std::vector<size_t> order = timeOrder(points, [](const PerfPoint &p) {
        return std::isfinite(p.t) && std::isfinite(p.lat) && std::isfinite(p.lng);
    });
    std::vector<PerfPoint> unique;
    unique.reserve(order.size());
    for (const size_t i : order) {
        // Equal times are neighbours after sorting, and the stable order makes the first in the
        // input the one kept.
        if (unique.empty() || points[i].t != unique.back().t)
            unique.push_back(points[i]);
    }
    return unique;
}

std::vector<PerfSessionSlice> splitSessions(std::span<const PerfPoint> points, double gapMinutes,
                                            double minMovingMinutes, bool trimIdleTail)
{
    const double gap = gapMinutes * 60000;
    // The longest step that counts as sailing is 10 minutes, or the gap if that is shorter.
    const double movingCap = std::min(gap, 600000.0);
    const double minMoving = minMovingMinutes * 60000;

    std::vector<PerfPoint> sorted;
    {
        const std::vector<size_t> order = timeOrder(points, [](const PerfPoint &p) { return std::isfinite(p.t); });
        sorted.reserve(order.size());
        for (const size_t i : order)
            sorted.push_back(points[i]);
    }

    // Groups as index ranges [first, last] of `sorted`.
    struct Range
    {
        size_t first;
        size_t last;
    };
    std::vector<Range> groups;
    // Minus infinity puts the first moving reading at an infinite distance, so idle readings
    // before it form a group of their own, which is dropped later for having no moving reading.
    double lastMoving = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < sorted.size(); ++i) {
        const PerfPoint &p = sorted[i];
        const bool moving = isMoving(p);
        // With a gap of 30 minutes, a boat moving at 10:00, then idle but still sending, and
        // moving again at 10:40 starts a new group at 10:40.
        if (groups.empty())
            groups.push_back({i, i});
        else if (p.t - sorted[groups.back().last].t > gap)
            groups.push_back({i, i});
        else if (moving && p.t - lastMoving > gap)
            groups.push_back({i, i});
        else
            groups.back().last = i;
        if (moving)
            lastMoving = p.t;
    }

    std::vector<PerfSessionSlice> slices;
    for (const Range &group : groups) {
        size_t first = group.first;
        while (first <= group.last && !isMoving(sorted[first]))
            ++first;
        if (first > group.last)
            continue; // no moving reading
        size_t last = group.last;
        if (trimIdleTail) {
            // Stops at `first` at the latest, which is a moving reading.
            while (!isMoving(sorted[last]))
                --last;
        }
        double movingTime = 0;
        for (size_t i = first + 1; i <= last; ++i) {
            const double step = sorted[i].t - sorted[i - 1].t;
            // A step counts through its later reading. Moving readings at 0, 5 and 20 minutes give
            // 5 minutes: the step of 15 is over the 10-minute cap.
            if (step <= movingCap && isMoving(sorted[i]))
                movingTime += step;
        }
        // A minimum of 0 keeps even a session of one reading.
        if (movingTime < minMoving)
            continue;
        PerfSessionSlice slice;
        slice.start = sorted[first].t;
        slice.end = sorted[last].t;
        slice.id = QStringLiteral("session-") + PerfMath::js(slice.start);
        slice.points.assign(sorted.begin() + std::ptrdiff_t(first), sorted.begin() + std::ptrdiff_t(last) + 1);
        slices.push_back(std::move(slice));
    }
    return slices;
}

std::optional<PerfSessionSlice> combineSessionSlices(std::span<const PerfSessionSlice> slices)
{
    if (slices.empty())
        return std::nullopt;
    if (slices.size() == 1)
        return slices.front();
    PerfSessionSlice combined;
    // The list must already be in time order: the start comes from its first slice and the end
    // from its last. A lone slice was returned above with its own id.
    combined.start = slices.front().start;
    combined.end = slices.back().end;
    combined.id = QStringLiteral("period-") + PerfMath::js(combined.start);
    size_t count = 0;
    for (const PerfSessionSlice &slice : slices)
        count += slice.points.size();
    combined.points.reserve(count);
    for (const PerfSessionSlice &slice : slices)
        combined.points.insert(combined.points.end(), slice.points.begin(), slice.points.end());
    return combined;
}

} // namespace PerfAnalysis

size_t qHash(const PerfSessionSlice &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.id, v.start, v.end, v.points);
}
