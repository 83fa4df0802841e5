/*
 * Paints the parts of a round instrument dial with QPainter: face and ring, turning rose letters,
 * markers, dots and text. Geometry is worked out first by functions that need no painter, in dial
 * units about a centre at (0, 0), with angles in degrees clockwise from the top; the painting
 * functions then draw those shapes. `transform` maps dial units to an item's rectangle, and the
 * painter is expected to carry such a mapping before the painting functions are called. The parts
 * that never turn come from a small image cache shared between calls, while letters and readings
 * are painted directly, using text measures cached per thread.
 */
#include "Dashboard/DialDrawing.h"

#include "Core/Angle.h"
#include "Design/PLFont.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QLineF>
#include <QtCore/QtMath>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Radii and lengths below are in dial units, steps in degrees.
constexpr double kTickInner = 162;
// Chosen so the dashes close the circle evenly: 89 steps make 360.005°, so the gap across the top
// is as good as the 1.545° between two neighbours. Changing the step alone can leave a visibly
// wider or narrower gap there.
constexpr double kPlainStep = 4.045;
constexpr double kPlainLength = 2.5;
constexpr double kSideStep = 4;
constexpr double kSideLength = 2.48;
constexpr double kRoseRadius = 124;
constexpr double kDotRadius = 170;
constexpr double kDotDiameter = 12;

/** What a run of text measures in its font. */
struct DialRunMetrics
{
    // How far the pen moves on for the next run, spaces included, rather than the width of the
    // ink.
    double advance = 0;
    double ascent = 0;
    double descent = 0;
};

/**
 * The run's measures, kept per font and text on each painting thread: measuring shapes the
 * text, and most texts of a dial (captions, units, rose letters) are the same at every paint.
 */
DialRunMetrics dialMeasured(const QFont &font, const QString &text)
{
    // The result is returned by value, so clearing the table on a later call cannot leave a caller
    // with a dangling entry.
    thread_local QHash<std::pair<QFont, QString>, DialRunMetrics> measured;
    const std::pair<QFont, QString> key(font, text);
    if (const auto found = measured.constFind(key); found != measured.cend())
        return *found;
    // The figures change every second: what was measured is let go now and then.
    if (measured.size() >= 512)
        measured.clear();
    const QFontMetricsF metrics(font);
    return *measured.insert(key, {metrics.horizontalAdvance(text), metrics.ascent(), metrics.descent()});
}

// Multiplies the colour's own alpha instead of replacing it, so a palette colour that is already
// translucent stays so: alpha 0.5 faded by 0.6 gives 0.3.
QColor dialFaded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

/** `point` turned clockwise on screen by `angle` degrees about the origin. */
QPointF dialTurned(QPointF point, double angle)
{
    // With y growing downwards, the usual rotation formula turns clockwise to the eye: (0, -1),
    // the top, turned by 90° becomes (1, 0), the right.
    const double radians = qDegreesToRadians(Angle::normalized(angle));
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {point.x() * c - point.y() * s, point.x() * s + point.y() * c};
}

} // namespace

// Pixels per dial unit, taken from the shorter side so the whole dial fits. A shorter side that is
// zero, negative or not finite gives 0, which `transform` treats as nothing to draw.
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
    // Qt applies the last call to points first: they are scaled about the dial's centre, then
    // moved to the item's centre. In a 200 × 100 item the origin lands on (100, 50), and swapping
    // the two calls would scale the offset as well.
    t.translate(width * 0.5, height * 0.5);
    t.scale(s, s);
    return t;
}

QPointF DialDrawing::polar(double angle, double radius)
{
    // Cosine and sine start at three o'clock, so a quarter turn is taken off: angle 0 gives (0,
    // -radius), the top, and 90 gives (radius, 0).
    const double radians = qDegreesToRadians(Angle::normalized(angle) - 90);
    return {radius * std::cos(radians), radius * std::sin(radians)};
}

