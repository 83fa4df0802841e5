/*
 * Edits the shared RoutingState from map picks, library choices, the boat's position and stored
 * requests, and keeps the routing settings in step with a stored preference. Changing an endpoint
 * or a passage point by hand drops the shown result, which was computed for other inputs. Choosing
 * an origin by hand also ends boat following, so that a later boat position cannot overwrite it.
 * Settings changes go through setSettings, which hands them to writePresets to be merged and
 * stored, but only once loadPresets has run; until then they live in memory and loading replaces
 * them.
 */
#include "Routing/Store/RoutingForm.h"

#include "Routing/RoutingCatalog.h"

#include "Core/Fmt.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"

#include "Core/Clock.h"
#include "Navigation/NavMath.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The context is part of the lookup key: with another one Qt finds no translation and returns the
// French source text.
QString formText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

/** The kind and radius of an object {"defaultKind", "softRadiusNm"}; the defaults for anything else. */
RoutingForm::WaypointDefaults waypointDefaultsOf(const std::optional<JSONValue> &source)
{
    RoutingForm::WaypointDefaults defaults{QStringLiteral("hard"), 0.2};
    if (!source || !source->asObject())
        return defaults;
    // Only the exact string "soft" changes the kind; a missing key, another type or another word
    // keeps "hard".
    if (const JSONValue *kind = (*source)["defaultKind"];
        kind && kind->kind() == JSONValue::Kind::String && *kind->asString() == u"soft")
        defaults.kind = QStringLiteral("soft");
    if (const JSONValue *radius = (*source)["softRadiusNm"]; radius && radius->kind() == JSONValue::Kind::Number) {
        const double x = *radius->asDouble();
        // Held within 0.2 to 3.0 and rounded to a tenth: 0.05 gives 0.2, 1.26 gives 1.3 and 7
        // gives 3.0. A value that is not finite keeps the default 0.2.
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
    // An empty list is not a single profile, so it reads as both.
    if (profiles.size() == 1)
        return profiles.front() == RtRouteProfile::fastest ? RoutingPropulsionMode::engineSail : RoutingPropulsionMode::sail;
    return RoutingPropulsionMode::both;
}


} // namespace

RoutingForm::RoutingForm(RoutingState &state, Services services)
    : m_state(state)
    , m_services(std::move(services))
{
}

// Tries the account preference, then the synced interface state, then the value kept on the
// device. The first one that yields JSON decides alone: if it has the wrong shape the built-in
// defaults apply and the later sources are not asked.
RoutingForm::WaypointDefaults RoutingForm::waypointPreferences() const
{
    if (m_services.preference) {
        if (std::optional<JSONValue> account = m_services.preference(kWaypointPreferenceKey))
            return waypointDefaultsOf(account);
    }
    // the waypoint settings pane keeps its choice in the synced interface state
    if (m_services.uiState) {
        if (const std::optional<QString> text = m_services.uiState(kWaypointStateKey)) {
            // Text that does not parse falls through to the device's value instead of ending the
            // search.
            if (std::optional<JSONValue> pane = JSONValue::from(text->toUtf8()))
                return waypointDefaultsOf(pane);
        }
    }
    return waypointDefaultsOf(m_services.deviceValue ? jsonOfText(m_services.deviceValue(kWaypointStateKey))
                                                     : std::nullopt);
}

QString RoutingForm::positionLabel(const BoatState &boat) const
{
    const std::optional<TelemetryPoint> point = m_services.serverPoint ? m_services.serverPoint() : std::nullopt;
    // The server point describes the boat's position only when that position came from the server;
    // for another origin its provider would be a wrong label.
    if (boat.positionOrigin != TelemetryOrigin::Server || !point)
        return formText("Position du bateau");
    if (point->provider == u"pelyr")
        return formText("Position AIS · Pelyr");
    if (point->provider == u"aisstream")
        return formText("Position AIS · AISStream");
    if (point->provider == u"shipfinder")
        return formText("Position AIS · ShipFinder");
    // Reached only when the provider is none of those above, so a known provider gets its own name
    // and other AIS points the general one.
    if (point->source == u"ais")
        return formText("Position AIS");
    return formText("Position Zav Aravori");
}

