/*
 * Coordinates the routing screen: it holds the result models and the map controller, and turns
 * changes of the store, the boat, the inbox and the map engine into one cached view, one sheet
 * position and the map's padding. Actions mostly write to the store or the screen state, and the
 * watches bring the consequences back. Those watches record changes from construction on, but act
 * on the store or move the sheet only after the first showing. The map controller is made by a
 * start that finds an engine, so the engine should be set before the screen is shown.
 */
#include "Routing/UI/RoutingScreen.h"

#include "Core/Async.h"
#include "Core/AppLocale.h"
#include "Core/Clock.h"
#include "Design/Theme.h"
#include "Engine/MapEngine.h"
#include "Routing/Results/RoutingComparisonModel.h"
#include "Routing/Results/RoutingNoticesModel.h"
#include "Routing/Results/RtRefreshDialogModel.h"
#include "Routing/Results/RtWindyInstallModel.h"
#include "Routing/Results/RoutingPlaybackModel.h"
#include "Routing/Results/RoutingRouteAnalysisModel.h"
#include "Routing/Results/RoutingRoutesListModel.h"
#include "Routing/Results/RoutingWeatherControlModel.h"
#include "Routing/Results/RtRoadbookModel.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/Store/RoutingViewFile.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/RoutingHandoff.h"

#include <algorithm>
#include <cmath>

using namespace RoutingScreenRules;

// The values are given by position and must follow the order of the fields in Services. The last
// one is a function because the map's services need a model, which is not known here.
RoutingScreen::Services RoutingScreen::Services::program()
{
    return Services{
        Clock::shared(),
        TelemetryStore::shared(),
        RoutingHandoff::shared(),
        FileDialogs::saveOne,
        FileExport::userFile(),
        [](RoutingModel &model) { return RoutingMapController::Services::program(model); },
    };
}

// m_model refers into m_ownModel, so the owned model must be constructed first; that order comes
// from the declarations in the class, not from this list.
RoutingScreen::RoutingScreen(QObject *parent)
    : QObject(parent)
    , m_ownModel(std::make_unique<RoutingModel>(RoutingModel::Services::program()))
    , m_model(*m_ownModel)
    , m_services(Services::program())
    , m_state(new RoutingScreenState(this))
{
    init();
}

