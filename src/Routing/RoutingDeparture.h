#pragma once

#include <QtCore/QDateTime>

#include <optional>

class Clock;

/**
 * The departure a routing form starts from: the next whole hour of local time, or the
 * departure the user chose earlier while it is still ahead. Pure but for the Clock overloads.
 */
namespace RoutingDeparture {

/**
 * The instant an hour after `instant` with its local minutes, seconds and milliseconds taken
 * off: 10:20 gives 11:00, 10:00:00 gives 11:00. The hour is truncated within its own UTC
 * offset, so across a change of daylight-saving time the result always lies 1 to 60 minutes
 * ahead. An invalid instant gives an invalid one.
 */
[[nodiscard]] QDateTime nextHour(const QDateTime &instant);
/** The next hour after the clock's now. */
[[nodiscard]] QDateTime nextHour(const Clock &clock);

/** A departure in 15 minutes: `instant` plus 900 seconds, down to its whole minute. */
[[nodiscard]] QDateTime soon(const QDateTime &instant);

/** `saved` when it is valid and not before `now`, else nextHour(now). */
[[nodiscard]] QDateTime restored(const std::optional<QDateTime> &saved, const QDateTime &now);
/** restored() at the clock's now. */
[[nodiscard]] QDateTime restored(const std::optional<QDateTime> &saved, const Clock &clock);

} // namespace RoutingDeparture
