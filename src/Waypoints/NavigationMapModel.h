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
 * and routes on its map, hands a point chosen in the map point menu to the layer, and offers
 * the actions of that position (a waypoint there, going there, a zone from there). Main thread only.
 */
class NavigationMapModel : public NavigationModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasLongPress READ hasLongPress NOTIFY longPressChanged)
    Q_PROPERTY(QString longPressText READ longPressText NOTIFY longPressChanged)

public:
    explicit NavigationMapModel(QObject *parent = nullptr);
    /** A model over `layer` (tests); the QML one uses NavDataLayer::shared(). */
    explicit NavigationMapModel(NavDataLayer &layer, Services services = {}, QObject *parent = nullptr);
    ~NavigationMapModel() override;

    [[nodiscard]] bool hasLongPress() const;
    /** The pressed position in degrees, as typed coordinates are written. */
    [[nodiscard]] QString longPressText() const;

    /** Saves a waypoint at the pressed position. */
    Q_INVOKABLE void createWaypointHere();
    /** Saves a waypoint there and makes it the navigation target. */
    Q_INVOKABLE void goHere();
    /** Starts a zone whose first corner is the pressed position. */
    Q_INVOKABLE void startZoneHere();
    Q_INVOKABLE void dismissLongPress();
    /**
     * The point menu's "Ajouter un waypoint ici": the layer takes the position as its state
     * asks (a zone's next corner, the edited waypoint's place, or the position of its card).
     */
    Q_INVOKABLE void addWaypointAt(double lat, double lon);

Q_SIGNALS:
    void longPressChanged();

protected:
    void attachSharedLayers(MapEngine &engine) override;

private:
    void saveHere(bool goTo);

    NavDataLayer &m_layer;
};
