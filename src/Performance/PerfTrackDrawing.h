#pragma once

#include "Performance/PerfManeuvers.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSamples.h"
#include "Performance/PerfSummary.h"

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include <optional>
#include <span>
#include <vector>

class QPainter;

/**
 * The drawing of a session's track and of a session's thumbnail: positions projected with the
 * longitudes scaled by the cosine of the middle latitude, north up, one scale on both axes. A
 * track that crosses the antimeridian is unwrapped and drawn on one side; positions that are
 * not finite are left out. Nothing is drawn outside the given size. Main thread (the colours
 * follow the theme).
 */
namespace PerfTrackDrawing {

/** Degrees of latitude and unwrapped longitude of the drawn points, and the bounds over them. */
struct Projected
{
    std::vector<QPointF> points; // x: longitude (unwrapped), y: latitude
    double latMin = 0;
    double latMax = 0;
    double lngMin = 0;
    double lngMax = 0;
};

/**
 * The finite positions in order, each longitude moved by whole turns next to the one before it,
 * so a track across ±180° stays in one piece; empty bounds without a point.
 */
[[nodiscard]] Projected unwrap(std::span<const QPointF> latLng);

/** The longitude moved by whole turns to lie within half a turn of `middle`. */
[[nodiscard]] double nearLongitude(double lng, double middle);

/** The track's placing in a view: x = left + s × k × (lng − lngMin), y = top + s × (latMax − lat). */
struct TrackFrame
{
    double k = 1;
    double s = 1;
    double left = 0;
    double top = 0;
    double lngMin = 0;
    double latMax = 0;

    [[nodiscard]] QPointF place(double lat, double lng) const { return {left + s * k * (lng - lngMin), top + s * (latMax - lat)}; }
};

/** The frame of the session track in a `size` view with 12 points of margin; none when the view is smaller than its margins. */
[[nodiscard]] std::optional<TrackFrame> trackFrame(const Projected &projected, QSizeF size);

/** The samples drawn: all of them, or those with focus.start ≤ t ≤ focus.end. */
[[nodiscard]] std::span<const PerfSample> focused(std::span<const PerfSample> samples, const std::optional<PerfTimeRange> &focus);

/** The inputs of the session track. */
struct Track
{
    std::span<const PerfSample> samples;
    std::span<const PerfManeuver> maneuvers;
    std::optional<PerfTimeRange> focus;
    bool colorByPos = false;
};

/** Paints the track over the palette's panelAlt in a `size` view: one stroke per segment, then the scored manoeuvres' diamonds. */
void paintTrack(QPainter &painter, QSizeF size, const Track &track);

/** Paints a thumbnail's outline of `trace` (brand when active, inkMuted otherwise) in a `size` view with 4 points of margin. */
void paintThumb(QPainter &painter, QSizeF size, std::span<const PerfLatLng> trace, bool active);

} // namespace PerfTrackDrawing
