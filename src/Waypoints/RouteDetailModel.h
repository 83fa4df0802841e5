#pragma once

#include "Core/CancelToken.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/BoatState.h"
#include "Waypoints/RouteProgress.h"
#include "Waypoints/RouteRoadbookModel.h"
#include "Waypoints/WaypointViewRows.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Clock;
class NavDataStore;
class NavRouteState;

/**
 * The route detail sheet: how the boat stands against one route sent to navigation (ahead or
 * behind, off the route, distance to go, arrival, the dated line), the tab shown, the roadbook,
 * the route's stored summary and its recalculation from the boat. It follows the route of
 * `routeId` in the store, the boat and the route state as they change, and, while `active`,
 * moves its own `now` on every 30 s of the clock. Main thread only.
 */
class RouteDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString routeId READ routeId WRITE setRouteId NOTIFY routeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool found READ found NOTIFY routeChanged)
    Q_PROPERTY(QString name READ name NOTIFY routeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY routeChanged)
    Q_PROPERTY(QList<WaypointFigureTile> tiles READ tiles NOTIFY figuresChanged)
    Q_PROPERTY(QString line READ line NOTIFY figuresChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QVariantList tabOptions READ tabOptions NOTIFY figuresChanged)
    Q_PROPERTY(int firstTodo READ firstTodo NOTIFY figuresChanged)
    Q_PROPERTY(RouteRoadbookModel *roadbook READ roadbook CONSTANT)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY routeChanged)
    Q_PROPERTY(double sailShare READ sailShare NOTIFY routeChanged)
    Q_PROPERTY(double motorShare READ motorShare NOTIFY routeChanged)
    Q_PROPERTY(QString sailText READ sailText NOTIFY routeChanged)
    Q_PROPERTY(QString motorText READ motorText NOTIFY routeChanged)
    Q_PROPERTY(QList<WaypointFigureTile> summaryTiles READ summaryTiles NOTIFY routeChanged)
    Q_PROPERTY(QList<WaypointDistribution> distributions READ distributions NOTIFY coloursChanged)
    Q_PROPERTY(QString sailColor READ sailColor NOTIFY coloursChanged)
    Q_PROPERTY(QString motorColor READ motorColor NOTIFY coloursChanged)
    Q_PROPERTY(bool relaunchRunning READ relaunchRunning NOTIFY relaunchChanged)
    Q_PROPERTY(QString relaunchText READ relaunchText NOTIFY relaunchChanged)
    Q_PROPERTY(bool relaunchFailed READ relaunchFailed NOTIFY relaunchChanged)

public:
    enum Tab { Todo, All, Summary };
    Q_ENUM(Tab)

    /** The refresh of `now`. */
    static constexpr std::chrono::seconds kRefresh{30};
    /** Beyond this distance off the route (NM, strictly) the route may need recalculating. */
    static constexpr double kFarOffNm = 2.0;

    /** One figure of a grid: label, value, unit and PLTone. */
    struct Tile
    {
        QString label;
        QString value;
        QString unit;
        int tone = 0;
        /** A phrase rather than a figure: drawn wider. */
        bool wide = false;
        friend bool operator==(const Tile &, const Tile &) = default;
    };
    /** One share of a summary distribution as drawn. */
    struct Share
    {
        QString key;
        QString label;
        QString figures;
        QString color;
        /** The bar's part of the width, 0…1. */
        double fraction = 0;
        friend bool operator==(const Share &, const Share &) = default;
    };
    struct Distribution
    {
        QString title;
        QString emptyText;
        std::vector<Share> shares;
        friend bool operator==(const Distribution &, const Distribution &) = default;
    };

    /** Over the program's navigation data, route state, telemetry and clock. */
    explicit RouteDetailModel(QObject *parent = nullptr);
    RouteDetailModel(NavDataStore &store, NavRouteState &state, Clock &clock, std::function<BoatState()> boat,
                     QObject *parent = nullptr);
    ~RouteDetailModel() override;

    [[nodiscard]] QString routeId() const { return m_routeId; }
    void setRouteId(const QString &id);
    [[nodiscard]] bool active() const { return m_active; }
    /** The sheet is shown: starts the 30 s refresh; hidden: stops it. */
    void setActive(bool active);
    [[nodiscard]] bool found() const { return m_route.has_value(); }
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QList<WaypointFigureTile> tiles() const;
    [[nodiscard]] const std::vector<Tile> &figureTiles() const { return m_tiles; }
    [[nodiscard]] QString line() const { return m_line; }
    [[nodiscard]] int tab() const { return m_tab; }
    void setTab(int tab);
    [[nodiscard]] QVariantList tabOptions() const;
    [[nodiscard]] int firstTodo() const { return m_firstTodo; }
    [[nodiscard]] std::optional<int> target() const { return m_target; }
    [[nodiscard]] RouteRoadbookModel *roadbook() { return &m_roadbook; }
    [[nodiscard]] const QDateTime &now() const { return m_now; }
    /** How many times the figures were worked out. */
    [[nodiscard]] int figureRuns() const { return m_figureRuns; }

    [[nodiscard]] bool hasSummary() const;
    [[nodiscard]] double sailShare() const;
    [[nodiscard]] double motorShare() const;
    [[nodiscard]] QString sailText() const;
    [[nodiscard]] QString motorText() const;
    /** The colours of the sail and motor shares ("#rrggbb"), the palette's own in night red. */
    [[nodiscard]] QString sailColor() const;
    [[nodiscard]] QString motorColor() const;
    [[nodiscard]] QList<WaypointFigureTile> summaryTiles() const;
    [[nodiscard]] QList<WaypointDistribution> distributions() const;
    [[nodiscard]] static std::vector<Tile> summaryFigures(const NavigationRouteSummary &summary);
    [[nodiscard]] static std::vector<Distribution> summaryDistributions(const NavigationRouteSummary &summary);

    [[nodiscard]] bool relaunchRunning() const;
    /** The status line of the last recalculation of this route; empty when there is none or it runs. */
    [[nodiscard]] QString relaunchText() const;
    [[nodiscard]] bool relaunchFailed() const;

    /** The boat state changed. */
    Q_INVOKABLE void refreshBoat();
    /** Heads for point `index` of the route (and follows it). */
    Q_INVOKABLE void chooseTarget(int index);
    /** "Recalculer maintenant": runs on without the sheet. */
    Q_INVOKABLE void relaunchNow();
    /** "Ajuster les réglages dans Routage". */
    Q_INVOKABLE void openInRouting();

Q_SIGNALS:
    void routeChanged();
    void activeChanged();
    void figuresChanged();
    void tabChanged();
    void relaunchChanged();
    /** The route or the theme changed: the colours of the summary follow. */
    void coloursChanged();

private:
    void reloadRoute();
    void recompute();
    void applyNow(const QDateTime &now);

    NavDataStore &m_store;
    NavRouteState &m_state;
    Clock &m_clock;
    std::function<BoatState()> m_boat;
    QString m_routeId;
    std::optional<ActiveNavigationRoute> m_route;
    bool m_active = false;
    CancelToken m_refresh;
    QDateTime m_now;
    int m_tab = Todo;
    std::vector<Tile> m_tiles;
    QString m_line;
    int m_firstTodo = 0;
    std::optional<int> m_target;
    int m_figureRuns = 0;
    RouteRoadbookModel m_roadbook;
};
