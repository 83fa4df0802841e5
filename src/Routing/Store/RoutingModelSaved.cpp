#include "Routing/Store/RoutingModel.h"

#include "Core/APIError.h"
#include "Core/Clock.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace {

bool isDeviceRouting(const QString &id)
{
    return id.startsWith(QLatin1String("local-"));
}

/** The server's own words for a refusal, else `fallback`. */
QString refusalText(const std::exception &failure, const QString &fallback)
{
    if (const auto *refused = dynamic_cast<const APIError *>(&failure))
        if (QString text = refused->localizedDescription(); !text.isEmpty())
            return text;
    return fallback;
}

const QString kRemoveRefusedText = QStringLiteral("Suppression du routage impossible");
const QString kRenameRefusedText = QStringLiteral("Renommage du routage impossible");

void eraseId(std::vector<RtSavedRoute> &routes, const QString &id)
{
    std::erase_if(routes, [&id](const RtSavedRoute &route) { return route.id == id; });
}

} // namespace

QCoro::Task<> RoutingModel::toggleStar(RtOptimizedRoute route)
{
    if (!currentRequest.peek() || !result.peek())
        co_return;
    const QPointer<RoutingModel> self(this);
    const auto star = starredRouteIds.peek().find(route.id);
    if (star != starredRouteIds.peek().end()) {
        const QString savedId = star->second;
        if (!isDeviceRouting(savedId)) {
            if (!m_services.removeRoute)
                co_return;
            std::optional<QString> refusal;
            try {
                co_await m_services.removeRoute(savedId);
            } catch (const std::exception &failure) {
                refusal = refusalText(failure, kRemoveRefusedText);
            }
            if (!self || m_life.isCancelled())
                co_return;
            if (refusal) {
                setStatus(*refusal);
                co_return;
            }
        }
        savedRoutes.edit([&savedId](std::vector<RtSavedRoute> &routes) { eraseId(routes, savedId); });
        writeSavedRoutes();
        starredRouteIds.edit([&route](std::map<QString, QString> &stars) { stars.erase(route.id); });
        if (isDeviceRouting(savedId))
            visibleSavedRouteIds.edit([&savedId](std::map<QString, bool> &visible) { visible.erase(savedId); });
        co_return;
    }
    // a drawn saved routing is saved already, and a save under way gets no twin
    if (route.id.startsWith(QLatin1String("saved:")) || m_starsUnderWay.contains(route.id))
        co_return;

    RoutingRequest request = *currentRequest.peek();
    request.options.weatherModel = route.weatherModel.value_or(QStringLiteral("best_match"));
    RoutingResult saved = *result.peek();
    saved.routes = {route};
    const auto named = routeNames.peek().find(route.id);
    const std::optional<QString> name =
        named == routeNames.peek().end() ? std::nullopt : std::optional(named->second);

    if (!canSaveToAccount()) {
        const double savedAt = double(m_services.clock.epochMs());
        RtSavedRoute record;
        record.id = QStringLiteral("local-") + QString::number(qint64(savedAt)) + u'-' + route.id;
        record.name = name.value_or(RoutingCatalog::profileLabel(route.profile));
        record.request = std::move(request);
        record.result = std::move(saved);
        record.createdAt = savedAt;
        record.updatedAt = savedAt;
        adoptSaved(record, route);
        setStatus(QStringLiteral("Routage enregistré sur cet appareil"));
        co_return;
    }
    if (!m_services.createRoute)
        co_return;
    setStatus(QStringLiteral("Enregistrement…"));
    const std::optional<QString> account = m_services.userId ? m_services.userId() : std::nullopt;
    m_starsUnderWay.insert(route.id);
    std::optional<RtSavedRoute> record;
    QString failure = QStringLiteral("Enregistrement impossible");
    try {
        record = co_await m_services.createRoute(name, std::move(request), std::move(saved));
    } catch (const APIError &refused) {
        if (const QString text = refused.localizedDescription(); !text.isEmpty())
            failure = text;
    } catch (const std::exception &) {
    }
    if (!self || m_life.isCancelled())
        co_return;
    m_starsUnderWay.erase(route.id);
    // the record belongs to the account that saved it: another one signed in meanwhile keeps its list
    if (record && canSaveToAccount() && (m_services.userId ? m_services.userId() : std::nullopt) == account) {
        adoptSaved(*record, route);
        setStatus(QStringLiteral("Routage ajouté aux favoris"));
    } else if (!record) {
        setStatus(failure);
    }
}