// Works on the caller's model, which must outlive the screen.
RoutingScreen::RoutingScreen(RoutingModel &model, Services services, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_state(new RoutingScreenState(this))
{
    init();
}

RoutingScreen::~RoutingScreen()
{
    // Everything that could call back into the screen stops first: the start task, the map timer
    // and both observers. The models go after that.
    if (m_starting)
        m_starting->cancel();
    m_services.clock.cancel(m_mapProblemTimer);
    m_viewObserver.reset();
    m_storeObserver.reset();
    // The weather model follows the map controller by pointer and has to let go before the
    // controller is destroyed below.
    if (m_weather)
        m_weather->follow(nullptr);
    m_map.reset();
    m_comparison.reset();
    m_weather.reset();
    m_roadbook.reset();
    m_playback.reset();
    m_notices.reset();
    m_windyInstall.reset();
    m_refresh.reset();
    m_analysis.reset();
    m_list.reset();
}

void RoutingScreen::init()
{
    // readView also depends on these two flags, which announce their changes by signal, so they
    // are connected besides the store observer.
    for (auto changed : {&RoutingScreenState::listCollapsedChanged, &RoutingScreenState::analysisCollapsedChanged})
        connect(m_state, changed, this, &RoutingScreen::readView);
    // The result models and the map controller do not exist yet, so readView and what it calls
    // must manage without them.
    m_viewObserver = std::make_unique<RtObserver>([this] { readView(); });
    m_viewObserver->start();
    watchStore();
    linkResults();
    watchBoat();
    watchInbox();
}

// The analysis's actions go to the screen's, and its roadbook flag follows the screen state's
// both ways, so the sheet closed by the screen is closed for the analysis too. The list's
// comparison flag follows the screen state's the same way: its "Comparer (n)" opens the
// screen's one comparison sheet, which builds its charts only while it is open.
void RoutingScreen::linkResults()
{
    m_list = std::make_unique<RoutingRoutesListModel>(m_model);
    m_analysis = std::make_unique<RoutingRouteAnalysisModel>(m_model);
    // a route shown from a list lowers the sheet onto the map
    connect(m_list.get(), &RoutingRoutesListModel::shown, this, [this] { setSnap(SheetSnap::peek); });
    connect(m_analysis.get(), &RoutingRouteAnalysisModel::roadbookRequested, this, &RoutingScreen::roadbook);
    connect(m_analysis.get(), &RoutingRouteAnalysisModel::gpxRequested, this, &RoutingScreen::exportGpx);
    connect(m_analysis.get(), &RoutingRouteAnalysisModel::windyRequested, this, &RoutingScreen::windy);
    // This connection and the next form a loop that settles only if both setters stay silent when
    // the value is unchanged.
    connect(m_analysis.get(), &RoutingRouteAnalysisModel::roadbookOpenChanged, m_state,
            [this] { m_state->setRoadbookOpen(m_analysis->roadbookOpen()); });
    connect(m_state, &RoutingScreenState::roadbookOpenChanged, m_analysis.get(),
            [this] { m_analysis->setRoadbookOpen(m_state->roadbookOpen()); });
    m_notices = std::make_unique<RoutingNoticesModel>(m_model);
    m_windyInstall = std::make_unique<RtWindyInstallModel>(m_model);
    m_refresh = std::make_unique<RtRefreshDialogModel>(m_model, m_services.clock);
    connect(m_windyInstall.get(), &RtWindyInstallModel::closed, m_state, [this] { m_state->setWindyInstallOpen(false); });
    m_playback = std::make_unique<RoutingPlaybackModel>(m_model);
    m_weather = std::make_unique<RoutingWeatherControlModel>(m_model);
    m_roadbook = std::make_unique<RtRoadbookModel>(m_model, RtRoadbookModel::Services{m_services.saveFile, m_services.writeFile});
    // The signal connected below reports later changes only, so the present state is handed over
    // once here.
    m_roadbook->setActive(m_state->roadbookOpen());
    connect(m_state, &RoutingScreenState::roadbookOpenChanged, m_roadbook.get(),
            [this] { m_roadbook->setActive(m_state->roadbookOpen()); });
    m_comparison = std::make_unique<RoutingComparisonModel>(m_model);
    connect(m_list.get(), &RoutingRoutesListModel::comparisonOpenChanged, m_state,
            [this] { m_state->setComparisonOpen(m_list->comparisonOpen()); });
    // One flag drives two models: the list mirrors it for its button, and the comparison model
    // works only while it is set.
    connect(m_state, &RoutingScreenState::comparisonOpenChanged, this, [this] {
        m_list->setComparisonOpen(m_state->comparisonOpen());
        m_comparison->setActive(m_state->comparisonOpen());
    });
}

QObject *RoutingScreen::store() const
{
    return &m_model;
}

RoutingRoutesListModel *RoutingScreen::routesList() const
{
    return m_list.get();
}

RoutingRouteAnalysisModel *RoutingScreen::analysis() const
{
    return m_analysis.get();
}

RoutingNoticesModel *RoutingScreen::notices() const
{
    return m_notices.get();
}

RtWindyInstallModel *RoutingScreen::windyInstall() const
{
    return m_windyInstall.get();
}

RtRefreshDialogModel *RoutingScreen::refreshDialog() const
{
    return m_refresh.get();
}

RoutingPlaybackModel *RoutingScreen::playback() const
{
    return m_playback.get();
}

RoutingWeatherControlModel *RoutingScreen::weather() const
{
    return m_weather.get();
}

RtRoadbookModel *RoutingScreen::roadbookSheet() const
{
    return m_roadbook.get();
}

RoutingComparisonModel *RoutingScreen::comparison() const
{
    return m_comparison.get();
}

QObject *RoutingScreen::map() const
{
    // Null until a start has run with an engine; mapChanged tells when it appears.
    return m_map.get();
}

void RoutingScreen::setEngine(MapEngine *engine)
{
    // The first engine is kept for good: a null or a second one is ignored, so the connections of
    // watchMapProblem are made once.
    if (m_engine || !engine)
        return;
    m_engine = engine;
    watchMapProblem();
    Q_EMIT engineChanged();
}

// ---- Showing and the start ----

void RoutingScreen::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    if (shown) {
        // Never goes back to false, so the watches keep acting on the store while the screen is
        // hidden later.
        m_appeared = true;
        if (!m_starting) {
            CancelToken cancel;
            // Stored before the task is spawned, because a start that ends without suspending
            // clears m_starting itself; storing it afterwards would leave a finished start looking
            // active and block the next one.
            m_starting = cancel;
            Async::spawn(startTask(cancel));
        }
    } else if (m_starting) {
        // Only a start still under way is cancelled. A finished one has cleared m_starting, so the
        // next showing starts the model again.
        m_starting->cancel();
        m_starting.reset();
    }
}

