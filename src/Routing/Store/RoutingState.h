#pragma once

#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/RoutingErrorDescription.h"
#include "Routing/RoutingScreenChoices.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"
#include "Routing/Store/RoutingPresets.h"
#include "Routing/Store/RtObservation.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

/** The route the refresh dialog offers to recalculate; no equality: every assignment tells. */
struct RtRefreshTarget
{
    RtOptimizedRoute route;
    std::optional<RoutingRequest> request;
    QString indicatorId;
    QString name;
    bool newerWeather = false;

    [[nodiscard]] const QString &id() const { return indicatorId; }
};

/** The answer of the refresh dialog: leave in a quarter of an hour, at the next hour, or compare. */
enum class RtRefreshChoice { soon, hour, compare };

/** One row of the routes list: a route of the latest calculation, or a whole saved routing. */
struct RoutingListItem
{
    /** The saved routing of a saved row; none for a row of the latest calculation. */
    std::optional<RtSavedRoute> saved;
    RtOptimizedRoute route;

    [[nodiscard]] bool isCurrent() const { return !saved; }
    /** "saved:" + the saved routing's id, or the route's own id. */
    [[nodiscard]] QString id() const;
};

/** One route the comparison charts can show. */
struct RoutingComparisonEntry
{
    QString id;
    RtOptimizedRoute route;
    QString label;
    QString sourceLabel;
};

/** Never equal: a property of a type with no equality tells on every assignment. */
struct RtNeverEqual
{
    template<typename T>
    bool operator()(const T &, const T &) const
    {
        return false;
    }
};

/** Keeps what a property of `settings` must follow; see RoutingModel::setSettings. */
struct RtPresetsEqual
{
    bool operator()(const RoutingUserPresets &a, const RoutingUserPresets &b) const { return a == b; }
};

/**
 * The routing screen's observable state, which every part of the store reads and writes: the
 * form's endpoints and passage points, the latest calculation, the saved routings shown, the
 * selection, comparison, status, map and sheet switches. Each value is an RtObservable; the
 * readers below (displayed routes, selection, routes list, comparison) read through `get()`,
 * so their readers are tracked through them. No services: pure state. Main thread only.
 */
class RoutingState
{
public:
    RoutingState() = default;
    RoutingState(const RoutingState &) = delete;
    RoutingState &operator=(const RoutingState &) = delete;

    // ---- State (each an observable property) ----
    RtObservable<RouteLocation> origin{RouteLocation{43.2941, 5.3723, QStringLiteral("Vieux-Port, Marseille")}};
    RtObservable<bool> originFollowsBoat{true};
    RtObservable<std::optional<RouteLocation>> destination;
    RtObservable<std::vector<RouteWaypoint>> waypoints;
    RtObservable<QDateTime> departure;
    RtObservable<std::optional<RoutingPickMode>> pickMode;
    RtObservable<std::vector<RtBoatPolarMetadata>> boats;
    RtObservable<std::optional<RtWeatherModelUpdates>> weatherModelUpdates;
    RtObservable<QString> recommendationRegion{QStringLiteral("france_mediterranee")};
    RtObservable<QString> recommendationScenario{QStringLiteral("coastal")};
    RtObservable<bool> recommendationsOpen{false};
    RtObservable<std::optional<RoutingResult>> result;
    RtObservable<std::optional<RoutingRequest>> currentRequest;
    RtObservable<std::optional<QString>> selectedRouteId;
    RtObservable<std::map<QString, QString>> routeNames;
    RtObservable<std::map<QString, QString>> starredRouteIds;
    RtObservable<std::vector<RtSavedRoute>> savedRoutes;
    RtObservable<std::map<QString, bool>> visibleSavedRouteIds;
    /**
     * The saved routings whose refresh the latest calculation is ("Remplace ce routage"): the
     * routes list shows the new calculation in their place until another calculation replaces it.
     */
    RtObservable<std::set<QString>> replacedSavedRouteIds;
    RtObservable<std::vector<QString>> selectedComparisonIds;
    RtObservable<bool> comparisonSelectionOpen{false};
    RtObservable<bool> loading{false};
    RtObservable<std::optional<QDateTime>> loadingStartedAt;
    RtObservable<std::optional<RoutingErrorDescription>> error;
    RtObservable<QString> modelNotice;
    RtObservable<QString> status;
    RtObservable<int> statusStamp{0};
    RtObservable<std::optional<QString>> recalculatingRouteId;
    RtObservable<std::optional<RtRefreshTarget>, RtNeverEqual> refreshTarget;
    RtObservable<bool> routingFormOpen{true};
    RtObservable<RoutingSheetTab> sheetTab{RoutingSheetTab::forecast};
    RtObservable<std::optional<RtWindyConfig>, RtNeverEqual> windyConfig;
    RtObservable<std::optional<RtOfflineRoutingStatus>> offlineStatus;
    RtObservable<bool> showWindVectors{true};
    RtObservable<bool> showCurrentVectors{false};
    RtObservable<bool> showWeather{true};
    RtObservable<int> fitToken{0};
    RtObservable<std::optional<QString>> fitRouteId;
    RtObservable<std::optional<std::vector<double>>> savedCamera;
    RtObservable<int> playbackIndex{0};
    RtObservable<bool> playing{false};

    // ---- Shared members ----
    void setStatus(const QString &text);
    void requestMapFit();
    void requestRouteFit(const QString &id);

    // ---- Displayed routes and selection ----
    [[nodiscard]] static QString savedDisplayId(const QString &savedId, const QString &routeId);
    /** Earliest arrival first; an arrival that cannot be read counts as infinitely late. */
    [[nodiscard]] static bool byArrival(const RtOptimizedRoute &a, const RtOptimizedRoute &b);
    static void sortByArrival(std::vector<RtOptimizedRoute> &routes);
    /** "Best Match" names show the route's own model in its place. */
    [[nodiscard]] static QString displayedName(const QString &name, const RtOptimizedRoute &route);
    [[nodiscard]] std::vector<RtOptimizedRoute> visibleSavedRoutes() const;
    [[nodiscard]] std::vector<RtOptimizedRoute> displayRoutes() const;
    [[nodiscard]] std::optional<RtOptimizedRoute> selected() const;
    [[nodiscard]] std::optional<RtSavedRoute> selectedSavedRoute() const;
    void selectRoute(const QString &id);
    /** The result whose isochrones and endpoints the map draws: the latest, else the first visible saved one. */
    [[nodiscard]] const RoutingResult *displayResult() const;

    // ---- Routes list and comparison ----
    [[nodiscard]] std::vector<RoutingListItem> listItems() const;
    [[nodiscard]] bool selectedIsCurrent() const;
    [[nodiscard]] QString displayName(const RtOptimizedRoute &route) const;
    /**
     * The trace colour of a route of the list by its colour id (a current route's id, a saved
     * routing's display id) on a light or dark ground: a palette colour of its own, kept while
     * the route stays, the routes of a new calculation taking the colours others left.
     */
    [[nodiscard]] QString routeColor(const QString &colorId, bool dark) const;
    /** routeColor() of every listed route at once, by colour id: for a whole list. */
    [[nodiscard]] std::map<QString, QString> routeColors(bool dark) const;
    [[nodiscard]] std::vector<RoutingComparisonEntry> comparisonEntries() const;
    [[nodiscard]] std::vector<RoutingComparisonEntry> selectedComparisonEntries() const;
    void toggleComparison(const QString &id);

private:
    [[nodiscard]] QString savedRouteNameFor(const QString &displayId) const;

    /** The palette slot each listed route's colour id holds. */
    mutable std::map<QString, size_t> m_traceSlots;
};
