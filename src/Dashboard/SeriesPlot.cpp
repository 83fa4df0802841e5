#include "Dashboard/SeriesPlot.h"

#include "Kpis/KpiMath.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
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
            // Moved along its normal (dy, −dx) by half the width.
            const double length = std::sqrt(line.dx() * line.dx() + line.dy() * line.dy());
            line.translate(m_offset * (line.dy() / length), m_offset * (-line.dx() / length));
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

/**
 * Fills a polygon with the non-zero winding rule, each pixel covered by the exact share of its
 * area inside: the coverage the painter's antialiasing gives, without its cells, their sorting
 * and a blend per span. The signed area of each edge is added into a buffer of the polygon's
 * bounding pixels; a running sum along each row then gives the winding area of each pixel,
 * turned into the colour blended as the painter would. Rows go by blocks of pixels: a block no
 * edge reaches has the winding of its left side throughout, so the gaps between the places a
 * line crosses a row cost one test each. The buffer of one thread is kept for its next
 * polygon, all zero between polygons.
 */
class CoverageFill
{
public:
    /** The most pixels the polygon's box may hold: larger ones go to the painter. */
    static constexpr qsizetype kMaxPixels = qsizetype(1) << 20;
    /** Columns of each piece handed to the painter, so that it blends little of the empty box. */
    static constexpr int kBlitBand = 96;
    /** Pixels across a block of a row. */
    static constexpr int kBlock = 16;

    /**
     * Starts a polygon whose points all lie within `box`, in device pixels (the edges are not
     * clipped); false when the box is too large.
     */
    bool begin(const QRect &box)
    {
        // Two cells more than the box on the right: an edge at its right side reaches them.
        const int blocks = (box.width() + 2 + kBlock - 1) / kBlock;
        if (box.isEmpty() || qsizetype(blocks) * kBlock * box.height() > kMaxPixels)
            return false;
        m_box = box;
        m_stride = blocks * kBlock;
        m_words = (blocks + 63) / 64;
        const auto size = std::size_t(m_stride) * std::size_t(box.height());
        if (m_cells.size() < size)
            m_cells.resize(size, 0U);
        m_reached.assign(std::size_t(m_words) * std::size_t(box.height()), 0);
        m_rowFirst.assign(std::size_t(box.height()), std::numeric_limits<int>::max());
        m_rowLast.assign(std::size_t(box.height()), -1);
        return true;
    }

