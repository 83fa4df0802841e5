#pragma once

#include <QtGui/QFont>

/**
 * The type scale: interface text in the system font, figures in the system monospaced font,
 * titles in the display face (Inter). Sizes are layout units (logical pixels). Main thread.
 */
namespace PLFont {

/** Family of the display face. */
inline constexpr auto kDisplayFamily = u"Inter";
/** The symbol font's file (Debian fonts-material-design-icons-iconfont). */
inline constexpr auto kSymbolFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

/**
 * Makes the display face and the symbol font available to the program: taken from
 * fontconfig when it knows them, else loaded from the system font files. Safe to call again.
 */
void loadFonts();
/** Family name of the symbol font (Material Icons); empty when it could not be loaded. */
[[nodiscard]] QString symbolFamily();

/** Interface weights never go above semibold: bold, extra bold and black become semibold. */
[[nodiscard]] QFont::Weight capped(QFont::Weight weight);

/** The system font at `size` with the capped weight. */
[[nodiscard]] QFont ui(qreal size, QFont::Weight weight);
/** The system monospaced font at `size` with the capped weight. */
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
/** 10, semibold, system font built directly; the eyebrow caption adds upper case and tracking. */
[[nodiscard]] QFont eyebrow();
[[nodiscard]] QFont readout();
[[nodiscard]] QFont monoCaption();

} // namespace PLFont
