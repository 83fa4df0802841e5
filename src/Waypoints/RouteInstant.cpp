/*
 * Computes the planned state of a route at one moment. It walks to the last point whose ETA has
 * been reached, pairs it with the next point and derives a single fraction that the blended fields
 * share. Angles and plain numbers are blended by different helpers, while the engine, sail and
 * manoeuvre come whole from one of the two points. The apparent wind is worked out last, from
 * values already blended.
 */
#include "Waypoints/RouteInstant.h"

#include "Core/Angle.h"
#include "Core/WindTriangle.h"
#include "Navigation/NavMath.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/RouteEta.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

double instantEta(const NavigationRouteWaypoint &waypoint)
{
    return RouteEta::seconds(waypoint.eta).value_or(std::numeric_limits<double>::quiet_NaN());
}

double instantAngle(double from, double to, double f)
{
    return Angle::normalized(from + f * Angle::difference(from, to));
}

// When only one end has a value, that value is used unchanged whatever `f` is; with neither, the
// result is empty.
std::optional<double> instantLinear(std::optional<double> a, std::optional<double> b, double f)
{
    if (a && b)
        return *a + f * (*b - *a);
    return a ? a : b;
}

std::optional<double> instantAngular(std::optional<double> a, std::optional<double> b, double f)
{
    if (a && b)
        return instantAngle(*a, *b, f);
    if (const auto one = a ? a : b)
        return Angle::normalized(*one);
    return std::nullopt;
}

} // namespace

std::optional<RouteInstant> RouteInstant::at(const std::vector<NavigationRouteWaypoint> &waypoints,
                                             const QDateTime &date)
{
    const auto t = RouteEta::seconds(date);
    if (waypoints.empty() || !t || !NavGeo::hasUsablePositions(waypoints))
        return std::nullopt;
    const size_t n = waypoints.size();
    // An unreadable ETA is not a number: it never compares as reached, so the walk stops there.
    size_t i = 0;
    double etaI = instantEta(waypoints[0]);
    double etaJ = etaI;
    while (i < n - 1) {
        etaJ = instantEta(waypoints[i + 1]);
        if (!(etaJ <= *t))
            break;
        ++i;
        etaI = etaJ;
    }
    const size_t j = std::min(i + 1, n - 1);
    if (j == i)
        etaJ = etaI;
    const double dt = etaJ - etaI;
    double f = 0;
    // Equal ETAs, or one that is not a number, fail this test and leave `f` at 0, which selects
    // point `a`.
    if (dt > 0) {
        // With ETAs 1000 and 1600 and a time of 1150, `f` is 150 / 600 = 0.25. A time before the
        // first ETA gives a negative fraction, set to 0 below.
        f = std::min((*t - etaI) / dt, 1.0);
        if (!(f >= 0))
            f = 0;
    }
    const NavigationRouteWaypoint &a = waypoints[i];
    const NavigationRouteWaypoint &b = waypoints[j];
    // Values that cannot be blended switch from one point to the other at the middle of the leg's
    // planned time.
    const NavigationRouteWaypoint &leg = dt > 0 && f >= 0.5 ? b : a;

    RouteInstant r;
    r.date = date;
    r.lat = a.lat + f * (b.lat - a.lat);
    r.lng = a.lng + f * Angle::difference(a.lng, b.lng);
    r.cogDeg = instantAngle(a.headingDeg, b.headingDeg, f);
    r.capDeg = instantAngular(a.capDeg, b.capDeg, f);
    r.sogKn = a.sogKn + f * (b.sogKn - a.sogKn);
    r.stwKn = instantLinear(a.stwKn, b.stwKn, f);
    r.twsKn = instantLinear(a.twsKn, b.twsKn, f);
    r.twdFromDeg = instantAngular(a.twdFromDeg, b.twdFromDeg, f);
    r.twaDeg = instantLinear(a.twaDeg, b.twaDeg, f);
    r.gustKn = instantLinear(a.gustKn, b.gustKn, f);
    r.waveM = instantLinear(a.waveM, b.waveM, f);
    r.currentKn = instantLinear(a.currentKn, b.currentKn, f);
    if (r.twsKn && r.twaDeg && r.stwKn) {
        const WindTriangle::Wind apparent = WindTriangle::apparentFromTrue({*r.twsKn, *r.twaDeg}, *r.stwKn);
        r.awaDeg = apparent.angle;
        r.awsKn = apparent.speed;
    }
    r.engine = leg.engine.value_or(false);
    r.sail = leg.sail;
    r.manoeuvre = leg.manoeuvre;
    r.detailed = r.twsKn.has_value();
    return r;
}
