/*
 * Turns internet date-time texts into milliseconds since 1970 and back with plain integer
 * arithmetic. Reading goes through epochMsIn, which checks the fixed positions of the text, then
 * its ranges, and only then computes the instant; date and epochMs wrap it. Writing splits the
 * milliseconds into a day number and a time of day, and fills a fixed 24-character buffer. The two
 * day-number helpers are inverses of each other and share one calendar whose years begin in March.
 */
#include "Routing/Wire/RtISO8601.h"


#include <cstdio>

namespace {

/** Reads `count` digits at `at`; false when one is not an ASCII digit. */
bool isoDigits(QStringView text, qsizetype at, int count, int &out)
{
    // The length is tested first, so a text cut short is refused rather than read past its end.
    // `out` is written only once all digits are read.
    if (at + count > text.size())
        return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

bool isoLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int isoDaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must be 1 to 12, as it indexes the table unchecked; epochMsIn tests the month before
    // it calls this.
    return month == 2 && isoLeapYear(year) ? 29 : kDays[month - 1];
}

/** Days from 1970-01-01 to a date of the proleptic Gregorian calendar. */
qint64 isoDaysFromCivil(int year, int month, int day)
{
    // January and February count as the end of the year before, which puts 29 February on the last
    // day of the shifted year, where it moves no other month.
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    // Months run from March = 0, and (153 * m + 2) / 5 gives the days before month m: for June, m
    // = 3 and 461 / 5 = 92, which is 31 + 30 + 31.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days. For 1970-01-01 the shifted year is 1969: era 4, day
    // 135080 of it, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

/** The proleptic Gregorian date `days` after 1970-01-01. */
void isoCivilFromDays(qint64 days, int &year, int &month, int &day)
{
    days += 719468;
    // Division in C++ rounds toward zero, so negative days are shifted first to land in the era
    // below and keep dayOfEra within 0 to 146096.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the last term it would give 400.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // Reads `month` as just set above: January and February go back to the following calendar
    // year.
    year = int(yearOfEra + era * 400 + (month <= 2));
}

bool isoCharAt(QStringView text, qsizetype at, char16_t c)
{
    return at < text.size() && text[at].unicode() == c;
}

} // namespace

std::optional<QDateTime> RtISO8601::date(const std::optional<QString> &input)
{
    const std::optional<qint64> ms = epochMs(input);
    return ms ? std::optional(QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC)) : std::nullopt;
}

std::optional<qint64> RtISO8601::epochMs(const std::optional<QString> &input)
{
    if (!input)
        return std::nullopt;
    return epochMsIn(*input);
}

std::optional<qint64> RtISO8601::epochMsIn(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!isoDigits(text, 0, 4, year) || !isoCharAt(text, 4, u'-') || !isoDigits(text, 5, 2, month)
        || !isoCharAt(text, 7, u'-') || !isoDigits(text, 8, 2, day) || !isoCharAt(text, 10, u'T')
        || !isoDigits(text, 11, 2, hour) || !isoCharAt(text, 13, u':') || !isoDigits(text, 14, 2, minute)
        || !isoCharAt(text, 16, u':') || !isoDigits(text, 17, 2, second))
        return std::nullopt;
    // The month range must stand before isoDaysInMonth, since the short-circuit keeps a month of 0
    // or 13 away from its table.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > isoDaysInMonth(year, month) || hour > 23
        || minute > 59 || second > 59)
        return std::nullopt;
    // The date and time checked above fill exactly 19 characters; from here on the length varies.
    qsizetype at = 19;
    int millis = 0;
    if (isoCharAt(text, at, u'.')) {
        ++at;
        const qsizetype first = at;
        while (at < text.size() && text[at].unicode() >= u'0' && text[at].unicode() <= u'9') {
            // Digits after the third are checked and skipped but not added, so a long fraction
            // cannot overflow.
            if (at - first < 3)
                millis = millis * 10 + (text[at].unicode() - u'0');
            ++at;
        }
        if (at == first)
            return std::nullopt;
        // Scales a short fraction to milliseconds: ".5" reads 5, then becomes 50 and 500.
        for (qsizetype shown = at - first; shown < 3; ++shown)
            millis *= 10;
    }
    int offsetMinutes = 0;
    if (isoCharAt(text, at, u'Z')) {
        ++at;
    } else if (isoCharAt(text, at, u'+') || isoCharAt(text, at, u'-')) {
        const int sign = text[at].unicode() == u'-' ? -1 : 1;
        int offsetHours = 0, offsetMins = 0;
        if (!isoDigits(text, at + 1, 2, offsetHours) || !isoCharAt(text, at + 3, u':')
            || !isoDigits(text, at + 4, 2, offsetMins) || offsetHours > 23 || offsetMins > 59)
            return std::nullopt;
        offsetMinutes = sign * (offsetHours * 60 + offsetMins);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Text left after the zone makes the whole input invalid.
    if (at != text.size())
        return std::nullopt;
    // A local time ahead of UTC is later than UTC, so the offset is subtracted: 10:00 at +02:00
    // becomes 08:00. The day count is 64-bit, which makes the whole sum 64-bit.
    const qint64 seconds = isoDaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second
                           - qint64(offsetMinutes) * 60;
    return seconds * 1000 + millis;
}

QString RtISO8601::string(const QDateTime &date)
{
    return string(date.toMSecsSinceEpoch());
}

QString RtISO8601::string(qint64 epochMs)
{
    // Digits written by hand: route markers write thousands of times at once.
    const qint64 days = epochMs >= 0 ? epochMs / 86'400'000 : (epochMs - 86'399'999) / 86'400'000;
    const qint64 msOfDay = epochMs - days * 86'400'000;
    int year = 0, month = 0, day = 0;
    isoCivilFromDays(days, year, month, day);
    if (year < 1 || year > 9999) {
        // Outside four-digit years the calendar's own year numbering (no year 0) is kept.
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC);
        const QDate date = utc.date();
        const QTime time = utc.time();
        char text[48];
        const int size = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year(),
                                       date.month(), date.day(), time.hour(), time.minute(), time.second(),
                                       time.msec());
        // epochMsIn does not read these texts back: it wants four digits and then a dash.
        return QString::fromLatin1(text, size);
    }
    char16_t text[24];
    // Fills from the right and pads with zeros: 7 in width 2 gives "07". A value wider than
    // `width` would lose its leading digits.
    const auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, month, 2);
    text[7] = u'-';
    put(8, day, 2);
    text[10] = u'T';
    put(11, int(msOfDay / 3'600'000), 2);
    text[13] = u':';
    put(14, int(msOfDay / 60'000 % 60), 2);
    text[16] = u':';
    put(17, int(msOfDay / 1000 % 60), 2);
    text[19] = u'.';
    put(20, int(msOfDay % 1000), 3);
    text[23] = u'Z';
    // The buffer has no terminating zero, so the length must be passed.
    return QString(reinterpret_cast<const QChar *>(text), 24);
}
