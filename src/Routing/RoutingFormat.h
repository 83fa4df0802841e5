#pragma once

#include <QtCore/QString>

/**
 * French texts of a route's durations, shared by every routing view. Pure: any thread.
 * A value that cannot be shown (not finite, too large) gives the em dash "—".
 */
namespace RoutingFormat {

/** Hours as "1 h 30" or "0 h 06", the total minutes rounded half away from zero first. */
[[nodiscard]] QString shortDuration(double hours);
/** As shortDuration below a day, then "1 jour et 2 heures 30 min", "2 jours", "2 jours et 10 min". */
[[nodiscard]] QString duration(double hours);
/** Minutes since departure as "45 min", "2 h" or "2 h 15 min". */
[[nodiscard]] QString elapsed(qint64 minutes);

} // namespace RoutingFormat
