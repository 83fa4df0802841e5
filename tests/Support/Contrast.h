#pragma once

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace TestQuick {

/** The contrast ratio of two colours' relative luminances, 1 for the same brightness. */
inline double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

/** `top` drawn at `alpha` over `bottom`. */
inline QColor over(const QColor &top, const QColor &bottom, double alpha)
{
    const auto mix = [alpha](double t, double b) { return alpha * t + (1 - alpha) * b; };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}

/**
 * The pixels of `area` in `image` that night red never draws: every colour of its palette, and
 * every blend of two of them, has more red than green and than blue, and none is near white.
 */
inline int offNightRed(const QImage &image, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    int foreign = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            foreign += c.green() > c.red() || c.blue() > c.red() || (c.green() > 160 && c.blue() > 160);
        }
    return foreign;
}

} // namespace TestQuick
