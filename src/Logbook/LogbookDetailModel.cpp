/*
 * Words an outing for its page and runs the work behind that page. The free functions are pure
 * formatting; the model wraps them and owns the history, journal and section models. Showing the
 * page or changing the vessel starts and stops loading, and the history's signals come back as one
 * `stateChanged` for whatever depends on it. A replay is handed to the shared replay service,
 * after which the navigation module is opened through functions registered once for the whole
 * program.
 */
#include "Logbook/LogbookDetailModel.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookRules.h"
#include "Logbook/LogbookStore.h"

#include <QtCore/QVariantMap>

#include <cmath>

namespace LogbookDetail {

namespace {

const QString kDash = QStringLiteral("—");

// A missing figure and a non-finite one both become a dash, while a measured zero is still written
// as a number.
QString figure(const std::optional<double> &value)
{
    if (!value || !std::isfinite(*value))
        return kDash;
    return LogbookRules::formatNumber(*value, 1, 1);
}

} // namespace

QString title(const LogbookOuting &outing)
{
    // Only an absent name falls back to the date of departure.
    return outing.name ? *outing.name : LogbookDates::longDate(outing.startTs);
}

QString subtitle(const LogbookOuting &outing)
{
    // Over several days two bare times would read "09:04 → 09:04": the end names its day.
    const QString end = LogbookDates::sameDay(outing.startTs, outing.endTs)
        ? LogbookDates::time(outing.endTs)
        : LogbookDates::shortDay(outing.endTs) + u' ' + LogbookDates::time(outing.endTs);
    return LogbookDates::longDate(outing.startTs) + QStringLiteral(" · ") + LogbookDates::time(outing.startTs)
           + QStringLiteral(" → ") + end + QStringLiteral(" · ") + LogbookDates::duration(outing.startTs, outing.endTs);
}

QString positions(const LogbookOuting &outing, int loadedPoints)
{
    // The outing's own count wins whenever it is set, even at 0; the number of loaded points
    // serves only when it is absent.
    return Fmt::count(outing.pointCount.value_or(loadedPoints), QStringLiteral("position"), QStringLiteral("positions"));
}

// The duration carries its units in its text, so its unit is empty.
std::vector<Tile> tiles(const LogbookOuting &outing)
{
    const QString knots = QStringLiteral("kn");
    return {
        {QStringLiteral("Distance"), figure(outing.distanceNm), QStringLiteral("NM"), QStringLiteral("brand")},
        {QStringLiteral("Durée"), LogbookDates::duration(outing.startTs, outing.endTs), QString(),
         QStringLiteral("neutral")},
        {QStringLiteral("Vitesse moy."), figure(outing.avgSog), knots, QStringLiteral("brand")},
        {QStringLiteral("Vitesse max"), figure(outing.maxSog), knots, QStringLiteral("ok")},
        {QStringLiteral("Vent moyen"), figure(outing.avgTws), knots, QStringLiteral("neutral")},
        {QStringLiteral("Vent max"), figure(outing.maxTws), knots, QStringLiteral("warn")},
    };
}

QString windDirection(const LogbookOuting &outing)
{
    const QString lead = QStringLiteral("Direction moyenne du vent ");
    if (!outing.prevailingTwd || !std::isfinite(*outing.prevailingTwd))
        return lead + kDash;
    // std::round takes halves away from zero.
    return lead + Fmt::angle(outing.prevailingTwd);
}

NavigationReplay::Request replayRequest(const LogbookOuting &outing, QUuid id)
{
    NavigationReplay::Request request;
    request.id = id;
    // Ordering the two times gives the request a start no later than its end, even when the outing
    // holds them reversed.
    request.start = std::min(outing.startTs, outing.endTs);
    request.end = std::max(outing.startTs, outing.endTs);
    request.title = title(outing);
    // The day is passed only for an outing without a navigation id; otherwise it keeps the
    // request's default.
    if (!outing.navigationId)
        request.day = outing.day;
    return request;
}

} // namespace LogbookDetail

