/*
 * Feeds the chart downloads list and carries out its actions: download, pause, delete, extract a
 * zone, read and accept terms. Changes in the chart store or the extract centre lead to rebuild(),
 * which works out the whole list again and lets the row model tell the view only what differs.
 * Actions look the archive up by id and call the store or the extract centre, whose signals then
 * bring the new state back. A download or an extract first passes the terms check, which opens the
 * terms instead when they are not yet accepted. Work that outlives a call runs in coroutines,
 * which test after each wait whether this object still exists.
 */
#include "Offline/ChartDownloadsModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/ExternalLink.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Kpis/UiStateSync.h"
#include "Shared/NavText.h"
#include "Core/Fmt.h"
#include "Offline/ChartDownloadRules.h"
#include "Offline/ChartExtractCenter.h"
#include "Offline/ChartExtractSheetModel.h"
#include "Offline/ChartTermsPage.h"
#include "Offline/ChartTermsRules.h"
#include "Offline/ChartTermsSync.h"
#include "Offline/DownloadPolicyModel.h"
#include "Offline/OfflineWeatherModel.h"

#include <algorithm>

namespace {

// No default case, so a compiler can warn when a state is added without a name. Idle leaves the
// switch and takes the final return.
QString stateName(ChartDownloadRules::RowState state)
{
    switch (state) {
    case ChartDownloadRules::RowState::Downloaded: return QStringLiteral("downloaded");
    case ChartDownloadRules::RowState::Running: return QStringLiteral("running");
    case ChartDownloadRules::RowState::Paused: return QStringLiteral("paused");
    case ChartDownloadRules::RowState::Idle: break;
    }
    return QStringLiteral("idle");
}

// Compares every role but the row content. A field added to Entry must be compared here too, or
// show() would keep its old value when nothing else in the layout changed.
bool sameLayout(const ChartDownloadRows::Entry &a, const ChartDownloadRows::Entry &b)
{
    return a.id == b.id && a.cardTitle == b.cardTitle && a.symbol == b.symbol && a.blockTitle == b.blockTitle
        && a.firstOfCard == b.firstOfCard && a.lastOfCard == b.lastOfCard;
}

} // namespace

int ChartDownloadRows::rowCount(const QModelIndex &parent) const
{
    // A flat list: an item has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ChartDownloadRows::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid index, one of another model or one past the end, so the access below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[size_t(index.row())];
    switch (role) {
    case RowIdRole: return entry.id;
    case RowRole: return QVariant::fromValue(entry.row);
    case CardTitleRole: return entry.cardTitle;
    case SymbolRole: return entry.symbol;
    case BlockTitleRole: return entry.blockTitle;
    case FirstOfCardRole: return entry.firstOfCard;
    case LastOfCardRole: return entry.lastOfCard;
    default: return {};
    }
}

QHash<int, QByteArray> ChartDownloadRows::roleNames() const
{
    return {{RowIdRole, "rowId"},         {RowRole, "row"},
            {CardTitleRole, "cardTitle"}, {SymbolRole, "symbol"},
            {BlockTitleRole, "blockTitle"}, {FirstOfCardRole, "firstOfCard"},
            {LastOfCardRole, "lastOfCard"}};
}

// Takes over the new list and returns how many rows were told to the view; after a reset that is
// all of them.
int ChartDownloadRows::show(std::vector<Entry> entries)
{
    const bool sameShape = entries.size() == m_entries.size()
        && std::ranges::equal(entries, m_entries, sameLayout);
    // Other ids, order or headings need a full reset, which makes a view drop and rebuild its
    // items. A progress step changes the row content alone and takes the cheaper path below.
    if (!sameShape) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return int(m_entries.size());
    }
    int told = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].row == m_entries[i].row)
            continue;
        // Stored before the signal, because a view reads the new value through data() as soon as
        // it hears dataChanged.
        m_entries[i].row = std::move(entries[i].row);
        const QModelIndex at = index(int(i));
        // RowRole is enough: the other roles were found equal by sameLayout.
        Q_EMIT dataChanged(at, at, {RowRole});
        ++told;
    }
    return told;
}

