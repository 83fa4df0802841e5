#include "Logbook/LogbookTraceCanvas.h"

#include "Design/Color.h"
#include "Design/PLFont.h"
#include "Design/Theme.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookTracePictures.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTraceMaxLatitude = 85;
constexpr double kTraceLeastSpan = 1e-9;
constexpr double kTraceMarkRadius = 5;
constexpr double kTraceDotRadius = 6;
constexpr double kTraceMobRadius = 8;
/** Pixels a track point must lie from the last one drawn to be drawn. */
constexpr double kTraceLeastStep = 1;
/** Pixels a drawn track may stray from the placed points: far below what the eye tells apart. */
constexpr double kTraceTolerance = 0.3;

bool traceFinite(const LogbookTracePoint &point)
{
    return std::isfinite(point.lat) && std::isfinite(point.lng);
}

/**
 * `colour` at `opacity` laid over the opaque `under`, as one opaque colour. The canvas paints
 * over its own opaque background, so the result is the same, while a translucent stroke sends
 * the raster engine down a path many times slower.
 */
QColor traceOver(const QColor &colour, double opacity, const QColor &under)
{
    const double a = std::clamp(colour.alphaF() * opacity, 0.0, 1.0);
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(float(mix(colour.redF(), under.redF())), float(mix(colour.greenF(), under.greenF())),
                            float(mix(colour.blueF(), under.blueF())));
}

/** Distance squared from `p` to the segment from `a` to `b`. */
double traceSegmentDistance2(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF off = p - (a + t * ab);
    return QPointF::dotProduct(off, off);
}

/**
 * The line through `points` with only the corners that matter (Douglas-Peucker within
 * `tolerance` pixels): the straight legs of a track cost the stroker no joins.
 */
