/*
 * Reduces a percentage to a clamped fraction of the width and paints it as a rounded fill over a
 * track, with the target mark on top. Values written from QML pass through setPctValue, which
 * turns anything outside four numeric types into none; setPct then ignores an unchanged value, and
 * otherwise stores it, schedules a repaint and notifies.
 */
#include "Performance/PerfTargetBar.h"

#include "Design/Theme.h"
#include "Performance/PerfFmt.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

PerfTargetBar::PerfTargetBar(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(6);
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

void PerfTargetBar::setPct(std::optional<double> pct)
{
    // NaN is never equal to itself: compare what the bar draws
    const bool same = m_pct.has_value() == pct.has_value()
                      && (!pct || *m_pct == *pct || (std::isnan(*m_pct) && std::isnan(*pct)));
    if (same)
        return;
    m_pct = pct;
    update();
    Q_EMIT pctChanged();
}

QVariant PerfTargetBar::pctValue() const
{
    return m_pct ? QVariant(*m_pct) : QVariant();
}

void PerfTargetBar::setPctValue(const QVariant &pct)
{
    bool ok = false;
    const double value = pct.toDouble(&ok);
    const bool number = ok && (pct.typeId() == QMetaType::Double || pct.typeId() == QMetaType::Int
                               || pct.typeId() == QMetaType::Float || pct.typeId() == QMetaType::LongLong);
    setPct(number ? std::optional<double>(value) : std::nullopt);
}

double PerfTargetBar::fillFraction(std::optional<double> pct)
{
    if (!pct || std::isnan(*pct))
        return 0;
    // 92 fills 0.8 of the width; 115 and above fill it all, negative values nothing.
    return std::clamp(*pct / 115.0, 0.0, 1.0);
}

void PerfTargetBar::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    if (!(w > 0) || !(h > 0))
        return;
    const PLPalette &palette = Theme::shared().palette();
    const double radius = h / 2;
    painter->save();
    painter->setClipRect(QRectF(0, 0, w, h));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.line);
    painter->drawRoundedRect(QRectF(0, 0, w, h), radius, radius);
    const double fill = w * fillFraction(m_pct);
    if (fill > 0) {
        painter->setBrush(PerfFmt::shown(PerfFmt::pctHex(m_pct)));
        // The horizontal radius is held to half the fill: a fill 2 wide in a height of 6 gets
        // radii 1 and 3.
        painter->drawRoundedRect(QRectF(0, 0, fill, h), std::min(radius, fill / 2), radius);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(QRectF(w * kMarkFraction, 0, 1, h), palette.inkMuted);
    painter->restore();
}
