/*
 * Feeds the maintenance screen from the maintenance store: a list model lays the intervention log
 * out in rows of cards, and a screen model decides which vessel, section, sheet, deletion prompt
 * and attachment preview are current. Records are looked up by id and copied into sheets and
 * deletion requests, so these do not depend on the store keeping its vectors. Store and network
 * changes are passed on as one state signal that makes the views read again. A deletion goes from
 * request to confirmation to store, and its vessel is checked just before it runs. Loads,
 * deletions and downloads run as spawned coroutines.
 */
#include "Maintenance/MaintScreenModel.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/ExternalLink.h"
#include "Core/NetworkMonitor.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintForms.h"
#include "Maintenance/MaintStore.h"
#include "Maintenance/MaintVocabulary.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QSettings>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// The journal

MaintLogListModel::MaintLogListModel(MaintStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_count(int(store.data().events.size()))
{
    // Any change of the log may touch every card (a ticket's new title): the view asks again for
    // the rows it shows, and for those alone.
    connect(&m_store, &MaintStore::snapshotChanged, this, [this] {
        // The cached count, not the live store, sizes the rows, so it may change only between the
        // begin and end of the reset.
        beginResetModel();
        m_count = int(m_store.data().events.size());
        endResetModel();
        Q_EMIT countChanged();
    });
}

int MaintLogListModel::rowCount(const QModelIndex &parent) const
{
    // Rounds up so that a part-filled last row counts: 7 cards in 3 columns give (7 + 2) / 3 = 3
    // rows. The list is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : (m_count + m_columns - 1) / m_columns;
}

void MaintLogListModel::setAvailableWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    const int columns = MaintScreenRules::journalColumns(width);
    // Another column count regroups the cards into other rows, which needs a reset; a resize
    // within the same count keeps the rows as they are.
    if (columns != m_columns) {
        beginResetModel();
        m_columns = columns;
        endResetModel();
        Q_EMIT countChanged();
    }
    // Sent even when the columns stay the same, because cardWidth follows the width too.
    Q_EMIT columnsChanged();
}

double MaintLogListModel::cardWidth() const
{
    // A negative or non-finite width counts as 0. The cards share what the gaps leave: 3 columns
    // lose 2 gaps before the division by 3. The divisor is never 0, as m_columns starts at 1 and
    // journalColumns gives at least 1.
    const double width = std::isfinite(m_width) ? std::max(m_width, 0.0) : 0.0;
    return std::max(0.0, (width - MaintScreenRules::kJournalGap * (m_columns - 1)) / m_columns);
}

QVariant MaintLogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    // With 7 cards in 3 columns, row 2 starts at card 6 and holds min(3, 7 - 6) = 1 card.
    const int first = index.row() * m_columns;
    switch (role) {
    case FirstRole:
        return first;
    case CardsRole:
        return std::min(m_columns, m_count - first);
    default:
        return {};
    }
}

MaintLogCardText MaintLogListModel::card(int index) const
{
    // The index counts interventions, not rows: it is a row's FirstRole plus the place in that
    // row. It is checked against the live log instead of m_count, so an index kept from before a
    // change gives empty texts and not a read past the end.
    const auto &events = m_store.data().events;
    if (index < 0 || index >= int(events.size()))
        return {};
    const MaintEvent &e = events[std::size_t(index)];
    const QLocale locale;
    // The timestamp is in milliseconds since the epoch and the card shows the local day: 23:30 UTC
    // falls on the next day at UTC+2.
    const QDate day = QDateTime::fromMSecsSinceEpoch(qint64(e.performedAt)).toLocalTime().date();
    MaintLogCardText card;
    card.eventId = e.id;
    card.day = locale.toString(day.day());
    card.monthYear = locale.monthName(day.month(), QLocale::ShortFormat) + u' ' + locale.toString(day, u"yyyy"_s);
    card.categoryLabel = MaintVocabulary::label(e.category);
    card.category = MaintVocabulary::rawValue(e.category);
    card.title = e.title;
    // A linked ticket that the store does not hold leaves the line empty; the rest of the card is
    // still filled.
    if (e.ticketId) {
        for (const MaintTicket &ticket : m_store.data().tickets) {
            if (ticket.id == *e.ticketId) {
                card.ticketLine = u"Ticket lié · "_s + ticket.title;
                break;
            }
        }
    }
    card.notes = e.notes.isEmpty() ? u"Aucune note."_s : e.notes;
    card.labor = MaintFormat::number(e.laborHours, 2) + u" h"_s;
    card.engine = e.engineHours ? u"Moteur "_s + MaintFormat::number(*e.engineHours, 1) + u" h"_s : QString();
    card.cost = MaintFormat::euro(e.cost);
    return card;
}

