#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

/**
 * The internet date-time texts of the routing engine: a date, "T", a time with seconds and a
 * zone ("Z" or a signed "hh:mm" offset), with or without a fraction of the second. Pure: no
 * state, any thread.
 */
namespace RtISO8601 {

/**
 * The instant of a text such as "2025-06-01T08:00:00.000Z" or "2025-06-01T10:00:00+02:00";
 * none for an absent or empty text and for anything else: a date alone, a time without a
 * zone, a leap second (":60"), "24:00:00", year 0000, a day the month does not have.
 * Digits past the milliseconds are dropped.
 */
[[nodiscard]] std::optional<QDateTime> date(const std::optional<QString> &text);
/** The same instant as milliseconds since 1970, without making a QDateTime. */
[[nodiscard]] std::optional<qint64> epochMs(const std::optional<QString> &text);
/** The same for a text at hand, without copying it. */
[[nodiscard]] std::optional<qint64> epochMsIn(QStringView text);

/** `date` in UTC with milliseconds and "Z", as "2025-06-01T08:00:00.000Z". */
[[nodiscard]] QString string(const QDateTime &date);
/** The instant `epochMs` milliseconds after 1970 written as string() does. */
[[nodiscard]] QString string(qint64 epochMs);

} // namespace RtISO8601