// Uses the program's shared services and passes no policy, so the other constructor makes one.
ChartDownloadsModel::ChartDownloadsModel(QObject *parent)
    : ChartDownloadsModel(ChartStore::shared(), nullptr, &UiStateSync::shared(), &ChartExtractCenter::shared(), nullptr,
                          parent)
{
    // Set once the other constructor has finished, so its first rebuild() runs with the flag still
    // unset; only extract() reads it.
    m_sharedWeather = true;
}

// Only the store is required. A missing policy is replaced by one owned by this object; without an
// extract centre rows offer no extraction, and without the synced state terms are neither pulled
// nor recorded.
ChartDownloadsModel::ChartDownloadsModel(ChartStore &store, DownloadPolicyModel *policy, UiStateSync *synced,
                                         ChartExtractCenter *extracts, OfflineWeatherModel *weather, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_policy(policy ? policy : new DownloadPolicyModel(this))
    , m_synced(synced)
    , m_extracts(extracts)
    , m_weather(weather)
{
    m_rows = new ChartDownloadRows(this);
    if (extracts) {
        connect(extracts, &ChartExtractCenter::jobsChanged, this, &ChartDownloadsModel::rebuild);
        connect(extracts, &ChartExtractCenter::errorsChanged, this, &ChartDownloadsModel::rebuild);
    }
    // One slot serves all these signals. It may run often during a download, which is why show()
    // compares rows before telling the view.
    for (const auto signal : {&ChartStore::archivesChanged, &ChartStore::downloadedChanged, &ChartStore::progressChanged,
                              &ChartStore::pausedChanged, &ChartStore::extractsChanged, &ChartStore::acceptedTermsChanged,
                              &ChartStore::lastErrorChanged, &ChartStore::remoteSizesChanged})
        connect(&store, signal, this, &ChartDownloadsModel::rebuild);
    // Fills the list from what the store already holds, without waiting for its next signal.
    rebuild();
}

bool ChartDownloadsModel::empty() const
{
    return !m_store || m_store->archives().empty();
}

QString ChartDownloadsModel::lastError() const
{
    return m_store ? m_store->lastError() : QString();
}

// The pointer leads into the store's own list and holds only until that list changes, so what must
// last is copied. A result that is not null also proves that m_store is set, which the callers
// rely on when they use the store without testing it.
const ChartArchive *ChartDownloadsModel::archive(const QString &id) const
{
    if (!m_store)
        return nullptr;
    for (const ChartArchive &entry : m_store->archives())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Needs m_store to be set; rebuild() tests it before calling.
ChartArchiveRow ChartDownloadsModel::row(const ChartArchive &entry, bool showTitle) const
{
    const QString name = entry.pmtiles;
    // A size fetched by requestSize() comes before the one the store remembers. With neither, the
    // size stays empty and the details line leaves it out.
    const auto sized = m_sizes.find(name);
    const auto remote = m_store->remoteSizes().find(name);
    std::optional<qint64> size;
    if (sized != m_sizes.end())
        size = sized->second;
    else if (remote != m_store->remoteSizes().end())
        size = remote->second;
    const auto progress = m_store->progress().find(name);
    const ChartDownloadRules::RowState state = ChartDownloadRules::rowState(
        m_store->downloaded().contains(name), m_store->isRunning(name), m_store->paused().contains(name));
    QList<ChartExtractLine> extracts;
    for (const ChartExtract &extract : m_store->extractsOf(entry))
        extracts.append({.file = extract.file, .zoneName = extract.zoneName, .line = ChartDownloadRules::extractLine(extract)});
    QList<ChartExtractJobLine> jobs;
    QList<ChartExtractFailureLine> failures;
    if (m_extracts) {
        // A job whose total is still 0 shows a fraction of 0 instead of dividing by zero; 30 of
        // 120 gives 0.25.
        for (const auto &[file, job] : m_extracts->jobsOf(entry))
            jobs.append({.file = file,
                         .fraction = job.total > 0 ? double(job.done) / double(job.total) : 0.0,
                         .doneText = Fmt::bytes(qint64(job.done))});
        for (const ChartExtractCenter::Failed &failed : m_extracts->failuresOf(entry))
            failures.append({.file = failed.file, .zoneName = failed.zoneName, .text = failed.text});
    }
    const std::optional<QString> terms = ChartDownloadRules::termsLine(entry, m_store->acceptedTerms());
    // A known progress takes the line even if the archive is also marked paused; in the other
    // states without progress the line stays empty.
    QString statusLine;
    if (progress != m_store->progress().end())
        statusLine = ChartDownloadRules::progressLine(progress->second);
    else if (state == ChartDownloadRules::RowState::Paused)
        statusLine = QStringLiteral("En pause : reprendra où il s’est arrêté.");
    // Follows the presence of a progress value, not the state: an archive can be running with no
    // progress known yet, and the row then has no fraction to show.
    const bool running = progress != m_store->progress().end();
    // The heading is the title for an archive alone in its block. When several share the title,
    // the block already shows it, so each row is headed by its id.
    return {.id = entry.id,
            .title = entry.title,
            .heading = showTitle ? entry.title : entry.id,
            .details = ChartDownloadRules::detailsLine(entry, size),
            .referenceOnly = entry.isReferenceOnly(),
            .terms = terms.value_or(QString()),
            .state = stateName(state),
            .hasProgress = running,
            .progress = running ? double(progress->second) : 0.0,
            .statusLine = statusLine,
            .extracts = extracts,
            .canExtract = m_extracts != nullptr,
            .jobs = jobs,
            .failures = failures};
}

void ChartDownloadsModel::rebuild()
{
    std::vector<ChartDownloadRows::Entry> entries;
    if (m_store) {
        const std::vector<ChartArchive> &archives = m_store->archives();
        entries.reserve(archives.size());
        for (const ChartDownloadRules::KindGroup &group : ChartDownloadRules::groups(archives)) {
            // The number of entries before this card, used to spot its first and last row in the
            // flat list.
            const size_t firstOfCard = entries.size();
            for (const ChartDownloadRules::TitleGroup &block : group.blocks) {
                const bool single = block.items.size() == 1;
                for (const size_t i : block.items) {
                    ChartDownloadRows::Entry entry;
                    entry.id = archives[i].id;
                    entry.cardTitle = group.title;
                    entry.symbol = group.symbol;
                    // In a block of three, the first row carries the title and the other two an
                    // empty one; a block of one has it empty because its row heading is the title.
                    entry.blockTitle = !single && i == block.items.front() ? block.title : QString();
                    entry.firstOfCard = entries.size() == firstOfCard;
                    entry.row = row(archives[i], single);
                    entries.push_back(std::move(entry));
                }
            }
            // The last row is known only once all the card's blocks are added. The test keeps a
            // card without rows from marking the previous card's last row.
            if (entries.size() > firstOfCard)
                entries.back().lastOfCard = true;
        }
    }
    (void)m_rows->show(std::move(entries));
    // Compared after the rows are updated, so a handler of these signals finds the list already in
    // its new state. Each signal goes out only on a real change, though rebuild() runs for many
    // reasons.
    const bool nowEmpty = empty();
    if (nowEmpty != m_empty) {
        m_empty = nowEmpty;
        Q_EMIT emptyChanged();
    }
    const QString error = lastError();
    if (error != m_lastError) {
        m_lastError = error;
        Q_EMIT lastErrorChanged();
    }
}

void ChartDownloadsModel::load()
{
    NetworkMonitor::shared().start();
    if (m_store && m_synced)
        ChartTermsSync::pull(*m_store, *m_synced);
    // The refresh is not awaited; its outcome arrives through the store's signals and rebuild().
    if (m_store)
        Async::spawn(m_store->refreshIndex());
}

void ChartDownloadsModel::download(const QString &id)
{
    const ChartArchive *entry = archive(id);
    if (!entry)
        return;
    // Terms come before the download policy. Nothing is remembered about the download asked for,
    // so after acceptTerms() it has to be asked again.
    if (ChartDownloadRules::needsTerms(*entry, m_store->acceptedTerms())) {
        openTerms(*entry);
        return;
    }
    // a whole archive is always a large download
    const auto remote = m_store->remoteSizes().find(entry->pmtiles);
    // An unknown size is passed as an invalid QVariant, not as 0, so the policy can tell it from
    // an empty file.
    const QVariant bytes = remote != m_store->remoteSizes().end() ? QVariant(double(remote->second)) : QVariant();
    const QString reason = m_policy ? m_policy->blockReason(bytes, true) : QString();
    // Also run when nothing blocks, so that an empty reason clears the one left by an earlier
    // attempt.
    if (reason != m_blocked) {
        m_blocked = reason;
        Q_EMIT blockedChanged();
    }
    if (reason.isEmpty())
        m_store->download(*entry);
}

ChartDownloadsModel::~ChartDownloadsModel()
{
    // The running fetch keeps its own copy of the token and of a QPointer, and gives up at its
    // next check.
    m_termsFetch.cancel();
}

void ChartDownloadsModel::openTerms(const ChartArchive &archive)
{
    // The former fetch is cancelled and a new token made, so that a late answer for another
    // archive cannot replace the text of this one.
    m_termsFetch.cancel();
    m_termsFetch = CancelToken();
    // A copy, since the terms stay open while the store may reload its list.
    m_termsFor = archive;
    Q_EMIT termsForChanged();
    if (!archive.termsURL) {
        setTermsText({});
        return;
    }
    // Shown until the coroutine puts the agreement or a fallback text in its place.
    setTermsText(QString::fromUtf16(kTermsLoadingText));
    // The lambda captures nothing and takes its data as parameters, which are copied into the
    // coroutine frame. Captures would belong to the lambda object, which is gone at the end of
    // this statement while the coroutine may still be waiting.
    Async::spawn([](QPointer<ChartDownloadsModel> self, QString url, CancelToken cancel) -> QCoro::Task<> {
        const QStringList hosts{AppConfig::baseURL().host()};
        QCoro::Task<std::optional<QString>> fetching = ChartTermsPage::agreement(APIClient::shared(), url, hosts, cancel);
        const std::optional<QString> agreement = co_await std::move(fetching);
        // The pointer is tested first because this object may have been deleted during the wait.
        // The token covers the case where it lives on but the terms were closed or opened for
        // another archive.
        if (!self || cancel.isCancelled())
            co_return;
        // A text of exactly the limit is shown whole; a longer one is cut and followed by a
        // pointer to the page. With no agreement at all, the fallback depends on whether there is
        // a page to open.
        if (agreement && agreement->size() > kTermsShownChars)
            // a text of that length only reads in the browser; the sheet shows its beginning
            self->setTermsText(NavText::left(*agreement, kTermsShownChars) + QStringLiteral("\n…\n\n") + QString::fromUtf16(kTermsLinkText));
        else if (agreement)
            self->setTermsText(*agreement);
        else
            self->setTermsText(QString::fromUtf16(self->termsPage() ? kTermsLinkText : kTermsUnreadText));
    }(QPointer(this), *archive.termsURL, m_termsFetch));
}

void ChartDownloadsModel::setTermsText(const QString &text)
{
    if (text == m_termsText)
        return;
    m_termsText = text;
    Q_EMIT termsTextChanged();
}

void ChartDownloadsModel::extract(const QString &id)
{
    const ChartArchive *entry = archive(id);
    // One sheet at a time: a request made while one is open is ignored.
    if (!entry || !m_extracts || m_extractSheet)
        return;
    if (ChartDownloadRules::needsTerms(*entry, m_store->acceptedTerms())) {
        openTerms(*entry);
        return;
    }
    // the program's weather store is made only when a sheet needs its zones
    OfflineWeatherModel *weather = m_weather ? m_weather.get() : m_sharedWeather ? &OfflineWeatherModel::shared() : nullptr;
    ChartExtractSheetModel::Services services{*m_extracts, m_policy, weather, {}};
    // Owned by this object until closeExtractSheet() lets it go.
    m_extractSheet = new ChartExtractSheetModel(*entry, std::move(services), this);
    connect(m_extractSheet, &ChartExtractSheetModel::closed, this, &ChartDownloadsModel::closeExtractSheet);
    Q_EMIT extractSheetChanged();
}

void ChartDownloadsModel::closeExtractSheet()
{
    // A second closing finds no sheet and does nothing.
    if (!m_extractSheet)
        return;
    ChartExtractSheetModel *sheet = m_extractSheet;
    // Cleared before the signal so that the view reads null and drops its binding. This slot runs
    // from the sheet's own closed signal, so the sheet is deleted later and not while it is still
    // emitting.
    m_extractSheet = nullptr;
    Q_EMIT extractSheetChanged();
    // the view lets go of it first
    sheet->deleteLater();
}

void ChartDownloadsModel::cancelExtract(const QString &file)
{
    if (m_extracts)
        m_extracts->cancel(file);
}

void ChartDownloadsModel::pause(const QString &id)
{
    if (const ChartArchive *entry = archive(id))
        m_store->cancel(*entry);
}

void ChartDownloadsModel::requestDelete(const QString &id)
{
    const ChartArchive *entry = archive(id);
    if (!entry)
        return;
    // A copy, so the question stays answerable if the store's list changes before the user
    // replies.
    m_pendingDelete = *entry;
    Q_EMIT pendingDeleteChanged();
}

void ChartDownloadsModel::confirmDelete()
{
    if (!m_pendingDelete)
        return;
    // Copied out because the next line empties the pending value. That happens before the removal,
    // so store signals sent during it find no question open, and a second confirmation does
    // nothing.
    const ChartArchive entry = *m_pendingDelete;
    m_pendingDelete.reset();
    Q_EMIT pendingDeleteChanged();
    if (m_store)
        m_store->remove(entry);
}

void ChartDownloadsModel::cancelDelete()
{
    if (!m_pendingDelete)
        return;
    m_pendingDelete.reset();
    Q_EMIT pendingDeleteChanged();
}

QString ChartDownloadsModel::pendingDeleteTitle() const
{
    return m_pendingDelete ? m_pendingDelete->title : QString();
}

void ChartDownloadsModel::deleteExtract(const QString &file)
{
    if (!m_store)
        return;
    for (const ChartExtract &extract : m_store->extracts())
        if (extract.file == file) {
            m_store->deleteExtract(extract);
            // Leaves at once, as the deletion may change the very list this loop walks through.
            return;
        }
}

void ChartDownloadsModel::requestSize(const QString &id)
{
    // The insertion stands last because it has an effect: a name is marked as asked only when the
    // other tests passed. It stays marked when no size comes back, so this object asks once per
    // name.
    const ChartArchive *entry = archive(id);
    // asked once: the store remembers what the server said
    if (!entry || m_sizes.contains(entry->pmtiles) || m_store->remoteSizes().contains(entry->pmtiles) || !m_asked.insert(entry->pmtiles).second)
        return;
    const QPointer<ChartDownloadsModel> self(this);
    // The archive is passed by value, as the pointer from archive() might not outlast the wait.
    Async::spawn([](QPointer<ChartDownloadsModel> model, ChartArchive asked) -> QCoro::Task<> {
        if (!model->m_store)
            co_return;
        const std::optional<qint64> size = co_await model->m_store->size(asked);
        // The model may have been deleted during the wait, so it is tested before its members are
        // used; a missing size leaves the row as it was.
        if (!model || !size)
            co_return;
        model->m_sizes[asked.pmtiles] = *size;
        // a size answered at once waits for the row that asked to be made
        QMetaObject::invokeMethod(model, &ChartDownloadsModel::rebuild, Qt::QueuedConnection);
    }(self, *entry));
}

// Yields a page only while terms with an address are open. termsFor() and openTermsPage() both ask
// here, so the link is offered exactly when there is something to open.
std::optional<QUrl> ChartDownloadsModel::termsPage() const
{
    if (!m_termsFor || !m_termsFor->termsURL)
        return std::nullopt;
    return ChartTermsRules::outsideURL(*m_termsFor->termsURL, AppConfig::baseURL(), {AppConfig::baseURL().host()});
}

ChartTermsText ChartDownloadsModel::termsFor() const
{
    if (!m_termsFor)
        return {};
    return {.shown = true, .title = m_termsFor->title, .attribution = m_termsFor->attribution,
            .link = termsPage().has_value()};
}

void ChartDownloadsModel::acceptTerms()
{
    // Recorded before closing, because closeTerms() empties m_termsFor. The terms close in either
    // case, even when nothing could be recorded.
    if (m_termsFor && m_termsFor->termsURL && m_store && m_synced)
        ChartTermsSync::accept(*m_termsFor->termsURL, *m_store, *m_synced);
    closeTerms();
}

void ChartDownloadsModel::closeTerms()
{
    if (!m_termsFor)
        return;
    // Keeps an answer still on its way from setting the text after the terms are closed.
    m_termsFetch.cancel();
    m_termsFor.reset();
    Q_EMIT termsForChanged();
}

void ChartDownloadsModel::openTermsPage()
{
    if (const std::optional<QUrl> page = termsPage())
        ExternalLink::open(*page);
}