void RoutingModel::adoptSaved(const RtSavedRoute &saved, const RtOptimizedRoute &route)
{
    savedRoutes.edit([&saved](std::vector<RtSavedRoute> &routes) { routes.insert(routes.begin(), saved); });
    writeSavedRoutes();
    starredRouteIds.edit([&](std::map<QString, QString> &stars) { stars[route.id] = saved.id; });
    visibleSavedRouteIds.edit([&saved](std::map<QString, bool> &visible) { visible[saved.id] = true; });
    if (result.peek())
        result.edit([&route](std::optional<RoutingResult> &current) {
            std::erase_if(current->routes, [&route](const RtOptimizedRoute &r) { return r.id == route.id; });
        });
    selectedRouteId.set(savedDisplayId(saved.id, route.id));
}

void RoutingModel::showSavedRoute(const RtSavedRoute &saved, const QString &routeId)
{
    visibleSavedRouteIds.edit([&saved](std::map<QString, bool> &visible) { visible[saved.id] = true; });
    const QString id = savedDisplayId(saved.id, routeId);
    selectedRouteId.set(id);
    requestRouteFit(id);
}

void RoutingModel::toggleSavedVisibility(const RtSavedRoute &saved)
{
    const auto found = visibleSavedRouteIds.peek().find(saved.id);
    const bool visible = found != visibleSavedRouteIds.peek().end() && found->second;
    if (visible) {
        const std::optional<RtOptimizedRoute> current = selected();
        if (current && current->id.startsWith(QStringLiteral("saved:") + saved.id + u':'))
            selectedRouteId.set(std::nullopt);
    }
    visibleSavedRouteIds.edit([&](std::map<QString, bool> &shown) { shown[saved.id] = !visible; });
}

void RoutingModel::selectRoute(const QString &id)
{
    selectedRouteId.set(id);
    requestRouteFit(id);
}

void RoutingModel::discardCurrentRoute(const QString &id)
{
    if (!result.peek())
        return;
    std::vector<RtOptimizedRoute> remaining;
    for (const RtOptimizedRoute &route : result.peek()->routes)
        if (route.id != id)
            remaining.push_back(route);
    if (remaining.empty())
        result.set(std::nullopt);
    else
        result.edit([&remaining](std::optional<RoutingResult> &current) { current->routes = remaining; });
    routeNames.edit([&id](std::map<QString, QString> &names) { names.erase(id); });
    starredRouteIds.edit([&id](std::map<QString, QString> &stars) { stars.erase(id); });
    if (selectedRouteId.peek() == id) {
        std::vector<RtOptimizedRoute> shown = remaining;
        for (RtOptimizedRoute &route : visibleSavedRoutes())
            shown.push_back(std::move(route));
        sortByArrival(shown);
        selectedRouteId.set(shown.empty() ? std::nullopt : std::optional(shown.front().id));
    }
    setStatus(QStringLiteral("Résultat retiré de la carte"));
}

QCoro::Task<> RoutingModel::forgetSavedRoute(QString id)
{
    if (!isDeviceRouting(id)) {
        if (!m_services.removeRoute)
            co_return;
        const QPointer<RoutingModel> self(this);
        std::optional<QString> refusal;
        try {
            co_await m_services.removeRoute(id);
        } catch (const std::exception &failure) {
            refusal = refusalText(failure, kRemoveRefusedText);
        }
        if (!self || m_life.isCancelled())
            co_return;
        // the routing stays listed, and the user learns why
        if (refusal) {
            setStatus(*refusal);
            co_return;
        }
    }
    savedRoutes.edit([&id](std::vector<RtSavedRoute> &routes) { eraseId(routes, id); });
    writeSavedRoutes();
    starredRouteIds.edit([&id](std::map<QString, QString> &stars) {
        std::erase_if(stars, [&id](const auto &star) { return star.second == id; });
    });
    visibleSavedRouteIds.edit([&id](std::map<QString, bool> &visible) { visible.erase(id); });
}

