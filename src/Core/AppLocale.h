#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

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

/** Opens links outside the program with the system's default handler. */
namespace ExternalLink {
/** True for the schemes the program hands to the system: http, https and mailto. */
[[nodiscard]] bool isOpenable(const QUrl &url);
/**
 * A web page the server names for the user to open (a share's page): kept only when it is an
 * https URL with a host, so nothing but an encrypted web page leaves the program.
 */
[[nodiscard]] std::optional<QUrl> httpsPage(const QString &text);
/** Opens the URL when its scheme is openable; false (nothing opened) otherwise. */
bool open(const QUrl &url);
} // namespace ExternalLink
