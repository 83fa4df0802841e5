/*
 * Fills a routing store when it opens: local setup on the first run, then a waiting relaunch or
 * plan, then five service loads side by side. A load whose service is not supplied ends at once.
 * The others wait for their answer, check that the store still exists and that its life token is
 * not cancelled, and only then write to its state. Ordinary exceptions stop inside the load, so
 * one failing service does not keep start() from waiting for the rest.
 */
#include "Routing/Store/RoutingModel.h"

#include "Core/Clock.h"
#include "Routing/RoutingCatalog.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace {

/**
 * One call under `cancel` and a time limit: past the limit its own token is cancelled, so the
 * call ends as a cancellation, which the loads count as a failure.
 */
template<typename T>
QCoro::Task<T> withinLimit(Clock &clock, QObject *context, std::chrono::milliseconds limit,
                           std::function<QCoro::Task<T>(CancelToken)> call, CancelToken cancel)
{
    // A token of its own, so that running out of time ends this call alone and leaves the `cancel`
    // shared with the other loads untouched.
    CancelToken own;
    const CancelToken::Registration passOn = cancel.onCancel([own]() mutable { own.cancel(); });
    const Clock::TimerId timer = clock.schedule(limit, context, [own]() mutable { own.cancel(); });
    // Takes the timer back on each way out, by answer or by exception. Without it a finished call
    // would leave its timer scheduled until the limit.
    struct Unschedule
    {
        Clock &clock;
        Clock::TimerId timer;
        ~Unschedule() { clock.cancel(timer); }
    } unschedule{clock, timer};
    co_return co_await call(own);
}

} // namespace

QCoro::Task<> RoutingModel::start(CancelToken cancel)
{
    // The end of the store's life cancels the caller's token too, so the loads need to watch one
    // token only.
    const CancelToken::Registration passOn = m_life.onCancel([cancel]() mutable { cancel.cancel(); });
    // A second start() skips the local setup but reads the inbox and asks the services again.
    if (!m_started) {
        m_started = true;
        loadPresets();
        m_viewFile.restore();
        // The boat's position is filled in only while there is neither a result nor a request;
        // otherwise the origin would no longer match the route on show.
        if (originFollowsBoat.peek() && !result.peek() && !currentRequest.peek())
            if (const std::optional<RouteLocation> here = boatLocation())
                origin.set(*here);
        m_saved.loadLocalSavedRoutesCache();
    }
    // Comes before the loads, so a waiting plan reaches the form without waiting for a service.
    consumeInbox();
    // all five under way before the first wait: they answer in any order
    QCoro::Task<> boatsLoad = loadBoats(cancel);
    QCoro::Task<> routesLoad = loadSavedRoutes(cancel);
    QCoro::Task<> updatesLoad = refreshModelUpdates(cancel);
    QCoro::Task<> windyLoad = loadWindy(cancel);
    QCoro::Task<> offlineLoad = refreshOfflineStatus(cancel);
    // The tasks already run, so waiting in turn lasts about as long as the slowest one, not the
    // sum. From here on only locals are used, as the store may go away during a wait.
    co_await std::move(boatsLoad);
    co_await std::move(routesLoad);
    co_await std::move(updatesLoad);
    co_await std::move(windyLoad);
    co_await std::move(offlineLoad);
}

void RoutingModel::consumeInbox()
{
    // The relaunch is taken before the plan: if both are waiting, the plan is loaded last and is
    // the one that stays in the form.
    if (const std::optional<RoutingRelaunch> relaunch =
            m_services.takeRelaunch ? m_services.takeRelaunch(m_services.clock.now()) : std::nullopt) {
        WaypointRoutePlan plan;
        plan.id = QStringLiteral("relaunch");
        plan.name = relaunch->routeName;
        for (const RouteWaypoint &point : relaunch->waypoints)
            plan.waypoints.push_back({point.lat, point.lon, point.name, point.kind, point.radiusNm});
        // The plan's origin is left unset, so loadRoutePlan() takes the boat's position, as the
        // status text below says.
        plan.destination = {relaunch->destination.lat, relaunch->destination.lon, relaunch->destination.name, {}, {}};
        plan.updatedAt = m_services.clock.epochMs();
        loadRoutePlan(plan, false);
        setStatus(QStringLiteral("« ") + relaunch->routeName +
                  QStringLiteral(" » : départ depuis votre position, lancez le calcul"));
    }
    if (const std::optional<WaypointRoutePlan> plan = m_services.takePlan ? m_services.takePlan() : std::nullopt)
        loadRoutePlan(*plan, true);
}

