/*
 * Turns the store's maintenance log into a filtered, searched and sorted list of rows, with counts
 * and a single inline editor beside it. The rows are pointers into the log the store holds, so
 * they are built again at each snapshot or vessel change, as well as when the filter, search or
 * sort changes. Row texts are made on request from those pointers. Edits look the ticket up by id,
 * drop values that change nothing and hand the rest to the store's coroutines without waiting.
 * Their result comes back through the store's snapshot signal, which closes the editor if its
 * ticket is gone and then rebuilds the rows.
 */
#include "Maintenance/MaintTicketsModel.h"

#include "Core/Async.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintStore.h"
#include "Design/PLSizeClass.h"

#include <QtCore/QSettings>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Open means any status but done, so a ticket already being worked on still counts. The "all"
// chip, the counts line and the open indicator share this rule and must agree.
int openCount(const MaintSnapshot &log)
{
    return int(std::count_if(log.tickets.begin(), log.tickets.end(),
                             [](const MaintTicket &t) { return t.status != MaintStatus::done; }));
}

// The gate for the field words an editor may carry. Since nothing else gets into m_inline, code
// that has ruled out "due" and "effort" may take the field to be "budget".
bool isField(const QString &field)
{
    return field == u"due" || field == u"effort" || field == u"budget";
}

} // namespace

MaintTicketListModel::MaintTicketListModel(MaintStore &store, Clock &clock, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_clock(clock)
{
    // The direction is read only along with a sort word that is known. With none stored, or one
    // that no longer reads, both members keep their defaults: priority, descending.
    QSettings settings;
    if (auto key = MaintVocabulary::from<MaintTicketSort>(settings.value(kSortKey).toString())) {
        m_sort = *key;
        m_ascending = settings.value(kAscendingKey, false).toBool();
    }
    // With `this` as the context object, Qt drops both connections when the model is destroyed, so
    // a longer-lived store never calls into a dead tab.
    connect(&m_store, &MaintStore::snapshotChanged, this, &MaintTicketListModel::snapshotChanged);
    connect(&m_store, &MaintStore::vesselIdChanged, this, [this] {
        // Another vessel's log: an editor open on this one closes unsaved, its texts' keys go.
        setInline(std::nullopt);
        // Cleared before the rebuild below, which passes m_keys on to the search and sort and
        // would otherwise work with the previous vessel's entries.
        m_keys.clear();
        snapshotChanged();
    });
    // The store may already hold a log when the tab is made, and no signal would then announce it.
    rebuild();
}

int MaintTicketListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: the rows sit under the invalid root index, and a row has no children of its
    // own.
    return parent.isValid() ? 0 : int(m_visible.size());
}

QHash<int, QByteArray> MaintTicketListModel::roleNames() const
{
    return {
        {IdRole, "ticketId"},
        {TitleRole, "title"},
        {DescriptionRole, "descriptionLine"},
        {CardDescriptionRole, "cardDescription"},
        {PriorityRole, "priority"},
        {PriorityLabelRole, "priorityLabel"},
        {StatusRole, "status"},
        {StatusLabelRole, "statusLabel"},
        {CategoryRole, "category"},
        {CategoryLabelRole, "categoryLabel"},
        {CategoryImageRole, "categoryImage"},
        {DueTextRole, "dueText"},
        {OverdueRole, "overdue"},
        {EffortTextRole, "effortText"},
        {CardEffortTextRole, "cardEffortText"},
        {BudgetTextRole, "budgetText"},
        {SpentTextRole, "spentText"},
        {CardMoneyTextRole, "cardMoneyText"},
        {ItemsTextRole, "itemsText"},
        {ItemsReadyRole, "itemsReady"},
        {NextStatusTextRole, "nextStatusText"},
    };
}

