#include "Performance/PerfDots.h"

#include <QtGui/QPainter>

#include <cmath>

PerfDots::PerfDots(QPainter &painter, double diameter)
    : m_painter(painter)
    , m_diameter(diameter)
    , m_ratio(painter.device() ? painter.device()->devicePixelRatioF() : 1.0)
    , m_side(int(std::ceil(diameter * m_ratio)) + 2)
{
}

const QImage &PerfDots::dot(const QColor &colour)
{
    const QRgb key = colour.rgba();
    for (const auto &[rgba, image] : m_dots) {
        if (rgba == key)
            return image;
    }
    QImage image(m_side, m_side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(m_side / 2.0, m_side / 2.0), m_diameter / 2 * m_ratio, m_diameter / 2 * m_ratio);
    p.end();
    image.setDevicePixelRatio(m_ratio);
    return m_dots.emplace_back(key, std::move(image)).second;
}

void PerfDots::draw(QPointF at, const QColor &colour)
{
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return;
    const double half = m_side / 2.0 / m_ratio;
    const QPointF corner(std::round((at.x() - half) * m_ratio) / m_ratio, std::round((at.y() - half) * m_ratio) / m_ratio);
    m_painter.drawImage(corner, dot(colour));
}
