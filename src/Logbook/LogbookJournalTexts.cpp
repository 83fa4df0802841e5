/*
 * Builds the French lines the logbook shows for days, entries, archived versions, periodic
 * positions and moments, and picks the route an export draws. The functions keep no state and work
 * only from their arguments, leaving dates, numbers and positions to the shared formatters.
 * Missing or non-finite figures become a dash through oneDecimal, so a line keeps its shape, while
 * optional parts such as a course, a note or a reason are left out together with their separator.
 */
#include "Logbook/LogbookJournalTexts.h"

#include "Core/Fmt.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookRules.h"

#include <QtCore/QLocale>

#include <cmath>

namespace {

const QString kJournalSeparator = QStringLiteral(" · ");
const QString kJournalNone = QStringLiteral("—");

/** A figure with exactly one decimal, or "—" when unknown or not a number. */
QString oneDecimal(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return kJournalNone;
    return LogbookRules::formatNumber(*value, 1, 1);
}

} // namespace

QString LogbookJournalTexts::dayCardDate(const QString &dayKey)
{
    // Noon stays clear of clock changes around midnight, which could otherwise touch the date. A
    // key that gives no date is shown as it came.
    const auto noon = LogbookDates::dayDate(dayKey, 12, 0, 0, 0);
    if (!noon)
        return dayKey;
    // Day and month names follow the application's default locale, unlike the fixed French words
    // of the other lines.
    return QLocale().toString(noon->date(), QStringLiteral("ddd d MMM"));
}

QString LogbookJournalTexts::dayDistanceLine(const LogbookDaySummary &day)
{
    // No engine time reads as a dash, whereas moving time is written as a duration even at zero.
    const QString engine = day.engineMs > 0 ? LogbookDates::hours(day.engineMs) : kJournalNone;
    return oneDecimal(day.distanceNm) + QStringLiteral(" NM · ") + LogbookDates::hours(day.movingMs)
           + QStringLiteral(" en route · moteur ") + engine;
}

QString LogbookJournalTexts::dayPeakLine(const LogbookDaySummary &day)
{
    return QStringLiteral("SOG max ") + oneDecimal(day.maxSog) + QStringLiteral(" · vent max ") + oneDecimal(day.maxTws);
}

QString LogbookJournalTexts::postsChipTitle(size_t count)
{
    const QString title = QStringLiteral("Carnet de bord");
    // A count of 0 leaves the bare title; 3 gives "Carnet de bord · 3".
    return count == 0 ? title : title + kJournalSeparator + QString::number(count);
}

QString LogbookJournalTexts::cadenceLabel(int hours)
{
    // The formatter is given seconds: a cadence of 6 hours becomes 21600.0.
    return Fmt::duration(hours * 3600.0, Fmt::DurationStyle::Minutes);
}

QString LogbookJournalTexts::time(qint64 ms, bool withDay)
{
    return withDay ? LogbookDates::dayTime(ms) : LogbookDates::time(ms);
}

QString LogbookJournalTexts::entryTitle(const LogbookEntry &entry)
{
    return entry.actionLabel();
}

QString LogbookJournalTexts::entryStatusLead(const LogbookEntry &entry, bool withDay)
{
    return time(entry.occurredAt, withDay) + kJournalSeparator + LogbookCatalog::meta(entry.category).label;
}

std::vector<LogbookEntryMark> LogbookJournalTexts::entryMarks(const LogbookEntry &entry)
{
    // The tests are independent, so one entry can carry several marks, in this fixed order:
    // revision, deletion, pending delivery, AIS beacon. The second string of each mark names its
    // tone.
    std::vector<LogbookEntryMark> marks;
    if (const QString mention = entry.revisionMention(); !mention.isEmpty())
        marks.push_back({QStringLiteral("· ") + mention, QStringLiteral("warn")});
    if (entry.deletedAt)
        marks.push_back({QStringLiteral("· Supprimée"), QStringLiteral("danger")});
    if (entry.pending)
        marks.push_back({QStringLiteral("· En attente d’envoi"), QStringLiteral("brand")});
    if (entry.origin == LogbookEntryOrigin::ais_mob)
        marks.push_back({QStringLiteral("· Balise AIS"), QStringLiteral("danger")});
    return marks;
}

QString LogbookJournalTexts::historyHeading(const LogbookEntryRevision &revision)
{
    // Only "delete" reads as a deletion; each other change reads as a replacement.
    QString text = QStringLiteral("Rév. ") + QString::number(revision.revision) + kJournalSeparator
                   + (revision.change == u"delete" ? QStringLiteral("supprimée") : QStringLiteral("remplacée"))
                   + QStringLiteral(" le ") + LogbookDates::dayTime(revision.archivedAt);
    if (!revision.reason.isEmpty())
        text += QStringLiteral(" · motif : ") + revision.reason;
    return text;
}

QString LogbookJournalTexts::historyLine(const LogbookEntryRevision &revision)
{
    // The label, time and note come from the entry kept inside the revision, not from the current
    // one.
    QString text = revision.entry.actionLabel() + kJournalSeparator + LogbookDates::dayTime(revision.entry.occurredAt);
    if (!revision.entry.note.isEmpty())
        text += kJournalSeparator + revision.entry.note;
    return text;
}

QString LogbookJournalTexts::periodicPosition(const LogbookPeriodicPosition &position)
{
    // One unusable coordinate discards both, so half a position is never printed.
    if (!std::isfinite(position.lat) || !std::isfinite(position.lng))
        return LogbookRules::formatPosition(std::nullopt, std::nullopt);
    return LogbookRules::formatPosition(position.lat, position.lng);
}

QString LogbookJournalTexts::periodicFigures(const LogbookPeriodicPosition &position)
{
    QString text;
    // An unknown course vanishes with its separator, while speed and log keep their place: with
    // none of the three known the line reads "— kn · loch — NM".
    if (position.cog && std::isfinite(*position.cog))
        text = Fmt::angle(position.cog) + QStringLiteral(" · ");
    return text + oneDecimal(position.sog) + QStringLiteral(" kn · ") + periodicCompactFigures(position);
}

QString LogbookJournalTexts::periodicCompactFigures(const LogbookPeriodicPosition &position)
{
    return QStringLiteral("loch ") + oneDecimal(position.logNm) + QStringLiteral(" NM");
}

QString LogbookJournalTexts::postHeading(const TrackPost &post)
{
    // An untitled moment gets a generic title, so the line never starts with the separator.
    const QString title = post.title.isEmpty() ? QStringLiteral("Moment du carnet de bord") : post.title;
    return title + kJournalSeparator + LogbookDates::time(post.capturedAt)
           + QStringLiteral(" · carnet de bord, visible par vos proches");
}

QString LogbookJournalTexts::cutReason(const QString &text)
{
    return LogbookRules::firstCharacters(text, kReasonLimit);
}

std::vector<LogbookTracePoint> LogbookJournalTexts::exportTrace(const LogbookOuting &outing,
                                                                const std::vector<LogbookHistoryPoint> &points)
{
    // The outing's own trace wins only when it has the two points a line needs; with one point or
    // none, the recorded history is used instead.
    if (outing.trace && outing.trace->size() >= 2)
        return *outing.trace;
    std::vector<LogbookTracePoint> trace;
    trace.reserve(points.size());
    for (const LogbookHistoryPoint &point : points) {
        // Points without a finite latitude and longitude are skipped and the rest keep their
        // order. The result may be empty or hold a single point, which callers must accept.
        if (std::isfinite(point.lat) && std::isfinite(point.lng))
            trace.push_back({point.lat, point.lng});
    }
    return trace;
}
