// The replay of a past outing (loaded from the server's history, framed, played point by
// point at a chosen speed or moved through by hand) and the scrub through the live trace.
#include "Navigation/NavigationModel.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Navigation/NavTrace.h"
#include "Shared/TelemetryAPI.h"
#include "Shared/TelemetryStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/** The wait between two points: 100 ms at speed 1, truncated, kept between 1 ms and an hour. */
std::chrono::milliseconds navReplayInterval(double speed)
{
    // Speed 3 gives 33.3, truncated to 33 ms; speed 1000 gives 0.1, truncated to 0 and raised to 1
    // ms, so the loop always waits a little.
    const double ms = std::clamp(std::trunc(100.0 / speed), 1.0, 3'600'000.0);
    return std::chrono::milliseconds(qint64(ms));
}

} // namespace

// Clears what the last replay left before the load starts, so old points, error or scrub position
// never show under the new request. The same id again is ignored and does not reload.
void NavigationModel::beginReplay(const NavigationReplay::Request &request)
{
    if (m_replay && m_replay->id == request.id)
        return;
    // Read before any state changes: noteLive is handed the earlier answer once the changes are
    // made.
    const bool wasLive = isLive();
    m_replay = request;
    Q_EMIT replayChanged();
    if (!m_replayPoints.empty()) {
        m_replayPoints.clear();
        Q_EMIT replayPointsChanged();
    }
    setReplayError({});
    setReplayIndex(0);
    setReplayPlaying(false);
    setReplaySpeed(1);
    setScrubIndex(std::nullopt);
    noteLive(wasLive);
    Async::spawn(runReplayLoad(request));
}

