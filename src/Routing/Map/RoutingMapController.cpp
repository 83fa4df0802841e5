/*
 * Draws the routing model on a map page and turns gestures on that page back into model changes.
 * start() has to be called once; when the engine is ready it restores the camera and starts the
 * renders, with the weather render waiting for its catalogue. Each render runs inside its own
 * observer, reads the model with get() and sends its overlays through m_sent, which is cleared
 * whenever the page or its style is replaced. In the other direction handle() reads the model with
 * peek() and writes to it, so a gesture reaches the map again by way of the renders and not by
 * drawing directly.
 */
#include "Routing/Map/RoutingMapController.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Routing/Map/RtMapEvents.h"
#include "Routing/Map/RtMapOverlays.h"
#include "Routing/Map/RtMapWeather.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRouteSampling.h"
#include "Routing/Service/RoutingService.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

/** 1 January of year 1, 00:00 UTC: the time of a playback point whose text does not read. */
constexpr double kDistantPastMs = -62'135'596'800'000.0;

} // namespace

// The id is worked out from the coordinates, so two hits at the same position have the same id.
QString RoutingPivotHit::id() const
{
    return RtMapEvents::pivotId(lat, lon);
}

// Binds the controller's outside calls to the running program. The lambdas hold the model by
// reference, so it has to outlive the controller that receives them. The values fill the fields of
// Services by position, so their order matters.
RoutingMapController::Services RoutingMapController::Services::program(RoutingModel &model)
{
    return Services{
        Clock::shared(),
        [] { return RoutingService::weatherCatalog(); },
        [&model] { model.syncPlayback(); },
        [&model](const QString &time) { model.seek(time); },
        [&model] { model.persist(); },
        [&model](int index, const RouteWaypoint &moved) { model.movePassagePoint(index, moved); },
    };
}

