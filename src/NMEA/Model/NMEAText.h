#pragma once

#include <QtCore/QStringView>

/**
 * Character-level helpers for sentence text, where a character is a user-perceived
 * character (an extended grapheme cluster). NMEA text is ASCII, where a character is one
 * code unit; the slower Unicode path runs only for text that is not. Pure, any thread.
 */
namespace NMEAText {
/** Whether `c` counts as white space: a Unicode space separator (Zs) or a tab. */
[[nodiscard]] bool isBlank(QChar c);
/** `text` without white space at either end (spaces and tabs, not line breaks). */
[[nodiscard]] QStringView trimmedBlanks(QStringView text);
/** The number of characters in `text`. */
[[nodiscard]] qsizetype characterCount(QStringView text);
/** The code units of the first `count` characters of `text` (all of it when it is shorter). */
[[nodiscard]] QStringView firstCharacters(QStringView text, qsizetype count);
/** Whether the code unit at `index` is a character of its own, not part of a larger one. */
[[nodiscard]] bool standsAlone(QStringView text, qsizetype index);
} // namespace NMEAText
