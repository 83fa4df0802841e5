#include "Routing/Store/RoutingModel.h"

#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/JSONWriter.h"
#include "Routing/RoutingCatalog.h"
#include "Shared/CacheFile.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace {

bool isLocal(const RtSavedRoute &route)
{
    return route.id.startsWith(QLatin1String("local-"));
}

/**
 * One call under `cancel` and a time limit: past the limit its own token is cancelled, so the
 * call ends as a cancellation, which the loads count as a failure.
 */
template<typename T>
QCoro::Task<T> withinLimit(Clock &clock, QObject *context, std::chrono::milliseconds limit,
                           std::function<QCoro::Task<T>(CancelToken)> call, CancelToken cancel)
{
    CancelToken own;
    const CancelToken::Registration passOn = cancel.onCancel([own]() mutable { own.cancel(); });
    const Clock::TimerId timer = clock.schedule(limit, context, [own]() mutable { own.cancel(); });
    struct Unschedule
    {
        Clock &clock;
        Clock::TimerId timer;
        ~Unschedule() { clock.cancel(timer); }
    } unschedule{clock, timer};
    co_return co_await call(own);
}

} // namespace

QString RoutingModel::savedRoutesFile() const
{
    const std::optional<QString> user = m_services.userId ? m_services.userId() : std::nullopt;
    return QStringLiteral("saved-routes-") + CacheFile::safeName(user.value_or(QStringLiteral("account"))) +
           QStringLiteral(".json");
}

QCoro::Task<> RoutingModel::start(CancelToken cancel)
{
    const CancelToken::Registration passOn = m_life.onCancel([cancel]() mutable { cancel.cancel(); });
    if (!m_started) {
        m_started = true;
        loadPresets();
        restoreView();
        if (originFollowsBoat.peek() && !result.peek() && !currentRequest.peek())
            if (const std::optional<RouteLocation> here = boatLocation())
                origin.set(*here);
        loadLocalSavedRoutesCache();
    }
    consumeInbox();
    // all five under way before the first wait: they answer in any order
    QCoro::Task<> boatsLoad = loadBoats(cancel);
    QCoro::Task<> routesLoad = loadSavedRoutes(cancel);
    QCoro::Task<> updatesLoad = refreshModelUpdates(cancel);
    QCoro::Task<> windyLoad = loadWindy(cancel);
    QCoro::Task<> offlineLoad = refreshOfflineStatus(cancel);
    co_await std::move(boatsLoad);
    co_await std::move(routesLoad);
    co_await std::move(updatesLoad);
    co_await std::move(windyLoad);
    co_await std::move(offlineLoad);
}

namespace {

} // namespace

std::optional<std::vector<RtSavedRoute>> RoutingModel::readSavedRoutesCache(const QString &fileName)
{
    const std::optional<QByteArray> bytes = m_services.readRoutingFile(fileName);
    if (!bytes)
        return std::nullopt;
    try {
        return JSONDecode::decode<std::vector<RtSavedRoute>>(*bytes);
    } catch (const std::exception &) {
        // kept aside, so that the next write does not destroy what may still be recovered
        if (m_services.setAsideRoutingFile)
            m_services.setAsideRoutingFile(fileName);
        return std::nullopt;
    }
}

void RoutingModel::loadLocalSavedRoutesCache()
{
    if (!m_services.readRoutingFile)
        return;
    if (!canSaveToAccount()) {
        if (std::optional<std::vector<RtSavedRoute>> cached = readSavedRoutesCache(kLocalSavedRoutesFile))
            savedRoutes.set(std::move(*cached));
        return;
    }
    std::optional<std::vector<RtSavedRoute>> cached = readSavedRoutesCache(savedRoutesFile());
    // routings saved on this device while signed out join the account's list instead of being
    // dropped by its next write
    const std::optional<std::vector<RtSavedRoute>> device = readSavedRoutesCache(kLocalSavedRoutesFile);
    if (!cached && !device)
        return;
    std::vector<RtSavedRoute> merged = cached.value_or(std::vector<RtSavedRoute>{});
    for (const RtSavedRoute &route : device.value_or(std::vector<RtSavedRoute>{}))
        if (isLocal(route) && std::none_of(merged.begin(), merged.end(), [&route](const RtSavedRoute &held) { return held.id == route.id; }))
            merged.push_back(route);
    savedRoutes.set(std::move(merged));
}

