/*
 * Converts between QColor and hexadecimal text, and measures luminance and contrast on the sRGB
 * channels. Reading goes through HexColor::read, and the overload without a form replaces a
 * failure with the fallback colour. Writing ends in the three-component overload, which clamps and
 * rounds. No state is kept between calls.
 */
#include "Design/Color.h"

#include "Core/HslColor.h"

#include <algorithm>
#include <cmath>
#include <optional>

QColor Color::fallback()
{
    return QColor::fromRgbF(1.0f, 0.0f, 1.0f, 1.0f);
}

double Color::relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return HslColor::relativeLuminance(rgb.redF(), rgb.greenF(), rgb.blueF());
}

double Color::contrastRatio(const QColor &color, const QColor &other)
{
    return HslColor::contrastRatio(relativeLuminance(color), relativeLuminance(other));
}

std::optional<QColor> Color::fromHex(QStringView text, HexForm form)
{
    const std::optional<HexColor::Rgba> rgba = HexColor::read(text, form);
    if (!rgba)
        return std::nullopt;
    return QColor::fromRgb(rgba->red, rgba->green, rgba->blue, rgba->alpha);
}

QColor Color::fromHex(QStringView text)
{
    return fromHex(text, HexForm{}).value_or(fallback());
}

std::optional<QString> Color::settingsHex(double red, double green, double blue)
{
    QString text = QStringLiteral("#");
    for (const double component : {red, green, blue}) {
        // Tested before the clamp, which would let NaN through to lround, whose result is then
        // unspecified.
        if (!std::isfinite(component))
            return std::nullopt;
        // A component of 0.5 gives 127.5, rounded to 128 and written "80"; a byte of 10 is padded
        // to "0a".
        const int byte = int(std::lround(std::clamp(component, 0.0, 1.0) * 255));
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}

std::optional<QString> Color::settingsHex(const QColor &color)
{
    const QColor rgb = color.toExtendedRgb(); // components outside 0…1 kept, then held by the rule above
    return settingsHex(rgb.redF(), rgb.greenF(), rgb.blueF());
}
