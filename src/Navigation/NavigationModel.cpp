/*
 * Runs the navigation map: it keeps the screen's state and turns it into commands and overlays for
 * the map engine. start() listens to the engine and spawns the tasks; runMapStart draws everything
 * once the page is ready, and runFrames then keeps the boat, camera and AIS targets current
 * through frame(). The boat shown comes from displayedBoat(), which puts a replay before a
 * scrubbed trace point and that before live telemetry. Overlays go through m_sent, the record of
 * what the page holds, so that record has to be forgotten whenever the page is lost or replaced.
 * stop() cancels the tasks and listeners, and start() can follow it again.
 */
#include "Navigation/NavigationModel.h"
#include "Shared/PreferencesStore.h"

#include "Account/AuthStore.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Navigation/NavMapFrame.h"
#include "Navigation/NavUIState.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QSettings>
#include <QtCore/QThreadPool>
#include <QtGui/QDesktopServices>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

JSONValue navModelStrings(const QStringList &list)
{
    JSONValue::Array array;
    array.reserve(size_t(list.size()));
    for (const QString &item : list)
        array.emplace_back(item);
    return JSONValue(std::move(array));
}

// Read anew at each call, so it follows the account's current selection; no vessel selected gives
// none.
std::optional<QString> navModelAccountVessel()
{
    const std::optional<PLVessel> &vessel = AuthStore::shared().selectedVessel();
    return vessel ? std::optional(vessel->id) : std::nullopt;
}

void navModelOpenOutside(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace

NavigationModel::NavigationModel(QObject *parent)
    : NavigationModel(Services{}, parent)
{
}

// A service left null falls back to the shared instance where one is named here. m_fileWork takes
// its pointer from m_ownFileWork, so the header must declare m_ownFileWork first: members are
// initialised in declaration order, not in the order of this list. The own pool exists only when
// no pool was handed in.
NavigationModel::NavigationModel(Services services, QObject *parent)
    : QObject(parent)
    , m_telemetry(services.telemetry ? services.telemetry : &TelemetryStore::shared())
    , m_boatData(services.boatData ? services.boatData : &BoatDataStore::shared())
    , m_replayRequests(services.replay ? services.replay : &NavigationReplay::shared())
    , m_clock(services.clock ? *services.clock : Clock::shared())
    , m_network(services.network ? *services.network : NetworkMonitor::shared())
    , m_api(services.api)
    , m_preferences(services.preferences)
    , m_storage(services.storage)
    , m_ownFileWork(services.fileWork ? nullptr : std::make_unique<QThreadPool>())
    , m_fileWork(services.fileWork ? services.fileWork : m_ownFileWork.get())
    , m_charts(services.charts)
    , m_selectedVesselId(services.selectedVesselId ? std::move(services.selectedVesselId) : navModelAccountVessel)
    , m_openURL(services.openURL ? std::move(services.openURL) : navModelOpenOutside)
{
    if (m_ownFileWork)
        m_ownFileWork->setMaxThreadCount(1); // one write after the other: the newest copy is the last
    m_headingUp = QSettings().value(QString::fromUtf16(kHeadingUpKey), false).toBool();
    readWeatherSettings();
    initTools(services);
    readSyncedSettings();
    connect(&NavUIState::store(), &UiStateSync::appliedRevisionChanged, this, &NavigationModel::readSynced);
    connect(this, &NavigationModel::viewportSettled, this, [this] { refreshAIS(false); });
    connect(m_telemetry, &TelemetryStore::vesselIdChanged, this, &NavigationModel::traceVesselChanged);
    connect(&preferences(), &PreferencesStore::settingsChanged, this, &NavigationModel::traceStyleChanged);
    connect(this, &NavigationModel::historyModeChanged, this, &NavigationModel::noteTimelineInstant);
    connect(this, &NavigationModel::replayChanged, this, &NavigationModel::noteTimelineInstant);
    // Last, because setEngine builds the page's first view from the telemetry and chart settings,
    // which must be in place by then.
    if (services.engine)
        setEngine(services.engine);
}

// Does the cancelling and unlistening of stop() but emits no signal, as the object is already
// going away.
NavigationModel::~NavigationModel()
{
    m_tasks.cancel();
    m_historyTask.cancel();
    m_playTask.cancel();
    m_cameraTask.cancel();
    m_replayTask.cancel();
    if (m_engine)
        m_engine->unlisten(m_listener);
    if (m_servicesEngine)
        m_servicesEngine->unlisten(m_servicesListener);
}

void NavigationModel::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    // Remembered before stop() clears it: an attached model is stopped on the old engine, so its
    // listener is removed there, and started again on the new one.
    const bool wasAttached = m_attached;
    if (wasAttached)
        stop();
    if (m_engine)
        disconnect(m_readyConnection);
    // The new page holds none of the overlays sent to the old one, so the records of them are
    // dropped along with the switch.
    m_engine = engine;
    m_sent.forget();
    m_boatDrawn.reset();
    m_boatWindOffSent.reset();
    if (engine) {
        // a page that went away took its overlays with it: its successor gets everything anew
        m_readyConnection = connect(engine, &MapEngine::isReadyChanged, this, [this] {
            if (m_engine && !m_engine->isReady())
                forgetSent();
        });
        readInitialView();
    }
    Q_EMIT engineChanged();
    if (wasAttached)
        start(m_theme);
}

