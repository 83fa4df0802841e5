/*
 * Projects latitude and longitude onto a flat view and paints the result as a coloured track with
 * manoeuvre diamonds, or as a plain thumbnail outline. Both paths first call unwrap(), which drops
 * unusable positions, makes longitudes continuous and records the extent. The full track is then
 * fitted by trackFrame(), whose frame places the segments and the diamonds alike, while the
 * thumbnail does its own fitting. An extent is never divided by directly: it is first raised to a
 * minimum span, so a boat that did not move causes no division by zero.
 */
#include "Performance/PerfTrackDrawing.h"

#include "Design/Theme.h"
#include "Performance/PerfFmt.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCorner = 6;
constexpr double kTrackMargin = 12;
constexpr double kTrackMinSpan = 1e-9;
constexpr double kTrackWidth = 3;
// a pixel, squared: the chord of segments that stay this close to where the stroke last turned
constexpr double kMergeSquared = 1.0;
constexpr double kDiamond = 6;
constexpr double kThumbMargin = 4;
constexpr double kThumbMinSpan = 1e-6;
constexpr double kThumbWidth = 1.6;

// A degree of longitude shrinks with the cosine of the latitude, so widths are scaled by it at the
// middle of the extent: at 60° a degree of longitude counts as half a degree of latitude.
double cosMiddle(double latMin, double latMax)
{
    return std::cos((latMin + latMax) * 0.5 * std::numbers::pi / 180);
}

/** The colour slot of a segment's end point: the five percentage colours and grey, or the three points of sail. */
int colourSlot(const PerfSample &sample, bool colorByPos)
{
    // A sample without a point of sail shares slot 1 with the reach.
    if (colorByPos)
        return !sample.pos ? 1 : sample.pos == PerfPointOfSail::upwind ? 0 : sample.pos == PerfPointOfSail::reach ? 1 : 2;
    return PerfFmt::pctRow(sample.pct);
}

std::array<QColor, 6> slotColours(bool colorByPos)
{
    if (colorByPos) {
        // In this mode colourSlot returns 0 to 2, so the last three entries are never looked up.
        return {PerfFmt::shown(PerfFmt::posHex(PerfPointOfSail::upwind)), PerfFmt::shown(PerfFmt::posHex(PerfPointOfSail::reach)),
                PerfFmt::shown(PerfFmt::posHex(PerfPointOfSail::downwind)), QColor(), QColor(), QColor()};
    }
    std::array<QColor, 6> colours;
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = PerfFmt::shown(PerfFmt::kPctHex[i]);
    return colours;
}

} // namespace

double PerfTrackDrawing::nearLongitude(double lng, double middle)
{
    // The remainder lies between -180 and 180, which picks the turn nearest to the middle: -179
    // near 179 differs by -358, leaves 2 and becomes 181.
    return middle + std::remainder(lng - middle, 360.0);
}

PerfTrackDrawing::Projected PerfTrackDrawing::unwrap(std::span<const QPointF> latLng)
{
    Projected out;
    out.points.reserve(latLng.size());
    for (const QPointF &p : latLng) {
        // Incoming points carry latitude in x and longitude in y; the projected ones are the other
        // way round, as x runs east.
        const double lat = p.x();
        double lng = p.y();
        if (!std::isfinite(lat) || !std::isfinite(lng))
            continue;
        // each step is taken the short way round, so ±180° is crossed rather than spanned
        lng = out.points.empty() ? lng : nearLongitude(lng, out.points.back().x());
        if (out.points.empty()) {
            out.latMin = out.latMax = lat;
            out.lngMin = out.lngMax = lng;
        }
        // The extent uses the unwrapped longitudes, which may pass 180: a track from 179 to -179
        // spans 179 to 181, 2 degrees rather than 358.
        out.latMin = std::min(out.latMin, lat);
        out.latMax = std::max(out.latMax, lat);
        out.lngMin = std::min(out.lngMin, lng);
        out.lngMax = std::max(out.lngMax, lng);
        out.points.emplace_back(lng, lat);
    }
    return out;
}