std::optional<RouteLocation> RoutingForm::boatLocation() const
{
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    // Both coordinates are needed; half a position counts as none.
    if (!boat.lat || !boat.lon)
        return std::nullopt;
    return RouteLocation{*boat.lat, *boat.lon, positionLabel(boat)};
}

// Sums the great-circle legs from the origin through the passage points, in list order, to the
// arrival. Without an arrival it is 0, even when passage points are set.
double RoutingForm::directDistanceNm() const
{
    const std::optional<RouteLocation> &arrival = m_state.destination.get();
    if (!arrival)
        return 0;
    std::vector<std::pair<double, double>> course{{m_state.origin.get().lat, m_state.origin.get().lon}};
    for (const RouteWaypoint &point : m_state.waypoints.get())
        course.emplace_back(point.lat, point.lon);
    course.emplace_back(arrival->lat, arrival->lon);
    double total = 0;
    // Starts at 1 because each leg looks back one point: two passage points make four entries and
    // three legs. Origin and arrival are both in the list by now, so there is at least one leg.
    for (size_t i = 1; i < course.size(); ++i)
        total += NavMath::haversine(course[i - 1].first, course[i - 1].second, course[i].first, course[i].second,
                                    NavMath::kEarthRadiusNm);
    return total;
}

// A click on the map does something only while a pick mode is active; the mode decides which part
// of the form takes the position.
void RoutingForm::pick(double lat, double lon)
{
    const std::optional<RoutingPickMode> mode = m_state.pickMode.peek();
    if (!mode)
        return;
    const QString label = Fmt::coordinate(lat, lon);
    bool keepPicking = false;
    switch (*mode) {
    case RoutingPickMode::origin:
        m_state.originFollowsBoat.set(false);
        m_state.origin.set({lat, lon, label});
        break;
    case RoutingPickMode::destination:
        m_state.destination.set(RouteLocation{lat, lon, label});
        break;
    case RoutingPickMode::waypoint: {
        const size_t count = m_state.waypoints.peek().size();
        if (count < size_t(kMaxPickedWaypoints)) {
            const WaypointDefaults defaults = waypointPreferences();
            RouteWaypoint point;
            point.lat = lat;
            point.lon = lon;
            // Numbered from the count before insertion: with two points in the list the new one is
            // "Point 3", followed by its coordinates.
            point.name = formText("Point ") + QString::number(count + 1) + QStringLiteral(" · ") + Fmt::coordinate(lat, lon);
            point.kind = defaults.kind;
            // The radius is filled in for soft points only; a hard point keeps the RouteWaypoint
            // default.
            if (defaults.kind == u"soft")
                point.radiusNm = defaults.softRadiusNm;
            m_state.waypoints.edit([&](std::vector<RouteWaypoint> &points) { points.push_back(std::move(point)); });
            // Read again after the insertion, so the pick that fills the last place also ends the
            // mode.
            keepPicking = m_state.waypoints.peek().size() < size_t(kMaxPickedWaypoints);
        }
        break;
    }
    }
    // An origin or destination takes one click. Passage points keep the mode on until the list is
    // full, and a click on an already full list ends it too.
    if (!keepPicking)
        m_state.pickMode.set(std::nullopt);
    m_state.result.set(std::nullopt);
}

void RoutingForm::useBoatAsOrigin()
{
    // Without a boat position the form is left as it is, following included.
    const std::optional<RouteLocation> boat = boatLocation();
    if (!boat)
        return;
    m_state.originFollowsBoat.set(true);
    m_state.origin.set(*boat);
    m_state.result.set(std::nullopt);
    m_state.requestMapFit();
}

void RoutingForm::swapEndpoints()
{
    const std::optional<RouteLocation> arrival = m_state.destination.peek();
    if (!arrival)
        return;
    m_state.originFollowsBoat.set(false);
    // Copied before the origin is overwritten: A to B becomes B to A, where reading it afterwards
    // would give B at both ends.
    const RouteLocation start = m_state.origin.peek();
    m_state.origin.set(*arrival);
    m_state.destination.set(start);
    m_state.result.set(std::nullopt);
    m_state.requestMapFit();
}

void RoutingForm::setOrigin(const RouteLocation &location, bool fit)
{
    m_state.originFollowsBoat.set(false);
    m_state.origin.set(location);
    m_state.result.set(std::nullopt);
    if (fit)
        m_state.requestMapFit();
}

