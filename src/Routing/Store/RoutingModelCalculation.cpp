/*
 * Turns the planning form into routing requests, runs one request per weather model and publishes
 * the merged answer. buildRequest gathers places, presets and exclusion zones, and calculate
 * passes the result to runCalculation or reports that the destination is missing. runCalculation
 * starts the calls for all models, waits for them in turn, then gives the routes unique ids and
 * names and sets the model's fields. m_runs and m_runCancel tie the runs together: starting one
 * cancels the one before, and a run whose ticket is no longer current publishes nothing more.
 */
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingFailure.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Store/RoutingModel.h"

#include "Core/Clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

QString calculationText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

RoutingFailure localFailure(const QString &message)
{
    RoutingFailure failure;
    failure.message = message;
    failure.isLocal = true;
    return failure;
}

/** Halves away from zero, as the names show percentages. */
long long roundedPercent(double fraction)
{
    // For example 0.125 gives 12.5 and so 13.
    return std::llround(fraction * 100);
}

std::optional<QString> modelRunAtOf(const RoutingResult &result)
{
    // The forecast must be an object before it can be indexed by key. A missing entry, or one that
    // is not a string, counts as no run time.
    const JSONValue *runAt = result.forecast.asObject() ? result.forecast["modelRunAt"] : nullptr;
    return runAt && runAt->kind() == JSONValue::Kind::String ? runAt->asString() : std::nullopt;
}

// One model's answer as runCalculation collects it: `result` when the call returned, `failure`
// when it threw. Holding both kinds lets one model fail without losing the others.
struct RunOutcome
{
    std::optional<RoutingResult> result;
    std::exception_ptr failure;
};

} // namespace

std::optional<RoutingUserPresets::PolarMatrix> RoutingModel::selectedPolarSpeeds() const
{
    const RoutingUserPresets &presets = settings();
    // A custom table stored for the boat wins over the catalogue's. Both are looked up by the
    // selected boat's id, and a boat found in neither gives nullopt.
    if (const auto found = presets.customPolarSpeeds.find(presets.boat); found != presets.customPolarSpeeds.end())
        return found->second;
    for (const RtBoatPolarMetadata &boat : boats.get()) {
        if (boat.id == presets.boat)
            return boat.speeds;
    }
    return std::nullopt;
}

RoutingOptions RoutingModel::currentOptions(const QString &weatherModel) const
{
    const RoutingUserPresets &presets = settings();
    RoutingOptions options;
    options.useCurrents = presets.useCurrents;
    options.useWaves = presets.useWaves;
    // The engine is ruled out in the sail mode alone, so the mode that compares both also allows
    // it.
    options.allowEngine = presets.propulsionMode != RoutingPropulsionMode::sail;
    options.engineStartSpeedKn = presets.engineStartSpeedKn;
    options.isochroneIntervalMinutes = presets.isochroneIntervalMinutes;
    options.sailChangePenaltyMinutes = presets.sailChangePenaltyMinutes;
    options.tackPenaltyMinutes = presets.tackPenaltyMinutes;
    options.gybePenaltyMinutes = presets.gybePenaltyMinutes;
    options.weatherModel = weatherModel;
    options.waveModel = presets.waveModel;
    options.currentModel = presets.currentModel;
    options.weatherEfficiency = presets.weatherEfficiency;
    options.sailConfigurationEnabled = presets.sailConfigurationEnabled;
    options.sails = presets.sails;
    // With the switch on but no custom table for this boat, selectedPolarSpeeds still supplies the
    // catalogue's speeds.
    if (presets.customPolarEnabled)
        options.customPolarSpeeds = selectedPolarSpeeds();
    return options;
}

RoutingConstraints RoutingModel::currentConstraints() const
{
    const RoutingUserPresets &presets = settings();
    // The values are matched by position, so this order must follow that of RoutingConstraints;
    // two swapped limits would be hard to notice.
    return {presets.maxWind, presets.maxGust, presets.maxWave, presets.coastBuffer, presets.minTwa, presets.maxTwa};
}

