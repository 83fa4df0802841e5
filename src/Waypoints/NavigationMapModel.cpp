/*
 * Connects the actions of a pressed map position to a NavDataLayer. The position lives in the
 * layer alone: the getters read it there, and the layer's signal is forwarded so that bindings
 * read again. Creating a waypoint, going there and starting a zone do nothing without a position
 * and clear it once done.
 */
#include "Waypoints/NavigationMapModel.h"

#include "Core/Fmt.h"
#include "Engine/MapEngine.h"
#include "Waypoints/NavDataLayer.h"

NavigationMapModel::NavigationMapModel(QObject *parent)
    : NavigationMapModel(NavDataLayer::shared(), {}, parent)
{
}

NavigationMapModel::NavigationMapModel(NavDataLayer &layer, Services services, QObject *parent)
    : NavigationModel(services, parent)
    , m_layer(layer)
{
    connect(&m_layer, &NavDataLayer::longPressChanged, this, &NavigationMapModel::longPressChanged);
}

NavigationMapModel::~NavigationMapModel() = default;

// a long press opens the point menu (the model's context point); the layer gets the position
// only when the menu hands it over
void NavigationMapModel::attachSharedLayers(MapEngine &engine)
{
    m_layer.attach(&engine);
}

void NavigationMapModel::addWaypointAt(double lat, double lon)
{
    m_layer.handleLongPress(lat, lon, engine());
}

bool NavigationMapModel::hasLongPress() const
{
    return m_layer.longPress().has_value();
}

QString NavigationMapModel::longPressText() const
{
    const auto &press = m_layer.longPress();
    if (!press)
        return {};
    return Fmt::coordinate(press->lat, press->lon);
}

void NavigationMapModel::saveHere(bool goTo)
{
    // A copy, so the coordinates hold whatever the layer does to its own position during the save.
    const auto press = m_layer.longPress();
    if (!press)
        return;
    // The new draft has to exist before saveWaypointDraft, which takes no position itself. Its
    // result is dropped, and the press is cleared either way.
    m_layer.newWaypoint(press->lat, press->lon);
    (void)m_layer.saveWaypointDraft(goTo);
    m_layer.setLongPress(std::nullopt);
}

void NavigationMapModel::createWaypointHere()
{
    saveHere(false);
}

void NavigationMapModel::goHere()
{
    saveHere(true);
}

void NavigationMapModel::startZoneHere()
{
    const auto press = m_layer.longPress();
    if (!press)
        return;
    m_layer.startZone(ZonePoint{press->lat, press->lon});
    m_layer.setLongPress(std::nullopt);
}

void NavigationMapModel::dismissLongPress()
{
    m_layer.setLongPress(std::nullopt);
}
