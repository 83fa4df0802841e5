/*
 * Fills the routing form from map picks, the boat's position, library waypoints or an earlier
 * request. Changing the places by hand clears the result, since its routes no longer match the
 * form. originFollowsBoat is shared between the methods: useBoatAsOrigin turns it on, setting the
 * origin another way turns it off, and followBoatIfNeeded moves the origin only while it is on.
 * applyBestStartDeparture is the one method here that starts a calculation.
 */
#include "Routing/RoutingCatalog.h"

#include "Core/Fmt.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Store/RoutingModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QString formText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

/** The kind and radius of an object {"defaultKind", "softRadiusNm"}; the defaults for anything else. */
RoutingModel::WaypointDefaults waypointDefaultsOf(const std::optional<JSONValue> &source)
{
    RoutingModel::WaypointDefaults defaults{QStringLiteral("hard"), 0.2};
    if (!source || !source->asObject())
        return defaults;
    // Only the exact string "soft" changes the kind; anything else stays "hard".
    if (const JSONValue *kind = (*source)["defaultKind"];
        kind && kind->kind() == JSONValue::Kind::String && *kind->asString() == u"soft")
        defaults.kind = QStringLiteral("soft");
    if (const JSONValue *radius = (*source)["softRadiusNm"]; radius && radius->kind() == JSONValue::Kind::Number) {
        const double x = *radius->asDouble();
        // The radius is held between 0.2 and 3 and rounded to tenths: 0.05 gives 0.2, 1.26 gives
        // 1.3 and 7 gives 3. NaN or an infinity keeps the default 0.2.
        if (std::isfinite(x))
            defaults.softRadiusNm = x < 0.2 ? 0.2 : std::round(std::min(x, 3.0) * 10) / 10;
    }
    return defaults;
}

std::optional<JSONValue> jsonOfText(const std::optional<QByteArray> &bytes)
{
    return bytes ? JSONValue::from(*bytes) : std::nullopt;
}

/** [fastest] is engine and sail, [sailing] sail alone, any other list both side by side. */
RoutingPropulsionMode propulsionOfProfiles(const std::vector<RtRouteProfile> &profiles)
{
    if (profiles.size() == 1)
        return profiles.front() == RtRouteProfile::fastest ? RoutingPropulsionMode::engineSail : RoutingPropulsionMode::sail;
    // An empty list ends here too.
    return RoutingPropulsionMode::both;
}


} // namespace

RoutingModel::WaypointDefaults RoutingModel::waypointPreferences() const
{
    // The sources are tried in order: account, synced interface state, device. An account value
    // ends the search even if it is malformed, in which case the defaults apply, whereas interface
    // text that does not parse falls through to the device.
    if (m_services.preference) {
        if (std::optional<JSONValue> account = m_services.preference(kWaypointPreferenceKey))
            return waypointDefaultsOf(account);
    }
    // the waypoint settings pane keeps its choice in the synced interface state
    if (m_services.uiState) {
        if (const std::optional<QString> text = m_services.uiState(kWaypointStateKey)) {
            if (std::optional<JSONValue> pane = JSONValue::from(text->toUtf8()))
                return waypointDefaultsOf(pane);
        }
    }
    return waypointDefaultsOf(m_services.deviceValue ? jsonOfText(m_services.deviceValue(kWaypointStateKey))
                                                     : std::nullopt);
}

QString RoutingModel::positionLabel(const BoatState &boat) const
{
    const std::optional<TelemetryPoint> point = m_services.serverPoint ? m_services.serverPoint() : std::nullopt;
    // The server point describes the boat's position only when that position came from the server;
    // otherwise the plain label is used.
    if (boat.positionOrigin != TelemetryOrigin::Server || !point)
        return formText("Position du bateau");
    if (point->provider == u"pelyr")
        return formText("Position AIS · Pelyr");
    if (point->provider == u"aisstream")
        return formText("Position AIS · AISStream");
    if (point->provider == u"shipfinder")
        return formText("Position AIS · ShipFinder");
    // Tested after the named providers, so a known provider gets its own label even when its
    // source is "ais".
    if (point->source == u"ais")
        return formText("Position AIS");
    return formText("Position Zav Aravori");
}

std::optional<RouteLocation> RoutingModel::boatLocation() const
{
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    // Both coordinates are required; half a position counts as none.
    if (!boat.lat || !boat.lon)
        return std::nullopt;
    return RouteLocation{*boat.lat, *boat.lon, positionLabel(boat)};
}

