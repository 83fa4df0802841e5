#pragma once

#include "Core/HslColor.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace TestQuick {

/** The relative luminance of a colour, 0 for black and 1 for white. */
inline double luminance(const QColor &c)
{
    return HslColor::relativeLuminance(c.redF(), c.greenF(), c.blueF());
}

/** The contrast ratio of two colours' relative luminances, 1 for the same brightness. */
inline double contrast(const QColor &a, const QColor &b)
{
    return HslColor::contrastRatio(luminance(a), luminance(b));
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
