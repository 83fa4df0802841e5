/*
 * Presents the logbook store to the list screen: it derives tiles, month sections, pager and
 * banner texts from the store's outings and passes the user's actions back to it. Store and
 * network signals end in touch(), which drops the two cached lists and emits one changed() for all
 * derived values; the lists are rebuilt at the next read. The model itself keeps only what belongs
 * to the screen: the vessel id, the visible count, the open editor, the outing awaiting deletion
 * and the detail pages. Work on the store that takes time runs in spawned coroutines.
 */
#include "Logbook/LogbookScreenModel.h"

#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookDetailModel.h"
#include "Logbook/LogbookNavigationEditorModel.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Logbook/LogbookTraceCanvas.h"

#include <QtCore/QVariantMap>

using namespace Qt::StringLiterals;

// The empty last member is the page maker; openOuting() then creates the detail pages itself.
LogbookScreenModel::LogbookScreenModel(QObject *parent)
    : LogbookScreenModel(Services{LogbookStore::shared(), NetworkMonitor::shared(), LogbookOutbox::shared(), Clock::shared(), {}},
                         parent)
{
}

LogbookScreenModel::LogbookScreenModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    LogbookStore &store = m_services.store;
    // Another mode or range can bring another list of outings, so paging starts over. The signals
    // below leave the visible count alone, and a reload does not fold up what the user has opened.
    connect(&store, &LogbookStore::modeChanged, this, &LogbookScreenModel::resetVisible);
    connect(&store, &LogbookStore::rangeDaysChanged, this, &LogbookScreenModel::resetVisible);
    for (auto signal : {&LogbookStore::listsChanged, &LogbookStore::isLoadingChanged, &LogbookStore::isStaleChanged,
                        &LogbookStore::savedAtChanged, &LogbookStore::loadFailedChanged, &LogbookStore::errorChanged})
        connect(&store, signal, this, &LogbookScreenModel::touch);
    connect(&m_services.network, &NetworkMonitor::isOnlineChanged, this, &LogbookScreenModel::touch);
}

LogbookScreenModel::~LogbookScreenModel()
{
    // Puts the ticket of an attach still under way out of date, so that it does not resume the
    // outbox on behalf of a screen being destroyed.
    m_vesselTask.bump();
}

void LogbookScreenModel::setVesselId(std::optional<QString> vesselId)
{
    // An empty id means no vessel; folding it into nullopt here leaves a single form of "none" to
    // compare and pass on.
    if (vesselId && vesselId->isEmpty())
        vesselId.reset();
    if (vesselId == m_vesselId)
        return;
    m_vesselId = std::move(vesselId);
    // The bump must come before the new ticket is taken. When vessel A is followed by B while A is
    // still attaching, A's ticket is out of date and only B's attach goes on to resume the outbox.
    m_vesselTask.bump();
    // The pages are held by QPointer, so one destroyed elsewhere reads as null here.
    for (const QPointer<LogbookDetailModel> &page : m_pages) {
        if (page)
            page->setVesselId(m_vesselId);
    }
    // Clearing the vessel starts no attach and calls nothing on the store; the bump above only
    // cancels the follow-up of the last one.
    if (m_vesselId)
        Async::spawn(attachVessel(*m_vesselId, m_vesselTask.ticket()));
    Q_EMIT vesselIdChanged();
}

void LogbookScreenModel::setVesselIdText(const QString &vesselId)
{
    setVesselId(vesselId.isEmpty() ? std::nullopt : std::optional(vesselId));
}

// The parameters are taken by value because the coroutine can go on after the caller's variables
// are gone.
QCoro::Task<> LogbookScreenModel::attachVessel(QString vesselId, Generation::Ticket ticket)
{
    // the store and the outbox outlive the screen; the ticket is read only while the screen lives
    QPointer<LogbookScreenModel> self(this);
    // Taken before the wait: afterwards `this` may be gone, and m_services with it.
    LogbookOutbox &outbox = m_services.outbox;
    co_await m_services.store.attach(vesselId);
    // The outbox resumes only once the store has finished attaching, and self is tested first
    // because the ticket check reads a member of the screen.
    if (self && self->m_vesselTask.isCurrent(ticket))
        outbox.resume(vesselId);
}

