#include "Routing/Store/RoutingModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <algorithm>

namespace {

QString refreshText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

} // namespace

bool RoutingModel::isNewerWeatherAvailable(const RtOptimizedRoute &route) const
{
    const std::optional<RtWeatherModelUpdates> &updates = weatherModelUpdates.get();
    return updates && hasNewerRun(*updates, route.weatherModel, RtISO8601::epochMs(route.weatherModelRunAt));
}

void RoutingModel::chooseRefresh(RtRefreshChoice choice, const QDateTime &offered)
{
    std::optional<RtRefreshTarget> target = refreshTarget.peek();
    if (!target)
        return;
    refreshTarget.set(std::nullopt);
    // a second calculation would supersede the running one and leave its status behind
    if (loading.peek()) {
        setStatus(kBusyText);
        return;
    }
    const QDateTime now = m_services.clock.now();
    // the departure the user read in the dialog, unless it has passed meanwhile
    const bool offeredHolds = offered.isValid() && offered >= now;
    switch (choice) {
    case RtRefreshChoice::soon:
        Async::spawn(refresh(std::move(*target), offeredHolds ? offered : RoutingDeparture::soon(now)));
        break;
    case RtRefreshChoice::hour:
        Async::spawn(refresh(std::move(*target), offeredHolds ? offered : RoutingDeparture::nextHour(now)));
        break;
    case RtRefreshChoice::compare:
        Async::spawn(refreshWithLatestWeather(std::move(*target)));
        break;
    }
}

std::optional<std::pair<RoutingRequest, QString>> RoutingModel::refreshRequest(const RtRefreshTarget &target,
                                                                              const QDateTime &when) const
{
    if (!target.request)
        return std::nullopt;
    RoutingRequest request = *target.request;
    const QString model = target.route.weatherModel.value_or(request.options.weatherModel);
    request.departure = RtISO8601::string(when);
    request.profiles = {target.route.profile};
    request.options.weatherModel = model;
    return std::pair{std::move(request), model};
}

QCoro::Task<> RoutingModel::refresh(RtRefreshTarget target, QDateTime departureDate)
{
    std::optional<std::pair<RoutingRequest, QString>> made = refreshRequest(target, departureDate);
    if (!made)
        co_return;
    recalculatingRouteId.set(target.indicatorId);
    setStatus(refreshText("Actualisation du routage en cours…"));
    departure.set(departureDate);
    const QPointer<RoutingModel> self(this);
    std::vector<QString> models(1, made->second);
    const RunEnd end = co_await runCalculation(std::move(made->first), std::move(models), target.name, true, false);
    if (!self)
        co_return;
    // a saved routing refreshed is replaced on the list by its new calculation, not shown beside it
    if (end == RunEnd::done) {
        for (const RtSavedRoute &saved : savedRoutes.peek()) {
            const bool refreshed = std::any_of(saved.result.routes.begin(), saved.result.routes.end(),
                                               [&](const RtOptimizedRoute &route) {
                                                   return savedDisplayId(saved.id, route.id) == target.indicatorId;
                                               });
            if (!refreshed)
                continue;
            replacedSavedRouteIds.set({saved.id});
            visibleSavedRouteIds.edit([&saved](std::map<QString, bool> &shown) { shown.erase(saved.id); });
        }
    }
    if (end != RunEnd::superseded)
        setStatus(end == RunEnd::done ? refreshText("Routage actualisé") : refreshText("Échec de l’actualisation du routage"));
    recalculatingRouteId.set(std::nullopt);
}

QCoro::Task<> RoutingModel::refreshWithLatestWeather(RtRefreshTarget target)
{
    const QDateTime when = RoutingDeparture::nextHour(m_services.clock.now());
    std::optional<std::pair<RoutingRequest, QString>> made = refreshRequest(target, when);
    if (!made)
        co_return;
    recalculatingRouteId.set(target.indicatorId);
    setStatus(refreshText("Nouvelle version météo · calcul en cours…"));
    departure.set(when);
    const QPointer<RoutingModel> self(this);
    const QString name = target.name + refreshText(" · nouvelle météo");
    std::vector<QString> models(1, made->second);
    const RunEnd end = co_await runCalculation(std::move(made->first), std::move(models), name, true, true);
    if (!self)
        co_return;
    if (end != RunEnd::superseded)
        setStatus(end == RunEnd::done ? refreshText("Nouvelle version météo ajoutée pour comparaison")
                                      : refreshText("Échec du calcul avec la nouvelle météo"));
    recalculatingRouteId.set(std::nullopt);
}
