#include "Navigation/NavigationMapModel.h"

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
