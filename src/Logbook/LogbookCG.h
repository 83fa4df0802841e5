#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <optional>

/**
 * Stateless text and colour helpers of the logbook document. Every text is set in Liberation
 * Sans loaded from its files, with DejaVu Sans and Symbola for the glyphs it lacks, so widths
 * and line breaks are the same on every machine.
 * Sizes and widths are in one unit of the caller's choice (millimetres on a page). Any thread.
 */
namespace LogbookCG {

/** An opaque colour from red, green and blue in 0…255. */
[[nodiscard]] QColor rgb(int red, int green, int blue);

/**
 * A colour from hex text such as "#b91c1c", read by `Color::fromHex` in the Argb layout: every
 * "#" is dropped and the rest read as one unsigned hexadecimal number of at most 32 bits, red in
 * bits 16-23, green 8-15, blue 0-7 (no short form; a top byte is ignored). Empty or unreadable
 * text gives black. `alpha` is 0…1.
 */
[[nodiscard]] QColor color(const QString &hex, double alpha = 1.0);

/** The path of the Liberation Sans file of a style. */
[[nodiscard]] QString fontPath(bool bold, bool italic);

/**
 * Liberation Sans of a style at the measuring size (a large pixel size, unhinted, so that
 * widths scale linearly); its family is registered from `fontPath` on first use. A glyph it
 * lacks is drawn from DejaVu Sans, else from Symbola (emoji), each loaded from its file.
 */
[[nodiscard]] QFont font(bool bold, bool italic);

/**
 * The text as the document writes it: a tab becomes a space, line feeds stay, and the other
 * control characters (C0, DEL, C1), which no face draws, are left out rather than shown as boxes.
 */
[[nodiscard]] QString printable(const QString &text);

/** The typographic width of one line of text at `size`. */
[[nodiscard]] double width(const QString &text, double size, bool bold);

/**
 * The text broken into lines no wider than `width` at `size`: at every line feed, then at word
 * boundaries, inside a word only when it is wider than `width` on its own. Spaces and tabs are
 * trimmed at both ends of each line. Never empty: the empty text is one empty line.
 */
[[nodiscard]] QStringList wrap(const QString &text, double width, double size, bool bold);

/**
 * The glyph of a symbol name of the program's symbol table (the symbol font loaded from its
 * file), drawn bold in white on a transparent ground, one pixel per point of `pointSize`,
 * cropped to the glyph's outline. None when the table has no such name or nothing could be
 * drawn.
 */
[[nodiscard]] std::optional<QImage> symbolImage(const QString &name, double pointSize);

} // namespace LogbookCG
