/*
 * Drives the playback view with two observers on the store: one rebuilds what depends on the
 * selected route, the other what depends on the playback position. A route rebuild copies the
 * points, derives the timeline, axes and lanes from them, then refreshes the metric lines and the
 * position. User actions only write to the store, and the observers bring the effect back here.
 * The chosen metric is the exception: it lives in this class, so setMetric triggers the rebuilds
 * itself.
 */
#include "Routing/Results/RoutingPlaybackModel.h"

#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QPointF>

#include <climits>
#include <cmath>

using namespace RtPlayback;

namespace {

QVariantList line(const std::vector<ChartPoint> &points)
{
    QVariantList out;
    out.reserve(qsizetype(points.size()));
    for (const ChartPoint &p : points)
        out.push_back(QPointF(p.ms, p.v));
    return out;
}

} // namespace

RoutingPlaybackModel::RoutingPlaybackModel(RoutingModel &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    m_routeObserver = std::make_unique<RtObserver>([this] { rebuildRoute(); });
    m_positionObserver = std::make_unique<RtObserver>([this] { rebuildPosition(true); });
    // The position is worked out from the points that rebuildRoute keeps, so the route observer
    // starts first.
    m_routeObserver->start();
    m_positionObserver->start();
}

RoutingPlaybackModel::~RoutingPlaybackModel()
{
    m_positionObserver->stop();
    m_routeObserver->stop();
}

void RoutingPlaybackModel::rebuildRoute()
{
    // a new route starts at its departure, stopped
    m_store.syncPlayback();
    std::optional<RtOptimizedRoute> route = m_store.selected();
    m_routeId = route ? route->id : QString();
    m_points = route ? std::move(route->points) : std::vector<RtRoutePoint>{};
    m_timeline = RtPlayback::timeline(m_points);
    // When the points give no time span, the axis falls back to 0 to 1000 ms, so that tMin stays
    // below tMax.
    m_tDomain = timeDomain(m_points).value_or(Domain{0, 1000});
    m_lanes.clear();
    for (const QString &key : m_timeline.lanes)
        m_lanes.push_back({.label = laneLabel(key), .color = laneColor(key)});
    QStringList colors;
    for (const QString &key : m_timeline.lanes)
        colors.push_back(laneColor(key));
    m_periods.clear();
    std::optional<Capsule> period;
    // Stores the period being built, if there is one. A lane without a colour gets an empty string
    // from value() rather than an out-of-range read.
    auto flush = [&] {
        if (period)
            m_periods.push_back(
                {.lane = period->lane, .x = period->x, .width = period->width, .color = colors.value(period->lane)});
    };
    // Joins neighbours in the list only, so a capsule of another lane in between ends the period.
    // The tolerance absorbs rounding: x 0.1 with width 0.2 ends at 0.30000000000000004, yet still
    // touches a capsule starting at 0.3.
    for (const Capsule &c : m_timeline.capsules) {
        // a stretch that goes on where the last one of its lane ended reads as one period
        if (period && period->lane == c.lane && c.width >= 0 && std::abs(period->x + period->width - c.x) < 1e-12) {
            period->width += c.width;
            continue;
        }
        flush();
        period = c;
    }
    // The loop stores a period only when the next one begins, so the last one is still pending
    // here.
    flush();
    rebuildMetric();
    // read without recording: this observer follows the route, not the playback index
    rebuildPosition(false);
}

// Also runs when only the metric changes. It signals routeChanged because the metric, its lines
// and its value axis are all notified by that signal.
void RoutingPlaybackModel::rebuildMetric()
{
    const Series s = series(m_metric, m_points);
    m_valueLine = line(s.value);
    m_compareLine = line(s.compare);
    m_yDomain = yDomain(m_metric, m_points);
    Q_EMIT routeChanged();
}

