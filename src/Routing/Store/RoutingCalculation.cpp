/*
 * Turns the form and the state into routing requests, runs them once per weather model and
 * publishes the merged outcome in RoutingState. A plain calculation, a pivot, a moved point and a
 * refresh prepare their request in different ways, then meet in runCalculation. That method lets
 * one run count at a time: a generation ticket and a cancel token, both renewed by a new run, make
 * an overtaken one end without publishing. After that await, the callers look at a QPointer on the
 * owner before they touch members again. Outcomes reach the user through the state, as a result,
 * an error or a status text.
 */
#include "Routing/Store/RoutingCalculation.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/RoutingFailure.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Store/RoutingForm.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// The French text is both the lookup key and what shows when no translation is found. variantText
// and refreshText below share this context, so one translation serves all three.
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
    return std::llround(fraction * 100);
}

// None unless the forecast is an object whose modelRunAt is a string; the routes of that reply
// then carry no run time.
std::optional<QString> modelRunAtOf(const RoutingResult &result)
{
    const JSONValue *runAt = result.forecast.asObject() ? result.forecast["modelRunAt"] : nullptr;
    return runAt && runAt->kind() == JSONValue::Kind::String ? runAt->asString() : std::nullopt;
}

// What one model's task ended with: after the await loop of runCalculation either the result or
// the exception is set, not both.
struct RunOutcome
{
    std::optional<RoutingResult> result;
    std::exception_ptr failure;
};

} // namespace

// The owner is what the coroutines watch through a QPointer to learn whether they may go on. That
// guard works only if this object lives as long as its owner.
RoutingCalculation::RoutingCalculation(RoutingState &state, RoutingForm &form,
                                       const RtObservable<int> &libraryRevision, QObject &owner, Services services)
    : m_state(state)
    , m_form(form)
    , m_libraryRevision(libraryRevision)
    , m_owner(owner)
    , m_services(std::move(services))
{
}

void RoutingCalculation::stop()
{
    // The generation moves first, so whatever the cancelled calls answer or throw meets a ticket
    // already out of date and is dropped instead of shown as an error. The token leaves the member
    // before it is cancelled, so a second stop finds nothing to cancel.
    m_runs.bump();
    if (std::optional<CancelToken> cancel = std::exchange(m_runCancel, std::nullopt))
        cancel->cancel();
}


// The user's own speeds for the boat win over those of the boat list; a boat found in neither
// gives none.
std::optional<RoutingUserPresets::PolarMatrix> RoutingCalculation::selectedPolarSpeeds() const
{
    const RoutingUserPresets &presets = m_form.settings();
    if (const auto found = presets.customPolarSpeeds.find(presets.boat); found != presets.customPolarSpeeds.end())
        return found->second;
    for (const RtBoatPolarMetadata &boat : m_state.boats.get()) {
        if (boat.id == presets.boat)
            return boat.speeds;
    }
    return std::nullopt;
}

// The weather model comes from the caller, because a run may cover several or keep the one of an
// older route. The rest is read from the form's presets.
RoutingOptions RoutingCalculation::currentOptions(const QString &weatherModel) const
{
    const RoutingUserPresets &presets = m_form.settings();
    RoutingOptions options;
    options.useCurrents = presets.useCurrents;
    options.useWaves = presets.useWaves;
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
    // With the custom polar enabled but no speeds entered for this boat, selectedPolarSpeeds falls
    // back to the boat list, and those speeds are sent.
    if (presets.customPolarEnabled)
        options.customPolarSpeeds = selectedPolarSpeeds();
    return options;
}

RoutingConstraints RoutingCalculation::currentConstraints() const
{
    const RoutingUserPresets &presets = m_form.settings();
    // Filled by position: the order must follow RoutingConstraints, and two swapped values of the
    // same type would still compile.
    return {presets.maxWind, presets.maxGust, presets.maxWave, presets.coastBuffer, presets.minTwa, presets.maxTwa};
}