void NavigationModel::readInitialView()
{
    // With a known position the page opens on the boat; otherwise it opens at zoom 7 with no
    // centre given.
    const std::optional<NavPoint> at = NavMapFrame::fix(m_telemetry->boat());
    JSONValue::Object arguments{
        {QStringLiteral("zoom"), at ? NavMapFrame::kBoatZoom : 7},
        {QStringLiteral("base"), m_marineChart ? "marine" : "standard"},
        {QStringLiteral("safetyDepth"), m_chartSettings.safetyDepth()},
        {QStringLiteral("groups"), m_chartSettings.visibleJSON()},
    };
    if (at) {
        arguments[QStringLiteral("lat")] = at->lat;
        arguments[QStringLiteral("lon")] = at->lon;
        // Keeps frame() from centring a second time. Without a fix the flag stays as it was, and
        // the first frame that has one does the centring.
        m_didInitialCenter = true;
    }
    m_engine->configureOnLoad(arguments);
}

void NavigationModel::start(const QString &theme)
{
    const bool restyled = m_theme != theme;
    m_theme = theme;
    // A second start spawns no tasks and adds no listeners; it only passes on the configuration
    // and, for a new theme, the trace.
    if (m_attached) {
        configureMap();
        if (restyled)
            renderTrace(true); // the default track colour is the theme's
        return;
    }
    // Set before the engine is checked, so a model started without an engine counts as attached
    // and setEngine runs the full start when one arrives.
    m_attached = true;
    Q_EMIT attachedChanged();
    if (!m_engine)
        return;
    // The listeners hold a guarded pointer: an event that arrives after the model is destroyed
    // finds it null and does nothing.
    QPointer<NavigationModel> self(this);
    m_listener = m_engine->listen([self](const EngineEvent &event) {
        if (self)
            self->handle(event);
    });
    attachSharedLayers(*m_engine);
    // The weather services answer from the stored weather or the live one as the offline
    // preference says: when it switches, the catalogue and the map follow at once.
    m_servicesEngine = &MapEngine::services();
    m_servicesListener = m_servicesEngine->listen([self](const EngineEvent &event) {
        if (self && event.type == u"offlineSource")
            Async::spawn(self->loadCatalog());
    });
    // stop() cancelled the previous token for good, and tasks given a cancelled one would end at
    // once. Each start therefore needs a new token.
    m_tasks = CancelToken();
    Async::spawn(runMapStart(m_tasks));
    Async::spawn(loadServices(m_tasks));
    Async::spawn(runSyncedState(m_tasks));
    Async::spawn(runFrames(m_tasks));
    Async::spawn(loadCatalog());
    Async::spawn(runSlowRefresh(m_tasks));
    Async::spawn(loadTrace());
    // A replay requested before the map was attached is picked up here.
    if (const std::optional<NavigationReplay::Request> &request = m_replayRequests->request())
        beginReplay(*request);
}

// May be called twice or before any start: the listeners are reset after removal and the signal
// goes out only if the model was attached. m_engine is kept, so a later start() resumes on it.
void NavigationModel::stop()
{
    m_tasks.cancel();
    m_historyTask.cancel();
    m_playTask.cancel();
    m_cameraTask.cancel();
    m_replayTask.cancel();
    if (m_engine)
        m_engine->unlisten(m_listener);
    m_listener.reset();
    if (m_servicesEngine)
        m_servicesEngine->unlisten(m_servicesListener);
    m_servicesListener.reset();
    if (m_attached) {
        m_attached = false;
        Q_EMIT attachedChanged();
    }
}

