/*
 * Flattens the maintenance log held by the store into the rows of the shopping tab, and turns
 * ticks, additions, edits and deletions into writes on that store. Rows hold only indices into the
 * snapshot, so each snapshotChanged composes the listing again from the start. A tap changes
 * nothing in the log here: the store alters its snapshot once the server has accepted the write,
 * and the rebuild that follows shows the result. The coroutines waiting for such a write keep a
 * QPointer to their object and look at it afterwards, since a sheet can be gone by then.
 */
#include "Maintenance/MaintShopping.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Maintenance/MaintFormRules.h"
#include "Maintenance/MaintStore.h"

#include <QtCore/QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;
using MaintShoppingRules::Entry;

// ---- MaintShoppingRules ----

MaintShoppingRules::Listing MaintShoppingRules::compose(const MaintSnapshot &log, bool showBought)
{
    Listing listing;
    // Appends the lines with the given bought flag and returns how many were added. Both halves go
    // through it, which is what keeps their order the same.
    const auto collect = [&](bool bought) {
        const size_t from = listing.entries.size();
        for (size_t t = 0; t < log.tickets.size(); ++t) {
            const auto &items = log.tickets[t].requiredItems;
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i].acquired == bought)
                    listing.entries.push_back({Entry::Kind::ticketItem, static_cast<int>(t), static_cast<int>(i), bought});
            }
        }
        for (size_t s = 0; s < log.shoppingItems.size(); ++s) {
            if (log.shoppingItems[s].acquired == bought)
                listing.entries.push_back({Entry::Kind::freeItem, -1, static_cast<int>(s), bought});
        }
        // Only this half is marked. With three lines to buy and the caption at index 3, the bought
        // half starts at 4, so two bought lines get first on 4 and last on 5. A lone line gets
        // both marks; an empty half is skipped, as entries[from] would not exist.
        const size_t count = listing.entries.size() - from;
        if (count > 0) {
            listing.entries[from].first = true;
            listing.entries.back().last = true;
        }
        return static_cast<int>(count);
    };
    listing.toBuy = collect(false);
    if (showBought) {
        // The caption goes in before anyone knows whether something follows it. When nothing was
        // collected it is still the last entry, so pop_back removes exactly it.
        listing.entries.push_back({Entry::Kind::boughtTitle, -1, -1, true});
        listing.bought = collect(true);
        if (listing.bought == 0)
            listing.entries.pop_back();
    } else {
        // Hidden lines are still counted: toggleTitle() shows the number, and emptyText() needs it
        // to tell an empty list from a finished one.
        for (const MaintTicket &ticket : log.tickets)
            listing.bought += static_cast<int>(std::count_if(ticket.requiredItems.begin(), ticket.requiredItems.end(),
                                                             [](const MaintRequiredItem &i) { return i.acquired; }));
        listing.bought += static_cast<int>(std::count_if(log.shoppingItems.begin(), log.shoppingItems.end(),
                                                         [](const MaintShoppingItem &i) { return i.acquired; }));
    }
    return listing;
}

QString MaintShoppingRules::trimSpaces(const QString &text)
{
    // The tab is named apart because Unicode files it under control characters, not space
    // separators. Line breaks match neither test, unlike with QString::trimmed().
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    // A tab, "Vis M6" and a space make 8 characters: begin stops at 1, end at 7, and mid(1, 6)
    // gives "Vis M6". For blanks alone begin meets end and the result is empty.
    return text.mid(begin, end - begin);
}

// ---- MaintShoppingListModel ----

MaintShoppingListModel::MaintShoppingListModel(MaintStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    m_listing = MaintShoppingRules::compose(store.data(), m_showAcquired);
    connect(&store, &MaintStore::snapshotChanged, this, &MaintShoppingListModel::rebuild);
    // canAdd() depends on the store's busy flag, so a change of that flag has to reach the form's
    // bindings too.
    connect(&store, &MaintStore::busyChanged, this, &MaintShoppingListModel::formChanged);
}

// A full reset, because after any change of the log an old index may point at another record.
// listChanged comes last, so the counts read on it belong to the new listing.
void MaintShoppingListModel::rebuild()
{
    beginResetModel();
    m_listing = MaintShoppingRules::compose(m_store.data(), m_showAcquired);
    endResetModel();
    Q_EMIT listChanged();
}

int MaintShoppingListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_listing.entries.size());
}

// The pointer leads into m_listing and holds only until the next rebuild; null for a row out of
// range.
const Entry *MaintShoppingListModel::entryAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_listing.entries.size()))
        return nullptr;
    return &m_listing.entries[static_cast<size_t>(row)];
}

