#pragma once

#include "Shared/NavigationRouteWaypoint.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QDateTime>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/**
 * The roadbook of a route in the route detail: its points from the first still to do on, or
 * all of them, each with whether it is passed, aimed at or ahead and every figure the routing
 * planned for it, as the cells of the wide table and as the lines and chips of a card. The
 * planned times are read once per route; a new first point to do or a new `now` only moves the
 * rows, whose texts are written when a view asks for them. Main thread only.
 */
class RouteRoadbookModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the route detail")
    Q_PROPERTY(bool windNotice READ windNotice NOTIFY routeChanged)

public:
    enum Role {
        IndexRole = Qt::UserRole + 1,
        StateRole,
        PointLabelRole,
        CardTitleRole,
        CellsRole,
        CardTimeRole,
        CardDetailRole,
        ChipsRole,
        ActionRole,
    };
    Q_ENUM(Role)

    /** The column titles of the table, between the state symbol and the action. */
    static const QStringList &columnTitles();

    explicit RouteRoadbookModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /** A new route: its planned times are read here, once. */
    void setRoute(std::vector<NavigationRouteWaypoint> waypoints);
    /** The first point still to do, whether every point is shown, and the instant of relative times. */
    void setProgress(int firstTodo, bool all, const QDateTime &now);
    /** Only the relative times move. */
    void setNow(const QDateTime &now);

    /** True when a point of the route has no true wind speed. */
    [[nodiscard]] bool windNotice() const { return m_windNotice; }
    [[nodiscard]] int firstShown() const { return m_all ? 0 : m_firstTodo; }
    [[nodiscard]] int pointIndex(int row) const { return firstShown() + row; }

    /** The texts of one cell: the value, its colour ("" ink, "muted", or "#rrggbb") and a second line. */
    struct Cell
    {
        QString text;
        QString color;
        QString second;
        friend bool operator==(const Cell &, const Cell &) = default;
    };
    /** The 17 cells of point `index`, as columnTitles() orders them. */
    [[nodiscard]] std::vector<Cell> cells(int index) const;
    [[nodiscard]] QString cardTime(int index) const;
    [[nodiscard]] QString cardDetail(int index) const;
    [[nodiscard]] QStringList chips(int index) const;
    /** "", "Visé" or "Aller". */
    [[nodiscard]] QString action(int index) const;
    /** "passed", "target" or "ahead". */
    [[nodiscard]] QString state(int index) const;

Q_SIGNALS:
    void routeChanged();

private:
    [[nodiscard]] QDateTime eta(int index) const;

    std::vector<NavigationRouteWaypoint> m_points;
    std::vector<std::optional<double>> m_etaSeconds;
    bool m_windNotice = false;
    int m_firstTodo = 0;
    bool m_all = false;
    QDateTime m_now;
};
