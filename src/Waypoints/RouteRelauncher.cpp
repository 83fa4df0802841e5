#include "Waypoints/RouteRelauncher.h"

#include "Core/APIClient.h"
#include "Core/JSONDecode.h"
#include "Engine/MapEngine.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavRouteState.h"

#include <QtCore/QUuid>

#include <cmath>
#include <numbers>

namespace {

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

double roundedTo(double value, double step)
{
    return std::round(value / step) * step;
}

double roundedTenth(double value)
{
    return std::round(value * 10) / 10;
}

std::optional<double> relaunchRounded(const JSONValue &point, QAnyStringView key, bool tenth)
{
    const std::optional<double> value = relaunchNumber(point, key);
    if (!value)
        return std::nullopt;
    return tenth ? roundedTenth(*value) : roundedTo(*value, 1);
}

RouteLocation relaunchLocation(const JSONValue *value)
{
    const JSONValue object = relaunchObjectOrEmpty(value);
    return {relaunchNumber(object, "lat").value_or(0), relaunchNumber(object, "lon").value_or(0),
            relaunchText(object, "name").value_or(QString())};
}

std::vector<RouteDistributionItem> distribution(const JSONValue *value)
{
    const JSONValue list = value ? *value : JSONValue(JSONValue::Array{});
    std::vector<RouteDistributionItem> items;
    try {
        items = JSONDecode::decode<std::vector<RouteDistributionItem>>(list.data());
    } catch (const JSONDecodeError &) {
        return {};
    }
    std::erase_if(items, [](const RouteDistributionItem &item) { return !(item.percent > 0); });
    return items;
}

JSONValue withMember(JSONValue object, const QString &key, JSONValue value)
{
    JSONValue::Object members = object.asObject() ? *object.asObject() : JSONValue::Object{};
    members[key] = std::move(value);
    return JSONValue(std::move(members));
}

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

NavigationRouteWaypoint routePoint(const JSONValue &point, int index, int count, const QString &destinationName)
{
    NavigationRouteWaypoint waypoint;
    waypoint.name = index == count - 1 ? destinationName : QString::asprintf("WP %02d", index + 1);
    if (!point.asObject())
        return waypoint;
    waypoint.lat = relaunchNumber(point, "lat").value_or(0);
    waypoint.lng = relaunchNumber(point, "lon").value_or(0);
    waypoint.eta = relaunchText(point, "time").value_or(QString());
    waypoint.headingDeg = relaunchNumber(point, "cogDeg").value_or(0);
    waypoint.sogKn = relaunchNumber(point, "sogKn").value_or(0);
    waypoint.capDeg = relaunchRounded(point, "headingDeg", false);
    waypoint.stwKn = relaunchRounded(point, "stwKn", true);
    waypoint.twsKn = relaunchRounded(point, "twsKn", true);
    waypoint.twdFromDeg = relaunchRounded(point, "twdFromDeg", false);
    waypoint.twaDeg = relaunchRounded(point, "twaDeg", false);
    waypoint.gustKn = relaunchRounded(point, "gustKn", true);
    waypoint.waveM = relaunchRounded(point, "waveM", true);
    waypoint.currentKn = relaunchRounded(point, "currentKn", true);
    if (const JSONValue *engine = point["engine"]; engine && engine->asBool() == true)
        waypoint.engine = true;
    waypoint.manoeuvre = relaunchText(point, "manoeuvre");
    if (const std::optional<QString> sail = relaunchText(point, "sail"); sail && !sail->isEmpty())
        waypoint.sail = sail;
    return waypoint;
}

} // namespace

