#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>
#include <string>
#include <string_view>

/**
 * What the map page's origin reads of a request itself, before and beside the HTTP library:
 * the head's key, Host and framing, and the path a route is chosen by. Pure: any thread.
 */
namespace EngineHead {

/** The header that carries the per-run key. */
inline constexpr char kKeyHeader[] = "X-PLK-Engine-Key";
/**
 * The name the page's Range travels under to the routes: the origin answers ranges itself,
 * so the library never sees a Range of its own.
 */
inline constexpr char kCarriedRange[] = "X-PLK-Engine-Range";

/** The SHA-256 of a key, as the origin keeps and compares it. */
[[nodiscard]] QByteArray keyDigest(QByteArrayView key);

/** The value of the first header line named `name` (any case) in a request head, trimmed; none when absent. */
[[nodiscard]] std::optional<std::string_view> value(std::string_view head, std::string_view name);

/**
 * The status a request head earns before anything else of the request is read, 0 when it
 * may go on. The key first: a head without the key whose digest is `digest`, or without
 * `host` as its Host, gets 403 whatever else is wrong with it. A `complete` head (ending
 * with its blank line) must then have an HTTP/1.x request line (505 for another version,
 * else 400) and no Transfer-Encoding (501); a head without Content-Length gets "0", and its
 * Range lines go under kCarriedRange.
 */
[[nodiscard]] int check(std::string &head, bool complete, QByteArrayView digest, QByteArrayView host);

/**
 * The decoded path of a request's percent-encoded path, which chooses its route; none (a 400)
 * when it is not in origin form, holds an encoded "/" (one segment would pass for two once
 * decoded) or a ".." segment.
 */
[[nodiscard]] std::optional<QString> routePath(const QByteArray &encodedPath);

} // namespace EngineHead
