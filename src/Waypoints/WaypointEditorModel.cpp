/*
 * Presents the waypoint draft held by the navigation layer as editable fields, and forwards edits,
 * saving, deletion and placement to that layer. The model keeps no copy of the draft: a setter
 * copies the current one, changes a field and writes it back, and the views refresh when the
 * layer's change signal returns through draftChanged. Its own state is the last refusal, the map
 * engine and the boat's last known state. A position can come from typing, the boat or the map's
 * centre.
 */
#include "Waypoints/WaypointEditorModel.h"

#include "Core/Fmt.h"

#include "Core/Async.h"
#include "Shared/NavDataStore.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/WaypointLibraryRules.h"

#include <QtCore/QVariantMap>

#include <algorithm>

namespace {

/** A member of the map's camera reply that is a number; none otherwise. */
std::optional<double> editorCameraNumber(const JSONValue &reply, const char *key)
{
    // The lookup is made only on an object; a reply of another kind, a missing member and a member
    // that is not a number all give none.
    const JSONValue *member = reply.asObject() ? reply[QLatin1StringView(key)] : nullptr;
    return member ? member->asDouble() : std::nullopt;
}

} // namespace

// The program's own setup: it adds the live boat to the other constructor's wiring. The boat is
// read once before connecting, so the range is right before the first change arrives. With the
// other constructor, the boat stays at its default until setBoat is called.
WaypointEditorModel::WaypointEditorModel(QObject *parent)
    : WaypointEditorModel(NavDataLayer::shared(), NavDataStore::shared(), parent)
{
    TelemetryStore &telemetry = TelemetryStore::shared();
    setBoat(telemetry.boat());
    connect(&telemetry, &TelemetryStore::boatChanged, this, [this, &telemetry] { setBoat(telemetry.boat()); });
}

WaypointEditorModel::WaypointEditorModel(NavDataLayer &layer, NavDataStore &store, QObject *parent)
    : QObject(parent)
    , m_layer(layer)
    , m_store(store)
{
    connect(&m_layer, &NavDataLayer::waypointDraftChanged, this, [this] {
        // A closed draft ends this editing: the next draft starts without the old refusal.
        if (!m_layer.waypointDraft())
            setError({});
        Q_EMIT draftChanged();
    });
    // Picking changes some labels and the name's focus, and the library supplies the lists, the
    // placeholder and the waypoint to delete, so both count as draft changes.
    connect(&m_layer, &NavDataLayer::pickingChanged, this, &WaypointEditorModel::draftChanged);
    connect(&m_store, &NavDataStore::libraryChanged, this, &WaypointEditorModel::draftChanged);
    // Every draft change also refreshes the placement texts; a boat movement emits
    // placementChanged alone, so the typed fields are not notified for it.
    connect(this, &WaypointEditorModel::draftChanged, this, &WaypointEditorModel::placementChanged);
}

WaypointDraft WaypointEditorModel::draft() const
{
    // With no draft open the getters read a blank one, so they need no test of their own; hasDraft
    // tells the two cases apart.
    return m_layer.waypointDraft().value_or(WaypointDraft{});
}

bool WaypointEditorModel::hasDraft() const
{
    return m_layer.waypointDraft().has_value();
}

QString WaypointEditorModel::name() const
{
    return draft().name;
}

void WaypointEditorModel::setName(const QString &name)
{
    WaypointDraft edited = draft();
    edited.name = name;
    write(std::move(edited));
}

QString WaypointEditorModel::lat() const
{
    return draft().lat;
}

void WaypointEditorModel::setLat(const QString &lat)
{
    WaypointDraft edited = draft();
    edited.lat = lat;
    write(std::move(edited));
}

QString WaypointEditorModel::lng() const
{
    return draft().lng;
}

void WaypointEditorModel::setLng(const QString &lng)
{
    WaypointDraft edited = draft();
    edited.lng = lng;
    write(std::move(edited));
}

QString WaypointEditorModel::symbol() const
{
    return WaypointSymbols::text(draft().symbol);
}

