#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Engine/MapEngine.h"

class NavDataLayer;

/**
 * The navigation map's tie to the navigation data layer: attaches its engine, hands the page's
 * long presses to the layer, and offers the actions of the long-pressed position (a waypoint
 * there, going there, a zone from there). Main thread only.
 */
class NavigationMapModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool hasLongPress READ hasLongPress NOTIFY longPressChanged)
    Q_PROPERTY(QString longPressText READ longPressText NOTIFY longPressChanged)

public:
    explicit NavigationMapModel(QObject *parent = nullptr);
    /** A model over `layer` (tests); the QML one uses NavDataLayer::shared(). */
    explicit NavigationMapModel(NavDataLayer &layer, QObject *parent = nullptr);
    ~NavigationMapModel() override;

    [[nodiscard]] MapEngine *engine() const { return m_engine.data(); }
    void setEngine(MapEngine *engine);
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

Q_SIGNALS:
    void engineChanged();
    void longPressChanged();

private:
    void saveHere(bool goTo);

    NavDataLayer &m_layer;
    QPointer<MapEngine> m_engine;
    std::optional<QUuid> m_listener;
};
