/*
 * Backs the maintenance sheets: it turns the vocabularies into picker lists, keeps the typed
 * values of a ticket, an intervention or an invoice, and hands them to the store to be saved.
 * Setters go through `assign`, which signals real changes only; `save` has MaintFormRules turn the
 * state into fields or an error, then spawns `runSave` around the store's task, which closes the
 * sheet on success. A form's own message hides the store's, so each save first replaces or clears
 * it. The ticket form keeps its material list in a separate row model and merges it back when its
 * state is read. The invoice form also tracks a picked file and its upload, which must be dropped
 * together.
 */
#include "Maintenance/MaintForms.h"

#include "Core/Async.h"
#include "Core/ExternalLink.h"
#include "Core/Fmt.h"
#include "Maintenance/MaintDocumentFile.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintStore.h"
#include "Maintenance/MaintVocabulary.h"

#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// Builds one map per enum case, in the order `allCases` gives. The raw value is the key that the
// form setters read back through `MaintVocabulary::from`.
template<typename E>
QVariantList maintVocabularyList()
{
    QVariantList list;
    for (E value : MaintVocabulary::allCases<E>()) {
        QVariantMap entry{{u"key"_s, MaintVocabulary::rawValue(value)}, {u"label"_s, MaintVocabulary::label(value)}};
        // Decided at compile time, so the symbol and colour calls are instantiated for categories
        // alone and the other enums need no such functions.
        if constexpr (std::same_as<E, MaintCategory>) {
            entry.insert(u"symbol"_s, MaintVocabulary::systemImage(value));
            entry.insert(u"colorHex"_s, MaintVocabulary::colorHex(value));
        }
        list.append(entry);
    }
    return list;
}

// An invalid date gives an empty text, which `maintReadDay` reads back as an invalid date.
QString maintDayText(QDate day)
{
    return day.toString(Qt::ISODate);
}

/** A "yyyy-MM-dd" day from the date-only picker; an invalid date for anything else. */
QDate maintReadDay(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

// The "none" entry comes first with an empty id. Choosing it stores an empty id in the form, which
// is what `showsCompleteTicket` tests for.
QVariantList maintChoices(const QString &noneLabel, const auto &records)
{
    QVariantList list{QVariantMap{{u"id"_s, QString()}, {u"title"_s, noneLabel}}};
    for (const auto &record : records)
        list.append(QVariantMap{{u"id"_s, record.id}, {u"title"_s, record.title}});
    return list;
}

} // namespace

// ---- MaintViews ----

QVariantList MaintViews::categories()
{
    return maintVocabularyList<MaintCategory>();
}

QVariantList MaintViews::priorities()
{
    return maintVocabularyList<MaintPriority>();
}

QVariantList MaintViews::statuses()
{
    return maintVocabularyList<MaintStatus>();
}

QVariantList MaintViews::families()
{
    return maintVocabularyList<MaintExpenseFamily>();
}

QString MaintViews::categoryColorHex(const QString &category)
{
    const auto value = MaintVocabulary::from<MaintCategory>(category);
    return value ? MaintVocabulary::colorHex(*value) : QString();
}

bool MaintViews::isWebLink(const QString &text)
{
    return MaintFormRules::webLink(text).has_value();
}

// The link is checked again here rather than trusting an earlier `isWebLink`; with no valid link,
// ExternalLink is not called.
bool MaintViews::openLink(const QString &text)
{
    const std::optional<QUrl> url = MaintFormRules::webLink(text);
    return url && ExternalLink::open(*url);
}

// ---- MaintRequiredItemsModel ----

MaintRequiredItemsModel::MaintRequiredItemsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// The list is flat: a valid parent is a row, and rows have no children.
int MaintRequiredItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MaintRequiredItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const MaintRequiredItem &item = m_items[std::size_t(index.row())];
    switch (role) {
    case IdRole:
        return item.id;
    case NameRole:
        return item.name;
    case AcquiredRole:
        return item.acquired;
    case PurchaseUrlRole:
        return item.purchaseUrl;
    // Computed from the address at each read and not stored, so a change of address must announce
    // this role too.
    case HasLinkRole:
        return MaintFormRules::webLink(item.purchaseUrl).has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> MaintRequiredItemsModel::roleNames() const
{
    return {{IdRole, "itemId"}, {NameRole, "name"}, {AcquiredRole, "acquired"}, {PurchaseUrlRole, "purchaseUrl"},
            {HasLinkRole, "hasLink"}};
}

// Loads a whole list. `edited` is not emitted, since filling the form is not a user's change.
void MaintRequiredItemsModel::reset(std::vector<MaintRequiredItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    Q_EMIT countChanged();
    recount();
}

// Called after the row's value is stored, because views read the new value back while
// `dataChanged` is delivered. The count is refreshed before `edited`, so listeners to that signal
// see both up to date.
void MaintRequiredItemsModel::changed(int row, const QList<int> &roles)
{
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, roles);
    recount();
    Q_EMIT edited();
}

