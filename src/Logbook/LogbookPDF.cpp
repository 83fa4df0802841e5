/*
 * Turns instants, offsets, numbers and durations into the texts of the exported logbook, and
 * builds its file name. The formatter class fixes the time zone once for a whole document, while
 * the free functions keep no state.
 */
#include "Logbook/LogbookPDF.h"

#include "Core/Fmt.h"

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

LogbookPDFFormatters::LogbookPDFFormatters(const QTimeZone &timeZone)
    : m_timeZone(timeZone)
    // "J": the locale's own hour cycle without any AM/PM mark.
    , m_full("ddMMyJJmm", timeZone)
    , m_fullSeconds("ddMMyJJmmss", timeZone)
    , m_dateTime("ddMMJJmm", timeZone)
{
}

QString LogbookPDFFormatters::full(qint64 ms) const
{
    return m_full(ms);
}

QString LogbookPDFFormatters::bound(qint64 ms) const
{
    // 120000 ms is a whole minute and prints without seconds; 157000 ms leaves 37000, so the
    // seconds are shown.
    return ms % 60'000 == 0 ? m_full(ms) : m_fullSeconds(ms);
}

QString LogbookPDFFormatters::dateTime(qint64 ms) const
{
    return m_dateTime(ms);
}

QString LogbookPDF::utcOffsetLabel(const QTimeZone &zone, qint64 atMs)
{
    // The offset is taken at the given instant because daylight saving can change it within one
    // zone.
    const int offset = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(atMs, Qt::UTC));
    if (offset == 0)
        return u"UTC"_s;
    // The sign is set apart before dividing: -12600 s gives 3 hours and a rest of 1800 s, hence
    // "UTC-3:30". A rest below one minute is dropped.
    const int magnitude = std::abs(offset);
    const int hours = magnitude / 3600;
    const int rest = magnitude - hours * 3600;
    QString label = u"UTC"_s + (offset > 0 ? u'+' : u'-') + QString::number(hours);
    if (rest >= 60)
        label += u':' + u"%1"_s.arg(rest / 60, 2, 10, QLatin1Char('0'));
    return label;
}

QString LogbookPDF::fileName(const QString &vessel, qint64 startMs)
{
    const QString folded = Fmt::foldDiacritics(vessel.isEmpty() ? u"navire"_s : vessel);
    QString name;
    bool inSeparator = false;
    for (const QChar c : folded) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (kept)
            name += c;
        else if (!inSeparator)
            name += u'-';
        // A run of other characters gives a single dash, so "Mer  & Vent" becomes "Mer-Vent".
        inSeparator = !kept;
    }
    while (name.startsWith(u'-'))
        name.remove(0, 1);
    while (name.endsWith(u'-'))
        name.chop(1);
    const QDate day = QDateTime::fromMSecsSinceEpoch(startMs).date();
    // The name goes in first and holds only letters, digits and dashes, so it cannot bring in a %
    // marker that the later arguments would fill.
    return u"livre-de-bord-%1-%2-%3-%4.pdf"_s.arg(name.toLower())
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString LogbookPDF::num(std::optional<double> value, int decimals)
{
    const QString text = value ? Fmt::fixed(*value, decimals) : QString();
    return text.isEmpty() ? u"-"_s : text;
}

QString LogbookPDF::durationLabel(double ms)
{
    return Fmt::duration(ms / 1000, Fmt::DurationStyle::HoursMinutes);
}
