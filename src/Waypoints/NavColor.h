#pragma once

#include <QtCore/QStringView>

/** An opaque sRGB colour, components in 0…1, as the navigation tables write them ("#rrggbb"). */
struct NavColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    /**
     * The colour of a hexadecimal text: every "#" at either end is dropped, leading white
     * space and a "0x" prefix are skipped and the hex digits up to the first other character
     * are read; only the low 24 bits count (red, green, blue), and a text with no digit is black.
     */
    [[nodiscard]] static NavColor fromNavHex(QStringView text);

    friend bool operator==(const NavColor &, const NavColor &) = default;
};