void RoutingForm::setDestination(const RouteLocation &location, bool fit)
{
    m_state.destination.set(location);
    m_state.result.set(std::nullopt);
    if (fit)
        m_state.requestMapFit();
}

// Unlike a map pick, it keeps the library's own name and also deselects the route. A full list
// ignores the call.
void RoutingForm::addLibraryWaypoint(const RouteLocation &location)
{
    if (m_state.waypoints.peek().size() >= size_t(kMaxPickedWaypoints))
        return;
    const WaypointDefaults defaults = waypointPreferences();
    RouteWaypoint point;
    point.lat = location.lat;
    point.lon = location.lon;
    point.name = location.name;
    point.kind = defaults.kind;
    if (defaults.kind == u"soft")
        point.radiusNm = defaults.softRadiusNm;
    m_state.waypoints.edit([&](std::vector<RouteWaypoint> &points) { points.push_back(std::move(point)); });
    m_state.result.set(std::nullopt);
    m_state.selectedRouteId.set(std::nullopt);
}

void RoutingForm::followBoatIfNeeded()
{
    // The origin moves only while the form is open with neither a result nor a current request;
    // otherwise it would drift away from the start that the route was asked for.
    if (!m_state.originFollowsBoat.peek() || m_state.result.peek() || m_state.currentRequest.peek() || !m_state.routingFormOpen.peek())
        return;
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    if (!boat.lat || !boat.lon)
        return;
    // An unchanged position is not set again. Only the coordinates are compared, so a new label
    // alone does not update the origin.
    if (*boat.lat == m_state.origin.peek().lat && *boat.lon == m_state.origin.peek().lon)
        return;
    m_state.origin.set({*boat.lat, *boat.lon, positionLabel(boat)});
}

// Fills the form from a request. The departure is the given date, else the one the request states,
// else the next hour by the clock.
void RoutingForm::applyRequestToForm(const RoutingRequest &request, const std::optional<QDateTime> &departureDate)
{
    m_state.originFollowsBoat.set(false);
    m_state.origin.set(request.origin);
    m_state.destination.set(request.destination);
    m_state.waypoints.set(request.passagePoints());
    if (departureDate)
        m_state.departure.set(*departureDate);
    else if (const std::optional<QDateTime> stated = RtISO8601::date(request.departure))
        m_state.departure.set(*stated);
    else
        m_state.departure.set(RoutingDeparture::nextHour(m_services.clock));

    const RoutingOptions &o = request.options;
    const RoutingConstraints &c = request.constraints;
    // Starts from the current settings, so whatever the request does not carry keeps its value.
    RoutingUserPresets presets = settings();
    presets.boat = request.boat;
    // Capped at 1.0, as is the weather efficiency below: 1.1 becomes 1.0 and 0.9 stays.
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
    // An interval the catalog does not offer becomes 30 minutes.
    presets.isochroneIntervalMinutes =
        std::find(intervals.begin(), intervals.end(), o.isochroneIntervalMinutes) != intervals.end()
            ? int(o.isochroneIntervalMinutes)
            : 30;
    presets.sailConfigurationEnabled = o.sailConfigurationEnabled;
    presets.sails = o.sails.empty() ? RoutingUserPresets::defaultSails() : o.sails;
    // A request without custom speeds only switches them off; speeds already held for this boat
    // stay. One with them replaces this boat's entry and leaves those of other boats alone.
    presets.customPolarEnabled = o.customPolarSpeeds.has_value();
    if (o.customPolarSpeeds)
        presets.customPolarSpeeds[request.boat] = *o.customPolarSpeeds;
    const std::vector<QString> &selectable = RoutingCatalog::selectableWeatherModels();
    // A request names one model, so the selection shrinks to that one, or to ecmwf_ifs when the
    // model is not selectable.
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
    // Goes through setSettings, so once the presets are loaded, opening a request that differs
    // from the current settings also stores them.
    setSettings(std::move(presets));
}

void RoutingForm::setSettings(RoutingUserPresets presets)
{
    const RoutingUserPresets before = m_settings.peek();
    // Derived from the propulsion mode each time, whatever the caller passed, so the two cannot
    // disagree.
    presets.allowEngine = presets.propulsionMode != RoutingPropulsionMode::sail;
    m_settings.set(presets);
    // Compared after allowEngine is derived, so settings equal to the earlier ones cause no write.
    if (m_presetsLoaded && !(m_settings.peek() == before))
        writePresets(m_settings.peek());
}

