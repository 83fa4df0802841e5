/*
 * Draws the navigation data as five overlays on each attached map and turns taps, drags and long
 * presses back into popups, drafts and library changes. Store signals and draft setters call
 * scheduleRender(), which queues a single render(); that calls buildOverlays() once and sends each
 * engine the overlays that differ from what it last got. The feature ids tie the two directions
 * together: buildOverlays() writes them as "kind:id", and handleTap() and handleDragEnd() take
 * them apart. Starting one kind of draft closes the other, since an open zone draft takes over the
 * taps.
 */
#include "Waypoints/NavDataLayer.h"

#include "Engine/MapEngine.h"
#include "Shared/NavDataStore.h"
#include "Shared/NavText.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/RouteInstant.h"

#include <QtCore/QUuid>

#include <cmath>
#include <limits>

namespace {

const QString kLayerZones = QStringLiteral("nav-zones");
const QString kLayerRoutes = QStringLiteral("nav-routes");
const QString kLayerShadow = QStringLiteral("nav-route-shadow");
const QString kLayerWaypoints = QStringLiteral("nav-waypoints");
const QString kLayerEdit = QStringLiteral("nav-edit");
const QString kLayerAccent = QStringLiteral("#0ea5e9");
const QString kLayerZoneColor = QStringLiteral("#dc2626");

/** An optional sign and decimal digits only, within the signed 64-bit range. */
std::optional<qint64> layerInteger(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // "+12" gives 12 and "-3" gives -3; digits beyond the range, such as "9223372036854775808",
    // fail the conversion and give nothing.
    const qint64 value = (text[0] == u'+' ? text.mid(1) : text).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<double> layerFiniteNumber(const JSONValue &body, QAnyStringView key)
{
    const JSONValue *member = body[key];
    const std::optional<double> value = member ? member->asDouble() : std::nullopt;
    // a position that is no number is ignored like a missing one
    return value && std::isfinite(*value) ? value : std::nullopt;
}

} // namespace

NavDataLayer::NavDataLayer(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    NavDataStore &store = m_services.store;
    NavRouteState &routes = m_services.routes;
    // These signals only request a redraw. render() reads the stores afresh, so no data needs to
    // travel with them and several in a row cost one render.
    connect(&store, &NavDataStore::libraryChanged, this, &NavDataLayer::scheduleRender);
    connect(&store, &NavDataStore::activeRoutesChanged, this, &NavDataLayer::scheduleRender);
    connect(&routes, &NavRouteState::hiddenRouteIdsChanged, this, &NavDataLayer::scheduleRender);
    connect(&routes, &NavRouteState::selectedRouteIdChanged, this, &NavDataLayer::scheduleRender);
    connect(&routes, &NavRouteState::instantChanged, this, &NavDataLayer::scheduleRender);
    connect(&routes, &NavRouteState::nextSelectionsChanged, this, &NavDataLayer::scheduleRender);
}

NavDataLayer &NavDataLayer::shared()
{
    // Allocated without a parent and not deleted here, so references to it stay valid. The boat
    // comes as a function, and its signal is connected only here: a layer built elsewhere with
    // other services gets no redraw from the boat's movement unless its creator connects one.
    static NavDataLayer *instance = [] {
        auto *layer = new NavDataLayer(Services{NavDataStore::shared(), NavRouteState::shared(), Clock::shared(),
                                                [] { return TelemetryStore::shared().boat(); }});
        QObject::connect(&TelemetryStore::shared(), &TelemetryStore::boatChanged, layer,
                         &NavDataLayer::scheduleRender);
        return layer;
    }();
    return *instance;
}

void NavDataLayer::setPopup(std::optional<NavDataLayerPopup> popup)
{
    if (m_popup == popup)
        return;
    m_popup = std::move(popup);
    Q_EMIT popupChanged();
}

void NavDataLayer::setLongPress(std::optional<NavDataLayerLongPress> press)
{
    if (m_longPress == press)
        return;
    m_longPress = press;
    Q_EMIT longPressChanged();
}

void NavDataLayer::setWaypointDraft(std::optional<WaypointDraft> draft)
{
    if (m_waypointDraft != draft) {
        // The serial moves when a draft opens or closes, not when an open one is edited;
        // newWaypoint() and edit() raise it themselves when they replace one draft with another.
        // Only a difference has meaning: newWaypoint() starting from no draft raises it by two.
        if (m_waypointDraft.has_value() != draft.has_value())
            ++m_waypointDraftSerial;
        m_waypointDraft = std::move(draft);
        Q_EMIT waypointDraftChanged();
    }
    // Requested even when nothing changed, which costs little: render() skips overlays whose bytes
    // are the same.
    scheduleRender();
}

void NavDataLayer::setPicking(bool picking)
{
    if (m_picking == picking)
        return;
    m_picking = picking;
    Q_EMIT pickingChanged();
}

void NavDataLayer::setZoneDraft(std::optional<ZoneDraft> draft)
{
    if (m_zoneDraft != draft) {
        m_zoneDraft = std::move(draft);
        Q_EMIT zoneDraftChanged();
    }
    scheduleRender();
}

void NavDataLayer::setShowWaypoints(bool show)
{
    if (m_showWaypoints != show) {
        m_showWaypoints = show;
        Q_EMIT showWaypointsChanged();
    }
    scheduleRender();
}

void NavDataLayer::setPanelsOpen(int count)
{
    count = std::max(count, 0);
    if (m_panelsOpen == count)
        return;
    m_panelsOpen = count;
    Q_EMIT panelsOpenChanged();
}

qint64 NavDataLayer::nowMs() const
{
    return m_services.clock.epochMs();
}

// Maps.

void NavDataLayer::attach(MapEngine *engine)
{
    if (!engine)
        return;
    m_lastEngine = engine;
    // Records are keyed by address. A live engine attached twice gets only a redraw, since a
    // second listener would handle each of its events twice.
    if (const auto found = m_attached.find(engine); found != m_attached.end()) {
        if (found->second.engine == engine) {
            scheduleRender();
            return;
        }
        m_attached.erase(found); // a destroyed engine's record under a reused address
    }
    // The listener outlives this call, so it holds weak pointers: an event that comes after the
    // layer or the engine is gone is dropped.
    QPointer<NavDataLayer> self(this);
    QPointer<MapEngine> guard(engine);
    const QUuid listener = engine->listen([self, guard](const EngineEvent &event) {
        if (self && guard)
            self->handle(event, guard.data());
    });
    m_attached.emplace(engine, Attached{guard, listener, {}});
    startRefreshLoop();
    scheduleRender();
}

void NavDataLayer::startRefreshLoop()
{
    // One loop serves all engines. It is needed because the planned position and the expiry of a
    // route depend on the clock and change without a signal.
    if (m_clockRunning)
        return;
    m_clockRunning = true;
    // The lambda captures nothing: a coroutine keeps its parameters in its own frame, while
    // captures would die with the temporary lambda at the end of this statement. The clock is held
    // by reference and must outlive the loop.
    [](QPointer<NavDataLayer> self, Clock &clock) -> QCoro::Task<> {
        for (;;) {
            try {
                co_await clock.sleep(kRefreshInterval);
            } catch (const std::exception &) {
                // the clock dropped its timers (a switch of time base): the next attach starts
                // the loop again rather than spin here
                if (self)
                    self->m_clockRunning = false;
                co_return;
            }
            if (self)
                self->scheduleRender();
        }
    }(QPointer<NavDataLayer>(this), m_services.clock);
}

void NavDataLayer::scheduleRender()
{
    // One queued call stands for all requests until it runs, so a save that changes the library
    // and then closes the draft is drawn once, in its final state. Queuing also keeps render()
    // from running inside a setter or a signal.
    if (m_renderPending)
        return;
    m_renderPending = true;
    QMetaObject::invokeMethod(this, &NavDataLayer::render, Qt::QueuedConnection);
}

void NavDataLayer::render()
{
    // Cleared first, so that a change made while the overlays are being sent queues another render
    // instead of being lost.
    m_renderPending = false;
    std::vector<OverlayContent> overlays = buildOverlays();
    std::vector<std::pair<JSONValue, QByteArray>> collections;
    collections.reserve(overlays.size());
    for (OverlayContent &overlay : overlays) {
        // Each overlay is serialised once and its bytes are compared for every engine. The
        // features are moved out here; only the id and z of an overlay are used after this.
        JSONValue collection = GeoFeature::collection(std::move(overlay.features));
        QByteArray bytes = collection.data();
        // Empty bytes mark a collection that serialises to "null"; the comparison below never
        // treats them as already sent, so it goes out each time.
        if (bytes == "null")
            bytes.clear();
        collections.emplace_back(std::move(collection), std::move(bytes));
    }
    // The keys are copied because a send can lead to records being added or removed, which would
    // break an iteration over the map itself.
    std::vector<const MapEngine *> keys;
    keys.reserve(m_attached.size());
    for (const auto &[key, record] : m_attached)
        keys.push_back(key);
    for (const MapEngine *key : keys) {
        const auto found = m_attached.find(key);
        if (found == m_attached.end())
            continue;
        if (!found->second.engine) {
            m_attached.erase(found);
            continue;
        }
        for (size_t i = 0; i < overlays.size(); ++i) {
            // a page call may end an engine, this one or another: look it up again each time
            const auto current = m_attached.find(key);
            if (current == m_attached.end())
                break;
            if (!current->second.engine) {
                m_attached.erase(current);
                break;
            }
            auto &sent = current->second.sent;
            const auto previous = sent.find(overlays[i].id);
            // Each engine is compared with its own record. If only the boat's position has
            // changed, nav-waypoints with its dashed line is sent and the other four overlays are
            // skipped.
            if (previous != sent.end() && previous->second == collections[i].second
                && !collections[i].second.isEmpty())
                continue;
            // Recorded before the call, because the call can clear this record or erase it:
            // writing afterwards could touch freed memory or mark as sent what the page has just
            // lost.
            sent[overlays[i].id] = collections[i].second;
            MapEngine *engine = current->second.engine.data();
            engine->send(QStringLiteral("setOverlay"), JSONValue::object({{"id", overlays[i].id},
                                                                          {"z", overlays[i].z},
                                                                          {"data", collections[i].first}}));
        }
    }
}

// All five overlays are returned, empty ones included, so that features which are gone get
// replaced by an empty collection instead of staying on the map.
std::vector<NavDataLayer::OverlayContent> NavDataLayer::buildOverlays() const
{
    const WaypointLibrary &library = m_services.store.library();
    const NavRouteState &state = m_services.routes;
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    // A chosen instant takes precedence over the clock, so the planned position can be shown for a
    // time other than now.
    const QDateTime instant = state.instant().value_or(m_services.clock.now());

    OverlayContent zones{kLayerZones, 30, {}};
    OverlayContent routes{kLayerRoutes, 40, {}};
    OverlayContent shadow{kLayerShadow, 45, {}};
    OverlayContent waypoints{kLayerWaypoints, 60, {}};
    OverlayContent edit{kLayerEdit, 70, {}};

    // The zone under edit is left out here and drawn from its draft in the edit overlay; otherwise
    // the old outline would show beside the new one. A new draft has no id and hides nothing.
    const std::optional<QString> editedZone = m_zoneDraft ? m_zoneDraft->id : std::nullopt;
    for (const ExclusionZone &zone : library.bindingZones()) {
        if (editedZone && *editedZone == zone.id)
            continue;
        const QString id = QStringLiteral("zone:") + zone.id;
        std::vector<GeoPosition> ring;
        ring.reserve(zone.points.size());
        for (const ZonePoint &corner : zone.points)
            ring.push_back({corner.lat, corner.lng});
        zones.features.push_back(GeoFeature::polygon(std::move(ring), {{QStringLiteral("id"), id},
                                                                       {QStringLiteral("color"), kLayerZoneColor},
                                                                       {QStringLiteral("fill"), kLayerZoneColor},
                                                                       {QStringLiteral("fillOpacity"), 0.14},
                                                                       {QStringLiteral("width"), 1.8}}));
        const ZonePoint center = zone.center();
        // The label is a point of its own with the zone's id, so a tap on the name or on the area
        // opens the same popup.
        zones.features.push_back(GeoFeature::point(center.lat, center.lng,
                                                   {{QStringLiteral("id"), id},
                                                    {QStringLiteral("label"), zone.name},
                                                    {QStringLiteral("labelColor"), kLayerZoneColor},
                                                    {QStringLiteral("labelSize"), 11}}));
    }

    // The followed route is held back and appended after the others. Hidden routes are skipped
    // before this test, so when the followed one is hidden, followed stays null and the rest are
    // drawn at full opacity.
    const std::optional<QString> &followedId = state.selectedRouteId();
    std::vector<const ActiveNavigationRoute *> shown;
    const ActiveNavigationRoute *followed = nullptr;
    for (const ActiveNavigationRoute &route : m_services.store.activeRoutes()) {
        if (state.hiddenRouteIds().contains(route.id))
            continue;
        if (followedId && *followedId == route.id && !followed)
            followed = &route;
        else
            shown.push_back(&route);
    }
    if (followed)
        shown.push_back(followed);
    for (const ActiveNavigationRoute *route : shown) {
        const bool isFollowed = route == followed;
        std::vector<GeoPosition> line;
        line.reserve(route->waypoints.size());
        for (const NavigationRouteWaypoint &point : route->waypoints)
            line.push_back({point.lat, point.lng});
        // With a followed route, that one is 4.5 wide with a casing and the others are 2.5 wide at
        // opacity 0.6; with none, all are 2.5 wide at full opacity.
        routes.features.push_back(GeoFeature::line(
            std::move(line), {{QStringLiteral("id"), QStringLiteral("route:") + route->id},
                              {QStringLiteral("color"), NavStyle::routeColorHex(route->id)},
                              {QStringLiteral("width"), isFollowed ? 4.5 : 2.5},
                              {QStringLiteral("opacity"), isFollowed || !followed ? 1.0 : 0.6},
                              {QStringLiteral("casing"), isFollowed}}));
        const int count = int(route->waypoints.size());
        const std::optional<int> target = isFollowed ? state.targetIndex(*route) : std::nullopt;
        const QString prefix = QStringLiteral("rp:") + route->id + u':';
        for (int i = 0; i < count; ++i) {
            const bool last = i == count - 1;
            // A long route that is not followed keeps only its end marker, which limits the number
            // of features; the followed route keeps them all.
            if (!isFollowed && !last && count > kMaxUnfollowedMarkers)
                continue;
            const bool isTarget = target == i;
            // The end point wins over the target: when the last point is the target it has radius
            // 7, not 6, but still takes the accent colour.
            const double radius = last ? 7 : isTarget ? 6 : isFollowed ? 4.5 : 3;
            const NavigationRouteWaypoint &point = route->waypoints[size_t(i)];
            routes.features.push_back(GeoFeature::point(
                point.lat, point.lng,
                {{QStringLiteral("id"), prefix + QString::number(i)},
                 {QStringLiteral("radius"), radius},
                 {QStringLiteral("color"), isTarget ? kLayerAccent : QStringLiteral("#172554")},
                 {QStringLiteral("stroke"), 2}}));
        }
        // The planned position is shown only for the followed route, while it has not expired and
        // RouteInstant finds a position for the instant.
        if (isFollowed && !NavGeo::routeExpired(*route, instant)) {
            if (const std::optional<RouteInstant> planned = RouteInstant::at(route->waypoints, instant)) {
                shadow.features.push_back(GeoFeature::point(
                    planned->lat, planned->lng,
                    {{QStringLiteral("id"), QStringLiteral("shadow:") + route->id},
                     {QStringLiteral("icon"), QStringLiteral("boat-shadow")},
                     {QStringLiteral("rotation"), planned->cogDeg}}));
            }
        }
    }

    // As with zones, the edited waypoint is drawn only from its draft, so that it does not appear
    // at both its stored and its new place.
    const std::optional<QString> editedWaypoint = m_waypointDraft ? m_waypointDraft->id : std::nullopt;
    const auto isEdited = [&](const SavedWaypoint &waypoint) {
        return editedWaypoint && *editedWaypoint == waypoint.id;
    };
    const auto active = std::find_if(library.waypoints.begin(), library.waypoints.end(),
                                     [](const SavedWaypoint &waypoint) { return waypoint.active; });
    if (active != library.waypoints.end() && !isEdited(*active)) {
        // The line needs both boat coordinates. Its "goto" id has no branch in handleTap(), so a
        // tap on it goes on to the next hit or closes the popup.
        if (boat.lat && boat.lon) {
            waypoints.features.push_back(GeoFeature::line(
                {{*boat.lat, *boat.lon}, {active->lat, active->lng}},
                {{QStringLiteral("id"), QStringLiteral("goto:") + active->id},
                 {QStringLiteral("color"), kLayerAccent},
                 {QStringLiteral("width"), 1.6},
                 {QStringLiteral("dashed"), true}}));
        }
        // This marker is separate from the ordinary ones added below. Both kinds open the same
        // popup, but handleDragEnd() moves only ids that start with "wp:".
        waypoints.features.push_back(GeoFeature::point(active->lat, active->lng,
                                                       {{QStringLiteral("id"), QStringLiteral("wpa:") + active->id},
                                                        {QStringLiteral("icon"), QStringLiteral("wp-active")}}));
    }
    const auto addMarker = [&](const SavedWaypoint &waypoint) {
        if (isEdited(waypoint))
            return;
        waypoints.features.push_back(GeoFeature::point(
            waypoint.lat, waypoint.lng,
            {{QStringLiteral("id"), QStringLiteral("wp:") + waypoint.id},
             {QStringLiteral("icon"), QStringLiteral("wp-") + WaypointSymbols::text(waypoint.symbol)},
             {QStringLiteral("label"), waypoint.name},
             {QStringLiteral("labelSize"), 11},
             {QStringLiteral("draggable"), true}}));
    };
    if (m_showWaypoints) {
        for (const SavedWaypoint &waypoint : library.visibleWaypoints())
            addMarker(waypoint);
    } else {
        // With waypoints switched off, an active one still gets its ordinary marker, so that the
        // destination keeps its name and can be dragged.
        for (const SavedWaypoint &waypoint : library.waypoints) {
            if (waypoint.active)
                addMarker(waypoint);
        }
    }

    if (m_waypointDraft) {
        if (const auto position = m_waypointDraft->coordinates()) {
            edit.features.push_back(GeoFeature::point(
                position->first, position->second,
                {{QStringLiteral("id"), QStringLiteral("draft")},
                 {QStringLiteral("icon"), QStringLiteral("wp-") + WaypointSymbols::text(m_waypointDraft->symbol)},
                 {QStringLiteral("label"), m_waypointDraft->name.isEmpty() ? kNewWaypointLabel : m_waypointDraft->name},
                 {QStringLiteral("draggable"), true},
                 {QStringLiteral("size"), 1.2}}));
        }
    }
    if (m_zoneDraft) {
        const std::vector<ZonePoint> &corners = m_zoneDraft->points;
        std::vector<GeoPosition> positions;
        for (const ZonePoint &corner : corners)
            positions.push_back({corner.lat, corner.lng});
        if (corners.size() >= 3) {
            edit.features.push_back(GeoFeature::polygon(positions, {{QStringLiteral("id"), QStringLiteral("zd")},
                                                                    {QStringLiteral("color"), kLayerAccent},
                                                                    {QStringLiteral("fill"), kLayerAccent},
                                                                    {QStringLiteral("fillOpacity"), 0.1},
                                                                    {QStringLiteral("dashed"), true},
                                                                    {QStringLiteral("width"), 2}}));
        } else if (corners.size() == 2) {
            edit.features.push_back(GeoFeature::line(positions, {{QStringLiteral("id"), QStringLiteral("zd")},
                                                                 {QStringLiteral("color"), kLayerAccent},
                                                                 {QStringLiteral("width"), 2},
                                                                 {QStringLiteral("dashed"), true}}));
        }
        // The index in the id is the corner's place in the draft; handleDragEnd() uses it to
        // replace that corner, so the ids must follow the draft's order.
        for (size_t i = 0; i < corners.size(); ++i) {
            edit.features.push_back(GeoFeature::point(corners[i].lat, corners[i].lng,
                                                      {{QStringLiteral("id"), QStringLiteral("zh:") + QString::number(i)},
                                                       {QStringLiteral("icon"), QStringLiteral("handle")},
                                                       {QStringLiteral("draggable"), true}}));
        }
    }

    std::vector<OverlayContent> overlays;
    overlays.reserve(5);
    overlays.push_back(std::move(zones));
    overlays.push_back(std::move(routes));
    overlays.push_back(std::move(shadow));
    overlays.push_back(std::move(waypoints));
    overlays.push_back(std::move(edit));
    return overlays;
}

// Events.

void NavDataLayer::handle(const EngineEvent &event, MapEngine *engine)
{
    // After either event the page is taken to hold no overlays, so the record of what was sent is
    // dropped and everything is sent again.
    if (event.type == QLatin1String("styleLoaded") || event.type == QLatin1String("ready")) {
        if (const auto found = m_attached.find(engine); found != m_attached.end() && found->second.engine == engine)
            found->second.sent.clear();
        scheduleRender();
    } else if (event.type == QLatin1String("tap")) {
        handleTap(event);
    } else if (event.type == QLatin1String("dragEnd")) {
        handleDragEnd(event);
    }
}

void NavDataLayer::handleTap(const EngineEvent &event)
{
    const std::optional<double> lat = layerFiniteNumber(event.body, "lat");
    const std::optional<double> lon = layerFiniteNumber(event.body, "lon");
    if (!lat || !lon)
        return;
    std::vector<std::pair<QString, QString>> hits;
    if (const JSONValue *list = event.body["hits"]; list && list->asArray()) {
        for (const JSONValue &hit : *list->asArray()) {
            const JSONValue *overlay = hit["overlay"];
            const JSONValue *id = hit["id"];
            if (overlay && overlay->asString() && id && id->asString())
                hits.emplace_back(*overlay->asString(), *id->asString());
        }
    }
    // A zone draft comes first: a tap adds a corner, except on a feature of the edit overlay,
    // where it does nothing, so that touching a handle adds no corner beneath it.
    if (m_zoneDraft) {
        const bool onEdit = std::any_of(hits.begin(), hits.end(), [](const auto &hit) { return hit.first == kLayerEdit; });
        if (!onEdit)
            addZonePoint(*lat, *lon);
        return;
    }
    if (m_picking) {
        place(*lat, *lon);
        return;
    }
    setLongPress(std::nullopt);
    for (const auto &[overlay, id] : hits) {
        // Split into three parts at most: "rp:r1:4" gives kind, route and index, while "rp:r1:4:5"
        // gives "4:5" as its index, which layerInteger() refuses. Empty parts are removed, so
        // "wp:" is left with one part and is skipped.
        QStringList parts = id.split(u':');
        if (parts.size() > 3)
            parts = {parts[0], parts[1], parts.mid(2).join(u':')};
        parts.removeAll(QString());
        if (parts.size() < 2)
            continue;
        const QString &kind = parts[0];
        if (kind == QLatin1String("wp") || kind == QLatin1String("wpa")) {
            setPopup(NavDataLayerPopup::waypoint(parts[1]));
            return;
        }
        if (kind == QLatin1String("zone")) {
            setPopup(NavDataLayerPopup::zone(parts[1]));
            return;
        }
        if (kind == QLatin1String("rp")) {
            // The index is checked against the range of int before it is narrowed; a hit that
            // fails gives way to the next one.
            const std::optional<qint64> index = parts.size() == 3 ? layerInteger(parts[2]) : std::nullopt;
            if (!index || *index < std::numeric_limits<int>::min() || *index > std::numeric_limits<int>::max())
                continue;
            setPopup(NavDataLayerPopup::routePoint(parts[1], int(*index)));
            return;
        }
        if (kind == QLatin1String("shadow")) {
            setPopup(NavDataLayerPopup::shadow(parts[1]));
            return;
        }
        if (kind == QLatin1String("route")) {
            m_services.routes.setSelectedRouteId(parts[1]);
            return;
        }
    }
    setPopup(std::nullopt);
}

void NavDataLayer::handleDragEnd(const EngineEvent &event)
{
    const JSONValue *idValue = event.body["id"];
    const std::optional<QString> id = idValue ? idValue->asString() : std::nullopt;
    const std::optional<double> lat = layerFiniteNumber(event.body, "lat");
    const std::optional<double> lon = layerFiniteNumber(event.body, "lon");
    if (!id || !lat || !lon)
        return;
    // Dropping the draft marker goes through place(), like a tap while picking, so the draft's
    // text fields follow the marker.
    if (*id == QLatin1String("draft")) {
        place(*lat, *lon);
        return;
    }
    if (id->startsWith(QLatin1String("zh:"))) {
        const std::optional<qint64> index = layerInteger(id->mid(3));
        // The draft may have changed since the drag began, so the index is checked against its
        // present corners; if it does not fit, the drag is ignored.
        if (index && m_zoneDraft && *index >= 0 && *index < qint64(m_zoneDraft->points.size())) {
            ZoneDraft draft = *m_zoneDraft;
            // A corner dragged past the latitude limit stops at it, whereas addZonePoint() refuses
            // a new corner there.
            draft.points[size_t(*index)] = ZonePoint{std::clamp(*lat, -kMaxZoneLatitude, kMaxZoneLatitude), *lon};
            setZoneDraft(std::move(draft));
            return;
        }
    }
    if (id->startsWith(QLatin1String("wp:"))) {
        const QString waypointId = id->mid(3);
        m_services.store.updateLibrary([&](WaypointLibrary &library) {
            for (SavedWaypoint &waypoint : library.waypoints) {
                if (waypoint.id == waypointId) {
                    waypoint.lat = *lat;
                    waypoint.lng = *lon;
                }
            }
        });
    }
}

// Editing.

void NavDataLayer::handleLongPress(double lat, double lon, MapEngine *engine)
{
    m_lastEngine = engine;
    // The same precedence as in handleTap(). Both calls check their coordinates themselves, which
    // is why the test for finite values comes after them.
    if (m_zoneDraft) {
        addZonePoint(lat, lon);
        return;
    }
    if (m_picking) {
        place(lat, lon);
        return;
    }
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return;
    setPopup(std::nullopt);
    setLongPress(NavDataLayerLongPress{lat, lon});
}

void NavDataLayer::addZonePoint(double lat, double lng)
{
    // The latitude test is a negated comparison so that NaN, for which "<=" is false, is refused
    // too.
    if (!m_zoneDraft || qsizetype(m_zoneDraft->points.size()) >= kMaxZoneCorners || !(std::fabs(lat) <= kMaxZoneLatitude)
        || !std::isfinite(lng))
        return;
    ZoneDraft draft = *m_zoneDraft;
    draft.points.push_back(ZonePoint{lat, lng});
    setZoneDraft(std::move(draft));
}

void NavDataLayer::place(double lat, double lng)
{
    if (!m_waypointDraft || !std::isfinite(lat) || !std::isfinite(lng))
        return;
    WaypointDraft draft = *m_waypointDraft;
    draft.lat = WaypointDraft::coordinate(lat);
    draft.lng = WaypointDraft::coordinate(lng);
    setWaypointDraft(std::move(draft));
    setPicking(false);
}

void NavDataLayer::newWaypoint(std::optional<double> lat, std::optional<double> lng)
{
    // The zone draft must go first: while it is open, the tap meant to place the waypoint would
    // add a corner instead.
    setZoneDraft(std::nullopt);
    ++m_waypointDraftSerial; // even when it reads as the draft it replaces
    WaypointDraft draft;
    if (lat && lng) {
        draft.lat = WaypointDraft::coordinate(*lat);
        draft.lng = WaypointDraft::coordinate(*lng);
    }
    setWaypointDraft(std::move(draft));
    setPicking(!lat.has_value());
    setPopup(std::nullopt);
}

void NavDataLayer::edit(const SavedWaypoint &waypoint)
{
    setZoneDraft(std::nullopt);
    // Raised before the setter, so that handlers of waypointDraftChanged already read the new
    // serial.
    ++m_waypointDraftSerial;
    setWaypointDraft(WaypointDraft::from(waypoint));
    setPicking(false);
    setPopup(std::nullopt);
}

// Returns nothing when the draft is saved, and also when there is none; otherwise it returns the
// text that says why not, and the draft stays open.
std::optional<QString> NavDataLayer::saveWaypointDraft(bool goTo)
{
    if (!m_waypointDraft)
        return std::nullopt;
    const WaypointDraft draft = *m_waypointDraft;
    const auto position = draft.coordinates();
    if (!position) {
        // While picking, a missing position is the normal state, not a wrong entry, and gets a
        // text of its own.
        if (m_picking)
            return kPlaceText;
        // a typed field that reads as no position at all is told apart from one out of range
        const auto unreadable = [](const QString &text) {
            return !NavText::trimmedSpaces(text).isEmpty() && !WaypointDraft::parse(text);
        };
        return unreadable(draft.lat) || unreadable(draft.lng) ? kUnreadableText : kRangeText;
    }
    const WaypointLibrary &library = m_services.store.library();
    std::optional<SavedWaypoint> existing;
    // If the waypoint was deleted while being edited, nothing is found and the draft is saved as a
    // new waypoint under a new id.
    if (draft.id) {
        const auto found = std::find_if(library.waypoints.begin(), library.waypoints.end(),
                                        [&](const SavedWaypoint &waypoint) { return waypoint.id == *draft.id; });
        if (found != library.waypoints.end())
            existing = *found;
    }
    SavedWaypoint saved;
    saved.id = existing ? existing->id : QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const QString name = NavText::trimmedSpaces(draft.name);
    // The number is the library's size plus one: with four waypoints an unnamed one becomes
    // "Waypoint 5", also when an existing one is saved without a name.
    saved.name = name.isEmpty() ? QStringLiteral("Waypoint ") + QString::number(library.waypoints.size() + 1) : name;
    saved.lat = position->first;
    saved.lng = position->second;
    // Saving without goTo keeps an active waypoint active.
    saved.active = goTo || (existing && existing->active);
    saved.symbol = draft.symbol;
    saved.listId = draft.listId;
    saved.visible = existing ? existing->visible : true;
    const bool isNew = !existing;
    m_services.store.updateLibrary([&](WaypointLibrary &edited) {
        if (isNew) {
            edited.waypoints.push_back(saved);
        } else {
            for (SavedWaypoint &waypoint : edited.waypoints) {
                if (waypoint.id == saved.id)
                    waypoint = saved;
            }
        }
        // Comes after the waypoint is stored, since the result of activating() replaces the whole
        // library and the id must already be in it.
        if (goTo)
            edited = edited.activating(saved.id);
    });
    setWaypointDraft(std::nullopt);
    setPicking(false);
    return std::nullopt;
}

// The draft and the popup of the deleted waypoint are closed too; a draft left open would bring it
// back as a new waypoint when saved.
void NavDataLayer::deleteWaypoint(const QString &id)
{
    m_services.store.updateLibrary([&](WaypointLibrary &library) {
        std::erase_if(library.waypoints, [&](const SavedWaypoint &waypoint) { return waypoint.id == id; });
    });
    if (m_waypointDraft && m_waypointDraft->id == id)
        setWaypointDraft(std::nullopt);
    if (m_popup && *m_popup == NavDataLayerPopup::waypoint(id))
        setPopup(std::nullopt);
}

void NavDataLayer::startZone(std::optional<ZonePoint> first)
{
    setWaypointDraft(std::nullopt);
    setPicking(false);
    setPopup(std::nullopt);
    ZoneDraft draft;
    if (first)
        draft.points.push_back(*first);
    setZoneDraft(std::move(draft));
}

void NavDataLayer::editZone(const ExclusionZone &zone)
{
    setWaypointDraft(std::nullopt);
    setPicking(false);
    setPopup(std::nullopt);
    setZoneDraft(ZoneDraft{zone.id, zone.name, zone.comment, zone.listId, zone.points});
}

// With fewer than three corners, or when a new zone would exceed the maximum, it returns silently
// and the draft stays open.
void NavDataLayer::saveZoneDraft()
{
    if (!m_zoneDraft || m_zoneDraft->points.size() < 3)
        return;
    const ZoneDraft draft = *m_zoneDraft;
    const std::vector<ExclusionZone> zones = m_services.store.library().zones.value_or(std::vector<ExclusionZone>{});
    std::optional<ExclusionZone> existing;
    if (draft.id) {
        const auto found = std::find_if(zones.begin(), zones.end(),
                                        [&](const ExclusionZone &zone) { return zone.id == *draft.id; });
        if (found != zones.end())
            existing = *found;
    }
    // a zone past the maximum would be dropped when the library is next read
    if (!existing && qsizetype(zones.size()) >= WaypointLibrary::kMaxZones)
        return;
    ExclusionZone saved;
    const QString name = NavText::trimmedSpaces(draft.name);
    // With three zones, an unnamed new one becomes "Zone 4" and an unnamed edited one "Zone 3",
    // whatever its place in the list.
    saved.name = name.isEmpty()
        ? QStringLiteral("Zone ") + QString::number(zones.size() + (draft.id ? 0 : 1))
        : NavText::left(name, ExclusionZone::kMaxNameLength);
    saved.id = existing ? existing->id : QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    saved.comment = draft.comment.trimmed();
    saved.visible = existing ? existing->visible : true;
    // The draft's list wins, then the stored zone's, then the default list.
    saved.listId = draft.listId ? *draft.listId : existing ? existing->listId : WaypointLibrary::kDefaultId;
    saved.points = draft.points;
    saved.updatedAt = nowMs();
    const bool isNew = !existing;
    m_services.store.updateLibrary([&](WaypointLibrary &library) {
        // The list is read again inside the update and written back whole, which also creates it
        // when the library had none.
        std::vector<ExclusionZone> edited = library.zones.value_or(std::vector<ExclusionZone>{});
        if (isNew) {
            edited.push_back(saved);
        } else {
            for (ExclusionZone &zone : edited) {
                if (zone.id == saved.id)
                    zone = saved;
            }
        }
        library.zones = std::move(edited);
    });
    setZoneDraft(std::nullopt);
}

// Drops both drafts, picking, the popup and the long press without touching the library; the
// account reset calls it so that no open draft outlives the data.
void NavDataLayer::cancelEditing()
{
    setWaypointDraft(std::nullopt);
    setZoneDraft(std::nullopt);
    setPicking(false);
    setPopup(std::nullopt);
    setLongPress(std::nullopt);
}