QCoro::Task<> RoutingScreen::startTask(CancelToken cancel)
{
    // The screen may be destroyed while the model starts, so self is tested after the wait before
    // any member is used.
    QPointer<RoutingScreen> self(this);
    if (m_engine) {
        const RouteLocation &origin = m_model.origin.peek();
        m_engine->configureOnLoad({{QStringLiteral("lat"), origin.lat},
                                   {QStringLiteral("lon"), origin.lon},
                                   {QStringLiteral("zoom"), 7},
                                   {QStringLiteral("base"), QStringLiteral("standard")},
                                   {QStringLiteral("theme"), m_theme}});
        // Created once and kept for later starts, which only renew the theme and call start()
        // again.
        if (!m_map) {
            m_map = std::make_unique<RoutingMapController>(*m_engine, m_model, m_services.mapServices(m_model));
            connect(m_map.get(), &RoutingMapController::libraryHitChanged, this, &RoutingScreen::hitsChanged);
            connect(m_map.get(), &RoutingMapController::pivotHitChanged, this, &RoutingScreen::hitsChanged);
            m_map->setDark(m_theme != u"light");
            // a sheet already laid over the map frames the fits from the start
            const RoutingScreenRules::MapPadding padding = m_padded ? m_padded->second : RoutingScreenRules::MapPadding{};
            // The bottom of a phone sheet takes the place of the console's inset; the two are not
            // added.
            m_map->setInsets(m_padded ? padding.bottom : m_consoleBottomInset, padding.left, 0);
            m_weather->follow(m_map.get());
            Q_EMIT mapChanged();
            Q_EMIT hitsChanged();
        }
        m_map->setDark(m_theme != u"light");
        m_map->start();
    }
    co_await m_model.start(cancel);
    // A cancelled start leaves m_starting alone: setShown has already cleared it and may have
    // stored the token of a newer start there.
    if (!self || cancel.isCancelled())
        co_return;
    setSnap(snapAfterStart(m_snap, m_model.result.peek().has_value(), m_model.routingFormOpen.peek()));
    m_starting.reset();
}

// ---- Watches ----

void RoutingScreen::setTheme(const QString &theme)
{
    // An empty name is ignored, so the last real theme stays in force.
    if (m_theme == theme || theme.isEmpty())
        return;
    m_theme = theme;
    Q_EMIT themeChanged();
    if (m_map)
        m_map->setDark(theme != u"light");
    // the engine sends "configure" with the theme and its palette once the page is ready
    if (m_engine)
        m_engine->setTheme(theme);
}

void RoutingScreen::watchBoat()
{
    const auto position = [this] {
        const BoatState &boat = m_services.telemetry.boat();
        return std::pair{boat.lat, boat.lon};
    };
    m_boatPosition = position();
    connect(&m_services.telemetry, &TelemetryStore::boatChanged, this, [this, position] {
        const auto now = position();
        // The signal covers the whole boat state, so the position is compared to let other
        // telemetry pass without effect.
        if (now == m_boatPosition)
            return;
        // Recorded even before the first showing, so an old move is not taken for a new one later.
        m_boatPosition = now;
        if (m_appeared)
            m_model.followBoatIfNeeded();
    });
}

void RoutingScreen::watchInbox()
{
    const auto holds = [this] {
        return m_services.inbox.pending().has_value() || m_services.inbox.pendingPlan().has_value();
    };
    m_inboxHolds = holds();
    const auto changed = [this, holds] {
        const bool now = holds();
        // Only a change between empty and holding counts: a plan that arrives while a route is
        // still pending does not consume the inbox a second time.
        if (now == m_inboxHolds)
            return;
        // Set before consumeInbox, which may empty the inbox and run this function again from
        // inside the call.
        m_inboxHolds = now;
        if (now && m_appeared)
            m_model.consumeInbox();
    };
    connect(&m_services.inbox, &RoutingHandoff::pendingChanged, this, changed);
    connect(&m_services.inbox, &RoutingHandoff::pendingPlanChanged, this, changed);
}

