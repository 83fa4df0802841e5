/*
 * Turns the sessions and workspace stores into properties and signals that QML views bind to. A
 * store signal or a pick leads to followStore(), which starts load() when the selected session's
 * key has changed; the readings then pass through analyse() and compute(), and adopt() publishes
 * the outcome. The screen model attaches the workspace store and then the sessions store for the
 * current vessel, and hands the workspace's reference polar to the sessions view model. Each
 * asynchronous step carries a ticket: the counter is bumped before new work starts, and a step
 * whose ticket is no longer current returns without touching the state. Members are changed on the
 * main thread; the pool gets shared or copied data.
 */
#include "Performance/PerformanceScreenModel.h"

#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"
#include "Core/PoolWork.h"
#include "Design/PLSizeClass.h"
#include "Design/PLTone.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfWorkspaceStore.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

#include <cmath>
#include <utility>

namespace {

/** Leaves `value` empty and frees what it held on the pool: a session's readings take a while to free. */
template<typename T>
void releaseOnPool(T &value)
{
    (void)PoolWork::start([gone = std::exchange(value, T{})]() mutable { gone = T{}; });
}

// tab() reads the "value" entry back to check the stored setting, so the key has to stay the same
// in both places.
QVariantMap option(const QString &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

PerfTileRow tile(const QString &label, const QString &value, const QString &unit)
{
    return {label, value, unit, int(PLTone::Tone::Neutral), QString()};
}

// The difference is divided by 1000 before it is formatted as a duration: 5,400,000 becomes 5400.
// Distance and wind are skipped when their test is false, and the join puts a separator only
// between the parts present, so none is left dangling.
QString figures(const PerfSessionItem &item)
{
    QStringList parts{Fmt::duration((item.end - item.start) / 1000, Fmt::DurationStyle::Compact)};
    if (item.distanceNm)
        parts << Fmt::decimal(item.distanceNm, 1, Fmt::Rounding::AsStored) + QStringLiteral(" NM");
    if (item.avgTws)
        parts << Fmt::decimal(item.avgTws, 0, Fmt::Rounding::AsStored) + QStringLiteral(" kn");
    return parts.join(QStringLiteral(" · "));
}

QVariantList traceList(const std::vector<PerfLatLng> &trace)
{
    QVariantList list;
    list.reserve(qsizetype(trace.size()));
    for (const PerfLatLng &position : trace)
        list.append(QVariantMap{{QStringLiteral("lat"), position.lat}, {QStringLiteral("lng"), position.lng}});
    return list;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The sessions workspace

PerfSessionsViewModel::PerfSessionsViewModel(PerfSessionsStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_session(new PerfSessionState(this))
{
    // A changed list can change which session is selected, or its revision or end, so it goes
    // through followStore(). Loading and error only affect what the rows show.
    connect(&m_store, &PerfSessionsStore::sessionsChanged, this, &PerfSessionsViewModel::followStore);
    connect(&m_store, &PerfSessionsStore::loadingChanged, this, &PerfSessionsViewModel::rowsChanged);
    connect(&m_store, &PerfSessionsStore::errorChanged, this, &PerfSessionsViewModel::rowsChanged);
    // The store may already hold sessions, in which case no signal would come to start the first
    // load.
    followStore();
}

PerfSessionsViewModel::~PerfSessionsViewModel() = default;

void PerfSessionsViewModel::setPolar(const PerfPolar &polar)
{
    // A workspace change that leaves the reference polar alone stops here, so it costs no new
    // analysis.
    if (polar == m_polar)
        return;
    m_polar = polar;
    m_session->setPolar(polar);
    analyse();
}

void PerfSessionsViewModel::setDemo(bool demo)
{
    if (demo == m_demo)
        return;
    m_demo = demo;
    announceDetail();
}

// The pointer leads into the store's own list, so it must not be kept across a change of that list
// or a co_await; load() copies the item for this reason. A picked id that is no longer listed is
// not forgotten: the first session stands in, and the picked one is selected again if it returns.
const PerfSessionItem *PerfSessionsViewModel::selected() const
{
    const auto &sessions = m_store.sessions();
    if (m_selectedId) {
        for (const PerfSessionItem &item : sessions) {
            if (item.id == *m_selectedId)
                return &item;
        }
    }
    return sessions.empty() ? nullptr : &sessions.front();
}

// Identifies what has to be loaded. A listed session's key holds at least two bars, so the single
// "|" of an empty list never equals one, and going from no session to some session always counts
// as a change.
QString PerfSessionsViewModel::taskKey() const
{
    const PerfSessionItem *item = selected();
    if (!item)
        return QStringLiteral("|");
    // a session under way is loaded again as its end moves on
    return item->id + u'|' + item->revision.value_or(QString()) + u'|' + PerfMath::js(item->end);
}

QList<PerfSessionRow> PerfSessionsViewModel::rows() const
{
    const PerfSessionItem *current = selected();
    QList<PerfSessionRow> list;
    list.reserve(qsizetype(m_store.sessions().size()));
    for (const PerfSessionItem &item : m_store.sessions()) {
        list.append(PerfSessionRow{item.id, item.title, item.subtitle, figures(item),
                                   item.kind == PerfSessionKind::live || item.isLive, current && current->id == item.id});
    }
    return list;
}

QVariantList PerfSessionsViewModel::trace(const QString &id) const
{
    for (const PerfSessionItem &item : m_store.sessions()) {
        if (item.id == id)
            return traceList(item.trace);
    }
    return {};
}

// The plural starts at two, as French has it: "0 navigation", "1 navigation", "2 navigations".
QString PerfSessionsViewModel::countLine() const
{
    if (m_store.loading())
        return QStringLiteral("Chargement…");
    const size_t count = m_store.sessions().size();
    return QString::number(count) + (count > 1 ? QStringLiteral(" navigations") : QStringLiteral(" navigation"));
}

QString PerfSessionsViewModel::storeError() const
{
    return m_store.error();
}

// An empty list while the store is loading is not reported as empty, so the empty state does not
// appear before the answer is in.
bool PerfSessionsViewModel::showsEmpty() const
{
    return !m_store.loading() && m_store.sessions().empty();
}

QString PerfSessionsViewModel::selectedId() const
{
    const PerfSessionItem *item = selected();
    return item ? item->id : QString();
}

QString PerfSessionsViewModel::cardTitle() const
{
    const PerfSessionItem *item = selected();
    if (!item)
        return {};
    switch (item->kind) {
    case PerfSessionKind::live:
        return QStringLiteral("Live");
    case PerfSessionKind::demo:
        return QStringLiteral("Séance de démonstration");
    case PerfSessionKind::navigation:
    case PerfSessionKind::day:
        break;
    }
    return QStringLiteral("Analyse de séance");
}

QString PerfSessionsViewModel::title() const
{
    const PerfSessionItem *item = selected();
    return item ? item->title : QString();
}

QString PerfSessionsViewModel::subtitle() const
{
    const PerfSessionItem *item = selected();
    return item ? item->subtitle : QString();
}

// Readings are there, no work is running and still no summary came out: compute() found no
// analysis to make. After a failed load m_points is null, so the failure is not mistaken for too
// few readings.
bool PerfSessionsViewModel::tooLittle() const
{
    return !m_loading && !m_analysing && m_points && !m_summary;
}

// The summary alone is not enough: adopt() sets it one event loop turn before the session state
// gets its analysis, and m_analysing stays true in between.
bool PerfSessionsViewModel::analysed() const
{
    return !m_loading && !m_analysing && m_summary.has_value();
}

QVariantList PerfSessionsViewModel::partChoices() const
{
    // With a single part, the part and the whole period would be the same choice, so no choice is
    // offered.
    if (m_parts.size() < 2 || m_loading)
        return {};
    QVariantList choices;
    QVariantMap whole;
    // -1 is what subIndex() returns when no part is chosen, so the view can match the current
    // value with this entry. Three parts give the values -1, 0, 1 and 2.
    whole.insert(QStringLiteral("value"), -1);
    whole.insert(QStringLiteral("label"), QStringLiteral("Toute la période"));
    choices.append(whole);
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const PerfSessionSlice &part = m_parts[i];
        QVariantMap choice;
        choice.insert(QStringLiteral("value"), int(i));
        choice.insert(QStringLiteral("label"),
                      QString(Fmt::InstantFormat::current("dMMMjmm").at(part.start) + QStringLiteral(" → ")
                              + Fmt::InstantFormat::current("jmm").at(part.end)));
        choices.append(choice);
    }
    return choices;
}

// Only the analysis is made again; the readings already loaded are kept. Every negative index
// becomes "no part", so going from -1 to -5 changes nothing. The upper bound is not checked here
// but in analysedSlice(), once the parts are known.
void PerfSessionsViewModel::setSubIndex(int index)
{
    const std::optional<int> next = index < 0 ? std::nullopt : std::optional<int>(index);
    if (next == m_subIndex)
        return;
    m_subIndex = next;
    analyse();
}

// m_analysing is deliberately not tested: the tiles can show as soon as adopt() has set the
// summary, while the tables are still to come.
QList<PerfTileRow> PerfSessionsViewModel::summaryTiles() const
{
    if (!m_summary || m_loading)
        return {};
    const PerfSummary &summary = *m_summary;
    return {tile(QStringLiteral("Durée"), Fmt::duration(summary.seconds, Fmt::DurationStyle::Compact), QString()),
            tile(QStringLiteral("Distance"), Fmt::decimal(summary.distanceNm, 1, Fmt::Rounding::AsStored), QStringLiteral("NM")),
            tile(QStringLiteral("Vent vrai"), Fmt::decimal(summary.tws, 1, Fmt::Rounding::AsStored), QStringLiteral("kn")),
            tile(QStringLiteral("Vitesse"), Fmt::decimal(summary.sog, 1, Fmt::Rounding::AsStored), QStringLiteral("kn"))};
}

QString PerfSessionsViewModel::sampleLine() const
{
    // The finite test has to come before the conversion below, as converting an infinity or NaN to
    // an integer is undefined. A spacing of 4.6 seconds reads "1 point / 5 s".
    if (!m_summary || m_loading || !m_summary->sampleSeconds || !std::isfinite(*m_summary->sampleSeconds))
        return {};
    return QStringLiteral("1 point / ") + QString::number(qint64(std::round(*m_summary->sampleSeconds)))
           + QStringLiteral(" s");
}

QString PerfSessionsViewModel::polarLabel() const
{
    return QStringLiteral("Polaire : ") + PerfMath::polarName(m_polar);
}

void PerfSessionsViewModel::select(const QString &id)
{
    m_selectedId = id;
    followStore();
}

// Rows are announced on every call, since a title or the selection mark may have changed, but a
// load starts only for a new key. The key is recorded before the load begins, so further store
// signals during that load do not start it again.
void PerfSessionsViewModel::followStore()
{
    Q_EMIT rowsChanged();
    const QString key = taskKey();
    if (m_started && key == m_loadedKey)
        return;
    m_started = true;
    m_loadedKey = key;
    m_loads.bump();
    Async::spawn(load(m_loads.ticket()));
}

QCoro::Task<> PerfSessionsViewModel::load(Generation::Ticket ticket)
{
    // The object can be deleted while the coroutine is suspended. After the co_await this pointer
    // is tested first, before any member is read.
    QPointer<PerfSessionsViewModel> self(this);
    m_subIndex.reset();
    m_session->clearFocus();
    // An analysis still running belongs to the former readings. The bump makes its result stale,
    // and as a stale run returns without clearing m_analysing, the flag is cleared here.
    m_analyses.bump();
    m_analysing = false;
    const PerfSessionItem *current = selected();
    if (!current) {
        releaseOnPool(m_points);
        m_loadedItem.reset();
        releaseOnPool(m_parts);
        m_summary.reset();
        announceDetail();
        co_return;
    }
    // A copy, because the store's list may be replaced while the readings are awaited. The
    // analysis then uses the item the readings were asked for, even if the list has moved on.
    PerfSessionItem item = *current;
    m_loading = true;
    m_loadError.clear();
    releaseOnPool(m_points);
    releaseOnPool(m_parts);
    m_summary.reset();
    announceDetail();
    std::optional<std::vector<PerfPoint>> readings;
    // An exception leaves `readings` empty, so it ends in the same error text as a load that
    // returns nothing.
    try {
        readings = co_await m_store.loadPoints(item);
    } catch (...) {
    }
    // a newer selection, or the view gone: this load shows nothing
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    m_loading = false;
    if (!readings) {
        m_loadError = kLoadFailedText;
        announceDetail();
        co_return;
    }
    // The item and its readings are set together, after the ticket check; analyse() does nothing
    // but announce unless both are present.
    m_loadedItem = std::move(item);
    // Shared and const, so a pool job can read the same readings without a copy or a lock, and
    // keeps them alive after a newer load has let go of m_points.
    m_points = std::make_shared<const std::vector<PerfPoint>>(std::move(*readings));
    analyse();
}

// Static and fed only by its arguments, so it gives the same result on the main thread and on the
// pool and cannot touch members from there. The parts are returned even when there is no slice to
// analyse.
PerfSessionsViewModel::Outcome PerfSessionsViewModel::compute(const std::vector<PerfPoint> &points,
                                                              const PerfSessionItem &item,
                                                              std::optional<int> subIndex, const PerfPolar &polar)
{
    Outcome outcome;
    outcome.parts = parts(item, points);
    if (const std::optional<PerfSessionSlice> slice = analysedSlice(outcome.parts, subIndex))
        outcome.analysis = PerfAnalysis::analyzeSession(slice->points, polar);
    return outcome;
}

std::vector<PerfSessionSlice> PerfSessionsViewModel::parts(const PerfSessionItem &item,
                                                           const std::vector<PerfPoint> &points)
{
    // front() and back() below need at least one reading.
    if (points.empty())
        return {};
    if (item.kind == PerfSessionKind::live)
        return {PerfSessionSlice{QStringLiteral("live"), points.front().t, points.back().t, points}};
    return PerfAnalysis::splitSessions(points, 30, item.isLive ? 0 : 5, !item.isLive);
}

// The part is looked up in a freshly computed list, so an index kept from earlier may not exist in
// it: index 3 with two parts gives the combined slice. The negative test must precede the cast to
// size_t, which would turn -1 into a huge number.
std::optional<PerfSessionSlice> PerfSessionsViewModel::analysedSlice(const std::vector<PerfSessionSlice> &parts,
                                                                     std::optional<int> subIndex)
{
    if (subIndex && *subIndex >= 0 && size_t(*subIndex) < parts.size())
        return parts[size_t(*subIndex)];
    return PerfAnalysis::combineSessionSlices(parts);
}

void PerfSessionsViewModel::analyse()
{
    // Bumped before any branch, so a pool run or a queued adopt() step from an earlier call is
    // dropped even when this call finishes at once.
    m_analyses.bump();
    if (!m_points || !m_loadedItem) {
        announceDetail();
        return;
    }
    // 20,000 readings are still analysed right here, before the call returns; 20,001 go to the
    // pool.
    if (m_points->size() <= kWorkerThreshold) {
        m_analysing = false;
        adopt(compute(*m_points, *m_loadedItem, m_subIndex, m_polar));
        return;
    }
    m_analysing = true;
    announceDetail();
    // The job is a snapshot: the readings are shared, while the item, part and polar are copied. A
    // new part or polar chosen meanwhile does not alter the running job; it calls analyse() again,
    // which makes this ticket stale.
    Async::spawn(analyseOffThread(std::make_shared<const Job>(Job{m_points, *m_loadedItem, m_subIndex, m_polar}),
                                  m_analyses.ticket()));
}

// `job` is captured by the work as well, so the readings outlive both this view model and m_points
// for as long as the pool needs them.
QCoro::Task<> PerfSessionsViewModel::analyseOffThread(std::shared_ptr<const Job> job, Generation::Ticket ticket)
{
    QPointer<PerfSessionsViewModel> self(this);
    // The work is made before the statement that awaits it: GCC 12 destroys the captures of a
    // lambda built inside a co_await expression twice. The outcome comes back shared, as a copy
    // of its readings here would hold the main thread.
    auto work = [job] { return std::make_shared<Outcome>(compute(*job->points, job->item, job->subIndex, job->polar)); };
    QCoro::Task<std::shared_ptr<Outcome>> running = PoolWork::run(std::move(work));
    const std::shared_ptr<Outcome> outcome = co_await std::move(running);
    if (!self || !m_analyses.isCurrent(ticket))
        co_return;
    m_analysing = false;
    adopt(std::move(*outcome));
}

// Properties are split between the two signals: loading and analysing notify through phaseChanged,
// while the error, parts and tiles notify through detailChanged. A step that changes both kinds
// needs both.
void PerfSessionsViewModel::announceDetail()
{
    Q_EMIT detailChanged();
    Q_EMIT phaseChanged();
}

// Reached directly from analyse() for short sessions and after the pool for long ones. Without an
// analysis it finishes in one step: parts are set, the summary stays empty and tooLittle() becomes
// true.
void PerfSessionsViewModel::adopt(Outcome outcome)
{
    // The parts replaced hold a copy of the readings: they are freed on the pool.
    releaseOnPool(m_parts);
    m_parts = std::move(outcome.parts);
    m_summary.reset();
    if (!outcome.analysis) {
        m_analysing = false;
        announceDetail();
        Q_EMIT analysisReady();
        return;
    }
    // Two steps, each a turn of the event loop: the header's figures and parts now, the analysis
    // column with its tables and pictures next; together they held the window too long.
    m_summary = outcome.analysis->summary;
    // Keeps analysed() false until the queued step has filled the session state, so views do not
    // draw the previous session's analysis under the new figures.
    m_analysing = true;
    announceDetail();
    // The lambda below is not mutable, so a value captured directly would be const and could not
    // be moved out. Through the shared pointer the samples are moved, not copied.
    auto analysis = std::make_shared<PerfSessionAnalysis>(std::move(*outcome.analysis));
    // No bump here: the queued step belongs to the same generation as the analysis that led to it,
    // and goes stale only when analyse() or load() runs again.
    const Generation::Ticket ticket = m_analyses.ticket();
    const QPointer<PerfSessionsViewModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, ticket, analysis] {
            if (!self || !self->m_analyses.isCurrent(ticket))
                return; // another load or part came meanwhile: it shows its own
            self->m_analysing = false;
            // the samples move on to the session the views draw; only the summary stays here
            self->m_session->setAnalysis(std::move(*analysis));
            Q_EMIT self->phaseChanged();
            Q_EMIT self->analysisReady();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// The screen

PerformanceScreenModel::PerformanceScreenModel(QObject *parent)
    : PerformanceScreenModel(Services{PerfWorkspaceStore::shared(), PerfSessionsStore::shared(),
                                      NetworkMonitor::shared(), &PreferencesStore::shared()},
                             parent)
{
}

PerformanceScreenModel::PerformanceScreenModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_sessionsView(new PerfSessionsViewModel(services.sessions, this))
{
    PerfWorkspaceStore &store = m_services.workspace;
    // These signals only affect values read straight from the store, so one common notification is
    // enough. workspaceChanged is connected apart because the polar has to be passed on as well.
    for (auto signal : {&PerfWorkspaceStore::readyChanged, &PerfWorkspaceStore::savingChanged,
                        &PerfWorkspaceStore::dirtyChanged, &PerfWorkspaceStore::noticeChanged,
                        &PerfWorkspaceStore::stacksChanged})
        connect(&store, signal, this, &PerformanceScreenModel::changed);
    connect(&store, &PerfWorkspaceStore::workspaceChanged, this, &PerformanceScreenModel::followWorkspace);
    connect(&m_services.network, &NetworkMonitor::isOnlineChanged, this, &PerformanceScreenModel::changed);
    // No vessel id is set at this point, so the view starts as a demo; setVesselId() corrects it.
    m_sessionsView->setDemo(demo());
    m_sessionsView->setPolar(store.workspace().reference);
}

PerformanceScreenModel::~PerformanceScreenModel() = default;

void PerformanceScreenModel::followWorkspace()
{
    // The reference polar is passed, not the active one: sessions are scored against the starting
    // file, as the footer tells the user. Editing the active polar alone therefore leaves the
    // session analysis as it is.
    m_sessionsView->setPolar(m_services.workspace.workspace().reference);
    Q_EMIT changed();
}

// QML calls this once the initial property values are in place. Until then restart() returns at
// once, so setting the vessel during creation does not attach the stores too early.
void PerformanceScreenModel::componentComplete()
{
    m_complete = true;
    restart();
}

void PerformanceScreenModel::start()
{
    m_complete = true;
    restart();
}

void PerformanceScreenModel::setUserId(const QString &id)
{
    if (id == m_userId)
        return;
    // a change of user alone keeps the running attach
    m_userId = id;
    Q_EMIT accountChanged();
}

void PerformanceScreenModel::setVesselId(const QString &id)
{
    if (id == m_vesselId)
        return;
    m_vesselId = id;
    // The demo state is passed on before the signal, so whoever reacts to accountChanged finds
    // both models in agreement. The attach comes last, as it reads the new id.
    m_sessionsView->setDemo(demo());
    Q_EMIT accountChanged();
    restart();
}

void PerformanceScreenModel::setVesselName(const QString &name)
{
    if (name == m_vesselName)
        return;
    m_vesselName = name;
    Q_EMIT accountChanged();
}

QString PerformanceScreenModel::boatName() const
{
    return demo() || m_vesselName.isEmpty() ? QStringLiteral("Mon bateau") : m_vesselName;
}

void PerformanceScreenModel::restart()
{
    if (!m_complete)
        return;
    m_attach.bump();
    Async::spawn(attach(m_attach.ticket()));
}

// Without a vessel the workspace is attached under the key "demo" and the sessions store gets no
// vessel. The order is fixed: the sessions are attached only after the workspace, and the ticket
// is tested after each wait, so an attach replaced halfway goes no further.
QCoro::Task<> PerformanceScreenModel::attach(Generation::Ticket ticket)
{
    QPointer<PerformanceScreenModel> self(this);
    const std::optional<QString> user = m_userId.isEmpty() ? std::nullopt : std::optional<QString>(m_userId);
    const QString key = demo() ? QStringLiteral("demo") : m_vesselId;
    co_await m_services.workspace.attach(user, key);
    if (!self || !m_attach.isCurrent(ticket))
        co_return;
    // Reading the vessel again is sound here: a change of vessel would have bumped m_attach, and
    // the check above would have returned.
    const std::optional<QString> vessel = demo() ? std::nullopt : std::optional<QString>(m_vesselId);
    co_await m_services.sessions.attach(vessel, demo());
    if (!self || !m_attach.isCurrent(ticket))
        co_return;
    // while the screen shows, the session under way follows the newest readings
    m_services.sessions.follow(this);
    Q_EMIT attached();
}

// The setting may be missing or hold a value that is not among the options, so it is returned only
// when it matches one; otherwise the tab is "sessions".
QString PerformanceScreenModel::tab() const
{
    const QString stored = QSettings().value(QLatin1String(kTabKey)).toString();
    for (const QVariant &option : tabOptions()) {
        if (option.toMap().value(QStringLiteral("value")).toString() == stored)
            return stored;
    }
    return QStringLiteral("sessions");
}

void PerformanceScreenModel::setTab(const QString &tab)
{
    // Compared with the raw setting, not with tab(): on first use, choosing "sessions" is still
    // written and announced, although tab() already returned it as the default.
    if (QSettings().value(QLatin1String(kTabKey)).toString() == tab)
        return;
    QSettings().setValue(QLatin1String(kTabKey), tab);
    Q_EMIT tabChanged();
}

QVariantList PerformanceScreenModel::tabOptions()
{
    return {option(QStringLiteral("sessions"), QStringLiteral("Séances")),
            option(QStringLiteral("polar"), QStringLiteral("Polaire")),
            option(QStringLiteral("sails"), QStringLiteral("Voiles")),
            option(QStringLiteral("progress"), QStringLiteral("Progression"))};
}

// The first matching state wins. Unsaved changes hide the date of the last save, and a saved demo
// workspace shows its date, not the demo text.
QString PerformanceScreenModel::statusText() const
{
    const PerfWorkspaceStore &store = m_services.workspace;
    if (!store.ready())
        return QStringLiteral("Chargement…");
    if (store.dirty())
        return QStringLiteral("Polaire modifiée · à enregistrer");
    if (store.workspace().savedAt > 0)
        return QStringLiteral("Enregistrée le ")
               + Fmt::InstantFormat::current("yMMMd")(qint64(std::floor(store.workspace().savedAt)));
    if (demo())
        return QStringLiteral("Démo · modifications locales");
    return QStringLiteral("Modèle indicatif");
}

bool PerformanceScreenModel::ready() const { return m_services.workspace.ready(); }
bool PerformanceScreenModel::dirty() const { return m_services.workspace.dirty(); }
bool PerformanceScreenModel::saving() const { return m_services.workspace.saving(); }

bool PerformanceScreenModel::canSave() const
{
    const PerfWorkspaceStore &store = m_services.workspace;
    // A workspace never saved can be saved unchanged: with savedAt at 0 and nothing dirty this is
    // true. Once savedAt is positive, only a change makes it true again.
    return store.ready() && !store.saving() && (store.dirty() || store.workspace().savedAt <= 0);
}

bool PerformanceScreenModel::canUndo() const
{
    // History steps are held back while a save runs, so the workspace is not changed from here
    // during it. undo() and redo() test these same conditions, not just the buttons.
    return m_services.workspace.canUndo() && !m_services.workspace.saving();
}

bool PerformanceScreenModel::canRedo() const
{
    return m_services.workspace.canRedo() && !m_services.workspace.saving();
}

// a notice told beside the control that caused it is not told again at the top
QString PerformanceScreenModel::noticeText() const
{
    return m_services.workspace.noticePlace().isEmpty() ? m_services.workspace.noticeText() : QString();
}
// Uses the same place test as noticeText(), so the error state is never set at the top for a
// notice whose text is not shown there.
bool PerformanceScreenModel::noticeError() const
{
    return m_services.workspace.noticePlace().isEmpty() && m_services.workspace.noticeError();
}
bool PerformanceScreenModel::offline() const { return !m_services.network.isOnline(); }

QString PerformanceScreenModel::footerPolars() const
{
    const PerfWorkspace &workspace = m_services.workspace.workspace();
    return QStringLiteral("Polaire active : ") + PerfMath::polarName(workspace.polar)
           + QStringLiteral(" · Scores comparés au fichier de départ : ") + PerfMath::polarName(workspace.reference);
}

void PerformanceScreenModel::save()
{
    // Checked again here because the call can come from QML without regard to the button's state;
    // a press while the store is saving is ignored.
    if (!canSave())
        return;
    Async::spawn(m_services.workspace.save());
}

void PerformanceScreenModel::undo()
{
    if (canUndo())
        m_services.workspace.undo();
}

void PerformanceScreenModel::redo()
{
    if (canRedo())
        m_services.workspace.redo();
}

void PerformanceScreenModel::dismissNotice()
{
    m_services.workspace.setNotice(std::nullopt);
}

bool PerfSessionsViewModel::regular(double width) const
{
    return PLSizeClass::regular(width);
}

bool PerformanceScreenModel::regular(double width) const
{
    return PLSizeClass::regular(width);
}
