#include "Dashboard/SeriesPlot.h"

#include "Kpis/KpiMath.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kPlotWantedLabels = 4;
constexpr double kPlotLabelPointSize = 10;
constexpr double kPlotLabelGap = 4;
/** Pixels between two samples of a smooth line. */
constexpr double kPlotSmoothStep = 2;
/** Pixels across each band of a line stroked piece by piece. */
constexpr int kPlotLineBand = 24;

/**
 * The outline that the painter's stroker traces around a polyline drawn with square caps and
 * bevel joins, to be filled with the winding rule: one side forward, the cap at the end, the
 * other side back and the cap at the start, each inner join going through the vertex. The same
 * points as the stroker's, without the two arc tangents it works out at every join to tell the
 * inner side from the outer one.
 */
class StrokeOutline
{
public:
    explicit StrokeOutline(double width)
        : m_offset(width / 2)
    {
    }

    /** Traces the outline of `count` points; false when there is no open line to trace. */
    bool trace(const QPointF *points, qsizetype count)
    {
        m_points.clear();
        QLineF forwardStart;
        QLineF backwardStart;
        const auto forward = [points](qsizetype i) { return points[i]; };
        const auto backward = [points, count](qsizetype i) { return points[count - 1 - i]; };
        const std::optional<QPointF> end = side(forward, count, false, &forwardStart);
        // A line that comes back to its start is closed by the stroker with a join, not caps.
        if (!end || (qFuzzyCompare(end->x(), points[0].x()) && qFuzzyCompare(end->y(), points[0].y())))
            return false;
        side(backward, count, true, &backwardStart);
        join(points[0], forwardStart, true);
        return true;
    }
    [[nodiscard]] const std::vector<QPointF> &points() const { return m_points; }

private:
    void add(QPointF point)
    {
        m_back2 = m_back1;
        m_back1 = point;
        m_points.push_back(point);
    }

    /** One side, from the first point given by `at` to the last; the last point reached, none when all are one. */
    template<typename At>
    std::optional<QPointF> side(At at, qsizetype count, bool capFirst, QLineF *startTangent)
    {
        QPointF previous = at(0);
        bool first = true;
        for (qsizetype i = 1; i < count; ++i) {
            const QPointF next = at(i);
            QLineF line(previous, next);
            if (line.p1() == line.p2())
                continue;
            QLineF normal = line.normalVector();
            normal.setLength(m_offset);
            line.translate(normal.dx(), normal.dy());
            if (first) {
                if (capFirst)
                    join(previous, line, true);
                else
                    add(line.p1());
                *startTangent = line;
                first = false;
            } else {
                join(previous, line, false);
            }
            add(line.p2());
            previous = next;
        }
        return first ? std::nullopt : std::optional(previous);
    }

    /** Joins the last offset segment to `next` around the vertex `focal`: a bevel, or a square cap. */
    void join(QPointF focal, const QLineF &next, bool cap)
    {
        if (qFuzzyCompare(m_back1.x(), next.x1()) && qFuzzyCompare(m_back1.y(), next.y1()))
            return;
        const QLineF previous(m_back2, m_back1);
        if (cap) {
            QLineF out(previous);
            out.translate(out.dx(), out.dy());
            out.setLength(m_offset);
            QLineF back(next.p2(), next.p1());
            back.translate(back.dx(), back.dy());
            back.setLength(m_offset);
            add(out.p2());
            add(back.p2());
            add(back.p1());
            return;
        }
        QPointF crossing;
        const bool meet = previous.intersects(next, &crossing) == QLineF::BoundedIntersection;
        // The turn from the short cut to the previous segment, counter-clockwise with y up,
        // is within a quarter turn: the outer side of the join, cut by a bevel.
        const QLineF shortCut(previous.p2(), next.p1());
        const double cross = shortCut.dx() * -previous.dy() + shortCut.dy() * previous.dx();
        const double dot = shortCut.dx() * previous.dx() + shortCut.dy() * previous.dy();
        if (meet || cross < 0 || dot < 0)
            add(focal);
        add(next.p1());
    }

    double m_offset;
    QPointF m_back1;
    QPointF m_back2;
    std::vector<QPointF> m_points;
};

} // namespace