// Adds up the great-circle legs from the origin through the waypoints, in their order, to the
// destination. Without a destination it returns 0.
double RoutingModel::directDistanceNm() const
{
    const std::optional<RouteLocation> &arrival = destination.get();
    if (!arrival)
        return 0;
    std::vector<std::pair<double, double>> course{{origin.get().lat, origin.get().lon}};
    for (const RouteWaypoint &point : waypoints.get())
        course.emplace_back(point.lat, point.lon);
    course.emplace_back(arrival->lat, arrival->lon);
    constexpr double toRadians = std::numbers::pi / 180;
    double total = 0;
    for (size_t i = 1; i < course.size(); ++i) {
        const double phi1 = course[i - 1].first * toRadians;
        const double phi2 = course[i].first * toRadians;
        const double dPhi = phi2 - phi1;
        const double dLambda = (course[i].second - course[i - 1].second) * toRadians;
        // The haversine term, which stays accurate for points close together.
        const double a = std::pow(std::sin(dPhi / 2), 2) + std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
        // atan2 yields half the angle between the points, so the factor is a diameter, in nautical
        // miles. One degree of latitude gives 0.0087266 × 6880.13, about 60.04. Rounding can push
        // `a` slightly above 1 for opposite points, and the max keeps the square root from
        // becoming NaN.
        total += std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a))) * 6880.13;
    }
    return total;
}

void RoutingModel::pick(double lat, double lon)
{
    // A click on the map counts only while a pick is armed.
    const std::optional<RoutingPickMode> mode = pickMode.peek();
    if (!mode)
        return;
    const QString label = Fmt::coordinate(lat, lon);
    bool keepPicking = false;
    switch (*mode) {
    case RoutingPickMode::origin:
        // Otherwise the next boat position could overwrite the picked origin.
        originFollowsBoat.set(false);
        origin.set({lat, lon, label});
        break;
    case RoutingPickMode::destination:
        destination.set(RouteLocation{lat, lon, label});
        break;
    case RoutingPickMode::waypoint: {
        const size_t count = waypoints.peek().size();
        // At the limit no point is added and keepPicking stays false, so the pick mode ends.
        if (count < size_t(kMaxPickedWaypoints)) {
            const WaypointDefaults defaults = waypointPreferences();
            RouteWaypoint point;
            point.lat = lat;
            point.lon = lon;
            // Numbered by the current count: with two waypoints present, the new one is "Point 3".
            point.name = formText("Point ") + QString::number(count + 1) + QStringLiteral(" · ") + Fmt::coordinate(lat, lon);
            point.kind = defaults.kind;
            // A hard waypoint gets no radius.
            if (defaults.kind == u"soft")
                point.radiusNm = defaults.softRadiusNm;
            waypoints.edit([&](std::vector<RouteWaypoint> &points) { points.push_back(std::move(point)); });
            // Waypoint picking stays armed for the next click until the list is full; origin and
            // destination take a single click.
            keepPicking = waypoints.peek().size() < size_t(kMaxPickedWaypoints);
        }
        break;
    }
    }
    if (!keepPicking)
        pickMode.set(std::nullopt);
    result.set(std::nullopt);
}

void RoutingModel::useBoatAsOrigin()
{
    // Without a known position the form is left untouched, including the follow flag.
    const std::optional<RouteLocation> boat = boatLocation();
    if (!boat)
        return;
    originFollowsBoat.set(true);
    origin.set(*boat);
    result.set(std::nullopt);
    requestMapFit();
}

void RoutingModel::swapEndpoints()
{
    const std::optional<RouteLocation> arrival = destination.peek();
    if (!arrival)
        return;
    // The old arrival becomes the origin, so following the boat would undo the swap.
    originFollowsBoat.set(false);
    // Copied before origin is overwritten, or both ends would become the old arrival.
    const RouteLocation start = origin.peek();
    origin.set(*arrival);
    destination.set(start);
    result.set(std::nullopt);
    requestMapFit();
}

void RoutingModel::setOrigin(const RouteLocation &location, bool fit)
{
    originFollowsBoat.set(false);
    origin.set(location);
    result.set(std::nullopt);
    if (fit)
        requestMapFit();
}

void RoutingModel::setDestination(const RouteLocation &location, bool fit)
{
    destination.set(location);
    result.set(std::nullopt);
    if (fit)
        requestMapFit();
}

void RoutingModel::addLibraryWaypoint(const RouteLocation &location)
{
    // A full list ignores the waypoint and keeps the current result.
    if (waypoints.peek().size() >= size_t(kMaxPickedWaypoints))
        return;
    const WaypointDefaults defaults = waypointPreferences();
    RouteWaypoint point;
    point.lat = location.lat;
    point.lon = location.lon;
    point.name = location.name;
    point.kind = defaults.kind;
    if (defaults.kind == u"soft")
        point.radiusNm = defaults.softRadiusNm;
    waypoints.edit([&](std::vector<RouteWaypoint> &points) { points.push_back(std::move(point)); });
    result.set(std::nullopt);
    selectedRouteId.set(std::nullopt);
}

