#pragma once

#include "Core/JSONValue.h"
#include "Engine/MapEngine.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/BoatState.h"
#include "Waypoints/RouteDetailModel.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Clock;

class NavDataStore;
class NavRouteState;

/**
 * The "Routes envoyées" panel of the navigation screen: one row per route sent to navigation,
 * newest first, with whether it is followed, shown and out of date, and every action of the
 * panel on the shared route state (follow, show or hide, metrics, detail, framing on the map,
 * renaming, the point aimed at, removal). It keeps nothing of its own but the engine it frames
 * routes on. Main thread only.
 */
class NavigationRoutesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY routesChanged)
    Q_PROPERTY(bool metricsOpen READ metricsOpen NOTIFY stateChanged)
    Q_PROPERTY(QString followedRouteId READ followedRouteId NOTIFY stateChanged)
    Q_PROPERTY(QString detailRouteId READ detailRouteId NOTIFY detailChanged)
    /** True while the detail sheet names a route of the list. */
    Q_PROPERTY(bool detailOpen READ detailOpen NOTIFY detailChanged)

public:
    enum Role {
        RouteIdRole = Qt::UserRole + 1,
        NameRole,
        SummaryRole,
        ColorRole,
        FollowedRole,
        ShownRole,
        ExpiredRole,
        PointCountRole,
    };
    Q_ENUM(Role)

    /** The padding of a framed route, in points. */
    static constexpr int kFramePadding = 60;

    /** Over the program's navigation data and route state. */
    explicit NavigationRoutesModel(QObject *parent = nullptr);
    /** `boat` gives the boat state to the route detail; without it the detail has no position. */
    NavigationRoutesModel(NavDataStore &store, NavRouteState &state, Clock &clock,
                          std::function<BoatState()> boat = {}, QObject *parent = nullptr);
    ~NavigationRoutesModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] MapEngine *engine() const { return m_engine; }
    void setEngine(MapEngine *engine);
    [[nodiscard]] bool empty() const;
    [[nodiscard]] bool metricsOpen() const;
    [[nodiscard]] QString followedRouteId() const;
    [[nodiscard]] QString detailRouteId() const;
    [[nodiscard]] bool detailOpen() const;

    /** "Ouvrir le Routage": shows the routing module. */
    Q_INVOKABLE void openRouting();
    /** Stops following the route when it is followed, else follows it. */
    Q_INVOKABLE void toggleFollow(const QString &routeId);
    Q_INVOKABLE void toggleVisible(const QString &routeId);
    /** Opens or closes the followed route's metrics. */
    Q_INVOKABLE void toggleMetrics();
    Q_INVOKABLE void openDetail(const QString &routeId);
    /** The sheet went away, however it was closed. */
    Q_INVOKABLE void closeDetail();
    /**
     * Fits the map to the route's points, as a move of the user's (the map stops following the
     * boat); nothing for a route without a usable point.
     */
    Q_INVOKABLE void frame(const QString &routeId);
    /** Renames the route with `text` trimmed of spaces and tabs; a blank text changes nothing. */
    Q_INVOKABLE void rename(const QString &routeId, const QString &text);
    /** "1 · WP 01" … for the menu of the point aimed at. */
    Q_INVOKABLE QStringList pointLabels(const QString &routeId) const;
    /** Follows the route heading for point `index`; below 0 the point is chosen from the boat. */
    Q_INVOKABLE void setTarget(const QString &routeId, int index);
    Q_INVOKABLE void remove(const QString &routeId);
    /** The item model's own removal stays callable beside the one below. */
    using QAbstractListModel::removeRows;
    /** Removes the routes at these rows, all of them, whatever the first removal shifts. */
    Q_INVOKABLE void removeRows(const QList<int> &rows);
    /** The Delete key: removes the followed route, nothing when none is. */
    Q_INVOKABLE void removeFollowed();
    /** The model of the detail sheet, over the same store, state, clock and boat; the panel's own. */
    Q_INVOKABLE RouteDetailModel *detailModel();

    /**
     * The "fitBounds" arguments of a route: its points' smallest and largest latitude and
     * longitude and the padding. None when no point has a finite position within ±90 and ±180.
     */
    [[nodiscard]] static std::optional<JSONValue> frameArguments(const ActiveNavigationRoute &route);

Q_SIGNALS:
    void engineChanged();
    void routesChanged();
    void stateChanged();
    void detailChanged();

private:
    [[nodiscard]] const ActiveNavigationRoute *find(const QString &routeId) const;
    void onRoutesChanged();

    NavDataStore &m_store;
    NavRouteState &m_state;
    Clock &m_clock;
    std::function<BoatState()> m_boat;
    QPointer<MapEngine> m_engine;
    RouteDetailModel *m_detail = nullptr;
};