QVariant MaintTicketListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, which ticketAt answers with null, so such a request ends in an
    // empty QVariant.
    const MaintTicket *ticket = ticketAt(index.row());
    if (!ticket)
        return {};
    const MaintTicket &t = *ticket;
    // Kept as a function so that the invoices are gone through only for the two money roles, not
    // for each role the view reads.
    auto spent = [&] { return MaintLogic::invoiced(t, m_store.data().invoices); };
    auto hours = [&](const QString &none) {
        return t.estimatedHours > 0 ? QString(MaintFormat::number(t.estimatedHours, 1) + u" h") : none;
    };
    switch (role) {
    case IdRole:
        return t.id;
    case TitleRole:
        return t.title;
    case DescriptionRole:
        return t.description.isEmpty() ? QStringLiteral("Aucune description renseignée") : t.description;
    case CardDescriptionRole:
        return t.description;
    case PriorityRole:
        return MaintVocabulary::rawValue(t.priority);
    case PriorityLabelRole:
        return MaintVocabulary::label(t.priority);
    case StatusRole:
        return MaintVocabulary::rawValue(t.status);
    case StatusLabelRole:
        return MaintVocabulary::label(t.status);
    case CategoryRole:
        return MaintVocabulary::rawValue(t.category);
    case CategoryLabelRole:
        return MaintVocabulary::label(t.category);
    case CategoryImageRole:
        return MaintVocabulary::systemImage(t.category);
    case DueTextRole:
        return t.dueDate ? MaintFormat::shortDate(*t.dueDate) : QStringLiteral("Sans échéance");
    case OverdueRole: {
        // A finished ticket is never late, however old its due day.
        if (t.status == MaintStatus::done)
            return false;
        const std::optional<int> days = MaintLogic::dueDays(t.dueDate, m_clock.now());
        // Without a day count there is nothing to be late for. Due today gives 0 and is not
        // overdue; due yesterday gives -1 and is.
        return days && *days < 0;
    }
    case EffortTextRole:
        return hours(QStringLiteral("À estimer"));
    case CardEffortTextRole:
        return hours(QStringLiteral("Temps à estimer"));
    case BudgetTextRole:
        return MaintFormat::euroWhole(t.estimatedCost);
    case SpentTextRole: {
        const MaintMoney value = spent();
        return value > MaintMoney() ? QString(MaintFormat::euro(value) + u" engagé") : QString();
    }
    case CardMoneyTextRole: {
        const MaintMoney value = spent();
        // The card has one money line: the invoiced sum once it is above zero, the estimate until
        // then.
        return value > MaintMoney() ? QString(MaintFormat::euro(value) + u" engagé")
                                    : QString(MaintFormat::euroWhole(t.estimatedCost) + u" estimé");
    }
    case ItemsTextRole: {
        if (t.requiredItems.empty())
            return QString();
        // Three items with one acquired leave 2 missing, "2 articles à acheter"; one missing takes
        // the singular, and none missing reads as ready.
        const auto missing = std::count_if(t.requiredItems.begin(), t.requiredItems.end(),
                                           [](const MaintRequiredItem &item) { return !item.acquired; });
                if (missing == 0)
            return QStringLiteral("Matériel prêt");
        return QString(QString::number(missing) + (missing == 1 ? u" article à acheter" : u" articles à acheter"));
    }
    case ItemsReadyRole:
        // True for a ticket without required items too, since all_of holds on an empty range;
        // ItemsTextRole is the one that tells the two cases apart.
        return std::all_of(t.requiredItems.begin(), t.requiredItems.end(),
                           [](const MaintRequiredItem &item) { return item.acquired; });
    case NextStatusTextRole:
        return QString(u"Passer à « " + MaintVocabulary::label(MaintLogic::nextStatus(t.status)) + u" »");
    default:
        return {};
    }
}

QList<MaintSortOption> MaintTicketListModel::sortOptions()
{
    QList<MaintSortOption> options;
    for (MaintTicketSort key : MaintVocabulary::allCases<MaintTicketSort>())
        options.append({.key = MaintVocabulary::rawValue(key), .label = MaintVocabulary::label(key)});
    return options;
}

QString MaintTicketListModel::filter() const
{
    return m_filter.status ? MaintVocabulary::rawValue(*m_filter.status) : QStringLiteral("all");
}

void MaintTicketListModel::setFilter(const QString &key)
{
    // A filter without a status stands for "all", which is also how filter() reads it back. An
    // unknown word returns before m_filter is touched, so the current choice stays.
    MaintTicketFilter filter;
    if (key != u"all") {
        const std::optional<MaintStatus> status = MaintVocabulary::from<MaintStatus>(key);
        if (!status)
            return;
        filter = MaintTicketFilter::of(*status);
    }
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
    rebuild();
}

void MaintTicketListModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    rebuild();
}

QList<MaintFilterChip> MaintTicketListModel::filterChips() const
{
    const std::vector<MaintTicket> &tickets = m_store.data().tickets;
    QList<MaintFilterChip> chips;
    chips.append({.key = u"all"_s, .label = u"Tous"_s, .count = openCount(m_store.data())});
    for (MaintStatus status : MaintVocabulary::allCases<MaintStatus>()) {
        // Counted over the whole log, not the visible rows, so typing a search or picking a chip
        // leaves the numbers as they are.
        const auto count = std::count_if(tickets.begin(), tickets.end(), [&](const MaintTicket &t) { return t.status == status; });
        chips.append({.key = MaintVocabulary::rawValue(status), .label = MaintVocabulary::label(status), .count = int(count)});
    }
    return chips;
}