// Does nothing here; a derived class overrides it to put its own layers on the engine. It runs
// from start(), which the constructor does not reach because m_attached is still false there, so
// the override is not missed.
void NavigationModel::attachSharedLayers(MapEngine & /*engine*/)
{
}

QCoro::Task<> NavigationModel::runMapStart(CancelToken token)
{
    // The wait below can outlast both the model and the engine, so both are held by guarded
    // pointers and checked again before use.
    const QPointer<NavigationModel> self(this);
    const QPointer<MapEngine> engine = m_engine;
    try {
        co_await engine->ready();
    } catch (const EngineError &) {
        co_return; // the page never came; a later style load draws everything
    }
    if (!self || !engine || token.isCancelled())
        co_return;
    // The configuration goes first, as it sets the base chart and theme that the rest is drawn
    // over. The forced draws then assume nothing is on the page yet.
    self->configureMap();
    self->applyBearing();
    self->renderTrace(true);
    self->renderBoat();
    self->renderDynamic();
    self->renderMeasure();
    self->renderLocalAIS();
    self->applyWeather(true);
    self->renderStations();
    self->refreshAIS(true);
}

// Draws a frame, then sleeps. The loop tests the model again after each sleep because it may have
// been destroyed meanwhile, and the clock is held by reference so that waiting does not go through
// the model.
QCoro::Task<> NavigationModel::runFrames(CancelToken token)
{
    const QPointer<NavigationModel> self(this);
    Clock &clock = m_clock;
    int tick = 0;
    while (self && !token.isCancelled()) {
        self->frame(tick);
        ++tick;
        try {
            co_await clock.sleep(kFrameInterval, token);
        } catch (const CancelledError &) {
            // stopped, or the clock dropped its timers: sleeping again would only be dropped again
            co_return;
        }
    }
}

// Sends the full set of values each time, so it can be called after a change to any one of them.
void NavigationModel::configureMap()
{
    const MapEngine::Catalogue charts = MapEngine::catalogue();
    send(QStringLiteral("configure"),
         JSONValue::object({{"base", m_marineChart ? "marine" : "standard"},
                            {"online", m_network.isOnline()},
                            {"safetyDepth", m_chartSettings.safetyDepth()},
                            {"groups", m_chartSettings.visibleJSON()},
                            {"acceptedTerms", navModelStrings(charts.acceptedTerms)},
                            {"downloaded", navModelStrings(charts.downloaded)},
                            {"theme", m_theme}}));
}

// The frame.

BoatState NavigationModel::displayedBoat() const
{
    // An index outside its list is passed over, so an empty replay falls through to the scrubbed
    // point and then to telemetry. The sign is tested before the cast, which would turn −1 into a
    // huge number.
    if (m_replay && m_replayIndex >= 0 && size_t(m_replayIndex) < m_replayPoints.size())
        return m_replayPoints[size_t(m_replayIndex)].boatState();
    if (m_scrubIndex && *m_scrubIndex >= 0 && size_t(*m_scrubIndex) < m_trace.size())
        return m_trace[size_t(*m_scrubIndex)].boatState();
    return m_telemetry->boat();
}

