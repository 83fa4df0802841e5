#pragma once

#include "Core/TrackPost.h"
#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookJournal.h"

#include <QtCore/QString>

#include <vector>

/** One mark on an entry's status line: its text and the palette role it is drawn in. */
struct LogbookEntryMark
{
    QString text;
    /** "warn", "danger" or "brand". */
    QString tone;
    friend bool operator==(const LogbookEntryMark &, const LogbookEntryMark &) = default;
};

/**
 * The texts of the journal section and its entry list: day cards, chips, entry titles and
 * marks, archived versions, periodic positions and moments. Pure: no state; main thread for
 * the locale and time zone.
 */
namespace LogbookJournalTexts {

/** The longest reason of a deletion, in user-perceived characters. */
inline constexpr int kReasonLimit = 300;

/** "sam. 19 déc." of a day key read at noon; the key unchanged unless it holds exactly three integers of a real day. */
[[nodiscard]] QString dayCardDate(const QString &dayKey);
/** "12,4 NM · 3 h 05 en route · moteur 25 min", the engine time "—" when none. */
[[nodiscard]] QString dayDistanceLine(const LogbookDaySummary &day);
/** "SOG max 7,2 · vent max 18,0", each "—" when unknown. */
[[nodiscard]] QString dayPeakLine(const LogbookDaySummary &day);
/** "Carnet de bord", with " · " and the count when there are moments. */
[[nodiscard]] QString postsChipTitle(size_t count);
/** "6 h". */
[[nodiscard]] QString cadenceLabel(int hours);
/** The day and time with `withDay`, else the time of day alone. */
[[nodiscard]] QString time(qint64 ms, bool withDay);

/** The action's label in its category, else the category's label. */
[[nodiscard]] QString entryTitle(const LogbookEntry &entry);
/** The time and the category's label: the start of the status line. */
[[nodiscard]] QString entryStatusLead(const LogbookEntry &entry, bool withDay);
/** Correction, deletion, pending and beacon marks, in that order, those that apply. */
[[nodiscard]] std::vector<LogbookEntryMark> entryMarks(const LogbookEntry &entry);

/** "Rév. 2 · supprimée le 19 déc. 10:42 · motif : doublon". */
[[nodiscard]] QString historyHeading(const LogbookEntryRevision &revision);
/** The archived content: its title, day and time, then its note. */
[[nodiscard]] QString historyLine(const LogbookEntryRevision &revision);

/** The position of a periodic slot; "Position inconnue" when a half is missing or not finite. */
[[nodiscard]] QString periodicPosition(const LogbookPeriodicPosition &position);
/** "216° · 6,2 kn · loch 12,4 NM": the course only when known, the speed "—" when unknown. */
[[nodiscard]] QString periodicFigures(const LogbookPeriodicPosition &position);
/** "loch 12,4 NM", for a short width. */
[[nodiscard]] QString periodicCompactFigures(const LogbookPeriodicPosition &position);

/** The moment's title, else "Moment du carnet de bord", with its time of day and who sees it. */
[[nodiscard]] QString postHeading(const TrackPost &post);

/** The first 300 user-perceived characters of a reason being typed. */
[[nodiscard]] QString cutReason(const QString &text);

/** The outing's simplified trace when it has two points or more, else the history's finite positions. */
[[nodiscard]] std::vector<LogbookTracePoint> exportTrace(const LogbookOuting &outing,
                                                         const std::vector<LogbookHistoryPoint> &points);

} // namespace LogbookJournalTexts
