#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

class QSettings;

/**
 * The program's server address and the values derived from the running system: the API
 * root, the Origin header, the user agent and the tracker's firmware tag. The address is
 * the setting "pl.serverURL" or the built-in default, read anew at every use.
 */
namespace AppConfig {

inline constexpr char16_t kServerURLKey[] = u"pl.serverURL";

/** The service's own server: an https address made of a host alone. */
[[nodiscard]] QUrl defaultBaseURL();

/** The server's base URL: the stored address when it still passes the rules, else the default. */
[[nodiscard]] QUrl baseURL();
/** Stores the address typed by the user when it passes the rules; false (nothing stored) otherwise. */
bool setBaseURL(const QString &text);
/** Forgets the stored address, so the default applies again. */
void resetBaseURL();

/**
 * The public address of a share link the server gave as `path`: resolved as a URL reference
 * against the base URL (an absolute address stays as it is), and kept only when it is an http
 * or https address with a host; none otherwise, so nothing else is ever shown, copied or opened.
 */
[[nodiscard]] std::optional<QUrl> shareLink(const QString &path);

/** The base URL followed by the path components "api" and "v1". */
[[nodiscard]] QUrl apiRoot();
/** Scheme, "://", host and, when present, ":" and port of the base URL; never a path. */
[[nodiscard]] QString origin();

/**
 * The address rules: trimmed, "https://" added when no scheme is given, trailing "/"
 * removed, http or https only with a non-empty host, query and fragment dropped. Plain
 * http is accepted only for a local host (isLocalNetworkHost); https for any host.
 */
[[nodiscard]] std::optional<QUrl> normalized(const QString &text);

/**
 * True for an IP literal in the loopback, link-local or private ranges (IPv4 and IPv6),
 * read as an address and never by its text, for the exact name "localhost" and for names
 * ending in ".local"; letter case does not count. Any other name is not local.
 */
[[nodiscard]] bool isLocalNetworkHost(const QString &host);

[[nodiscard]] QString appVersion();
/** The operating system's version, as the system reports it. */
[[nodiscard]] QString systemVersion();
[[nodiscard]] QString osName();
/** The machine name of uname ("x86_64"), or "PC" when empty. */
[[nodiscard]] QString deviceModel();
/** "PelorinLink/<version> (<os> <system version>; <machine>)". */
[[nodiscard]] QString userAgent();
/** "<os> <system version> · PelorinLink <version> (<machine>)". */
[[nodiscard]] QString firmwareTag();

} // namespace AppConfig