// Takes the request by value, as the coroutine goes on after beginReplay has returned and its
// reference may be gone.
QCoro::Task<> NavigationModel::runReplayLoad(NavigationReplay::Request request)
{
    const QString vesselId = m_telemetry->vesselId();
    if (vesselId.isEmpty())
        co_return; // no vessel: the replay stays shown without points
    // The model can be destroyed during the wait; after it, members are reached through self and
    // only once self is checked.
    const QPointer<NavigationModel> self(this);
    setTraceLoading(true);
    std::vector<TelemetryPoint> samples;
    std::optional<QString> failure;
    // Every exception becomes a text, not just an APIError. The samples then stay empty and the
    // code runs on, so the error is shown and the loading flag still ends.
    try {
        samples = co_await TelemetryAPI::historyPoints(api(), vesselId, request.start, request.end,
                                                       QStringLiteral("raw"), m_telemetry->positionSource());
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    if (!self)
        co_return;
    // The id tells whether this answer still belongs to the replay shown; a late answer must not
    // fill another one.
    if (!self->m_replay || self->m_replay->id != request.id) {
        self->setTraceLoading(false); // left or replaced meanwhile
        co_return;
    }
    std::vector<NavTracePoint> points = NavTrace::points(samples);
    NavTrace::sortByTime(points);
    NavTrace::keepNewest(points);
    if (!points.empty()) {
        self->m_replayPoints = std::move(points);
        Q_EMIT self->replayPointsChanged();
    }
    if (failure)
        self->setReplayError(QString::fromUtf16(kReplayFailedText).arg(*failure));
    self->renderTrace(true);
    // Without points there is no box: the camera and the follow mode stay as they are.
    if (const std::optional<NavTrace::Bounds> box = NavTrace::bounds(self->m_replayPoints)) {
        self->send(QStringLiteral("fitBounds"), JSONValue::object({{"south", box->south},
                                                                   {"west", box->west},
                                                                   {"north", box->north},
                                                                   {"east", box->east},
                                                                   {"padding", 60},
                                                                   {"maxZoom", 13}}));
        self->setFollow(false); // the frame loop must not pull the camera back
    }
    self->setTraceLoading(false);
}

// Returns to the live trace. The replay has to be reset before renderTrace, which picks the points
// to draw by whether m_replay is set.
void NavigationModel::endReplay()
{
    // Stops the playing loop first, so it does not step through points that are about to be
    // cleared.
    m_replayTask.cancel();
    const bool wasLive = isLive();
    if (m_replay) {
        m_replay.reset();
        Q_EMIT replayChanged();
    }
    if (!m_replayPoints.empty()) {
        m_replayPoints.clear();
        Q_EMIT replayPointsChanged();
    }
    setReplayPlaying(false);
    setReplayError({});
    noteLive(wasLive);
    m_replayRequests->close();
    renderTrace(true);
    recenter();
}

void NavigationModel::setReplayIndex(int index)
{
    if (m_replayIndex != index) {
        m_replayIndex = index;
        Q_EMIT replayIndexChanged();
    }
    // Runs for an unchanged index too, so setting the same index again brings a following camera
    // back to the point.
    if (m_follow)
        centerOnDisplayed(false);
}

// With fewer than two points, startReplay takes the flag back at once: listeners then see it go
// true and false again.
void NavigationModel::setReplayPlaying(bool playing)
{
    if (m_replayPlaying != playing) {
        m_replayPlaying = playing;
        Q_EMIT replayPlayingChanged();
    }
    if (playing)
        startReplay();
    else
        m_replayTask.cancel();
}

void NavigationModel::setReplaySpeed(double speed)
{
    // Zero, negative, infinite and NaN speeds are refused here because navReplayInterval divides
    // by the speed.
    if (!std::isfinite(speed) || speed <= 0)
        return; // no interval to wait
    if (m_replaySpeed != speed) {
        m_replaySpeed = speed;
        Q_EMIT replaySpeedChanged();
    }
    // Restarting the loop makes the new speed count at once instead of after the wait already
    // running.
    if (m_replayPlaying)
        startReplay();
}

// Cancels the earlier loop before it starts one, so two loops never step the same index.
void NavigationModel::startReplay()
{
    m_replayTask.cancel();
    if (m_replayPoints.size() < 2) {
        if (m_replayPlaying) {
            m_replayPlaying = false;
            Q_EMIT replayPlayingChanged();
        }
        return;
    }
    if (m_replayIndex >= int(m_replayPoints.size()) - 1)
        setReplayIndex(0); // playing from the end starts again from the first point
    // A cancelled token stays cancelled, so each run gets a new one; the loop holds its own copy.
    m_replayTask = CancelToken();
    Async::spawn(runReplayLoop(m_replayTask));
}

// Waits first and steps afterwards. With three points at speed 1, index 1 comes after 100 ms and
// index 2 after 200 ms; the round at 300 ms finds no further point and stops the playing.
QCoro::Task<> NavigationModel::runReplayLoop(CancelToken token)
{
    const QPointer<NavigationModel> self(this);
    Clock &clock = m_clock;
    while (self && !token.isCancelled()) {
        try {
            co_await clock.sleep(navReplayInterval(self->m_replaySpeed), token);
        } catch (const CancelledError &) {
            co_return; // paused, restarted, stopped, or the clock dropped its timers
        }
        // Asked again after the wait, during which the model may have gone or the replay been
        // stopped.
        if (!self || token.isCancelled())
            co_return;
        if (self->m_replayIndex < int(self->m_replayPoints.size()) - 1) {
            ++self->m_replayIndex;
            Q_EMIT self->replayIndexChanged();
            if (self->m_follow)
                self->centerOnDisplayed(false);
        } else {
            self->setReplayPlaying(false); // the last point stays shown
            co_return;
        }
    }
}

void NavigationModel::setReplayError(const QString &text)
{
    if (m_replayError == text)
        return;
    m_replayError = text;
    Q_EMIT replayErrorChanged();
}

void NavigationModel::setHistoryMode(bool historyMode)
{
    if (m_historyMode == historyMode)
        return;
    m_historyMode = historyMode;
    Q_EMIT historyModeChanged();
}

void NavigationModel::setScrubIndex(std::optional<int> index)
{
    const bool wasLive = isLive();
    if (m_scrubIndex != index) {
        m_scrubIndex = index;
        Q_EMIT scrubIndexChanged();
    }
    noteLive(wasLive);
    // Only a chosen point stops the following; clearing the scrub leaves the camera to the caller,
    // as jump does with recenter.
    if (index) {
        setFollow(false);
        centerOnDisplayed(true);
    }
}

// No value means back to the present. Otherwise the minutes become a time and then the nearest
// trace point: 30 aims 1,800,000 ms before now.
void NavigationModel::jump(std::optional<int> minutesAgo)
{
    if (!minutesAgo) {
        setScrubIndex(std::nullopt);
        recenter();
        return;
    }
    if (m_trace.empty())
        return;
    // a count of minutes too large for the clock's range points at its end
    qint64 span = 0;
    qint64 target = 0;
    if (__builtin_mul_overflow(qint64(*minutesAgo), qint64(60'000), &span)
        || __builtin_sub_overflow(m_clock.epochMs(), span, &target))
        target = *minutesAgo > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    setScrubIndex(NavTrace::nearestIndex(m_trace, target));
}

// A null or a value that does not convert to an int returns to the present: "15" jumps back 15
// minutes, "abc" goes live.
void NavigationModel::jumpBack(const QVariant &minutesAgo)
{
    bool ok = false;
    const int minutes = minutesAgo.toInt(&ok);
    jump(minutesAgo.isNull() || !ok ? std::nullopt : std::optional(minutes));
}

void NavigationModel::recenter()
{
    setFollow(true);
    centerOnDisplayed(true);
}

double NavigationModel::replayTime(int index) const
{
    // The sign is tested before the cast, since -1 as size_t would be a huge number. Any index
    // outside the points gives 0.
    return index >= 0 && size_t(index) < m_replayPoints.size() ? double(m_replayPoints[size_t(index)].ts) : 0;
}