std::optional<PerfTrackDrawing::TrackFrame> PerfTrackDrawing::trackFrame(const Projected &projected, QSizeF size)
{
    const double w = size.width() - 2 * kTrackMargin;
    const double h = size.height() - 2 * kTrackMargin;
    if (!(w > 0) || !(h > 0) || projected.points.empty())
        return std::nullopt;
    TrackFrame frame;
    frame.k = cosMiddle(projected.latMin, projected.latMax);
    const double spanX = std::max(frame.k * (projected.lngMax - projected.lngMin), kTrackMinSpan);
    const double spanY = std::max(projected.latMax - projected.latMin, kTrackMinSpan);
    // The smaller of the two scales serves both axes, so the shape is not distorted, and the slack
    // is split evenly. In a 224 by 124 view the inner area is 200 by 100; spans of 0.02 both ways
    // give scale 5000, left 62 and top 12.
    frame.s = std::min(w / spanX, h / spanY);
    frame.left = kTrackMargin + (w - spanX * frame.s) * 0.5;
    frame.top = kTrackMargin + (h - spanY * frame.s) * 0.5;
    frame.lngMin = projected.lngMin;
    frame.latMax = projected.latMax;
    if (!std::isfinite(frame.s) || !std::isfinite(frame.left) || !std::isfinite(frame.top))
        return std::nullopt;
    return frame;
}

std::span<const PerfSample> PerfTrackDrawing::focused(std::span<const PerfSample> samples, const std::optional<PerfTimeRange> &focus)
{
    if (!focus)
        return samples;
    // Both binary searches need the samples in ascending time. The second starts where the first
    // ended, so a focus whose end precedes its start gives an empty span.
    const auto first = std::partition_point(samples.begin(), samples.end(), [&](const PerfSample &s) { return s.t < focus->start; });
    const auto last = std::partition_point(first, samples.end(), [&](const PerfSample &s) { return s.t <= focus->end; });
    return {first, last};
}

void PerfTrackDrawing::paintTrack(QPainter &painter, QSizeF size, const Track &track)
{
    const QRectF bounds(QPointF(0, 0), size);
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    const PLPalette &palette = Theme::shared().palette();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.panelAlt);
    painter.drawRoundedRect(bounds, kCorner, kCorner);
    const std::span<const PerfSample> shown = focused(track.samples, track.focus);
    std::vector<QPointF> latLng;
    std::vector<int> slots;
    latLng.reserve(shown.size());
    slots.reserve(shown.size());
    for (const PerfSample &s : shown) {
        // The same test as in unwrap(), applied first so that it drops nothing further there:
        // slots[i] must belong to projected.points[i].
        if (!std::isfinite(s.lat) || !std::isfinite(s.lng))
            continue;
        latLng.emplace_back(s.lat, s.lng);
        slots.push_back(colourSlot(s, track.colorByPos));
    }
    const Projected projected = unwrap(latLng);
    // Fewer than two points make no segment; the background remains, and the manoeuvres are left
    // out as well since they need the frame.
    const std::optional<TrackFrame> frame = projected.points.size() < 2 ? std::nullopt : trackFrame(projected, size);
    if (!frame) {
        painter.restore();
        return;
    }
    const std::array<QColor, 6> colours = slotColours(track.colorByPos);
    // Each segment is coloured by its end. Segments that end within a pixel of where the stroke
    // last turned, in the same colour, are drawn as the one chord they make together: a long
    // session has many samples to a pixel, and the stroke of each would cover the same pixels.
    // The segments of one colour in a row go to the painter as one line, in track order, so later
    // segments still lie over earlier ones; their round joins cover what their round caps would.
    QPolygonF run;
    // -1 is no colour index, so the first segment opens a run.
    int runSlot = -1;
    const auto flush = [&] {
        if (run.size() >= 2) {
            painter.setPen(QPen(colours[size_t(runSlot)], kTrackWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(run);
        }
        run.clear();
    };
    QPointF turned = frame->place(projected.points[0].y(), projected.points[0].x());
    for (size_t i = 1; i < projected.points.size(); ++i) {
        const QPointF at = frame->place(projected.points[i].y(), projected.points[i].x());
        if (slots[i] != runSlot) {
            // A new colour starts at the point where the previous run ended, so the two strokes
            // meet without a gap.
            const QPointF start = run.isEmpty() ? turned : run.last();
            flush();
            runSlot = slots[i];
            run << start << at;
            turned = start;
            continue;
        }
        // The distance is taken from the vertex before the run's last, which can still move. With
        // points at x = 0, 0.4, 0.8 and 1.5, 0.8 replaces 0.4, then 1.5 is too far from 0: 0.8
        // becomes the fixed vertex and 1.5 is appended.
        const QPointF step = at - turned;
        if (QPointF::dotProduct(step, step) < kMergeSquared && run.size() >= 2) {
            run.last() = at; // still within a pixel of the last turn: the chord grows
            continue;
        }
        turned = run.last();
        run << at;
    }
    // Runs are otherwise painted when the colour changes, so the final one has to be flushed here.
    flush();

    const double middle = (projected.lngMin + projected.lngMax) * 0.5;
    const QColor tack = PerfFmt::shown("#0ea5e9");
    const QColor gybe = PerfFmt::shown("#f59e0b");
    // white around the diamonds by day; at night no white, the canvas's dark sets them off
    painter.setPen(QPen(palette.ownColorOr(Qt::white, palette.canvas), 1));
    for (const PerfManeuver &m : track.maneuvers) {
        if (!m.scored || (track.focus && (m.t < track.focus->start || m.t > track.focus->end)))
            continue;
        if (!std::isfinite(m.lat) || !std::isfinite(m.lng))
            continue;
        // The manoeuvre's longitude is moved to the turn the unwrapped track lies on: with a track
        // from 179 to 181, one at -179 is placed at 181.
        const QPointF c = frame->place(m.lat, nearLongitude(m.lng, middle));
        if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || std::fabs(c.x()) > 1e6 || std::fabs(c.y()) > 1e6)
            continue; // far outside the view: clipped away in any case
        const QPointF diamond[4] = {{c.x(), c.y() - kDiamond}, {c.x() + kDiamond, c.y()}, {c.x(), c.y() + kDiamond}, {c.x() - kDiamond, c.y()}};
        painter.setBrush(m.type == PerfManeuverType::tack ? tack : gybe);
        painter.drawPolygon(diamond, 4);
    }
    painter.restore();
}