    /** Adds the edge from `a` to `b`, in device pixels inside the box. */
    void addEdge(QPointF a, QPointF b)
    {
        double x0 = a.x() - m_box.left();
        double y0 = a.y() - m_box.top();
        double x1 = b.x() - m_box.left();
        double y1 = b.y() - m_box.top();
        if (y0 == y1)
            return;
        float sign = 1;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            sign = -1;
        }
        // The edges of a line drawn upright keep within one column of cells, row after row.
        if (std::max(x0, x1) <= int(std::min(x0, x1)) + 1) {
            addColumnEdge(QPointF(x0, y0), QPointF(x1, y1), sign);
            return;
        }
        const double slope = (x1 - x0) / (y1 - y0);
        const int endRow = ceilOf(y1);
        double top = y0;
        double xTop = x0;
        for (int row = int(y0); row < endRow; ++row) {
            const bool lastRow = row + 1 >= y1;
            const double bottom = lastRow ? y1 : double(row + 1);
            const double xBottom = lastRow ? x1 : x0 + (bottom - y0) * slope;
            addRowPiece(row, xTop, xBottom, float(bottom - top), sign);
            top = bottom;
            xTop = xBottom;
        }
    }

    /**
     * Blends the filled polygon in `color` onto the painter's device, through its clip, and
     * leaves the buffer zero for the next polygon.
     */
    void blend(QPainter &painter, QRgb color)
    {
        // The colour at each coverage, as the painter multiplies a premultiplied colour by it.
        const QRgb premultiplied = qPremultiply(color);
        std::array<quint32, 256> atCoverage{};
        for (int coverage = 1; coverage < 256; ++coverage)
            atCoverage[std::size_t(coverage)] = byteMultiplied(premultiplied, coverage);
        const int width = m_box.width();
        const int bands = (width + kBlitBand - 1) / kBlitBand;
        m_bandTop.assign(std::size_t(bands), std::numeric_limits<int>::max());
        m_bandBottom.assign(std::size_t(bands), -1);
        for (int row = 0; row < m_box.height(); ++row) {
            const int first = m_rowFirst[std::size_t(row)];
            const int last = std::min(m_rowLast[std::size_t(row)], width - 1);
            if (first > last)
                continue;
            quint32 *cells = m_cells.data() + std::size_t(row) * std::size_t(m_stride);
            quint64 *reached = m_reached.data() + std::size_t(row) * std::size_t(m_words);
            float winding = 0;
            for (int block = first / kBlock; block <= last / kBlock; ++block) {
                const int left = block * kBlock;
                const int right = std::min(left + kBlock, width);
                quint64 &word = reached[block / 64];
                const quint64 bit = quint64(1) << (block % 64);
                if (word & bit) {
                    for (int x = left; x < right; ++x) {
                        winding += std::bit_cast<float>(cells[x]);
                        // The cell turns into its pixel once read.
                        cells[x] = atCoverage[coverageOf(winding)];
                    }
                } else if (const unsigned coverage = coverageOf(winding); coverage > 0) {
                    std::fill(cells + left, cells + right, atCoverage[coverage]);
                    word |= bit;
                }
            }
            for (int band = first / kBlitBand; band <= last / kBlitBand; ++band) {
                m_bandTop[std::size_t(band)] = std::min(m_bandTop[std::size_t(band)], row);
                m_bandBottom[std::size_t(band)] = row;
            }
        }
        const QImage image(reinterpret_cast<const uchar *>(m_cells.data()), width, m_box.height(),
                           m_stride * int(sizeof(quint32)), QImage::Format_ARGB32_Premultiplied);
        painter.save();
        // Pixel for pixel onto the device: the world transform undoes the device's own.
        painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
        // A plain copy blend: with smooth transforms asked, the painter takes its general path
        // and hands pieces of many rows to its thread pool, whose waking costs more than the blend.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (int band = 0; band < bands; ++band) {
            const int top = m_bandTop[std::size_t(band)];
            if (top > m_bandBottom[std::size_t(band)])
                continue;
            const QRect piece(band * kBlitBand, top, std::min(kBlitBand, width - band * kBlitBand),
                              m_bandBottom[std::size_t(band)] - top + 1);
            painter.drawImage(m_box.topLeft() + piece.topLeft(), image, piece);
        }
        painter.restore();
        // Every cell written or reached is in a marked block: clearing those leaves all zero.
        for (int row = 0; row < m_box.height(); ++row) {
            quint32 *cells = m_cells.data() + std::size_t(row) * std::size_t(m_stride);
            const quint64 *reached = m_reached.data() + std::size_t(row) * std::size_t(m_words);
            for (int word = 0; word < m_words; ++word) {
                for (quint64 bits = reached[word]; bits != 0; bits &= bits - 1)
                    std::fill_n(cells + (word * 64 + std::countr_zero(bits)) * kBlock, kBlock, 0U);
            }
        }
    }

