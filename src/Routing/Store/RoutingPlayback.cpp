/*
 * Moves the playback marker along the selected route and keeps it in step with the selection. The
 * marker and the playing flag live in the shared RoutingState; only the pending timer and the last
 * seen route id are held here. There is no repeating timer: playbackStep() moves the marker and
 * schedules the next step until the last point is reached. Both seeks and a change of route go
 * through stopPlayback(), so that no pending step moves the marker afterwards.
 */
#include "Routing/Store/RoutingPlayback.h"

#include "Core/Clock.h"
#include "Routing/Store/RoutingForm.h"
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

RoutingPlayback::RoutingPlayback(RoutingState &state, const RoutingForm &form, QObject &owner, Services services)
    : m_state(state)
    , m_form(form)
    , m_owner(owner)
    , m_services(std::move(services))
{
}

int RoutingPlayback::selectedIsochroneInterval() const
{
    std::optional<RoutingRequest> request;
    if (std::optional<RtSavedRoute> saved = m_state.selectedSavedRoute())
        request = std::move(saved->request);
    else
        request = m_state.currentRequest.get();
    if (request) {
        const std::vector<int> &allowed = RoutingCatalog::isochroneIntervals();
        const int minutes = request->options.isochroneIntervalMinutes;
        // A step the catalogue does not offer is passed over in favour of the form's setting.
        if (std::find(allowed.begin(), allowed.end(), minutes) != allowed.end())
            return minutes;
    }
    return m_form.settings().isochroneIntervalMinutes;
}

std::optional<RtRoutePoint> RoutingPlayback::playbackPoint() const
{
    const std::optional<RtOptimizedRoute> route = m_state.selected();
    if (!route || route->points.empty())
        return std::nullopt;
    // The marker may lie outside a route that has changed: on ten points, 12 reads as 9 and a
    // negative index as 0. The empty check above keeps size() - 1 from wrapping round.
    const size_t at = std::min(size_t(std::max(m_state.playbackIndex.get(), 0)), route->points.size() - 1);
    return route->points[at];
}

void RoutingPlayback::stopPlayback()
{
    // May be called at rest: there is then no timer to cancel.
    if (m_playbackTimer)
        m_services.clock.cancel(*m_playbackTimer);
    m_playbackTimer.reset();
    m_state.playing.set(false);
}

void RoutingPlayback::togglePlayback()
{
    if (m_state.playing.peek()) {
        stopPlayback();
        return;
    }
    const std::optional<RtOptimizedRoute> route = m_state.selected();
    if (!route || route->points.size() < 2)
        return;
    // With five points a marker on 4 goes back to 0, and the first step, one interval later, moves
    // it to 1.
    if (m_state.playbackIndex.peek() == int(route->points.size()) - 1)
        m_state.playbackIndex.set(0);
    m_state.playing.set(true);
    schedulePlaybackStep();
}

void RoutingPlayback::schedulePlaybackStep()
{
    // bound to the store: a closed screen's playback ends with it
    m_playbackTimer = m_services.clock.schedule(kPlaybackStep, &m_owner, [this] { playbackStep(); });
}

void RoutingPlayback::playbackStep()
{
    // This timer has fired; its id is dropped so that a later stopPlayback() does not cancel a
    // spent one.
    m_playbackTimer.reset();
    // read again at each step: a new selection or new points are followed
    const std::optional<RtOptimizedRoute> route = m_state.selected();
    const int last = route ? std::max(int(route->points.size()) - 1, 0) : 0;
    // If the route shrank from ten points to five while the marker was on 8, the marker lands on 4
    // and playback ends. Without a route it goes to 0.
    m_state.playbackIndex.set(std::min(m_state.playbackIndex.peek() + 1, last));
    if (m_state.playbackIndex.peek() < last)
        schedulePlaybackStep();
    else
        m_state.playing.set(false);
}

void RoutingPlayback::seek(const QString &time)
{
    const std::optional<RtOptimizedRoute> route = m_state.selected();
    if (!route)
        return;
    const std::optional<QDateTime> target = RtISO8601::date(time);
    // An unreadable target changes nothing, and a running playback goes on.
    if (!target)
        return;
    const double targetMs = double(target->toMSecsSinceEpoch());
    int kept = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < route->points.size(); ++i) {
        const std::optional<QDateTime> at = RtISO8601::date(route->points[i].time);
        // For a present-day target, a point with an unreadable time loses to points dated in our
        // time. If no time can be read, all distances are equal and the first point is kept.
        const double distance = std::abs(double(at ? at->toMSecsSinceEpoch() : distantPastMs()) - targetMs);
        // on a tie the earlier point stays: times need not be in order
        if (distance < nearest) {
            nearest = distance;
            kept = int(i);
        }
    }
    stopPlayback();
    const std::optional<RtOptimizedRoute> now = m_state.selected();
    const int count = now ? int(now->points.size()) : 0;
    // std::clamp needs a lower bound no greater than the upper one, so a route without points,
    // where count - 1 is -1, is handled apart.
    m_state.playbackIndex.set(count == 0 ? 0 : std::clamp(kept, 0, count - 1));
}

void RoutingPlayback::seek(int index)
{
    const std::optional<RtOptimizedRoute> route = m_state.selected();
    const int last = route ? std::max(int(route->points.size()) - 1, 0) : 0;
    stopPlayback();
    m_state.playbackIndex.set(std::clamp(index, 0, last));
}

void RoutingPlayback::syncPlayback()
{
    const std::optional<RtOptimizedRoute> route = m_state.selected();
    std::optional<QString> id = route ? std::optional(route->id) : std::nullopt;
    // Two empty ids are equal, so nothing happens while no route is selected. New points under the
    // same id do not rewind either.
    if (id == m_playbackRouteId)
        return;
    // Stored before the state is written, so a nested call caused by those writes would find the
    // id up to date and return.
    m_playbackRouteId = std::move(id);
    m_state.playbackIndex.set(0);
    stopPlayback();
}
