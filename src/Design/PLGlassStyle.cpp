/*
 * Combines a theme's palette colours with fixed opacities, replacing whatever alpha they had.
 */
#include "Design/PLGlassStyle.h"

namespace {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

PLGlassStyle PLGlassStyle::resolve(PLTheme theme)
{
    const PLPalette palette = PLPalette::resolve(theme);
    // Outside night red the tint is fully transparent, so drawing it over the fill changes
    // nothing.
    const QColor tint = theme == PLTheme::NightRed ? withOpacity(PLPalette::nightGlassTint(), kNightTintOpacity)
                                                   : QColor(Qt::transparent);
    return PLGlassStyle{withOpacity(palette.canvas, kFillOpacity), tint, withOpacity(palette.line, kStrokeOpacity)};
}
