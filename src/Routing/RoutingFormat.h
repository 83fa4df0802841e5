#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

/**
 * French texts of a route's durations, times and numbers, shared by every routing view. Times
 * and numbers follow the current locale; times are shown in the system's time zone, model runs
 * in UTC. A value that cannot be shown (not finite, too large, an unreadable time) gives the
 * em dash "—". Pure: any thread.
 */
namespace RoutingFormat {

/** Hours as "1 h 30" or "0 h 06", the total minutes rounded half away from zero first. */
[[nodiscard]] QString shortDuration(double hours);
/** As shortDuration below a day, then "1 jour et 2 heures 30 min", "2 jours", "2 jours et 10 min". */
[[nodiscard]] QString duration(double hours);
/** Minutes since departure as "45 min", "2 h" or "2 h 15 min". */
[[nodiscard]] QString elapsed(qint64 minutes);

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
