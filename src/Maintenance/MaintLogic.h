#pragma once

#include "Maintenance/MaintRecords.h"
#include "Maintenance/MaintVocabulary.h"

#include <QtCore/QCollator>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * What the maintenance views compute from the log: the ticket table's rows, the days left
 * before a due day, the money of a year, the completion and the work and budget still open, and
 * the "yyyy-MM-dd" day texts, read and written in the user's calendar and time zone. Pure apart
 * from MaintTextKeys, which one owner keeps; main thread.
 */
namespace MaintLogic {

/**
 * The collation keys of the texts it met (French, ignoring case, taken over the text without
 * its accents), kept so that a sort on each redraw reads them rather than computes them again.
 */
class MaintTextKeys
{
public:
    MaintTextKeys();
    [[nodiscard]] const QCollatorSortKey &key(const QString &text);
    /** -1, 0 or 1: `a` before, alike or after `b`, ignoring case and accents. */
    [[nodiscard]] int compare(const QString &a, const QString &b);
    /** The text lower-cased in NFC, as the search matches it. */
    [[nodiscard]] const QString &folded(const QString &text);
    /** Forgets every text (call it when the log is replaced, so the keys do not pile up). */
    void clear()
    {
        m_keys.clear();
        m_folded.clear();
    }

private:
    QCollator m_collator;
    QHash<QString, QCollatorSortKey> m_keys;
    QHash<QString, QString> m_folded;
};

/** Spending of one category in a year. */
struct CategoryValue
{
    MaintCategory category = MaintCategory::other;
    MaintMoney value;
    friend bool operator==(const CategoryValue &, const CategoryValue &) = default;
};

/** Envelope and spending of one expense family in a year. */
struct FamilyValue
{
    MaintExpenseFamily family = MaintExpenseFamily::other;
    MaintMoney budget;
    MaintMoney spent;
    friend bool operator==(const FamilyValue &, const FamilyValue &) = default;
};

/** The money of one calendar year, in cents: exact sums, so spending equal to the budget leaves exactly 0. */
struct Financials
{
    /** The year's invoices plus the year's interventions that no invoice of the year covers. */
    MaintMoney spent;
    /** The year's budget, 0 when none is set. */
    MaintMoney budget;
    /** budget − spent: negative once the budget is exceeded. */
    MaintMoney remaining;
    /** spent plus what the open tickets are still expected to cost. */
    MaintMoney forecast;
    /** The year's invoices in the snapshot's order. */
    std::vector<MaintInvoice> invoices;
    /** Categories with a positive total, largest first (equal totals in declaration order). */
    std::vector<CategoryValue> byCategory;
    /** All six families in declaration order. */
    std::vector<FamilyValue> byFamily;
};

/**
 * The tickets to show, in display order: the status filter, then the search (trimmed and
 * lower-cased, matched in title, description, category and priority labels, ignoring case but
 * not accents), then a stable sort by `sort` in the direction asked; equal keys always go by
 * title A to Z (case and accents ignored), then keep their input order. The pointers are into `tickets`.
 */
[[nodiscard]] std::vector<const MaintTicket *> visibleTickets(const std::vector<MaintTicket> &tickets,
                                                              MaintTicketFilter filter, const QString &query,
                                                              MaintTicketSort sort, bool ascending, MaintTextKeys &keys);

/** The status a ticket advances to: backlog, planned, in progress, done, and from done back to backlog. */
[[nodiscard]] MaintStatus nextStatus(MaintStatus status);

/**
 * Days left before the due day, counted in calendar days of the local time zone: 1 during the
 * due day up to its last second, 2 the day before, 0 from that last second for a day, then −1
 * and falling by one a day. None without a due day or when it is not a day.
 */
[[nodiscard]] std::optional<int> dueDays(const std::optional<QString> &dueDate, const QDateTime &now);

/** The money of `year`: invoices by the year of their invoiceDate, interventions by the local year of performedAt. */
[[nodiscard]] Financials financials(const MaintSnapshot &snapshot, int year);
/** The sum of the invoices paying for the ticket, of every year given; 0 when none. */
[[nodiscard]] MaintMoney invoiced(const MaintTicket &ticket, const std::vector<MaintInvoice> &invoices);
/** The share of done tickets as a whole percentage (halves away from zero); 0 without tickets. */
[[nodiscard]] int completion(const MaintSnapshot &snapshot);
/** Hours still open: over the tickets not done, estimated minus actual hours where positive. */
[[nodiscard]] double remainingHours(const MaintSnapshot &snapshot);
/** Money still needed: over the tickets not done, estimated cost minus their invoices of every year where positive. */
[[nodiscard]] MaintMoney requiredBudget(const MaintSnapshot &snapshot);

/**
 * The local midnight starting the day a text names: its first ten characters split at "-",
 * pieces that are not integers dropped; exactly three left are year, month and day (months
 * and days out of range carry over, as the calendar counts). None otherwise.
 */
[[nodiscard]] std::optional<QDateTime> parseDay(const QString &text);
/** The local day of an instant as "yyyy-MM-dd"; "1970-01-01" for an instant that is not valid. */
[[nodiscard]] QString dayString(const QDateTime &instant);

} // namespace MaintLogic