void NavigationModel::frame(int tick)
{
    // A tick that finds the page not ready is skipped, not made up for later; the count in
    // runFrames goes on.
    if (!m_engine || !m_engine->isReady())
        return;
    const BoatState boat = displayedBoat();
    const bool live = isLive();
    // True on the ticks that kFollowEvery divides, tick 0 included; it thins out the work that
    // need not run every frame.
    const bool fifth = tick % kFollowEvery == 0;
    if (const std::optional<NavPoint> at = NavMapFrame::fix(boat)) {
        // Reached only if no fix was known when the initial view was built. The jump is not
        // animated, and the flag makes it happen once.
        if (!m_didInitialCenter) {
            m_didInitialCenter = true;
            send(QStringLiteral("camera"), JSONValue::object({{"lat", at->lat},
                                                              {"lon", at->lon},
                                                              {"zoom", NavMapFrame::kBoatZoom},
                                                              {"animate", false}}));
        }
        // The drawn position moves from the previous one towards the fix and is then settled
        // against it for the current camera, so m_displayed can differ from the fix for some
        // frames.
        m_displayed = NavMapFrame::settled(NavMapFrame::smoothed(m_displayed, *at, live), *at, m_lastCamera);
        const NavMapFrame::DrawnBoat next{*m_displayed, *m_displayed == *at, live, NavMapFrame::boatRotation(boat)};
        // The comparison is with the boat last sent, not with the last frame. Movements too small
        // to draw therefore add up until a redraw is due.
        if (NavMapFrame::boatRedrawDue(m_boatDrawn, next, m_lastCamera)) {
            sendOverlay(QStringLiteral("nav-boat"), NavMapFrame::kBoatZ, {NavMapFrame::boatFeature(*m_displayed, boat, live)});
            m_boatDrawn = next;
        }
        reportBoatShown();
        // Following stops during replay and scrubbing, while the heading-up turn below does not
        // and uses the heading of the boat displayed.
        if (m_follow && live && fifth && NavMapFrame::followDue(*at, m_lastCamera)) {
            if (std::optional<JSONValue> payload = NavMapFrame::centerPayload(boat, m_lastCamera, true))
                send(QStringLiteral("camera"), std::move(*payload));
        }
        if (m_headingUp && fifth)
            send(QStringLiteral("bearing"),
                 JSONValue::object({{"bearing", NavMapFrame::headingUpBearing(boat)}, {"animate", true}}));
    }
    // From here on no position is needed, so these parts also run without a fix.
    if (fifth)
        renderDynamic();
    if (tick % kLocalAISEvery == 0)
        renderLocalAIS();
    if (fifth)
        appendLiveTrace();
}

void NavigationModel::applyBearing()
{
    // With heading-up off, a bearing of 0 turns the map back to north up.
    const double bearing = m_headingUp ? NavMapFrame::headingUpBearing(displayedBoat()) : 0.0;
    send(QStringLiteral("bearing"), JSONValue::object({{"bearing", bearing}, {"animate", true}}));
}

void NavigationModel::centerOnDisplayed(bool animated)
{
    // Uses the displayed boat, so in a replay it centres on the replayed point. Without a payload
    // the camera stays where it is.
    if (std::optional<JSONValue> payload = NavMapFrame::centerPayload(displayedBoat(), m_lastCamera, animated))
        send(QStringLiteral("camera"), std::move(*payload));
}

void NavigationModel::renderBoat()
{
    // No position has been displayed yet, so any boat left on the page is removed and its record
    // with it.
    if (!m_displayed) {
        sendClear(QStringLiteral("nav-boat"));
        m_boatDrawn.reset();
        return;
    }
    const BoatState boat = displayedBoat();
    sendOverlay(QStringLiteral("nav-boat"), NavMapFrame::kBoatZ, {NavMapFrame::boatFeature(*m_displayed, boat, isLive())});
    // Records the same facts as frame() does, so the next frame compares against this drawing. A
    // boat without a fix compares unequal to the displayed position and counts as not yet settled.
    m_boatDrawn = NavMapFrame::DrawnBoat{*m_displayed, NavMapFrame::fix(boat) == m_displayed, isLive(),
                                         NavMapFrame::boatRotation(boat)};
    reportBoatShown();
}

void NavigationModel::reportBoatShown()
{
    // The variable is read once per process; setting it later has no effect.
    static const bool reports = qEnvironmentVariableIsSet("PLK_REPORT_WINDOW");
    if (!reports || m_boatReported || !m_pageStyled || !m_engine)
        return;
    // Set before the call is answered, or each following frame would send another one. A failed
    // call prints nothing and is not tried again.
    m_boatReported = true;
    // the page answers in the order it was called: this reply comes once it holds the boat
    [](QPointer<MapEngine> engine) -> QCoro::Task<> {
        // The engine arrives as a parameter because a coroutine copies its parameters into its
        // frame, whereas captures would vanish with the temporary lambda at the first suspension.
        try {
            co_await engine->call(QStringLiteral("getCamera"), JSONValue::object({}));
        } catch (const std::exception &) {
            co_return;
        }
        std::printf("navigation map: boat shown\n");
        std::fflush(stdout);
    }(m_engine);
}

void NavigationModel::reportStyleLoaded()
{
    // Starts as true when the variable is absent, so one flag covers both "not wanted" and
    // "already printed". It is shared by the whole process, unlike m_boatReported, which belongs
    // to one model.
    static bool reported = !qEnvironmentVariableIsSet("PLK_REPORT_WINDOW");
    if (std::exchange(reported, true))
        return;
    std::printf("navigation map: style loaded\n");
    std::fflush(stdout);
}

