#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>

/**
 * The pixels of `area` (the whole image when empty) that night red never draws: a clear hue
 * other than its reds (hue within 25° of red), and white, greys and light neutrals, which its
 * palette holds none of; its darkest surfaces and their blends stay below the neutrals' floor.
 * Pixels less than half covered are left out.
 */
inline int foreignToNightRed(const QImage &image, QRect area = {})
{
    const QRect inside = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // on a transparent picture a faint edge reads back as an inexact colour: only what is mostly covered counts
            if (c.alpha() < 128)
                continue;
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int chroma = high - std::min({c.red(), c.green(), c.blue()});
            const int hue = c.hsvHue();
            const bool otherHue = chroma > 40 && hue > 25 && hue < 335;
            const bool neutral = chroma <= 40 && high >= 96;
            count += otherHue || neutral ? 1 : 0;
        }
    }
    return count;
}
