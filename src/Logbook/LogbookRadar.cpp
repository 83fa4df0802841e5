/*
 * Keeps a list of performance sectors, taken from a history model or set directly, and paints them
 * as a radar polygon over rings and spokes. A change of the model's points runs `follow()`, which
 * recomputes the sectors and hands them to `setSectors()`, the one place that stores them, asks
 * for a repaint and notifies. The accessible text and the card's rows are derived from the same
 * list on each read, so they agree with the drawing.
 */
#include "Logbook/LogbookRadar.h"

#include "Core/Fmt.h"
#include "Design/Color.h"
#include "Design/PLFont.h"
#include "Design/Theme.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookRules.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The outer ring stops short of the item's edge to leave room for labels. In a 200 × 100 item the
// radius is 50 × 0.7 = 35, and labels are centred 35 × 1.22 = 42.7 from the middle.
constexpr double kRadarRadiusShare = 0.7;
constexpr double kRadarLabelAt = 1.22;
constexpr double kRadarFillOpacity = 0.22;
constexpr double kRadarLabelBox = 120;

} // namespace

LogbookRadar::LogbookRadar(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The colours are read during painting, so a palette change needs just a repaint. With `this`
    // as context the connection ends with the item.
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

QString LogbookRadar::accessibleValueOf(const std::vector<LogbookAnalysis::Sector> &sectors)
{
    QStringList parts;
    for (const LogbookAnalysis::Sector &sector : sectors)
        parts << sector.label + u' ' + Fmt::percentScaled(sector.performance);
    return parts.join(QStringLiteral(", "));
}

QString LogbookRadar::rowValue(const LogbookAnalysis::Sector &sector)
{
    const QString speed = sector.speed && std::isfinite(*sector.speed) ? LogbookRules::formatNumber(*sector.speed, 1, 1)
                                                                       : QStringLiteral("—");
    return Fmt::percentScaled(sector.performance) + QStringLiteral(" · ") + speed + QStringLiteral(" kn");
}

void LogbookRadar::setHistory(LogbookHistoryModel *history)
{
    if (m_history == history)
        return;
    // Drops the previous model's connection, or the points of a model no longer shown would still
    // replace the sectors. On the first call the handle is empty and this does nothing.
    disconnect(m_followed);
    m_history = history;
    if (history)
        m_followed = connect(history, &LogbookHistoryModel::pointsChanged, this, &LogbookRadar::follow);
    // The sectors are refreshed before `historyChanged`, so its handlers already see those of the
    // new model.
    follow();
    Q_EMIT historyChanged();
}

void LogbookRadar::follow()
{
    if (m_history)
        setSectors(LogbookAnalysis::radar(m_history->points()));
}

void LogbookRadar::setSectors(std::vector<LogbookAnalysis::Sector> sectors)
{
    // Equal sectors cause neither a repaint nor a signal, so a model may announce its points often
    // without QML reading the properties again.
    if (m_sectors == sectors)
        return;
    m_sectors = std::move(sectors);
    update();
    Q_EMIT sectorsChanged();
}

QList<LogbookLabelValue> LogbookRadar::rows() const
{
    QList<LogbookLabelValue> list;
    for (const LogbookAnalysis::Sector &sector : m_sectors)
        list.append({.label = sector.label, .value = rowValue(sector)});
    return list;
}

void LogbookRadar::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0 || m_sectors.empty())
        return;
    const PLPalette &palette = Theme::shared().palette();
    const QPointF centre(w / 2, h / 2);
    const double radius = std::min(w, h) / 2 * kRadarRadiusShare;
    const std::size_t n = m_sectors.size();
    // Point on spoke `i` at a share of the radius. Subtracting a quarter turn puts spoke 0
    // straight up, and as y grows downwards the angles run clockwise: of four spokes, number 1
    // points right. `n` is not zero here, since an empty list has returned above.
    const auto at = [&](std::size_t i, double fraction) {
        const double theta = 2 * std::numbers::pi * double(i) / double(n) - std::numbers::pi / 2;
        return QPointF(centre.x() + std::cos(theta) * radius * fraction, centre.y() + std::sin(theta) * radius * fraction);
    };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    const QPen linePen(palette.line, 1);
    for (const double fraction : {0.25, 0.5, 0.75, 1.0}) {
        QPolygonF ring;
        for (std::size_t i = 0; i < n; ++i)
            ring << at(i, fraction);
        painter->setPen(linePen);
        painter->drawPolygon(ring);
    }
    painter->setFont(PLFont::ui(10, QFont::DemiBold));
    for (std::size_t i = 0; i < n; ++i) {
        // Set again for each spoke, because the label below changes the pen to the text colour.
        painter->setPen(linePen);
        painter->drawLine(centre, at(i, 1));
        painter->setPen(palette.inkMuted);
        const QPointF label = at(i, kRadarLabelAt);
        // The box is centred on the label's point, so the text is too, whatever its length.
        painter->drawText(QRectF(label.x() - kRadarLabelBox / 2, label.y() - kRadarLabelBox / 2, kRadarLabelBox, kRadarLabelBox),
                          Qt::AlignCenter, m_sectors[i].label);
    }
    QPolygonF polygon;
    for (std::size_t i = 0; i < n; ++i) {
        // A percentage far out of range stays a long spoke, not an overflowing one.
        polygon << at(i, std::clamp(double(m_sectors[i].performance), -1000.0, 1000.0) / 100);
    }
    // Drawn last and mostly transparent, so the rings and spokes still show through the polygon. A
    // performance of 80 puts its corner at 0.8 of the radius, and 120 puts it outside the outer
    // ring.
    const QColor stroke = Color::fromHex(kPolygonHex);
    QColor fill = stroke;
    fill.setAlphaF(float(kRadarFillOpacity));
    painter->setBrush(fill);
    painter->setPen(QPen(stroke, 2));
    painter->drawPolygon(polygon, Qt::WindingFill);
    painter->restore();
}
