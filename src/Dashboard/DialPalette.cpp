/*
 * Picks the fixed dark or light colour set, then passes each colour through the application
 * palette, which may put its own colour for that role in its place.
 */
#include "Dashboard/DialPalette.h"

#include "Design/Color.h"

#include <array>

namespace {

DialPalette dialPaletteOf(std::array<const char16_t *, 9> hex)
{
    // The strings are taken by position, so their order must follow the order of the fields in
    // DialPalette, from face to waypoint.
    const auto c = [&hex](size_t i) { return Color::fromHex(QStringView(hex[i])); };
    return DialPalette{c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8)};
}

} // namespace

DialPalette DialPalette::resolve(ThemeStore::ColorScheme scheme, const PLPalette &pl, PLThemePreference preference)
{
    static const DialPalette dark = dialPaletteOf({u"#0b1220", u"#475569", u"#f8fafc", u"#94a3b8", u"#38bdf8",
                                                   u"#ef4444", u"#22c55e", u"#fbbf24", u"#fb923c"});
    static const DialPalette light = dialPaletteOf({u"#f8fafc", u"#94a3b8", u"#0f172a", u"#64748b", u"#0284c7",
                                                    u"#dc2626", u"#16a34a", u"#b45309", u"#ea580c"});
    // Either condition is enough for the dark set: a dark preference wins over a light scheme, but
    // a light preference does not undo a dark scheme.
    const DialPalette &own = scheme == ThemeStore::ColorScheme::Dark || preference == PLThemePreference::Dark ? dark : light;
    // where the palette draws no own colours, each part takes the palette's colour of its role
    const auto c = [&pl](const QColor &color, const QColor &standIn) { return pl.ownColorOr(color, standIn); };
    return DialPalette{c(own.face, pl.panelAlt), c(own.ring, pl.lineStrong), c(own.text, pl.ink),
                       c(own.muted, pl.inkMuted), c(own.accent, pl.brand),  c(own.port, pl.danger),
                       c(own.starboard, pl.ok),   c(own.gust, pl.warn),     c(own.waypoint, pl.brand)};
}

DialPalette DialPalette::resolve(ThemeStore::ColorScheme scheme, const PLPalette &pl)
{
    return resolve(scheme, pl, ThemeStore::shared().preference());
}