std::vector<RoutingExclusionZone> RoutingCalculation::zonesForRouting() const
{
    // The zones come from a service call rather than from an observable, so the read is recorded
    // on the library's revision by hand, ahead of the early return so that it counts on that path
    // too.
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

// None without an arrival. A departure date given by the caller wins over the one in the state.
std::optional<RoutingRequest> RoutingCalculation::buildRequest(const std::optional<QDateTime> &departureDate) const
{
    const std::optional<RouteLocation> &arrival = m_state.destination.get();
    if (!arrival)
        return std::nullopt;
    const RoutingUserPresets &presets = m_form.settings();
    RoutingRequest request;
    request.origin = m_state.origin.get();
    request.destination = *arrival;
    // An empty list leaves the field unset, here and for the zones below, so the request tells
    // "none" by absence.
    if (!m_state.waypoints.get().empty())
        request.waypoints = m_state.waypoints.get();
    if (std::vector<RoutingExclusionZone> zones = zonesForRouting(); !zones.empty())
        request.exclusionZones = std::move(zones);
    request.departure = RtISO8601::string(departureDate ? *departureDate : m_state.departure.get());
    request.boat = presets.boat;
    request.efficiency = presets.efficiency;
    request.profiles = RoutingVocabulary::profiles(presets.propulsionMode);
    // The first selected model, or ecmwf_ifs when none is selected; runCalculation overwrites it
    // for each model it runs.
    request.options = currentOptions(presets.selectedWeatherModels.empty() ? QStringLiteral("ecmwf_ifs")
                                                                           : presets.selectedWeatherModels.front());
    request.constraints = currentConstraints();
    return request;
}

// Starts a new calculation from the form: the last result is cleared and the routes take default
// names. Without an arrival it sets an error and starts nothing, so a run already under way goes
// on.
QCoro::Task<> RoutingCalculation::calculate(std::optional<QDateTime> departureDate)
{
    const std::optional<RoutingRequest> request = buildRequest(departureDate);
    if (!request) {
        // the form says what is missing: no server advice ("Réessayez…") and no reference to quote
        RoutingErrorDescription missing = RoutingErrorDescription::describe(std::make_exception_ptr(localFailure(kNoDestinationText)));
        missing.code = kNoDestinationCode;
        missing.suggestions = {calculationText("Cliquez sur la carte, cherchez un lieu ou prenez un de vos waypoints comme arrivée.")};
        missing.technicalMessage.reset();
        m_state.error.set(std::move(missing));
        co_return;
    }
    co_await runCalculation(*request, m_form.settings().selectedWeatherModels, std::nullopt, false, false);
}

// Runs the request once per model and merges what succeeds. With preserveExisting the last result
// stays on display during the run and after a failure; with append the new routes join it instead
// of replacing it. A preservedName goes to each new route as it is, otherwise default names are
// made unique. The returned end tells the caller whether to report success, failure or nothing.
QCoro::Task<RoutingCalculation::RunEnd> RoutingCalculation::runCalculation(RoutingRequest request, std::vector<QString> models,
                                               std::optional<QString> preservedName, bool preserveExisting,
                                               bool append)
{
    // Tested before the generation moves, so a call without models does not disturb a run under
    // way.
    if (models.empty())
        co_return RunEnd::failed;
    // a newer run supersedes the one under way: its work stops and its answers are dropped
    m_runs.bump();
    const Generation::Ticket ticket = m_runs.ticket();
    if (std::optional<CancelToken> previous = std::exchange(m_runCancel, std::nullopt))
        previous->cancel();
    CancelToken cancel;
    m_runCancel = cancel;

    m_state.loading.set(true);
    m_state.loadingStartedAt.set(m_services.clock.now());
    m_state.error.set(std::nullopt);
    m_state.modelNotice.set(QString());
    if (!preserveExisting)
        m_state.result.set(std::nullopt);
    // Kept for later: recalculating a route that belongs to no saved routing starts from this
    // request.
    m_state.currentRequest.set(request);
    const QString tag = m_services.uuid().toLower().left(8);

    std::vector<QCoro::Task<RoutingResult>> calls;
    calls.reserve(models.size());
    // A QCoro task starts when it is called, so the models' calls are all launched before the
    // first is awaited. Each gets its own copy of the request, where only the weather model
    // differs.
    for (const QString &model : models) {
        RoutingRequest copy = request;
        copy.options.weatherModel = model;
        calls.push_back(m_services.route(std::move(copy), cancel));
    }
    std::vector<RunOutcome> outcomes(models.size());
    QPointer<QObject> self(&m_owner);
    // A throw is stored with its model rather than let out, so one failed model does not cost the
    // others their results. Nothing is published until the last task has ended.
    for (size_t index = 0; index < calls.size(); ++index) {
        try {
            outcomes[index].result = co_await std::move(calls[index]);
        } catch (...) {
            outcomes[index].failure = std::current_exception();
        }
    }
    // The owner is tested first, because m_runs may be gone with it. An overtaken run returns
    // before it writes anything, since a newer one may already have set loading, error and the
    // token for itself.
    if (!self || !m_runs.isCurrent(ticket))
        co_return RunEnd::superseded;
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
            // The tag is common to the run and differs between runs, so routes added for
            // comparison do not clash with those already listed. Route "r1" of ecmwf_ifs under tag
            // "1a2b3c4d" becomes "ecmwf_ifs-1a2b3c4d-r1".
            route.id = model + u'-' + tag + u'-' + route.id;
            route.weatherModel = model;
            route.weatherModelRunAt = runAt;
            // The merged result keeps the isochrones of a single reply, so each route takes a copy
            // of those of its own model.
            route.isochrones = reply.isochrones;
        }
        succeeded.push_back(std::move(reply));
    }
    // The run fails only when no model succeeded. The error shown describes the first failure in
    // model order.
    if (succeeded.empty()) {
        m_state.error.set(RoutingErrorDescription::describe(firstFailure ? firstFailure
                                                                 : std::make_exception_ptr(localFailure(kNoModelText))));
        m_state.loading.set(false);
        m_state.loadingStartedAt.set(std::nullopt);
        co_return RunEnd::failed;
    }

    // Three models of which one failed give "Modèles calculés : 2. Indisponibles : " and the short
    // name of the one that failed.
    if (!unavailable.empty()) {
        m_state.modelNotice.set(calculationText("Modèles calculés : ") + QString::number(succeeded.size())
                        + calculationText(". Indisponibles : ") + QStringList(unavailable.begin(), unavailable.end()).join(u", ")
                        + u'.');
    }
    std::vector<RtOptimizedRoute> fresh;
    std::vector<QString> warnings;
    for (RoutingResult &reply : succeeded) {
        fresh.insert(fresh.end(), std::make_move_iterator(reply.routes.begin()), std::make_move_iterator(reply.routes.end()));
        // A warning given by several models appears once, at its first place.
        for (const QString &warning : reply.warnings) {
            if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
                warnings.push_back(warning);
        }
    }
    // Sorted before names and ids are handed out: the " (2)" of a repeated name follows this
    // order, and the first id is the route selected below.
    RoutingState::sortByArrival(fresh);
    std::vector<QString> freshIds;
    freshIds.reserve(fresh.size());
    // The old names are carried over only when their routes stay on the list.
    std::map<QString, QString> names = append ? m_state.routeNames.peek() : std::map<QString, QString>{};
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
    // Fields other than routes and warnings come from the first model that succeeded, in the order
    // the models were given. Its routes were moved out above, and the list is filled again below.
    RoutingResult merged = std::move(succeeded.front());
    merged.warnings = std::move(warnings);
    // a new result in place of the last one stands in for no saved routing; a comparison keeps the last one's
    if (!append)
        m_state.replacedSavedRouteIds.set({});
    // With no result on display there is nothing to join, and the new routes simply become the
    // list.
    if (append && m_state.result.peek()) {
        std::vector<RtOptimizedRoute> routes = m_state.result.peek()->routes;
        routes.insert(routes.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        RoutingState::sortByArrival(routes);
        merged.routes = std::move(routes);
    } else {
        merged.routes = std::move(fresh);
    }
    const std::optional<QString> firstRoute =
        merged.routes.empty() ? std::nullopt : std::optional(merged.routes.front().id);
    // Published before the selection, so the selected id already names a route of the result.
    m_state.result.set(std::move(merged));
    // The first of the new routes is selected, even when an older one stands before it in a
    // comparison. The first of the merged list serves only when this run brought no route.
    if (!freshIds.empty())
        m_state.selectedRouteId.set(freshIds.front());
    else
        m_state.selectedRouteId.set(firstRoute);
    m_state.routingFormOpen.set(false);
    m_state.requestMapFit();
    m_state.routeNames.set(std::move(names));
    // Stars refer to routes by id, and the ids of the replaced result are no longer listed.
    if (!append)
        m_state.starredRouteIds.set({});
    // Loading ends last, so whatever waits for it finds the result, the names and the selection in
    // place.
    m_state.loading.set(false);
    m_state.loadingStartedAt.set(std::nullopt);
    co_return RunEnd::done;
}