QCoro::Task<> RoutingModel::renameSaved(RtSavedRoute saved, QString name)
{
    QString clean = name.trimmed();
    if (clean.isEmpty())
        clean = QStringLiteral("Routage sans titre");
    const auto indexOf = [this](const QString &id) -> std::optional<size_t> {
        const std::vector<RtSavedRoute> &routes = savedRoutes.peek();
        const auto found = std::find_if(routes.begin(), routes.end(), [&id](const RtSavedRoute &r) { return r.id == id; });
        return found == routes.end() ? std::nullopt : std::optional(size_t(found - routes.begin()));
    };
    const std::optional<size_t> at = indexOf(saved.id);
    if (!at)
        co_return;
    savedRoutes.edit([&](std::vector<RtSavedRoute> &routes) { routes[*at].name = clean; });
    if (isDeviceRouting(saved.id)) {
        const double now = double(m_services.clock.epochMs());
        savedRoutes.edit([&](std::vector<RtSavedRoute> &routes) { routes[*at].updatedAt = now; });
        writeSavedRoutes();
        co_return;
    }
    std::optional<RtSavedRoute> renamed;
    QString refusal = kRenameRefusedText;
    const QPointer<RoutingModel> self(this);
    if (m_services.renameRoute) {
        try {
            renamed = co_await m_services.renameRoute(saved.id, clean);
        } catch (const std::exception &failure) {
            refusal = refusalText(failure, kRenameRefusedText);
        }
    }
    if (!self || m_life.isCancelled())
        co_return;
    const std::optional<size_t> again = indexOf(saved.id);
    if (renamed) {
        if (again)
            savedRoutes.edit([&](std::vector<RtSavedRoute> &routes) { routes[*again] = *renamed; });
        writeSavedRoutes();
    } else {
        // the row goes back to the name the account still holds
        if (again)
            savedRoutes.edit([&](std::vector<RtSavedRoute> &routes) { routes[*again] = saved; });
        setStatus(refusal);
    }
}

QCoro::Task<> RoutingModel::renameCurrent(QString routeId, QString name)
{
    routeNames.edit([&](std::map<QString, QString> &names) { names[routeId] = name; });
    const auto star = starredRouteIds.peek().find(routeId);
    if (star == starredRouteIds.peek().end())
        co_return;
    const QString savedId = star->second;
    for (const RtSavedRoute &saved : savedRoutes.peek())
        if (saved.id == savedId) {
            const RtSavedRoute copy = saved;
            co_await renameSaved(copy, name);
            co_return;
        }
}

void RoutingModel::startNewRouting()
{
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    if (!boat.lat || !boat.lon) {
        originFollowsBoat.set(false);
        origin.set(RouteLocation{43.2941, 5.3723, QStringLiteral("Vieux-Port, Marseille")});
    } else {
        originFollowsBoat.set(true);
        origin.set(RouteLocation{*boat.lat, *boat.lon, positionLabel(boat)});
    }
    destination.set(std::nullopt);
    waypoints.set({});
    result.set(std::nullopt);
    currentRequest.set(std::nullopt);
    selectedRouteId.set(std::nullopt);
    pickMode.set(std::nullopt);
    error.set(std::nullopt);
    status.set(QString());
    routingFormOpen.set(true);
    requestMapFit();
}

void RoutingModel::editSelectedRouting()
{
    if (const std::optional<RtSavedRoute> saved = selectedSavedRoute()) {
        const QDateTime when =
            RoutingDeparture::restored(RtISO8601::date(std::optional(saved->request.departure)), m_services.clock);
        applyRequestToForm(saved->request, when);
    } else {
        departure.set(RoutingDeparture::restored(std::optional(departure.peek()), m_services.clock));
    }
    pickMode.set(std::nullopt);
    routingFormOpen.set(true);
}
