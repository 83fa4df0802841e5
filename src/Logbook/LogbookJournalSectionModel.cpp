/*
 * Feeds the page's journal block from the journal model and the outbox, and sends the page's
 * actions back to them. Model signals, queue changes and filter toggles lead to rebuildRows, which
 * merges entries, periodic positions and moments into the list; the other values are read from the
 * model when asked for. The model is held by a guarded pointer, so the accessors and actions test
 * it first and give an empty, false or zero answer once it is gone. At most one form and one
 * export sheet are current, and closing either clears its pointer before the object goes.
 */
#include "Logbook/LogbookJournalSectionModel.h"

#include "Core/Async.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookEntryFormModel.h"
#include "Logbook/LogbookEntryListModel.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookJournalTexts.h"
#include "Logbook/LogbookOutbox.h"

#include <QtCore/QVariantMap>

namespace {

/** The form's save: the journal model's, or the fallback once the model is gone. */
QCoro::Task<std::optional<QString>> saveSectionEntry(QPointer<LogbookJournalModel> model, LogbookEntryDraft draft,
                                                     std::optional<LogbookEntry> editing,
                                                     std::vector<LogbookHistoryPoint> points)
{
    // The form may submit after the page's model was destroyed, so the guarded pointer is tested
    // here, when the save starts. The arguments are taken by value because a coroutine's
    // references could dangle once it suspends.
    if (!model)
        co_return LogbookJournalModel::kSaveFailedText;
    QCoro::Task<std::optional<QString>> saving = model->save(std::move(draft), std::move(editing), std::move(points));
    co_return co_await std::move(saving);
}

} // namespace

LogbookJournalSectionModel::LogbookJournalSectionModel(LogbookJournalModel &model,
                                                       std::vector<LogbookHistoryPoint> points, LogbookOutbox &outbox,
                                                       QObject *parent)
    : QObject(parent)
    , m_model(&model)
    , m_points(std::move(points))
    , m_outbox(outbox)
    , m_list(new LogbookEntryListModel(model, this))
{
    // Set once: whether the outing spans several days is constant for a model.
    m_list->setWithDay(model.multiDay());
    m_list->setEditHandler([this](const LogbookEntry &entry) { correct(entry); });
    const auto changed = [this] { Q_EMIT stateChanged(); };
    connect(&model, &LogbookJournalModel::isCachedChanged, this, changed);
    connect(&model, &LogbookJournalModel::cadenceChanged, this, changed);
    // A load that ends, even without a journal, may bring the outbox's entries of a vessel just attached.
    const auto settled = [this] {
        // The rows are rebuilt before the signal, so a listener reacting to stateChanged already
        // finds the new list.
        rebuildRows();
        Q_EMIT stateChanged();
    };
    connect(&model, &LogbookJournalModel::loadingChanged, this, settled);
    connect(&model, &LogbookJournalModel::errorChanged, this, settled);
    connect(&model, &LogbookJournalModel::journalChanged, this, [this] {
        rebuildRows();
        Q_EMIT stateChanged();
    });
    connect(&model, &LogbookJournalModel::postsChanged, this, [this] {
        rebuildRows();
        Q_EMIT stateChanged();
    });
    // An entry queued or dropped offline shows at once, before any reload.
    connect(&outbox, &LogbookOutbox::queueChanged, this, [this](const QString &vesselId) {
        // A queue change of another vessel is ignored, and so is each change while no vessel is
        // attached, since an empty id equals no string.
        if (m_model && m_model->vesselId() == vesselId)
            rebuildRows();
    });
    // Entries delivered from the queue are the server's now: the journal is read again.
    connect(&outbox, &LogbookOutbox::deliveredRevisionChanged, this, [this] {
        // Started without waiting; the rows follow through the model's own signals.
        if (m_model)
            Async::spawn(m_model->load());
    });
    // The model may already hold a journal whose signals went out before these connections
    // existed.
    rebuildRows();
}

LogbookJournalSectionModel::~LogbookJournalSectionModel()
{
    // The sheet is a child of this object and would be destroyed only later, by the QObject base;
    // closing it here stops a running export while the members are still alive.
    if (m_exportSheet)
        m_exportSheet->close();
}

bool LogbookJournalSectionModel::offline() const
{
    return m_model && m_model->isCached();
}

QString LogbookJournalSectionModel::errorText() const
{
    return m_model ? m_model->errorText() : QString();
}

bool LogbookJournalSectionModel::firstLoading() const
{
    // False while a disk copy is on show and the server is still being asked: the list then stays
    // visible during the load.
    return m_model && m_model->loading() && !m_model->journal();
}

bool LogbookJournalSectionModel::canExport() const
{
    return m_model && m_model->journal();
}

QList<LogbookDayCard> LogbookJournalSectionModel::dayCards() const
{
    QList<LogbookDayCard> cards;
    if (!m_model || !m_model->journal())
        return cards;
    for (const LogbookDaySummary &day : m_model->journal()->days)
        cards.append({.day = day.day,
                      .date = LogbookJournalTexts::dayCardDate(day.day),
                      .distance = LogbookJournalTexts::dayDistanceLine(day),
                      .peaks = LogbookJournalTexts::dayPeakLine(day)});
    return cards;
}

int LogbookJournalSectionModel::cadence() const
{
    return m_model ? m_model->cadence() : 0;
}

