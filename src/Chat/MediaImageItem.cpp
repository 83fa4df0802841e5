/*
 * Paints an image over the whole item inside a rounded outline, and asks for a repaint when the
 * image or the radius really changes.
 */
#include "Chat/MediaImageItem.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

MediaImageItem::MediaImageItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void MediaImageItem::setImage(const QImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void MediaImageItem::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void MediaImageItem::paint(QPainter *painter)
{
    // An empty image is also kept out of the divisions by its width and height below.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF frame(0, 0, width(), height());
    QPainterPath outline;
    outline.addRoundedRect(frame, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(outline);
    // Filled: the image covers the frame, the overflow cut evenly on both sides.
    const double scale = std::max(frame.width() / m_image.width(), frame.height() / m_image.height());
    // A 400 by 200 image in a 100 by 100 frame has scales 0.25 and 0.5; the larger gives 200 by
    // 100, so 50 is cut on the left and on the right.
    const QSizeF drawn(m_image.width() * scale, m_image.height() * scale);
    const QRectF target(frame.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter->drawImage(target, m_image);
}
