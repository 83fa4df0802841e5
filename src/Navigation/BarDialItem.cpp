#include "Navigation/BarDialItem.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

BarDialItem::BarDialItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &BarDialItem::changed, this, [this] { update(); });
}

void BarDialItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre(width() / 2, height() / 2);
    const double radius = side / 2;

    // The ring, stroked inside its edge.
    painter->setPen(QPen(m_ringColor, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(centre, radius - 1, radius - 1);

    if (m_relative) {
        // Qt's arcs start at three o'clock and run counter-clockwise, in sixteenths of a degree.
        const QRectF arc(centre.x() - radius + 2, centre.y() - radius + 2, 2 * radius - 4, 2 * radius - 4);
        painter->setPen(QPen(m_starboardColor, 4, Qt::SolidLine, Qt::FlatCap));
        painter->drawArc(arc, 90 * 16, int(-0.166 * 360 * 16));
        painter->setPen(QPen(m_portColor, 4, Qt::SolidLine, Qt::FlatCap));
        painter->drawArc(arc, 90 * 16, int(0.166 * 360 * 16));
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(m_tickColor);
    for (int i = 0; i < 12; ++i) {
        const double length = i % 3 == 0 ? 7 : 4;
        painter->save();
        painter->translate(centre);
        painter->rotate(i * 30);
        painter->drawRect(QRectF(-0.5, -kTickRadius - length / 2, 1, length));
        painter->restore();
    }

    if (m_hasAngle && std::isfinite(m_angle)) {
        painter->save();
        painter->translate(centre);
        painter->rotate(m_angle);
        painter->translate(0, -kNeedleRadius);
        QPainterPath needle;
        if (m_relative) {
            // Points down, toward the centre, from the side the wind comes from.
            needle.moveTo(-6, -5);
            needle.lineTo(6, -5);
            needle.lineTo(0, 6);
        } else {
            // Points up, along the bearing, with the notch of a north arrow.
            needle.moveTo(0, -7);
            needle.lineTo(6, 6);
            needle.lineTo(0, 3);
            needle.lineTo(-6, 6);
        }
        needle.closeSubpath();
        painter->setBrush(m_needleColor);
        painter->drawPath(needle);
        painter->restore();
    }
}