void RoutingPlaybackModel::rebuildPosition(bool record)
{
    const auto read = [record](const auto &value) { return record ? value.get() : value.peek(); };
    // All four store values are read before the return for an empty route, so a recording run
    // follows each of them even when there is nothing to show.
    m_playing = read(m_store.playing);
    const bool windOn = read(m_store.showWindVectors);
    const bool currentOn = read(m_store.showCurrentVectors);
    // lastIndex() is 0 without points, which keeps the clamp's bounds in order. A stored index of
    // 40 on a route of 12 points shows point 11.
    m_index = std::clamp(read(m_store.playbackIndex), 0, lastIndex());
    m_cards.clear();
    if (m_points.empty()) {
        m_summary = {};
        m_cursorMs = {};
        m_markValue = {};
        m_progress = 0;
        m_emphasisedLane = -1;
        Q_EMIT positionChanged();
        return;
    }
    const RtRoutePoint &point = m_points[size_t(m_index)];
    m_summary = summary(m_points, m_index);
    for (const Card &c : RtPlayback::cards(point, m_index)) {
        // Every card but the wind one picks up the current flag here; toggleOn drops it again for
        // cards without a toggle label.
        const bool toggled = c.metric == Metric::wind ? windOn : currentOn;
        m_cards.push_back({.metric = metricKey(c.metric),
                           .title = c.title,
                           .value = c.value,
                           .unit = c.unit,
                           .detail = c.detail,
                           .toggleLabel = c.toggleLabel,
                           .toggleOn = !c.toggleLabel.isEmpty() && toggled,
                           .accessibleLabel = c.accessibleLabel,
                           .selected = c.metric == m_metric});
    }
    const std::optional<qint64> at = instantMs(point);
    m_cursorMs = at ? QVariant(double(*at)) : QVariant();
    const std::optional<double> v = value(m_metric, point, m_index);
    // The mark needs an instant as well as a value, since it has no place on the time axis without
    // one.
    m_markValue = at && v ? QVariant(*v) : QVariant();
    m_progress = RtPlayback::progress(m_timeline, point);
    m_emphasisedLane = RtPlayback::emphasisedLane(m_timeline, m_index);
    Q_EMIT positionChanged();
}

void RoutingPlaybackModel::setMetric(const QString &key)
{
    // An unknown key leaves the current metric as it is, and choosing the same one again rebuilds
    // nothing.
    const std::optional<Metric> metric = metricOfKey(key);
    if (!metric || *metric == m_metric)
        return;
    m_metric = *metric;
    rebuildMetric();
    // The selected card and the mark's value depend on the metric too, so the position is
    // refreshed after m_metric is set.
    rebuildPosition(false);
}

QString RoutingPlaybackModel::chartTitle() const
{
    return QStringLiteral("Évolution · ") + RtPlayback::chartTitle(m_metric);
}

QString RoutingPlaybackModel::sliderAccessible() const
{
    // m_index is 0 even without points, so indexing would read past the end of an empty vector.
    if (m_points.empty())
        return {};
    return sliderAccessibleValue(m_points[size_t(m_index)], m_index, lastIndex());
}

void RoutingPlaybackModel::first()
{
    m_store.seek(0);
}

void RoutingPlaybackModel::previous()
{
    // Not bounded here: from index 0 this asks for -1. rebuildPosition clamps whatever index the
    // store then holds.
    m_store.seek(m_store.playbackIndex.peek() - 1);
}

void RoutingPlaybackModel::next()
{
    m_store.seek(m_store.playbackIndex.peek() + 1);
}

void RoutingPlaybackModel::last()
{
    // Asks for the end without needing the number of points.
    m_store.seek(INT_MAX);
}

void RoutingPlaybackModel::togglePlayback()
{
    m_store.togglePlayback();
}

void RoutingPlaybackModel::seekSlider(double value)
{
    m_store.seek(sliderIndex(value));
}

void RoutingPlaybackModel::seekInstant(double ms)
{
    // Refuses NaN, infinities and instants more than about 7,900 years from 1970 before rounding,
    // so that only a plausible time is written as ISO 8601 text.
    if (!std::isfinite(ms) || std::abs(ms) > 2.5e14)
        return;
    m_store.seek(RtISO8601::string(qint64(std::llround(ms))));
}

void RoutingPlaybackModel::seekTimeline(double x, double width)
{
    if (m_points.empty())
        return;
    // Goes through seekInstant, so a fraction that gives no finite instant is ignored there.
    seekInstant(instantAtFraction(m_timeline, x, width));
}

void RoutingPlaybackModel::toggleWindVectors()
{
    m_store.showWindVectors.set(!m_store.showWindVectors.peek());
}

void RoutingPlaybackModel::toggleCurrentVectors()
{
    m_store.showCurrentVectors.set(!m_store.showCurrentVectors.peek());
}
