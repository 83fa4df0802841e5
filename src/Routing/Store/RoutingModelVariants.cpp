/*
 * Recalculates the selected route after a pivot is added or a passage point is moved. Both entries
 * copy the passage points from the saved route's request, else from the current request, else from
 * the form, change the copy and pass it to recalculateSelected(). That method builds a request
 * around the route's own profile and weather model, runs it and reports through the status text.
 * Without a selected route or a destination a pivot is dropped, whereas a move still edits the
 * form's list.
 */
#include "Routing/Store/RoutingModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <cmath>
#include <limits>

namespace {

QString variantText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

/** "lat, lon" with four decimals and a point, latitude first. */
QString coordinateName(double lat, double lon)
{
    return QString::asprintf("%.4f, %.4f", lat, lon);
}

/** The index of the route point nearest the position in plain degrees; the first wins a tie, 0 without points. */
int alongRoute(const RtOptimizedRoute &route, double lat, double lon)
{
    int nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < int(route.points.size()); ++i) {
        const RtRoutePoint &point = route.points[size_t(i)];
        // Longitude is not scaled by latitude, so this only ranks points and is no distance. A NaN
        // never compares as smaller, so such a point is passed over.
        const double distance = std::hypot(point.lat - lat, point.lon - lon);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace

QCoro::Task<> RoutingModel::recalculateSelected(std::vector<RouteWaypoint> points, QString start, QString done,
                                                QString failed)
{
    const std::optional<RtOptimizedRoute> old = selected();
    if (!old || !destination.peek())
        co_return;
    // Marks the route as being recalculated until the run ends, whatever its ending, a superseded
    // one included.
    recalculatingRouteId.set(old->id);
    setStatus(start);
    const std::optional<RtSavedRoute> saved = selectedSavedRoute();
    const std::optional<RoutingRequest> source = saved ? std::optional(saved->request) : currentRequest.peek();
    waypoints.set(points);

    // The old route's model comes first, so moving a point does not also change the weather
    // source. The form's choice counts only when neither route nor request gives a model.
    QString model;
    if (old->weatherModel)
        model = *old->weatherModel;
    else if (source)
        model = source->options.weatherModel;
    else if (!settings().selectedWeatherModels.empty())
        model = settings().selectedWeatherModels.front();
    else
        model = QStringLiteral("ecmwf_ifs");

    const QDateTime now = m_services.clock.now();
    // A departure that cannot be read counts as now. At 14:20 a departure of 13:30 is kept, while
    // one of 13:10 is replaced by nextHour().
    QDateTime when = RtISO8601::date(source ? source->departure : old->departure).value_or(now);
    // a departure up to an hour gone still holds; an older one moves to the next hour
    if (when < now.addSecs(-3600))
        when = RoutingDeparture::nextHour(now);

    std::vector<RoutingExclusionZone> zones = zonesForRouting();
    RoutingRequest request;
    if (source) {
        // A known request is copied whole, so its boat, options and constraints hold even if the
        // form has changed since. Only the fields set after this branch are replaced, among them
        // the zones, which come from the present state.
        request = *source;
    } else {
        request.origin = origin.peek();
        request.destination = *destination.peek();
        request.boat = settings().boat;
        request.efficiency = settings().efficiency;
        request.options = currentOptions(model);
        request.constraints = currentConstraints();
    }
    request.waypoints = points.empty() ? std::nullopt : std::optional(points);
    // `waypoints` now carries all the passage points; a single `waypoint` left from the copied
    // request would stand beside them.
    request.waypoint = std::nullopt;
    request.exclusionZones = zones.empty() ? std::nullopt : std::optional(std::move(zones));
    request.departure = RtISO8601::string(when);
    request.profiles = {old->profile};
    request.options.weatherModel = model;
    // The form shows the departure really used, which may have been moved above.
    departure.set(when);

    // The run can outlast the store, so no member may be touched after the wait before this
    // pointer is checked.
    const QPointer<RoutingModel> self(this);
    std::vector<QString> models(1, model);
    const RunEnd end = co_await runCalculation(std::move(request), std::move(models), displayName(*old), true, false);
    if (!self)
        co_return;
    // overtaken by a calculation from the form: nothing failed, that run says how it ends
    if (end != RunEnd::superseded)
        setStatus(end == RunEnd::done ? done : failed);
    recalculatingRouteId.set(std::nullopt);
}

QCoro::Task<> RoutingModel::addPivot(double lat, double lon)
{
    const std::optional<RtOptimizedRoute> route = selected();
    if (!route || !destination.peek())
        co_return;
    // a pivot beside a running calculation would supersede it and leave its status behind
    if (loading.peek()) {
        setStatus(kBusyText);
        co_return;
    }
    const RouteWaypoint pivot{lat, lon, coordinateName(lat, lon), QStringLiteral("hard"), std::nullopt};
    const std::optional<RtSavedRoute> saved = selectedSavedRoute();
    std::vector<RouteWaypoint> points = saved ? saved->request.passagePoints()
                                      : currentRequest.peek() ? currentRequest.peek()->passagePoints()
                                                              : waypoints.peek();
    // a ninth point would have to drop one of the user's, or the pivot itself
    if (int(points.size()) >= kMaxPickedWaypoints) {
        setStatus(kTooManyPassagePointsText);
        co_return;
    }
    // The pivot goes after the points that lie no farther along the route. With points nearest to
    // route indexes 2, 5 and 8 and a pivot nearest to 5, two are counted and the pivot becomes the
    // third of four. A point sharing the pivot's index stays before it.
    const int at = alongRoute(*route, lat, lon);
    size_t index = 0;
    for (const RouteWaypoint &point : points)
        if (alongRoute(*route, point.lat, point.lon) <= at)
            ++index;
    points.insert(points.begin() + qsizetype(index), pivot);
    co_await recalculateSelected(std::move(points), variantText("Ajout du pivot · recalcul en cours…"),
                                 variantText("Routage recalculé avec le point de pivot"),
                                 variantText("Échec du recalcul avec le point de pivot"));
}

void RoutingModel::movePassagePoint(int index, const RouteWaypoint &moved)
{
    // While a calculation runs, or with nothing to recalculate, only the form's list changes and
    // no new run is started.
    if (!selected() || !destination.peek() || loading.peek()) {
        changeWaypoint(index, moved);
        return;
    }
    const std::optional<RtSavedRoute> saved = selectedSavedRoute();
    std::vector<RouteWaypoint> points = saved ? saved->request.passagePoints()
                                      : currentRequest.peek() ? currentRequest.peek()->passagePoints()
                                                              : waypoints.peek();
    // The request's list can differ in length from the form's, so an index that does not fit here
    // is tried on the form, which checks its own range.
    if (index < 0 || index >= int(points.size())) {
        changeWaypoint(index, moved);
        return;
    }
    points[size_t(index)] = moved;
    // The method returns at once; the run goes on by itself and reports its end through the
    // status.
    Async::spawn(recalculateSelected(std::move(points), variantText("Point déplacé · recalcul en cours…"),
                                     variantText("Routage recalculé avec le point déplacé"),
                                     variantText("Échec du recalcul avec le point déplacé")));
}

void RoutingModel::changeWaypoint(int index, const RouteWaypoint &point)
{
    if (index < 0 || index >= int(waypoints.peek().size()))
        return;
    waypoints.edit([index, &point](std::vector<RouteWaypoint> &points) { points[size_t(index)] = point; });
    // The result was computed for the old points. An index out of range returns earlier and leaves
    // it in place.
    result.set(std::nullopt);
}
