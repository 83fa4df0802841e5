#pragma once

#include "Routing/UI/RtFormRows.h"
#include "Routing/UI/RtStoreLink.h"
#include "Shared/RouteWaypoint.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class RoutingModel;

/**
 * The passage points block over the routing store: one card per point (number, name,
 * position, kind, radius), the counter and the hint, and the edits, each written into the
 * store's list as it stands when the edit runs and followed by dropping the result. A card's
 * edit finds its point in the current list by place and name, so a point added meanwhile by
 * a map pick is kept and a point gone meanwhile is not touched. Main thread only.
 */
class RtPassagePoints : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ store WRITE setStore NOTIFY storeChanged)
    /** One map per point: "number", "name", "position", "soft", "chip", "tooltip", "radius", "radiusText". */
    Q_PROPERTY(QList<RtPassageCard> cards READ cards NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool full READ full NOTIFY changed)
    Q_PROPERTY(bool picking READ picking NOTIFY changed)
    /** The points as locations for the library picker. */
    Q_PROPERTY(QVariantList added READ added NOTIFY changed)

public:
    explicit RtPassagePoints(QObject *parent = nullptr);
    ~RtPassagePoints() override;

    [[nodiscard]] QObject *store() const;
    void setStore(QObject *store);
    void setModel(RoutingModel *model);
    [[nodiscard]] QList<RtPassageCard> cards() const { return m_cards; }
    [[nodiscard]] QString counter() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] bool full() const;
    [[nodiscard]] bool picking() const { return m_picking; }
    [[nodiscard]] QVariantList added() const;

    /** Starts a passage-point pick on the map, or ends the one under way. */
    Q_INVOKABLE void toggleMapPick();
    /** Appends a library waypoint ("lat", "lon", "name") with the default kind and radius. */
    Q_INVOKABLE void addLocation(const QVariantMap &location);
    Q_INVOKABLE void toggleKind(int card);
    /** Moves the card's point one place up (-1) or down (+1). */
    Q_INVOKABLE void move(int card, int step);
    Q_INVOKABLE void remove(int card);
    Q_INVOKABLE void setRadius(int card, double radiusNm);

    /** Reads the store again now, as the observer does on its next turn. */
    void refresh();

Q_SIGNALS:
    void storeChanged();
    void changed();

private:
    /** The card's point in the store's current list; none when it is gone. */
    [[nodiscard]] std::optional<size_t> current(int card) const;
    void write(std::vector<RouteWaypoint> points);

    RtStoreLink m_store{[this] { refresh(); }};
    /** The list the cards were drawn from. */
    std::vector<RouteWaypoint> m_drawn;
    QList<RtPassageCard> m_cards;
    bool m_picking = false;
};