void RoutingModel::loadRoutePlan(const WaypointRoutePlan &plan, bool touchLibrary)
{
    // With neither an origin in the plan nor a known boat position, the former origin and its
    // follow flag stay as they are.
    if (plan.origin) {
        originFollowsBoat.set(false);
        origin.set(RouteLocation{plan.origin->lat, plan.origin->lon, plan.origin->name});
    } else if (const std::optional<RouteLocation> here = boatLocation()) {
        originFollowsBoat.set(true);
        origin.set(*here);
    }
    std::vector<RouteWaypoint> points;
    for (const RoutePlanPoint &point : plan.waypoints)
        points.push_back({point.lat, point.lon, point.name, point.kind, point.radiusNm});
    waypoints.set(std::move(points));
    destination.set(RouteLocation{plan.destination.lat, plan.destination.lon, plan.destination.name});
    // Result, selection and error belong to the former points and would be shown beside the new
    // ones.
    result.set(std::nullopt);
    selectedRouteId.set(std::nullopt);
    error.set(std::nullopt);
    routingFormOpen.set(true);
    if (touchLibrary) {
        if (m_services.updateLibrary) {
            const qint64 now = m_services.clock.epochMs();
            m_services.updateLibrary([&plan, now](WaypointLibrary &library) {
                // An absent route list becomes an empty one. A plan the library does not hold is
                // not added; a held one only gets a new time.
                if (!library.routes)
                    library.routes.emplace();
                for (WaypointRoutePlan &held : *library.routes)
                    if (held.id == plan.id)
                        held.updatedAt = now;
            });
        }
        setStatus(QStringLiteral("Parcours « ") + plan.name + QStringLiteral(" » chargé"));
    }
    requestMapFit();
}

QCoro::Task<> RoutingModel::loadBoats(CancelToken cancel)
{
    if (!m_services.engineBoats)
        co_return;
    // `self` first: a store that is gone has no token left to read
    const QPointer<RoutingModel> self(this);
    std::vector<RtBoatPolarMetadata> list;
    try {
        list = co_await withinLimit<std::vector<RtBoatPolarMetadata>>(m_services.clock, this, kEngineCallLimit,
                                                                      m_services.engineBoats, cancel);
    } catch (const std::exception &) {
        co_return;
    }
    // An empty list is ignored like a failure: the boats already known stay.
    if (self && !m_life.isCancelled() && !list.empty())
        boats.set(std::move(list));
}

QCoro::Task<> RoutingModel::refreshModelUpdates(CancelToken cancel)
{
    if (!m_services.modelUpdates)
        co_return;
    const QPointer<RoutingModel> self(this);
    std::optional<RtWeatherModelUpdates> updates;
    try {
        updates = co_await withinLimit<RtWeatherModelUpdates>(m_services.clock, this, kEngineCallLimit,
                                                              m_services.modelUpdates, cancel);
    } catch (const std::exception &) {
    }
    if (!self || m_life.isCancelled())
        co_return;
    // The service's answer type is not optional, so an empty value here means a failure, a
    // time-out or a cancelled caller.
    if (!updates) {
        // no information for any model: no newer run is offered
        updates.emplace();
        for (const QString &id : RoutingCatalog::selectableWeatherModels())
            (*updates)[id] = std::nullopt;
    }
    weatherModelUpdates.set(std::move(updates));
}

QCoro::Task<> RoutingModel::loadWindy(CancelToken cancel)
{
    if (!m_services.windy)
        co_return;
    const QPointer<RoutingModel> self(this);
    std::optional<RtWindyConfig> config;
    try {
        // Runs without withinLimit(), so no time limit ends this wait. A failure leaves `config`
        // empty, and that empty value replaces the former one.
        config = co_await m_services.windy(cancel);
    } catch (const std::exception &) {
    }
    if (self && !m_life.isCancelled())
        windyConfig.set(std::move(config));
}

QCoro::Task<> RoutingModel::refreshOfflineStatus(CancelToken cancel)
{
    if (!m_services.offline)
        co_return;
    const QPointer<RoutingModel> self(this);
    // The answer is itself optional: an empty answer and a failed call both end as an empty
    // status.
    std::optional<RtOfflineRoutingStatus> answered;
    try {
        answered = co_await withinLimit<std::optional<RtOfflineRoutingStatus>>(m_services.clock, this, kEngineCallLimit,
                                                                             m_services.offline, cancel);
    } catch (const std::exception &) {
    }
    if (self && !m_life.isCancelled())
        offlineStatus.set(std::move(answered));
}
