#pragma once

#include <QtCore/QString>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QTransform>

#include <array>
#include <optional>
#include <vector>

/**
 * Geometry of the round instruments. A dial draws in a square of 400 dial units centred on
 * its view, y pointing down, the view's shorter side spanning −200 … 200. Dial angles are
 * degrees from the top of the dial, clockwise on screen. Pure: no state, any thread.
 */
namespace DialDrawing {

/** Side of the span of the dial in dial units. */
inline constexpr double kDialSpan = 400;
/** Radius of the graduated ring. */
inline constexpr double kRingRadius = 150;
/** Radius of the dial's face. */
inline constexpr double kFaceRadius = 172;

/** Pixels per dial unit in a view of `width` × `height`; 0 when the view has no area. */
[[nodiscard]] double scale(double width, double height);
/** From dial units to the view's pixels: the origin at the view's centre, scaled by scale(). */
[[nodiscard]] QTransform transform(double width, double height);

/** The point at dial angle `angle` (degrees) and `radius`. */
[[nodiscard]] QPointF polar(double angle, double radius);
/** One circular arc around the origin from dial angle `start` to `end`, clockwise on screen. */
[[nodiscard]] QPainterPath arc(double start, double end, double radius);

/** The rose label of a whole number of degrees: N, NE, E, SE, S, SO, O, and NO for any other value. */
[[nodiscard]] QString compassLabel(int degrees);

/** Where one piece of the graduated ring belongs. */
enum class RingSide { plain, port, starboard };

/** One graduation of the ring, from dial angle `start` to `end`. */
struct RingArc
{
    double start = 0;
    double end = 0;
    RingSide side = RingSide::plain;
};

/**
 * The graduations of the ring: 89 plain arcs all round, or with `sides` a port half and a
 * starboard half that leave the ring open 1° either side of the bow and of the stern.
 */
[[nodiscard]] std::vector<RingArc> ringArcs(bool sides);

/** The beam and stern ticks: radial lines at 90°, 180° and 270°, from radius 162 to the face's edge. */
[[nodiscard]] std::array<QLineF, 3> axisTicks();
/** The bow chevron, an open polyline at the top of the face. */
[[nodiscard]] QPolygonF bowChevron();

/** One label of the compass rose, centred on `centre`; `cardinal` for N, E, S and O. */
struct RoseLabel
{
    QString text;
    QPointF centre;
    bool cardinal = false;
};

/**
 * The eight rose labels turned so that `course` sits under the bow chevron; none when the
 * course is missing or not finite.
 */
[[nodiscard]] std::vector<RoseLabel> roseLabels(std::optional<double> course);

/**
 * The closed triangle of a marker at dial angle `angle`: its base outside the ring, its tip
 * pointing to the centre; smaller when `small`.
 */
[[nodiscard]] QPolygonF marker(double angle, bool small);
/** The disc of a dot (diameter 12) just inside the face's edge at dial angle `angle`. */
[[nodiscard]] QRectF dot(double angle);

/**
 * The rectangle of a text of `size` drawn at `point` with `anchor`, a unit point of the text's
 * bounds ((0.5, 0.5) centres it, (0, 1) puts its bottom-left corner on the point).
 */
[[nodiscard]] QRectF anchored(QSizeF size, QPointF point, QPointF anchor);

} // namespace DialDrawing
