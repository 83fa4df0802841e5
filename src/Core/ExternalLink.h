#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

/**
 * Links opened outside the program: which ones may be, and the opening itself, handed to the
 * opener the program installs at start (the desktop's default handler). Without one, as in the
 * tests and tools, nothing is opened.
 */
namespace ExternalLink {
/** True for the schemes the program hands to the system: http, https and mailto. */
[[nodiscard]] bool isOpenable(const QUrl &url);
/**
 * A web page the server names for the user to open (a share's page): kept only when it is an
 * https URL with a host, so nothing but an encrypted web page leaves the program.
 */
[[nodiscard]] std::optional<QUrl> httpsPage(const QString &text);
/** Opens the URL when its scheme is openable and an opener is installed; false (nothing opened) otherwise. */
bool open(const QUrl &url);
/** The function that hands an openable URL to the system; main thread, before the first window. */
void setOpener(std::function<bool(const QUrl &)> opener);
} // namespace ExternalLink
