#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Engine/MapEngine.h"
#include "Navigation/NavigationModel.h"

class NavDataLayer;

/**
 * The navigation screen's model with the navigation data layer: it draws the waypoints, zones
 * and routes on its map and hands a point chosen in the map point menu to the layer, whose long
 * press the target bar offers. Main thread only.
 */
class NavigationMapModel : public NavigationModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit NavigationMapModel(QObject *parent = nullptr);
    /** A model over `layer` (tests); the QML one uses NavDataLayer::shared(). */
    explicit NavigationMapModel(NavDataLayer &layer, Services services = {}, QObject *parent = nullptr);
    ~NavigationMapModel() override;

    /**
     * The point menu's "Ajouter un waypoint ici": the layer takes the position as its state
     * asks (a zone's next corner, the edited waypoint's place, or the position of its card).
     */
    Q_INVOKABLE void addWaypointAt(double lat, double lon);

protected:
    void attachSharedLayers(MapEngine &engine) override;

private:
    NavDataLayer &m_layer;
};
