/*
 * Recalculates an active route from the boat's present position. buildRequest() assembles the
 * routing request from the route's own settings or, without those, from the presets; relaunch()
 * sends it to the engine and tries shifted origins while no route is feasible. The chosen result
 * goes through navigationRoute() and is sent to the store first; only then is a thinned copy
 * posted to the account. The JSON helpers return changed copies, so a request stays as it was
 * after a shifted one is derived from it.
 */
#include "Waypoints/RouteRelauncher.h"

#include "Core/APIClient.h"
#include "Core/JSONDecode.h"
#include "Engine/MapEngine.h"
#include "Routing/RtNavigationRouteBuilder.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavRouteState.h"

#include <QtCore/QUuid>

#include <cmath>
#include <numbers>

namespace {

// A missing key and a member that asDouble() does not read as a number look the same to the
// caller: both come back empty.
std::optional<double> relaunchNumber(const JSONValue &value, QAnyStringView key)
{
    const JSONValue *member = value[key];
    return member ? member->asDouble() : std::nullopt;
}

std::optional<QString> relaunchText(const JSONValue &value, QAnyStringView key)
{
    const JSONValue *member = value[key];
    return member ? member->asString() : std::nullopt;
}

// Anything but an object, null included, becomes an empty object, so callers can look up keys
// without testing the type first.
JSONValue relaunchObjectOrEmpty(const JSONValue *value)
{
    return value && value->asObject() ? *value : JSONValue(JSONValue::Object{});
}

/** Only "ecmwf_ifs_hres" and anything that is no text change: both become "ecmwf_ifs". */
QString weatherModel(const JSONValue *value)
{
    const std::optional<QString> text = value ? value->asString() : std::nullopt;
    if (!text || *text == QLatin1String("ecmwf_ifs_hres"))
        return QStringLiteral("ecmwf_ifs");
    return *text;
}

// Missing coordinates are read as 0 and a missing name as an empty text, so the result always has
// its three values.
RouteLocation relaunchLocation(const JSONValue *value)
{
    const JSONValue object = relaunchObjectOrEmpty(value);
    return {relaunchNumber(object, "lat").value_or(0), relaunchNumber(object, "lon").value_or(0),
            relaunchText(object, "name").value_or(QString())};
}

// Sets or replaces one member on a copy; a value that is not an object gives an object holding
// only the new member.
JSONValue withMember(JSONValue object, const QString &key, JSONValue value)
{
    JSONValue::Object members = object.asObject() ? *object.asObject() : JSONValue::Object{};
    members[key] = std::move(value);
    return JSONValue(std::move(members));
}

// Starts from an empty object instead of erasing members, so only the time, points and segments
// reach the saved copy.
JSONValue compactIsochrone(const JSONValue &isochrone)
{
    const JSONValue object = relaunchObjectOrEmpty(&isochrone);
    JSONValue::Object kept;
    if (const JSONValue *time = object["time"])
        kept[QStringLiteral("time")] = *time;
    if (const JSONValue *points = object["points"]) {
        kept[QStringLiteral("points")] = points->asArray()
            ? JSONValue(RouteRelauncher::sampleEvenly(*points->asArray(), RouteRelauncher::kMaxIsochronePoints))
            : *points;
    }
    if (const JSONValue *segments = object["segments"]) {
        if (const JSONValue::Array *list = segments->asArray()) {
            JSONValue::Array sampled;
            sampled.reserve(list->size());
            for (const JSONValue &segment : *list) {
                // The limit applies to each segment on its own, not to their total. A segment that
                // is not an array becomes an empty one, which keeps the others at their index.
                sampled.emplace_back(segment.asArray()
                                         ? RouteRelauncher::sampleEvenly(*segment.asArray(),
                                                                         RouteRelauncher::kMaxIsochronePoints)
                                         : JSONValue::Array{});
            }
            kept[QStringLiteral("segments")] = JSONValue(std::move(sampled));
        } else {
            kept[QStringLiteral("segments")] = *segments;
        }
    }
    return JSONValue(std::move(kept));
}

/**
 * The chosen route as the route builder reads it: without its isochrones, and every point
 * kept in its place, one that is not an object as a point without values.
 */
RtOptimizedRoute computedRoute(const JSONValue &chosen, const JSONValue::Array &points)
{
    JSONValue::Object object = chosen.asObject() ? *chosen.asObject() : JSONValue::Object{};
    object.erase(QStringLiteral("isochrones"));
    JSONValue::Array kept;
    kept.reserve(points.size());
    for (const JSONValue &point : points)
        kept.push_back(point.asObject() ? point : JSONValue(JSONValue::Object{}));
    object[QStringLiteral("points")] = JSONValue(std::move(kept));
    return JSONDecode::decode<RtOptimizedRoute>(JSONValue(std::move(object)));
}

/** A value the reply does not give as a number stays absent, where the builder reads it as 0. */
void keepGivenValues(ActiveNavigationRoute &route, const JSONValue &chosen, const JSONValue::Array &points)
{
    using Member = std::optional<double> NavigationRouteWaypoint::*;
    // The reply's name and the field can differ: `headingDeg` fills `capDeg`.
    static const std::pair<const char *, Member> kRead[] = {
        {"headingDeg", &NavigationRouteWaypoint::capDeg}, {"stwKn", &NavigationRouteWaypoint::stwKn},
        {"twsKn", &NavigationRouteWaypoint::twsKn},       {"twdFromDeg", &NavigationRouteWaypoint::twdFromDeg},
        {"twaDeg", &NavigationRouteWaypoint::twaDeg}};
    // Reply points and route points are matched by index, which is why computedRoute() replaces a
    // malformed point instead of dropping it.
    for (size_t i = 0; i < points.size() && i < route.waypoints.size(); ++i) {
        for (const auto &[key, member] : kRead) {
            if (!points[i].asObject() || !relaunchNumber(points[i], key))
                (route.waypoints[i].*member).reset();
        }
    }
    if (!chosen.asObject() || !relaunchNumber(chosen, "tackCount"))
        route.summary->tackCount.reset();
    if (!chosen.asObject() || !relaunchNumber(chosen, "gybeCount"))
        route.summary->gybeCount.reset();
}

// Copies the member out, so the result does not depend on the lifetime of `object`; empty means
// that the key is absent.
std::optional<JSONValue> member(const JSONValue &object, QAnyStringView key)
{
    const JSONValue *value = object[key];
    return value ? std::optional(*value) : std::nullopt;
}

} // namespace