// Built from ids and not from the row, which may move while a write runs. Material carries its
// ticket's id as well; the caption has an empty key.
QString MaintShoppingListModel::pendingKey(const Entry &entry, const MaintSnapshot &log)
{
    if (entry.kind == Entry::Kind::ticketItem) {
        const MaintTicket &ticket = log.tickets[static_cast<size_t>(entry.ticket)];
        return u"item:"_s + ticket.id + u':' + ticket.requiredItems[static_cast<size_t>(entry.item)].id;
    }
    if (entry.kind == Entry::Kind::freeItem)
        return u"free:"_s + log.shoppingItems[static_cast<size_t>(entry.item)].id;
    return {};
}

QVariant MaintShoppingListModel::data(const QModelIndex &index, int role) const
{
    const Entry *entry = entryAt(index.row());
    if (!index.isValid() || !entry)
        return {};
    const MaintSnapshot &log = m_store.data();
    if (entry->kind == Entry::Kind::boughtTitle) {
        switch (role) {
        case KindRole:
            return u"boughtTitle"_s;
        case NameRole:
            return u"Déjà achetés"_s;
        default:
            return {};
        }
    }
    const bool isTicket = entry->kind == Entry::Kind::ticketItem;
    // Exactly one of material and free is set, according to isTicket, so each role has to test
    // isTicket before it reads either.
    const MaintTicket *ticket = isTicket ? &log.tickets[static_cast<size_t>(entry->ticket)] : nullptr;
    const MaintRequiredItem *material = isTicket ? &ticket->requiredItems[static_cast<size_t>(entry->item)] : nullptr;
    const MaintShoppingItem *free = isTicket ? nullptr : &log.shoppingItems[static_cast<size_t>(entry->item)];
    const QString &name = isTicket ? material->name : free->name;
    const bool acquired = isTicket ? material->acquired : free->acquired;
    switch (role) {
    case KindRole:
        return isTicket ? u"ticket"_s : u"free"_s;
    case KeyRole:
        return isTicket ? material->id : free->id;
    case NameRole:
        return name;
    case NoteRole:
        return isTicket ? QString() : free->note;
    case TicketLineRole: {
        if (isTicket)
            return QString(u"Ticket · "_s + ticket->title);
        // A free item names its ticket only while it is still to buy. A linked ticket that the log
        // does not hold shows as a dash.
        if (!free->ticketId || free->acquired)
            return QString();
        const auto linked = std::find_if(log.tickets.begin(), log.tickets.end(),
                                         [&](const MaintTicket &t) { return t.id == *free->ticketId; });
        return QString(u"Ticket · "_s + (linked != log.tickets.end() ? linked->title : u"—"_s));
    }
    case AcquiredRole:
        return acquired;
    case LinkRole: {
        const QString &link = isTicket ? material->purchaseUrl : free->purchaseUrl;
        return !acquired && MaintFormRules::webLink(link) ? MaintFormRules::trimBlanks(link) : QString();
    }
    case PendingRole:
        // value() reads without inserting, so asking about a row leaves no entry behind in
        // m_pending.
        return m_pending.value(pendingKey(*entry, log)) > 0;
    case CheckLabelRole:
        return QString((acquired ? u"Remettre à acheter : "_s : u"Marquer acheté : "_s) + name);
    case FirstRole:
        return entry->first;
    case LastRole:
        return entry->last;
    case EditableRole:
        return !isTicket;
    default:
        return {};
    }
}

QHash<int, QByteArray> MaintShoppingListModel::roleNames() const
{
    return {{KindRole, "kind"},       {KeyRole, "key"},         {NameRole, "name"},
            {NoteRole, "note"},       {TicketLineRole, "ticketLine"}, {AcquiredRole, "acquired"},
            {LinkRole, "link"},       {PendingRole, "pending"}, {CheckLabelRole, "checkLabel"},
            {FirstRole, "first"},     {LastRole, "last"},       {EditableRole, "editable"}};
}

void MaintShoppingListModel::setShowAcquired(bool show)
{
    if (show == m_showAcquired)
        return;
    m_showAcquired = show;
    // rebuild() emits listChanged, which also announces the new flag.
    rebuild();
}

QString MaintShoppingListModel::countLine() const
{
    return Fmt::count(m_listing.toBuy, u"article à acheter"_s, u"articles à acheter"_s)
           + u" · matériel des tickets et achats libres réunis."_s;
}

QString MaintShoppingListModel::toggleTitle() const
{
    return (m_showAcquired ? u"Masquer les achetés ("_s : u"Afficher les achetés ("_s)
           + QString::number(m_listing.bought) + u')';
}

