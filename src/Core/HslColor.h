#pragma once

#include <QtCore/QString>

#include <array>

/**
 * Colour arithmetic for the places that pick a colour by rule: from hue, saturation and
 * lightness to sRGB, and the relative luminance of sRGB channels. Pure: any thread, no GUI.
 */
namespace HslColor {

/**
 * The red, green and blue channels (0-255) of a hue in degrees (wrapped into [0, 360); not
 * finite reads as 0), a saturation and a lightness in [0, 1]; each rounded to the nearest.
 * A saturation or lightness that is not finite gives black channels.
 */
[[nodiscard]] std::array<int, 3> channels(double hue, double saturation, double lightness);

/** "#rrggbb" of the channels above. */
[[nodiscard]] QString hex(double hue, double saturation, double lightness);

/**
 * The relative luminance (0 black … 1 white) of sRGB channels given in [0, 1], as contrast
 * ratios are worked out from: each channel made linear, then weighted 0.2126, 0.7152, 0.0722.
 */
[[nodiscard]] double relativeLuminance(double red, double green, double blue);

/** The contrast ratio (1 … 21) of two relative luminances, whichever is the lighter. */
[[nodiscard]] double contrastRatio(double luminance, double otherLuminance);

} // namespace HslColor