namespace RouteRelauncher {

// The optional members are written only when set, so an unset kind or radius is a missing key.
// navigationRoute() reads the same five names back.
JSONValue waypointObject(const RouteWaypoint &point)
{
    JSONValue::Object object{{QStringLiteral("lat"), point.lat}, {QStringLiteral("lon"), point.lon},
                             {QStringLiteral("name"), point.name}};
    if (point.kind)
        object[QStringLiteral("kind")] = *point.kind;
    if (point.radiusNm)
        object[QStringLiteral("radiusNm")] = *point.radiusNm;
    return JSONValue(std::move(object));
}

// `boat` is latitude, then longitude. Origin, destination, departure and remaining passage points
// are common to both cases; everything else comes either from the route's settings or from the
// presets, never from a mix of the two.
JSONValue buildRequest(const ActiveNavigationRoute &route, std::pair<double, double> boat,
                       std::optional<int> targetIndex, const QString &boatName, const QDateTime &now,
                       const JSONValue &routingPresets)
{
    const std::vector<RouteWaypoint> remaining = NavRouteState::remainingPassagePoints(route, targetIndex);
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Rounded up to a whole minute so that the departure is not before `now`: 120001 ms becomes
    // 180000, while 120000 stays as it is.
    const qint64 departureMs = qint64(std::ceil(double(nowMs) / 60'000.0)) * 60'000;
    JSONValue::Object request{
        {QStringLiteral("origin"),
         JSONValue::object({{"lat", boat.first}, {"lon", boat.second}, {"name", boatName}})},
        {QStringLiteral("destination"), JSONValue::object({{"lat", route.destination.lat},
                                                           {"lon", route.destination.lon},
                                                           {"name", route.destination.name}})},
        {QStringLiteral("departure"),
         QDateTime::fromMSecsSinceEpoch(departureMs, Qt::UTC).toString(Qt::ISODateWithMs)},
    };
    // With no passage point left, the key is omitted instead of being sent as an empty list.
    if (!remaining.empty()) {
        JSONValue::Array points;
        for (const RouteWaypoint &point : remaining)
            points.push_back(waypointObject(point));
        request[QStringLiteral("waypoints")] = JSONValue(std::move(points));
    }
    if (route.settings && route.settings->asObject()) {
        const JSONValue &settings = *route.settings;
        // This is the settings member named "boat"; the boat's position is already in the origin.
        if (const JSONValue *value = settings["boat"])
            request[QStringLiteral("boat")] = *value;
        if (const JSONValue *value = settings["efficiency"])
            request[QStringLiteral("efficiency")] = *value;
        const JSONValue *profile = settings["profile"];
        // The single stored profile is sent as a list of one. relaunch() reads its first element
        // again to pick the matching route from the reply.
        request[QStringLiteral("profiles")] = JSONValue::array({profile ? *profile : JSONValue("fastest")});
        if (const JSONValue *zones = settings["exclusionZones"]; zones && zones->asArray() && !zones->asArray()->empty())
            request[QStringLiteral("exclusionZones")] = *zones;
        // The stored options are passed on whole, except that the weather model is always
        // rewritten: "ecmwf_ifs_hres" or a missing model becomes "ecmwf_ifs".
        JSONValue options = relaunchObjectOrEmpty(settings["options"]);
        options = withMember(options, QStringLiteral("weatherModel"), weatherModel(options["weatherModel"]));
        request[QStringLiteral("options")] = std::move(options);
        if (const JSONValue *value = settings["constraints"])
            request[QStringLiteral("constraints")] = *value;
        // Returning here keeps the current presets out of a route that carries its own settings.
        return JSONValue(std::move(request));
    }

    const JSONValue presets = relaunchObjectOrEmpty(&routingPresets);
    if (const JSONValue *value = presets["boat"])
        request[QStringLiteral("boat")] = *value;
    if (const JSONValue *value = presets["efficiency"])
        request[QStringLiteral("efficiency")] = *value;
    // Only the exact text "sail" selects the sailing profile; a missing or different mode means
    // "fastest".
    request[QStringLiteral("profiles")] =
        JSONValue::array({relaunchText(presets, "propulsionMode") == QStringLiteral("sail") ? "sailing" : "fastest"});

    JSONValue::Object options;
    // Only the listed presets are passed on, under their own names, and one that is absent is left
    // out instead of being given a default here.
    for (const char *key : {"useCurrents", "useWaves", "allowEngine", "engineStartSpeedKn", "sailChangePenaltyMinutes",
                            "tackPenaltyMinutes", "gybePenaltyMinutes", "isochroneIntervalMinutes"}) {
        if (const JSONValue *value = presets[key])
            options[QString::fromLatin1(key)] = *value;
    }
    // Of several selected models only the first is used; without a usable list the pointer stays
    // null, which weatherModel() turns into its default.
    const JSONValue *models = presets["selectedWeatherModels"];
    const JSONValue *firstModel = models && models->asArray() && !models->asArray()->empty()
        ? &models->asArray()->front()
        : nullptr;
    options[QStringLiteral("weatherModel")] = weatherModel(firstModel);
    for (const char *key : {"waveModel", "currentModel", "weatherEfficiency", "sailConfigurationEnabled", "sails"}) {
        if (const JSONValue *value = presets[key])
            options[QString::fromLatin1(key)] = *value;
    }
    const JSONValue *customEnabled = presets["customPolarEnabled"];
    const std::optional<QString> boatName2 = relaunchText(presets, "boat");
    const JSONValue *speeds = presets["customPolarSpeeds"];
    // The custom table is sent only when the switch is on, a boat is named and there is an entry
    // for that very boat. A switch that is not a boolean counts as off.
    if (customEnabled && customEnabled->asBool() == true && boatName2 && speeds && speeds->asObject()) {
        if (const JSONValue *table = (*speeds)[*boatName2])
            options[QStringLiteral("customPolarSpeeds")] = *table;
    }
    request[QStringLiteral("options")] = JSONValue(std::move(options));

    JSONValue::Object constraints;
    // Each pair is the name in the request, then the name in the presets: the preset "maxWind" is
    // sent as "maxWindKn".
    const std::pair<const char *, const char *> constraintKeys[] = {
        {"maxWindKn", "maxWind"},         {"maxGustKn", "maxGust"}, {"maxWaveM", "maxWave"},
        {"coastBufferNm", "coastBuffer"}, {"minTwaDeg", "minTwa"},  {"maxTwaDeg", "maxTwa"}};
    for (const auto &[key, preset] : constraintKeys) {
        if (const JSONValue *value = presets[preset])
            constraints[QString::fromLatin1(key)] = *value;
    }
    request[QStringLiteral("constraints")] = JSONValue(std::move(constraints));
    return JSONValue(std::move(request));
}

// Moves the origin `nm` nautical miles towards the first passage point or, when there is none
// usable, the destination. A request whose origin lacks a coordinate is returned unchanged.
JSONValue shiftedOrigin(const JSONValue &request, double nm)
{
    const JSONValue *origin = request["origin"];
    if (!origin || !origin->asObject())
        return request;
    const std::optional<double> lat0 = relaunchNumber(*origin, "lat");
    const std::optional<double> lon0 = relaunchNumber(*origin, "lon");
    if (!lat0 || !lon0)
        return request;
    JSONValue target(JSONValue::Object{});
    const JSONValue *waypoints = request["waypoints"];
    if (waypoints && waypoints->asArray() && !waypoints->asArray()->empty()
        && waypoints->asArray()->front().asObject()) {
        target = waypoints->asArray()->front();
    } else if (const JSONValue *destination = request["destination"]; destination && destination->asObject()) {
        target = *destination;
    }
    // A missing target coordinate falls back to the origin's own. If both are missing, the two
    // differences are 0, so the bearing is 0 and the move goes due north.
    const double latTarget = relaunchNumber(target, "lat").value_or(*lat0);
    const double lonTarget = relaunchNumber(target, "lon").value_or(*lon0);
    // A degree of longitude shrinks with the cosine of the latitude. The factor scales the
    // difference before the bearing is taken, and is divided out again when the shift is turned
    // back into degrees.
    const double k = std::cos(*lat0 * std::numbers::pi / 180);
    const double bearing = std::atan2(k * (lonTarget - *lon0), latTarget - *lat0);
    // One nautical mile is a sixtieth of a degree of latitude. At 60° north, 3 nm due east leaves
    // the latitude alone and adds 0.05 / 0.5 = 0.1 degree of longitude.
    JSONValue moved = withMember(*origin, QStringLiteral("lat"), *lat0 + nm / 60 * std::cos(bearing));
    moved = withMember(moved, QStringLiteral("lon"), *lon0 + nm / 60 * std::sin(bearing) / k);
    return withMember(request, QStringLiteral("origin"), moved);
}

// Keeps at most `n` elements in their order, the first and the last among them. Lists that are
// already short enough come back whole, as does any list when `n` is below 2, which also avoids
// dividing by zero in the step.
JSONValue::Array sampleEvenly(const JSONValue::Array &list, int n)
{
    if (n < 2 || qsizetype(list.size()) <= n)
        return list;
    JSONValue::Array sampled;
    sampled.reserve(size_t(n));
    const double step = double(list.size() - 1) / double(n - 1);
    // Ten elements cut to four give a step of 9 / 3 = 3 and the indices 0, 3, 6 and 9. The step
    // exceeds 1 here, so no element is taken twice.
    for (int i = 0; i < n; ++i)
        sampled.push_back(list[size_t(std::round(step * i))]);
    return sampled;
}

// Thins a route for saving. Its isochrones are removed here because relaunch() stores them beside
// the routes; points that are not an array are left as they are.
JSONValue compact(const JSONValue &route)
{
    JSONValue::Object object = route.asObject() ? *route.asObject() : JSONValue::Object{};
    object.erase(QStringLiteral("isochrones"));
    if (const auto points = object.find(QStringLiteral("points")); points != object.end() && points->second.asArray())
        points->second = JSONValue(sampleEvenly(*points->second.asArray(), kMaxSavedPoints));
    return JSONValue(std::move(object));
}

// Builds the route to navigate from a request and the reply's chosen route. The points are read
// once and passed to both computedRoute() and keepGivenValues(), so the two see the same indices.
ActiveNavigationRoute navigationRoute(const QString &id, const QString &name, const JSONValue &request,
                                      const JSONValue &chosen, qint64 nowMs)
{
    const JSONValue *pointsValue = chosen.asObject() ? chosen["points"] : nullptr;
    const JSONValue::Array points =
        pointsValue && pointsValue->asArray() ? *pointsValue->asArray() : JSONValue::Array{};

    // Stays empty when the request has no list of passage points, which differs from a list that
    // is present but has no entries.
    std::optional<std::vector<RouteWaypoint>> passage;
    if (const JSONValue *waypoints = request["waypoints"]; waypoints && waypoints->asArray()) {
        passage.emplace();
        for (const JSONValue &point : *waypoints->asArray()) {
            // Skipping is possible here because nothing matches passage points by index, unlike
            // the points of the computed route.
            if (!point.asObject())
                continue;
            passage->push_back({relaunchNumber(point, "lat").value_or(0), relaunchNumber(point, "lon").value_or(0),
                                relaunchText(point, "name").value_or(QString()), relaunchText(point, "kind"),
                                relaunchNumber(point, "radiusNm")});
        }
    }

    RtNavigationRouteBuilder::SettingsParts parts;
    parts.boat = member(request, "boat");
    parts.efficiency = member(request, "efficiency");
    parts.constraints = member(request, "constraints");
    // The settings describe what was asked for, so they come from the request; only the profile
    // and the weather model are taken from the route that was chosen.
    parts.options = relaunchObjectOrEmpty(request["options"]);
    parts.exclusionZones = member(request, "exclusionZones");
    parts.profile = member(chosen, "profile").value_or(JSONValue("fastest"));
    parts.weatherModel = member(chosen, "weatherModel");

    ActiveNavigationRoute route =
        RtNavigationRouteBuilder::make(id, name, relaunchLocation(request["origin"]),
                                       relaunchLocation(request["destination"]), computedRoute(chosen, points),
                                       passage, RtNavigationRouteBuilder::settings(std::move(parts)), nowMs)
            .route;
    // This has to follow the build, since it clears values that the builder has filled in.
    keepGivenValues(route, chosen, points);
    return route;
}

// The route, request and name are taken by value because the coroutine still uses them after it
// has been suspended, when the caller's own objects may be gone.
QCoro::Task<Outcome> relaunch(ActiveNavigationRoute route, JSONValue request, QString savedName, Services services,
                              CancelToken cancel)
{
    MapEngine &engine = services.engine;
    JSONValue reply;
    JSONValue attempt;
    double shift = 0;
    // The shifts are tried in the order of the list until one gives a reply. `attempt` and `shift`
    // keep the variant that succeeded, and the rest of the method works with that one, not with
    // `request`.
    for (const double s : kShiftsNm) {
        attempt = s == 0 ? request : shiftedOrigin(request, s);
        shift = s;
        try {
            JSONValue arguments = JSONValue::object({{"request", attempt}});
            reply = co_await engine.serviceValue(QStringLiteral("route"), std::move(arguments));
            cancel.throwIfCancelled();
            break;
        } catch (const EngineError &error) {
            // Cancellation is tested before the error is looked at, so a cancelled run ends as
            // cancelled and does not start another attempt.
            cancel.throwIfCancelled();
            // Only the "no feasible route" code leads to another attempt. Any other error, or that
            // code at the last shift, goes to the caller.
            if (error.code() != kNoFeasibleCode || s == kShiftsNm.back())
                throw;
        }
    }

    // The list is known to hold at least one route after this check, which the fallback to the
    // first route depends on.
    const JSONValue *routesValue = reply.asObject() ? reply["routes"] : nullptr;
    if (!routesValue || !routesValue->asArray() || routesValue->asArray()->empty())
        throw EngineError(kNoRouteText);

    const JSONValue *optionsValue = attempt["options"];
    const QString model = optionsValue && optionsValue->asObject()
        ? relaunchText(*optionsValue, "weatherModel").value_or(QStringLiteral("ecmwf_ifs"))
        : QStringLiteral("ecmwf_ifs");
    // Taken from the request that was sent, so the choice below follows what was asked for and not
    // the order of the reply.
    std::optional<QString> profile;
    if (const JSONValue *profiles = attempt["profiles"]; profiles && profiles->asArray() && !profiles->asArray()->empty())
        profile = profiles->asArray()->front().asString();

    // Eight hexadecimal digits of a random UUID, shared by the routes of this reply and different
    // from one relaunch to the next.
    const QString stamp = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    const JSONValue *forecast = reply["forecast"];
    const std::optional<QString> runAt =
        forecast && forecast->asObject() ? relaunchText(*forecast, "modelRunAt") : std::nullopt;
    JSONValue::Array routes;
    for (const JSONValue &computed : *routesValue->asArray()) {
        JSONValue marked = relaunchObjectOrEmpty(&computed);
        const QString ownId = relaunchText(marked, "id").value_or(QStringLiteral("route"));
        // The id joins model, stamp and the reply's own id, as in "ecmwf_ifs-1a2b3c4d-route"; the
        // last part is "route" when the reply gives none.
        marked = withMember(marked, QStringLiteral("id"), model + u'-' + stamp + u'-' + ownId);
        marked = withMember(marked, QStringLiteral("weatherModel"), model);
        if (runAt)
            marked = withMember(marked, QStringLiteral("weatherModelRunAt"), *runAt);
        routes.push_back(std::move(marked));
    }
    // Points into `routes`, so that list must not change from here on.
    const JSONValue *chosen = nullptr;
    for (const JSONValue &candidate : routes) {
        // The first route with the requested profile wins. If no profile was read, the comparison
        // matches a route that has none either.
        if (relaunchText(candidate, "profile") == profile) {
            chosen = &candidate;
            break;
        }
    }
    if (!chosen)
        chosen = &routes.front();

    // Last cancellation test in this method. After it the active route is replaced, and the save
    // that follows is not tested again.
    cancel.throwIfCancelled();
    // The id and name of the old route are kept, so the new one takes its place. The request
    // passed on is the attempt that succeeded, with its shifted origin if there was one.
    const ActiveNavigationRoute replaced =
        navigationRoute(route.id, route.name, attempt, *chosen, services.store.nowMs());
    // Sent before the save is awaited, so a slow or failing account call does not hold back
    // navigation.
    services.store.sendRoute(replaced);

    // The saved result is the engine's reply with its routes cut down to the chosen one; other
    // members of the reply are kept.
    JSONValue result = withMember(reply, QStringLiteral("routes"), JSONValue::array({compact(*chosen)}));
    // The chosen route's own isochrones take precedence over those of the reply. They are read
    // from `chosen` because compact() has removed them from the saved route.
    const JSONValue *isochrones = (*chosen)["isochrones"] ? (*chosen)["isochrones"] : reply["isochrones"];
    if (isochrones && isochrones->asArray()) {
        JSONValue::Array kept;
        // Thinned twice: first the number of isochrones, then the points within each one.
        for (const JSONValue &isochrone : sampleEvenly(*isochrones->asArray(), kMaxSavedIsochrones))
            kept.push_back(compactIsochrone(isochrone));
        result = withMember(result, QStringLiteral("isochrones"), JSONValue(std::move(kept)));
    }
    // The saved copy goes under `savedName`, which is separate from the name of the active route.
    const JSONValue body = JSONValue::object({{"name", savedName}, {"request", attempt}, {"result", result}});
    bool saved = false;
    try {
        QByteArray method = QByteArrayLiteral("POST");
        co_await services.client.call(std::move(method), QStringLiteral("account/routes"), body, {}, {}, 30);
        saved = true;
    } catch (const std::exception &) {
        // the route is already in navigation; only the routing screen's copy is missing
    }

    std::vector<QString> warnings;
    if (const JSONValue *list = reply["warnings"]; list && list->asArray()) {
        for (const JSONValue &warning : *list->asArray()) {
            // Entries that are not text are left out; the others keep their order.
            if (const std::optional<QString> text = warning.asString())
                warnings.push_back(*text);
        }
    }
    // `shift` tells the caller how far the origin was moved in nautical miles, 0 when the request
    // went out unchanged, and `saved` whether the account call succeeded.
    co_return Outcome{replaced, shift, saved, std::move(warnings)};
}

} // namespace RouteRelauncher