QString MaintShoppingListModel::emptyText() const
{
    if (m_listing.toBuy > 0)
        return {};
    return m_listing.bought == 0 ? u"La liste des achats est vide."_s : u"Tout est acheté. 🎉"_s;
}

void MaintShoppingListModel::setName(const QString &text)
{
    if (text == m_name)
        return;
    m_name = text;
    Q_EMIT formChanged();
}

void MaintShoppingListModel::setNote(const QString &text)
{
    if (text == m_note)
        return;
    m_note = text;
    Q_EMIT formChanged();
}

void MaintShoppingListModel::setPurchaseUrl(const QString &text)
{
    if (text == m_purchaseUrl)
        return;
    m_purchaseUrl = text;
    Q_EMIT formChanged();
}

void MaintShoppingListModel::setTicketId(const QString &id)
{
    if (id == m_ticketId)
        return;
    m_ticketId = id;
    Q_EMIT formChanged();
}

// Adding marks the store busy, which blocks a second add from the same card until the first has
// ended. A name of blanks only counts as none.
bool MaintShoppingListModel::canAdd() const
{
    return !m_store.busy() && !MaintShoppingRules::trimSpaces(m_name).isEmpty();
}

QVariantList MaintShoppingListModel::ticketChoices() const
{
    // The empty id stands for "no ticket"; add() turns it into an absent value.
    QVariantList list{QVariantMap{{u"id"_s, QString()}, {u"title"_s, u"Aucun ticket"_s}}};
    for (const MaintTicket &ticket : m_store.data().tickets)
        list.append(QVariantMap{{u"id"_s, ticket.id}, {u"title"_s, ticket.title}});
    return list;
}

void MaintShoppingListModel::toggle(int row)
{
    const Entry *entry = entryAt(row);
    if (!entry || entry->kind == Entry::Kind::boughtTitle)
        return;
    const MaintSnapshot &log = m_store.data();
    const QString key = pendingKey(*entry, log);
    if (entry->kind == Entry::Kind::ticketItem) {
        const MaintTicket &ticket = log.tickets[static_cast<size_t>(entry->ticket)];
        const MaintRequiredItem &item = ticket.requiredItems[static_cast<size_t>(entry->item)];
        // The store takes the ticket and the item by value, so its copies outlive the snapshot
        // these references point into.
        Async::spawn(track(key, m_store.setRequiredItem(ticket, item, !item.acquired)));
    } else {
        const MaintShoppingItem &item = log.shoppingItems[static_cast<size_t>(entry->item)];
        Async::spawn(track(key, m_store.updateShoppingItem(item, {{u"acquired"_s, JSONValue(!item.acquired)}})));
    }
}

QCoro::Task<> MaintShoppingListModel::track(QString key, QCoro::Task<> write)
{
    QPointer<MaintShoppingListModel> self(this);
    // Looks the rows up by key at each call, since the list may have been rebuilt between the two.
    // A deleted item matches no row and signals nothing.
    const auto changed = [this, &key] {
        for (int row = 0; row < rowCount(); ++row) {
            if (pendingKey(m_listing.entries[static_cast<size_t>(row)], m_store.data()) == key)
                Q_EMIT dataChanged(index(row), index(row), {PendingRole});
        }
    };
    // Counts rather than flags: two quick taps make 2, the first reply leaves 1 and the row stays
    // pending, the second brings 0 and the key is removed.
    ++m_pending[key];
    changed();
    co_await std::move(write);
    if (!self)
        co_return;
    if (--m_pending[key] <= 0)
        m_pending.remove(key);
    // The store's snapshot change rebuilt the rows while this write was still counted, so the
    // pending mark needs its own signal to go away.
    changed();
}

void MaintShoppingListModel::edit(int row)
{
    const Entry *entry = entryAt(row);
    if (entry && entry->kind == Entry::Kind::freeItem)
        Q_EMIT editRequested(m_store.data().shoppingItems[static_cast<size_t>(entry->item)].id);
}

void MaintShoppingListModel::remove(int row)
{
    const Entry *entry = entryAt(row);
    if (!entry || entry->kind != Entry::Kind::freeItem)
        return;
    const QString id = m_store.data().shoppingItems[static_cast<size_t>(entry->item)].id;
    // The key must equal the one pendingKey() makes for a free item, or the row would not show as
    // pending.
    Async::spawn(track(u"free:"_s + id, m_store.deleteShoppingItem(id)));
}

void MaintShoppingListModel::openLink(int row)
{
    // Goes through LinkRole so that only a link the row offers can open: a bought item, the
    // caption or a row out of range gives an empty text.
    const QString link = data(index(row), LinkRole).toString();
    if (!link.isEmpty())
        MaintViews::openLink(link);
}

