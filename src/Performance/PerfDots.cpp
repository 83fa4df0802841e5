#include "Performance/PerfDots.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>

namespace {

/** `channel` × `alpha` / 255, rounded, on each of the four bytes of a premultiplied pixel. */
inline QRgb scaled(QRgb pixel, uint alpha)
{
    // two channels at a time in 16-bit lanes, as the raster engine's byte multiply does
    uint t = (pixel & 0xff00ff) * alpha;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    uint u = ((pixel >> 8) & 0xff00ff) * alpha;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080);
    u &= 0xff00ff00;
    return t | u;
}

} // namespace

PerfDots::PerfDots(QPainter &painter, double diameter)
    : m_painter(painter)
    , m_diameter(diameter)
    , m_ratio(painter.device() ? painter.device()->devicePixelRatioF() : 1.0)
    , m_side(int(std::ceil(diameter * m_ratio)) + 2)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.paintEngine()->type() != QPaintEngine::Raster)
        return;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        return;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() < 1)
        return;
    const QTransform device2 = painter.deviceTransform();
    if (device2.type() > QTransform::TxScale || device2.m11() != m_ratio || device2.m22() != m_ratio)
        return;
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() > 1)
            return;
        clip &= device2.mapRect(painter.clipBoundingRect()).toRect();
    }
    m_target = image;
    m_offset = QPointF(device2.dx(), device2.dy());
    m_scale = m_ratio;
    m_clip = clip;
}

size_t PerfDots::stamp(const QColor &colour)
{
    const QRgb key = colour.rgba();
    for (size_t i = 0; i < m_dots.size(); ++i) {
        if (m_dots[i].key == key)
            return i;
    }
    QImage image(m_side, m_side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(m_side / 2.0, m_side / 2.0), m_diameter / 2 * m_ratio, m_diameter / 2 * m_ratio);
    p.end();
    std::vector<Texel> texels;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0)
                texels.push_back({x, y, row[x]});
        }
    }
    image.setDevicePixelRatio(m_ratio);
    m_dots.push_back({key, std::move(image), std::move(texels)});
    return m_dots.size() - 1;
}

void PerfDots::blend(const Dot &dot, int x, int y)
{
    const int side = dot.image.width();
    const bool inside = x >= m_clip.left() && y >= m_clip.top() && x + side - 1 <= m_clip.right() && y + side - 1 <= m_clip.bottom();
    if (!inside && (x > m_clip.right() || y > m_clip.bottom() || x + side <= m_clip.left() || y + side <= m_clip.top()))
        return;
    const qsizetype stride = m_target->bytesPerLine();
    auto *origin = const_cast<uchar *>(m_target->constBits());
    for (const Texel &t : dot.texels) {
        const int px = x + t.dx;
        const int py = y + t.dy;
        if (!inside && !m_clip.contains(px, py))
            continue;
        QRgb &to = reinterpret_cast<QRgb *>(origin + py * stride)[px];
        const uint alpha = qAlpha(t.rgba);
        to = alpha == 255 ? t.rgba : t.rgba + scaled(to, 255 - alpha);
    }
}

void PerfDots::draw(QPointF at, const QColor &colour)
{
    const QRgb key = colour.rgba();
    if (m_dots.empty() || key != m_lastKey) {
        m_lastKey = key;
        m_last = stamp(colour);
    }
    draw(at, m_last);
}

void PerfDots::draw(QPointF at, size_t stamp)
{
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || stamp >= m_dots.size())
        return;
    const double half = m_side / 2.0 / m_ratio;
    if (m_target) {
        // the disc's corner on the device's pixel grid, as the painter would place the copy
        const double x = std::round((at.x() - half) * m_ratio) / m_ratio * m_scale + m_offset.x();
        const double y = std::round((at.y() - half) * m_ratio) / m_ratio * m_scale + m_offset.y();
        // far outside any image: nothing to blend, and no integer to overflow
        if (std::fabs(x) < 1e8 && std::fabs(y) < 1e8)
            blend(m_dots[stamp], int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
        return;
    }
    const QPointF corner(std::round((at.x() - half) * m_ratio) / m_ratio, std::round((at.y() - half) * m_ratio) / m_ratio);
    m_painter.drawImage(corner, m_dots[stamp].image);
}