QString MaintTicketListModel::countsText() const
{
    const MaintSnapshot &log = m_store.data();
    const int open = openCount(log);
    // Closed is the remainder: 12 tickets with 5 open give "5 ouverts · 7 clôturés".
    return QString(QString::number(open) + u" ouverts · " + QString::number(int(log.tickets.size()) - open) + u" clôturés");
}

QString MaintTicketListModel::openTickets() const
{
    return QString::number(openCount(m_store.data()));
}

QString MaintTicketListModel::completion() const
{
    return QString::number(MaintLogic::completion(m_store.data()));
}

QString MaintTicketListModel::remainingHours() const
{
    return MaintFormat::number(MaintLogic::remainingHours(m_store.data()), 1);
}

QString MaintTicketListModel::requiredBudget() const
{
    return MaintFormat::euroWhole(MaintLogic::requiredBudget(m_store.data()));
}

void MaintTicketListModel::setAvailableWidth(double width)
{
    if (width == m_width)
        return;
    // The layout class is taken before and after the width is stored, and the signal goes out only
    // when it flips. A resize within one class therefore doesn't make the view choose its layout
    // again.
    const bool before = wide();
    m_width = width;
    if (wide() != before)
        Q_EMIT wideChanged();
}

bool MaintTicketListModel::wide() const
{
    return PLSizeClass::regular(m_width);
}

void MaintTicketListModel::select(const QString &sortKey)
{
    const std::optional<MaintTicketSort> key = MaintVocabulary::from<MaintTicketSort>(sortKey);
    if (!key)
        return;
    // Choosing "priority" while it is sorted descending turns it ascending; choosing it from
    // another key starts from that key's default direction instead.
    if (*key == m_sort) {
        m_ascending = !m_ascending;
    } else {
        m_sort = *key;
        m_ascending = MaintVocabulary::defaultAscending(*key);
    }
    QSettings settings;
    settings.setValue(kSortKey, MaintVocabulary::rawValue(m_sort));
    settings.setValue(kAscendingKey, m_ascending);
    Q_EMIT sortChanged();
    rebuild();
}

void MaintTicketListModel::reverse()
{
    // Passing the current key always lands in the branch of select() that flips the direction, so
    // saving, signal and rebuild are shared.
    select(sort());
}

const MaintTicket *MaintTicketListModel::ticketAt(int row) const
{
    // The sign is tested before the cast: -1 as size_t would be a huge number. The pointer is good
    // only until the log changes, so don't keep it across a store signal.
    return row >= 0 && std::size_t(row) < m_visible.size() ? m_visible[std::size_t(row)] : nullptr;
}

