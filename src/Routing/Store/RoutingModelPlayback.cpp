#include "Routing/Store/RoutingModel.h"

#include "Core/Clock.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RtISO8601.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/** Where a point whose time cannot be read stands: the first instant of year 1. */
qint64 distantPastMs()
{
    static const qint64 ms = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return ms;
}

} // namespace

const RoutingResult *RoutingModel::displayResult() const
{
    if (const std::optional<RoutingResult> &current = result.get())
        return &*current;
    const std::map<QString, bool> &visible = visibleSavedRouteIds.get();
    for (const RtSavedRoute &saved : savedRoutes.get()) {
        const auto shown = visible.find(saved.id);
        if (shown != visible.end() && shown->second)
            return &saved.result;
    }
    return nullptr;
}

int RoutingModel::selectedIsochroneInterval() const
{
    std::optional<RoutingRequest> request;
    if (std::optional<RtSavedRoute> saved = selectedSavedRoute())
        request = std::move(saved->request);
    else
        request = currentRequest.get();
    if (request) {
        const std::vector<int> &allowed = RoutingCatalog::isochroneIntervals();
        const int minutes = request->options.isochroneIntervalMinutes;
        if (std::find(allowed.begin(), allowed.end(), minutes) != allowed.end())
            return minutes;
    }
    return settings().isochroneIntervalMinutes;
}

std::optional<RtRoutePoint> RoutingModel::playbackPoint() const
{
    const std::optional<RtOptimizedRoute> route = selected();
    if (!route || route->points.empty())
        return std::nullopt;
    const size_t at = std::min(size_t(std::max(playbackIndex.get(), 0)), route->points.size() - 1);
    return route->points[at];
}

void RoutingModel::stopPlayback()
{
    if (m_playbackTimer)
        m_services.clock.cancel(*m_playbackTimer);
    m_playbackTimer.reset();
    playing.set(false);
}

void RoutingModel::togglePlayback()
{
    if (playing.peek()) {
        stopPlayback();
        return;
    }
    const std::optional<RtOptimizedRoute> route = selected();
    if (!route || route->points.size() < 2)
        return;
    if (playbackIndex.peek() == int(route->points.size()) - 1)
        playbackIndex.set(0);
    playing.set(true);
    schedulePlaybackStep();
}

void RoutingModel::schedulePlaybackStep()
{
    // bound to the store: a closed screen's playback ends with it
    m_playbackTimer = m_services.clock.schedule(kPlaybackStep, this, [this] { playbackStep(); });
}

void RoutingModel::playbackStep()
{
    m_playbackTimer.reset();
    // read again at each step: a new selection or new points are followed
    const std::optional<RtOptimizedRoute> route = selected();
    const int last = route ? std::max(int(route->points.size()) - 1, 0) : 0;
    playbackIndex.set(std::min(playbackIndex.peek() + 1, last));
    if (playbackIndex.peek() < last)
        schedulePlaybackStep();
    else
        playing.set(false);
}

void RoutingModel::seek(const QString &time)
{
    const std::optional<RtOptimizedRoute> route = selected();
    if (!route)
        return;
    const std::optional<QDateTime> target = RtISO8601::date(time);
    if (!target)
        return;
    const double targetMs = double(target->toMSecsSinceEpoch());
    int kept = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < route->points.size(); ++i) {
        const std::optional<QDateTime> at = RtISO8601::date(route->points[i].time);
        const double distance = std::abs(double(at ? at->toMSecsSinceEpoch() : distantPastMs()) - targetMs);
        // on a tie the earlier point stays: times need not be in order
        if (distance < nearest) {
            nearest = distance;
            kept = int(i);
        }
    }
    stopPlayback();
    const std::optional<RtOptimizedRoute> now = selected();
    const int count = now ? int(now->points.size()) : 0;
    playbackIndex.set(count == 0 ? 0 : std::clamp(kept, 0, count - 1));
}

void RoutingModel::seek(int index)
{
    const std::optional<RtOptimizedRoute> route = selected();
    const int last = route ? std::max(int(route->points.size()) - 1, 0) : 0;
    stopPlayback();
    playbackIndex.set(std::clamp(index, 0, last));
}

void RoutingModel::syncPlayback()
{
    const std::optional<RtOptimizedRoute> route = selected();
    std::optional<QString> id = route ? std::optional(route->id) : std::nullopt;
    if (id == m_playbackRouteId)
        return;
    m_playbackRouteId = std::move(id);
    playbackIndex.set(0);
    stopPlayback();
}
