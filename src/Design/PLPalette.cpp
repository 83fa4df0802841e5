/*
 * Resolves a theme into a complete set of colours and maps colours from outside the palette onto
 * it. `resolve` has `build` parse the fourteen hex strings, then fills the roles through
 * `dayRoles` or `nightRoles`; the night roles are copied from the colours just parsed, so that
 * order must hold. On a finished palette, `ownColor` and `symbolOnGlass` branch on the stored
 * theme and in night red ask `nightOf`, which picks one of the palette's colours by hue.
 */
#include "Design/PLPalette.h"

#include "Design/Color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Filled by position from the tables below. All members have one type, so reordering them, or a
// table's strings, shifts colours without a compile error: the eighth string of `kLight`, #0072cc,
// lands in `brand` only because `brand` is declared eighth.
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

// The view finds its length by scanning for the terminating null, so `text` must be a non-null,
// terminated string such as a literal.
QColor hexColor(const char16_t *text)
{
    return Color::fromHex(QStringView(text));
}

// Sets the fourteen base colours and the theme only. The roles are still invalid QColors on
// return, so a roles function has to follow before the palette is handed out.
PLPalette build(const HexPalette &hex, PLPalette::Theme theme)
{
    const auto c = hexColor;
    PLPalette p;
    p.canvas = c(hex.canvas);
    p.panel = c(hex.panel);
    p.panelAlt = c(hex.panelAlt);
    p.line = c(hex.line);
    p.lineStrong = c(hex.lineStrong);
    p.ink = c(hex.ink);
    p.inkMuted = c(hex.inkMuted);
    p.brand = c(hex.brand);
    p.onBrand = c(hex.onBrand);
    p.ok = c(hex.ok);
    p.warn = c(hex.warn);
    p.danger = c(hex.danger);
    p.cyan = c(hex.cyan);
    p.violet = c(hex.violet);
    p.theme = theme;
    return p;
}

/** The roles by day, light and dark alike but for the route point's badge, lighter on dark glass. */
void dayRoles(PLPalette &p, const char16_t *pointBadge)
{
    const QColor white(Qt::white);
    // A valid colour with alpha 0, unlike a default QColor, which is invalid.
    const QColor none(Qt::transparent);
    p.overScrim = white;
    p.overTint = white;
    p.overFill = white;
    p.lightInk = white;
    p.darkInk = hexColor(u"#111827");
    p.alarm = hexColor(u"#b91c1c");
    p.alarmInk = white;
    p.alarmEdge = none;
    p.alarmRule = QColor::fromRgbF(1, 1, 1, 0.3f);
    p.alarmAction = hexColor(u"#991b1b");
    p.alarmActionEdge = QColor::fromRgbF(1, 1, 1, 0.5f);
    p.alarmConfirm = white;
    p.alarmConfirmInk = hexColor(u"#991b1b");
    p.alarmCard = hexColor(u"#172554");
    p.hint = hexColor(u"#020617");
    p.hintEdge = none;
    p.countBadge = hexColor(u"#e5484d");
    p.pointBadge = hexColor(pointBadge);
    p.portSide = hexColor(u"#dc2626");
    p.starboardSide = hexColor(u"#16a34a");
}

/**
 * The roles at night, all colours of the palette: dark surfaces ringed in its red and written in
 * its ink, and no white, so that nothing breaks the crew's night vision.
 */
void nightRoles(PLPalette &p)
{
    p.overScrim = p.ink;
    p.overTint = p.onBrand;
    p.overFill = p.canvas;
    p.lightInk = p.ink;
    p.darkInk = p.canvas;
    p.alarm = p.panel;
    p.alarmInk = p.ink;
    p.alarmEdge = p.danger;
    p.alarmRule = p.line;
    p.alarmAction = p.panelAlt;
    p.alarmActionEdge = p.lineStrong;
    p.alarmConfirm = p.danger;
    p.alarmConfirmInk = p.onBrand;
    p.alarmCard = p.panel;
    p.hint = p.panel;
    p.hintEdge = p.line;
    p.countBadge = p.danger;
    // Channels 23, 37, 84 give a hue of ((23 - 37) / 61 + 4) * 60, about 226 degrees, so `nightOf`
    // answers `brand`.
    p.pointBadge = p.nightOf(hexColor(u"#172554"));
    // Both sides share the ink at night, so colour alone does not tell port from starboard there.
    p.portSide = p.ink;
    p.starboardSide = p.ink;
}

} // namespace