void RoutingScreen::watchStore()
{
    // The starting values are noted first, so the observer's first run finds no difference and
    // does nothing.
    m_statusStamp = m_model.statusStamp.peek();
    m_persistKey = RoutingViewFile::persistKey(m_model);
    m_pickMode = m_model.pickMode.peek();
    m_error = m_model.error.peek();
    m_storeObserver = std::make_unique<RtObserver>([this] {
        // All four values are read before any test, so each run depends on all of them whichever
        // branches it takes.
        const int stamp = m_model.statusStamp.get();
        const QString key = RoutingViewFile::persistKey(m_model);
        const std::optional<RoutingPickMode> pick = m_model.pickMode.get();
        const std::optional<RoutingErrorDescription> error = m_model.error.get();
        const bool fire = m_appeared;
        // The stamp decides, not the text, so the same message under a new stamp is shown again.
        if (stamp != m_statusStamp) {
            m_statusStamp = stamp;
            if (fire)
                showToast(m_model.status.peek());
        }
        if (key != m_persistKey) {
            // Updated before saving, so a run caused by persist() itself does not save the same
            // key again.
            m_persistKey = key;
            if (fire)
                m_model.persist();
        }
        if (pick != m_pickMode) {
            m_pickMode = pick;
            if (fire) {
                // The position from before the pick is carried in m_snapBeforePick from the call
                // that begins picking to the one that ends it. Going from one pick mode to another
                // also comes here, with picking still true.
                const PickSnap next = snapForPick(m_snap, m_snapBeforePick, pick.has_value());
                m_snapBeforePick = next.before;
                setSnap(next.snap);
            }
        }
        // Handled after the pick, so when both change in one run the error starts from the
        // position the pick has just set.
        if (error != m_error) {
            m_error = error;
            if (fire)
                setSnap(snapForError(m_snap, error.has_value()));
        }
    });
    m_storeObserver->start();
}

// Builds a complete new view from the store and the collapse flags, and replaces the cached one
// only when something differs. Getters and sheetHeight can then rely on m_view without asking the
// store again.
void RoutingScreen::readView()
{
    View view;
    const bool formOpen = m_model.routingFormOpen.get();
    const bool loading = m_model.loading.get();
    const bool hasResult = m_model.result.get().has_value();
    const bool selected = m_model.selected().has_value();
    view.mode = RoutingScreenRules::sheetMode(formOpen, selected);
    view.sidebarMode = sidebarModeName(RoutingScreenRules::sidebarMode(formOpen, loading));
    view.sidebarButton =
        RoutingScreenRules::sidebarButton(formOpen, hasResult, !m_model.savedRoutes.get().empty(), loading, selected);
    view.panels = consolePanels(m_state->listCollapsed(), m_state->analysisCollapsed(), selected, formOpen, loading);
    view.routeSelected = selected;
    view.loading = loading;
    // A calculation that runs while an earlier result is still there counts as loading but not as
    // searching.
    view.searching = loading && !hasResult;
    const int points = int(m_model.waypoints.get().size());
    if (const std::optional<RoutingPickMode> &pick = m_model.pickMode.get()) {
        view.pickText = RoutingScreenRules::pickText(*pick, points);
        view.pickButton = pickButtonTitle(*pick, points);
    }
    const std::optional<RouteLocation> &destination = m_model.destination.get();
    view.planner = plannerHeader({.loading = loading,
                                  .hasResult = hasResult,
                                  .hasSavedRoutes = !m_model.savedRoutes.get().empty(),
                                  .originName = m_model.origin.get().name,
                                  .destinationName = destination ? std::optional(destination->name) : std::nullopt,
                                  .directDistanceNm = m_model.directDistanceNm(),
                                  .passagePoints = points,
                                  .departure = m_model.departure.get()});
    if (const std::optional<RtOptimizedRoute> route = m_model.selected()) {
        view.resultName = m_model.displayName(*route);
        view.resultColor = m_model.routeColor(route->id, Theme::shared().isDark());
        view.result = resultSubtitle(*route);
        view.resultEngine = routeHasEngine(*route);
    }
    // Wider than loading: recalculating a single route also makes the screen busy.
    view.busy = loading || m_model.recalculatingRouteId.get().has_value();
    view.listRows = int(m_model.listItems().size());
    view.sheetTab = RoutingSheetTabs::text(m_model.sheetTab.get());

    // Store writes that change nothing in the view end here, without signals or a new padding.
    if (view == m_view)
        return;
    // Compared before the move below, which replaces the old mode.
    const bool modeChanged = view.mode != m_view.mode;
    m_view = std::move(view);
    Q_EMIT viewChanged();
    // The library title and the permission to add depend on the number of waypoints, so they are
    // announced along with the view.
    Q_EMIT hitsChanged();
    if (modeChanged && m_appeared)
        setSnap(snapForMode(m_view.mode));
    // the peek height follows the mode
    padMap();
}

