/*
 * Shows the journal's rows to a view as one flat list of entries, periodic positions and posts,
 * and runs the actions of an entry's card. New rows arrive whole and are compared with the old
 * ones, so that a mere change of content does not reset the view. What belongs to a card, such as
 * which one is open and the histories fetched, is kept by entry id beside the rows and so outlasts
 * their replacement. Fetching a history and deleting an entry run as coroutines on the journal
 * model, writing back after checking that the list still exists. A deletion goes through
 * beginDelete, an optional reason, then confirmDelete or cancelDelete.
 */
#include "Logbook/LogbookEntryListModel.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Logbook/LogbookEntrySummary.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookJournalTexts.h"
#include "Logbook/LogbookViewRows.h"

#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

namespace {

/** The same record at the same place: an entry or a moment by its id, a periodic position by its slot. */
bool sameRecord(const LogbookRow &a, const LogbookRow &b)
{
    // Rows of different kinds never match. Past this check both hold the same alternative, so the
    // gets below cannot throw.
    if (a.record.index() != b.record.index())
        return false;
    if (const auto *entry = std::get_if<LogbookEntry>(&a.record))
        return entry->id == std::get<LogbookEntry>(b.record).id;
    if (const auto *position = std::get_if<LogbookPeriodicPosition>(&a.record))
        return position->slotTs == std::get<LogbookPeriodicPosition>(b.record).slotTs;
    return std::get<TrackPost>(a.record).id == std::get<TrackPost>(b.record).id;
}

/** What a role reads on a row of another kind: an empty value of the role's own type. */
QVariant emptyRole(int role)
{
    using R = LogbookEntryListModel::Role;
    switch (role) {
    case R::DeletedRole:
    case R::PendingRole:
    case R::OpenRole:
    case R::CanCorrectRole:
    case R::CanDeleteRole:
    case R::ShowVersionsRole:
    case R::ShowArchiveRole:
    case R::HistoryLoadingRole:
    case R::HistoryShownRole:
        return false;
    case R::MarksRole:
    case R::HistoryRole:
        return QVariantList();
    case R::SummaryRole:
        return QVariantMap();
    // Also answers for roles this model does not define, such as Qt's own display role.
    default:
        return QString();
    }
}

} // namespace

