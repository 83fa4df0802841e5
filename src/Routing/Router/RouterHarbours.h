#pragma once

// The water about the start and the arrival: how far the coast margin may narrow there for a
// route to get out of a harbour and into one.

#include "Routing/Router/RouterGeometry.h"
#include "Routing/Router/RouterLand.h"

#include <vector>

/** A grid of cells about one harbour or two, on the plane tangent at its middle. */
struct RouterHarbourPlane
{
    double lat0 = 0; // south-west corner
    double lon0 = 0;
    double cosLat = 1;
    double cellNm = 0.02;
    int nx = 0;
    int ny = 0;

    [[nodiscard]] size_t at(int i, int j) const { return size_t(j) * size_t(nx) + size_t(i); }
    [[nodiscard]] double xNm(double lon) const { return routerNorm180(lon - lon0) * cosLat / kRouterDegPerNm; }
    [[nodiscard]] double yNm(double lat) const { return (lat - lat0) / kRouterDegPerNm; }
    [[nodiscard]] double latOf(int j) const { return lat0 + (j + 0.5) * cellNm * kRouterDegPerNm; }
    [[nodiscard]] double lonOf(int i) const { return lon0 + (i + 0.5) * cellNm * kRouterDegPerNm / cosLat; }
};


/**
 * About a harbour, and about each passage point, the coast margin narrows, to nothing at the quay and growing by
 * kGrowthPerNm a mile up to the margin asked, growthRadiusNm() miles out. Where the coast leaves
 * the way out narrower than that (a channel, the mouth of a bay), the growth is slowed for the
 * whole of that harbour's circle by what the narrowest place of its widest way out allows, so
 * the harbour is left and reached along the water the coastline leaves open. That slowed growth
 * holds only where the water is narrow: a step's end keeps a quarter of the water's width there
 * (the radius of the widest disc clear of the coast that holds the place, measured up to four
 * margins), up to the growth, so open water within the circle keeps the whole growth and a
 * channel the middle of its width. Beyond the circles the margin is whole.
 *
 * The way out is measured once per request on a grid of the water about the two harbours, at
 * most 12 miles out: each cell's distance from GSHHG's coast (drawn into the grid and measured
 * by a distance transform), then the widest way from the harbour to open water (a cell as far
 * from the coast as the margin), to the circle's edge or to the other harbour, and where that
 * way narrows, the water's width cell by cell (levels of distance transforms). Pure; any thread.
 */
class RouterHarbours
{
public:
    /** What the margin grows by per mile from a harbour. */
    static constexpr double kGrowthPerNm = 0.1;

    /**
     * The harbours `from` and `to` and the points `passages` passes by, with the margin
     * `marginNm` asked, over `land`; with no land or no margin the margin never narrows for the
     * water.
     */
    RouterHarbours(const RouterLand *land, RouterLandPoint from, RouterLandPoint to, double marginNm,
                   const std::vector<RouterLandPoint> &passages = {});
    ~RouterHarbours();
    RouterHarbours(const RouterHarbours &) = delete;
    RouterHarbours &operator=(const RouterHarbours &) = delete;

    /**
     * The least radius of a harbour's circle, whatever the margin: with a small margin, or none
     * (the check of whether a refusal is the margin's), a harbour up a river is still left and
     * reached with the short steps its circle allows.
     */
    static constexpr double kCircleFloorNm = 5;

    /** How far from a harbour the margin narrows: where its growth reaches the margin asked. */
    [[nodiscard]] double growthRadiusNm() const { return m_radiusNm; }
    /**
     * How far from a harbour its circle reaches, where steps may shorten further and a leg
     * stalled short of it is searched on: the growth's radius, never under kCircleFloorNm.
     */
    [[nodiscard]] double circleRadiusNm() const { return m_circleNm; }
    /**
     * The margin a step keeps that leaves from `from` or arrives at `to`, by the nearer harbour's
     * rule, and by a passage point's at either end.
     */
    [[nodiscard]] double marginNm(double fromLat, double fromLon, double toLat, double toLon) const;
    /**
     * marginNm() in two parts, for the many steps from one point: what the step's start allows
     * (the margin asked, the start's rule and the passage points'), then that with its end's.
     */
    [[nodiscard]] double marginFromNm(double lat, double lon) const;
    [[nodiscard]] double marginToNm(double fromMarginNm, double lat, double lon) const;
    /** Whether a position lies within a harbour's or a passage point's circle (circleRadiusNm()), where steps may shorten further. */
    [[nodiscard]] bool nearHarbour(double lat, double lon) const;
    /** The share of the growth each harbour keeps, 1 where its way out is wide enough (for the tests). */
    [[nodiscard]] double fromShare() const { return m_share[0]; }
    [[nodiscard]] double toShare() const { return m_share[1]; }

private:
    /** How wide the water is about a narrowed harbour, cell by cell. */
    struct Widths
    {
        RouterHarbourPlane plane;
        std::vector<float> widthNm;
    };

    [[nodiscard]] double harbourMargin(size_t which, double lat, double lon) const;
    /** How wide the water is at a place by the grid `grid`, 0 off it. */
    [[nodiscard]] static double widthNm(const Widths &grid, double lat, double lon);

    double m_marginNm = 0;
    double m_radiusNm = 0;
    double m_circleNm = 0;
    /** The start, the arrival, then the passage points. */
    std::vector<RouterLandPoint> m_harbour;
    std::vector<double> m_share;
    /** For each, the grid of its water's width where its margin narrows for its way out, or -1. */
    std::vector<int> m_widthsOf;
    std::vector<Widths> m_widths;
    /** For each, the difference of longitude beyond which a point lies outside its circle (circleRadiusNm()). */
    std::vector<double> m_lonReachDeg;
};
