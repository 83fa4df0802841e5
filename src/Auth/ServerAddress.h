#pragma once

#include "Auth/ServerProbe.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

class Clock;

/**
 * The rules for a server address typed by the user, the French message that says why one
 * is refused, and the connection test of a candidate server. Stricter than the program's
 * base-URL rules: a host without a dot must be local. Plain http goes only to a local host:
 * a loopback, link-local or private-network IP literal, "localhost" or a ".local" name.
 * Pure, except health().
 */
namespace ServerAddress {

/** The accepted base URL (https unless typed otherwise, no trailing "/", no query or fragment), or none. */
[[nodiscard]] std::optional<QUrl> normalized(const QString &text);
/** The message shown under the address field, or none when the address is acceptable. */
[[nodiscard]] std::optional<QString> problem(const QString &text);
/** Whether a host counts as local: AppConfig::isLocalNetworkHost(). */
[[nodiscard]] bool isLocal(const QString &host);

/**
 * One connection test: GET "api/v1/health" under `base`, without cookie or origin, at most
 * 12 s on `clock`. Never throws; gives reachable, degraded or failed with its French text.
 */
[[nodiscard]] QCoro::Task<ServerProbe> health(QUrl base, Clock &clock);

inline constexpr std::chrono::seconds kHealthTimeout{12};

} // namespace ServerAddress