// Shows the problem text when the engine reports an error or is still not ready after
// kMapProblemMs, and removes it once the engine is ready, however late. Readiness is tested first,
// so a remaining lastError is ignored on a ready map.
void RoutingScreen::watchMapProblem()
{
    const auto follow = [this] {
        if (!m_engine)
            return;
        if (m_engine->isReady()) {
            m_services.clock.cancel(m_mapProblemTimer);
            m_mapProblemTimer = 0;
            setMapProblem({});
        } else if (m_engine->lastError()) {
            setMapProblem(kMapProblemText);
        }
    };
    connect(m_engine, &MapEngine::isReadyChanged, this, follow);
    connect(m_engine, &MapEngine::lastErrorChanged, this, follow);
    if (!m_engine->isReady())
        m_mapProblemTimer = m_services.clock.schedule(std::chrono::milliseconds(kMapProblemMs), this, [this] {
            // The timer has fired, so its number is dropped and nothing tries to cancel it later.
            m_mapProblemTimer = 0;
            if (m_engine && !m_engine->isReady())
                setMapProblem(kMapProblemText);
        });
    // The signals report later changes only; this call takes in a state the engine had already
    // reached.
    follow();
}

void RoutingScreen::setMapProblem(const QString &text)
{
    if (m_mapProblem == text)
        return;
    m_mapProblem = text;
    Q_EMIT mapProblemChanged();
}

// ---- Layout and sheet ----

void RoutingScreen::setHorizontalSizeClass(const QString &sizeClass)
{
    if (m_horizontal == sizeClass)
        return;
    m_horizontal = sizeClass;
    Q_EMIT sizeClassChanged();
    padMap();
}

void RoutingScreen::setVerticalSizeClass(const QString &sizeClass)
{
    if (m_vertical == sizeClass)
        return;
    m_vertical = sizeClass;
    Q_EMIT sizeClassChanged();
    padMap();
}

bool RoutingScreen::isCompact() const
{
    return RoutingScreenRules::isCompact(sizeClassNamed(m_horizontal));
}

bool RoutingScreen::isSideSheet() const
{
    return RoutingScreenRules::isSideSheet(sizeClassNamed(m_vertical));
}

void RoutingScreen::setSnap(SheetSnap snap)
{
    // Every move of the sheet passes through here, so an unchanged position causes no signal and
    // no padding.
    if (m_snap == snap)
        return;
    m_snap = snap;
    Q_EMIT snapChanged();
    padMap();
}

void RoutingScreen::setSheetSpace(double space)
{
    // With 0 as the first argument, std::max turns NaN into 0 as well as a negative space. A
    // stored NaN would never equal itself and would pad the map on each call.
    space = std::max(0.0, space);
    if (m_sheetSpace == space)
        return;
    m_sheetSpace = space;
    padMap();
}

double RoutingScreen::sheetHeight() const
{
    return RoutingScreenRules::sheetHeight(isSideSheet(), m_snap, m_view.mode, m_sheetSpace);
}