namespace {

struct ThemeName
{
    PLPalette::Theme theme;
    QStringView name;
};

// Serves both directions of the name lookup. Light stays first because `nameOf` falls back on the
// front entry.
constexpr std::array kThemeNames{ThemeName{PLPalette::Theme::Light, u"light"},
                                 ThemeName{PLPalette::Theme::Dark, u"dark"},
                                 ThemeName{PLPalette::Theme::NightRed, u"nightRed"}};

} // namespace

PLPalette::Theme PLPalette::themeNamed(QStringView name)
{
    for (const ThemeName &each : kThemeNames) {
        // An exact, case-sensitive match: "NightRed" is not found and gives light.
        if (each.name == name)
            return each.theme;
    }
    return Theme::Light;
}

QString PLPalette::nameOf(Theme theme)
{
    for (const ThemeName &each : kThemeNames) {
        if (each.theme == theme)
            return each.name.toString();
    }
    // Reached only for a value that is none of the enumerators.
    return kThemeNames.front().name.toString();
}

PLPalette PLPalette::resolve(Theme theme)
{
    PLPalette palette;
    switch (theme) {
    case Theme::Dark:
        palette = build(kDark, theme);
        dayRoles(palette, u"#3b5bdb");
        return palette;
    case Theme::NightRed:
        palette = build(kNightRed, theme);
        nightRoles(palette);
        return palette;
    // Light shares the path below with any value outside the enum, which is why the theme stored
    // there is `Theme::Light` and not the argument.
    case Theme::Light:
        break;
    }
    palette = build(kLight, Theme::Light);
    dayRoles(palette, u"#172554");
    return palette;
}

const PLPalette &PLPalette::defaultPalette()
{
    // Callers may keep the reference: the object lives until the program ends and is const.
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

QColor PLPalette::ownColorOr(const QColor &color, const QColor &standIn) const
{
    return theme == Theme::NightRed ? standIn : color;
}

QColor PLPalette::symbolOnGlass(const QColor &color) const
{
    switch (theme) {
    case Theme::Light: return color;
    // Multiplies the HSV value by 1.8.
    case Theme::Dark: return color.lighter(180);
    case Theme::NightRed: return nightOf(color);
    }
    return color;
}

QColor PLPalette::figureOnGlass(const QColor &color) const
{
    switch (theme) {
    // Divides the HSV value by 1.6: a grey of 128 becomes 80.
    case Theme::Light: return color.darker(160);
    case Theme::Dark: return color;
    case Theme::NightRed: return ink;
    }
    return color;
}

// Reads this palette's own colours whatever its theme, so callers check for night red first. Alpha
// is not read: the result has the alpha of the palette colour chosen.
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
    // Nearly grey, so the hue means little; leaving here also keeps the divisions below away from
    // zero. White gives `ink`, a grey of lightness 0.6 `inkMuted`, a mid grey or black `ink`
    // again.
    if (chroma < 0.12)
        return lightness > 0.9 ? ink : lightness > 0.55 ? inkMuted : ink;
    // The usual HSV hue in sixths of the circle. Adding 6 before the remainder keeps reds that
    // lean to blue positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, or 330 degrees, hence `violet`.
    double hue = max == red ? std::fmod((green - blue) / chroma + 6, 6) : max == green ? (blue - red) / chroma + 2
                                                                                        : (red - green) / chroma + 4;
    hue *= 60;
    // Red lies on both sides of 0 degrees, so its band needs two tests. The later ones check an
    // upper bound only and depend on being tried in ascending order.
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
