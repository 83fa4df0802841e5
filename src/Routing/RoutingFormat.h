#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

/**
 * French texts of a route's times and numbers, shared by every routing view (its durations are
 * Fmt::duration's). Times and numbers follow the current locale; times are shown in the
 * system's time zone, model runs in UTC. A value that cannot be shown (not finite, too large, an unreadable time) gives the
 * em dash "—". Pure: any thread.
 */
namespace RoutingFormat {

/** An engine time as weekday, day, month and 24-hour time ("dim. 30 mars, 03:30" in French). */
[[nodiscard]] QString date(const QString &iso);
/** The same for an instant. */
[[nodiscard]] QString date(const QDateTime &instant);
/** An engine time as two-digit day, month and 24-hour time ("05 juil., 09:07" in French). */
[[nodiscard]] QString dayTime(const QString &iso);
/** An engine time as "05/07/24 - 09h07": day, month, two-digit year, hours and minutes. */
[[nodiscard]] QString arrival(const QString &iso);
/** An instant as "05/07 09h07"; "—" when absent. */
[[nodiscard]] QString shortArrival(const std::optional<QDateTime> &instant);
/** The value with exactly `digits` decimals (halves away from zero) and the locale's grouping: "12,3". */
[[nodiscard]] QString number(std::optional<double> value, int digits);
/** A weather model's run, given in seconds since 1970, as day, month and time in UTC ("05/07 06:00 UTC"). */
[[nodiscard]] QString modelRun(double epochSeconds);

} // namespace RoutingFormat
