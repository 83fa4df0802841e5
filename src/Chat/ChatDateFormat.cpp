/*
 * Turns epoch milliseconds into local days and times, and days into headings. The locale and the
 * day pattern both follow the application's language, are built on first use and are then kept for
 * the life of the process.
 */
#include "Chat/ChatDateFormat.h"

#include "Core/AppLocale.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

namespace {

QLocale chatLocale()
{
    static const QLocale locale(AppLocales::code(AppLocales::current()));
    return locale;
}

/** The weekday, day and month in each language's own order and punctuation. */
QString chatDayPattern()
{
    // Letters in a pattern are read as date fields, so the Spanish "de" is quoted to stay literal.
    // For the 15th of December, English gives "Monday, December 15" and German "Montag, 15.
    // Dezember".
    switch (AppLocales::current()) {
    case AppLocale::English: return QStringLiteral("dddd, MMMM d");
    case AppLocale::German: return QStringLiteral("dddd, d. MMMM");
    case AppLocale::Spanish: return QStringLiteral("dddd, d 'de' MMMM");
    case AppLocale::French:
    case AppLocale::Dutch:
    case AppLocale::Italian: return QStringLiteral("dddd d MMMM");
    }
    return QStringLiteral("dddd d MMMM");
}

} // namespace

QDate ChatDateFormat::dayOf(qint64 epochMs)
{
    return QDateTime::fromMSecsSinceEpoch(epochMs).date();
}

QString ChatDateFormat::hour(qint64 epochMs)
{
    return chatLocale().toString(QDateTime::fromMSecsSinceEpoch(epochMs).time(), QStringLiteral("HH:mm"));
}

QString ChatDateFormat::day(const QDate &date)
{
    static const QString pattern = chatDayPattern();
    return chatLocale().toString(date, pattern);
}

QString ChatDateFormat::dayLabel(const QDate &date, const QDate &today)
{
    if (date == today)
        return QStringLiteral("Aujourd'hui");
    // Calendar arithmetic, so it holds across month ends: when today is the 1st of a month, the
    // last day of the month before is "Hier". Days after today get the full form.
    if (date == today.addDays(-1))
        return QStringLiteral("Hier");
    return day(date);
}