void NavigationModel::renderLocalAIS()
{
    std::vector<GeoFeature> features = NavMapFrame::aisFeatures(m_boatData->aisTargets(), NMEAInstant::now(m_clock));
    // An empty list has to clear the overlay, or the last targets would stay on the map.
    if (features.empty())
        sendClear(QStringLiteral("nav-ais-local"));
    else
        sendOverlay(QStringLiteral("nav-ais-local"), NavMapFrame::kLocalAISZ, std::move(features));
}

// Redraws the content without sending the configuration or the bearing, which runMapStart sends
// itself.
void NavigationModel::renderAll()
{
    renderTrace(true);
    renderBoat();
    renderDynamic();
    renderMeasure();
    renderLocalAIS();
    applyWeather(true);
    renderStations();
    refreshAIS(true);
}

// Sending.

void NavigationModel::send(const QString &command, JSONValue arguments)
{
    if (m_engine)
        m_engine->send(command, std::move(arguments));
}

void NavigationModel::sendOverlay(const QString &id, int z, std::vector<GeoFeature> features)
{
    if (m_engine)
        m_sent.setOverlay(*m_engine, id, z, features);
}

void NavigationModel::sendOverlayText(const QString &id, QByteArray arguments)
{
    if (m_engine)
        m_sent.setOverlayText(*m_engine, id, std::move(arguments));
}

void NavigationModel::sendClear(const QString &id)
{
    if (m_engine)
        m_sent.clearOverlay(*m_engine, id);
}

// Each of these records stands for something the page is believed to hold, and a stale one could
// hold back a needed redraw. m_displayed is kept, so the boat comes back where it was.
void NavigationModel::forgetSent()
{
    m_sent.forget();
    m_boatDrawn.reset();
    m_boatWindOffSent.reset();
    m_traceDrawn.reset();
    m_lastAISKey.clear();
}

// Plain members.

void NavigationModel::setFollow(bool follow)
{
    if (m_follow == follow)
        return;
    m_follow = follow;
    Q_EMIT followChanged();
}

void NavigationModel::setHeadingUp(bool headingUp)
{
    // Only the signal depends on a change. Storing the setting and sending the bearing happen each
    // time, so a repeated call turns the map again.
    if (m_headingUp != headingUp) {
        m_headingUp = headingUp;
        Q_EMIT headingUpChanged();
    }
    QSettings().setValue(QString::fromUtf16(kHeadingUpKey), headingUp);
    applyBearing();
}

void NavigationModel::setShowBoatCard(bool show)
{
    if (m_showBoatCard == show)
        return;
    m_showBoatCard = show;
    Q_EMIT showBoatCardChanged();
}

void NavigationModel::setTrendKpiText(const QString &key)
{
    // Empty text means no selection, so clearing it twice emits one signal at most.
    const std::optional<QString> value = key.isEmpty() ? std::nullopt : std::optional(key);
    if (m_trendKpi == value)
        return;
    m_trendKpi = value;
    Q_EMIT trendKpiChanged();
}

void NavigationModel::setBarEditing(bool editing)
{
    if (m_barEditing == editing)
        return;
    m_barEditing = editing;
    Q_EMIT barEditingChanged();
}

// Whether the model is live follows from other members, so callers must read isLive() before
// changing them and pass that value in.
void NavigationModel::noteLive(bool wasLive)
{
    if (wasLive != isLive())
        Q_EMIT isLiveChanged();
}

void NavigationModel::setReplay(const std::optional<NavigationReplay::Request> &request,
                                std::vector<NavTracePoint> points, int index)
{
    // Taken before the members change. The points and the index are replaced together, since
    // displayedBoat() reads one with the other.
    const bool wasLive = isLive();
    m_replay = request;
    m_replayPoints = std::move(points);
    m_replayIndex = index;
    noteLive(wasLive);
}

void NavigationModel::setScrub(std::vector<NavTracePoint> trace, std::optional<int> index)
{
    // The same pattern as setReplay: the old state is read first, and an absent index ends the
    // scrubbing.
    const bool wasLive = isLive();
    m_trace = std::move(trace);
    m_scrubIndex = index;
    noteLive(wasLive);
}

void NavigationModel::setMeasurePoints(std::vector<NavPoint> points)
{
    // Equal points emit nothing, but the measure is still drawn again afterwards.
    if (m_measurePoints != points) {
        m_measurePoints = std::move(points);
        Q_EMIT measurePointsChanged();
    }
    renderMeasure();
}