void RoutingModel::followBoatIfNeeded()
{
    // The origin follows the boat only while the form is open and nothing has been calculated.
    // runCalculation sets currentRequest as it starts, so a run under way already holds the origin
    // still.
    if (!originFollowsBoat.peek() || result.peek() || currentRequest.peek() || !routingFormOpen.peek())
        return;
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    if (!boat.lat || !boat.lon)
        return;
    // An unchanged position is not set again, even if its label would now differ.
    if (*boat.lat == origin.peek().lat && *boat.lon == origin.peek().lon)
        return;
    origin.set({*boat.lat, *boat.lon, positionLabel(boat)});
}

void RoutingModel::applyBestStartDeparture(const QString &text)
{
    const std::optional<QDateTime> date = RtISO8601::date(text);
    // An unreadable date changes nothing and starts no calculation.
    if (!date)
        return;
    departure.set(*date);
    // Runs on after this method returns; the date is passed explicitly and matches the form's.
    Async::spawn(calculate(*date));
}

void RoutingModel::applyRequestToForm(const RoutingRequest &request, const std::optional<QDateTime> &departureDate)
{
    originFollowsBoat.set(false);
    origin.set(request.origin);
    destination.set(request.destination);
    waypoints.set(request.passagePoints());
    // The caller's date comes first, then the one stated in the request, then the next full hour
    // if that cannot be read.
    if (departureDate)
        departure.set(*departureDate);
    else if (const std::optional<QDateTime> stated = RtISO8601::date(request.departure))
        departure.set(*stated);
    else
        departure.set(RoutingDeparture::nextHour(m_services.clock));

    const RoutingOptions &o = request.options;
    const RoutingConstraints &c = request.constraints;
    // Starting from a copy keeps the settings that a request does not carry; they are written back
    // in one go at the end.
    RoutingUserPresets presets = settings();
    presets.boat = request.boat;
    // Efficiencies above 1 are capped at 1, and an absent weather efficiency counts as 1.
    presets.efficiency = std::min(request.efficiency, 1.0);
    presets.weatherEfficiency = std::min(o.weatherEfficiency.value_or(1.0), 1.0);
    presets.propulsionMode = propulsionOfProfiles(request.profiles);
    presets.useCurrents = o.useCurrents;
    presets.useWaves = o.useWaves;
    presets.engineStartSpeedKn = o.engineStartSpeedKn;
    presets.sailChangePenaltyMinutes = o.sailChangePenaltyMinutes.value_or(0);
    presets.tackPenaltyMinutes = o.tackPenaltyMinutes.value_or(0);
    presets.gybePenaltyMinutes = o.gybePenaltyMinutes.value_or(0);
    const std::vector<int> &intervals = RoutingCatalog::isochroneIntervals();
    // An interval the catalogue does not list becomes 30 minutes.
    presets.isochroneIntervalMinutes =
        std::find(intervals.begin(), intervals.end(), o.isochroneIntervalMinutes) != intervals.end()
            ? int(o.isochroneIntervalMinutes)
            : 30;
    presets.sailConfigurationEnabled = o.sailConfigurationEnabled;
    presets.sails = o.sails.empty() ? RoutingUserPresets::defaultSails() : o.sails;
    presets.customPolarEnabled = o.customPolarSpeeds.has_value();
    // Stored under the same id as presets.boat, where selectedPolarSpeeds looks for it. This
    // replaces an earlier table for that boat and leaves the other boats' tables alone.
    if (o.customPolarSpeeds)
        presets.customPolarSpeeds[request.boat] = *o.customPolarSpeeds;
    const std::vector<QString> &selectable = RoutingCatalog::selectableWeatherModels();
    // A request names one model, so an earlier selection of several shrinks to that one, or to
    // "ecmwf_ifs" if it is not selectable.
    presets.selectedWeatherModels = std::find(selectable.begin(), selectable.end(), o.weatherModel) != selectable.end()
                                        ? std::vector<QString>{o.weatherModel}
                                        : std::vector<QString>{QStringLiteral("ecmwf_ifs")};
    presets.waveModel = o.waveModel.value_or(QStringLiteral("meteofrance_wave"));
    presets.currentModel = o.currentModel.value_or(QStringLiteral("meteofrance_currents"));
    presets.maxWind = c.maxWindKn;
    presets.maxGust = c.maxGustKn;
    presets.maxWave = c.maxWaveM;
    presets.coastBuffer = c.coastBufferNm;
    presets.minTwa = c.minTwaDeg;
    presets.maxTwa = c.maxTwaDeg;
    setSettings(std::move(presets));
}
