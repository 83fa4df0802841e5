#include "Logbook/LogbookTraceCanvas.h"

#include "Design/Color.h"
#include "Design/PLFont.h"
#include "Design/Theme.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookHistoryModel.h"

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

bool traceFinite(const LogbookTracePoint &point)
{
    return std::isfinite(point.lat) && std::isfinite(point.lng);
}

/** A filled circle with a white outline. */
void traceDot(QPainter *painter, QPointF centre, double radius, const QColor &fill, double outline)
{
    painter->setBrush(fill);
    painter->setPen(QPen(Qt::white, outline));
    painter->drawEllipse(centre, radius, radius);
}

} // namespace

QPointF LogbookTraceCanvas::Projector::operator()(const LogbookTracePoint &point) const
{
    const QPointF m = mercator(point);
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
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    if (!points.empty()) {
        const QPointF first = mercator(points.front());
        minX = maxX = first.x();
        minY = maxY = first.y();
        for (const LogbookTracePoint &point : points) {
            const QPointF m = mercator(point);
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
    update();
}

void LogbookTraceCanvas::setEntries(std::vector<LogbookEntry> entries)
{
    m_entries = std::move(entries);
    update();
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

void LogbookTraceCanvas::paint(QPainter *painter)
{
    const PLPalette &palette = Theme::shared().palette();
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(QRectF(0, 0, w, h), palette.panelAlt);

    QPainterPath grid;
    for (int i = 0; i * kGridStep <= w; ++i) {
        grid.moveTo(i * kGridStep, 0);
        grid.lineTo(i * kGridStep, h);
    }
    for (int i = 0; i * kGridStep <= h; ++i) {
        grid.moveTo(0, i * kGridStep);
        grid.lineTo(w, i * kGridStep);
    }
    QColor gridColor = palette.line;
    gridColor.setAlphaF(gridColor.alphaF() * 0.6f);
    painter->strokePath(grid, QPen(gridColor, 0.5));

    std::vector<LogbookTracePoint> valid;
    valid.reserve(m_trace.size());
    std::copy_if(m_trace.begin(), m_trace.end(), std::back_inserter(valid), traceFinite);
    if (valid.size() >= 2)
        paintTrack(painter, valid);

    if (m_trace.size() <= 1) {
        painter->setFont(PLFont::ui(11, QFont::DemiBold));
        painter->setPen(palette.inkMuted);
        painter->drawText(QRectF(0, 0, w, h), Qt::AlignCenter, kUnavailableText);
    }
    painter->restore();
}

void LogbookTraceCanvas::paintTrack(QPainter *painter, const std::vector<LogbookTracePoint> &valid) const
{
    const PLPalette &palette = Theme::shared().palette();
    std::vector<LogbookTracePoint> fit = valid;
    std::vector<const LogbookEntry *> located;
    for (const LogbookEntry &entry : m_entries) {
        if (entry.lat && entry.lng && std::isfinite(*entry.lat) && std::isfinite(*entry.lng)) {
            fit.push_back({*entry.lat, *entry.lng});
            if (!entry.deletedAt)
                located.push_back(&entry);
        }
    }
    const Projector project = projector(fit, QSizeF(width(), height()), kPadding);

    QPainterPath path(project(valid.front()));
    for (std::size_t i = 1; i < valid.size(); ++i)
        path.lineTo(project(valid[i]));
    QColor halo(Qt::white);
    halo.setAlphaF(0.85f);
    painter->setBrush(Qt::NoBrush);
    painter->strokePath(path, QPen(halo, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->strokePath(path, QPen(palette.brand, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    traceDot(painter, project(valid.front()), kTraceMarkRadius, palette.ok, 2);
    traceDot(painter, project(valid.back()), kTraceMarkRadius, palette.warn, 2);

    const bool nightRed = Theme::shared().theme() == PLTheme::NightRed;
    for (const LogbookEntry *entry : located) {
        const QString hex = LogbookCatalog::meta(entry->category).tint(palette.brand.name(), nightRed);
        traceDot(painter, project({*entry->lat, *entry->lng}), entry->isMob() ? kTraceMobRadius : kTraceDotRadius,
                 Color::fromHex(hex), 1.5);
    }
}