private:
    /** The coverage of a winding area, as the painter's antialiasing rounds it. */
    static unsigned coverageOf(float winding) { return unsigned(int(std::min(std::abs(winding) * 256.0F, 255.0F))); }

    /** The least integer not below `value`, zero or more. */
    static int ceilOf(double value)
    {
        const int whole = int(value);
        return whole + int(whole < value);
    }

    /** Each channel of `pixel` times `alpha` / 255, rounded as the painter rounds it. */
    static quint32 byteMultiplied(quint32 pixel, int alpha)
    {
        quint32 t = (pixel & 0xff00ff) * quint32(alpha);
        t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
        t &= 0xff00ff;
        quint32 u = ((pixel >> 8) & 0xff00ff) * quint32(alpha);
        u = (u + ((u >> 8) & 0xff00ff) + 0x800080);
        u &= 0xff00ff00;
        return t | u;
    }

    /**
     * Adds the edge from `a` down to `b`, in box pixels, whose pieces all lie within one column
     * of cells: what addRowPiece() adds for each row, worked out alike, with the blocks and the
     * row bounds the column reaches set without looking at each piece.
     */
    void addColumnEdge(QPointF a, QPointF b, float sign)
    {
        const double x0 = a.x();
        const double y0 = a.y();
        const double x1 = b.x();
        const double y1 = b.y();
        const double slope = (x1 - x0) / (y1 - y0);
        const int endRow = ceilOf(y1);
        const int cell = int(std::min(x0, x1));
        const std::size_t words = std::size_t(m_words);
        const std::size_t firstWord = std::size_t(cell / kBlock / 64);
        const std::size_t lastWord = std::size_t((cell + 1) / kBlock / 64);
        const quint64 firstBit = quint64(1) << (cell / kBlock % 64);
        const quint64 lastBit = quint64(1) << ((cell + 1) / kBlock % 64);
        const auto add = [](quint32 &to, float share) { to = std::bit_cast<quint32>(std::bit_cast<float>(to) + share); };
        int row = int(y0);
        quint32 *cells = m_cells.data() + std::size_t(row) * std::size_t(m_stride) + cell;
        quint64 *reached = m_reached.data() + std::size_t(row) * words;
        int *rowFirst = m_rowFirst.data() + row;
        int *rowLast = m_rowLast.data() + row;
        double top = y0;
        double xTop = x0;
        for (; row < endRow; ++row, cells += m_stride, reached += words, ++rowFirst, ++rowLast) {
            const bool lastRow = row + 1 >= y1;
            const double bottom = lastRow ? y1 : double(row + 1);
            const double xBottom = lastRow ? x1 : x0 + (bottom - y0) * slope;
            // The share right of the piece's middle, as addRowPiece() takes it.
            const float signedHeight = sign * float(bottom - top);
            const float inside = float((xTop + xBottom) / 2 - cell);
            add(cells[0], signedHeight * (1 - inside));
            add(cells[1], signedHeight * inside);
            reached[firstWord] |= firstBit;
            reached[lastWord] |= lastBit;
            *rowFirst = std::min(*rowFirst, cell);
            *rowLast = std::max(*rowLast, cell + 1);
            top = bottom;
            xTop = xBottom;
        }
    }

    /**
     * Adds a piece of an edge within one row, `height` high, going from `xa` to `xb` across
     * it: each cell gets the change, from the cell before, of the share of its area on the
     * right of the piece, so that the running sum along the row is that share.
     */
    void addRowPiece(int row, double xa, double xb, float height, float sign)
    {
        quint32 *cells = m_cells.data() + std::size_t(row) * std::size_t(m_stride);
        const auto add = [cells](int x, float share) { cells[x] = std::bit_cast<quint32>(std::bit_cast<float>(cells[x]) + share); };
        const double left = std::min(xa, xb);
        const double right = std::max(xa, xb);
        const int first = int(left);
        int last = first + 1;
        const float signedHeight = sign * height;
        if (right <= first + 1) {
            // Within one cell: the share right of the piece's middle.
            const float inside = float((left + right) / 2 - first);
            add(first, signedHeight * (1 - inside));
            add(first + 1, signedHeight * inside);
        } else {
            // Across cells: the area right of the piece in the cell [x, x + 1] is G(x + 1) − G(x),
            // G(u) the integral over the piece's height of max(0, u − its x).
            const double density = height / (right - left);
            double before = 0;
            double below = 0;
            last = ceilOf(right);
            for (int x = first; x < last; ++x) {
                const double u = x + 1;
                const double above = u >= right ? height * (u - (left + right) / 2) : density * (u - left) * (u - left) / 2;
                const double share = above - below;
                add(x, sign * float(share - before));
                before = share;
                below = above;
            }
            add(last, sign * float(height - before));
        }
        quint64 *reached = m_reached.data() + std::size_t(row) * std::size_t(m_words);
        for (int block = first / kBlock; block <= last / kBlock; ++block)
            reached[block / 64] |= quint64(1) << (block % 64);
        int &rowFirst = m_rowFirst[std::size_t(row)];
        int &rowLast = m_rowLast[std::size_t(row)];
        rowFirst = std::min(rowFirst, first);
        rowLast = std::max(rowLast, last);
    }

    QRect m_box;
    int m_stride = 0;
    int m_words = 0;
    std::vector<quint32> m_cells;
    /** Per row, a bit for each block that an edge reaches or a fill writes. */
    std::vector<quint64> m_reached;
    std::vector<int> m_rowFirst;
    std::vector<int> m_rowLast;
    std::vector<int> m_bandTop;
    std::vector<int> m_bandBottom;
};

