#pragma once

#include <QtCore/QString>

/** Colours worked out from hue, saturation and lightness, for the places that pick a colour by rule. */
namespace HslColor {

/**
 * "#rrggbb" of a hue in degrees (wrapped into [0, 360); not finite reads as 0), a saturation
 * and a lightness in [0, 1]; each channel rounded to the nearest of 0-255.
 */
[[nodiscard]] QString hex(double hue, double saturation, double lightness);

} // namespace HslColor
