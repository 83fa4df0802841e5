#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

/**
 * Keyboard mnemonics of menu and button texts, written as Qt writes them: "&" before the
 * letter that Alt reaches, "&&" for an ampersand. Pure: any thread.
 */
namespace PLMnemonic {

/**
 * The text to draw: rich text (Qt's styled text) with the mnemonic letter underlined,
 * every other character escaped; "&&" shows one "&", a lone final "&" is dropped.
 */
[[nodiscard]] QString styledLabel(const QString &text);

/** The mnemonic letter of `text` in lower case ("&Affichage" → "a"); empty without one. */
[[nodiscard]] QString key(const QString &text);

/**
 * The titles with a mnemonic each, in order: the first ASCII letter of a title that no
 * earlier title took (compared without case; accented letters are skipped); a title without
 * a free letter gets none. Ampersands already in a title are doubled.
 */
[[nodiscard]] QStringList assign(const QStringList &titles);

} // namespace PLMnemonic