namespace RouteRelauncher {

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

JSONValue buildRequest(const ActiveNavigationRoute &route, std::pair<double, double> boat,
                       std::optional<int> targetIndex, const QString &boatName, const QDateTime &now,
                       const JSONValue &routingPresets)
{
    const std::vector<RouteWaypoint> remaining = NavRouteState::remainingPassagePoints(route, targetIndex);
    const qint64 nowMs = now.toMSecsSinceEpoch();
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
    if (!remaining.empty()) {
        JSONValue::Array points;
        for (const RouteWaypoint &point : remaining)
            points.push_back(waypointObject(point));
        request[QStringLiteral("waypoints")] = JSONValue(std::move(points));
    }
    if (route.settings && route.settings->asObject()) {
        const JSONValue &settings = *route.settings;
        if (const JSONValue *value = settings["boat"])
            request[QStringLiteral("boat")] = *value;
        if (const JSONValue *value = settings["efficiency"])
            request[QStringLiteral("efficiency")] = *value;
        const JSONValue *profile = settings["profile"];
        request[QStringLiteral("profiles")] = JSONValue::array({profile ? *profile : JSONValue("fastest")});
        if (const JSONValue *zones = settings["exclusionZones"]; zones && zones->asArray() && !zones->asArray()->empty())
            request[QStringLiteral("exclusionZones")] = *zones;
        JSONValue options = relaunchObjectOrEmpty(settings["options"]);
        options = withMember(options, QStringLiteral("weatherModel"), weatherModel(options["weatherModel"]));
        request[QStringLiteral("options")] = std::move(options);
        if (const JSONValue *value = settings["constraints"])
            request[QStringLiteral("constraints")] = *value;
        return JSONValue(std::move(request));
    }

    const JSONValue presets = relaunchObjectOrEmpty(&routingPresets);
    if (const JSONValue *value = presets["boat"])
        request[QStringLiteral("boat")] = *value;
    if (const JSONValue *value = presets["efficiency"])
        request[QStringLiteral("efficiency")] = *value;
    request[QStringLiteral("profiles")] =
        JSONValue::array({relaunchText(presets, "propulsionMode") == QStringLiteral("sail") ? "sailing" : "fastest"});

    JSONValue::Object options;
    for (const char *key : {"useCurrents", "useWaves", "allowEngine", "engineStartSpeedKn", "sailChangePenaltyMinutes",
                            "tackPenaltyMinutes", "gybePenaltyMinutes", "isochroneIntervalMinutes"}) {
        if (const JSONValue *value = presets[key])
            options[QString::fromLatin1(key)] = *value;
    }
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
    if (customEnabled && customEnabled->asBool() == true && boatName2 && speeds && speeds->asObject()) {
        if (const JSONValue *table = (*speeds)[*boatName2])
            options[QStringLiteral("customPolarSpeeds")] = *table;
    }
    request[QStringLiteral("options")] = JSONValue(std::move(options));

    JSONValue::Object constraints;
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
    const double latTarget = relaunchNumber(target, "lat").value_or(*lat0);
    const double lonTarget = relaunchNumber(target, "lon").value_or(*lon0);
    const double k = std::cos(*lat0 * std::numbers::pi / 180);
    const double bearing = std::atan2(k * (lonTarget - *lon0), latTarget - *lat0);
    JSONValue moved = withMember(*origin, QStringLiteral("lat"), *lat0 + nm / 60 * std::cos(bearing));
    moved = withMember(moved, QStringLiteral("lon"), *lon0 + nm / 60 * std::sin(bearing) / k);
    return withMember(request, QStringLiteral("origin"), moved);
}

JSONValue::Array sampleEvenly(const JSONValue::Array &list, int n)
{
    if (n < 2 || qsizetype(list.size()) <= n)
        return list;
    JSONValue::Array sampled;
    sampled.reserve(size_t(n));
    const double step = double(list.size() - 1) / double(n - 1);
    for (int i = 0; i < n; ++i)
        sampled.push_back(list[size_t(std::round(step * i))]);
    return sampled;
}

JSONValue compact(const JSONValue &route)
{
    JSONValue::Object object = route.asObject() ? *route.asObject() : JSONValue::Object{};
    object.erase(QStringLiteral("isochrones"));
    if (const auto points = object.find(QStringLiteral("points")); points != object.end() && points->second.asArray())
        points->second = JSONValue(sampleEvenly(*points->second.asArray(), kMaxSavedPoints));
    return JSONValue(std::move(object));
}

ActiveNavigationRoute navigationRoute(const QString &id, const QString &name, const JSONValue &request,
                                      const JSONValue &chosen, qint64 nowMs)
{
    ActiveNavigationRoute route;
    route.id = id;
    route.name = name;
    route.createdAt = nowMs;
    route.origin = relaunchLocation(request["origin"]);
    route.destination = relaunchLocation(request["destination"]);

    const JSONValue *pointsValue = chosen.asObject() ? chosen["points"] : nullptr;
    const JSONValue::Array points =
        pointsValue && pointsValue->asArray() ? *pointsValue->asArray() : JSONValue::Array{};
    const int count = int(points.size());
    double maxSog = 0;
    for (int i = 0; i < count; ++i) {
        route.waypoints.push_back(routePoint(points[size_t(i)], i, count, route.destination.name));
        if (points[size_t(i)].asObject())
            maxSog = std::max(maxSog, relaunchNumber(points[size_t(i)], "sogKn").value_or(0));
    }

    const JSONValue analysis = relaunchObjectOrEmpty(chosen["analysis"]);
    NavigationRouteSummary summary;
    summary.distanceNm = relaunchNumber(chosen, "distanceNm").value_or(0);
    summary.durationH = relaunchNumber(chosen, "durationH").value_or(0);
    summary.sailPercent = relaunchNumber(analysis, "sailPercent").value_or(0);
    summary.motorPercent = relaunchNumber(analysis, "motorPercent").value_or(0);
    summary.averageTwsKn = relaunchNumber(analysis, "averageTwsKn").value_or(0);
    summary.maxTwsKn = relaunchNumber(chosen, "maxTwsKn").value_or(0);
    summary.maxGustKn = relaunchNumber(chosen, "maxGustKn").value_or(0);
    summary.maxWaveM = relaunchNumber(chosen, "maxWaveM").value_or(0);
    summary.averageSogKn = roundedTenth(relaunchNumber(chosen, "averageSogKn").value_or(0));
    summary.maxSogKn = roundedTenth(maxSog);
    summary.averageGustKn = roundedTenth(relaunchNumber(analysis, "averageGustKn").value_or(0));
    summary.averageWaveM = roundedTenth(relaunchNumber(analysis, "averageWaveM").value_or(0));
    summary.averageCurrentKn = roundedTenth(relaunchNumber(analysis, "averageCurrentKn").value_or(0));
    if (const std::optional<double> tacks = relaunchNumber(chosen, "tackCount"))
        summary.tackCount = qint64(std::trunc(*tacks));
    if (const std::optional<double> gybes = relaunchNumber(chosen, "gybeCount"))
        summary.gybeCount = qint64(std::trunc(*gybes));
    summary.pointOfSail = distribution(analysis["pointOfSail"]);
    summary.windBands = distribution(analysis["windBands"]);
    summary.sogBands = distribution(analysis["sogBands"]);
    summary.sailUsage = distribution(analysis["sailUsage"]);
    route.summary = std::move(summary);

    if (const JSONValue *waypoints = request["waypoints"]; waypoints && waypoints->asArray()) {
        std::vector<RouteWaypoint> passage;
        for (const JSONValue &point : *waypoints->asArray()) {
            if (!point.asObject())
                continue;
            passage.push_back({relaunchNumber(point, "lat").value_or(0), relaunchNumber(point, "lon").value_or(0),
                               relaunchText(point, "name").value_or(QString()), relaunchText(point, "kind"),
                               relaunchNumber(point, "radiusNm")});
        }
        if (!passage.empty())
            route.passagePoints = std::move(passage);
    }

    JSONValue::Object settings;
    for (const char *key : {"boat", "efficiency", "constraints"}) {
        if (const JSONValue *value = request[key])
            settings[QString::fromLatin1(key)] = *value;
    }
    const JSONValue *profile = chosen.asObject() ? chosen["profile"] : nullptr;
    settings[QStringLiteral("profile")] = profile ? *profile : JSONValue("fastest");
    JSONValue options = relaunchObjectOrEmpty(request["options"]);
    if (const JSONValue *model = chosen.asObject() ? chosen["weatherModel"] : nullptr)
        options = withMember(options, QStringLiteral("weatherModel"), *model);
    settings[QStringLiteral("options")] = std::move(options);
    if (const JSONValue *zones = request["exclusionZones"];
        zones && zones->asArray() && !zones->asArray()->empty() && zones->data().size() <= kMaxZonesBytes) {
        settings[QStringLiteral("exclusionZones")] = *zones;
    }
    route.settings = JSONValue(std::move(settings));
    return route;
}

QCoro::Task<Outcome> relaunch(ActiveNavigationRoute route, JSONValue request, QString savedName, Services services,
                              CancelToken cancel)
{
    MapEngine &engine = services.engine;
    JSONValue reply;
    JSONValue attempt;
    double shift = 0;
    for (const double s : kShiftsNm) {
        attempt = s == 0 ? request : shiftedOrigin(request, s);
        shift = s;
        try {
            JSONValue arguments = JSONValue::object({{"request", attempt}});
            reply = co_await engine.serviceValue(QStringLiteral("route"), std::move(arguments));
            cancel.throwIfCancelled();
            break;
        } catch (const EngineError &error) {
            cancel.throwIfCancelled();
            if (error.code() != kNoFeasibleCode || s == kShiftsNm.back())
                throw;
        }
    }

    const JSONValue *routesValue = reply.asObject() ? reply["routes"] : nullptr;
    if (!routesValue || !routesValue->asArray() || routesValue->asArray()->empty())
        throw EngineError(kNoRouteText);

    const JSONValue *optionsValue = attempt["options"];
    const QString model = optionsValue && optionsValue->asObject()
        ? relaunchText(*optionsValue, "weatherModel").value_or(QStringLiteral("ecmwf_ifs"))
        : QStringLiteral("ecmwf_ifs");
    std::optional<QString> profile;
    if (const JSONValue *profiles = attempt["profiles"]; profiles && profiles->asArray() && !profiles->asArray()->empty())
        profile = profiles->asArray()->front().asString();

    const QString stamp = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    const JSONValue *forecast = reply["forecast"];
    const std::optional<QString> runAt =
        forecast && forecast->asObject() ? relaunchText(*forecast, "modelRunAt") : std::nullopt;
    JSONValue::Array routes;
    for (const JSONValue &computed : *routesValue->asArray()) {
        JSONValue marked = relaunchObjectOrEmpty(&computed);
        const QString ownId = relaunchText(marked, "id").value_or(QStringLiteral("route"));
        marked = withMember(marked, QStringLiteral("id"), model + u'-' + stamp + u'-' + ownId);
        marked = withMember(marked, QStringLiteral("weatherModel"), model);
        if (runAt)
            marked = withMember(marked, QStringLiteral("weatherModelRunAt"), *runAt);
        routes.push_back(std::move(marked));
    }
    const JSONValue *chosen = nullptr;
    for (const JSONValue &candidate : routes) {
        if (relaunchText(candidate, "profile") == profile) {
            chosen = &candidate;
            break;
        }
    }
    if (!chosen)
        chosen = &routes.front();

    cancel.throwIfCancelled();
    const ActiveNavigationRoute replaced =
        navigationRoute(route.id, route.name, attempt, *chosen, services.store.nowMs());
    services.store.sendRoute(replaced);

    JSONValue result = withMember(reply, QStringLiteral("routes"), JSONValue::array({compact(*chosen)}));
    const JSONValue *isochrones = (*chosen)["isochrones"] ? (*chosen)["isochrones"] : reply["isochrones"];
    if (isochrones && isochrones->asArray()) {
        JSONValue::Array kept;
        for (const JSONValue &isochrone : sampleEvenly(*isochrones->asArray(), kMaxSavedIsochrones))
            kept.push_back(compactIsochrone(isochrone));
        result = withMember(result, QStringLiteral("isochrones"), JSONValue(std::move(kept)));
    }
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
            if (const std::optional<QString> text = warning.asString())
                warnings.push_back(*text);
        }
    }
    co_return Outcome{replaced, shift, saved, std::move(warnings)};
}

} // namespace RouteRelauncher
