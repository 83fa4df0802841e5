/*
 * Gives the draft editor its properties and actions without keeping a draft of its own. Reads go
 * to the layer; edits take a copy from draft(), alter one part and hand the whole back through
 * write(). Changes in the layer and in the store come out as the single signal draftChanged, on
 * which the bindings read again.
 */
#include "Waypoints/ZoneDraftModel.h"

#include "Shared/NavDataStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/ZoneRules.h"

ZoneDraftModel::ZoneDraftModel(QObject *parent)
    : ZoneDraftModel(NavDataLayer::shared(), NavDataStore::shared(), parent)
{
}

ZoneDraftModel::ZoneDraftModel(NavDataLayer &layer, NavDataStore &store, QObject *parent)
    : QObject(parent)
    , m_layer(layer)
    , m_store(store)
{
    connect(&m_layer, &NavDataLayer::zoneDraftChanged, this, &ZoneDraftModel::draftChanged);
    // canSave() and saveTitle() depend on the zones in the library too, so a library change can
    // alter them while the draft stays the same.
    connect(&m_store, &NavDataStore::libraryChanged, this, &ZoneDraftModel::draftChanged);
}

ZoneDraft ZoneDraftModel::draft() const
{
    return m_layer.zoneDraft().value_or(ZoneDraft{});
}

bool ZoneDraftModel::hasDraft() const
{
    return m_layer.zoneDraft().has_value();
}

int ZoneDraftModel::cornerCount() const
{
    return int(draft().points.size());
}

QString ZoneDraftModel::cornerText() const
{
    return ZoneRules::cornerText(cornerCount());
}

bool ZoneDraftModel::canSave() const
{
    const ZoneDraft current = draft();
    // Room matters for a new zone alone: with the library full, an existing zone with 3 corners
    // can still be saved.
    return ZoneRules::hasEnoughCorners(current)
        && (!ZoneRules::isNewZone(current, m_store.library()) || ZoneRules::canAddZone(m_store.library()));
}

QString ZoneDraftModel::saveTitle() const
{
    const ZoneDraft current = draft();
    // Tested before the labels below, so a full library wins over "Créer la zone".
    if (ZoneRules::isNewZone(current, m_store.library()) && !ZoneRules::canAddZone(m_store.library()))
        return QStringLiteral("Maximum atteint");
    return current.id ? QStringLiteral("Enregistrer") : QStringLiteral("Créer la zone");
}

QString ZoneDraftModel::name() const
{
    return draft().name;
}

void ZoneDraftModel::setName(const QString &name)
{
    ZoneDraft edited = draft();
    edited.name = name;
    write(std::move(edited));
}

QString ZoneDraftModel::comment() const
{
    return draft().comment;
}

void ZoneDraftModel::setComment(const QString &comment)
{
    ZoneDraft edited = draft();
    edited.comment = comment;
    write(std::move(edited));
}

QString ZoneDraftModel::listId() const
{
    return ZoneRules::pickerValue(draft());
}

void ZoneDraftModel::chooseList(const QString &id)
{
    ZoneDraft edited = draft();
    edited.listId = id;
    write(std::move(edited));
}

void ZoneDraftModel::takeBack()
{
    // Without this return, a call with no draft would write back the empty one that draft()
    // supplies, and so start a draft.
    if (cornerCount() == 0)
        return;
    write(ZoneRules::withoutLastCorner(draft()));
}

void ZoneDraftModel::clearCorners()
{
    write(ZoneRules::withoutCorners(draft()));
}

void ZoneDraftModel::cancel()
{
    // No draft differs from an empty one: hasDraft() tells them apart, while draft() reads the
    // same for both.
    m_layer.setZoneDraft(std::nullopt);
}

void ZoneDraftModel::save()
{
    // Asked again here because save() can be invoked whatever state the button shows.
    if (canSave())
        m_layer.saveZoneDraft();
}

void ZoneDraftModel::write(ZoneDraft draft)
{
    m_layer.setZoneDraft(std::move(draft));
}
