#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

/**
 * The chat's dates in the interface language: a message's time (hours and minutes on two
 * digits, 24-hour clock) and a day heading ("Aujourd'hui", "Hier", else weekday, day and
 * month). The device's time zone. Pure: any thread.
 */
namespace ChatDateFormat {
/** The local day of a creation time in epoch milliseconds. */
[[nodiscard]] QDate dayOf(qint64 epochMs);
/** The time of a message, such as "13:00". */
[[nodiscard]] QString hour(qint64 epochMs);
/** A day written in full, such as "lundi 15 décembre". */
[[nodiscard]] QString day(const QDate &date);
/** "Aujourd'hui" on `today`, "Hier" the day before, else day(). */
[[nodiscard]] QString dayLabel(const QDate &date, const QDate &today);
} // namespace ChatDateFormat