LogbookEntryListModel::LogbookEntryListModel(LogbookJournalModel &model, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(&model)
{
}

// Rows that match one for one are refreshed in place, which lets the view keep its delegates and
// scroll position. With A, B, C shown, an edited B is a data change, while an added D or a new
// order resets the model.
void LogbookEntryListModel::setRows(std::vector<LogbookRow> rows)
{
    // The sizes are compared first because this form of std::equal reads as many old rows as there
    // are new ones.
    const bool sameShape = rows.size() == m_rows.size()
                           && std::equal(rows.begin(), rows.end(), m_rows.begin(), sameRecord);
    if (sameShape) {
        // Two empty lists also stop here, so the last index below is never -1.
        if (rows == m_rows)
            return;
        m_rows = std::move(rows);
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // Taken before the reset, since a reset may also come from rows reordered or replaced in equal
    // number, when the count has not changed.
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

void LogbookEntryListModel::setWithDay(bool withDay)
{
    if (withDay == m_withDay)
        return;
    m_withDay = withDay;
    // The day is part of texts made on demand in data, so each row has to be read again. The test
    // keeps the last index from being -1.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int LogbookEntryListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> LogbookEntryListModel::roleNames() const
{
    // Delegates bind to these names, so renaming one here means changing the views that use it.
    return {
        {KindRole, "kind"},
        {RowIdRole, "rowId"},
        {EntryIdRole, "entryId"},
        {TitleRole, "title"},
        {NoteRole, "note"},
        {StatusLeadRole, "statusLead"},
        {MarksRole, "marks"},
        {DeletedRole, "deleted"},
        {PendingRole, "pending"},
        {OpenRole, "open"},
        {CanCorrectRole, "canCorrect"},
        {CanDeleteRole, "canDelete"},
        {ShowVersionsRole, "showVersions"},
        {ShowArchiveRole, "showArchive"},
        {HistoryLoadingRole, "historyLoading"},
        {HistoryShownRole, "historyShown"},
        {HistoryRole, "history"},
        {SummaryRole, "summary"},
        {CategoryRole, "category"},
        {SlotTimeRole, "slotTime"},
        {PositionRole, "position"},
        {FiguresRole, "figures"},
        {CompactFiguresRole, "compactFigures"},
        {PostHeadingRole, "postHeading"},
        {BodyRole, "body"},
    };
}

QVariant LogbookEntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const LogbookRow &row = m_rows[size_t(index.row())];
    // Answered before the kinds are told apart, because all of them have a row id.
    if (role == RowIdRole)
        return row.id();
    if (const auto *entry = std::get_if<LogbookEntry>(&row.record)) {
        if (role == KindRole)
            return QStringLiteral("entry");
        return entryData(*entry, role);
    }
    if (const auto *position = std::get_if<LogbookPeriodicPosition>(&row.record)) {
        switch (role) {
        case KindRole:
            return QStringLiteral("periodic");
        case SlotTimeRole:
            return LogbookJournalTexts::time(position->slotTs, m_withDay);
        case PositionRole:
            return LogbookJournalTexts::periodicPosition(*position);
        case FiguresRole:
            return LogbookJournalTexts::periodicFigures(*position);
        case CompactFiguresRole:
            return LogbookJournalTexts::periodicCompactFigures(*position);
        default:
            return emptyRole(role);
        }
    }
    // The last kind is taken without a test: a fourth kind of record would make this throw and
    // needs its own branch above.
    const TrackPost &post = std::get<TrackPost>(row.record);
    switch (role) {
    case KindRole:
        return QStringLiteral("post");
    case PostHeadingRole:
        return LogbookJournalTexts::postHeading(post);
    case BodyRole:
        return post.body;
    default:
        return emptyRole(role);
    }
}

QVariant LogbookEntryListModel::entryData(const LogbookEntry &entry, int role) const
{
    const bool deleted = entry.deletedAt.has_value();
    // Finding the id is what tells that a history was fetched. An empty history counts as fetched
    // too.
    const auto fetched = m_history.constFind(entry.id);
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case TitleRole:
        return LogbookJournalTexts::entryTitle(entry);
    case NoteRole:
        return entry.note;
    case StatusLeadRole:
        return LogbookJournalTexts::entryStatusLead(entry, m_withDay);
    case MarksRole: {
        QList<LogbookMarkRow> marks;
        for (const LogbookEntryMark &mark : LogbookJournalTexts::entryMarks(entry))
            marks.append({.text = mark.text, .tone = mark.tone});
        return QVariant::fromValue(marks);
    }
    case DeletedRole:
        return deleted;
    case PendingRole:
        return entry.pending;
    case OpenRole:
        return m_openId == entry.id;
    // A pending entry cannot be corrected yet but can be deleted. The actions check these
    // conditions again for themselves.
    case CanCorrectRole:
        return !deleted && !entry.pending;
    case CanDeleteRole:
        return !deleted;
    case ShowVersionsRole:
        // An entry at revision 1 has no earlier version to show; the first offer comes at revision
        // 2.
        return !deleted && entry.revision >= 2;
    case ShowArchiveRole:
        // A deleted entry offers its archive until the history has arrived, then the history takes
        // its place.
        return deleted && fetched == m_history.constEnd();
    case HistoryLoadingRole:
        return m_loadingHistory.contains(entry.id);
    case HistoryShownRole:
        return fetched != m_history.constEnd();
    case HistoryRole: {
        QList<LogbookRevisionRow> lines;
        if (fetched != m_history.constEnd()) {
            for (const LogbookEntryRevision &revision : *fetched)
                lines.append({.heading = LogbookJournalTexts::historyHeading(revision),
                              .line = LogbookJournalTexts::historyLine(revision)});
        }
        return QVariant::fromValue(lines);
    }
    case SummaryRole:
        // Made only for the open card: the others never show it.
        return m_openId == entry.id ? LogbookEntrySummary::describe(entry) : QVariantMap();
    case CategoryRole:
        return LogbookCatalog::rawValue(entry.category);
    default:
        return emptyRole(role);
    }
}

QString LogbookEntryListModel::confirmLabel() const
{
    return m_busy ? QStringLiteral("Suppression…") : QStringLiteral("Supprimer l’entrée");
}

// The pointer leads into the stored histories and should not be kept across a later fetch. Null
// means not fetched, which differs from an empty history.
const std::vector<LogbookEntryRevision> *LogbookEntryListModel::history(const QString &entryId) const
{
    const auto found = m_history.constFind(entryId);
    return found == m_history.constEnd() ? nullptr : &*found;
}

// The pointer leads into m_rows and dies with the next setRows, which is why the coroutines below
// are given a copy of the entry.
const LogbookEntry *LogbookEntryListModel::entry(const QString &entryId) const
{
    const int row = rowOfEntry(entryId);
    return row < 0 ? nullptr : &std::get<LogbookEntry>(m_rows[size_t(row)].record);
}

int LogbookEntryListModel::rowOfEntry(const QString &entryId) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (const auto *e = std::get_if<LogbookEntry>(&m_rows[i].record); e && e->id == entryId)
            return int(i);
    }
    return -1;
}

