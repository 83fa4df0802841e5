#include "Design/PLPalette.h"

#include "Design/Color.h"

#include <algorithm>
#include <cmath>

namespace {

struct HexPalette
{
    const char16_t *canvas, *panel, *panelAlt, *line, *lineStrong, *ink, *inkMuted;
    const char16_t *brand, *onBrand, *ok, *warn, *danger, *cyan, *violet;
};

constexpr HexPalette kLight{u"#fafbfd", u"#f3f5f8", u"#ffffff", u"#e3e8ec", u"#ced4db", u"#011632", u"#6a727c",
                            u"#0072cc", u"#ffffff", u"#028657", u"#9a6401", u"#c43634", u"#097e98", u"#7658ca"};
constexpr HexPalette kDark{u"#050911", u"#121821", u"#0b1119", u"#222933", u"#39414c", u"#e3e8ec", u"#878f98",
                           u"#5ea7f7", u"#011632", u"#5cb98b", u"#d39541", u"#f07c73", u"#40b3d3", u"#a692f2"};
constexpr HexPalette kNightRed{u"#080000", u"#170404", u"#0f0202", u"#3a0f0c", u"#5c1a15", u"#ff6b5e", u"#a8443c",
                               u"#ff8b7a", u"#1a0402", u"#c4675c", u"#e08a7c", u"#ff5f4f", u"#a8564c", u"#8f4a43"};

PLPalette build(const HexPalette &hex, PLPalette::Theme theme)
{
    const auto c = [](const char16_t *text) { return Color::fromHex(QStringView(text)); };
    return PLPalette{c(hex.canvas), c(hex.panel), c(hex.panelAlt), c(hex.line), c(hex.lineStrong),
                     c(hex.ink), c(hex.inkMuted), c(hex.brand), c(hex.onBrand), c(hex.ok),
                     c(hex.warn), c(hex.danger), c(hex.cyan), c(hex.violet), theme};
}

} // namespace

PLPalette PLPalette::resolve(Theme theme)
{
    switch (theme) {
    case Theme::Light: return build(kLight, theme);
    case Theme::Dark: return build(kDark, theme);
    case Theme::NightRed: return build(kNightRed, theme);
    }
    return build(kLight, Theme::Light);
}

const PLPalette &PLPalette::defaultPalette()
{
    static const PLPalette palette = resolve(Theme::Light); // thread-safe static initialisation
    return palette;
}

QColor PLPalette::nightGlassTint()
{
    static const QColor tint = Color::fromHex(u"#2a0805");
    return tint;
}

QColor PLPalette::ownColor(const QColor &color) const
{
    return theme == Theme::NightRed ? nightOf(color) : color;
}

QColor PLPalette::nightOf(const QColor &color) const
{
    if (!color.isValid())
        return ink;
    const double red = color.redF();
    const double green = color.greenF();
    const double blue = color.blueF();
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double lightness = (max + min) / 2;
    const double chroma = max - min;
    if (chroma < 0.12)
        return lightness > 0.9 ? ink : lightness > 0.55 ? inkMuted : ink;
    double hue = max == red ? std::fmod((green - blue) / chroma + 6, 6) : max == green ? (blue - red) / chroma + 2
                                                                                        : (red - green) / chroma + 4;
    hue *= 60;
    if (hue < 15 || hue >= 340)
        return danger;
    if (hue < 70)
        return warn;
    if (hue < 170)
        return ok;
    if (hue < 200)
        return cyan;
    if (hue < 250)
        return brand;
    return violet;
}

QColor PLPalette::tone(PLTone::Tone tone) const
{
    return PLTone::color(tone, *this);
}
