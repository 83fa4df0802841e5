/*
 * Derives the maintenance figures from a loaded snapshot without changing it. Day texts go through
 * one parser, shared by the due-day count and the day reader, while invoices are matched to a year
 * by the leading characters of their date. The ticket list is filtered first, then sorted on
 * collation keys fetched beforehand from a cache the caller owns and passes in. The yearly totals
 * run in passes that depend on each other: invoices come first, because they decide which
 * interventions are already paid for and how much of a ticket's estimate is used up.
 */
#include "Maintenance/MaintLogic.h"

#include "Core/Fmt.h"

#include <QtCore/QSet>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** -1, 0 or 1 by the sign of a difference; NaN counts as 0. */
int maintSign(double difference)
{
    return difference > 0 ? 1 : difference < 0 ? -1 : 0;
}

int maintPriorityRank(MaintPriority priority)
{
    return int(priority) + 1;
}

/** The ticket's searched text: title, description, category and priority labels, lower-cased. */
QString maintSearchSource(const MaintTicket &ticket)
{
    // Joined as written: MaintTextKeys::folded lower-cases and normalizes the result before the
    // search looks in it. The spaces keep the end of one part from running into the start of the
    // next.
    return ticket.title + u' ' + ticket.description + u' ' + MaintVocabulary::label(ticket.category) + u' '
        + MaintVocabulary::label(ticket.priority);
}

int maintCompare(const MaintTicket &a, const MaintTicket &b, MaintTicketSort sort, MaintLogic::MaintTextKeys &keys)
{
    // Stands in for a missing due day, so such tickets come after dated ones when ascending and
    // before them when descending. Texts written yyyy-MM-dd compare in calendar order:
    // "2025-03-09" is before "2025-03-10".
    static const QString kNoDueDay = u"9999-12-31"_s;
    switch (sort) {
    case MaintTicketSort::priority:
        return maintPriorityRank(a.priority) - maintPriorityRank(b.priority);
    case MaintTicketSort::title:
        return keys.compare(a.title, b.title);
    case MaintTicketSort::status:
        return int(a.status) - int(b.status);
    case MaintTicketSort::category:
        return keys.compare(MaintVocabulary::label(a.category), MaintVocabulary::label(b.category));
    case MaintTicketSort::due:
        return maintSign(double(a.dueDate.value_or(kNoDueDay).compare(b.dueDate.value_or(kNoDueDay))));
    case MaintTicketSort::effort:
        return maintSign(a.estimatedHours - b.estimatedHours);
    case MaintTicketSort::budget:
        return maintSign(double((a.estimatedCost - b.estimatedCost).cents));
    case MaintTicketSort::updated:
        return maintSign(a.updatedAt - b.updatedAt);
    }
    return 0;
}

/** The local midnight starting `date`, as epoch milliseconds; none when the calendar has no such instant. */
std::optional<qint64> maintStartMs(QDate date)
{
    // Where a change to summer time skips midnight, startOfDay gives the first moment of the day
    // that exists.
    const QDateTime start = date.startOfDay(Qt::LocalTime);
    if (!start.isValid())
        return std::nullopt;
    return start.toMSecsSinceEpoch();
}

/** The year an invoice is filed under: the integer its first four characters read as. */
std::optional<int> maintInvoiceYear(const MaintInvoice &invoice)
{
    bool ok = false;
    // "2024-05-17" reads as 2024. An empty text or one starting with letters gives none, which
    // equals no year, so financials skips that invoice.
    const int year = QStringView(invoice.invoiceDate).left(4).toInt(&ok);
    return ok ? std::optional(year) : std::nullopt;
}