void PerfTrackDrawing::paintThumb(QPainter &painter, QSizeF size, std::span<const PerfLatLng> trace, bool active)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const QRectF bounds(QPointF(0, 0), size);
    const PLPalette &palette = Theme::shared().palette();
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.panelAlt);
    painter.drawRoundedRect(bounds, kCorner, kCorner);
    const double w = size.width() - 2 * kThumbMargin;
    const double h = size.height() - 2 * kThumbMargin;
    std::vector<QPointF> latLng;
    latLng.reserve(trace.size());
    for (const PerfLatLng &p : trace)
        latLng.emplace_back(p.lat, p.lng);
    const Projected projected = unwrap(latLng);
    // The minimum inner size and point count are checked after the background, which is thus
    // painted even for an empty trace.
    if (w > 0 && h > 0 && projected.points.size() >= 2) {
        const double k = cosMiddle(projected.latMin, projected.latMax);
        const double spanX = std::max(k * (projected.lngMax - projected.lngMin), kThumbMinSpan);
        const double spanY = std::max(projected.latMax - projected.latMin, kThumbMinSpan);
        // The trace is centred in a square as wide as its larger span, then scaled to the inner
        // width and height. Spans of 0.02 by 0.01 give offY 0.005, so the northernmost point sits
        // at 0.25 of the height and the southernmost at 0.75; subtracting from side puts north at
        // the top.
        const double side = std::max(spanX, spanY);
        const double offX = (side - spanX) / 2;
        const double offY = (side - spanY) / 2;
        QPolygonF line;
        line.reserve(qsizetype(projected.points.size()));
        for (const QPointF &p : projected.points) {
            line << QPointF(kThumbMargin + w * (offX + k * (p.x() - projected.lngMin)) / side,
                            kThumbMargin + h * (side - (p.y() - projected.latMin) - offY) / side);
        }
        painter.setPen(QPen(active ? palette.brand : palette.inkMuted, kThumbWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The brush still holds the background's fill; drawPolyline does not fill, and clearing it
        // leaves the outline to the pen alone.
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    }
    painter.restore();
}
