#pragma once

#include "Core/JSONValue.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookEntry.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

struct LogbookHistoryPoint;
struct LogbookOuting;

/** One detail line of an entry: a label and its text. */
struct LogbookDetailLine
{
    QString label;
    QString value;
    friend bool operator==(const LogbookDetailLine &, const LogbookDetailLine &) = default;
};

/**
 * Texts of logbook values: numbers in the current locale, positions in degrees and decimal
 * minutes (locale-free, decimal point), detail lines and the instrument snapshot. Pure: no
 * state; main thread for the locale.
 */
namespace LogbookRules {

[[nodiscard]] QString formatNumber(double value, int maxFractionDigits, int minFractionDigits);
/** The position as Fmt::coordinate writes it; "Position inconnue" when either half is missing. */
[[nodiscard]] QString formatPosition(std::optional<double> lat, std::optional<double> lng);
/** One detail value: "Oui"/"Non", a number with the field's unit, a text with its unit; else empty. */
[[nodiscard]] QString formatValue(const LogbookField *field, const JSONValue *value);
/** The category's fields in catalogue order, then the other keys by the code points of their composed form; snapshot keys, "trackPostId" and the man-overboard mark left out. */
[[nodiscard]] std::vector<LogbookDetailLine> describeDetails(const LogbookEntry &entry);
/** "SOG 6,2 kn · COG 215° · …" of the finite snapshot numbers; empty when none. */
[[nodiscard]] QString describeSnapshot(const LogbookDetails &details);
/** The snapshot details of a history point; empty without a point. */
[[nodiscard]] LogbookDetails telemetrySnapshot(const LogbookHistoryPoint *point);
/** The positioned point nearest in time to `at` within the tolerance, the later one on a tie. */
[[nodiscard]] std::optional<LogbookHistoryPoint> nearestPoint(const std::vector<LogbookHistoryPoint> &points,
                                                              qint64 at, qint64 toleranceMs);
/** floor(x + 0.5). */
[[nodiscard]] double jsRound(double x);
/** The first `count` user-perceived characters of `text` (an accented letter or an emoji is one); all of it when shorter. */
[[nodiscard]] QString firstCharacters(const QString &text, int count);

} // namespace LogbookRules

/** Dates, days and durations of logbook times (epoch milliseconds), in the current locale and time zone. */
namespace LogbookDates {

[[nodiscard]] QDateTime date(qint64 ms);
/** Rounded half away from zero. */
[[nodiscard]] qint64 ms(const QDateTime &date);
/** Now, from the program's clock. */
[[nodiscard]] qint64 nowMs();
[[nodiscard]] QString time(qint64 ms);
[[nodiscard]] QString longDate(qint64 ms);
[[nodiscard]] QString longDay(qint64 ms);
[[nodiscard]] QString shortDay(qint64 ms);
[[nodiscard]] QString dayTime(qint64 ms);
/** "yyyy-MM-dd" of the local calendar day. */
[[nodiscard]] QString dayKey(qint64 ms);
[[nodiscard]] QString monthKey(qint64 ms);
[[nodiscard]] bool sameDay(qint64 a, qint64 b);
/** The local date of a day key at a time of day; none unless the key holds exactly three integers. */
[[nodiscard]] std::optional<QDateTime> dayDate(const QString &key, int hour, int minute, int second, int ms);
/** "Mars 2025" of "2025-03"; the key unchanged when it does not read. */
[[nodiscard]] QString monthLabel(const QString &monthKey);
/** "1 j 2 h", "2 h 05" or "5 min". */
[[nodiscard]] QString duration(qint64 start, qint64 end);
/** "26 h 00" or "5 min" of a length in milliseconds. */
[[nodiscard]] QString hours(double ms);
/** The summed length of the outings, a reversed one counting 0: "3 j 4 h", "5 h" or "42 min". */
[[nodiscard]] QString totalHours(const std::vector<LogbookOuting> &outings);

} // namespace LogbookDates