QString LogbookScreenModel::mode() const
{
    return m_services.store.modeText();
}

void LogbookScreenModel::setMode(const QString &mode)
{
    // Nothing is updated here: the store's modeChanged signal comes back through resetVisible().
    // setRangeDays() works the same way.
    m_services.store.setModeText(mode);
}

int LogbookScreenModel::rangeDays() const
{
    return m_services.store.rangeDays();
}

void LogbookScreenModel::setRangeDays(int days)
{
    m_services.store.setRangeDays(days);
}

QVariantList LogbookScreenModel::modeOptions() const
{
    return {QVariantMap{{u"value"_s, u"days"_s}, {u"label"_s, u"Vue jour"_s}},
            QVariantMap{{u"value"_s, u"navigations"_s}, {u"label"_s, modeLabel()}}};
}

QVariantList LogbookScreenModel::rangeOptions() const
{
    QVariantList options;
    for (const auto &[days, label] : LogbookStore::ranges())
        options.append(QVariantMap{{u"value"_s, days}, {u"label"_s, label}});
    return options;
}

bool LogbookScreenModel::isLoading() const
{
    return m_services.store.isLoading();
}

QString LogbookScreenModel::listState() const
{
    const LogbookStore &store = m_services.store;
    // The three facts are weighed in LogbookScreenTexts; this switch only turns the outcome into
    // the name QML compares with.
    switch (LogbookScreenTexts::listState(store.loadFailed(), store.isLoading(), store.outings().empty())) {
    case LogbookScreenTexts::ListState::failed: return u"failed"_s;
    case LogbookScreenTexts::ListState::empty: return u"empty"_s;
    case LogbookScreenTexts::ListState::loading: return u"loading"_s;
    case LogbookScreenTexts::ListState::list: break;
    }
    return u"list"_s;
}

QString LogbookScreenModel::emptyTitle() const
{
    return LogbookScreenTexts::emptyTexts(m_services.store.mode()).title;
}

QString LogbookScreenModel::emptyMessage() const
{
    return LogbookScreenTexts::emptyTexts(m_services.store.mode()).message;
}

QString LogbookScreenModel::emptyButton() const
{
    return LogbookScreenTexts::emptyTexts(m_services.store.mode()).button;
}

QString LogbookScreenModel::error() const
{
    return m_services.store.errorText();
}

void LogbookScreenModel::touch()
{
    // QML's bindings hear the signal before any connection: the lists go first
    m_tiles.reset();
    m_sections.reset();
    Q_EMIT changed();
}

void LogbookScreenModel::resetVisible()
{
    // Set before touch(), as bindings read the pager and the sections again during the signal.
    m_visibleCount = LogbookScreenTexts::kPageStep;
    touch();
}

void LogbookScreenModel::showMore()
{
    // An unchanged count means there is nothing more to show; returning early keeps the cached
    // lists and spares the bindings a signal.
    const int next = LogbookScreenTexts::nextVisible(int(m_services.store.outings().size()), m_visibleCount);
    if (next == m_visibleCount)
        return;
    m_visibleCount = next;
    touch();
}

QString LogbookScreenModel::modeLabel() const
{
    return LogbookScreenTexts::modeLabel(int(m_services.store.navigations().size()));
}

QVariantList LogbookScreenModel::tiles() const
{
    // The cache is an optional, so an empty list of tiles is remembered too and is not computed
    // again at each read.
    if (m_tiles)
        return *m_tiles;
    QVariantList &tiles = m_tiles.emplace();
    if (const std::optional<LogbookSummary> summary = LogbookSummary::of(m_services.store.outings())) {
        for (const LogbookScreenTexts::Tile &tile : LogbookScreenTexts::tiles(*summary, m_services.store.mode()))
            tiles.append(QVariantMap{{u"label"_s, tile.label}, {u"value"_s, tile.value}, {u"unit"_s, tile.unit}});
    }
    return tiles;
}

