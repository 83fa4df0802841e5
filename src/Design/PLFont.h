#pragma once

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

/**
 * The type scale: interface text in DejaVu Sans, figures in DejaVu Sans Mono, titles in the
 * display face (Inter), each chosen by family from the packages the program is installed with,
 * so that what fontconfig calls "sans-serif" or "monospace" on a machine changes nothing drawn.
 * Sizes are layout units (logical pixels). Main thread.
 */
namespace PLFont {

/** Family of the display face. */
inline constexpr auto kDisplayFamily = u"Inter";
/** Family of the interface face (Debian fonts-dejavu-core and fonts-dejavu-extra). */
inline constexpr auto kUIFamily = u"DejaVu Sans";
/** Family of the figures' face: fixed width, so columns of figures line up. */
inline constexpr auto kMonoFamily = u"DejaVu Sans Mono";
/**
 * The face of the glyphs the three lack, emoji and pictographs above all (Debian fonts-symbola):
 * named after each face, so a crew's "Moteur 🔧" draws its emoji rather than an empty box.
 */
inline constexpr auto kFallbackFamily = u"Symbola";
/** The symbol font's file (Debian fonts-material-design-icons-iconfont). */
inline constexpr auto kSymbolFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

/**
 * Makes the program's faces and the symbol font available: taken from fontconfig when it
 * knows them, else loaded from the system font files; the application's default font (the
 * one a text with no font of its own takes) gets the interface face. Safe to call again.
 */
void loadFonts();
/** Family name of the symbol font (Material Icons); empty when it could not be loaded. */
[[nodiscard]] QString symbolFamily();

/** Interface weights never go above semibold: bold, extra bold and black become semibold. */
[[nodiscard]] QFont::Weight capped(QFont::Weight weight);

/** The interface face at `size` with the capped weight. */
[[nodiscard]] QFont ui(qreal size, QFont::Weight weight);
/** The figures' face at `size` with the capped weight. */
[[nodiscard]] QFont mono(qreal size, QFont::Weight weight);
/**
 * The display face at `size`; not capped. It has three faces: thin to regular weights use
 * the regular face, medium the medium face, every other weight the bold face.
 */
[[nodiscard]] QFont display(qreal size, QFont::Weight weight);

[[nodiscard]] QFont body();
[[nodiscard]] QFont bodyStrong();
[[nodiscard]] QFont caption();
[[nodiscard]] QFont title();
[[nodiscard]] QFont largeTitle();
/** 10, semibold, interface face; the eyebrow caption adds upper case and tracking. */
[[nodiscard]] QFont eyebrow();
[[nodiscard]] QFont readout();
[[nodiscard]] QFont monoCaption();

/** The height of one line of a face, as a text item lays it out: its ascent and descent. */
[[nodiscard]] double lineHeight(const QFontMetricsF &metrics);

} // namespace PLFont