QHash<int, QByteArray> MaintLogListModel::roleNames() const
{
    return {{FirstRole, "first"}, {CardsRole, "cards"}};
}

// ---------------------------------------------------------------------------------------------
// The screen

namespace {

MaintScreenModel::Services programServices()
{
    // The braces fill Services by position, so this order must follow its fields. Sign-in and
    // server address are lambdas, so each call reads the current value and not the one at the
    // screen's creation.
    return {
        MaintStore::shared(),
        NetworkMonitor::shared(),
        Clock::shared(),
        [] { return AuthStore::shared().hasUser(); },
        [](QString link, QString name) { return MaintAPI::downloadDocument(APIClient::shared(), link, name); },
        [](const QUrl &url) { return ExternalLink::open(url); },
        [] { return AppConfig::baseURL(); },
    };
}

template<typename Record>
std::optional<Record> findById(const std::vector<Record> &records, const QString &id)
{
    // Returns a copy of the first match, so a sheet or a deletion never points into the store's
    // vectors, which a reload may replace. An unknown id gives nullopt, and the callers then do
    // nothing.
    for (const Record &record : records) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

} // namespace

MaintScreenModel::MaintScreenModel(QObject *parent)
    : MaintScreenModel(programServices(), parent)
{
}

// m_services is declared before the list models, so it is built before they take its store and
// clock; moving it below them in the class would break that. A missing or unknown saved section
// falls back to the tickets.
MaintScreenModel::MaintScreenModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_log(m_services.store)
    , m_tickets(m_services.store, m_services.clock)
    , m_budget(m_services.store)
    , m_shopping(m_services.store)
    , m_tab(MaintScreenRules::tabFromRaw(QSettings().value(kTabKey).toString()))
{
    // The getters notified by stateChanged read the store and the network live, so each source
    // they use must be forwarded here; without its signal, the view would keep an old value.
    MaintStore &store = m_services.store;
    for (auto signal : {&MaintStore::snapshotChanged, &MaintStore::isLoadingChanged, &MaintStore::isStaleChanged,
                        &MaintStore::cachedAtChanged, &MaintStore::errorChanged})
        connect(&store, signal, this, &MaintScreenModel::stateChanged);
    connect(&m_services.network, &NetworkMonitor::isOnlineChanged, this, &MaintScreenModel::stateChanged);
    // The year moves on at the first change after New Year.
    connect(&store, &MaintStore::snapshotChanged, this, [this] { m_budget.setYear(currentYear()); });
    // The connection above acts only on later changes, so the first year is set directly.
    m_budget.setYear(currentYear());
    connect(&m_shopping, &MaintShoppingListModel::editRequested, this, &MaintScreenModel::editShoppingItem);
}

MaintScreenModel::~MaintScreenModel()
{
    // The timer's callback captures this screen, so one still pending is cancelled before the
    // screen goes.
    if (m_deletionTimerSet)
        m_services.clock.cancel(m_deletionTimer);
}

void MaintScreenModel::setVesselId(const QString &id)
{
    if (id == m_vesselId)
        return;
    // The new id is stored before the clean-up, so whatever reacts to the signals sent below
    // already sees it. A pending deletion stays open: confirmDeletion compares its vessel and
    // drops it.
    m_vesselId = id;
    // An inline editor open on the vessel left closes unsaved.
    m_tickets.closeInline();
    // The sheet edits a record of the vessel left; a download asked there shows nothing here.
    closeSheet();
    closePreview();
    m_downloads.forget();
    Q_EMIT vesselIdChanged();
    if (!id.isEmpty())
        Async::spawn(m_services.store.load(id));
}

void MaintScreenModel::setTab(const QString &raw)
{
    const MaintTab tab = MaintScreenRules::tabFromRaw(raw);
    if (tab == m_tab)
        return;
    m_tab = tab;
    // Saves the text of the parsed section rather than the input, so the setting holds only names
    // that tabFromRaw knows.
    QSettings().setValue(kTabKey, MaintScreenRules::raw(tab));
    // The store may not have changed since New Year, so opening the budget sets the year again.
    if (tab == MaintTab::budget)
        m_budget.setYear(currentYear());
    if (tab == MaintTab::shopping)
        m_shopping.resetView();
    Q_EMIT tabChanged();
}

bool MaintScreenModel::showsPlaceholder() const
{
    // Once a snapshot exists, a reload leaves it on screen instead of going back to the
    // placeholder.
    return !m_services.store.hasSnapshot() && m_services.store.isLoading();
}

bool MaintScreenModel::isLoading() const
{
    return m_services.store.isLoading();
}

QString MaintScreenModel::offlineBanner() const
{
    return MaintScreenRules::offlineBanner(m_services.network.isOnline(), m_services.store.isStale(),
                                           m_services.store.cachedAt())
        .value_or(QString());
}

QString MaintScreenModel::skippedNotice() const
{
    return MaintScreenRules::skippedNotice(m_services.store.data().skipped);
}

bool MaintScreenModel::showsErrorRow() const
{
    return MaintScreenRules::showsErrorRow(m_services.store.error(), m_sheet.has_value());
}

QString MaintScreenModel::error() const
{
    return m_services.store.error();
}

QObject *MaintScreenModel::form() const
{
    // Defined here because the header only forward-declares MaintFormModel, and the conversion to
    // QObject needs the full type. The screen keeps ownership; the pointer holds until setSheet
    // replaces the form.
    return m_form.get();
}

void MaintScreenModel::openSheet(MaintSheet sheet)
{
    MaintStore &store = m_services.store;
    const QDate today = m_services.clock.now().toLocalTime().date();
    std::unique_ptr<MaintFormModel> form;
    std::optional<MaintDeletion> asks;
    // Each case reads `sheet` to build the form, so it is moved away only in the last line. `asks`
    // is filled for an existing record alone: a new one has nothing to delete, and its form's
    // delete request stays unconnected.
    switch (sheet.kind) {
    case MaintSheet::Kind::ticket:
        form = std::make_unique<MaintTicketFormModel>(store, sheet.ticket, today);
        if (sheet.ticket)
            asks = MaintDeletion{MaintDeletion::Kind::ticket, *sheet.ticket, {}, {}, m_vesselId};
        break;
    case MaintSheet::Kind::event:
        form = std::make_unique<MaintEventFormModel>(store, sheet.event, sheet.ticket, today);
        if (sheet.event)
            asks = MaintDeletion{MaintDeletion::Kind::event, {}, *sheet.event, {}, m_vesselId};
        break;
    case MaintSheet::Kind::invoice: {
        auto invoiceForm = std::make_unique<MaintInvoiceFormModel>(store, sheet.invoice, today);
        // openDocumentRequested belongs to the invoice form, so it is connected before the pointer
        // is moved into the base type.
        connect(invoiceForm.get(), &MaintInvoiceFormModel::openDocumentRequested, this,
                &MaintScreenModel::openDocument);
        form = std::move(invoiceForm);
        if (sheet.invoice)
            asks = MaintDeletion{MaintDeletion::Kind::invoice, {}, {}, *sheet.invoice, m_vesselId};
        break;
    }
    case MaintSheet::Kind::shopping:
        if (sheet.item)
            form = std::make_unique<MaintShoppingEditFormModel>(store, *sheet.item);
        break;
    case MaintSheet::Kind::settings: {
        const int year = currentYear();
        form = std::make_unique<MaintBudgetSettingsFormModel>(store, year, MaintLogic::financials(store.data(), year));
        break;
    }
    }
    // A shopping sheet without an item has no form to wire.
    if (form)
        wireForm(*form, asks);
    setSheet(std::move(sheet), std::move(form));
}

void MaintScreenModel::wireForm(MaintFormModel &form, std::optional<MaintDeletion> deletion)
{
    // Queued: the form may be the sender, and closing the sheet lets it go.
    connect(&form, &MaintFormModel::closeRequested, this, &MaintScreenModel::closeSheet, Qt::QueuedConnection);
    if (deletion) {
        // The record and the vessel id are captured by value as they were when the sheet opened,
        // so the request does not need the form, which goes with its sheet.
        connect(&form, &MaintFormModel::deleteRequested, this,
                [this, deletion = *deletion] { requestDeletionLater(deletion); });
    }
}

void MaintScreenModel::setSheet(std::optional<MaintSheet> sheet, std::unique_ptr<MaintFormModel> form)
{
    // The form leaves after the views let go of it.
    if (m_form)
        m_form.release()->deleteLater();
    // The old form lives on until the event loop deletes it, so bindings can move to the new
    // pointer on the signals below first.
    m_form = std::move(form);
    m_sheet = std::move(sheet);
    Q_EMIT sheetChanged();
    // showsErrorRow depends on whether a sheet is open, so the state signal must follow each
    // change of the sheet.
    Q_EMIT stateChanged();
}

void MaintScreenModel::newTicket()
{
    if (hasVessel())
        openSheet({MaintSheet::Kind::ticket, {}, {}, {}, {}});
}

void MaintScreenModel::newEvent()
{
    if (hasVessel())
        openSheet({MaintSheet::Kind::event, {}, {}, {}, {}});
}

void MaintScreenModel::newInvoice()
{
    if (hasVessel())
        openSheet({MaintSheet::Kind::invoice, {}, {}, {}, {}});
}

void MaintScreenModel::editEvent(const QString &eventId)
{
    if (auto event = findById(m_services.store.data().events, eventId))
        openSheet({MaintSheet::Kind::event, {}, std::move(event), {}, {}});
}

void MaintScreenModel::closeSheet()
{
    // A queued close can arrive when nothing is open any more; then no signal is sent.
    if (m_sheet || m_form)
        setSheet(std::nullopt, nullptr);
}

void MaintScreenModel::requestDeletion(MaintDeletion deletion)
{
    // An immediate request wins over a delayed one, which would otherwise replace the question on
    // screen when its time came.
    if (m_deletionTimerSet) {
        m_services.clock.cancel(m_deletionTimer);
        m_deletionTimerSet = false;
    }
    m_deletion = std::move(deletion);
    Q_EMIT deletionChanged();
}

void MaintScreenModel::requestDeletionLater(MaintDeletion deletion)
{
    // A second request within the delay restarts it and replaces the first, so a single question
    // appears.
    if (m_deletionTimerSet)
        m_services.clock.cancel(m_deletionTimer);
    m_deletionTimerSet = true;
    m_deletionTimer = m_services.clock.schedule(
        std::chrono::milliseconds(MaintScreenRules::kDeleteRequestDelayMs), this,
        [this, deletion = std::move(deletion)] {
            // Cleared first, or requestDeletion would cancel the timer whose callback is running.
            m_deletionTimerSet = false;
            requestDeletion(deletion);
        });
}

void MaintScreenModel::requestEventDeletion(const QString &eventId)
{
    // The vessel shown now travels with the copy of the record, for confirmDeletion to compare
    // later.
    if (auto event = findById(m_services.store.data().events, eventId))
        requestDeletion({MaintDeletion::Kind::event, {}, *event, {}, m_vesselId});
}

void MaintScreenModel::editTicket(const QString &ticketId)
{
    if (auto ticket = findById(m_services.store.data().tickets, ticketId))
        openSheet({MaintSheet::Kind::ticket, std::move(ticket), {}, {}, {}});
}

void MaintScreenModel::logTicket(const QString &ticketId)
{
    // Opens an event sheet that carries the ticket but no event, so openSheet passes the ticket to
    // a blank event form and offers no deletion.
    if (auto ticket = findById(m_services.store.data().tickets, ticketId))
        openSheet({MaintSheet::Kind::event, std::move(ticket), {}, {}, {}});
}

void MaintScreenModel::requestTicketDeletion(const QString &ticketId)
{
    if (auto ticket = findById(m_services.store.data().tickets, ticketId))
        requestDeletion({MaintDeletion::Kind::ticket, *ticket, {}, {}, m_vesselId});
}

void MaintScreenModel::editInvoice(const QString &invoiceId)
{
    if (auto invoice = findById(m_services.store.data().invoices, invoiceId))
        openSheet({MaintSheet::Kind::invoice, {}, {}, std::move(invoice), {}});
}

void MaintScreenModel::requestInvoiceDeletion(const QString &invoiceId)
{
    if (auto invoice = findById(m_services.store.data().invoices, invoiceId))
        requestDeletion({MaintDeletion::Kind::invoice, {}, {}, *invoice, m_vesselId});
}

void MaintScreenModel::openInvoiceDocument(const QString &invoiceId)
{
    if (auto invoice = findById(m_services.store.data().invoices, invoiceId))
        openDocument(invoice->documentUrl, invoice->vendor);
}

void MaintScreenModel::openBudgetSettings()
{
    if (hasVessel())
        openSheet({MaintSheet::Kind::settings, {}, {}, {}, {}});
}

void MaintScreenModel::editShoppingItem(const QString &itemId)
{
    if (auto item = findById(m_services.store.data().shoppingItems, itemId))
        openSheet({MaintSheet::Kind::shopping, {}, {}, {}, std::move(item)});
}

int MaintScreenModel::currentYear() const
{
    // The year is taken in local time: 31 December 23:30 UTC is already the next year at UTC+1.
    return m_services.clock.now().toLocalTime().date().year();
}

void MaintScreenModel::confirmDeletion()
{
    if (!m_deletion)
        return;
    // Taken out and cleared before the vessel check, so the dialog closes even when the deletion
    // is dropped, and a second confirmation finds nothing to run.
    MaintDeletion deletion = std::move(*m_deletion);
    m_deletion.reset();
    Q_EMIT deletionChanged();
    // Asked on another vessel's log: its record is not this one's to delete.
    if (deletion.vesselId.isEmpty() || deletion.vesselId != m_vesselId
        || deletion.vesselId != m_services.store.vesselId())
        return;
    // Reached only when request, screen and store name the same vessel: a ticket of vessel A
    // confirmed after a switch to B has already returned above.
    Async::spawn(performDeletion(std::move(deletion)));
}

void MaintScreenModel::cancelDeletion()
{
    if (!m_deletion)
        return;
    m_deletion.reset();
    Q_EMIT deletionChanged();
}

QCoro::Task<> MaintScreenModel::performDeletion(MaintDeletion deletion)
{
    // The store outlives the screen: the deletion runs to its end.
    MaintStore &store = m_services.store;
    // The deletion is a by-value parameter kept in the coroutine frame, and nothing after a
    // co_await touches the screen, so the screen may go meanwhile.
    switch (deletion.kind) {
    case MaintDeletion::Kind::ticket:
        co_await store.deleteTicket(deletion.recordId());
        break;
    case MaintDeletion::Kind::event:
        co_await store.deleteEvent(deletion.recordId());
        break;
    case MaintDeletion::Kind::invoice:
        co_await store.deleteInvoice(deletion.recordId());
        break;
    }
}

void MaintScreenModel::openDocument(const QString &link, const QString &name)
{
    using MaintScreenRules::Route;
    MaintStore &store = m_services.store;
    // An empty or refused link ends as an error text in the store. Only the download route goes on
    // to the sign-in check; a page on another host opens without an account.
    switch (MaintScreenRules::route(link.trimmed(), m_services.baseUrl())) {
    case Route::ignore:
        store.setError(MaintScreenRules::kNoDocumentText);
        return;
    case Route::external:
        m_services.openExternal(QUrl(link.trimmed()));
        return;
    case Route::refused:
        store.setError(MaintScreenRules::kLinkRefusedText);
        return;
    case Route::download:
        break;
    }
    if (!m_services.signedIn()) {
        store.setError(MaintScreenRules::kSignedOutText);
        return;
    }
    Async::spawn(download(link.trimmed(), name));
}

QCoro::Task<> MaintScreenModel::download(QString link, QString name)
{
    // Link and name are taken by value, as the coroutine outlives the caller's strings. If the
    // screen is destroyed during the download, this pointer turns null and the members are left
    // alone.
    QPointer<MaintScreenModel> self(this);
    MaintStore &store = m_services.store;
    const std::uint64_t ticket = m_downloads.begin();
    Q_EMIT stateChanged();
    std::optional<QString> path;
    QString failure;
    try {
        path = co_await m_services.download(link, name);
    } catch (...) {
        // The mapped error's own description is preferred; the general text fills in when it has
        // none.
        failure = APIClient::mapped(std::current_exception()).errorDescription().value_or(MaintScreenRules::kOpenFailedText);
    }
    if (!self)
        co_return;
    // Called for each download that returns to a living screen. When the ticket is no longer the
    // latest, path and failure are both dropped, so a late answer neither opens a preview nor
    // shows an error.
    const bool latest = m_downloads.end(ticket);
    if (latest) {
        if (path) {
            m_previewPath = *path;
            m_previewName = name;
            Q_EMIT previewChanged();
        } else {
            store.setError(failure);
        }
    }
    // openingDocument reads m_downloads, so the views are told whether or not the result was
    // shown.
    Q_EMIT stateChanged();
}

void MaintScreenModel::closePreview()
{
    if (m_previewPath.isEmpty())
        return;
    m_previewPath.clear();
    m_previewName.clear();
    Q_EMIT previewChanged();
}

void MaintScreenModel::dismissError()
{
    m_services.store.setError(QString());
}

void MaintScreenModel::refresh()
{
    // Goes to the store directly, because setVesselId ignores an unchanged id.
    if (hasVessel())
        Async::spawn(m_services.store.load(m_vesselId));
}
