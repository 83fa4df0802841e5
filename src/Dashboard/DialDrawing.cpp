#include "Dashboard/DialDrawing.h"

#include "Core/Angle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLineF>
#include <QtCore/QtMath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTickInner = 162;
constexpr double kPlainStep = 4.045;
constexpr double kPlainLength = 2.5;
constexpr double kSideStep = 4;
constexpr double kSideLength = 2.48;
constexpr double kRoseRadius = 124;
constexpr double kDotRadius = 170;
constexpr double kDotDiameter = 12;

/** `point` turned clockwise on screen by `angle` degrees about the origin. */
QPointF dialTurned(QPointF point, double angle)
{
    const double radians = qDegreesToRadians(Angle::normalized(angle));
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {point.x() * c - point.y() * s, point.x() * s + point.y() * c};
}

} // namespace

double DialDrawing::scale(double width, double height)
{
    const double side = std::min(width, height);
    return std::isfinite(side) && side > 0 ? side / kDialSpan : 0.0;
}

QTransform DialDrawing::transform(double width, double height)
{
    const double s = scale(width, height);
    if (s == 0)
        return QTransform::fromScale(0, 0);
    QTransform t;
    t.translate(width * 0.5, height * 0.5);
    t.scale(s, s);
    return t;
}

QPointF DialDrawing::polar(double angle, double radius)
{
    const double radians = qDegreesToRadians(Angle::normalized(angle) - 90);
    return {radius * std::cos(radians), radius * std::sin(radians)};
}

QPainterPath DialDrawing::arc(double start, double end, double radius)
{
    // Qt counts angles counter-clockwise from three o'clock; a dial clockwise from the top.
    const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
    QPainterPath path;
    path.arcMoveTo(circle, 90 - start);
    path.arcTo(circle, 90 - start, -(end - start));
    return path;
}

QString DialDrawing::compassLabel(int degrees)
{
    switch (degrees) {
    case 0:
        return QStringLiteral("N");
    case 45:
        return QCoreApplication::translate("DialDrawing", "NE");
    case 90:
        return QCoreApplication::translate("DialDrawing", "E");
    case 135:
        return QCoreApplication::translate("DialDrawing", "SE");
    case 180:
        return QStringLiteral("S");
    case 225:
        return QCoreApplication::translate("DialDrawing", "SO");
    case 270:
        return QCoreApplication::translate("DialDrawing", "O");
    default:
        return QCoreApplication::translate("DialDrawing", "NO");
    }
}

std::vector<DialDrawing::RingArc> DialDrawing::ringArcs(bool sides)
{
    std::vector<RingArc> arcs;
    if (!sides) {
        for (int k = 0; k * kPlainStep < 360; ++k)
            arcs.push_back({k * kPlainStep, k * kPlainStep + kPlainLength, RingSide::plain});
        return arcs;
    }
    // Each half stops 1° short of the bow and of the stern, so the ring stays open there.
    for (int k = 0; k < 45; ++k) {
        const double start = -179 + k * kSideStep;
        arcs.push_back({start, std::min(start + kSideLength, -1.0), RingSide::port});
    }
    for (int k = 0; k < 45; ++k) {
        const double start = 1 + k * kSideStep;
        arcs.push_back({start, std::min(start + kSideLength, 179.0), RingSide::starboard});
    }
    return arcs;
}

std::array<QLineF, 3> DialDrawing::axisTicks()
{
    std::array<QLineF, 3> ticks;
    const std::array<double, 3> angles{90, 180, 270};
    for (size_t i = 0; i < ticks.size(); ++i)
        ticks[i] = QLineF(polar(angles[i], kTickInner), polar(angles[i], kFaceRadius));
    return ticks;
}

QPolygonF DialDrawing::bowChevron()
{
    return QPolygonF({QPointF(-9, -162), QPointF(0, -172), QPointF(9, -162)});
}

std::vector<DialDrawing::RoseLabel> DialDrawing::roseLabels(std::optional<double> course)
{
    std::vector<RoseLabel> labels;
    if (!course || !std::isfinite(*course))
        return labels;
    const double turn = Angle::normalized(*course);
    for (int a = 0; a < 360; a += 45)
        labels.push_back({compassLabel(a), polar(a - turn, kRoseRadius), a % 90 == 0});
    return labels;
}

QPolygonF DialDrawing::marker(double angle, bool small)
{
    const double f = small ? 0.6 : 0.85;
    const std::array<QPointF, 3> top{QPointF(-13 * f, -(kRingRadius + 12 * f)),
                                     QPointF(13 * f, -(kRingRadius + 12 * f)),
                                     QPointF(0, -(kRingRadius - 14 * f))};
    QPolygonF triangle;
    for (const QPointF &corner : top)
        triangle << dialTurned(corner, angle);
    return triangle;
}

QRectF DialDrawing::dot(double angle)
{
    const QPointF centre = polar(angle, kDotRadius);
    return {centre - QPointF(kDotDiameter / 2, kDotDiameter / 2), QSizeF(kDotDiameter, kDotDiameter)};
}

QRectF DialDrawing::anchored(QSizeF size, QPointF point, QPointF anchor)
{
    return {point - QPointF(anchor.x() * size.width(), anchor.y() * size.height()), size};
}