QString WaypointEditorModel::symbolCaption() const
{
    return QStringLiteral("Picto · ") + NavStyle::symbolLabel(draft().symbol);
}

QString WaypointEditorModel::listId() const
{
    return draft().listId;
}

QVariantList WaypointEditorModel::lists() const
{
    QVariantList rows;
    for (const WaypointList &list : m_store.library().lists)
        rows.append(QVariantMap{{QStringLiteral("id"), list.id}, {QStringLiteral("name"), list.name}});
    return rows;
}

QVariantList WaypointEditorModel::symbols() const
{
    QVariantList rows;
    for (const WaypointSymbol symbol : WaypointSymbols::kAll) {
        rows.append(QVariantMap{{QStringLiteral("value"), WaypointSymbols::text(symbol)},
                                {QStringLiteral("label"), NavStyle::symbolLabel(symbol)},
                                {QStringLiteral("image"), NavStyle::symbolImage(symbol)},
                                {QStringLiteral("color"), NavStyle::symbolColorHex(symbol)}});
    }
    return rows;
}

QString WaypointEditorModel::namePlaceholder() const
{
    // A new waypoint counts itself: with four in the library it is "Waypoint 5", while editing one
    // of the four gives "Waypoint 4".
    const qsizetype count = qsizetype(m_store.library().waypoints.size()) + (draft().id ? 0 : 1);
    return QStringLiteral("Waypoint ") + QString::number(count);
}

// The library's waypoint behind the draft, or null for a new draft or when the id is no longer in
// the library. The pointer leads into the library's own list, so use it at once and do not keep it
// across a change.
const SavedWaypoint *WaypointEditorModel::savedWaypoint() const
{
    // The conditional makes a temporary optional, which the const reference keeps alive until the
    // function returns.
    const auto &id = m_layer.waypointDraft() ? m_layer.waypointDraft()->id : std::nullopt;
    if (!id)
        return nullptr;
    const auto &waypoints = m_store.library().waypoints;
    const auto found = std::find_if(waypoints.begin(), waypoints.end(),
                                    [&](const SavedWaypoint &waypoint) { return waypoint.id == *id; });
    return found == waypoints.end() ? nullptr : &*found;
}

bool WaypointEditorModel::canDelete() const
{
    // Looks for the waypoint itself and not just for an id, so deletion is no longer offered once
    // it has left the library.
    return savedWaypoint() != nullptr;
}

QString WaypointEditorModel::deleteLabel() const
{
    const SavedWaypoint *saved = savedWaypoint();
    return saved ? QStringLiteral("Supprimer ") + saved->name : QString();
}

bool WaypointEditorModel::focusesName() const
{
    // A new waypoint gets the name's focus, but not while the user is picking its place on the
    // map.
    return !draft().id && !m_layer.picking();
}

void WaypointEditorModel::chooseSymbol(const QString &symbol)
{
    WaypointDraft edited = draft();
    edited.symbol = WaypointSymbols::fromText(symbol);
    write(std::move(edited));
}

void WaypointEditorModel::chooseList(const QString &id)
{
    WaypointDraft edited = draft();
    edited.listId = id;
    write(std::move(edited));
}

bool WaypointEditorModel::save(bool goTo)
{
    // The layer returns a text when it refuses the draft. A success clears the previous refusal,
    // and done is emitted only then, so a refused editor stays open with its message.
    const std::optional<QString> refusal = m_layer.saveWaypointDraft(goTo);
    setError(refusal.value_or(QString()));
    if (refusal)
        return false;
    Q_EMIT done();
    return true;
}

void WaypointEditorModel::remove()
{
    // A copy, so the id stays valid while the layer deletes the waypoint. A draft without an id
    // deletes nothing, but done is emitted all the same.
    const WaypointDraft current = draft();
    if (current.id)
        m_layer.deleteWaypoint(*current.id);
    Q_EMIT done();
}

void WaypointEditorModel::write(WaypointDraft draft)
{
    m_layer.setWaypointDraft(std::move(draft));
}

void WaypointEditorModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

// Placement.