QString MaintRequiredItemsModel::toBuyText() const
{
    return Fmt::count(m_toBuy, QStringLiteral("article à acheter"), QStringLiteral("articles à acheter"));
}

// Signals only when the number differs, so typing in a name does not make the views reread an
// unchanged count.
void MaintRequiredItemsModel::recount()
{
    const int count = MaintFormRules::toBuy(m_items);
    if (count == m_toBuy)
        return;
    m_toBuy = count;
    Q_EMIT toBuyChanged();
}

// An out-of-range row or an unchanged name is ignored, so a field that writes back the text it was
// just given starts no signal loop.
void MaintRequiredItemsModel::setName(int row, const QString &name)
{
    if (row < 0 || row >= rowCount() || m_items[std::size_t(row)].name == name)
        return;
    m_items[std::size_t(row)].name = name;
    changed(row, {NameRole});
}

void MaintRequiredItemsModel::setAcquired(int row, bool acquired)
{
    if (row < 0 || row >= rowCount() || m_items[std::size_t(row)].acquired == acquired)
        return;
    m_items[std::size_t(row)].acquired = acquired;
    changed(row, {AcquiredRole});
}

void MaintRequiredItemsModel::setPurchaseUrl(int row, const QString &url)
{
    if (row < 0 || row >= rowCount() || m_items[std::size_t(row)].purchaseUrl == url)
        return;
    m_items[std::size_t(row)].purchaseUrl = url;
    // The link flag derives from the address, so both roles are announced together.
    changed(row, {PurchaseUrlRole, HasLinkRole});
}

void MaintRequiredItemsModel::remove(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Copied, not referenced: the loop erases the very entry this id comes from.
    const QString id = m_items[std::size_t(row)].id;
    // Runs backwards so that an erase does not shift the rows still to be visited. With ids a, b,
    // a and row 0, row 2 goes first, row 1 stays, then row 0 goes; each removal is announced on
    // its own, as the rows may not be adjacent.
    for (int i = rowCount() - 1; i >= 0; --i) {
        if (m_items[std::size_t(i)].id != id)
            continue;
        beginRemoveRows({}, i, i);
        m_items.erase(m_items.begin() + i);
        endRemoveRows();
    }
    Q_EMIT countChanged();
    recount();
    Q_EMIT edited();
}

void MaintRequiredItemsModel::add()
{
    // First and last are both the present size: with 3 rows, the new one is announced as row 3
    // before it is pushed.
    beginInsertRows({}, rowCount(), rowCount());
    m_items.push_back(MaintRequiredItem::blank());
    endInsertRows();
    Q_EMIT countChanged();
    Q_EMIT edited();
}

// ---- MaintFormModel ----