QString LogbookScreenModel::recordId() const
{
    // Without a record the result is an empty string, which sections() tests for before it marks a
    // card.
    return LogbookScreenTexts::recordId(LogbookSummary::of(m_services.store.outings())).value_or(QString());
}

QList<LogbookMonthRow> LogbookScreenModel::sections() const
{
    if (m_sections)
        return *m_sections;
    // Taken once for the whole list, since recordId() makes a new summary at each call.
    const QString record = recordId();
    // One time serves all the cards, and the texts that depend on it stand until touch() drops the
    // cache: the passing of midnight alone does not rebuild them.
    const qint64 now = m_services.clock.epochMs();
    QList<LogbookMonthRow> &sections = m_sections.emplace();
    for (const LogbookScreenTexts::MonthSection &section :
         LogbookScreenTexts::sections(m_services.store.outings(), m_visibleCount)) {
        LogbookMonthRow &month = sections.emplaceBack();
        month.key = section.key;
        month.label = section.label;
        month.totals = section.totals;
        for (const LogbookOuting &outing : section.outings) {
            const QString id = outing.id();
            const LogbookScreenTexts::CardTexts card = LogbookScreenTexts::card(outing, now);
            month.outings.append({.id = id,
                                  .record = !record.isEmpty() && id == record,
                                  .navigation = outing.navigationId.has_value(),
                                  .title = card.title,
                                  .span = card.span,
                                  .duration = card.duration,
                                  .wind = card.wind,
                                  .windAverage = card.windAverage,
                                  .windMaximum = card.windMaximum,
                                  .windDirection = card.windDirection,
                                  .windRotation = card.windRotation,
                                  .distance = card.distance,
                                  .averageSog = card.averageSog,
                                  .maximumSog = card.maximumSog,
                                  .positions = card.positions,
                                  .today = card.today,
                                  .accessibleName = card.accessibleName,
                                  .deleteName = card.deleteName});
        }
    }
    return sections;
}

bool LogbookScreenModel::pagerShown() const
{
    return LogbookScreenTexts::pagerShown(int(m_services.store.outings().size()), m_visibleCount);
}

QString LogbookScreenModel::pagerButton() const
{
    // pagerShown() is tested first, so the pager texts are only asked for when there is a pager;
    // otherwise they are empty.
    return pagerShown() ? LogbookScreenTexts::pagerButton(int(m_services.store.outings().size()), m_visibleCount)
                        : QString();
}

QString LogbookScreenModel::pagerLine() const
{
    return pagerShown() ? LogbookScreenTexts::pagerLine(int(m_services.store.outings().size()), m_visibleCount)
                        : QString();
}

QString LogbookScreenModel::offlineBanner() const
{
    const LogbookStore &store = m_services.store;
    return LogbookScreenTexts::offlineBanner(m_services.network.isOnline(), store.isStale(), store.savedAt(),
                                             store.isLoading())
        .value_or(QString());
}

void LogbookScreenModel::refresh()
{
    // The task's result is not waited for; the outcome reaches the screen through the store
    // signals connected in the constructor.
    Async::spawn(m_services.store.load());
}

const LogbookOuting *LogbookScreenModel::find(const QString &id) const
{
    // The shown outings are searched first, then both full lists, so an id still resolves when the
    // current mode does not show it. The pointer leads into the store's own list and is good only
    // until that list changes: callers copy the outing before they keep it.
    for (const auto *list : {&m_services.store.outings(), &m_services.store.navigations(), &m_services.store.days()}) {
        for (const LogbookOuting &outing : *list) {
            if (outing.id() == id)
                return &outing;
        }
    }
    return nullptr;
}