namespace {

// Held in a function's static, so it exists from the first use whatever the order in which files
// are initialised. It is empty until `setRouter` is called.
std::function<AppModule()> &routerModule()
{
    static std::function<AppModule()> module;
    return module;
}

std::function<void(AppModule)> &routerOpen()
{
    static std::function<void(AppModule)> open;
    return open;
}

} // namespace

// Replaces the functions for every model at once, including those already built, because `replay`
// looks them up when it runs.
void LogbookDetailModel::setRouter(std::function<AppModule()> module, std::function<void(AppModule)> openModule)
{
    routerModule() = std::move(module);
    routerOpen() = std::move(openModule);
}

// Empty entries in these services mean "use the program's own"; the other constructor fills in or
// works round each of them.
LogbookDetailModel::LogbookDetailModel(LogbookOuting outing, QObject *parent)
    : LogbookDetailModel(std::move(outing), Services{LogbookStore::shared(), {}, {}, nullptr, {}, nullptr, {}, {}}, parent)
{
}

LogbookDetailModel::LogbookDetailModel(LogbookOuting outing, Services services, QObject *parent)
    : QObject(parent)
    , m_outing(std::move(outing))
    , m_services(std::move(services))
{
    // The children are made in order of need: the section takes a reference to the journal, so the
    // journal comes first.
    m_history = m_services.history ? new LogbookHistoryModel(m_outing, *m_services.history, this)
                                   : new LogbookHistoryModel(m_outing, this);
    m_journal = m_services.journal ? new LogbookJournalModel(m_outing, *m_services.journal, this)
                                   : new LogbookJournalModel(m_outing, this);
    m_section = new LogbookJournalSectionModel(
        *m_journal, {}, m_services.outbox ? *m_services.outbox : LogbookOutbox::shared(), this);
    // Made before the `stateChanged` connections below, so on new points the section is already up
    // to date when the page is told.
    connect(m_history, &LogbookHistoryModel::pointsChanged, this,
            [this] { m_section->setPoints(m_history->points()); });
    // Filled in once here, so `replay` can use the pointer without a check.
    if (!m_services.replay)
        m_services.replay = &NavigationReplay::shared();
    if (!m_services.prefetch)
        m_services.prefetch = [](std::vector<LogbookTracePoint> trace, CancelToken token) {
            return LogbookMapImage::prefetch(std::move(trace), LogbookMapImage::programServices(), std::move(token));
        };
    // Loading, error text, position count and `canReplay` all read the history, so each of its
    // three signals has to refresh the page.
    for (auto signal : {&LogbookHistoryModel::loadingChanged, &LogbookHistoryModel::errorChanged,
                        &LogbookHistoryModel::pointsChanged})
        connect(m_history, signal, this, &LogbookDetailModel::stateChanged);
}

// Left to QObject, the children would be destroyed in the order they were made, with the journal
// ahead of the section.
LogbookDetailModel::~LogbookDetailModel()
{
    m_tasks.cancel();
    // The section reads the journal: it goes first.
    delete m_section;
}

void LogbookDetailModel::setVesselId(std::optional<QString> vesselId)
{
    if (m_vesselId == vesselId)
        return;
    // Work for the old vessel is stopped before the id changes, and new work starts only once the
    // history knows the new id. A hidden page just records it.
    if (m_shown)
        stopTasks();
    m_vesselId = std::move(vesselId);
    m_history->setVesselId(m_vesselId);
    if (m_shown)
        startTasks();
    Q_EMIT vesselIdChanged();
    Q_EMIT stateChanged();
}

void LogbookDetailModel::setVesselIdText(const QString &vesselId)
{
    // Empty text stands for no vessel, which the model keeps as an absent value.
    setVesselId(vesselId.isEmpty() ? std::nullopt : std::optional(vesselId));
}

void LogbookDetailModel::setShown(bool shown)
{
    // The guard pairs each start with one stop, so showing a page twice does not load it twice.
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (shown)
        startTasks();
    else
        stopTasks();
    Q_EMIT shownChanged();
}

