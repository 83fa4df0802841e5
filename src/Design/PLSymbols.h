#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/**
 * The one table from the symbol names that screens use ("sailboat.fill", "trash" …) to
 * glyphs of the Material Icons font. Pure: any thread.
 */
namespace PLSymbols {

/** Glyph drawn for a name missing from the table: a plain square outline. */
inline constexpr char16_t kPlaceholder = u'\ue3c6';

/** The glyph of `name`, or nullopt when the table does not know it. */
[[nodiscard]] std::optional<char16_t> codepoint(QStringView name);
/** The text to draw for `name`: its glyph, or the placeholder when it is unknown. */
[[nodiscard]] QString glyph(QStringView name);
/** Name of the Material icon that stands for `name`; empty when unknown. */
[[nodiscard]] QString materialName(QStringView name);
/** Every symbol name of the table, sorted. */
[[nodiscard]] QStringList names();

/**
 * Pixel size of the symbol font for a symbol drawn at the text size `size`: a glyph fills
 * its whole em box, so it is drawn a little larger to match the optical size of text.
 */
[[nodiscard]] int pixelSize(qreal size);

} // namespace PLSymbols
