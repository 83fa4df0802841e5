#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>


/** The interface language: six languages with their two-letter codes, French by default. */
enum class AppLocale { French, English, German, Spanish, Dutch, Italian };

namespace AppLocales {
/** The language of the running system's preferences. */
[[nodiscard]] AppLocale current();
/**
 * The first preferred language (a BCP 47 list, most preferred first) whose first two
 * letters name one of the six; French when none does or the list is empty.
 */
[[nodiscard]] AppLocale fromPreferred(const QStringList &preferredLanguages);
/** "fr", "en", "de", "es", "nl" or "it". */
[[nodiscard]] QString code(AppLocale locale);
} // namespace AppLocales