// Names no roles, so the view reads them all again. Does nothing when the entry has left the rows,
// as may happen during a fetch.
void LogbookEntryListModel::entryChanged(const QString &entryId)
{
    if (const int row = rowOfEntry(entryId); row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}

void LogbookEntryListModel::toggle(const QString &entryId)
{
    // One card at most is open. With A open, toggling B refreshes A, then B; toggling B again
    // leaves none open and refreshes B through this saved id. The new id is set first because data
    // reads it during the refresh.
    const std::optional<QString> before = m_openId;
    m_openId = m_openId == entryId ? std::nullopt : std::optional(entryId);
    if (before)
        entryChanged(*before);
    if (m_openId)
        entryChanged(*m_openId);
    Q_EMIT openIdChanged();
}

void LogbookEntryListModel::correct(const QString &entryId)
{
    const LogbookEntry *found = entry(entryId);
    if (!found || found->deletedAt || found->pending || !m_onEdit)
        return;
    m_onEdit(*found);
}

void LogbookEntryListModel::loadHistory(const QString &entryId)
{
    const LogbookEntry *found = entry(entryId);
    // One fetch per entry: a second call is ignored while the first runs or once it has succeeded.
    // A failed fetch leaves neither mark, so it can be tried again.
    if (!found || m_history.contains(entryId) || m_loadingHistory.contains(entryId))
        return;
    m_loadingHistory.insert(entryId);
    entryChanged(entryId);
    // The fetch may end after the list or the journal went: it checks both before writing.
    Async::spawn([](QPointer<LogbookEntryListModel> list, QPointer<LogbookJournalModel> model,
                    LogbookEntry entry) -> QCoro::Task<> {
        // Stays empty when the journal is gone or the read throws; both end in the same error text
        // below.
        std::optional<std::vector<LogbookEntryRevision>> fetched;
        if (model) {
            try {
                QCoro::Task<std::vector<LogbookEntryRevision>> reading = model->revisions(entry);
                fetched = co_await std::move(reading);
            } catch (...) {
                fetched.reset();
            }
        }
        if (!list)
            co_return;
        // Cleared on success and on failure alike, and before the refresh at the end, so the card
        // stops showing that it is loading.
        list->m_loadingHistory.remove(entry.id);
        if (fetched)
            list->m_history.insert(entry.id, std::move(*fetched));
        else
            list->setError(kHistoryFailedText);
        list->entryChanged(entry.id);
    }(QPointer(this), m_model, *found));
}

void LogbookEntryListModel::beginDelete(const QString &entryId)
{
    const LogbookEntry *found = entry(entryId);
    // Refused while a deletion runs, so the entry being deleted cannot be swapped for another one
    // midway.
    if (!found || found->deletedAt || m_busy)
        return;
    // The reason is emptied before the entry is set, so a listener to the deletion signal does not
    // find the text typed for an earlier one.
    setReasonText({});
    setDeleting(*found);
}

QString LogbookEntryListModel::setReason(const QString &text)
{
    // The text may be cut, so the kept version is returned for the editor to show.
    setReasonText(LogbookJournalTexts::cutReason(text));
    return m_reason;
}

void LogbookEntryListModel::confirmDelete()
{
    if (!m_deleting || m_busy)
        return;
    setBusy(true);
    setError(std::nullopt);
    // The lambda captures nothing and takes everything as parameters: those are copied into the
    // coroutine, whereas captures would vanish with the temporary lambda at the first suspension.
    Async::spawn([](QPointer<LogbookEntryListModel> list, QPointer<LogbookJournalModel> model, LogbookEntry entry,
                    QString reason) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            // A journal that is gone takes the same way out as a failed removal and gets its
            // message there.
            if (!model)
                throw CancelledError();
            QCoro::Task<> removing = model->remove(std::move(entry), std::move(reason));
            co_await std::move(removing);
        } catch (...) {
            const auto text = APIClient::mapped(std::current_exception()).errorDescription();
            // An error without a description, or with an empty one, falls back to the general
            // text.
            failure = text && !text->isEmpty() ? *text : kDeleteFailedText;
        }
        if (!list)
            co_return;
        // On failure the entry and the reason stay, so the crew can confirm again. On success the
        // entry is cleared directly, since cancelDelete would refuse while the list is busy.
        if (failure)
            list->setError(failure);
        else
            list->setDeleting(std::nullopt);
        list->setBusy(false);
    }(QPointer(this), m_model, *m_deleting, m_reason.trimmed()));
}

void LogbookEntryListModel::cancelDelete()
{
    if (!m_busy)
        setDeleting(std::nullopt);
}

void LogbookEntryListModel::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void LogbookEntryListModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void LogbookEntryListModel::setDeleting(std::optional<LogbookEntry> entry)
{
    // Signals when a deletion starts or ends, not when one entry replaces another, as the yes or
    // no answer is then unchanged.
    if (entry == m_deleting)
        return;
    const bool wasDeleting = m_deleting.has_value();
    m_deleting = std::move(entry);
    if (wasDeleting != m_deleting.has_value())
        Q_EMIT deletingChanged();
}

void LogbookEntryListModel::setReasonText(const QString &reason)
{
    if (reason == m_reason)
        return;
    m_reason = reason;
    Q_EMIT reasonChanged();
}