MaintFormModel::MaintFormModel(MaintStore &store, bool editing, const Titles &titles, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_editing(editing)
    , m_sheetTitle(editing ? titles.editSheet : titles.sheet)
    , m_saveTitle(editing ? titles.editSave : titles.save)
{
    connect(&store, &MaintStore::busyChanged, this, &MaintFormModel::busyChanged);
    // The store's change is noted even while a local message hides it, so that clearing the local
    // one reveals it. The signal is held back in that case because the visible text has not
    // changed.
    connect(&store, &MaintStore::errorChanged, this, [this] {
        m_storeErrorSeen = true;
        if (m_localError.isEmpty())
            Q_EMIT errorChanged();
    });
}

bool MaintFormModel::busy() const
{
    return m_store.busy();
}

QString MaintFormModel::error() const
{
    if (!m_localError.isEmpty())
        return m_localError;
    return m_storeErrorSeen ? m_store.error() : QString();
}

// An empty text removes the form's own message and lets the store's show, if it changed since the
// form was made.
void MaintFormModel::setLocalError(const QString &text)
{
    if (text == m_localError)
        return;
    m_localError = text;
    Q_EMIT errorChanged();
}

// Refused during a save, which may still be using the draft. The draft is discarded before the
// close request, while the form is still sure to exist.
void MaintFormModel::cancel()
{
    if (busy())
        return;
    m_store.setError({});
    discardDraft();
    Q_EMIT closeRequested();
}

void MaintFormModel::requestDelete()
{
    if (!m_editing || busy())
        return;
    Q_EMIT closeRequested();
    Q_EMIT deleteRequested();
}

// Awaits a save task built by the caller; the task is taken by value so that it lives in this
// coroutine's frame.
QCoro::Task<> MaintFormModel::runSave(QCoro::Task<bool> save)
{
    // The sheet can be destroyed while the save is awaited. The guarded pointer then reads null,
    // and no member may be touched after the wait until it has been checked.
    QPointer<MaintFormModel> self(this);
    const bool saved = co_await std::move(save);
    if (!self)
        co_return;
    if (saved)
        Q_EMIT closeRequested();
    Q_EMIT saveFinished(saved);
}

// ---- MaintTicketFormModel ----

MaintTicketFormModel::MaintTicketFormModel(MaintStore &store, std::optional<MaintTicket> editing, QDate today,
                                           QObject *parent)
    : MaintFormModel(store, editing.has_value(),
                     {u"Nouveau ticket"_s, u"Créer le ticket"_s, u"Modifier le ticket"_s, u"Enregistrer"_s}, parent)
    , m_editing(std::move(editing))
    , m_state(MaintFormRules::openTicket(m_editing, today))
{
    // From here the row model is the only holder of the material list. The moved-from vector is
    // cleared to leave it in a known state, and `state()` fills the list in again.
    m_items.reset(std::move(m_state.requiredItems));
    m_state.requiredItems.clear();
    // Tells the user at opening that the stored due date could not be read, before anything is
    // edited.
    setLocalError(MaintFormRules::unreadableDueText(m_state));
}

QString MaintTicketFormModel::category() const
{
    return MaintVocabulary::rawValue(m_state.category);
}

// An unknown key leaves the present category in place. The priority and status setters below do
// the same.
void MaintTicketFormModel::setCategory(const QString &key)
{
    if (const auto value = MaintVocabulary::from<MaintCategory>(key))
        assign(m_state.category, *value);
}

QString MaintTicketFormModel::priority() const
{
    return MaintVocabulary::rawValue(m_state.priority);
}

void MaintTicketFormModel::setPriority(const QString &key)
{
    if (const auto value = MaintVocabulary::from<MaintPriority>(key))
        assign(m_state.priority, *value);
}

QString MaintTicketFormModel::status() const
{
    return MaintVocabulary::rawValue(m_state.status);
}

void MaintTicketFormModel::setStatus(const QString &key)
{
    if (const auto value = MaintVocabulary::from<MaintStatus>(key))
        assign(m_state.status, *value);
}

void MaintTicketFormModel::setHasDueDate(bool on)
{
    // Worked out before the state changes, since the message is recognised by comparing it with
    // the one the present state yields. Another message, such as a refused save's, is thus left
    // alone.
    const bool dueShown = !localError().isEmpty() && localError() == MaintFormRules::unreadableDueText(m_state);
    assign(m_state.hasDueDate, on);
    // Turning the due date off is the crew's answer to an unreadable one: it is then removed.
    if (!on)
        m_state.unreadableDue.clear();
    if (dueShown)
        setLocalError(MaintFormRules::unreadableDueText(m_state));
}

QString MaintTicketFormModel::dueDay() const
{
    return maintDayText(m_state.dueDate);
}

// Text that is not a day is ignored and keeps the unreadable stored date.
void MaintTicketFormModel::setDueDay(const QString &day)
{
    const QDate date = maintReadDay(day);
    if (!date.isValid())
        return;
    const bool hadUnreadable = !m_state.unreadableDue.isEmpty();
    m_state.unreadableDue.clear();
    assign(m_state.dueDate, date);
    if (hadUnreadable) {
        // `assign` stays silent when the picked day equals the one already held, yet
        // `unreadableDue` has just been emptied, so the change is signalled here in any case.
        Q_EMIT stateChanged();
        setLocalError({});
    }
}

QString MaintTicketFormModel::actualHoursText() const
{
    // Written as a negated comparison so that a NaN is treated as no time spent, like zero or a
    // negative value.
    if (!m_editing || !(m_editing->actualHours > 0))
        return {};
    return MaintFormat::number(m_editing->actualHours, 1) + u" h"_s;
}

// Returns a copy with the current rows put back. `canSave` goes through here too, so both it and
// `save` judge the list as edited.
MaintFormRules::TicketState MaintTicketFormModel::state() const
{
    MaintFormRules::TicketState state = m_state;
    state.requiredItems = m_items.items();
    return state;
}

void MaintTicketFormModel::save()
{
    if (busy() || !canSave())
        return;
    // Passing `canSave` is not enough: the rules can still refuse a field here. Setting the error
    // first also clears the message of an earlier attempt when this one succeeds.
    MaintFormRules::Outcome outcome = MaintFormRules::ticketFields(state());
    setLocalError(outcome.error);
    if (!outcome.fields)
        return;
    // No id means a new ticket; an edit keeps the id of the record the form was opened on.
    std::optional<QString> id = m_editing ? std::optional(m_editing->id) : std::nullopt;
    Async::spawn(runSave(store().saveTicket(std::move(id), std::move(*outcome.fields))));
}

// ---- MaintEventFormModel ----

MaintEventFormModel::MaintEventFormModel(MaintStore &store, std::optional<MaintEvent> editing,
                                         std::optional<MaintTicket> ticket, QDate today, QObject *parent)
    : MaintFormModel(store, editing.has_value(),
                     {u"Nouvelle intervention"_s, u"Ajouter au carnet"_s, u"Modifier l’intervention"_s, u"Enregistrer"_s},
                     parent)
    , m_editing(std::move(editing))
    , m_state(MaintFormRules::openEvent(m_editing, ticket, today))
{
    // The choices are read from the store at each call, so a new snapshot must make the views ask
    // again.
    connect(&store, &MaintStore::snapshotChanged, this, &MaintEventFormModel::choicesChanged);
}

QString MaintEventFormModel::category() const
{
    return MaintVocabulary::rawValue(m_state.category);
}

void MaintEventFormModel::setCategory(const QString &key)
{
    if (const auto value = MaintVocabulary::from<MaintCategory>(key))
        assign(m_state.category, *value);
}

QString MaintEventFormModel::performedDay() const
{
    return maintDayText(m_state.performedAt);
}

// Text that is not a valid day keeps the previous date, so the form always has one to save once
// opened with one.
void MaintEventFormModel::setPerformedDay(const QString &day)
{
    if (const QDate date = maintReadDay(day); date.isValid())
        assign(m_state.performedAt, date);
}

QVariantList MaintEventFormModel::ticketChoices() const
{
    return maintChoices(u"Aucun ticket lié"_s, store().data().tickets);
}

void MaintEventFormModel::save()
{
    if (busy() || !canSave())
        return;
    MaintFormRules::Outcome outcome = MaintFormRules::eventFields(m_state);
    setLocalError(outcome.error);
    if (!outcome.fields)
        return;
    std::optional<QString> id = m_editing ? std::optional(m_editing->id) : std::nullopt;
    // The switch's value travels beside the fields, so the store gets the intervention and the
    // request to close its ticket in one call.
    Async::spawn(runSave(store().saveEvent(std::move(id), std::move(*outcome.fields), m_state.completeTicket)));
}

// ---- MaintInvoiceFormModel ----

MaintInvoiceFormModel::MaintInvoiceFormModel(MaintStore &store, std::optional<MaintInvoice> editing, QDate today,
                                             QObject *parent)
    : MaintFormModel(store, editing.has_value(),
                     {u"Nouvelle facture"_s, u"Enregistrer la facture"_s, u"Modifier la facture"_s,
                      u"Enregistrer les modifications"_s},
                     parent)
    , m_editing(std::move(editing))
    , m_state(MaintFormRules::openInvoice(m_editing, today))
{
    connect(&store, &MaintStore::snapshotChanged, this, &MaintInvoiceFormModel::choicesChanged);
}

QString MaintInvoiceFormModel::invoiceDay() const
{
    return maintDayText(m_state.invoiceDate);
}

void MaintInvoiceFormModel::setInvoiceDay(const QString &day)
{
    if (const QDate date = maintReadDay(day); date.isValid())
        assign(m_state.invoiceDate, date);
}

QString MaintInvoiceFormModel::category() const
{
    return MaintVocabulary::rawValue(m_state.category);
}

void MaintInvoiceFormModel::setCategory(const QString &key)
{
    if (const auto value = MaintVocabulary::from<MaintCategory>(key))
        assign(m_state.category, *value);
}

QString MaintInvoiceFormModel::family() const
{
    return MaintVocabulary::rawValue(m_state.family);
}

void MaintInvoiceFormModel::setFamily(const QString &key)
{
    if (const auto value = MaintVocabulary::from<MaintExpenseFamily>(key))
        assign(m_state.family, *value);
}

QString MaintInvoiceFormModel::fileSizeText() const
{
    return m_state.file ? Fmt::bytes(m_state.file->size) : QString();
}

QVariantList MaintInvoiceFormModel::ticketChoices() const
{
    return maintChoices(u"Aucun ticket lié"_s, store().data().tickets);
}

QVariantList MaintInvoiceFormModel::eventChoices() const
{
    return maintChoices(u"Aucune intervention liée"_s, store().data().events);
}

void MaintInvoiceFormModel::pickFile()
{
    if (busy() || m_reading)
        return;
    // The panel may answer after the form is gone, hence the guarded pointer. A cancelled panel
    // gives no path and changes nothing.
    QPointer<MaintInvoiceFormModel> self(this);
    m_fileDialog(u"Choisir la facture"_s, {}, {u"Factures (*.pdf *.jpg *.jpeg *.png)"_s},
                 [self](const std::optional<QString> &path) {
                     if (self && path)
                         self->takeFile(*path);
                 });
}

void MaintInvoiceFormModel::takeFile(const QString &path)
{
    // Checked again although `pickFile` did so: another read may have started while the panel was
    // open.
    if (m_reading)
        return;
    m_reading = true;
    Q_EMIT stateChanged();
    // A pool given through `setReadPool` wins; otherwise the form makes its own at the first pick
    // and reuses it.
    if (!m_pool && !m_ownPool)
        m_ownPool = std::make_unique<QThreadPool>();
    MaintDocumentFile::read(path, m_pool ? *m_pool : *m_ownPool, this, [this](MaintDocumentFile::Read read) {
        m_reading = false;
        if (read.document) {
            m_state.file = std::move(read.document);
            // The upload belongs to the file just replaced. Were it kept, the next save would pair
            // the new file's bytes with the old file's upload. A refused read skips this block, so
            // the former file and its upload remain usable.
            dropUpload();
        }
        setLocalError(read.error);
        Q_EMIT stateChanged();
        Q_EMIT fileTaken();
    });
}

// Only the newly picked file is removed; the document already stored with an edited invoice then
// shows again.
void MaintInvoiceFormModel::removeFile()
{
    if (!m_state.file || busy())
        return;
    m_state.file.reset();
    dropUpload();
    Q_EMIT stateChanged();
}

// An empty address means no document reached the server, so there is nothing to delete. Example:
// file A is uploaded but its invoice refused, then B is picked; A's document is discarded, and the
// next save starts a new upload record for B.
void MaintInvoiceFormModel::dropUpload()
{
    // A save under way may still name it: its outcome decides, and a refused one comes back here.
    if (m_upload && !m_upload->url.isEmpty() && !busy())
        store().discardDocument(*m_upload);
    m_upload.reset();
}

void MaintInvoiceFormModel::openCurrentDocument()
{
    if (m_editing && !m_editing->documentUrl.isEmpty())
        Q_EMIT openDocumentRequested(m_editing->documentUrl, m_editing->vendor);
}

// Refused while a file is being read, since the invoice would go out without it. There is no
// `canSave` here: `invoiceFields` alone decides.
void MaintInvoiceFormModel::save()
{
    if (busy() || m_reading)
        return;
    MaintFormRules::Outcome outcome = MaintFormRules::invoiceFields(m_state);
    setLocalError(outcome.error);
    if (!outcome.fields)
        return;
    std::optional<MaintStore::Document> document;
    if (m_state.file) {
        // Made once per picked file. A retry after a refused save finds the same record, with
        // whatever address the first attempt left in it.
        if (!m_upload)
            m_upload = std::make_shared<MaintStore::Upload>();
        // The bytes are passed without being moved out of the state, so the file is still there if
        // the save is refused.
        document = MaintStore::Document{m_state.file->data, m_state.file->contentType, m_upload};
    }
    std::optional<QString> id = m_editing ? std::optional(m_editing->id) : std::nullopt;
    Async::spawn(runSave(store().saveInvoice(std::move(id), std::move(*outcome.fields), std::move(document))));
}