std::vector<RoutingExclusionZone> RoutingModel::zonesForRouting() const
{
    // Recorded before the early return, so the dependency on the library's revision exists even
    // when no library is there.
    m_libraryRevision.recordRead();
    std::vector<RoutingExclusionZone> zones;
    if (!m_services.library)
        return zones;
    for (const ExclusionZone &zone : m_services.library().bindingZones()) {
        RoutingExclusionZone kept;
        kept.name = zone.name;
        kept.points.reserve(zone.points.size());
        for (const ZonePoint &point : zone.points)
            kept.points.push_back({point.lat, point.lng});
        zones.push_back(std::move(kept));
    }
    return zones;
}

std::optional<RoutingRequest> RoutingModel::buildRequest(const std::optional<QDateTime> &departureDate) const
{
    // Without an arrival there is no request; calculate turns that nullopt into the form's error.
    const std::optional<RouteLocation> &arrival = destination.get();
    if (!arrival)
        return std::nullopt;
    const RoutingUserPresets &presets = settings();
    RoutingRequest request;
    request.origin = origin.get();
    request.destination = *arrival;
    if (!waypoints.get().empty())
        request.waypoints = waypoints.get();
    if (std::vector<RoutingExclusionZone> zones = zonesForRouting(); !zones.empty())
        request.exclusionZones = std::move(zones);
    // A departure passed by the caller wins over the one in the form, which is left unchanged
    // here.
    request.departure = RtISO8601::string(departureDate ? *departureDate : departure.get());
    request.boat = presets.boat;
    request.efficiency = presets.efficiency;
    request.profiles = RoutingVocabulary::profiles(presets.propulsionMode);
    // This names the first selected model only. runCalculation overwrites it in the copy sent for
    // each model, while the request kept in currentRequest retains it.
    request.options = currentOptions(presets.selectedWeatherModels.empty() ? QStringLiteral("ecmwf_ifs")
                                                                           : presets.selectedWeatherModels.front());
    request.constraints = currentConstraints();
    return request;
}

QCoro::Task<> RoutingModel::calculate(std::optional<QDateTime> departureDate)
{
    const std::optional<RoutingRequest> request = buildRequest(departureDate);
    if (!request) {
        // the form says what is missing: no server advice ("Réessayez…") and no reference to quote
        RoutingErrorDescription missing = RoutingErrorDescription::describe(std::make_exception_ptr(localFailure(kNoDestinationText)));
        missing.code = kNoDestinationCode;
        missing.suggestions = {calculationText("Touchez la carte, cherchez un lieu ou prenez un de vos waypoints comme arrivée.")};
        missing.technicalMessage.reset();
        error.set(std::move(missing));
        co_return;
    }
    co_await runCalculation(*request, settings().selectedWeatherModels, std::nullopt, false, false);
}

