#pragma once

#include "Design/PLTone.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

/**
 * The fourteen colours of one theme and the roles drawn from them. An immutable value: every
 * component takes its colours from the current palette only, so light, dark and night red differ
 * through it alone; a view never asks which theme is shown to pick a colour.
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
    Q_PROPERTY(QColor overScrim MEMBER overScrim CONSTANT)
    Q_PROPERTY(QColor overTint MEMBER overTint CONSTANT)
    Q_PROPERTY(QColor overFill MEMBER overFill CONSTANT)
    Q_PROPERTY(QColor lightInk MEMBER lightInk CONSTANT)
    Q_PROPERTY(QColor darkInk MEMBER darkInk CONSTANT)
    Q_PROPERTY(QColor alarm MEMBER alarm CONSTANT)
    Q_PROPERTY(QColor alarmInk MEMBER alarmInk CONSTANT)
    Q_PROPERTY(QColor alarmEdge MEMBER alarmEdge CONSTANT)
    Q_PROPERTY(QColor alarmRule MEMBER alarmRule CONSTANT)
    Q_PROPERTY(QColor alarmAction MEMBER alarmAction CONSTANT)
    Q_PROPERTY(QColor alarmActionEdge MEMBER alarmActionEdge CONSTANT)
    Q_PROPERTY(QColor alarmConfirm MEMBER alarmConfirm CONSTANT)
    Q_PROPERTY(QColor alarmConfirmInk MEMBER alarmConfirmInk CONSTANT)
    Q_PROPERTY(QColor alarmCard MEMBER alarmCard CONSTANT)
    Q_PROPERTY(QColor hint MEMBER hint CONSTANT)
    Q_PROPERTY(QColor hintEdge MEMBER hintEdge CONSTANT)
    Q_PROPERTY(QColor countBadge MEMBER countBadge CONSTANT)
    Q_PROPERTY(QColor pointBadge MEMBER pointBadge CONSTANT)
    Q_PROPERTY(QColor portSide MEMBER portSide CONSTANT)
    Q_PROPERTY(QColor starboardSide MEMBER starboardSide CONSTANT)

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

    // Roles: what a given use draws in, each theme's own choice (at night, colours of the above).
    /** Written over a dark translucent scrim (a picture's chips). */
    QColor overScrim;
    /** Written over a badge of a strong colour (the brand, a category's). */
    QColor overTint;
    /** A pictogram or figure over a fill of a colour of its own (a symbol's square, a selected cell). */
    QColor overFill;
    /** The light and the dark writing colours a view picks between over a colour fill of its own. */
    QColor lightInk;
    QColor darkInk;
    /** The man-overboard banner: its face, writing, ring (transparent: none), rules between its parts. */
    QColor alarm;
    QColor alarmInk;
    QColor alarmEdge;
    QColor alarmRule;
    /** The banner's buttons: their face and frame, and the face and writing of the confirming one. */
    QColor alarmAction;
    QColor alarmActionEdge;
    QColor alarmConfirm;
    QColor alarmConfirmInk;
    /** The card of an anchor alarm over the map. */
    QColor alarmCard;
    /** A short hint card beside a control, and its frame (transparent: none). */
    QColor hint;
    QColor hintEdge;
    /** The count badge on a navigation icon. */
    QColor countBadge;
    /** The numbered badge of a route point's card. */
    QColor pointBadge;
    /** Port and starboard on the instrument tiles. */
    QColor portSide;
    QColor starboardSide;

    /** A new palette holding the colours of `theme`. */
    [[nodiscard]] static PLPalette resolve(Theme theme);
    /** The theme the map page names "light", "dark" or "nightRed"; any other name is light. */
    [[nodiscard]] static Theme themeNamed(QStringView name);
    /** The map page's name of `theme`: "light", "dark" or "nightRed". */
    [[nodiscard]] static QString nameOf(Theme theme);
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

    /**
     * A colour a view or its data chose (a category's, a series', a band's) with the colour of
     * this palette that stands for it where own colours are not drawn: `color` by day, `standIn`
     * in night red.
     */
    [[nodiscard]] Q_INVOKABLE QColor ownColorOr(const QColor &color, const QColor &standIn) const;

    /**
     * A symbol of a view's own colour drawn as a line mark on the glass: unchanged on light
     * glass, lighter on dark glass so that it stays seen, `nightOf` it in night red.
     */
    [[nodiscard]] Q_INVOKABLE QColor symbolOnGlass(const QColor &color) const;

    /**
     * A figure in a band's colour written on the glass: deepened on light glass to stay
     * legible, unchanged on dark glass, the ink in night red.
     */
    [[nodiscard]] Q_INVOKABLE QColor figureOnGlass(const QColor &color) const;

    /** The colour of `tone` in this palette (for QML, where bindings follow the palette). */
    [[nodiscard]] Q_INVOKABLE QColor tone(PLTone::Tone tone) const;

    friend bool operator==(const PLPalette &, const PLPalette &) = default;
};

using PLTheme = PLPalette::Theme;