SeriesPlot::SeriesPlot(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SeriesPlot::setPoints(std::vector<SeriesPoint> points)
{
    setSeries(std::move(points), m_timeRange);
}

void SeriesPlot::setTimeRange(std::optional<ChartInstrument::TimeRange> range)
{
    if (m_timeRange == range)
        return;
    m_timeRange = range;
    reshape();
}

void SeriesPlot::setSeries(std::vector<SeriesPoint> points, std::optional<ChartInstrument::TimeRange> range)
{
    if (m_points == points && m_timeRange == range)
        return;
    m_points = std::move(points);
    m_timeRange = range;
    reshape();
}

void SeriesPlot::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    reshape();
}

SeriesPlot::Shape SeriesPlot::shape() const
{
    Shape shape{size(), SeriesGeometry::valueSpan(m_points), {}};
    const auto times = m_timeRange ? SeriesGeometry::Span{double(m_timeRange->start), double(m_timeRange->end)}
                                   : SeriesGeometry::timeSpan(m_points);
    if (shape.values && times)
        shape.placed = SeriesGeometry::place(m_points, QRectF(QPointF(), shape.size), *times, *shape.values);
    return shape;
}

void SeriesPlot::reshape()
{
    // A series that only moved on in time, evenly (a window sliding over the same values),
    // draws the same picture: the item keeps the one it has.
    Shape next = shape();
    if (next == m_shape)
        return;
    m_shape = std::move(next);
    update();
}

void SeriesPlot::setAxis(std::optional<ChartInstrument::AxisKind> kind)
{
    if (m_axis == kind)
        return;
    m_axis = kind;
    update();
}

void SeriesPlot::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void SeriesPlot::setFillOpacity(double opacity)
{
    if (m_fillOpacity == opacity)
        return;
    m_fillOpacity = opacity;
    update();
    Q_EMIT fillOpacityChanged();
}

void SeriesPlot::setLineWidth(double width)
{
    if (m_lineWidth == width)
        return;
    m_lineWidth = width;
    update();
    Q_EMIT lineWidthChanged();
}

void SeriesPlot::setSmooth(bool smooth)
{
    if (m_smooth == smooth)
        return;
    m_smooth = smooth;
    update();
    Q_EMIT smoothChanged();
}

void SeriesPlot::setLabelColor(const QColor &color)
{
    if (m_labelColor == color)
        return;
    m_labelColor = color;
    update();
    Q_EMIT labelColorChanged();
}

void SeriesPlot::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    if (bounds.isEmpty() || ChartInstrument::valueCount(m_points) < 2)
        return;
    const auto values = SeriesGeometry::valueSpan(m_points);
    const auto times = m_timeRange ? SeriesGeometry::Span{double(m_timeRange->start), double(m_timeRange->end)}
                                   : SeriesGeometry::timeSpan(m_points);
    if (!values || !times)
        return;
    painter->save();
    painter->setClipRect(bounds);
    painter->setRenderHint(QPainter::Antialiasing);
    // The line's half width stays inside the item at the top and bottom.
    const double inset = m_lineWidth / 2;
    QRectF plot = bounds.adjusted(0, inset, 0, -inset);
    if (m_axis)
        plot.setRight(plot.right() - paintLabels(painter, *values, plot));
    const QPolygonF placed = SeriesGeometry::place(m_points, plot, *times, *values);
    if (placed.size() >= 2) {
        const QPolygonF line = linePoints(placed);
        QPainterPath area;
        area.addPolygon(line);
        area.lineTo(line.last().x(), bounds.bottom());
        area.lineTo(line.first().x(), bounds.bottom());
        area.closeSubpath();
        QColor fill = m_color;
        fill.setAlphaF(float(std::clamp(m_fillOpacity, 0.0, 1.0)) * m_color.alphaF());
        // The area's only slanted edge lies under the antialiased line, so it is filled
        // without antialiasing: the raster engine's slow path is the translucent one with it.
        painter->setRenderHint(QPainter::Antialiasing, false);
        // The item paints on an image cleared to its transparent fill, and nothing is drawn
        // under the area yet (the labels stand to its right): writing the colour there gives
        // the pixels blending would, as plain span fills instead of a per-pixel blend that
        // the raster engine hands to its thread pool.
        const bool cleared = fillColor().alpha() == 0 && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
        if (cleared)
            painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillPath(area, fill);
        if (cleared)
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->setRenderHint(QPainter::Antialiasing, true);
        drawLine(*painter, line, QPen(m_color, m_lineWidth));
    }
    painter->restore();
}

