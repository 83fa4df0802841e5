#include "Waypoints/NavigationMapModel.h"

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

NavigationMapModel::~NavigationMapModel()
{
    if (m_pressEngine)
        m_pressEngine->unlisten(m_pressListener);
}

void NavigationMapModel::attachSharedLayers(MapEngine &engine)
{
    m_layer.attach(&engine);
    if (m_pressEngine == &engine)
        return;
    if (m_pressEngine)
        m_pressEngine->unlisten(m_pressListener);
    m_pressEngine = &engine;
    QPointer<NavigationMapModel> self(this);
    m_pressListener = engine.listen([self](const EngineEvent &event) {
        if (!self || !self->m_pressEngine || event.type != QLatin1String("longPress"))
            return;
        const JSONValue *lat = event.body["lat"];
        const JSONValue *lon = event.body["lon"];
        if (lat && lon && lat->asDouble() && lon->asDouble())
            self->m_layer.handleLongPress(*lat->asDouble(), *lon->asDouble(), self->m_pressEngine.data());
    });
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
    return WaypointDraft::coordinate(press->lat) + QStringLiteral(", ") + WaypointDraft::coordinate(press->lon);
}

void NavigationMapModel::saveHere(bool goTo)
{
    const auto press = m_layer.longPress();
    if (!press)
        return;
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
