#pragma once

#include "Core/Clock.h"
#include "Engine/GeoFeature.h"
#include "Engine/MapEngine.h"
#include "Shared/BoatState.h"
#include "Shared/ExclusionZone.h"
#include "Shared/SavedWaypoint.h"
#include "Waypoints/NavDataLayerLongPress.h"
#include "Waypoints/NavDataLayerPopup.h"
#include "Waypoints/WaypointDraft.h"
#include "Waypoints/ZoneDraft.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class NavDataStore;
class NavRouteState;

/**
 * Draws the navigation data (exclusion zones, active routes and the followed route's planned
 * position, waypoints, and the drafts being edited) on every attached map as five overlays,
 * and turns taps and drags on those maps into selections and edits. Every change of what the
 * overlays show leads to one render per turn of the event loop, which sends an engine only the
 * overlays whose content differs from what it last received; a 30 s loop refreshes what moves
 * with time alone. Every edit of the library goes through NavDataStore::updateLibrary(), so an
 * edit made while a sync runs is kept. Main thread only.
 */
class NavDataLayer : public QObject
{
    Q_OBJECT

public:
    /** One overlay as built, before it is sent. */
    struct OverlayContent
    {
        QString id;
        int z = 0;
        std::vector<GeoFeature> features;
    };

    /** What the layer works with; tests pass their own store, route state, boat and clock. */
    struct Services
    {
        NavDataStore &store;
        NavRouteState &routes;
        Clock &clock;
        std::function<BoatState()> boat;
    };

    static constexpr std::chrono::seconds kRefreshInterval{30};
    static constexpr int kMaxZoneCorners = 100;
    static constexpr double kMaxZoneLatitude = 85;
    /** A route that is not followed draws only its last point from this many points on. */
    static constexpr int kMaxUnfollowedMarkers = 60;
    static inline const QString kPlaceText =
        QStringLiteral("Cliquez sur la carte pour placer le waypoint, ou saisissez ses coordonnées.");
    static inline const QString kRangeText =
        QStringLiteral("Saisissez une latitude entre \u221290 et 90 et une longitude entre \u2212180 et 180.");
    static inline const QString kUnreadableText = QStringLiteral(
        "Position illisible : écrivez-la en degrés décimaux (47,25) ou en degrés et minutes (47°15,000 N).");
    static inline const QString kNewWaypointLabel = QStringLiteral("Nouveau waypoint");

    explicit NavDataLayer(Services services, QObject *parent = nullptr);

    /** The program's instance over the shared store, route state and telemetry. */
    [[nodiscard]] static NavDataLayer &shared();

    // Editing state.
    [[nodiscard]] const std::optional<NavDataLayerPopup> &popup() const { return m_popup; }
    void setPopup(std::optional<NavDataLayerPopup> popup);
    [[nodiscard]] const std::optional<NavDataLayerLongPress> &longPress() const { return m_longPress; }
    void setLongPress(std::optional<NavDataLayerLongPress> press);
    [[nodiscard]] const std::optional<WaypointDraft> &waypointDraft() const { return m_waypointDraft; }
    /** Every assignment schedules a render. */
    void setWaypointDraft(std::optional<WaypointDraft> draft);
    /**
     * Tells drafts apart: it changes each time a draft is opened, replaced by another or closed,
     * and stays while the open draft is edited. A late answer for a draft checks it is still the same.
     */
    [[nodiscard]] quint64 waypointDraftSerial() const { return m_waypointDraftSerial; }
    [[nodiscard]] bool picking() const { return m_picking; }
    void setPicking(bool picking);
    [[nodiscard]] const std::optional<ZoneDraft> &zoneDraft() const { return m_zoneDraft; }
    /** Every assignment schedules a render. */
    void setZoneDraft(std::optional<ZoneDraft> draft);
    [[nodiscard]] bool showWaypoints() const { return m_showWaypoints; }
    /** Every assignment, even of the value held, schedules a render. */
    void setShowWaypoints(bool show);
    [[nodiscard]] int panelsOpen() const { return m_panelsOpen; }
    /** Never below 0. */
    void setPanelsOpen(int count);
    /** Map clicks belong to the layer: a waypoint is being placed or a zone drawn. */
    [[nodiscard]] bool isCapturingTaps() const { return m_picking || m_zoneDraft.has_value(); }
    /** A waypoint draft is open while no panel shows it. */
    [[nodiscard]] bool sheetEditing() const { return m_panelsOpen == 0 && m_waypointDraft.has_value(); }
    /** The engine attached or long-pressed last, if it still exists. */
    [[nodiscard]] MapEngine *lastEngine() const { return m_lastEngine.data(); }

    // Maps.
    /** Draws on `engine` and handles its events; again with the same engine only renders. */
    void attach(MapEngine *engine);
    /** Asks for one render in the next turn of the event loop; repeated asks give one. */
    void scheduleRender();
    /** The reaction to one event of `engine`; the handler that attach() registers calls it. */
    void handle(const EngineEvent &event, MapEngine *engine);
    /** The five overlays for the current state, in stacking order. */
    [[nodiscard]] std::vector<OverlayContent> buildOverlays() const;

    // Editing.
    void handleLongPress(double lat, double lon, MapEngine *engine);
    void addZonePoint(double lat, double lng);
    void newWaypoint(std::optional<double> lat, std::optional<double> lng);
    void edit(const SavedWaypoint &waypoint);
    /** None when saved or when there is no draft, else the French reason and nothing changes. */
    std::optional<QString> saveWaypointDraft(bool goTo);
    void deleteWaypoint(const QString &id);
    void startZone(std::optional<ZonePoint> first);
    void editZone(const ExclusionZone &zone);
    /**
     * Files a draft of at least 3 corners into the library and clears it; a new zone is not
     * filed (the draft stays) while the library holds its maximum of zones.
     */
    void saveZoneDraft();
    void cancelEditing();

Q_SIGNALS:
    void popupChanged();
    void longPressChanged();
    void waypointDraftChanged();
    void pickingChanged();
    void zoneDraftChanged();
    void showWaypointsChanged();
    void panelsOpenChanged();

private:
    struct Attached
    {
        QPointer<MapEngine> engine;
        QUuid listener;
        /** Per overlay id, the bytes last sent to this engine. */
        std::map<QString, QByteArray> sent;
    };

    void render();
    void handleTap(const EngineEvent &event);
    void handleDragEnd(const EngineEvent &event);
    void place(double lat, double lng);
    void startRefreshLoop();
    [[nodiscard]] qint64 nowMs() const;

    Services m_services;
    std::optional<NavDataLayerPopup> m_popup;
    std::optional<NavDataLayerLongPress> m_longPress;
    std::optional<WaypointDraft> m_waypointDraft;
    quint64 m_waypointDraftSerial = 0;
    bool m_picking = false;
    std::optional<ZoneDraft> m_zoneDraft;
    bool m_showWaypoints = true;
    int m_panelsOpen = 0;
    std::map<const MapEngine *, Attached> m_attached;
    QPointer<MapEngine> m_lastEngine;
    bool m_renderPending = false;
    bool m_clockRunning = false;
};