/** A decimal integer of digits only; none for anything else. */
std::optional<int> maintDayPiece(QStringView piece)
{
    for (QChar c : piece) {
        // isDigit also accepts the digits of other scripts; the second test keeps plain 0 to 9. An
        // empty piece passes the loop and is refused by toInt, as is a number too large for an
        // int.
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = piece.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

/** The calendar day a text names, out-of-range months and days carried over; none when it names none. */
std::optional<QDate> maintParseDate(const QString &text)
{
    std::vector<int> numbers;
    // Ten characters cover yyyy-MM-dd, so a time written after the day is cut off. A piece that is
    // no number is dropped rather than fatal here; the count below then decides.
    for (QStringView piece : QStringView(text).left(10).split(u'-', Qt::SkipEmptyParts)) {
        if (const std::optional<int> number = maintDayPiece(piece))
            numbers.push_back(*number);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    // Starting from 1 January keeps addMonths from shortening the day before the days are added.
    // "2024-02-30" goes to 1 February, then 29 days on to 1 March 2024; month 0 is December of the
    // year before.
    const QDate date = QDate(numbers[0], 1, 1).addMonths(numbers[1] - 1).addDays(qint64(numbers[2]) - 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

MaintLogic::MaintTextKeys::MaintTextKeys() : m_collator(QLocale(QLocale::French, QLocale::France))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

// Computes the key at the first request and reads it from the hash afterwards. The reference
// points into m_keys, so it holds only until another text is added or clear() is called.
const QCollatorSortKey &MaintLogic::MaintTextKeys::key(const QString &text)
{
    auto found = m_keys.find(text);
    if (found == m_keys.end())
        found = m_keys.insert(text, m_collator.sortKey(Fmt::foldDiacritics(text)));
    return *found;
}

// Cached by the whole text given, so a ticket whose wording changes adds a new entry and the
// former one stays until clear().
const QString &MaintLogic::MaintTextKeys::folded(const QString &text)
{
    auto found = m_folded.find(text);
    if (found == m_folded.end())
        found = m_folded.insert(text, text.toLower().normalized(QString::NormalizationForm_C));
    return *found;
}

int MaintLogic::MaintTextKeys::compare(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    const int order = key(a).compare(key(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::vector<const MaintTicket *> MaintLogic::visibleTickets(const std::vector<MaintTicket> &tickets,
                                                            MaintTicketFilter filter, const QString &query,
                                                            MaintTicketSort sort, bool ascending, MaintTextKeys &keys)
{
    // The same lower-casing and normalization as folded(), so an accented letter typed as one
    // character matches one stored as letter plus combining accent.
    const QString needle = query.trimmed().toLower().normalized(QString::NormalizationForm_C);
    std::vector<const MaintTicket *> kept;
    kept.reserve(tickets.size());
    const bool byCategory = sort == MaintTicketSort::category;
    for (const MaintTicket &ticket : tickets) {
        // Without a status in the filter, done tickets are left out; they show when the filter
        // asks for that status.
        const bool passes = filter.status ? ticket.status == *filter.status : ticket.status != MaintStatus::done;
        if (passes && (needle.isEmpty() || keys.folded(maintSearchSource(ticket)).contains(needle))) {
            kept.push_back(&ticket);
            // Every key made now: the sort below only reads them, so their addresses hold.
            (void)keys.key(ticket.title);
            if (byCategory)
                (void)keys.key(MaintVocabulary::label(ticket.category));
        }
    }
    // Holds the key pointers beside the ticket, so that a comparison needs no hash lookup when
    // sorting by title or category, nor for the title tie-break.
    struct Row
    {
        const MaintTicket *ticket;
        const QCollatorSortKey *title;
        const QCollatorSortKey *category;
    };
    std::vector<Row> rows;
    rows.reserve(kept.size());
    // These lookups find the entries made in the loop above and insert nothing. Adding a text
    // between here and the end of the sort could move the keys and leave the pointers dangling.
    for (const MaintTicket *ticket : kept)
        rows.push_back({ticket, &keys.key(ticket->title),
                        byCategory ? &keys.key(MaintVocabulary::label(ticket->category)) : nullptr});
    const auto sign = [](int order) { return order < 0 ? -1 : order > 0 ? 1 : 0; };
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        const int order = sort == MaintTicketSort::title ? sign(a.title->compare(*b.title))
                        : byCategory                     ? sign(a.category->compare(*b.category))
                                                         : maintCompare(*a.ticket, *b.ticket, sort, keys);
        // The direction flips the comparison instead of reversing the finished list. Tickets with
        // equal keys therefore fall through to the title, which stays A to Z even in a descending
        // sort.
        if (order != 0)
            return ascending ? order < 0 : order > 0;
        return a.title->compare(*b.title) < 0;
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        kept[i] = rows[i].ticket;
    return kept;
}

std::optional<int> MaintLogic::dueDays(const std::optional<QString> &dueDate, const QDateTime &now)
{
    if (!dueDate || !now.isValid())
        return std::nullopt;
    const std::optional<QDate> due = maintParseDate(*dueDate);
    if (!due)
        return std::nullopt;
    // The due day counts until its last second has begun: a second later it is the next day.
    // Calendar days, not 86,400 s: a change to or from summer time moves no count.
    const QDate today = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch() + 1000, Qt::LocalTime).date();
    // With a due day of 10 June, noon that day gives 0 + 1 = 1. At 23:59:59 the added second makes
    // today 11 June, so -1 + 1 = 0.
    return int(today.daysTo(*due)) + 1;
}

MaintLogic::Financials MaintLogic::financials(const MaintSnapshot &snapshot, int year)
{
    Financials money;
    QSet<QString> covered;
    QHash<QString, MaintMoney> byTicket;
    // Both arrays are indexed by the integer value of their enum, so they must grow with it: a
    // value past the end would write outside the array.
    std::array<MaintMoney, 10> categories{};
    std::array<MaintMoney, 6> families{};
    MaintMoney invoicesTotal;
    for (const MaintInvoice &invoice : snapshot.invoices) {
        if (maintInvoiceYear(invoice) != year)
            continue;
        money.invoices.push_back(invoice);
        invoicesTotal += invoice.amount;
        categories[std::size_t(invoice.category)] += invoice.amount;
        families[std::size_t(invoice.family)] += invoice.amount;
        // Only invoices that passed the year test get here, so an intervention of this year billed
        // in another year is not covered and its own cost still counts.
        if (invoice.eventId)
            covered.insert(*invoice.eventId);
        if (invoice.ticketId)
            byTicket[*invoice.ticketId] += invoice.amount;
    }
    // The year's bounds once, in local time: comparing times is far cheaper than a conversion per intervention.
    const std::optional<qint64> start = maintStartMs(QDate(year, 1, 1));
    const std::optional<qint64> end = maintStartMs(QDate(year + 1, 1, 1));
    MaintMoney eventsTotal;
    if (start && end) {
        for (const MaintEvent &event : snapshot.events) {
            // The end is excluded, so an intervention at midnight on 1 January belongs to the new
            // year alone. A covered one is skipped because its invoice is already in the total;
            // counting both would double the expense.
            if (!(event.performedAt >= double(*start) && event.performedAt < double(*end)) || covered.contains(event.id))
                continue;
            eventsTotal += event.cost;
            categories[std::size_t(event.category)] += event.cost;
        }
    }
    // Interventions are spread over the categories one by one, but as a family they all count as
    // maintenance. This keeps the family totals adding up to the amount spent.
    families[std::size_t(MaintExpenseFamily::maintenance)] += eventsTotal;
    money.spent = invoicesTotal + eventsTotal;
    for (const MaintBudget &budget : snapshot.budgets) {
        // The first budget found for the year wins; later ones for the same year are ignored.
        if (budget.year == year) {
            money.budget = budget.amount;
            break;
        }
    }
    MaintMoney openNeed;
    for (const MaintTicket &ticket : snapshot.tickets) {
        if (ticket.status == MaintStatus::done)
            continue;
        // byTicket holds this year's invoices; a ticket without one yields 0 and keeps its whole
        // estimate. A ticket estimated at 500 € and invoiced 600 € gives -100 €, which is dropped
        // so that it does not hide what others still need.
        const MaintMoney need = ticket.estimatedCost - byTicket.value(ticket.id);
        if (need > MaintMoney())
            openNeed += need;
    }
    money.remaining = money.budget - money.spent;
    money.forecast = money.spent + openNeed;
    for (MaintCategory category : MaintVocabulary::allCases<MaintCategory>()) {
        if (const MaintMoney value = categories[std::size_t(category)]; value > MaintMoney())
            money.byCategory.push_back({category, value});
    }
    // The list was filled in the order of allCases, and the stable sort keeps that order between
    // equal amounts.
    std::stable_sort(money.byCategory.begin(), money.byCategory.end(),
                     [](const CategoryValue &a, const CategoryValue &b) { return a.value > b.value; });
    for (MaintExpenseFamily family : MaintVocabulary::allCases<MaintExpenseFamily>()) {
        MaintMoney budget;
        for (const MaintBudgetLine &line : snapshot.budgetLines) {
            if (line.year == year && line.family == family) {
                budget = line.amount;
                break;
            }
        }
        // Added even when both amounts are 0, unlike the categories, so each family keeps its row.
        money.byFamily.push_back({family, budget, families[std::size_t(family)]});
    }
    return money;
}

MaintMoney MaintLogic::invoiced(const MaintTicket &ticket, const std::vector<MaintInvoice> &invoices)
{
    MaintMoney total;
    for (const MaintInvoice &invoice : invoices) {
        // ticketId is optional: an invoice tied to no ticket compares unequal to any id, even an
        // empty one.
        if (invoice.ticketId == ticket.id)
            total += invoice.amount;
    }
    return total;
}

int MaintLogic::completion(const MaintSnapshot &snapshot)
{
    if (snapshot.tickets.empty())
        return 0;
    const auto done = std::count_if(snapshot.tickets.begin(), snapshot.tickets.end(),
                                    [](const MaintTicket &ticket) { return ticket.status == MaintStatus::done; });
    // One ticket done out of eight is 12.5, which rounds to 13. The early return above keeps the
    // division away from zero.
    return int(std::round(double(done) * 100.0 / double(snapshot.tickets.size())));
}

double MaintLogic::remainingHours(const MaintSnapshot &snapshot)
{
    double hours = 0;
    for (const MaintTicket &ticket : snapshot.tickets) {
        // Worked out per ticket, so an overrun does not eat into other work: 5 h estimated with 8
        // h spent adds nothing, rather than -3 h.
        const double left = ticket.estimatedHours - ticket.actualHours;
        if (ticket.status != MaintStatus::done && left > 0)
            hours += left;
    }
    return hours;
}

MaintMoney MaintLogic::requiredBudget(const MaintSnapshot &snapshot)
{
    // Totals the invoices by ticket in one pass, instead of walking the whole list again for each
    // ticket as calling invoiced() would.
    QHash<QString, MaintMoney> byTicket;
    for (const MaintInvoice &invoice : snapshot.invoices) {
        if (invoice.ticketId)
            byTicket[*invoice.ticketId] += invoice.amount;
    }
    MaintMoney need;
    for (const MaintTicket &ticket : snapshot.tickets) {
        const MaintMoney left = ticket.estimatedCost - byTicket.value(ticket.id);
        if (ticket.status != MaintStatus::done && left > MaintMoney())
            need += left;
    }
    return need;
}

std::optional<QDateTime> MaintLogic::parseDay(const QString &text)
{
    const std::optional<QDate> date = maintParseDate(text);
    if (!date)
        return std::nullopt;
    const QDateTime start = date->startOfDay(Qt::LocalTime);
    if (!start.isValid())
        return std::nullopt;
    return start;
}

QString MaintLogic::dayString(const QDateTime &instant)
{
    // Converted to local time first: an instant given in UTC late in the evening may already be
    // the next day for the user.
    const QDate date = instant.isValid() ? instant.toLocalTime().date() : QDate();
    if (!date.isValid())
        return u"1970-01-01"_s;
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

MaintStatus MaintLogic::nextStatus(MaintStatus status)
{
    switch (status) {
    case MaintStatus::backlog:
        return MaintStatus::planned;
    case MaintStatus::planned:
        return MaintStatus::inProgress;
    case MaintStatus::inProgress:
        return MaintStatus::done;
    case MaintStatus::done:
        // Leaves the switch for the return below, which starts the cycle again at backlog.
        break;
    }
    return MaintStatus::backlog;
}
