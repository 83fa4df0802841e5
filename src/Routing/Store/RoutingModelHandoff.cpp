#include "Routing/Store/RoutingModel.h"

#include "Core/Clock.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RtNavigationRouteBuilder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <algorithm>

namespace {

QString handoffText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

std::function<void()> &navigationOpener()
{
    static std::function<void()> opener;
    return opener;
}

/** A soft passage point keeps its kind and a radius the plans accept; any other point neither. */
RoutePlanPoint planPoint(const RouteWaypoint &point)
{
    if (point.kind == QStringLiteral("soft"))
        return {point.lat, point.lon, point.name, point.kind, RoutingCatalog::waypointRadiusNm(point)};
    return {point.lat, point.lon, point.name, std::nullopt, std::nullopt};
}

} // namespace

void RoutingModel::setNavigationOpener(std::function<void()> opener)
{
    navigationOpener() = std::move(opener);
}

void RoutingModel::openNavigationModule()
{
    if (navigationOpener())
        navigationOpener()();
}

std::vector<WaypointRoutePlan> RoutingModel::routePlans() const
{
    m_libraryRevision.recordRead();
    if (!m_services.library)
        return {};
    return m_services.library().routes.value_or(std::vector<WaypointRoutePlan>{});
}

void RoutingModel::saveRoutePlan(const QString &name, bool includeOrigin)
{
    const std::optional<RouteLocation> &arrival = destination.peek();
    if (!arrival)
        return;
    WaypointRoutePlan plan;
    plan.id = m_services.uuid().toLower();
    plan.name = name;
    if (includeOrigin)
        plan.origin = RoutePlanPoint{origin.peek().lat, origin.peek().lon, origin.peek().name, std::nullopt, std::nullopt};
    for (const RouteWaypoint &point : waypoints.peek())
        plan.waypoints.push_back(planPoint(point));
    plan.destination = RoutePlanPoint{arrival->lat, arrival->lon, arrival->name, std::nullopt, std::nullopt};
    plan.updatedAt = m_services.clock.epochMs();
    if (m_services.updateLibrary) {
        m_services.updateLibrary([&plan](WaypointLibrary &library) {
            std::vector<WaypointRoutePlan> plans{plan};
            for (WaypointRoutePlan &held : library.routes.value_or(std::vector<WaypointRoutePlan>{}))
                if (held.name != plan.name)
                    plans.push_back(std::move(held));
            library.routes = std::move(plans);
        });
    }
    setStatus(handoffText("Parcours « ") + name + handoffText(" » enregistré"));
}

void RoutingModel::deleteRoutePlan(const QString &id)
{
    if (!m_services.updateLibrary)
        return;
    m_services.updateLibrary([&id](WaypointLibrary &library) {
        std::vector<WaypointRoutePlan> plans = library.routes.value_or(std::vector<WaypointRoutePlan>{});
        std::erase_if(plans, [&id](const WaypointRoutePlan &plan) { return plan.id == id; });
        library.routes = std::move(plans);
    });
}

QCoro::Task<> RoutingModel::sendToNavigation()
{
    const std::optional<RtOptimizedRoute> first = selected();
    if (!first)
        co_return;
    const std::optional<RouteLocation> arrival = destination.peek();
    if (!arrival) {
        setStatus(kNoArrivalText);
        co_return;
    }
    const QPointer<RoutingModel> self(this);

    // a route of a saved routing, or a starred one, is saved already
    bool saved = true;
    bool saveFailed = false;
    const std::optional<RoutingResult> &current = result.peek();
    const bool isCurrent = current && std::any_of(current->routes.begin(), current->routes.end(),
                                                  [&first](const RtOptimizedRoute &route) { return route.id == first->id; });
    if (isCurrent && !starredRouteIds.peek().contains(first->id)) {
        const bool signedIn = canSaveToAccount();
        const std::optional<QString> account = m_services.userId ? m_services.userId() : std::nullopt;
        const int stamp = statusStamp.peek();
        co_await toggleStar(*first);
        if (!self || m_life.isCancelled())
            co_return;
        // navigation's routes belong to the account signed in now: another one's must not get this one
        if (canSaveToAccount() != signedIn || (m_services.userId ? m_services.userId() : std::nullopt) != account) {
            setStatus(kAccountChangedText);
            co_return;
        }
        saved = starredRouteIds.peek().contains(first->id);
        // the save said why it failed; a star already under way said nothing new
        saveFailed = !saved && statusStamp.peek() != stamp && status.peek() != QStringLiteral("Enregistrement…");
    }

    std::optional<RtOptimizedRoute> sent = selected();
    if (!sent)
        sent = first;
    const std::optional<RtSavedRoute> savedRouting = selectedSavedRoute();
    const std::optional<RoutingRequest> request = savedRouting ? std::optional(savedRouting->request)
                                                               : currentRequest.peek();
    const qint64 now = m_services.clock.epochMs();
    const RtNavigationRouteBuilder::Settings routeSettings =
        request ? RtNavigationRouteBuilder::settings(*request, *sent) : RtNavigationRouteBuilder::Settings{};
    const RtNavigationRouteBuilder::Made made = RtNavigationRouteBuilder::make(
        sent->id + u'-' + QString::number(now), displayName(*sent), request ? request->origin : origin.peek(),
        request ? request->destination : *arrival, *sent,
        request ? std::optional(request->passagePoints()) : std::nullopt, routeSettings, now);

    if (!m_services.sendRoute || !m_services.sendRoute(made.route)) {
        setStatus(kNotSentText);
        co_return;
    }
    QString text = saveFailed ? status.peek() : saved ? kSentText : kSentUnsavedText;
    if (made.exclusionZonesLeftOut)
        text += QStringLiteral(" · ") + kZonesLeftOutText;
    if (!saveFailed || made.exclusionZonesLeftOut)
        setStatus(text);
    if (m_services.openNavigation)
        m_services.openNavigation();
}