// Parameters are taken by value because the coroutine outlives the caller's arguments once it
// suspends. `preservedName` is given to every new route, `preserveExisting` keeps the old result
// visible during the run, and `append` adds the new routes to that result. Appending therefore
// needs preserveExisting as well: without it the old result is cleared before there is anything to
// merge.
QCoro::Task<RoutingModel::RunEnd> RoutingModel::runCalculation(RoutingRequest request, std::vector<QString> models,
                                               std::optional<QString> preservedName, bool preserveExisting,
                                               bool append)
{
    if (models.empty())
        co_return RunEnd::failed;
    // a newer run supersedes the one under way: its work stops and its answers are dropped
    m_runs.bump();
    // Taken after the bump, so it stays current until another run bumps the counter.
    const Generation::Ticket ticket = m_runs.ticket();
    // The member is emptied before cancel() is called, so nothing reached from there can find the
    // old token in it.
    if (std::optional<CancelToken> previous = std::exchange(m_runCancel, std::nullopt))
        previous->cancel();
    CancelToken cancel;
    m_runCancel = cancel;

    loading.set(true);
    loadingStartedAt.set(m_services.clock.now());
    error.set(std::nullopt);
    modelNotice.set(QString());
    if (!preserveExisting)
        result.set(std::nullopt);
    currentRequest.set(request);
    // Part of each route id, so that two runs of the same model do not collide in routeNames,
    // which is keyed by id.
    const QString tag = m_services.uuid().toLower().left(8);

    std::vector<QCoro::Task<RoutingResult>> calls;
    calls.reserve(models.size());
    for (const QString &model : models) {
        RoutingRequest copy = request;
        copy.options.weatherModel = model;
        // QCoro tasks start when they are called, so the models are computed side by side and the
        // loop below merely collects them. All share one token, which stops them together.
        calls.push_back(m_services.route(std::move(copy), cancel));
    }
    std::vector<RunOutcome> outcomes(models.size());
    // The model can be destroyed while this coroutine is suspended; the pointer then reads as
    // null.
    QPointer<RoutingModel> self(this);
    for (size_t index = 0; index < calls.size(); ++index) {
        try {
            outcomes[index].result = co_await std::move(calls[index]);
        } catch (...) {
            // Kept rather than rethrown, so the remaining models are still awaited.
            outcomes[index].failure = std::current_exception();
        }
    }
    // `self` is tested first because m_runs is a member. A superseded run leaves `loading` alone,
    // since it now belongs to the newer run.
    if (!self || !m_runs.isCurrent(ticket))
        co_return RunEnd::superseded;
    // Reset only after the ticket check; earlier, it could drop the token of a newer run.
    m_runCancel.reset();

    std::vector<QString> unavailable;
    std::exception_ptr firstFailure;
    std::vector<RoutingResult> succeeded;
    for (size_t index = 0; index < outcomes.size(); ++index) {
        const QString &model = models[index];
        if (!outcomes[index].result) {
            unavailable.push_back(RoutingCatalog::weatherMeta(model).shortName);
            if (!firstFailure)
                firstFailure = outcomes[index].failure;
            continue;
        }
        RoutingResult &reply = *outcomes[index].result;
        const std::optional<QString> runAt = modelRunAtOf(reply);
        for (RtOptimizedRoute &route : reply.routes) {
            // Model "ecmwf_ifs", tag "1a2b3c4d" and route "r1" give "ecmwf_ifs-1a2b3c4d-r1".
            route.id = model + u'-' + tag + u'-' + route.id;
            route.weatherModel = model;
            route.weatherModelRunAt = runAt;
            // The merge keeps one reply's own isochrones, so each route carries those of its
            // model.
            route.isochrones = reply.isochrones;
        }
        succeeded.push_back(std::move(reply));
    }
    // An error is raised only when every model failed, and it describes the first failure in model
    // order. The result stays as it was: cleared, or the earlier one under preserveExisting.
    if (succeeded.empty()) {
        error.set(RoutingErrorDescription::describe(firstFailure ? firstFailure
                                                                 : std::make_exception_ptr(localFailure(kNoModelText))));
        loading.set(false);
        loadingStartedAt.set(std::nullopt);
        co_return RunEnd::failed;
    }

    if (!unavailable.empty()) {
        modelNotice.set(calculationText("Modèles calculés : ") + QString::number(succeeded.size())
                        + calculationText(". Indisponibles : ") + QStringList(unavailable.begin(), unavailable.end()).join(u", ")
                        + u'.');
    }
    std::vector<RtOptimizedRoute> fresh;
    std::vector<QString> warnings;
    for (RoutingResult &reply : succeeded) {
        fresh.insert(fresh.end(), std::make_move_iterator(reply.routes.begin()), std::make_move_iterator(reply.routes.end()));
        for (const QString &warning : reply.warnings) {
            // Models often repeat a warning; the first occurrence fixes its place in the list.
            if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
                warnings.push_back(warning);
        }
    }
    // Sorted across the models before the ids are collected, so freshIds.front() is the head of
    // the whole new batch.
    sortByArrival(fresh);
    std::vector<QString> freshIds;
    freshIds.reserve(fresh.size());
    std::map<QString, QString> names = append ? routeNames.peek() : std::map<QString, QString>{};
    // the names made here never repeat one of the list: a second "ECMWF - Polaire 80%" takes
    // " (2)", a third " (3)"…; a name the caller keeps (a refreshed route's) stays as it is
    std::set<QString> taken;
    for (const auto &[id, name] : names)
        taken.insert(name);
    for (const RtOptimizedRoute &route : fresh) {
        freshIds.push_back(route.id);
        if (preservedName) {
            names[route.id] = *preservedName;
            continue;
        }
        const QString base = defaultRouteName(route, request.options.weatherEfficiency, request.efficiency);
        QString name = base;
        for (int n = 2; taken.contains(name); ++n)
            name = base + QStringLiteral(" (") + QString::number(n) + u')';
        taken.insert(name);
        names[route.id] = std::move(name);
    }
    // The first successful reply supplies the fields that are not merged. Its routes were moved
    // out above, so they must be assigned again below.
    RoutingResult merged = std::move(succeeded.front());
    merged.warnings = std::move(warnings);
    // a new result in place of the last one stands in for no saved routing; a comparison keeps the last one's
    if (!append)
        replacedSavedRouteIds.set({});
    if (append && result.peek()) {
        // A copy, because the published result must stay intact until the merged one replaces it.
        std::vector<RtOptimizedRoute> routes = result.peek()->routes;
        routes.insert(routes.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        sortByArrival(routes);
        merged.routes = std::move(routes);
    } else {
        merged.routes = std::move(fresh);
    }
    // The id is copied before `merged` is moved from. It serves when the run brought no route: the
    // first older one is selected, or none.
    const std::optional<QString> firstRoute =
        merged.routes.empty() ? std::nullopt : std::optional(merged.routes.front().id);
    result.set(std::move(merged));
    // A new route is selected even if an older one in the comparison sorts ahead of it.
    if (!freshIds.empty())
        selectedRouteId.set(freshIds.front());
    else
        selectedRouteId.set(firstRoute);
    routingFormOpen.set(false);
    requestMapFit();
    routeNames.set(std::move(names));
    if (!append)
        starredRouteIds.set({});
    loading.set(false);
    loadingStartedAt.set(std::nullopt);
    co_return RunEnd::done;
}

QString RoutingModel::defaultRouteName(const RtOptimizedRoute &route, std::optional<double> weatherEfficiency,
                                       double polarEfficiency)
{
    // An absent weather efficiency counts as 100%, which is left out of the name, and the polar
    // figure is capped at 100. Weather 0.9 with polar 1.2 gives "<model> 90% - Polaire 100%".
    const long long weather = roundedPercent(weatherEfficiency.value_or(1.0));
    const long long polar = std::min(100LL, roundedPercent(polarEfficiency));
    QString name = RoutingCatalog::weatherMeta(route.weatherModel).shortName;
    if (weather < 100)
        name += u' ' + QString::number(weather) + u'%';
    return name + calculationText(" - Polaire ") + QString::number(polar) + u'%';
}

QString RoutingModel::displayedName(const QString &name, const RtOptimizedRoute &route)
{
    static const QString prefix = QStringLiteral("Best Match");
    if (!name.startsWith(prefix))
        return name;
    // The prefix must be a whole phrase: "Best Match (2)" becomes the model's short name followed
    // by " (2)", while "Best Matches" is returned unchanged.
    const QString rest = name.mid(prefix.size());
    if (!rest.isEmpty() && !rest.front().isSpace())
        return name;
    return RoutingCatalog::weatherMeta(route.weatherModel).shortName + rest;
}
