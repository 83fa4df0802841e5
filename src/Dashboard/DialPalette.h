#pragma once

#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"

#include <QtGui/QColor>

/**
 * The nine colours of the round instruments, fixed light and dark sets and, where the application
 * palette draws no own colours (night red), colours of that palette so that nothing on a dial
 * breaks night vision.
 */
struct DialPalette
{
    /** The dial's disc. */
    QColor face;
    /** The plain graduated ring. */
    QColor ring;
    /** Main figures and cardinal letters. */
    QColor text;
    /** Captions, units, minor letters, the secondary marker and ticks. */
    QColor muted;
    /** Bow chevron; wind marker and angle when no side applies. */
    QColor accent;
    QColor port;
    QColor starboard;
    QColor gust;
    QColor waypoint;

    /**
     * The colours for a dial under `scheme`: the dark set when the scheme or the preference is
     * dark, else the light set; each colour as `pl` keeps it (PLPalette::ownColorOr), so in
     * night red the palette's, whatever the scheme. Pure.
     */
    [[nodiscard]] static DialPalette resolve(ThemeStore::ColorScheme scheme, const PLPalette &pl,
                                             PLThemePreference preference);
    /** The same with the preference of ThemeStore::shared(). Main thread. */
    [[nodiscard]] static DialPalette resolve(ThemeStore::ColorScheme scheme, const PLPalette &pl);

    friend bool operator==(const DialPalette &, const DialPalette &) = default;
};
