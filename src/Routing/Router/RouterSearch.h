#pragma once

// The isochrone search: the fronts of one profile's legs, from the start through the passage
// points to the arrival.

#include "Routing/Router/RouterGeometry.h"
#include "Routing/Router/RouterHarbours.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/Router/WeatherRouter.h"
#include "Routing/Wire/RtISO8601.h"

#include <cmath>
#include <vector>

/** Where a boat is at one instant, and how it came there from its parent. */
struct RouterNode
{
    double lat = 0;
    double lon = 0;
    double tMs = 0;
    int parent = -1;
    double headingDeg = 0;
    double cogDeg = 0;
    double stwKn = 0;
    double sogKn = 0;
    /** Positive with the wind on the starboard side. */
    double twaDeg = 0;
    double twsKn = 0;
    double twdFromDeg = 0;
    double gustKn = 0;
    double waveM = 0;
    double currentKn = 0;
    double currentToDeg = 0;
    /** The velocity over ground, knots east and north. */
    double u = 0;
    double v = 0;
    bool engine = false;
    bool moved = false;
    int sail = -1;
    /** 0 none, 1 tack, 2 gybe. */
    int manoeuvre = 0;
    /** Tacks and gybes from the start. */
    int manoeuvres = 0;
    /** Manoeuvre time longer than the step it began in, still to be served. */
    double owedMs = 0;
};


struct RouterLegOutcome
{
    int end = -1;
    bool arrived = false;
    bool horizon = false;
    bool limited = false;
    bool infeasible = false;
};

/** An instant as the engine writes it. */
inline QString routerTime(double tMs) { return RtISO8601::string(qint64(std::llround(tMs))); }

/** One profile's legs sailed: every point the search kept, its fronts, how the last leg ended. */
struct RouterSailing
{
    std::vector<RouterNode> nodes;
    std::vector<RtRouteIsochrone> fronts;
    RouterLegOutcome outcome;
    std::vector<RtWaypointPassage> passed;
    /**
     * Whether any point stepped on out of the coast's band, a whole interval. A sailing none of
     * whose points did stepped kRouterCoastStepMinutes from every one of them, as it would at any
     * other interval of at least that, short near the coast.
     */
    bool steppedWhole = false;
};

/**
 * The longest step, in minutes, from a point within the coast's band (kRouterCoastBandMinutes).
 * Among islets and up channels a longer step only fits shortened to where it meets the land, and
 * its points then lag behind the front's in open water, where a whole step takes them farther:
 * the search would find the way a long step happens to fit, not the quickest. Near a coast every
 * step is at most this, whatever the isochrone interval; out at sea the interval holds.
 */
inline constexpr qint64 kRouterCoastStepMinutes = 5;

/**
 * How wide, in minutes at the fastest the boat may go, the band along the coast is whose steps
 * are short (kRouterCoastStepMinutes): the reach of the planner's coarsest step, the coast margin
 * added. It is the same band whatever the interval, so a finer interval steps short wherever a
 * coarser one does and never fits its way where a coarser one steps short.
 */
inline constexpr qint64 kRouterCoastBandMinutes = 60;

/**
 * How far out, in minutes at the fastest the boat may go, the target is laid straight or on two
 * boards from a point (or the point's own step, when longer); how near the coast must lie for a
 * sector's points to be pruned as pressed against it; and, a hundredth of it, how much farther
 * out such a point must reach to be kept. All are the same at every interval: a finer one never
 * lays the target from nearer in than a coarser one, nor keeps points creeping along a shore
 * that a coarser one drops, which would crowd the sectors' best ones out.
 */
inline constexpr qint64 kRouterArrivalMinutes = 30;

/**
 * The legs in order from the start at `departureMs`, each from where the one before it ended,
 * through `passages` to the request's arrival; a leg that does not arrive ends the sailing. The
 * coast margin narrows about the start and the arrival by `harbours`. Within the coast's band
 * (kRouterCoastBandMinutes) the steps are kRouterCoastStepMinutes at most unless `shortNearCoast`
 * is false.
 */
RouterSailing routerSail(const RoutingRequest &request, const RouterContext &context, const RouterPolar &polar,
                         double motorSpeedKn, const std::vector<RouterZone> &zones, bool engineAllowed,
                         qint64 departureMs, const std::vector<RouteWaypoint> &passages, const RouterHarbours &harbours,
                         bool shortNearCoast = true);