/**
 * The painter takes its pixels from a fill of our own: a raster device drawn on with the plain
 * blend, through a transform that neither rotates nor shears, and a solid pen.
 */
bool fillsItself(const QPainter &painter, const QPen &pen)
{
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
           && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1
           && painter.deviceTransform().type() <= QTransform::TxScale && pen.brush().style() == Qt::SolidPattern;
}

/** Fills the outline `points` in `color` with the coverage fill; false when it is too large for it. */
bool fillByCoverage(QPainter &painter, const std::vector<QPointF> &points, QRgb color)
{
    // thread_local: plots paint on the scene graph's render thread, tests and benches on their own.
    thread_local CoverageFill fill;
    const QTransform device = painter.deviceTransform();
    std::vector<QPointF> placed;
    placed.reserve(points.size());
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    double top = left;
    double bottom = -left;
    for (const QPointF &point : points) {
        const double x = point.x() * device.m11() + device.dx();
        const double y = point.y() * device.m22() + device.dy();
        if (!(std::abs(x) < 1e9 && std::abs(y) < 1e9))
            return false;
        // On the painter's grid of a 64th of a pixel, as it places the points of what it fills.
        const QPointF p(double(qRound64(x * 64)) / 64, double(qRound64(y * 64)) / 64);
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
        placed.push_back(p);
    }
    if (!(right - left < 1e5 && bottom - top < 1e5))
        return false;
    const QRect box(QPoint(int(std::floor(left)), int(std::floor(top))),
                    QPoint(int(std::ceil(right)), int(std::ceil(bottom))));
    if (!fill.begin(box))
        return false;
    for (std::size_t i = 0; i < placed.size(); ++i)
        fill.addEdge(placed[i], placed[(i + 1) % placed.size()]);
    fill.blend(painter, color);
    return true;
}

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
    auto values = SeriesGeometry::valueSpan(m_points);
    const auto times = m_timeRange ? SeriesGeometry::Span{double(m_timeRange->start), double(m_timeRange->end)}
                                   : SeriesGeometry::timeSpan(m_points);
    if (!values || !times)
        return;
    painter->save();
    painter->setClipRect(bounds);
    painter->setRenderHint(QPainter::Antialiasing);
    // The line's half width stays inside the item at the top and bottom.
    double inset = m_lineWidth / 2;
    if (m_axis) {
        // Round bounds with a margin, and room for half a label above the top one and below
        // the bottom one, so that both read whole.
        values = ChartInstrument::axisSpan(*m_axis, *values, kPlotWantedLabels);
        QFont font = painter->font();
        font.setPointSizeF(kPlotLabelPointSize);
        inset = std::max(inset, QFontMetricsF(font).height() / 2);
    }
    QRectF plot = bounds.adjusted(0, inset, 0, -inset);
    if (m_axis)
        plot.setRight(plot.right() - paintLabels(painter, *values, plot));
    // A gap in the data longer than its sampling leaves a gap in the line.
    for (const QPolygonF &placed : SeriesGeometry::placeRuns(m_points, plot, *times, *values)) {
        if (placed.size() < 2)
            continue;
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
    // The outline is traced here for the pen the plots draw with; any other pen goes to the stroker.
    const bool traced = pen.capStyle() == Qt::SquareCap && pen.joinStyle() == Qt::BevelJoin && !pen.isCosmetic();
    StrokeOutline outline(pen.widthF());
    // On a raster device, the whole outline is filled at once by the coverage fill.
    if (traced && fillsItself(painter, pen) && outline.trace(line.constData(), line.size())
        && fillByCoverage(painter, outline.points(), pen.color().rgba()))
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
