#pragma once

#include "Core/CancelToken.h"
#include "Core/Clock.h"
#include "Core/JSONValue.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/BoatState.h"
#include "Shared/RouteWaypoint.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/RouteRelauncher.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QSet>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class NavDataStore;

/**
 * One recalculation racing its time limit: settles once, with the outcome or the French text
 * of the failure, whichever comes first. Internal to NavRouteState.
 */
class NavRelaunchRace : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    [[nodiscard]] bool isSettled() const { return m_settled; }
    void settle(std::optional<RouteRelauncher::Outcome> outcome, QString failure);
    std::optional<RouteRelauncher::Outcome> outcome;
    QString failure;
    CancelToken cancel;

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
};

/**
 * The state of the active routes shown in navigation: the followed route, the hidden ones,
 * the next point chosen by hand per route and the metrics panel (kept on this computer under
 * "pl.navroutes.state"), the timeline instant, the open detail and the last recalculation
 * from the boat's position. Main thread only.
 */
class NavRouteState : public QObject
{
    Q_OBJECT

public:
    /** How the last or running recalculation stands. */
    struct RelaunchStatus
    {
        enum class Kind { Done, Failed, Running, SaveFailed };
        Kind kind = Kind::Running;
        /** Done: how far the start was moved from the boat; none when it started at the boat. */
        std::optional<double> shiftedNm;
        /** Failed: the French message. */
        QString message;

        [[nodiscard]] static RelaunchStatus done(std::optional<double> shifted) { return {Kind::Done, shifted, {}}; }
        [[nodiscard]] static RelaunchStatus failed(QString text) { return {Kind::Failed, std::nullopt, std::move(text)}; }
        [[nodiscard]] static RelaunchStatus running() { return {Kind::Running, std::nullopt, {}}; }
        [[nodiscard]] static RelaunchStatus saveFailed() { return {Kind::SaveFailed, std::nullopt, {}}; }
        friend bool operator==(const RelaunchStatus &, const RelaunchStatus &) = default;
    };
    struct Relaunch
    {
        QString routeId;
        RelaunchStatus status;
        friend bool operator==(const Relaunch &, const Relaunch &) = default;
    };

    using RelaunchRun = std::function<QCoro::Task<RouteRelauncher::Outcome>(
        ActiveNavigationRoute route, JSONValue request, QString savedName, CancelToken cancel)>;

    /** What the state works with; tests pass their own store, boat, presets and run. */
    struct Services
    {
        NavDataStore &store;
        Clock &clock;
        std::function<BoatState()> boat;
        /** The object under the preference "routingPresets" (anything else counts as none). */
        std::function<JSONValue()> routingPresets;
        RelaunchRun relaunch;
        /** Shows the routing module. */
        std::function<void()> showRouting;
    };

    static inline const QString kSettingsKey = QStringLiteral("pl.navroutes.state");
    /** A recalculation that has not ended by then fails, and the route can be recalculated again. */
    static constexpr std::chrono::seconds kRelaunchLimit{300};
    static inline const QString kNoBoatText = QStringLiteral("Position du bateau inconnue.");
    static inline const QString kBoatName = QStringLiteral("Position du bateau");
    static inline const QString kRelaunchTooLongText =
        QStringLiteral("Le calcul de la route n'a pas abouti dans le temps imparti.");

    /** Reads the stored state; saves nothing while applying it. */
    explicit NavRouteState(Services services, QObject *parent = nullptr);
    ~NavRouteState() override;

    /** The program's instance over the shared store, telemetry, preferences and services engine. */
    [[nodiscard]] static NavRouteState &shared();
    /** How the program shows its routing module; set once at start-up. */
    static void setRoutingOpener(std::function<void()> opener);
    /** Shows the routing module through the opener set at start-up; nothing without one. */
    static void openRoutingModule();

    [[nodiscard]] const std::optional<QString> &selectedRouteId() const { return m_selectedRouteId; }
    void setSelectedRouteId(std::optional<QString> id);
    [[nodiscard]] const QSet<QString> &hiddenRouteIds() const { return m_hiddenRouteIds; }
    void setHiddenRouteIds(QSet<QString> ids);
    [[nodiscard]] const std::map<QString, int> &nextSelections() const { return m_nextSelections; }
    void setNextSelections(std::map<QString, int> selections);
    [[nodiscard]] bool metricsOpen() const { return m_metricsOpen; }
    void setMetricsOpen(bool open);
    /** The timeline instant of shadows and metrics; none means now. */
    [[nodiscard]] const std::optional<QDateTime> &instant() const { return m_instant; }
    void setInstant(std::optional<QDateTime> instant);
    [[nodiscard]] const std::optional<QString> &detailRouteId() const { return m_detailRouteId; }
    void setDetailRouteId(std::optional<QString> id);
    [[nodiscard]] const std::optional<Relaunch> &relaunch() const { return m_relaunch; }
    /** Tells observers on every assignment. */
    void setRelaunch(std::optional<Relaunch> relaunch);

    /** Removes the route from navigation and forgets it here. */
    void removeRoute(const QString &id);
    void toggleVisible(const QString &id);
    /** Follows `route` with `index` as its next point (none: automatic); an index outside the route changes nothing. */
    void setTarget(std::optional<int> index, const ActiveNavigationRoute &route);
    /** The manual choice while it lies inside the route, else the automatic next point from the boat. */
    [[nodiscard]] std::optional<int> targetIndex(const ActiveNavigationRoute &route) const;
    /** The same, the automatic choice from `finder`, which holds the route's points prepared. */
    [[nodiscard]] std::optional<int> targetIndex(const ActiveNavigationRoute &route,
                                                 const NavGeo::NextPointFinder &finder) const;
    /**
     * Recalculates `route` from the boat's position, one recalculation at a time. The run is
     * held to kRelaunchLimit; whatever happens, the status leaves Running.
     */
    QCoro::Task<> relaunchNow(ActiveNavigationRoute route);
    /** Hands the rest of `route` to the routing screen and shows it. */
    void openInRouting(const ActiveNavigationRoute &route);

    /** The route's passage points whose nearest route point is at or after `targetIndex` (all without one). */
    [[nodiscard]] static std::vector<RouteWaypoint> remainingPassagePoints(const ActiveNavigationRoute &route,
                                                                           std::optional<int> targetIndex);

Q_SIGNALS:
    void selectedRouteIdChanged();
    void hiddenRouteIdsChanged();
    void nextSelectionsChanged();
    void metricsOpenChanged();
    void instantChanged();
    void detailRouteIdChanged();
    void relaunchChanged();

private:
    void save();
    [[nodiscard]] std::optional<std::pair<double, double>> boatPosition() const;
    /** The next point chosen by hand for `route`, while it lies inside the route. */
    [[nodiscard]] std::optional<int> manualTarget(const ActiveNavigationRoute &route) const;
    [[nodiscard]] std::optional<NavPoint> boatPoint() const;

    Services m_services;
    std::optional<QString> m_selectedRouteId;
    QSet<QString> m_hiddenRouteIds;
    std::map<QString, int> m_nextSelections;
    bool m_metricsOpen = false;
    std::optional<QDateTime> m_instant;
    std::optional<QString> m_detailRouteId;
    std::optional<Relaunch> m_relaunch;
    bool m_loading = false;
};