// With a short name of "ECMWF", a weather efficiency of 0.9 and a polar one of 0.8 give "ECMWF 90%
// - Polaire 80%". The weather part is left out when absent or when it rounds to 100 or more, and
// the polar part is capped at 100.
QString RoutingCalculation::defaultRouteName(const RtOptimizedRoute &route, std::optional<double> weatherEfficiency,
                                       double polarEfficiency)
{
    const long long weather = roundedPercent(weatherEfficiency.value_or(1.0));
    const long long polar = std::min(100LL, roundedPercent(polarEfficiency));
    QString name = RoutingCatalog::weatherMeta(route.weatherModel).shortName;
    if (weather < 100)
        name += u' ' + QString::number(weather) + u'%';
    return name + calculationText(" - Polaire ") + QString::number(polar) + u'%';
}

namespace {

QString variantText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

/** "lat, lon" with four decimals and a point, latitude first. */
QString coordinateName(double lat, double lon)
{
    // QString::asprintf does not follow the locale, so a French system writes a point here too and
    // the comma only separates the two numbers.
    return QString::asprintf("%.4f, %.4f", lat, lon);
}

/** The index of the route point nearest the position in plain degrees; the first wins a tie, 0 without points. */
int alongRoute(const RtOptimizedRoute &route, double lat, double lon)
{
    int nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < int(route.points.size()); ++i) {
        const RtRoutePoint &point = route.points[size_t(i)];
        const double distance = std::hypot(point.lat - lat, point.lon - lon);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace

// Runs the selected route again through the given points, for its own profile and a single model,
// and keeps its displayed name. The three texts are the status at the start, on success and on
// failure. Without a selected route or an arrival it returns before any state changes.
QCoro::Task<> RoutingCalculation::recalculateSelected(std::vector<RouteWaypoint> points, QString start, QString done,
                                                QString failed)
{
    const std::optional<RtOptimizedRoute> old = m_state.selected();
    if (!old || !m_state.destination.peek())
        co_return;
    m_state.recalculatingRouteId.set(old->id);
    m_state.setStatus(start);
    const std::optional<RtSavedRoute> saved = m_state.selectedSavedRoute();
    // A saved routing brings its own request, otherwise that of the last calculation serves; with
    // neither, the request is built from the form further down.
    const std::optional<RoutingRequest> source = saved ? std::optional(saved->request) : m_state.currentRequest.peek();
    m_state.waypoints.set(points);

    QString model;
    // The route's own model wins, then the source request's, then the first one selected in the
    // form, then ecmwf_ifs.
    if (old->weatherModel)
        model = *old->weatherModel;
    else if (source)
        model = source->options.weatherModel;
    else if (!m_form.settings().selectedWeatherModels.empty())
        model = m_form.settings().selectedWeatherModels.front();
    else
        model = QStringLiteral("ecmwf_ifs");

    const QDateTime now = m_services.clock.now();
    // A departure that cannot be read counts as now.
    QDateTime when = RtISO8601::date(source ? source->departure : old->departure).value_or(now);
    // a departure up to an hour gone still holds; an older one moves to the next hour
    if (when < now.addSecs(-3600))
        when = RoutingDeparture::nextHour(now);

    // Read afresh, these replace the zones of the source request, so a zone added or removed since
    // then is taken into account.
    std::vector<RoutingExclusionZone> zones = zonesForRouting();
    RoutingRequest request;
    if (source) {
        request = *source;
    } else {
        request.origin = m_state.origin.peek();
        request.destination = *m_state.destination.peek();
        request.boat = m_form.settings().boat;
        request.efficiency = m_form.settings().efficiency;
        request.options = currentOptions(model);
        request.constraints = currentConstraints();
    }
    request.waypoints = points.empty() ? std::nullopt : std::optional(points);
    // With the single waypoint cleared, waypoints alone describes the passage, whatever the source
    // request held.
    request.waypoint = std::nullopt;
    request.exclusionZones = zones.empty() ? std::nullopt : std::optional(std::move(zones));
    request.departure = RtISO8601::string(when);
    request.profiles = {old->profile};
    request.options.weatherModel = model;
    m_state.departure.set(when);

    const QPointer<QObject> self(&m_owner);
    std::vector<QString> models(1, model);
    // The old result stays visible until the new one succeeds and then gives way to it. The old
    // route was copied at the start, so its name can still be read here.
    const RunEnd end = co_await runCalculation(std::move(request), std::move(models), m_state.displayName(*old), true, false);
    if (!self)
        co_return;
    // overtaken by a calculation from the form: nothing failed, that run says how it ends
    if (end != RunEnd::superseded)
        m_state.setStatus(end == RunEnd::done ? done : failed);
    m_state.recalculatingRouteId.set(std::nullopt);
}

QCoro::Task<> RoutingCalculation::addPivot(double lat, double lon)
{
    const std::optional<RtOptimizedRoute> route = m_state.selected();
    if (!route || !m_state.destination.peek())
        co_return;
    // a pivot beside a running calculation would supersede it and leave its status behind
    if (m_state.loading.peek()) {
        m_state.setStatus(kBusyText);
        co_return;
    }
    const RouteWaypoint pivot{lat, lon, coordinateName(lat, lon), QStringLiteral("hard"), std::nullopt};
    const std::optional<RtSavedRoute> saved = m_state.selectedSavedRoute();
    // The points come from the request behind the selected route; the waypoints of the state serve
    // only when there is neither a saved routing nor a last request.
    std::vector<RouteWaypoint> points = saved ? saved->request.passagePoints()
                                      : m_state.currentRequest.peek() ? m_state.currentRequest.peek()->passagePoints()
                                                              : m_state.waypoints.peek();
    // a ninth point would have to drop one of the user's, or the pivot itself
    if (int(points.size()) >= RoutingForm::kMaxPickedWaypoints) {
        m_state.setStatus(kTooManyPassagePointsText);
        co_return;
    }
    // The pivot goes after each point that lies no further along the route. If the pivot is
    // nearest to route point 12 and the passage points to 5, 12 and 20, two of them count and the
    // pivot is inserted at index 2, before the third.
    const int at = alongRoute(*route, lat, lon);
    size_t index = 0;
    for (const RouteWaypoint &point : points)
        if (alongRoute(*route, point.lat, point.lon) <= at)
            ++index;
    points.insert(points.begin() + qsizetype(index), pivot);
    co_await recalculateSelected(std::move(points), variantText("Ajout du pivot · recalcul en cours…"),
                                 variantText("Routage recalculé avec le point de pivot"),
                                 variantText("Échec du recalcul avec le point de pivot"));
}

// With a route to recalculate, the point is replaced in that route's passage and a run starts at
// once. With no selected route, no arrival or a run under way, the change goes to the form alone.
void RoutingCalculation::movePassagePoint(int index, const RouteWaypoint &moved)
{
    if (!m_state.selected() || !m_state.destination.peek() || m_state.loading.peek()) {
        m_form.changeWaypoint(index, moved);
        return;
    }
    const std::optional<RtSavedRoute> saved = m_state.selectedSavedRoute();
    std::vector<RouteWaypoint> points = saved ? saved->request.passagePoints()
                                      : m_state.currentRequest.peek() ? m_state.currentRequest.peek()->passagePoints()
                                                              : m_state.waypoints.peek();
    // An index outside this request's points is left to the form; using it on the vector would be
    // undefined.
    if (index < 0 || index >= int(points.size())) {
        m_form.changeWaypoint(index, moved);
        return;
    }
    points[size_t(index)] = moved;
    // Spawned rather than awaited, as this function is no coroutine; the outcome shows through the
    // status text.
    Async::spawn(recalculateSelected(std::move(points), variantText("Point déplacé · recalcul en cours…"),
                                     variantText("Routage recalculé avec le point déplacé"),
                                     variantText("Échec du recalcul avec le point déplacé")));
}

namespace {

QString refreshText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

} // namespace

// False as long as no model updates are known. The route's model and run time may be absent, and
// the absence is passed on to the comparison.
bool RoutingCalculation::isNewerWeatherAvailable(const RtOptimizedRoute &route) const
{
    const std::optional<RtWeatherModelUpdates> &updates = m_state.weatherModelUpdates.get();
    return updates && hasNewerRun(*updates, route.weatherModel, RtISO8601::epochMs(route.weatherModelRunAt));
}

void RoutingCalculation::chooseRefresh(RtRefreshChoice choice, const QDateTime &offered)
{
    // Copied before the state is cleared. Clearing comes ahead of the busy test, so the pending
    // choice is used up even when no calculation starts.
    std::optional<RtRefreshTarget> target = m_state.refreshTarget.peek();
    if (!target)
        return;
    m_state.refreshTarget.set(std::nullopt);
    // a second calculation would supersede the running one and leave its status behind
    if (m_state.loading.peek()) {
        m_state.setStatus(kBusyText);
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
    // A comparison ignores the offered departure: refreshWithLatestWeather takes the next hour
    // itself.
    case RtRefreshChoice::compare:
        Async::spawn(refreshWithLatestWeather(std::move(*target)));
        break;
    }
}

// The target's request with a new departure, narrowed to the profile and model of its route. The
// model is returned beside it because runCalculation takes its models as a separate list. None
// when the target holds no request, and both callers then stop before they change any state.
std::optional<std::pair<RoutingRequest, QString>> RoutingCalculation::refreshRequest(const RtRefreshTarget &target,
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

// Calculates the target again for another departure and puts the outcome in place of the current
// result, under the same name.
QCoro::Task<> RoutingCalculation::refresh(RtRefreshTarget target, QDateTime departureDate)
{
    std::optional<std::pair<RoutingRequest, QString>> made = refreshRequest(target, departureDate);
    if (!made)
        co_return;
    m_state.recalculatingRouteId.set(target.indicatorId);
    m_state.setStatus(refreshText("Actualisation du routage en cours…"));
    m_state.departure.set(departureDate);
    const QPointer<QObject> self(&m_owner);
    std::vector<QString> models(1, made->second);
    const RunEnd end = co_await runCalculation(std::move(made->first), std::move(models), target.name, true, false);
    if (!self)
        co_return;
    // a saved routing refreshed is replaced on the list by its new calculation, not shown beside it
    if (end == RunEnd::done) {
        // This has to follow the run: runCalculation empties replacedSavedRouteIds when it
        // replaces the result, so a value set earlier would be lost. A target that belongs to no
        // saved routing matches nothing here and leaves the set empty.
        for (const RtSavedRoute &saved : m_state.savedRoutes.peek()) {
            const bool refreshed = std::any_of(saved.result.routes.begin(), saved.result.routes.end(),
                                               [&](const RtOptimizedRoute &route) {
                                                   return RoutingState::savedDisplayId(saved.id, route.id) == target.indicatorId;
                                               });
            if (!refreshed)
                continue;
            m_state.replacedSavedRouteIds.set({saved.id});
            m_state.visibleSavedRouteIds.edit([&saved](std::map<QString, bool> &shown) { shown.erase(saved.id); });
        }
    }
    if (end != RunEnd::superseded)
        m_state.setStatus(end == RunEnd::done ? refreshText("Routage actualisé") : refreshText("Échec de l’actualisation du routage"));
    m_state.recalculatingRouteId.set(std::nullopt);
}

// Calculates the target again and adds the outcome beside the current routes. As append is true,
// the last result, its stars and the set of replaced saved routings stay as they are, and the
// suffix on the name tells the new route from the old.
QCoro::Task<> RoutingCalculation::refreshWithLatestWeather(RtRefreshTarget target)
{
    const QDateTime when = RoutingDeparture::nextHour(m_services.clock.now());
    std::optional<std::pair<RoutingRequest, QString>> made = refreshRequest(target, when);
    if (!made)
        co_return;
    m_state.recalculatingRouteId.set(target.indicatorId);
    m_state.setStatus(refreshText("Nouvelle version météo · calcul en cours…"));
    m_state.departure.set(when);
    const QPointer<QObject> self(&m_owner);
    const QString name = target.name + refreshText(" · nouvelle météo");
    std::vector<QString> models(1, made->second);
    const RunEnd end = co_await runCalculation(std::move(made->first), std::move(models), name, true, true);
    if (!self)
        co_return;
    if (end != RunEnd::superseded)
        m_state.setStatus(end == RunEnd::done ? refreshText("Nouvelle version météo ajoutée pour comparaison")
                                      : refreshText("Échec du calcul avec la nouvelle météo"));
    m_state.recalculatingRouteId.set(std::nullopt);
}

// A text that cannot be read as a date is ignored. The date goes to the state and also straight to
// calculate, so the run does not depend on reading it back.
void RoutingCalculation::applyBestStartDeparture(const QString &text)
{
    const std::optional<QDateTime> date = RtISO8601::date(text);
    if (!date)
        return;
    m_state.departure.set(*date);
    Async::spawn(calculate(*date));
}