RoutingMapController::RoutingMapController(MapEngine &engine, RoutingModel &model, Services services, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_model(model)
    , m_services(std::move(services))
{
}

// Both the pending search frame and the engine listener call back into this object, so they are
// withdrawn before its members go.
RoutingMapController::~RoutingMapController()
{
    stopSearch();
    m_engine.unlisten(m_listener);
}

void RoutingMapController::start()
{
    if (m_started)
        return;
    m_started = true;
    // The listener checks a guarded pointer, so an event that reaches it after the controller is
    // gone is dropped.
    QPointer<RoutingMapController> self(this);
    m_listener = m_engine.listen([self](const EngineEvent &event) {
        if (self)
            self->handle(event);
    });
    // a page that went away took its overlays with it; the one that comes gets everything anew
    connect(&m_engine, &MapEngine::isReadyChanged, this, [this] {
        if (!m_engine.isReady()) {
            m_sent.forget();
            return;
        }
        // The first page sets the renders up; a later one finds them running and needs only a
        // redraw, which leaves the saved camera unsent.
        if (m_rendering)
            rerender();
        else
            pageReady();
    });
    // An engine that was ready before the connection was made gives no change signal for it, so
    // the first drawing is begun here.
    if (m_engine.isReady())
        pageReady();
}

void RoutingMapController::pageReady()
{
    if (m_rendering)
        return;
    m_rendering = true;
    // The camera is stored as latitude, longitude and zoom, in that order. A list of any other
    // length is ignored.
    if (const std::optional<std::vector<double>> &camera = m_model.savedCamera.peek(); camera && camera->size() == 3) {
        m_engine.send(u"camera"_s, JSONValue::object({{"lat", (*camera)[0]},
                                                      {"lon", (*camera)[1]},
                                                      {"zoom", (*camera)[2]},
                                                      {"animate", false}}));
        // Marks the present fit request as served, so that the first renderFit does not move the
        // restored camera. With a token of 4, renderFit finds 4 and returns; it fits again once
        // the token becomes 5. This has to come before the renders start.
        m_lastFitToken = m_model.fitToken.peek();
    }
    // Weather is left out here: fetchCatalog starts it when its answer is in.
    for (Render render : {Render::Static, Render::Endpoints, Render::Playback, Render::Fit, Render::Search})
        startRender(render);
    fetchCatalog();
}

void RoutingMapController::startRender(Render render)
{
    std::unique_ptr<RtObserver> &observer = m_renders[size_t(render)];
    if (!observer) {
        // The table is indexed by the numeric value of Render, so its rows must stay in the order
        // of that enum. A new render needs a row here and a slot in m_renders.
        static constexpr void (RoutingMapController::*kRenders[])() = {
            &RoutingMapController::renderStatic, &RoutingMapController::renderEndpoints,
            &RoutingMapController::renderPlayback, &RoutingMapController::renderFit,
            &RoutingMapController::renderSearch, &RoutingMapController::renderWeather};
        observer = std::make_unique<RtObserver>([this, method = kRenders[size_t(render)]] { (this->*method)(); });
    }
    observer->start();
}

// Draws everything again by restarting the observers. The record of sent data is cleared first
// because the renders send through it. A render that has not started yet, such as weather before
// its catalogue, is left alone. renderFit also runs again, but its token is unchanged, so the
// camera stays where the user put it.
void RoutingMapController::rerender()
{
    m_sent.forget();
    for (std::unique_ptr<RtObserver> &observer : m_renders) {
        if (observer && observer->isRunning()) {
            observer->stop();
            observer->start();
        }
    }
}

void RoutingMapController::fetchCatalog()
{
    // The catalogue is asked for once per controller, and a failed request counts as asked.
    if (m_catalogAsked)
        return;
    m_catalogAsked = true;
    // The pointer and the function are passed as parameters, not captured: parameters are kept in
    // the coroutine frame, while captures would die with the temporary lambda at the first
    // suspension.
    Async::spawn([](QPointer<RoutingMapController> controller,
                    std::function<QCoro::Task<std::optional<JSONValue>>()> fetch) -> QCoro::Task<> {
        std::optional<JSONValue> answer;
        if (fetch) {
            // A failed fetch leaves the answer empty, and the weather render still starts, so that
            // it can report its state without a catalogue.
            try {
                answer = co_await fetch();
            } catch (...) {
            }
        }
        // The controller may have been destroyed during the wait, so it is checked before its
        // members are touched.
        if (!controller)
            co_return;
        controller->m_catalog = std::move(answer);
        controller->startRender(Render::Weather);
    }(QPointer<RoutingMapController>(this), m_services.weatherCatalog));
}

// Gives 0 for a render that was never started, as its observer is created on first use.
int RoutingMapController::runs(Render render) const
{
    const std::unique_ptr<RtObserver> &observer = m_renders[size_t(render)];
    return observer ? observer->runs() : 0;
}

void RoutingMapController::setDark(bool dark)
{
    if (m_dark.set(dark))
        Q_EMIT isDarkChanged();
}

// Storing the insets does not move the camera; they are used the next time renderFit sends a box.
void RoutingMapController::setInsets(double bottom, double left, double right)
{
    m_bottomInset = bottom;
    m_leftInset = left;
    m_rightInset = right;
}

void RoutingMapController::setLibraryHit(std::optional<RoutingLibraryHit> hit)
{
    m_libraryHit = std::move(hit);
    Q_EMIT libraryHitChanged();
}

void RoutingMapController::setPivotHit(std::optional<RoutingPivotHit> hit)
{
    m_pivotHit = hit;
    Q_EMIT pivotHitChanged();
}

QVariant RoutingMapController::weatherRunAtValue() const
{
    return m_weatherRunAt ? QVariant(*m_weatherRunAt) : QVariant();
}

QVariant RoutingMapController::weatherFrameTimeValue() const
{
    return m_weatherFrameTime ? QVariant(*m_weatherFrameTime) : QVariant();
}

void RoutingMapController::setOverlay(const QString &id, int z, const std::vector<GeoFeature> &features)
{
    m_sent.setOverlay(m_engine, id, z, features);
}

// ---- Renders ----

void RoutingMapController::renderStatic()
{
    using namespace RtMapOverlays;
    // The list is kept in a local because the selected route is a pointer taken from it and is
    // used until the end of the render.
    const std::vector<RtOptimizedRoute> shown = m_model.displayRoutes();
    const RtOptimizedRoute *selected = selectedIn(shown, m_model.selectedRouteId.get());
    const bool picking = m_model.pickMode.get().has_value();
    const RoutingResult *result = m_model.displayResult();
    const RouteLocation &origin = m_model.origin.get();
    const std::optional<RouteLocation> &destination = m_model.destination.get();
    const std::vector<RouteWaypoint> &waypoints = m_model.waypoints.get();
    const bool dark = m_dark.get();
    const bool wind = m_model.showWindVectors.get();
    const bool current = m_model.showCurrentVectors.get();
    std::vector<RtRouteTimeMarker> samples;
    if (selected)
        samples = RtRouteSampling::atIsochroneInterval(selected->points, m_model.selectedIsochroneInterval());

    setOverlay(u"rt-zones"_s, kZonesZ, zones(m_model.zonesForRouting()));
    setOverlay(u"rt-iso"_s, kIsoZ, isochrones(isochronesShown(selected, result)));
    setOverlay(u"rt-preview"_s, kPreviewZ, preview(origin, waypoints, destination, result != nullptr));
    // the colours of every listed route dealt once for this drawing
    const std::map<QString, QString> colors = m_model.routeColors(dark);
    // Takes the colour from the shared deal and asks the model only for an id that is not in it.
    const RouteColor colorOf = [this, dark, &colors](const QString &id) {
        const auto found = colors.find(id);
        return found != colors.end() ? found->second : m_model.routeColor(id, dark);
    };
    setOverlay(u"rt-routes"_s, kRoutesZ, routes(shown, selected, dark, colorOf));
    // Without a selected route an empty list is sent, so arrows from an earlier selection do not
    // stay on the map.
    setOverlay(u"rt-vectors"_s, kVectorsZ, selected ? vectors(samples, wind, current) : std::vector<GeoFeature>{});
    setOverlay(u"rt-markers"_s, kMarkersZ, markers(selected, samples, picking, dark, colorOf));
    std::vector<GeoPosition> occupied;
    // Positions already taken by the route's own points are handed to the library overlay. Three
    // passage points, the origin and a destination make five, which is what reserve allows for.
    // While picking, the library is hidden and the list is not needed.
    if (!picking) {
        occupied.reserve(waypoints.size() + 2);
        for (const RouteWaypoint &waypoint : waypoints)
            occupied.push_back({waypoint.lat, waypoint.lon});
        occupied.push_back({origin.lat, origin.lon});
        if (destination)
            occupied.push_back({destination->lat, destination->lon});
    }
    setOverlay(u"rt-library"_s, kLibraryZ,
               picking ? std::vector<GeoFeature>{} : library(m_model.visibleLibraryWaypoints(), occupied, false));
}

void RoutingMapController::renderEndpoints()
{
    using namespace RtMapOverlays;
    const bool picking = m_model.pickMode.get().has_value();
    const bool hasResult = m_model.result.get().has_value();
    const bool loading = m_model.loading.get();
    const RoutingResult *shown = m_model.displayResult();
    const RouteLocation &origin = m_model.origin.get();
    const std::optional<RouteLocation> &destination = m_model.destination.get();
    EndpointsInput input;
    input.waypoints = m_model.waypoints.get();
    // The ends can be dragged only before there is a result, but passage points also afterwards.
    // With a result shown and nothing loading or being picked, the origin is fixed and a passage
    // point still moves.
    input.endsDraggable = !picking && !hasResult && !loading;
    input.passagesDraggable = !picking && !loading;
    input.origin = {origin.lat, origin.lon};
    if (destination)
        input.destination = GeoPosition{destination->lat, destination->lon};
    // A result may carry its own resolved ends, and these are drawn in place of the requested
    // ones. The destination is replaced only if the model still has one.
    if (shown && shown->resolvedEndpoints) {
        input.origin = {shown->resolvedEndpoints->origin.lat, shown->resolvedEndpoints->origin.lon};
        if (destination)
            input.destination = GeoPosition{shown->resolvedEndpoints->destination.lat, shown->resolvedEndpoints->destination.lon};
    }
    setOverlay(u"rt-soft"_s, kSoftZ, softZones(input.waypoints));
    setOverlay(u"rt-endpoints"_s, kEndpointsZ, endpoints(input));
}

void RoutingMapController::renderPlayback()
{
    // Playback is synchronised before the index is read, so the boat is drawn at the position that
    // this leaves behind.
    if (m_services.syncPlayback)
        m_services.syncPlayback();
    const std::vector<RtOptimizedRoute> shown = m_model.displayRoutes();
    const RtOptimizedRoute *selected = RtMapOverlays::selectedIn(shown, m_model.selectedRouteId.get());
    const int index = m_model.playbackIndex.get();
    setOverlay(u"rt-boat"_s, RtMapOverlays::kBoatZ, RtMapOverlays::boat(selected, index));
}

void RoutingMapController::renderFit()
{
    using namespace RtMapOverlays;
    const int token = m_model.fitToken.get();
    // The camera moves only for a new token. A rerun for any other reason, such as a changed
    // route, returns here and leaves the view alone.
    if (token == m_lastFitToken)
        return;
    // The token is used up even if there turns out to be nothing to fit.
    m_lastFitToken = token;
    const std::optional<FitBox> box =
        fitBox(fitPositions(m_model.displayRoutes(), m_model.fitRouteId.get(), m_model.origin.get(), m_model.waypoints.get(),
                            m_model.destination.get()));
    if (box)
        m_engine.send(u"fitBounds"_s, fitArguments(*box, m_bottomInset, m_leftInset, m_rightInset));
}

void RoutingMapController::renderSearch()
{
    // The values are read into locals ahead of the test, because reading them inside the condition
    // would skip some get() calls when it is decided early.
    const bool dark = m_dark.get();
    const bool loading = m_model.loading.get();
    const bool hasResult = m_model.result.get().has_value();
    const std::optional<RouteLocation> &destination = m_model.destination.get();
    // The running animation is ended on every pass; otherwise a second chain of frames would start
    // beside the first.
    stopSearch();
    if (!loading || hasResult || !destination) {
        setOverlay(u"rt-search"_s, RtMapOverlays::kSearchZ, {});
        return;
    }
    const RouteLocation &origin = m_model.origin.get();
    const std::optional<QDateTime> &startedAt = m_model.loadingStartedAt.get();
    // The frames work on a copy of these values, so a change in the model reaches them only
    // through a new run of this render. Without a recorded start time the animation counts from
    // now.
    Search search{origin.lat,
                  origin.lon,
                  destination->lat,
                  destination->lon,
                  startedAt ? startedAt->toMSecsSinceEpoch() : m_services.clock.epochMs(),
                  RtMapOverlays::searchColor(dark)};
    m_searchTimer = m_services.clock.schedule(std::chrono::milliseconds(0), this, [this, search] { searchFrame(search); });
}

void RoutingMapController::searchFrame(const Search &search)
{
    // Seconds since the search began: a start at 1000 ms and a clock at 3500 ms give 2.5. A clock
    // that is behind the start gives a negative value, which is raised to 0 below.
    const double elapsed = double(m_services.clock.epochMs() - search.startedMs) / 1000.0;
    setOverlay(u"rt-search"_s, RtMapOverlays::kSearchZ,
               RtMapOverlays::searchFrame({search.fromLat, search.fromLon}, {search.toLat, search.toLon},
                                          std::max(elapsed, 0.0), search.color));
    // Each frame schedules the next and stores its timer, so stopSearch can always cancel the
    // pending one. The chain does not end by itself.
    m_searchTimer = m_services.clock.schedule(std::chrono::milliseconds(RtMapOverlays::kSearchFrameMs), this,
                                              [this, search] { searchFrame(search); });
}

void RoutingMapController::stopSearch()
{
    // Zero stands for no pending timer, which makes repeated calls harmless.
    if (m_searchTimer != 0)
        m_services.clock.cancel(m_searchTimer);
    m_searchTimer = 0;
}

void RoutingMapController::renderWeather()
{
    const bool show = m_model.showWeather.get();
    const std::vector<RtOptimizedRoute> shown = m_model.displayRoutes();
    const RtOptimizedRoute *selected = RtMapOverlays::selectedIn(shown, m_model.selectedRouteId.get());
    std::optional<QString> savedModel;
    if (const std::optional<RtSavedRoute> saved = m_model.selectedSavedRoute())
        savedModel = saved->request.options.weatherModel;
    const QString model = RtMapWeather::routingModelId(selected, savedModel, m_model.settings().selectedWeatherModels);
    double timeMs = 0;
    const int index = m_model.playbackIndex.get();
    if (selected && !selected->points.empty()) {
        // The index is clamped to the route: with 10 points, 12 becomes 9 and -1 becomes 0. The
        // check for an empty route must come first, since the upper bound would otherwise be -1,
        // below the lower one.
        const RtRoutePoint &point = selected->points[size_t(std::clamp(index, 0, int(selected->points.size()) - 1))];
        const std::optional<qint64> at = RtISO8601::epochMs(point.time);
        timeMs = at ? double(*at) : kDistantPastMs;
    } else {
        // With no route to play back, the weather is shown for the planned departure.
        timeMs = double(m_model.departure.get().toMSecsSinceEpoch());
    }
    const RtMapWeather::Layer layer = RtMapWeather::layer(m_catalog, model, timeMs, show);
    // A catalogued layer replaces all the published weather values. Otherwise only the message is
    // updated, and the model name and times keep their last values. The layer's arguments are sent
    // to the map in both cases.
    if (layer.catalogued) {
        writeWeather(layer.modelName, layer.runAt, layer.frameTime, layer.displayed, layer.message);
    } else if (m_weatherMessage != layer.message) {
        m_weatherMessage = layer.message;
        Q_EMIT weatherChanged();
    }
    m_sent.send(m_engine, u"weather"_s, u"weather"_s, layer.arguments);
}

void RoutingMapController::writeWeather(const QString &name, std::optional<double> runAt, std::optional<double> frame,
                                        bool displayed, const QString &message)
{
    // The comparison has to come before the assignments. One signal then covers all five values,
    // and none is sent if they are equal.
    const bool changed = name != m_weatherModelName || runAt != m_weatherRunAt || frame != m_weatherFrameTime
                         || displayed != m_weatherDisplayed || message != m_weatherMessage;
    m_weatherModelName = name;
    m_weatherRunAt = runAt;
    m_weatherFrameTime = frame;
    m_weatherDisplayed = displayed;
    m_weatherMessage = message;
    if (changed)
        Q_EMIT weatherChanged();
}

// ---- Events ----

void RoutingMapController::handle(const EngineEvent &event)
{
    using namespace RtMapEvents;
    if (event.type == u"styleLoaded"_s) {
        // the new style holds none of the overlays: every one is sent again
        if (m_rendering)
            rerender();
        return;
    }
    const Event read = RtMapEvents::read(event);
    if (const Tap *tap = std::get_if<Tap>(&read)) {
        // In pick mode a tap chooses a position, whatever lies under it.
        if (m_model.pickMode.peek()) {
            m_model.pick(tap->lat, tap->lon);
            return;
        }
        // The hits are tried in order and the first usable one ends the search. A library id whose
        // waypoint is no longer found does not count, so the next hit gets its turn.
        for (const QString &id : tap->hits) {
            const Hit target = hit(id);
            if (target.kind == Hit::Kind::Route) {
                m_model.selectedRouteId.set(target.value);
                return;
            }
            if (target.kind == Hit::Kind::Time) {
                if (m_services.seek)
                    m_services.seek(target.value);
                return;
            }
            if (target.kind == Hit::Kind::Library) {
                if (std::optional<SavedWaypoint> waypoint = m_model.libraryWaypoint(target.value)) {
                    setLibraryHit(RoutingLibraryHit{std::move(*waypoint)});
                    return;
                }
            }
        }
    } else if (const LongPress *press = std::get_if<LongPress>(&read)) {
        // A pivot needs a selected route, and is not offered during a calculation or while a
        // position is being picked.
        if (!m_model.selected() || m_model.loading.peek() || m_model.pickMode.peek())
            return;
        setPivotHit(RoutingPivotHit{press->lat, press->lon});
    } else if (const DragEnd *drag = std::get_if<DragEnd>(&read)) {
        const QString label = positionLabel(drag->lat, drag->lon);
        if (drag->id == u"origin"_s) {
            m_model.originFollowsBoat.set(false);
            m_model.origin.set(RouteLocation{drag->lat, drag->lon, label});
            // The result and the selection belong to the former ends, so moving either end drops
            // them.
            m_model.result.set(std::nullopt);
            m_model.selectedRouteId.set(std::nullopt);
        } else if (drag->id == u"destination"_s) {
            m_model.destination.set(RouteLocation{drag->lat, drag->lon, label});
            m_model.result.set(std::nullopt);
            m_model.selectedRouteId.set(std::nullopt);
        } else if (const std::optional<int> index = passageIndex(drag->id)) {
            const std::vector<RouteWaypoint> &points = m_model.waypoints.peek();
            // The index comes from the id of the dragged marker, and the list may have become
            // shorter since that marker was drawn.
            if (*index < 0 || size_t(*index) >= points.size())
                return;
            const RouteWaypoint &old = points[size_t(*index)];
            // Only the position and its label change; the kind and radius are carried over from
            // the old point.
            RouteWaypoint moved{drag->lat, drag->lon, label, old.kind, old.radiusNm};
            // Without a service for the move, the point is replaced directly in the model's list.
            if (m_services.movePassagePoint)
                m_services.movePassagePoint(*index, moved);
            else
                m_model.waypoints.edit([&](std::vector<RouteWaypoint> &all) { all[size_t(*index)] = std::move(moved); });
        }
    } else if (const Camera *camera = std::get_if<Camera>(&read)) {
        // Written in the order in which pageReady reads it, and set before persist so that the
        // stored state includes it.
        m_model.savedCamera.set(std::vector<double>{camera->lat, camera->lon, camera->zoom});
        if (m_services.persist)
            m_services.persist();
    }
}
