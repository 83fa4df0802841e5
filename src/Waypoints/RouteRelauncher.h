#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/RouteWaypoint.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <array>
#include <optional>
#include <vector>

class APIClient;
class MapEngine;
class NavDataStore;

/**
 * The recalculation of an active route from the boat's position: the routing request (start
 * at the boat, the passage points still ahead, depart at the next whole minute, the options
 * the route was computed with or else the user's routing presets), its run through the map
 * page's "route" service with starts moved 1.5 and 3 NM towards the first target when no
 * route leaves from the boat itself, and the result turned into the new active route and a
 * saved routing of the account. Main thread only.
 */
namespace RouteRelauncher {

/** Starts tried in turn, in NM from the boat, when the router finds no feasible route. */
inline constexpr std::array<double, 3> kShiftsNm{0, 1.5, 3};
inline constexpr int kMaxSavedPoints = 1200;
inline constexpr int kMaxSavedIsochrones = 120;
inline constexpr int kMaxIsochronePoints = 100;
inline const QString kNoRouteText = QStringLiteral("Aucune route trouvée depuis la position du bateau.");
inline const QString kNoFeasibleCode = QStringLiteral("NO_FEASIBLE_ROUTE");

/** What a relaunch gives: the new route (already in navigation) and how it got there. */
struct Outcome
{
    ActiveNavigationRoute route;
    double originShiftNm = 0;
    bool savedInRouting = false;
    std::vector<QString> warnings;
};

/** What a run works with; the program passes the services engine, its client and store. */
struct Services
{
    MapEngine &engine;
    APIClient &client;
    NavDataStore &store;
};

/**
 * The routing request for `route` from `boat` (lat, lon): `routingPresets` is the object
 * under the preference "routingPresets", used only when the route has no stored settings.
 */
[[nodiscard]] JSONValue buildRequest(const ActiveNavigationRoute &route, std::pair<double, double> boat,
                                     std::optional<int> targetIndex, const QString &boatName, const QDateTime &now,
                                     const JSONValue &routingPresets);
/** {"lat", "lon", "name"} plus "kind" and "radiusNm" when the point has them. */
[[nodiscard]] JSONValue waypointObject(const RouteWaypoint &point);
/**
 * A copy of `request` whose origin moved `nm` towards the first passage point, else the
 * destination, on a local flat chart (1 NM = 1/60° of latitude); unchanged without a numeric
 * origin.
 */
[[nodiscard]] JSONValue shiftedOrigin(const JSONValue &request, double nm);
/**
 * The active route made of the chosen computed route by the navigation route builder, keeping
 * the old route's id and name; values the reply leaves out stay absent.
 */
[[nodiscard]] ActiveNavigationRoute navigationRoute(const QString &id, const QString &name, const JSONValue &request,
                                                    const JSONValue &chosen, qint64 nowMs);
/** The elements at round((count − 1) / (n − 1) × i), first and last kept; the list itself when short. */
[[nodiscard]] JSONValue::Array sampleEvenly(const JSONValue::Array &list, int n);
/** The saved copy of a computed route: no isochrones, at most kMaxSavedPoints points. */
[[nodiscard]] JSONValue compact(const JSONValue &route);

/**
 * Runs the request and replaces the route in navigation; throws EngineError (the page's, or
 * kNoRouteText for a reply without routes) or the bridge's own errors. A cancelled `cancel`
 * makes it throw CancelledError before it changes anything, wherever it stands.
 */
[[nodiscard]] QCoro::Task<Outcome> relaunch(ActiveNavigationRoute route, JSONValue request, QString savedName,
                                            Services services, CancelToken cancel = {});

} // namespace RouteRelauncher