QPolygonF traceSimplified(const QPolygonF &points, double tolerance)
{
    if (points.size() < 3)
        return points;
    std::vector<char> kept(std::size_t(points.size()), 0);
    kept.front() = kept.back() = 1;
    std::vector<std::pair<qsizetype, qsizetype>> spans{{0, points.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double farthest = 0;
        qsizetype at = -1;
        for (qsizetype i = first + 1; i < last; ++i) {
            const double d = traceSegmentDistance2(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (at >= 0 && farthest > tolerance * tolerance) {
            kept[std::size_t(at)] = 1;
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        }
    }
    QPolygonF simplified;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (kept[std::size_t(i)])
            simplified << points[i];
    }
    return simplified;
}

/** A filled circle with an outline in `light`. */
void traceDot(QPainter *painter, QPointF centre, double radius, const QColor &fill, const QColor &light, double outline)
{
    painter->setBrush(fill);
    painter->setPen(QPen(light, outline));
    painter->drawEllipse(centre, radius, radius);
}

} // namespace

QPointF LogbookTraceCanvas::Projector::operator()(const LogbookTracePoint &point) const
{
    return place(mercator(point));
}

QPointF LogbookTraceCanvas::Projector::place(QPointF m) const
{
    return {offsetX + (m.x() - minX) * scale, offsetY + (m.y() - minY) * scale};
}

LogbookTraceCanvas::LogbookTraceCanvas(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

QPointF LogbookTraceCanvas::mercator(const LogbookTracePoint &point)
{
    const double phi = std::clamp(point.lat, -kTraceMaxLatitude, kTraceMaxLatitude) * std::numbers::pi / 180;
    return {(point.lng + 180) / 360, (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2};
}

LogbookTraceCanvas::Projector LogbookTraceCanvas::projector(std::span<const LogbookTracePoint> points, QSizeF size,
                                                            double padding)
{
    std::vector<QPointF> placed;
    placed.reserve(points.size());
    for (const LogbookTracePoint &point : points)
        placed.push_back(mercator(point));
    return projector(placed, size, padding);
}

LogbookTraceCanvas::Projector LogbookTraceCanvas::projector(std::span<const QPointF> points, QSizeF size, double padding)
{
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    if (!points.empty()) {
        minX = maxX = points.front().x();
        minY = maxY = points.front().y();
        for (const QPointF &m : points) {
            minX = std::min(minX, m.x());
            maxX = std::max(maxX, m.x());
            minY = std::min(minY, m.y());
            maxY = std::max(maxY, m.y());
        }
    }
    const double spanX = std::max(maxX - minX, kTraceLeastSpan);
    const double spanY = std::max(maxY - minY, kTraceLeastSpan);
    const double scale = std::min((size.width() - 2 * padding) / spanX, (size.height() - 2 * padding) / spanY);
    return {(size.width() - spanX * scale) / 2, minX, scale, (size.height() - spanY * scale) / 2, minY};
}

void LogbookTraceCanvas::setTrace(std::vector<LogbookTracePoint> trace)
{
    if (m_trace == trace)
        return;
    m_trace = std::move(trace);
    placeOnMercator();
    update();
}

void LogbookTraceCanvas::setEntries(std::vector<LogbookEntry> entries)
{
    m_entries = std::move(entries);
    placeOnMercator();
    update();
}

void LogbookTraceCanvas::placeOnMercator()
{
    // Each point goes onto the Mercator square once per change of the lists, not per paint.
    m_fit.clear();
    m_located.clear();
    for (const LogbookTracePoint &point : m_trace) {
        if (traceFinite(point))
            m_fit.push_back(mercator(point));
    }
    m_trackCount = m_fit.size();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const LogbookEntry &entry = m_entries[i];
        if (entry.lat && entry.lng && std::isfinite(*entry.lat) && std::isfinite(*entry.lng)) {
            m_fit.push_back(mercator({*entry.lat, *entry.lng}));
            if (!entry.deletedAt)
                m_located.emplace_back(i, m_fit.back());
        }
    }
}

void LogbookTraceCanvas::setHistory(LogbookHistoryModel *history)
{
    if (m_history == history)
        return;
    disconnect(m_followed);
    m_history = history;
    if (history) {
        m_followed = connect(history, &LogbookHistoryModel::pointsChanged, this, [this] {
            if (m_history)
                setTrace(m_history->trace());
        });
        setTrace(history->trace());
    }
    Q_EMIT historyChanged();
}

void LogbookTraceCanvas::setPictures(LogbookTracePictures *pictures, QString outing)
{
    if (m_pictures == pictures && m_outing == outing)
        return;
    m_pictures = pictures;
    m_outing = std::move(outing);
    update();
}

void LogbookTraceCanvas::setTopCornerRadius(double radius)
{
    if (m_topCornerRadius == radius)
        return;
    m_topCornerRadius = radius;
    update();
    Q_EMIT topCornerRadiusChanged();
}

void LogbookTraceCanvas::paint(QPainter *painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    paintPicture(painter);
    if (m_topCornerRadius > 0)
        clearTopCorners(painter);
}

void LogbookTraceCanvas::clearTopCorners(QPainter *painter) const
{
    const double r = std::min({m_topCornerRadius, width() / 2, height() / 2});
    const double w = width();
    // each corner's square less its quarter disc
    QPainterPath corners;
    corners.moveTo(0, 0);
    corners.lineTo(r, 0);
    corners.arcTo(QRectF(0, 0, 2 * r, 2 * r), 90, 90);
    corners.closeSubpath();
    corners.moveTo(w, 0);
    corners.lineTo(w, r);
    corners.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 0, 90);
    corners.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter->fillPath(corners, Qt::black);
    painter->restore();
}

void LogbookTraceCanvas::paintPicture(QPainter *painter)
{
    if (!m_pictures || !m_entries.empty()) {
        paintDrawing(painter);
        return;
    }
    // What the drawing depends on: drawn again for anything else, the same pixels otherwise.
    const QPaintDevice *device = painter->device();
    LogbookTracePictures::Key key{m_outing,
                                  qHashBits(m_fit.data(), m_fit.size() * sizeof(QPointF)),
                                  m_trace.size(),
                                  QSize(device->width(), device->height()),
                                  painter->transform(),
                                  int(painter->renderHints()),
                                  int(Theme::shared().theme())};
    const QImage *picture = m_pictures->find(key);
    QImage drawn;
    if (!picture) {
        // Drawn with the painter's own transform and hints into a transparent picture of its
        // device, which lays the same pixels over the transparent texture of the item.
        drawn = QImage(key.device, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter onPicture(&drawn);
        onPicture.setRenderHints(painter->renderHints());
        onPicture.setTransform(painter->transform());
        paintDrawing(&onPicture);
        onPicture.end();
        picture = &drawn;
    }
    // Laid pixel for pixel: without smoothing, which changes nothing here, the raster engine
    // blends the picture in one pass instead of handing its rows to its thread pool.
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QPoint(0, 0), *picture);
    painter->restore();
    if (!drawn.isNull())
        m_pictures->keep(std::move(key), std::move(drawn));
}

void LogbookTraceCanvas::paintDrawing(QPainter *painter) const
{
    const PLPalette &palette = Theme::shared().palette();
    const double w = width();
    const double h = height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(QRectF(0, 0, w, h), palette.panelAlt);

    // The grid's half-point lines are laid as pixel-wide lines at half their strength: the same
    // look, without rasterising thin antialiased strokes across the whole canvas. Each is a
    // rectangle a pixel wide on the pixels an aliased line would set (from 0 to the last whole
    // pixel of the edge): the same pixels for a fraction of what a line through the stroker costs.
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QColor gridColour = traceOver(palette.line, 0.6 * 0.5, palette.panelAlt);
    for (int i = 0; i * kGridStep <= w; ++i)
        painter->fillRect(QRectF(i * kGridStep, 0, 1, std::floor(h) + 1), gridColour);
    for (int i = 0; i * kGridStep <= h; ++i)
        painter->fillRect(QRectF(0, i * kGridStep, std::floor(w) + 1, 1), gridColour);
    painter->setRenderHint(QPainter::Antialiasing, true);

    if (m_trackCount >= 2)
        paintTrack(painter);

    if (m_trace.size() <= 1) {
        painter->setFont(PLFont::ui(11, QFont::DemiBold));
        painter->setPen(palette.inkMuted);
        painter->drawText(QRectF(0, 0, w, h), Qt::AlignCenter, kUnavailableText);
    }
    painter->restore();
}

void LogbookTraceCanvas::paintTrack(QPainter *painter) const
{
    const PLPalette &palette = Theme::shared().palette();
    const Projector project = projector(m_fit, QSizeF(width(), height()), kPadding);
    // the halo and the dots' rims, over the canvas as the chips' texts over their scrim
    const QColor light = Theme::shared().overScrim();

    // Points closer than a pixel to the last one kept add nothing to see but cost the stroker
    // a round join each: a long track on a small canvas keeps one per pixel it moves.
    QPolygonF line;
    line.reserve(qsizetype(m_trackCount));
    line << project.place(m_fit.front());
    for (std::size_t i = 1; i < m_trackCount; ++i) {
        const QPointF at = project.place(m_fit[i]);
        const QPointF step = at - line.back();
        if (QPointF::dotProduct(step, step) >= kTraceLeastStep * kTraceLeastStep || i + 1 == m_trackCount)
            line << at;
    }
    // The halo lies over the background and the faint grid: laid over the background alone.
    const QColor halo = traceOver(light, 0.85, palette.panelAlt);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(halo, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    line = traceSimplified(line, kTraceTolerance);
    painter->drawPolyline(line);
    painter->setPen(QPen(palette.brand, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(line);

    traceDot(painter, project.place(m_fit.front()), kTraceMarkRadius, palette.ok, light, 2);
    traceDot(painter, project.place(m_fit[m_trackCount - 1]), kTraceMarkRadius, palette.warn, light, 2);

    for (const auto &[index, at] : m_located) {
        const LogbookEntry &entry = m_entries[index];
        const QColor tint = palette.ownColorOr(Color::fromHex(LogbookCatalog::meta(entry.category).colorHex), palette.brand);
        traceDot(painter, project.place(at), entry.isMob() ? kTraceMobRadius : kTraceDotRadius, tint, light, 1.5);
    }
}