QPainterPath DialDrawing::arc(double start, double end, double radius)
{
    // Qt counts angles counter-clockwise from three o'clock; a dial clockwise from the top.
    const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Moves to the arc's start without drawing; `arcTo` alone would first join the path's current
    // point, the centre, to the arc with a line. The negative sweep then runs clockwise: 0 to 2.5
    // starts at Qt's 90° and sweeps -2.5°.
    path.arcMoveTo(circle, 90 - start);
    path.arcTo(circle, 90 - start, -(end - start));
    return path;
}

QString DialDrawing::compassLabel(int degrees)
{
    // Expects a multiple of 45 from 0 to 315, as `roseLabels` passes; 315 has no case of its own,
    // and neither has any other value, so both read as north-west.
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
        // The last dash of a half is cut by the limit: for k = 44 it starts at -3° and would end
        // at -0.52°, so it ends at -1°. On the other half 177° to 179.48° becomes 177° to 179°.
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
    // The bow, at 0°, gets no tick because the chevron is drawn there.
    const std::array<double, 3> angles{90, 180, 270};
    for (size_t i = 0; i < ticks.size(); ++i)
        ticks[i] = QLineF(polar(angles[i], kTickInner), polar(angles[i], kFaceRadius));
    return ticks;
}

QPolygonF DialDrawing::bowChevron()
{
    return QPolygonF({QPointF(-9, -162), QPointF(0, -172), QPointF(9, -162)});
}

// Places the eight letters so that the course comes to the top: at course 90, E sits at the top
// and N on the left. Just the centres turn, so the letters stay upright. An unknown or non-finite
// course gives no letters, and the ring is then drawn without a rose.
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
    // The triangle straddles the ring with its tip towards the centre. At 0.85 its base lies 10.2
    // units outside the ring and its tip 11.9 inside; at 0.6 these are 7.2 and 8.4.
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
    // At angle 0 the centre is (0, -170) and the square runs from (-6, -176) to (6, -164).
    const QPointF centre = polar(angle, kDotRadius);
    return {centre - QPointF(kDotDiameter / 2, kDotDiameter / 2), QSizeF(kDotDiameter, kDotDiameter)};
}

// The anchor is the fraction of the box that lies on the point: (0, 1) puts its bottom left corner
// there, (0.5, 0.5) its middle. A 40 × 10 box anchored by (1, 1) at (100, 50) has its top left at
// (60, 40).
QRectF DialDrawing::anchored(QSizeF size, QPointF point, QPointF anchor)
{
    return {point - QPointF(anchor.x() * size.width(), anchor.y() * size.height()), size};
}

QFont DialDrawing::font(double size, QFont::Weight weight)
{
    // Figures need equal widths so they do not jitter as they change; Qt 6.4 has no
    // tabular-digit feature, so the dials write in the monospaced face.
    QFont f = PLFont::mono(size, weight);
    // The size counts dial units, which the painter's transform scales. Pixel sizes must be whole
    // and above zero, so 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(std::max(1, int(std::round(size))));
    return f;
}

