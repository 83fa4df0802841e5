/*
 * Converts between internet date-time text, QDateTime and seconds since 1970 held as a double. The
 * text parser moves one cursor from left to right through small helpers that consume what they
 * accept, so the checks have to run in the order of the fields. Once the text is fully read, the
 * date becomes a day count by integer arithmetic and the zone offset is subtracted to reach UTC.
 * Failure is an empty optional, or an invalid QDateTime in the other direction.
 */
#include "Waypoints/RouteEta.h"

#include <QtCore/QTimeZone>

#include <cmath>

namespace {

/** Reads `count` decimal digits at `pos`, advancing it; -1 when any is missing. */
int etaDigits(QStringView text, qsizetype &pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    // The cursor moves only on success; a failed read leaves it where it was.
    pos += count;
    return value;
}

// Consumes one character if it equals `upper` or, when given, `lower`. A mismatch leaves the
// cursor in place, so the caller can try an alternative.
bool etaTakes(QStringView text, qsizetype &pos, char16_t upper, char16_t lower = 0)
{
    if (pos >= text.size())
        return false;
    const char16_t c = text[pos].unicode();
    if (c != upper && (lower == 0 || c != lower))
        return false;
    ++pos;
    return true;
}

bool etaIsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so it must already be known to lie in 1 to 12.
int etaDaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && etaIsLeapYear(year) ? 29 : kDays[month - 1];
}

/** Days from 1970-01-01 to a date of the proleptic Gregorian calendar. */
qint64 etaDaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // March counts as month 0: 1 March gives day 0, and 1 April gives (153 * 1 + 2) / 5 = 31.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

/** The fraction after the point, at `pos` (at least one digit); -1 when none is there. */
double etaFraction(QStringView text, qsizetype &pos)
{
    double fraction = 0;
    double scale = 0.1;
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        fraction += (text[pos].unicode() - u'0') * scale;
        scale /= 10;
        ++pos;
    }
    return pos > start ? fraction : -1;
}

} // namespace

std::optional<double> RouteEta::seconds(QStringView text)
{
    qsizetype pos = 0;
    const int year = etaDigits(text, pos, 4);
    if (year < 0 || !etaTakes(text, pos, u'-'))
        return std::nullopt;
    const int month = etaDigits(text, pos, 2);
    if (month < 1 || month > 12 || !etaTakes(text, pos, u'-'))
        return std::nullopt;
    const int day = etaDigits(text, pos, 2);
    if (day < 1 || day > etaDaysInMonth(year, month) || !etaTakes(text, pos, u'T', u't'))
        return std::nullopt;
    const int hour = etaDigits(text, pos, 2);
    if (hour < 0 || hour > 23 || !etaTakes(text, pos, u':'))
        return std::nullopt;
    const int minute = etaDigits(text, pos, 2);
    if (minute < 0 || minute > 59 || !etaTakes(text, pos, u':'))
        return std::nullopt;
    const int second = etaDigits(text, pos, 2);
    if (second < 0 || second > 59)
        return std::nullopt;
    double fraction = 0;
    if (etaTakes(text, pos, u'.')) {
        fraction = etaFraction(text, pos);
        if (fraction < 0)
            return std::nullopt;
    }
    int offsetMinutes = 0;
    if (!etaTakes(text, pos, u'Z', u'z')) {
        // The sign is noted before it is consumed, because etaTakes() only tells that a character
        // matched.
        const bool west = pos < text.size() && text[pos] == u'-';
        if (!etaTakes(text, pos, u'+') && !etaTakes(text, pos, u'-'))
            return std::nullopt;
        const int offsetHours = etaDigits(text, pos, 2);
        if (offsetHours < 0 || offsetHours > 23 || !etaTakes(text, pos, u':'))
            return std::nullopt;
        const int offsetMinutePart = etaDigits(text, pos, 2);
        if (offsetMinutePart < 0 || offsetMinutePart > 59)
            return std::nullopt;
        offsetMinutes = (offsetHours * 60 + offsetMinutePart) * (west ? -1 : 1);
    }
    if (pos != text.size())
        return std::nullopt;
    // Local time minus its offset is UTC: 14:00 at +02:00 gives 50400 - 7200 = 43200 seconds,
    // which is 12:00.
    const qint64 whole = etaDaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second
        - qint64(offsetMinutes) * 60;
    return double(whole) + fraction;
}

std::optional<double> RouteEta::seconds(const QDateTime &date)
{
    if (!date.isValid())
        return std::nullopt;
    return double(date.toMSecsSinceEpoch()) / 1000;
}

QDateTime RouteEta::date(double seconds)
{
    const double ms = std::round(seconds * 1000);
    if (!(std::abs(ms) < 9e18)) // past what 64-bit milliseconds hold, not a number included
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
}