QList<LogbookCadenceRow> LogbookJournalSectionModel::cadences() const
{
    QList<LogbookCadenceRow> list;
    for (const int hours : LogbookCatalog::cadences)
        list.append({.hours = hours, .label = LogbookJournalTexts::cadenceLabel(hours)});
    return list;
}

QList<LogbookCategoryRow> LogbookJournalSectionModel::categories() const
{
    QList<LogbookCategoryRow> list;
    for (const LogbookCategory category : LogbookCatalog::allCategories)
        list.append({.category = LogbookCatalog::rawValue(category), .label = LogbookCatalog::meta(category).label});
    return list;
}

QString LogbookJournalSectionModel::postsChipTitle() const
{
    return LogbookJournalTexts::postsChipTitle(m_model ? m_model->posts().size() : 0);
}

std::vector<LogbookTracePoint> LogbookJournalSectionModel::exportTrace() const
{
    return m_model ? LogbookJournalTexts::exportTrace(m_model->outing(), m_points) : std::vector<LogbookTracePoint>{};
}

void LogbookJournalSectionModel::rebuildRows()
{
    if (!m_model)
        return;
    // Stands in for the periodic positions until a journal is held, so pending entries and moments
    // can still make rows without one.
    static const std::vector<LogbookPeriodicPosition> kNoPositions;
    const std::optional<LogbookJournal> &journal = m_model->journal();
    m_list->setRows(LogbookRows::merge(m_model->entries(), journal ? journal->periodic : kNoPositions,
                                       m_model->posts(), m_filters));
}

void LogbookJournalSectionModel::togglePicker()
{
    setPicking(!m_picking);
}

void LogbookJournalSectionModel::toggleFilter(const QString &filter)
{
    // Each call flips one flag, all three starting at true: the first "posts" turns moments off,
    // the second turns them on again. An unknown name returns before any rebuild or signal.
    if (filter == u"periodic")
        m_filters.periodic = !m_filters.periodic;
    else if (filter == u"posts")
        m_filters.posts = !m_filters.posts;
    else if (filter == u"deleted")
        m_filters.deleted = !m_filters.deleted;
    else
        return;
    rebuildRows();
    Q_EMIT filtersChanged();
}

void LogbookJournalSectionModel::chooseCadence(int hours)
{
    if (m_model)
        Async::spawn(m_model->setCadence(hours));
}

void LogbookJournalSectionModel::retry()
{
    if (m_model)
        Async::spawn(m_model->load());
}

void LogbookJournalSectionModel::compose(const QString &category)
{
    // A raw value the catalogue does not know opens nothing and leaves the picker as it is.
    if (const auto known = LogbookCatalog::category(category))
        openForm(*known, std::nullopt);
}

void LogbookJournalSectionModel::correct(const LogbookEntry &entry)
{
    openForm(entry.category, entry);
}

void LogbookJournalSectionModel::openForm(LogbookCategory category, std::optional<LogbookEntry> editing)
{
    if (!m_model)
        return;
    // The picker and any earlier form go first, so a replaced form is announced twice: formChanged
    // with null, then with the new form.
    setPicking(false);
    closeForm();
    LogbookEntryFormInput input;
    input.category = category;
    input.context = m_model->context(m_points);
    input.editing = editing;
    input.allowTimeEdit = true;
    // The handler keeps its own copies of the edited entry and the points: a later setPoints does
    // not alter an open form, and a second submission after a failed save finds them intact. The
    // captured model pointer still turns null with the model.
    auto submit = [model = m_model, editing, points = m_points](LogbookEntryDraft draft) {
        return saveSectionEntry(model, std::move(draft), editing, points);
    };
    m_form = new LogbookEntryFormModel(std::move(input), std::move(submit), this);
    connect(m_form, &LogbookEntryFormModel::closeRequested, this, &LogbookJournalSectionModel::closeForm);
    Q_EMIT formChanged();
}

void LogbookJournalSectionModel::closeForm()
{
    if (!m_form)
        return;
    // The pointer is cleared and announced before the deletion, so the page lets go of the form
    // first. Deletion is deferred because this slot also runs from the form's own closeRequested,
    // and the sender must outlive its signal.
    LogbookEntryFormModel *form = m_form;
    m_form = nullptr;
    Q_EMIT formChanged();
    form->deleteLater();
}

void LogbookJournalSectionModel::openExport()
{
    // A sheet already open is kept, so a second request neither replaces it nor disturbs its
    // export. The trace is computed once, at opening.
    if (!m_model || !m_model->journal() || m_exportSheet)
        return;
    m_exportSheet = m_sheetServices
                        ? new LogbookExportSheetModel(*m_model, exportTrace(), *m_sheetServices, this)
                        : new LogbookExportSheetModel(*m_model, exportTrace(), this);
    connect(m_exportSheet, &LogbookExportSheetModel::closed, this, &LogbookJournalSectionModel::closeExport);
    Q_EMIT exportSheetChanged();
}

void LogbookJournalSectionModel::closeExport()
{
    if (!m_exportSheet)
        return;
    // Cleared before close(): should closing emit closed, the slot comes back here, finds null and
    // returns at once.
    LogbookExportSheetModel *sheet = m_exportSheet;
    m_exportSheet = nullptr;
    Q_EMIT exportSheetChanged();
    sheet->close(); // a running export stops and writes nothing
    sheet->deleteLater();
}

void LogbookJournalSectionModel::setPicking(bool picking)
{
    if (picking == m_picking)
        return;
    m_picking = picking;
    Q_EMIT pickingChanged();
}