namespace {

using namespace DialDrawing;

/** The face's ring, the boat-axis ticks and the bow chevron, which never turn. */
void dialRingMarks(QPainter &painter, const DialPalette &palette, bool sides)
{
    for (const RingArc &piece : ringArcs(sides)) {
        const QColor color = piece.side == RingSide::plain ? dialFaded(palette.ring, 0.6)
                             : piece.side == RingSide::port ? dialFaded(palette.port, 0.85)
                                                            : dialFaded(palette.starboard, 0.85);
        // Flat caps end a dash exactly at its angles; other caps would add 2.25 units at both ends
        // and narrow the gaps.
        QPen pen(color, 4.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawPath(arc(piece.start, piece.end, kRingRadius));
    }

    painter.setPen(QPen(dialFaded(palette.muted, 0.7), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    for (const QLineF &tick : axisTicks())
        painter.drawLine(tick);
    painter.setPen(QPen(palette.accent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(bowChevron());
}

/** The face and `dialRingMarks` copied from an image made once; false where they cannot be. */
bool dialCachedRing(QPainter &painter, const DialPalette &palette, bool sides)
{
    const QRectF outer(-kDialSpan / 2, -kDialSpan / 2, kDialSpan, kDialSpan);
    const QTransform &toDevice = painter.worldTransform();
    // The image is looked up by size and offset, not by angle, so a dial turned by 90° would match
    // the upright one's image. Anything beyond moving and scaling is painted directly.
    if (!toDevice.isAffine() || toDevice.isRotating())
        return false;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF device = QTransform::fromScale(ratio, ratio).mapRect(toDevice.mapRect(outer));
    // Grows to the whole pixels touched: a dial from 10.25 to 210.75 takes pixels 10 up to 211,
    // and the 0.25 is kept as the offset, since it changes how the edges are blended.
    const QRect pixels = device.toAlignedRect();
    // At four bytes a pixel, the largest image allowed takes 64 MiB, and several are kept at once.
    if (pixels.isEmpty() || pixels.width() > 4096 || pixels.height() > 4096)
        return false;
    const QPointF offset = device.topLeft() - QPointF(pixels.topLeft());
    // Must hold each colour the image is drawn with, or a theme change would copy a stale ring.
    // The text colour is absent because the rose letters are painted later, over the copy.
    const std::array<QRgb, 6> colours{palette.face.rgba(),  palette.ring.rgba(),   palette.port.rgba(),
                                      palette.starboard.rgba(), palette.muted.rgba(), palette.accent.rgba()};
    // Every dial of a page repaints each second with the same face and marks: they are drawn
    // once per device size, place within the pixel, colours and kind of ring, then copied. The
    // raster engine blends antialiased translucent strokes and fills many times slower than it
    // copies an image. In device pixels, so the copy is as sharp as direct painting.
    struct RingImage
    {
        QSizeF size;
        QPointF offset;
        double ratio = 1;
        std::array<QRgb, 6> colours{};
        bool sides = false;
        QImage image;
    };
    static std::vector<RingImage> cache; // main thread only, like every dial
    auto found = std::find_if(cache.begin(), cache.end(), [&](const RingImage &ring) {
        return ring.size == device.size() && ring.offset == offset && ring.ratio == ratio && ring.colours == colours
            && ring.sides == sides;
    });
    if (found == cache.end()) {
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter ringPainter(&image);
        ringPainter.setRenderHints(painter.renderHints());
        // The dial's own transform, moved to the image's corner.
        QTransform inImage = toDevice * QTransform::fromScale(ratio, ratio);
        // Points go from dial units to logical units, then to device pixels, and last to the
        // image, where the pixel at `pixels.topLeft()` becomes (0, 0).
        inImage *= QTransform::fromTranslate(-pixels.left(), -pixels.top());
        ringPainter.setTransform(inImage);
        ringPainter.setRenderHint(QPainter::Antialiasing);
        ringPainter.setPen(Qt::NoPen);
        ringPainter.setBrush(dialFaded(palette.face, 0.65));
        ringPainter.drawEllipse(QRectF(-kFaceRadius, -kFaceRadius, 2 * kFaceRadius, 2 * kFaceRadius));
        ringPainter.setBrush(Qt::NoBrush);
        dialRingMarks(ringPainter, palette, sides);
        ringPainter.end();
        // Set after painting: a painter on an image with a ratio scales by it too, and the
        // transform above already includes it. From here on, a 400 pixel wide image at ratio 2 is
        // drawn 200 units wide.
        image.setDevicePixelRatio(ratio);
        constexpr size_t kKept = 8;
        // The image made first goes first, however recently it was used; a ninth kind of ring
        // takes the place of the oldest.
        if (cache.size() >= kKept)
            cache.erase(cache.begin());
        cache.push_back({device.size(), offset, ratio, colours, sides, std::move(image)});
        found = cache.end() - 1;
    }
    painter.save();
    // The image already holds the dial's scale and position, so the transform is dropped for the
    // copy. The painter then counts logical units, hence the division: device pixel 21 at ratio 2
    // is 10.5.
    painter.resetTransform();
    painter.drawImage(QPointF(pixels.topLeft()) / ratio, found->image);
    painter.restore();
    return true;
}

} // namespace

// Comes before the other parts of a dial, since the face is a filled disc that would tint whatever
// lies under it.
void DialDrawing::drawRing(QPainter &painter, std::optional<double> course, const DialPalette &palette, bool sides)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The direct painting must stay the same as what goes into the cached image, or a dial would
    // change its look when the cache cannot serve it.
    if (!dialCachedRing(painter, palette, sides)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dialFaded(palette.face, 0.65));
        painter.drawEllipse(QRectF(-kFaceRadius, -kFaceRadius, 2 * kFaceRadius, 2 * kFaceRadius));
        painter.setBrush(Qt::NoBrush);
        dialRingMarks(painter, palette, sides);
    }

    for (const RoseLabel &label : roseLabels(course)) {
        if (label.cardinal)
            text(painter, label.text, label.centre, 19, QFont::Medium, palette.text, {0.5, 0.5});
        else
            text(painter, label.text, label.centre, 12, QFont::Normal, palette.muted, {0.5, 0.5});
    }
    painter.restore();
}

void DialDrawing::dot(QPainter &painter, double angle, const QColor &color)
{
    if (!std::isfinite(angle))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(dot(angle));
    painter.restore();
}

void DialDrawing::marker(QPainter &painter, double angle, const QColor &color, bool small)
{
    if (!std::isfinite(angle))
        return;
    QPainterPath triangle;
    triangle.addPolygon(marker(angle, small));
    // The polygon holds three corners and two sides; closing it adds the side from the tip back to
    // the first corner, which the stroke would otherwise lack.
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (small) {
        painter.strokePath(triangle, QPen(dialFaded(color, 0.7), 1.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    } else {
        painter.fillPath(triangle, dialFaded(color, 0.18));
        painter.strokePath(triangle, QPen(color, 2.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    }
    painter.restore();
}

// Lays the runs side by side on one baseline. They are all measured first, because the anchor
// needs the full width and the tallest ascent and descent: runs of 54 and 18 ending at x = 170
// start at 98 and 152.
void DialDrawing::text(QPainter &painter, std::span<const TextRun> runs, QPointF point, QPointF anchor)
{
    double width = 0;
    double ascent = 0;
    double descent = 0;
    std::vector<double> advances;
    advances.reserve(runs.size());
    for (const TextRun &run : runs) {
        const DialRunMetrics metrics = dialMeasured(run.font, run.text);
        advances.push_back(metrics.advance);
        width += metrics.advance;
        ascent = std::max(ascent, metrics.ascent);
        descent = std::max(descent, metrics.descent);
    }
    const QRectF box = anchored({width, ascent + descent}, point, anchor);
    double x = box.left();
    const double baseline = box.top() + ascent;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (size_t i = 0; i < runs.size(); ++i) {
        painter.setFont(runs[i].font);
        painter.setPen(runs[i].color);
        painter.drawText(QPointF(x, baseline), runs[i].text);
        x += advances[i];
    }
    painter.restore();
}

void DialDrawing::text(QPainter &painter, const QString &string, QPointF point, double size, QFont::Weight weight,
                       const QColor &color, QPointF anchor)
{
    const TextRun run{string, font(size, weight), color};
    text(painter, std::span(&run, 1), point, anchor);
}

void DialDrawing::corner(QPainter &painter, const Corner &reading)
{
    // Both texts stand on their bottom edge, and grow rightwards from the point when leading,
    // leftwards otherwise.
    const QPointF anchor(reading.leading ? 0 : 1, 1);
    std::vector<TextRun> value{{reading.value, font(30, QFont::Medium), reading.valueColor}};
    // The space belongs to the unit's run, so the gap has the smaller font's width and is measured
    // with the rest.
    if (reading.unit)
        value.push_back({u' ' + *reading.unit, font(15, QFont::Medium), reading.mutedColor});
    text(painter, value, reading.at, anchor);
    // The caption's bottom edge lies 30 units above the value's when it comes first, else 20
    // below: for a reading at y = 150, at 120 or 170.
    const QPointF captionAt = reading.at + QPointF(0, reading.captionFirst ? -30 : 20);
    text(painter, reading.caption, captionAt, 14, QFont::Medium, reading.mutedColor, anchor);
}