void SeriesPlot::drawLine(QPainter &painter, const QPolygonF &line, const QPen &pen)
{
    if (line.size() < 2)
        return;
    // A band reaches the segments whose stroke, joins and caps included, can touch it: a
    // square cap stands out half a width times the square root of two, antialiasing a pixel.
    const double reach = pen.widthF() + 1;
    const QRectF box = line.boundingRect().adjusted(-reach, -reach, reach, reach);
    const bool ascending = std::is_sorted(line.cbegin(), line.cend(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    // Bands meet without a gap or an overlap only where the painter does not rotate or shear.
    const bool banded = ascending && painter.transform().type() <= QTransform::TxScale && pen.isSolid()
                        && box.width() > kPlotLineBand && box.width() < 1e6 && box.height() < 1e6;
    if (!banded) {
        QPainterPath path;
        path.addPolygon(line);
        painter.strokePath(path, pen);
        return;
    }
    // The raster engine's cost for an antialiased stroke grows faster than the length of the
    // line: the line is stroked in vertical bands, each clipped to its own pixel columns and
    // stroked with just the segments that reach it, which leaves the same pixels. Each band's
    // outline is filled as the stroker would fill its own.
    const int top = int(std::floor(box.top()));
    const int height = int(std::ceil(box.bottom())) - top;
    // The outline is traced here for the pen the plots draw with; any other pen goes to the stroker.
    const bool traced = pen.capStyle() == Qt::SquareCap && pen.joinStyle() == Qt::BevelJoin && !pen.isCosmetic();
    StrokeOutline outline(pen.widthF());
    qsizetype first = 0;
    for (int left = int(std::floor(box.left())); left < box.right(); left += kPlotLineBand) {
        while (first + 1 < line.size() && line[first + 1].x() < left - reach)
            ++first;
        qsizetype last = first + 1;
        while (last + 1 < line.size() && line[last].x() <= left + kPlotLineBand + reach)
            ++last;
        painter.save();
        painter.setClipRect(QRect(left, top, kPlotLineBand, height), Qt::IntersectClip);
        if (traced && outline.trace(line.constData() + first, last - first + 1)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(pen.brush());
            painter.drawPolygon(outline.points().data(), int(outline.points().size()), Qt::WindingFill);
        } else {
            QPainterPath piece;
            piece.addPolygon(line.mid(first, last - first + 1));
            painter.strokePath(piece, pen);
        }
        painter.restore();
    }
}

QPolygonF SeriesPlot::linePoints(const QPolygonF &placed) const
{
    if (!m_smooth)
        return placed;
    QPolygonF path;
    path << placed.first();
    std::vector<double> xs;
    std::vector<double> ys;
    for (const QPointF &p : placed) {
        // The monotone cubic needs ascending knots: points at one x keep the first.
        if (!xs.empty() && p.x() <= xs.back())
            continue;
        xs.push_back(p.x());
        ys.push_back(p.y());
    }
    if (xs.size() < 2) {
        path << placed.last();
        return path;
    }
    for (double x = xs.front() + kPlotSmoothStep; x < xs.back(); x += kPlotSmoothStep)
        path << QPointF(x, KpiMath::pchip(xs, ys, x));
    path << QPointF(xs.back(), ys.back());
    return path;
}

double SeriesPlot::paintLabels(QPainter *painter, SeriesGeometry::Span values, const QRectF &plot) const
{
    QFont font = painter->font();
    font.setPointSizeF(kPlotLabelPointSize);
    const QFontMetricsF metrics(font);
    const std::vector<ChartInstrument::AxisMark> labels = ChartInstrument::axisMarks(*m_axis, values, kPlotWantedLabels);
    double widest = 0;
    for (const auto &label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label.text));
    if (labels.empty())
        return 0;
    const double column = widest + kPlotLabelGap;
    painter->setFont(font);
    painter->setPen(m_labelColor);
    for (const auto &[value, text] : labels) {
        const double y = SeriesGeometry::placeValue(value, values, plot.top(), plot.bottom());
        const QRectF box(plot.right() - widest, y - metrics.height() / 2, widest, metrics.height());
        painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    return column;
}
