/*
 * Measures a boat's position against a route and its timetable. compute() projects the boat onto
 * the nearest leg, interpolates the planned time at that foot and compares it with the clock; the
 * distance left is the rest of that leg plus the legs after it. Route points and parsed ETAs share
 * their indices, so the leg number of the foot addresses both. formatDelay() and arrivalDelayMin()
 * work on the finished figures.
 */
#include "Waypoints/RouteProgress.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Navigation/NavMath.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/RouteEta.h"

#include <QtCore/QCoreApplication>

#include <cmath>
#include <numbers>

namespace {

// Leg `k` runs from route point k to k + 1, and `fraction` goes from 0 at its start to 1 at its
// end. The infinite default distance lets any finite candidate replace it.
struct ProgressFoot
{
    size_t leg = 0;
    double fraction = 0;
    NavPoint point;
    double distanceNm = std::numeric_limits<double>::infinity();
};

/**
 * The point of one leg nearest to the boat along great circles: the foot of the perpendicular
 * when it falls inside the leg, else the nearer end. An end at least as near as the foot (a
 * boat on a route point, give or take rounding) is taken as it stands, so that a boat on a
 * route point ties exactly with the next leg's start.
 */
ProgressFoot progressLegFoot(size_t k, NavPoint a, NavPoint b, NavPoint boat)
{
    const double fromStart = NavMath::distanceNm(boat, a).value_or(std::numeric_limits<double>::infinity());
    const auto leg = NavMath::rangeAndBearing(a, b);
    const auto offsets = NavMath::trackOffsets(a, b, boat);
    // A leg without length, failed geometry and a boat not yet past the start all resolve to the
    // start point. This also keeps the division further down away from zero.
    if (!leg || !offsets || !(leg->distanceNm > 0) || !(offsets->alongTrackNm > 0))
        return {k, 0, a, fromStart};
    const double fromEnd = NavMath::distanceNm(boat, b).value_or(std::numeric_limits<double>::infinity());
    const double off = std::abs(offsets->crossTrackNm);
    if (offsets->alongTrackNm >= leg->distanceNm || fromEnd <= off)
        return {k, 1, b, fromEnd};
    if (fromStart <= off)
        return {k, 0, a, fromStart};
    const NavPoint foot = NavMath::destination(a, leg->bearing, offsets->alongTrackNm).value_or(a);
    // A foot 4 nm along a 10 nm leg has the fraction 0.4, and its distance is the unsigned
    // cross-track offset.
    return {k, offsets->alongTrackNm / leg->distanceNm, foot, off};
}

/** The nearest point of the route line to the boat; the first of equally near legs wins. */
ProgressFoot progressNearestFoot(const std::vector<NavigationRouteWaypoint> &waypoints, NavPoint boat)
{
    ProgressFoot best;
    for (size_t k = 0; k + 1 < waypoints.size(); ++k) {
        const ProgressFoot here =
            progressLegFoot(k, NavGeo::position(waypoints[k]), NavGeo::position(waypoints[k + 1]), boat);
        // The strict comparison places a boat lying exactly on an inner route point at the end of
        // the earlier leg, with fraction 1; compute() relies on that to move on to the next point.
        if (here.distanceNm < best.distanceNm)
            best = here;
    }
    return best;
}


} // namespace

std::optional<RouteProgress> RouteProgress::compute(const std::vector<NavigationRouteWaypoint> &waypoints,
                                                    NavPoint boat, std::optional<double> sogKn, const QDateTime &now)
{
    const auto nowSeconds = RouteEta::seconds(now);
    if (waypoints.empty() || !nowSeconds || !boat.isUsable() || !NavGeo::hasUsablePositions(waypoints))
        return std::nullopt;
    std::vector<double> etas;
    etas.reserve(waypoints.size());
    for (const NavigationRouteWaypoint &waypoint : waypoints) {
        const auto eta = RouteEta::seconds(waypoint.eta);
        if (!eta)
            return std::nullopt;
        etas.push_back(*eta);
    }
    const size_t n = waypoints.size();
    RouteProgress progress;
    double plannedAtBoat = etas[0];
    // A single point has no leg to project onto, so both distances are the direct distance to it
    // and `nextIndex` stays 0.
    if (n == 1) {
        progress.crossTrackNm = NavMath::distanceNm(boat, NavGeo::position(waypoints[0])).value_or(0);
        progress.remainingNm = progress.crossTrackNm;
    } else {
        const ProgressFoot foot = progressNearestFoot(waypoints, boat);
        progress.crossTrackNm = foot.distanceNm;
        double remaining = NavMath::distanceNm(foot.point, NavGeo::position(waypoints[foot.leg + 1])).value_or(0);
        for (size_t k = foot.leg + 1; k + 1 < n; ++k)
            remaining += NavMath::distanceNm(NavGeo::position(waypoints[k]), NavGeo::position(waypoints[k + 1]))
                             .value_or(0);
        progress.remainingNm = remaining;
        // With ETAs 3600 and 7200 and a fraction of 0.25, the planned time is 3600 + 900 = 4500.
        plannedAtBoat = etas[foot.leg] + foot.fraction * (etas[foot.leg + 1] - etas[foot.leg]);
        const size_t next = std::min(foot.leg + 1, n - 1);
        // A foot at the end of its leg counts that point as reached: with four points, leg 1 at
        // fraction 1 gives index 3 instead of 2. On the last leg the index stays at the last
        // point.
        progress.nextIndex = int(foot.fraction >= 1 ? std::min(next + 1, n - 1) : next);
    }
    progress.plannedAtBoat = RouteEta::date(plannedAtBoat);
    progress.delayMin = (*nowSeconds - plannedAtBoat) / 60;
    progress.plannedArrival = RouteEta::date(etas[n - 1]);
    // The minimum speed also rules out a division by zero. With 6 nm left at 4 kn, the arrival is
    // 5400 seconds from now.
    if (sogKn && std::isfinite(*sogKn) && *sogKn >= kArrivalSogKn)
        progress.arrivalAtSog = RouteEta::date(*nowSeconds + progress.remainingNm / *sogKn * 3600);
    return progress;
}

RouteProgress::Delay RouteProgress::formatDelay(double delayMin)
{
    if (!std::isfinite(delayMin))
        return {QStringLiteral("—"), std::nullopt};
    // Rounding comes before the comparison, so the test and the text agree: 4.4 minutes is on
    // time, 4.6 is shown as 5.
    const double minutes = std::round(std::abs(delayMin));
    if (minutes <= kOnTimeMin)
        return {QCoreApplication::translate("RouteProgress", "dans les temps"), std::nullopt};
    const QString text = Fmt::duration(minutes * 60, Fmt::DurationStyle::Minutes);
    if (delayMin > 0)
        return {QCoreApplication::translate("RouteProgress", "%1 de retard").arg(text), true};
    return {QCoreApplication::translate("RouteProgress", "%1 d’avance").arg(text), false};
}

double RouteProgress::arrivalDelayMin() const
{
    // An extrapolated date can be present and yet invalid when it lies past the range of
    // RouteEta::date(), hence the extra test.
    if (arrivalAtSog && arrivalAtSog->isValid() && plannedArrival.isValid())
        return double(plannedArrival.msecsTo(*arrivalAtSog)) / 60'000.0;
    return delayMin;
}