void RoutingModel::consumeInbox()
{
    if (const std::optional<RoutingRelaunch> relaunch =
            m_services.takeRelaunch ? m_services.takeRelaunch(m_services.clock.now()) : std::nullopt) {
        WaypointRoutePlan plan;
        plan.id = QStringLiteral("relaunch");
        plan.name = relaunch->routeName;
        for (const RouteWaypoint &point : relaunch->waypoints)
            plan.waypoints.push_back({point.lat, point.lon, point.name, point.kind, point.radiusNm});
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
    result.set(std::nullopt);
    selectedRouteId.set(std::nullopt);
    error.set(std::nullopt);
    routingFormOpen.set(true);
    if (touchLibrary) {
        if (m_services.updateLibrary) {
            const qint64 now = m_services.clock.epochMs();
            m_services.updateLibrary([&plan, now](WaypointLibrary &library) {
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
    if (self && !m_life.isCancelled() && !list.empty())
        boats.set(std::move(list));
}

QCoro::Task<> RoutingModel::loadSavedRoutes(CancelToken cancel)
{
    if (!canSaveToAccount())
        co_return;
    const QPointer<RoutingModel> self(this);
    const std::optional<QString> asked = m_services.userId ? m_services.userId() : std::nullopt;
    std::optional<std::vector<RtSavedRoute>> account;
    if (m_services.accountRoutes) {
        try {
            std::vector<RtSavedRoute> held;
            for (const RtSavedRoute &route : savedRoutes.peek())
                if (!isLocal(route))
                    held.push_back(route);
            account = co_await m_services.accountRoutes(std::move(held), cancel);
        } catch (const std::exception &) {
            // the cached routings stay and the cache is left as it is
        }
    }
    if (!self || m_life.isCancelled())
        co_return;
    // a list that comes back after a sign-out or another sign-in belongs to nobody here now
    if (account && (!canSaveToAccount() || (m_services.userId ? m_services.userId() : std::nullopt) != asked))
        account.reset();
    if (account) {
        std::vector<RtSavedRoute> merged = std::move(*account);
        for (const RtSavedRoute &held : savedRoutes.peek())
            if (isLocal(held))
                merged.push_back(held);
        savedRoutes.set(std::move(merged));
        writeSavedRoutes();
    }
    prefillFromSavedRoutes();
}

void RoutingModel::prefillFromSavedRoutes()
{
    const std::vector<RtSavedRoute> &saved = savedRoutes.peek();
    if (destination.peek() || currentRequest.peek() || saved.empty())
        return;
    const RoutingRequest &request = saved.front().request;
    const RouteLocation &start = origin.peek();
    if (start.lat == 43.2941 && start.lon == 5.3723)
        origin.set(request.origin);
    destination.set(request.destination);
}

void RoutingModel::writeSavedRoutes()
{
    if (!m_services.writeSavedRoutesFiles)
        return;
    std::vector<RtSavedRoute> all = savedRoutes.peek();
    std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files;
    if (canSaveToAccount()) {
        std::vector<RtSavedRoute> local;
        for (const RtSavedRoute &route : all)
            if (isLocal(route))
                local.push_back(route);
        files.emplace_back(savedRoutesFile(), std::move(all));
        files.emplace_back(kLocalSavedRoutesFile, std::move(local));
    } else {
        files.emplace_back(kLocalSavedRoutesFile, std::move(all));
    }
    m_services.writeSavedRoutesFiles(std::move(files));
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
    std::optional<RtOfflineRoutingStatus> answered;
    try {
        answered = co_await withinLimit<std::optional<RtOfflineRoutingStatus>>(m_services.clock, this, kEngineCallLimit,
                                                                             m_services.offline, cancel);
    } catch (const std::exception &) {
    }
    if (self && !m_life.isCancelled())
        offlineStatus.set(std::move(answered));
}