// Merges three versions: the settings here, the base this store last read or wrote, and what the
// preference holds now. When the settings give no JSON, nothing is stored and the base stays.
void RoutingForm::writePresets(const RoutingUserPresets &presets)
{
    const std::optional<JSONValue> mine = presets.json();
    if (!mine)
        return;
    const std::optional<JSONValue> latest =
        m_services.preference ? m_services.preference(RoutingUserPresets::kPreferenceKey) : std::nullopt;
    const JSONValue merged = RoutingUserPresets::mergedForWrite(*mine, m_presetsBase, latest);
    // what another device changed since this store read the presets shows here too
    RoutingUserPresets adopted = RoutingUserPresets::sanitize(merged);
    // The merge may have brought in another propulsion mode, so the flag is derived again.
    adopted.allowEngine = adopted.propulsionMode != RoutingPropulsionMode::sail;
    // Set directly: setSettings would see the adopted values as a change and call back into this
    // method.
    m_settings.set(adopted);
    const JSONValue written = adopted.json().value_or(merged);
    // What is about to be stored becomes the base of the next merge, so that later edits are
    // measured from it.
    m_presetsBase = written;
    if (m_services.setPreference)
        m_services.setPreference(RoutingUserPresets::kPreferenceKey, written);
}

void RoutingForm::loadPresets()
{
    if (m_presetsLoaded)
        return;
    const std::optional<JSONValue> stored =
        m_services.preference ? m_services.preference(RoutingUserPresets::kPreferenceKey) : std::nullopt;
    // Must come before m_presetsLoaded is set: setSettings then only shows the values and does not
    // write them straight back.
    setSettings(RoutingUserPresets::sanitize(stored));
    // The stored JSON is kept as read, before sanitizing; when nothing usable is stored, the
    // defaults serve as the base.
    m_presetsBase = stored && stored->asObject() ? stored : RoutingUserPresets::defaults().json();
    m_presetsLoaded = true;
}

void RoutingForm::changeWaypoint(int index, const RouteWaypoint &point)
{
    // The negative test matters because the index is cast to size_t below, where -1 would become a
    // huge position.
    if (index < 0 || index >= int(m_state.waypoints.peek().size()))
        return;
    m_state.waypoints.edit([index, &point](std::vector<RouteWaypoint> &points) { points[size_t(index)] = point; });
    m_state.result.set(std::nullopt);
}

// Resets the route, its endpoints and messages; the settings and the departure stay as they were.
void RoutingForm::startNewRouting()
{
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    if (!boat.lat || !boat.lon) {
        // The fallback start is a fixed place, so following is off and the origin stays there even
        // if the boat gets a position later.
        m_state.originFollowsBoat.set(false);
        m_state.origin.set(RouteLocation{43.2941, 5.3723, QStringLiteral("Vieux-Port, Marseille")});
    } else {
        m_state.originFollowsBoat.set(true);
        m_state.origin.set(RouteLocation{*boat.lat, *boat.lon, positionLabel(boat)});
    }
    m_state.destination.set(std::nullopt);
    m_state.waypoints.set({});
    m_state.result.set(std::nullopt);
    // With the result and the request both gone, followBoatIfNeeded may move the origin again.
    m_state.currentRequest.set(std::nullopt);
    m_state.selectedRouteId.set(std::nullopt);
    m_state.pickMode.set(std::nullopt);
    m_state.error.set(std::nullopt);
    m_state.status.set(QString());
    m_state.routingFormOpen.set(true);
    m_state.requestMapFit();
}

// A selected saved routing refills the whole form from its request; otherwise only the departure
// is brought up to date against the clock.
void RoutingForm::editSelectedRouting()
{
    if (const std::optional<RtSavedRoute> saved = m_state.selectedSavedRoute()) {
        const QDateTime when =
            RoutingDeparture::restored(RtISO8601::date(std::optional(saved->request.departure)), m_services.clock);
        // The restored departure is passed explicitly, so it takes precedence over the one the
        // request states.
        applyRequestToForm(saved->request, when);
    } else {
        m_state.departure.set(RoutingDeparture::restored(std::optional(m_state.departure.peek()), m_services.clock));
    }
    m_state.pickMode.set(std::nullopt);
    m_state.routingFormOpen.set(true);
}