void MaintShoppingListModel::add()
{
    if (!canAdd())
        return;
    const QString name = MaintShoppingRules::trimSpaces(m_name);
    const std::optional<QString> ticket = m_ticketId.isEmpty() ? std::nullopt : std::optional(m_ticketId);
    Async::spawn(runAdd(m_store.addShoppingItem(name, MaintShoppingRules::trimSpaces(m_note),
                                                MaintShoppingRules::trimSpaces(m_purchaseUrl), ticket)));
}

QCoro::Task<> MaintShoppingListModel::runAdd(QCoro::Task<bool> adding)
{
    QPointer<MaintShoppingListModel> self(this);
    const bool added = co_await std::move(adding);
    // After a failed add the card keeps its texts, ready for another try.
    if (!self || !added)
        co_return;
    m_name.clear();
    m_note.clear();
    m_purchaseUrl.clear();
    m_ticketId.clear();
    Q_EMIT formChanged();
}

void MaintShoppingListModel::resetView()
{
    m_name.clear();
    m_note.clear();
    m_purchaseUrl.clear();
    m_ticketId.clear();
    Q_EMIT formChanged();
    // Rebuilds only if the bought items were showing.
    setShowAcquired(false);
}

// ---- MaintShoppingEditFormModel ----

MaintShoppingEditFormModel::MaintShoppingEditFormModel(MaintStore &store, MaintShoppingItem item, QObject *parent)
    : MaintFormModel(store, true, {{}, {}, u"Modifier l’article"_s, u"Enregistrer"_s}, parent)
    , m_item(std::move(item))
    , m_name(m_item.name)
    , m_note(m_item.note)
    , m_purchaseUrl(m_item.purchaseUrl)
    , m_ticketId(m_item.ticketId.value_or(QString()))
{
    // Made once, at opening: a ticket that arrives later is not offered in this sheet.
    m_choices.append(QVariantMap{{u"id"_s, QString()}, {u"title"_s, u"Aucun ticket"_s}});
    for (const MaintTicket &ticket : store.data().tickets)
        m_choices.append(QVariantMap{{u"id"_s, ticket.id}, {u"title"_s, ticket.title}});
}

bool MaintShoppingEditFormModel::canSave() const
{
    // Trimmed the same way as in fields(), so a name that passes here is not sent empty.
    return !MaintFormRules::trimBlanks(m_name).isEmpty();
}

QString MaintShoppingEditFormModel::boughtTitle() const
{
    return m_item.acquired ? u"Remettre à acheter"_s : u"Marquer acheté"_s;
}

QVariantList MaintShoppingEditFormModel::ticketChoices() const
{
    return m_choices;
}

MaintFields MaintShoppingEditFormModel::fields() const
{
    // All four go out on each save, changed or not, so a cleared note is sent as an empty text.
    return {{u"name"_s, JSONValue(MaintFormRules::trimBlanks(m_name))},
            {u"note"_s, JSONValue(MaintFormRules::trimBlanks(m_note))},
            {u"purchaseUrl"_s, JSONValue(MaintFormRules::trimBlanks(m_purchaseUrl))},
            {u"ticketId"_s, m_ticketId.isEmpty() ? JSONValue(nullptr) : JSONValue(m_ticketId)}};
}

void MaintShoppingEditFormModel::save()
{
    if (!canSave())
        return;
    Async::spawn(runThenClose(store().updateShoppingItem(m_item, fields()), true));
}

void MaintShoppingEditFormModel::toggleBought()
{
    // Flips the flag as it was at opening, the same one boughtTitle() words its caption from.
    Async::spawn(runThenClose(store().updateShoppingItem(m_item, {{u"acquired"_s, JSONValue(!m_item.acquired)}}), false));
}

void MaintShoppingEditFormModel::remove()
{
    Async::spawn(runThenClose(store().deleteShoppingItem(m_item.id), false));
}

QCoro::Task<> MaintShoppingEditFormModel::runThenClose(QCoro::Task<> write, bool onlyWithoutError)
{
    QPointer<MaintShoppingEditFormModel> self(this);
    co_await std::move(write);
    if (!self)
        co_return;
    // These writes return no result, so the outcome is read from the store's error text, which
    // perform() clears on success and fills on failure. A save with an error left keeps the sheet
    // open and reports false through saveFinished; a toggle or deletion closes the sheet either
    // way and reports nothing.
    const bool saved = store().error().isEmpty();
    if (saved || !onlyWithoutError)
        Q_EMIT closeRequested();
    if (onlyWithoutError)
        Q_EMIT saveFinished(saved);
}
