#pragma once

#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Routing/Store/RoutingState.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"
#include "Shared/WaypointLibrary.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Clock;
class QObject;
class RoutingForm;

/**
 * The calculations of the routing screen: the request the form makes, the run over one or more
 * weather models, and the reworked routes (a pivot, a dragged passage point, a refresh with
 * newer weather), all through the one `runCalculation`. Runs are serialised: a new run
 * supersedes the one under way (its router work cancelled, its answers dropped). It writes the
 * shared RoutingState; its waits are guarded by the owner's life. Main thread only.
 */
class RoutingCalculation
{
public:
    using RouteCall = std::function<QCoro::Task<RoutingResult>(RoutingRequest request, CancelToken cancel)>;

    struct Services
    {
        Clock &clock;
        /** The routing service's "route": one weather model per call. */
        RouteCall route;
        /** The waypoint library of the shared navigation data. */
        std::function<WaypointLibrary()> library;
        /** A new random UUID as text. */
        std::function<QString()> uuid;
    };

    static inline const QString kNoDestinationText =
        QStringLiteral("Choisissez un point d’arrivée avant de calculer le routage.");
    static inline const QString kNoModelText = QStringLiteral("Aucun modèle météo disponible.");
    /** The code of the error a calculation without an arrival leaves; it goes once an arrival is set. */
    static inline const QString kNoDestinationCode = QStringLiteral("NO_DESTINATION");
    static inline const QString kBusyText =
        QStringLiteral("Un calcul est en cours : attendez sa fin avant de recalculer ce routage.");
    static inline const QString kTooManyPassagePointsText =
        QStringLiteral("Huit points de passage au plus : retirez-en un avant d’ajouter un pivot.");

    /**
     * `libraryRevision` is read along with the library, so that readers of the zones follow its
     * changes; `owner` is the store whose life bounds the runs.
     */
    RoutingCalculation(RoutingState &state, RoutingForm &form, const RtObservable<int> &libraryRevision,
                       QObject &owner, Services services);
    RoutingCalculation(const RoutingCalculation &) = delete;
    RoutingCalculation &operator=(const RoutingCalculation &) = delete;

    /** Ends the run under way: its router work stops and its answers will touch nothing. */
    void stop();

    [[nodiscard]] std::optional<RoutingRequest> buildRequest(const std::optional<QDateTime> &departureDate) const;
    [[nodiscard]] RoutingOptions currentOptions(const QString &weatherModel) const;
    [[nodiscard]] RoutingConstraints currentConstraints() const;
    [[nodiscard]] std::vector<RoutingExclusionZone> zonesForRouting() const;
    [[nodiscard]] std::optional<RoutingUserPresets::PolarMatrix> selectedPolarSpeeds() const;
    QCoro::Task<> calculate(std::optional<QDateTime> departureDate = std::nullopt);
    /** Starts a calculation at the departure the text gives; nothing when it is no date. */
    void applyBestStartDeparture(const QString &text);
    /** How a run ended: its result taken, failed (or no model), or overtaken by a newer run. */
    enum class RunEnd { done, failed, superseded };
    /**
     * One "route" per model, all pending at once, merged in model order. `failed` with no model
     * and when every model failed (`error` set); `superseded` when a newer run took over, this one
     * then changing nothing.
     */
    QCoro::Task<RunEnd> runCalculation(RoutingRequest request, std::vector<QString> models,
                                       std::optional<QString> preservedName, bool preserveExisting, bool append);
    [[nodiscard]] static QString defaultRouteName(const RtOptimizedRoute &route,
                                                  std::optional<double> weatherEfficiency, double polarEfficiency);

    /** Rebuilds the request of the selected route with these passage points and recalculates it alone. */
    QCoro::Task<> recalculateSelected(std::vector<RouteWaypoint> points, QString start, QString done, QString failed);
    /** Inserts a hard passage point where it falls along the selected route and recalculates it. */
    QCoro::Task<> addPivot(double lat, double lon);
    /** A passage point dragged on the map: the selected route is recalculated, or only the form edited. */
    void movePassagePoint(int index, const RouteWaypoint &moved);
    /** The route's weather model has a run more than one second newer than the route's. */
    [[nodiscard]] bool isNewerWeatherAvailable(const RtOptimizedRoute &route) const;
    /**
     * Takes the open refresh target and recalculates it as chosen, in a task of its own. `offered`
     * is the departure the dialog showed for `soon` or `hour`: it is routed as long as it has not
     * passed; without one (or once past) the departure is computed from the clock now.
     */
    void chooseRefresh(RtRefreshChoice choice, const QDateTime &offered = {});

private:
    QCoro::Task<> refresh(RtRefreshTarget target, QDateTime departureDate);
    QCoro::Task<> refreshWithLatestWeather(RtRefreshTarget target);
    /** The request and weather model of a refresh of `target` leaving at `when`; none without a request. */
    [[nodiscard]] std::optional<std::pair<RoutingRequest, QString>> refreshRequest(const RtRefreshTarget &target,
                                                                                 const QDateTime &when) const;

    RoutingState &m_state;
    RoutingForm &m_form;
    const RtObservable<int> &m_libraryRevision;
    QObject &m_owner;
    Services m_services;
    /** Bumped by each run: only the newest one may touch the store. */
    Generation m_runs;
    std::optional<CancelToken> m_runCancel;
};