// Works out how much of the map the phone sheet covers and passes it on only when it differs from
// m_padded, the last value applied. No value there means that no sheet covers the map, which is
// also the case while the sheet's space is still 0.
void RoutingScreen::padMap()
{
    // Emitted before the comparison, because the sheet can change while the padding stays the
    // same.
    Q_EMIT sheetChanged();
    std::optional<std::pair<double, MapPadding>> target;
    if (phoneLayout() && m_sheetSpace > 0) {
        const double height = sheetHeight();
        target = std::pair{height, mapPadding(isSideSheet(), height)};
    }
    if (target == m_padded)
        return;
    // without a sheet the whole map is free again
    const MapPadding padding = target ? target->second : MapPadding{};
    m_padded = target;
    // When the sheet goes away, the bottom returns to the console's inset rather than to 0.
    if (m_map)
        m_map->setInsets(target ? padding.bottom : m_consoleBottomInset, padding.left, 0);
    if (m_engine)
        m_engine->send(QStringLiteral("setPadding"), JSONValue::object({{"top", padding.top},
                                                                        {"bottom", padding.bottom},
                                                                        {"left", padding.left},
                                                                        {"right", padding.right}}));
}

void RoutingScreen::dragSheet(double dy)
{
    setSnap(snapAfterDrag(m_snap, dy));
}

void RoutingScreen::tapSheet()
{
    setSnap(snapAfterTap(m_snap));
}

void RoutingScreen::setSnapText(const QString &name)
{
    // An unknown name leaves the sheet where it is.
    if (const std::optional<SheetSnap> snap = snapNamed(name))
        setSnap(*snap);
}

void RoutingScreen::showToast(const QString &message)
{
    if (m_toast != message) {
        m_toast = message;
        Q_EMIT toastChanged();
    }
    // An empty message has already cleared the toast above and needs no timer.
    if (message.isEmpty())
        return;
    // the timer of an older toast leaves a newer text alone
    m_services.clock.schedule(std::chrono::milliseconds(kToastMs), this, [this, message] {
        if (m_toast == message) {
            m_toast.clear();
            Q_EMIT toastChanged();
        }
    });
}

// ---- Actions ----

void RoutingScreen::calculate()
{
    // One calculation at a time: a second request is dropped, not queued.
    if (m_model.loading.peek())
        return;
    setSnap(SheetSnap::peek);
    Async::spawn(m_model.calculate());
}

void RoutingScreen::startNewRouting()
{
    m_model.startNewRouting();
}

void RoutingScreen::closeForm()
{
    // Only the store's flag is written; readView then derives the mode, the buttons and the
    // sheet's position from it.
    m_model.routingFormOpen.set(false);
}

void RoutingScreen::editSelectedRouting()
{
    if (!m_model.loading.peek())
        m_model.editSelectedRouting();
}

void RoutingScreen::setSheetTab(const QString &tab)
{
    // Text that names no tab leaves the current one selected.
    if (const std::optional<RoutingSheetTab> chosen = RoutingSheetTabs::from(tab))
        m_model.sheetTab.set(*chosen);
}

void RoutingScreen::hideList()
{
    // The state's signal runs readView, which works out the panels again.
    m_state->setListCollapsed(true);
}

void RoutingScreen::showList()
{
    m_state->setListCollapsed(false);
}

void RoutingScreen::hideAnalysis()
{
    m_state->setAnalysisCollapsed(true);
    if (m_map)
        m_map->setInsets(m_consoleBottomInset, 0, 0);
}

void RoutingScreen::showAnalysis()
{
    m_state->setAnalysisCollapsed(false);
    if (m_map)
        m_map->setInsets(m_consoleBottomInset, 0, 0);
}

void RoutingScreen::setConsoleBottomInset(double inset)
{
    // NaN, infinite and negative insets all become 0.
    inset = std::isfinite(inset) ? std::max(0.0, inset) : 0.0;
    if (inset == m_consoleBottomInset)
        return;
    m_consoleBottomInset = inset;
    // While a sheet pads the map the inset is only stored; padMap applies it when the sheet goes
    // away.
    if (m_map && !m_padded)
        m_map->setInsets(inset, 0, 0);
    Q_EMIT consoleBottomInsetChanged();
}

void RoutingScreen::endPick()
{
    // The store observer sees the pick end and hands the remembered position to snapForPick.
    m_model.pickMode.set(std::nullopt);
}

bool RoutingScreen::libraryPresented() const
{
    // The other library functions rely on this test before they read the hit, as the map
    // controller may not exist yet.
    return m_map && m_map->libraryHit().has_value();
}

QString RoutingScreen::libraryTitle() const
{
    return libraryPresented() ? m_map->libraryHit()->waypoint.name : QString();
}