// Searches the whole log rather than the rows, so a ticket hidden by the filter can still be
// edited and its open editor stays. Returns a copy, which outlives a change of snapshot.
std::optional<MaintTicket> MaintTicketListModel::ticket(const QString &id) const
{
    for (const MaintTicket &t : m_store.data().tickets) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

void MaintTicketListModel::update(const MaintTicket &ticket, const QString &key, JSONValue value)
{
    // Sends a single field. Nothing is changed here: the row keeps its old value until the store
    // announces a new snapshot.
    Async::spawn(m_store.updateTicketInline(ticket, MaintFields{{key, std::move(value)}}));
}

void MaintTicketListModel::setPriority(const QString &ticketId, const QString &priority)
{
    const std::optional<MaintTicket> t = ticket(ticketId);
    const std::optional<MaintPriority> value = MaintVocabulary::from<MaintPriority>(priority);
    // An unknown word, a missing ticket or the present value ends here, before any request.
    if (t && value && *value != t->priority)
        Async::spawn(m_store.reprioritize(*t, *value));
}

void MaintTicketListModel::setStatus(const QString &ticketId, const QString &status)
{
    const std::optional<MaintTicket> t = ticket(ticketId);
    const std::optional<MaintStatus> value = MaintVocabulary::from<MaintStatus>(status);
    if (t && value && *value != t->status)
        update(*t, QStringLiteral("status"), MaintVocabulary::rawValue(*value));
}

void MaintTicketListModel::setCategory(const QString &ticketId, const QString &category)
{
    const std::optional<MaintTicket> t = ticket(ticketId);
    const std::optional<MaintCategory> value = MaintVocabulary::from<MaintCategory>(category);
    if (t && value && *value != t->category)
        update(*t, QStringLiteral("category"), MaintVocabulary::rawValue(*value));
}

void MaintTicketListModel::advance(const QString &ticketId)
{
    if (const std::optional<MaintTicket> t = ticket(ticketId))
        Async::spawn(m_store.advance(*t));
}

void MaintTicketListModel::openInline(const QString &ticketId, const QString &field)
{
    // Words and ids are checked before the editor changes, so a bad call leaves the one already
    // open in place.
    if (isField(field) && ticket(ticketId))
        setInline(std::pair{ticketId, field});
}

void MaintTicketListModel::closeInline()
{
    setInline(std::nullopt);
}

// The one place that changes the open editor. m_inline holds a single ticket and field pair, so
// opening a cell replaces the previous one, and closing when none is open sends no signal.
void MaintTicketListModel::setInline(std::optional<std::pair<QString, QString>> key)
{
    if (key == m_inline)
        return;
    m_inline = std::move(key);
    Q_EMIT inlineChanged();
}

QVariantMap MaintTicketListModel::inlineStart() const
{
    if (!m_inline)
        return {};
    const std::optional<MaintTicket> t = ticket(m_inline->first);
    if (!t)
        return {};
    if (m_inline->second == u"due") {
        // A missing due day and one that does not parse both make the editor start from today.
        const std::optional<QDateTime> day = t->dueDate ? MaintLogic::parseDay(*t->dueDate) : std::nullopt;
        return {{u"day"_s, MaintLogic::dayString(day.value_or(m_clock.now()))}, {u"title"_s, t->title}};
    }
    const double amount = m_inline->second == u"effort" ? t->estimatedHours : t->estimatedCost.euros();
    // Zero starts as an empty field, which commitNumber() reads back as 0, so opening and
    // confirming an unset estimate sends nothing.
    return {{u"text"_s, amount > 0 ? MaintFormat::field(amount) : QString()}, {u"title"_s, t->title}};
}

void MaintTicketListModel::commitDue(const QString &day)
{
    if (!m_inline || m_inline->second != u"due")
        return;
    // Looked up before the editor closes, because setInline() clears the id it needs.
    const std::optional<MaintTicket> t = ticket(m_inline->first);
    setInline(std::nullopt);
    if (!t)
        return;
    // A day that does not read is no day: the editor's picker only ever hands valid ones.
    if (!day.isEmpty() && !MaintLogic::parseDay(day))
        return;
    // An empty day becomes a JSON null, which is how the due day is removed. A ticket without one
    // compares null with null, and nothing is sent.
    const JSONValue value = day.isEmpty() ? JSONValue(nullptr) : JSONValue(day);
    const JSONValue current = t->dueDate ? JSONValue(*t->dueDate) : JSONValue(nullptr);
    if (value != current)
        update(*t, QStringLiteral("dueDate"), value);
}

QString MaintTicketListModel::commitNumber(const QString &text)
{
    if (!m_inline || m_inline->second == u"due")
        return {};
    const std::optional<MaintTicket> t = ticket(m_inline->first);
    // Noted now, as m_inline is already cleared by the time the hours or cost are compared.
    const bool effort = m_inline->second == u"effort";
    if (!t) {
        setInline(std::nullopt);
        return {};
    }
    // Stays 0 for a blank field, so emptying an estimate of 2.5 hours sends 0.
    double value = 0;
    if (!text.trimmed().isEmpty()) {
        const std::optional<double> read = MaintFormat::parse(text);
        if (!read)
            return kUnreadableText;
        value = *read;
    }
    if (!effort) {
        // An amount is kept to the cent, as every amount of the log is.
        const std::optional<MaintMoney> cost = MaintMoney::fromEuros(value);
        // A number that can't be held as an amount is treated like unreadable text: this return
        // comes before setInline(), so the editor stays open with what was typed.
        if (!cost)
            return kUnreadableText;
        setInline(std::nullopt);
        if (*cost != t->estimatedCost)
            update(*t, QStringLiteral("estimatedCost"), cost->euros());
        return {};
    }
    setInline(std::nullopt);
    // Hours are compared and sent as read, without the rounding to cents that amounts get.
    if (value != t->estimatedHours)
        update(*t, QStringLiteral("estimatedHours"), value);
    return {};
}

// Run for each new snapshot, since the old row pointers no longer count once the log has changed.
void MaintTicketListModel::snapshotChanged()
{
    // The editor's ticket deleted: it closes without saving.
    if (m_inline && !ticket(m_inline->first))
        setInline(std::nullopt);
    rebuild();
    // Sent only from here: the counts and indicators depend on the log alone, not on the filter,
    // search or sort.
    Q_EMIT summaryChanged();
}

void MaintTicketListModel::rebuild()
{
    // Remembered to tell whether the count really changed: a new sort of 8 tickets resets the rows
    // but sends no countChanged.
    const int before = int(m_visible.size());
    // A full reset rather than row moves. The swap of m_visible must stay between begin and end,
    // so that views drop their old indexes before reading the new rows.
    beginResetModel();
    m_visible = MaintLogic::visibleTickets(m_store.data().tickets, m_filter, m_query, m_sort, m_ascending, m_keys);
    endResetModel();
    if (int(m_visible.size()) != before)
        Q_EMIT countChanged();
}
