#include "Waypoints/WaypointEditorModel.h"

#include "Shared/NavDataStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavStyle.h"

#include <QtCore/QVariantMap>

#include <algorithm>

WaypointEditorModel::WaypointEditorModel(QObject *parent)
    : WaypointEditorModel(NavDataLayer::shared(), NavDataStore::shared(), parent)
{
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
    connect(&m_layer, &NavDataLayer::pickingChanged, this, &WaypointEditorModel::draftChanged);
    connect(&m_store, &NavDataStore::libraryChanged, this, &WaypointEditorModel::draftChanged);
}

WaypointDraft WaypointEditorModel::draft() const
{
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
    const qsizetype count = qsizetype(m_store.library().waypoints.size()) + (draft().id ? 0 : 1);
    return QStringLiteral("Waypoint ") + QString::number(count);
}

const SavedWaypoint *WaypointEditorModel::savedWaypoint() const
{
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
    return savedWaypoint() != nullptr;
}

QString WaypointEditorModel::deleteLabel() const
{
    const SavedWaypoint *saved = savedWaypoint();
    return saved ? QStringLiteral("Supprimer ") + saved->name : QString();
}

bool WaypointEditorModel::focusesName() const
{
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
    const std::optional<QString> refusal = m_layer.saveWaypointDraft(goTo);
    setError(refusal.value_or(QString()));
    if (refusal)
        return false;
    Q_EMIT done();
    return true;
}

void WaypointEditorModel::remove()
{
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
