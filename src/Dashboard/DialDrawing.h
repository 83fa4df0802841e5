#pragma once

#include "Dashboard/DialPalette.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QTransform>

#include <array>
#include <optional>
#include <span>
#include <vector>

class QPainter;

/**
 * Geometry and painting of the round instruments. A dial draws in a square of 400 dial units
 * centred on its view, y pointing down, the view's shorter side spanning −200 … 200. Dial
 * angles are degrees from the top of the dial, clockwise on screen. The geometry is pure; the
 * painting functions draw in dial units into the painter they are given (already mapped with
 * transform()) and keep no state.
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

/** One run of a text drawn on one baseline with others. */
struct TextRun
{
    QString text;
    QFont font;
    QColor color;
};

/** One corner reading: a value line and a caption line. */
struct Corner
{
    /** The bottom edge of the value line. */
    QPointF at;
    /** Aligned on its left edge, else on its right. */
    bool leading = true;
    QString value;
    /** Written after the value, smaller and muted, when present. */
    std::optional<QString> unit;
    QString caption;
    QColor valueColor;
    QColor mutedColor;
    /** The caption above the value, else below it. */
    bool captionFirst = false;
};

/** The font of dial figures and letters at `size` dial units. */
[[nodiscard]] QFont font(double size, QFont::Weight weight);

/** Face, graduated ring (halves with `sides`), beam and stern ticks, bow chevron and, with a course, the rose. */
void drawRing(QPainter &painter, std::optional<double> course, const DialPalette &palette, bool sides);
/** A dot at dial angle `angle`; nothing for an angle that is not finite. */
void dot(QPainter &painter, double angle, const QColor &color);
/** A marker at dial angle `angle`: outlined when small, else lightly filled and outlined; nothing when not finite. */
void marker(QPainter &painter, double angle, const QColor &color, bool small);
/** The runs as one text on one baseline, placed by `anchor`, a unit point of its bounds, on `point`. */
void text(QPainter &painter, std::span<const TextRun> runs, QPointF point, QPointF anchor);
/** One text at `size` dial units. */
void text(QPainter &painter, const QString &string, QPointF point, double size, QFont::Weight weight,
          const QColor &color, QPointF anchor);
/** A corner reading. */
void corner(QPainter &painter, const Corner &reading);

} // namespace DialDrawing