void LogbookDetailModel::startTasks()
{
    // `stopTasks` cancels the previous token, so each run needs a fresh one.
    m_tasks = CancelToken();
    startHistory();
    startJournal();
    // Tiles don't depend on the vessel, so they are fetched even without one; a trace of fewer
    // than two points has no line to cover.
    if (m_outing.trace && m_outing.trace->size() >= 2)
        Async::spawn(prefetchTiles(*m_outing.trace, m_tasks));
}

void LogbookDetailModel::stopTasks()
{
    // This token reaches only the tile prefetch; history and journal hold their own work and are
    // cancelled separately.
    m_tasks.cancel();
    m_history->cancel();
    m_journal->cancel();
}

void LogbookDetailModel::startHistory()
{
    // Without a vessel there is nothing to load, and the first-load flag is left for a later call.
    if (!m_vesselId)
        return;
    // The history sets its loading flag before its first wait, so the page's own flag can go.
    m_awaitingFirstLoad = false;
    m_history->reload();
    // Sent even if the history's signals stay quiet, because the flag cleared above also feeds
    // `loading`.
    Q_EMIT stateChanged();
}

void LogbookDetailModel::startJournal()
{
    // Once cancelled the journal drops its own late replies.
    if (m_vesselId)
        Async::spawn(m_journal->attach(*m_vesselId, m_services.store.positionSource(), m_services.store.cadence()));
}

// Trace and token are taken by value so that they live in the coroutine itself and survive its
// suspension.
QCoro::Task<> LogbookDetailModel::prefetchTiles(std::vector<LogbookTracePoint> trace, CancelToken token)
{
    // The call is copied: the page may go while the tiles come.
    const Prefetch prefetch = m_services.prefetch;
    co_await prefetch(std::move(trace), std::move(token));
}

QString LogbookDetailModel::title() const
{
    return LogbookDetail::title(m_outing);
}

QString LogbookDetailModel::subtitle() const
{
    return LogbookDetail::subtitle(m_outing);
}

QList<LogbookTileRow> LogbookDetailModel::tiles() const
{
    QList<LogbookTileRow> list;
    for (const LogbookDetail::Tile &tile : LogbookDetail::tiles(m_outing))
        list.append({.label = tile.label, .value = tile.value, .unit = tile.unit, .tone = tile.tone});
    return list;
}

QString LogbookDetailModel::windDirection() const
{
    return LogbookDetail::windDirection(m_outing);
}

QString LogbookDetailModel::positions() const
{
    return LogbookDetail::positions(m_outing, m_history->pointCount());
}

bool LogbookDetailModel::loading() const
{
    // The flag covers the time between getting a vessel and the first reload, when the history
    // does not yet report loading. Without a vessel the page is never loading.
    return m_vesselId && (m_awaitingFirstLoad || m_history->loading());
}

QString LogbookDetailModel::errorText() const
{
    return m_history->errorText();
}

bool LogbookDetailModel::canReplay() const
{
    return m_vesselId && !loading() && m_history->pointCount() > 0;
}

void LogbookDetailModel::retry()
{
    // The key moves on even when the page is hidden; the reload then waits for the next time it is
    // shown. The journal is not restarted.
    ++m_reloadKey;
    Q_EMIT reloadKeyChanged();
    if (m_shown)
        startHistory();
}

bool LogbookDetailModel::replay()
{
    if (!canReplay())
        return false;
    // The request is set before the module opens, so it is already there when navigation appears.
    // The new id tells two replays of one outing apart.
    m_services.replay->setRequest(LogbookDetail::replayRequest(m_outing, QUuid::createUuid()));
    // The model's own functions win over the registered ones, which may both be empty.
    const std::function<AppModule()> &module = m_services.module ? m_services.module : routerModule();
    const std::function<void(AppModule)> &open = m_services.openModule ? m_services.openModule : routerOpen();
    const AppModule navigation = AppModule::Case::Navigation;
    // Navigation is opened unless it is known to be the current module; with no way to ask, it is
    // opened anyway.
    if (open && (!module || module() != navigation))
        open(navigation);
    // True means that the request was handed over, even when there was no function to open the
    // module.
    return true;
}