void LogbookScreenModel::openEditor(const QString &id)
{
    // the sheet is modal: one draft at a time
    if (m_editor)
        return;
    // An empty id opens a blank draft. Any other id must name an outing with a navigationId; an
    // outing without one, or an unknown id, opens nothing.
    std::optional<LogbookOuting> editing;
    if (!id.isEmpty()) {
        const LogbookOuting *outing = find(id);
        if (!outing || !outing->navigationId)
            return;
        editing = *outing;
    }
    m_editor = new LogbookNavigationEditorModel(m_services.store, std::move(editing), m_services.clock.epochMs(), this);
    connect(m_editor, &LogbookNavigationEditorModel::closed, this, &LogbookScreenModel::closeEditor);
    Q_EMIT editorChanged();
}

void LogbookScreenModel::closeEditor()
{
    if (!m_editor)
        return;
    // The call can come from the editor's own closed() signal, so the editor must survive until
    // control returns to the event loop. The pointer is cleared at once, which lets openEditor()
    // start a new draft.
    m_editor->deleteLater();
    m_editor = nullptr;
    Q_EMIT editorChanged();
}

QString LogbookScreenModel::deleteMessage() const
{
    return m_deleting ? LogbookScreenTexts::deleteMessage(*m_deleting) : QString();
}

void LogbookScreenModel::askDelete(const QString &id)
{
    const LogbookOuting *outing = find(id);
    if (!outing || !outing->navigationId)
        return;
    // A copy, since the store may replace its lists while the dialog is open.
    m_deleting = *outing;
    Q_EMIT deletingChanged();
}

void LogbookScreenModel::confirmDelete()
{
    // The first confirmation empties m_deleting, so a second one finds nothing and each question
    // leads to one deletion at most.
    if (!m_deleting)
        return;
    // the window taken before the dialog lets it go
    LogbookOuting outing = std::move(*m_deleting);
    m_deleting.reset();
    Q_EMIT deletingChanged();
    Async::spawn(m_services.store.deleteNavigation(std::move(outing)));
}

void LogbookScreenModel::cancelDelete()
{
    if (!m_deleting)
        return;
    m_deleting.reset();
    Q_EMIT deletingChanged();
}

LogbookDetailModel *LogbookScreenModel::openOuting(const QString &id)
{
    const LogbookOuting *outing = find(id);
    if (!outing)
        return nullptr;
    LogbookDetailModel *page = m_services.page ? m_services.page(*outing) : new LogbookDetailModel(*outing);
    // The screen owns the page from here on: it is destroyed with the screen unless
    // releaseOuting() lets it go earlier.
    page->setParent(this);
    page->setVesselId(m_vesselId);
    // Entries whose page has been destroyed elsewhere are dropped at each opening, so the list
    // does not grow with dead pointers.
    std::erase_if(m_pages, [](const QPointer<LogbookDetailModel> &held) { return held.isNull(); });
    m_pages.emplace_back(page);
    return page;
}

void LogbookScreenModel::releaseOuting(LogbookDetailModel *page)
{
    // Only a page still in the list is released, so a second release before its deletion does
    // nothing.
    const auto held = std::find(m_pages.begin(), m_pages.end(), page);
    if (held == m_pages.end())
        return;
    m_pages.erase(held);
    // Done right away, because deleteLater() leaves the page alive until the event loop runs
    // again.
    page->setShown(false);
    page->deleteLater();
}

void LogbookScreenModel::drawTrace(LogbookTraceCanvas *canvas, const QString &id) const
{
    if (!canvas)
        return;
    const LogbookOuting *outing = find(id);
    canvas->setPictures(&m_services.store.tracePictures(), id);
    // An unknown id or an outing without a trace sets an empty one, so a canvas used again does
    // not keep the points of the outing before.
    canvas->setTrace(outing && outing->trace ? *outing->trace : std::vector<LogbookTracePoint>());
}