QString RoutingScreen::libraryAddTitle() const
{
    return RoutingScreenRules::libraryAddTitle(int(m_model.waypoints.peek().size()));
}

bool RoutingScreen::libraryCanAdd() const
{
    return canAddLibraryWaypoint(int(m_model.waypoints.peek().size()));
}

bool RoutingScreen::pivotPresented() const
{
    return m_map && m_map->pivotHit().has_value();
}

QString RoutingScreen::pivotMessage() const
{
    return pivotPresented() ? RoutingScreenRules::pivotMessage(m_map->pivotHit()->lat, m_map->pivotHit()->lon) : QString();
}

std::optional<RouteLocation> RoutingScreen::libraryLocation() const
{
    if (!libraryPresented())
        return std::nullopt;
    const SavedWaypoint &waypoint = m_map->libraryHit()->waypoint;
    // A copy, so the location stays valid after dismissLibrary has removed the hit.
    return RouteLocation{waypoint.lat, waypoint.lng, waypoint.name};
}

void RoutingScreen::addLibraryWaypoint()
{
    if (const std::optional<RouteLocation> location = libraryLocation())
        m_model.addLibraryWaypoint(*location);
    // Runs with or without a location, so the dialog closes in either case.
    dismissLibrary();
}

void RoutingScreen::setLibraryAsOrigin()
{
    if (const std::optional<RouteLocation> location = libraryLocation()) {
        m_model.setOrigin(*location, true);
        m_model.selectedRouteId.set(std::nullopt);
    }
    dismissLibrary();
}

void RoutingScreen::setLibraryAsDestination()
{
    if (const std::optional<RouteLocation> location = libraryLocation()) {
        m_model.destination.set(*location);
        // The destination is written straight into the store, so the result and the selection are
        // cleared here; those routes lead to the former destination.
        m_model.result.set(std::nullopt);
        m_model.selectedRouteId.set(std::nullopt);
    }
    dismissLibrary();
}

void RoutingScreen::dismissLibrary()
{
    if (m_map)
        m_map->setLibraryHit(std::nullopt);
}

void RoutingScreen::addPivot()
{
    // The coordinates must be read before dismissPivot clears the hit they come from.
    if (pivotPresented())
        Async::spawn(m_model.addPivot(m_map->pivotHit()->lat, m_map->pivotHit()->lon));
    dismissPivot();
}

void RoutingScreen::dismissPivot()
{
    if (m_map)
        m_map->setPivotHit(std::nullopt);
}

void RoutingScreen::roadbook()
{
    // The flag alone opens the sheet: its signal activates the roadbook model and updates the
    // analysis.
    m_state->setRoadbookOpen(true);
}

void RoutingScreen::exportGpx()
{
    std::optional<std::pair<RoutingTextFile, QString>> file = m_model.gpxFile();
    if (!file)
        return;
    const int points = gpxPointCount(file->first.text);
    // The file is stored before the export flag is raised, so whatever reacts to the flag finds it
    // in place.
    m_state->setGpx(file->first, file->second, points);
    m_state->setExportingGpx(true);
    // Without a save dialog the export ends here, with the file and the raised flag left in the
    // state.
    if (!m_services.saveFile)
        return;
    // The text is copied into the function below, which may run after this method has returned and
    // its local file is gone.
    const QString text = file->first.text;
    FileExport::saveAndWrite(this, m_services.saveFile, QStringLiteral("Exporter le GPX"), file->second,
                             {QStringLiteral("GPX (*.gpx)")}, [text] { return text.toUtf8(); }, m_services.writeFile,
                             [this, points](std::optional<bool> written) {
                                 // The flag falls whatever the outcome. True reports the number of
                                 // points, false reports a file not saved, and no value reports
                                 // nothing.
                                 m_state->setExportingGpx(false);
                                 if (written == true)
                                     m_model.gpxExported(points);
                                 else if (written == false)
                                     m_model.gpxNotSaved();
                             });
}

// The "ne plus afficher" answer is the navigation screen's too: one answer serves both.
void RoutingScreen::windy()
{
    // Once the user has dismissed the install sheet, Windy opens directly; otherwise the sheet
    // comes first, and its model's closed signal lowers the flag again.
    if (RtWindyInstallModel::dismissed())
        Async::spawn(m_model.openInWindy());
    else
        m_state->setWindyInstallOpen(true);
}

