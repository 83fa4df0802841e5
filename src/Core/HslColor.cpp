#include "Core/HslColor.h"

#include "Core/Angle.h"

#include <algorithm>
#include <cmath>

std::array<int, 3> HslColor::channels(double hue, double saturation, double lightness)
{
    const double h = std::isfinite(hue) ? Angle::normalized(hue) : 0.0;
    const double c = saturation * (1 - std::abs(2 * lightness - 1));
    const double x = c * (1 - std::abs(std::fmod(h / 60, 2.0) - 1));
    const double m = lightness - c / 2;
    double r = c, g = 0, b = x;
    if (h < 60)
        r = c, g = x, b = 0;
    else if (h < 120)
        r = x, g = c, b = 0;
    else if (h < 180)
        r = 0, g = c, b = x;
    else if (h < 240)
        r = 0, g = x, b = c;
    else if (h < 300)
        r = x, g = 0, b = c;
    const auto channel = [m](double value) {
        const double scaled = std::round((m + value) * 255);
        return std::isfinite(scaled) ? int(std::clamp(scaled, 0.0, 255.0)) : 0;
    };
    return {channel(r), channel(g), channel(b)};
}

QString HslColor::hex(double hue, double saturation, double lightness)
{
    const auto [red, green, blue] = channels(hue, saturation, lightness);
    return QString::asprintf("#%02x%02x%02x", red, green, blue);
}

double HslColor::relativeLuminance(double red, double green, double blue)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double HslColor::contrastRatio(double luminance, double otherLuminance)
{
    return (std::max(luminance, otherLuminance) + 0.05) / (std::min(luminance, otherLuminance) + 0.05);
}
