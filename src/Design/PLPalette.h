#pragma once

#include "Design/PLTone.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

/**
 * The fourteen colours of one theme. An immutable value: every component takes its colours
 * from the current palette only, so light, dark and night red differ through it alone.
 */
struct PLPalette
{
    Q_GADGET
    QML_VALUE_TYPE(plPalette)
    Q_PROPERTY(QColor canvas MEMBER canvas CONSTANT)
    Q_PROPERTY(QColor panel MEMBER panel CONSTANT)
    Q_PROPERTY(QColor panelAlt MEMBER panelAlt CONSTANT)
    Q_PROPERTY(QColor line MEMBER line CONSTANT)
    Q_PROPERTY(QColor lineStrong MEMBER lineStrong CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(QColor inkMuted MEMBER inkMuted CONSTANT)
    Q_PROPERTY(QColor brand MEMBER brand CONSTANT)
    Q_PROPERTY(QColor onBrand MEMBER onBrand CONSTANT)
    Q_PROPERTY(QColor ok MEMBER ok CONSTANT)
    Q_PROPERTY(QColor warn MEMBER warn CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor cyan MEMBER cyan CONSTANT)
    Q_PROPERTY(QColor violet MEMBER violet CONSTANT)

public:
    /** The resolved theme that a palette belongs to. */
    enum class Theme { Light, Dark, NightRed };
    Q_ENUM(Theme)

    QColor canvas;
    QColor panel;
    QColor panelAlt;
    QColor line;
    QColor lineStrong;
    QColor ink;
    QColor inkMuted;
    QColor brand;
    QColor onBrand;
    QColor ok;
    QColor warn;
    QColor danger;
    QColor cyan;
    QColor violet;
    /** The theme these colours are of. */
    Theme theme = Theme::Light;

    /** A new palette holding the colours of `theme`. */
    [[nodiscard]] static PLPalette resolve(Theme theme);
    /** The light palette, built once: what a view sees where no palette was installed. */
    [[nodiscard]] static const PLPalette &defaultPalette();
    /** Very dark red that tints glass surfaces in the night-red theme. */
    [[nodiscard]] static QColor nightGlassTint();

    /**
     * The colour of this palette that stands for `color` on a night-red screen, as the map page
     * turns its own colours: by hue (reds to danger, oranges and yellows to warn, greens to ok,
     * cyans to cyan, blues to brand, violets and pinks to violet), greys to ink or inkMuted by
     * their lightness, near white to ink.
     */
    [[nodiscard]] Q_INVOKABLE QColor nightOf(const QColor &color) const;

    /**
     * A colour a view chose of its own (a route's, a band's) as this palette draws it: unchanged
     * by day, `nightOf` it in night red. Theme::ownColor for QML, where bindings follow the
     * palette: `Theme.palette.ownColor(hex)`.
     */
    [[nodiscard]] Q_INVOKABLE QColor ownColor(const QColor &color) const;

    /** The colour of `tone` in this palette (for QML, where bindings follow the palette). */
    [[nodiscard]] Q_INVOKABLE QColor tone(PLTone::Tone tone) const;

    friend bool operator==(const PLPalette &, const PLPalette &) = default;
};

using PLTheme = PLPalette::Theme;