void WaypointEditorModel::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    Q_EMIT engineChanged();
}

void WaypointEditorModel::setBoat(const BoatState &boat)
{
    if (m_boat == boat)
        return;
    m_boat = boat;
    Q_EMIT placementChanged();
}

bool WaypointEditorModel::picking() const
{
    return m_layer.picking();
}

bool WaypointEditorModel::showsPickingBanner() const
{
    // The banner goes as soon as both fields read as a valid position, even if picking is still
    // on.
    return m_layer.picking() && !hasPosition();
}

bool WaypointEditorModel::hasPosition() const
{
    return draft().coordinates().has_value();
}

QString WaypointEditorModel::positionText() const
{
    const auto position = draft().coordinates();
    return position ? Fmt::coordinate(position->first, position->second) : QString();
}

QString WaypointEditorModel::rangeText() const
{
    // Without a readable position the text is empty; with one but no range, it says that the
    // boat's position is unknown.
    const auto position = draft().coordinates();
    if (!position)
        return {};
    const auto range = WaypointLibraryRules::navRange(m_boat, position->first, position->second);
    if (!range)
        return QStringLiteral("Position du bateau inconnue");
    return Fmt::distance(range->distanceNm) + QStringLiteral(" · ") + Fmt::bearing(range->bearing)
           + QStringLiteral(" du bateau");
}

QString WaypointEditorModel::placeLabel() const
{
    return m_layer.picking() ? QStringLiteral("Sur la carte") : QStringLiteral("Placer");
}

QString WaypointEditorModel::pickLabel() const
{
    return m_layer.picking() ? QStringLiteral("Sur la carte") : QStringLiteral("Placer sur la carte");
}

bool WaypointEditorModel::boatKnown() const
{
    return WaypointLibraryRules::boatKnown(m_boat);
}

QString WaypointEditorModel::symbolImage() const
{
    return NavStyle::symbolImage(draft().symbol);
}

QString WaypointEditorModel::symbolColor() const
{
    return NavStyle::symbolColorHex(draft().symbol);
}

void WaypointEditorModel::togglePicking()
{
    m_layer.setPicking(!m_layer.picking());
}

void WaypointEditorModel::cancelPicking()
{
    m_layer.setPicking(false);
}

void WaypointEditorModel::placeAtBoat()
{
    // The test also guards the two dereferences, as the boat's latitude and longitude are
    // optional.
    if (boatKnown())
        writePosition(*m_boat.lat, *m_boat.lon);
}

void WaypointEditorModel::placeAtMapCentre()
{
    if (!m_engine)
        return;
    // The model and the engine may be destroyed while the map answers, hence the QPointers, and
    // the serial records which draft was open at the request. All three are passed as parameters
    // because a coroutine copies those into its frame, whereas a lambda's captures would end with
    // the lambda.
    Async::spawn(
        [](QPointer<WaypointEditorModel> self, QPointer<MapEngine> engine, quint64 serial) -> QCoro::Task<> {
            co_await engine->ready();
            // Tested again after the wait, during which the engine may have gone.
            if (!engine)
                co_return;
            const JSONValue reply = co_await engine->raw(QStringLiteral("getCamera"), JSONValue::object({}));
            const std::optional<double> lat = editorCameraNumber(reply, "lat");
            const std::optional<double> lon = editorCameraNumber(reply, "lon");
            // The draft asked for may be gone: a closed one is not opened again, another one is not moved.
            if (!self || !lat || !lon || !self->m_layer.waypointDraft() || self->m_layer.waypointDraftSerial() != serial)
                co_return;
            self->writePosition(*lat, *lon);
        }(this, m_engine, m_layer.waypointDraftSerial()),
        [](std::exception_ptr) {}); // a map that cannot answer leaves the position as it is
}

void WaypointEditorModel::writePosition(double lat, double lng)
{
    WaypointDraft edited = draft();
    edited.lat = WaypointDraft::coordinate(lat);
    write(std::move(edited));
    edited = draft();
    edited.lng = WaypointDraft::coordinate(lng);
    write(std::move(edited));
}
