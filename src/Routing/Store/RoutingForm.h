#pragma once

#include "Core/JSONValue.h"
#include "Routing/Store/RoutingPresets.h"
#include "Routing/Store/RoutingState.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Shared/BoatState.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"
#include "Shared/TelemetryModels.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>

class Clock;

/**
 * The routing form: start, arrival and passage points picked on the map or given, the departure,
 * and the user presets (read from the account once, written back merged key by key). It edits
 * the shared RoutingState; everything it uses of the program comes in `Services`. Main thread only.
 */
class RoutingForm
{
public:
    struct Services
    {
        Clock &clock;
        /** The account preference under a key; none when absent. */
        std::function<std::optional<JSONValue>(const QString &key)> preference;
        /** Stores the account preference under a key and has it saved. */
        std::function<void(const QString &key, const JSONValue &value)> setPreference;
        /** The synced interface state under a key (a text); none when absent. */
        std::function<std::optional<QString>(const QString &key)> uiState;
        /** The device-local value under a key; none when absent. */
        std::function<std::optional<QByteArray>(const QString &key)> deviceValue;
        std::function<BoatState()> boat;
        std::function<std::optional<TelemetryPoint>()> serverPoint;
    };

    /** The passage-point default of the account, then of the waypoint settings pane. */
    static inline const QString kWaypointPreferenceKey = QStringLiteral("routingWaypointPreferences");
    static inline const QString kWaypointStateKey = QStringLiteral("pelorin-routing-waypoints-v1");
    static constexpr int kMaxPickedWaypoints = kRoutingMaxPickedWaypoints;

    RoutingForm(RoutingState &state, Services services);
    RoutingForm(const RoutingForm &) = delete;
    RoutingForm &operator=(const RoutingForm &) = delete;

    [[nodiscard]] const RoutingUserPresets &settings() const { return m_settings.get(); }
    /**
     * Stores the presets with the engine switch following the propulsion (never the engine
     * under sail alone, always otherwise); once they have been read from the account, a change
     * is written back, merged key by key with what the account holds by then.
     */
    void setSettings(RoutingUserPresets presets);
    /** Reads the presets from the account (once per store) and only then lets changes be written back. */
    void loadPresets();
    [[nodiscard]] bool presetsLoaded() const { return m_presetsLoaded; }

    void pick(double lat, double lon);
    void useBoatAsOrigin();
    void swapEndpoints();
    void setOrigin(const RouteLocation &location, bool fit);
    void setDestination(const RouteLocation &location, bool fit);
    void addLibraryWaypoint(const RouteLocation &location);
    /** Replaces a passage point of the form and drops the result; nothing for an index outside it. */
    void changeWaypoint(int index, const RouteWaypoint &point);
    void followBoatIfNeeded();
    void applyRequestToForm(const RoutingRequest &request, const std::optional<QDateTime> &departureDate);
    /** An empty form from the boat (or the default harbour without one), the results cleared. */
    void startNewRouting();
    /** Opens the form on the selected route's request (a saved routing's own), its departure restored. */
    void editSelectedRouting();
    struct WaypointDefaults
    {
        QString kind;
        double softRadiusNm = 0.2;
        friend bool operator==(const WaypointDefaults &, const WaypointDefaults &) = default;
    };
    /** The kind and radius of new passage points. */
    [[nodiscard]] WaypointDefaults waypointPreferences() const;
    [[nodiscard]] QString positionLabel(const BoatState &boat) const;
    [[nodiscard]] std::optional<RouteLocation> boatLocation() const;
    [[nodiscard]] double directDistanceNm() const;

private:
    void writePresets(const RoutingUserPresets &presets);

    RoutingState &m_state;
    Services m_services;
    RtObservable<RoutingUserPresets, RtPresetsEqual> m_settings{RoutingUserPresets::defaults()};
    bool m_presetsLoaded = false;
    /** The presets' stored form as last read from or written to the account. */
    std::optional<JSONValue> m_presetsBase;
};
