#pragma once

#include "Performance/PerfModels.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

/** A VMG target: the angle (degrees), the boat speed there (kn) and the VMG (kn, never negative). */
struct PolarTarget
{
    double angle = 0;
    double speed = 0;
    double vmg = 0;

    friend bool operator==(const PolarTarget &, const PolarTarget &) = default;
};

/** The best upwind (below 90°) and downwind (above 90°) targets at one wind speed; absent when none qualifies. */
struct PolarTargets
{
    std::optional<PolarTarget> up;
    std::optional<PolarTarget> down;

    friend bool operator==(const PolarTargets &, const PolarTargets &) = default;
};

size_t qHash(const PolarTarget &value, size_t seed = 0);
size_t qHash(const PolarTargets &value, size_t seed = 0);

/**
 * Reading speeds out of a polar grid and its VMG targets. Wind and boat speeds in knots, true
 * wind angles in degrees 0–180; speeds[wi][ai] is the speed at tws[wi] and twa[ai]. Pure, any
 * thread; out-of-range or non-finite input gives an empty result, never an error.
 */
namespace PerfMath {

/** Where `x` falls on a bracketing axis: the lower and upper indices and the fraction between them. */
struct Bracket
{
    size_t lower = 0;
    size_t upper = 0;
    double fraction = 0;

    friend bool operator==(const Bracket &, const Bracket &) = default;
};

/**
 * Monotone piecewise cubic Hermite interpolation of `ys` over the strictly increasing `xs` at
 * `x`: plain secants at the ends, the weighted harmonic mean of the neighbouring secants inside
 * (0 where they differ in sign or one is 0, so a maximum of the grid is never overshot), the
 * end cubics continued outside the knots; two knots give the straight line. Needs at least two
 * knots and as many values. The KPI tiles read their polar targets through the same function.
 */
[[nodiscard]] double pchip(std::span<const double> xs, std::span<const double> ys, double x);

/**
 * `x` on an increasing, non-empty axis: (0, 0, 0) at or below the first value, (j-1, j, f) for
 * the first j with x <= axis[j] (so a grid value gives fraction 1 on the segment below it), and
 * (n-1, n-1, 0) above the last value or for NaN.
 */
[[nodiscard]] Bracket bracket(std::span<const double> axis, double x);

/** True when both are finite and within the polar's axes, bounds included. */
[[nodiscard]] bool inDomain(const PerfPolar &polar, double tws, double twa);

/** The bilinear speed (along the angle, then across the wind rows); none outside the domain or on a grid too short. */
[[nodiscard]] std::optional<double> polarSpeed(const PerfPolar &polar, double tws, double twa);

/**
 * The smooth speed of the analysis: pchip() along the angle in the two wind rows around `wind`,
 * linear between them, a negative (or NaN) result taken as 0. None outside the axes (nothing is
 * clamped), for non-finite input, fewer than two angles, or rows that do not span the angle axis.
 * Over the axes and rows themselves, so that no caller copies its grid into another type.
 */
[[nodiscard]] std::optional<double> polarSpeedSmooth(std::span<const double> tws, std::span<const double> twa,
                                                     std::span<const std::vector<double>> speeds, double wind,
                                                     double angle);
[[nodiscard]] std::optional<double> polarSpeedSmooth(const PerfPolar &polar, double tws, double twa);

/** The index of the value closest to `x` (the lower one on a tie); 0 for an empty list. */
[[nodiscard]] size_t nearest(std::span<const double> values, double x);

/**
 * The best VMG angles at `tws`, over the polar's own angles and then every half degree from 0
 * to 180 within the angle axis, with smooth speeds; the first candidate with the best VMG wins
 * and 90° belongs to neither side. A wind outside the polar's wind axis gives both absent.
 */
[[nodiscard]] PolarTargets polarTargets(const PerfPolar &polar, double tws);

/**
 * polarTargets() of one polar at many wind speeds: the candidate angles, and each wind row's
 * smooth speeds at them (on the row's first use), are worked out once, so a lookup is one pass
 * of sums over the candidates. Gives exactly what polarTargets() gives. Keeps a reference to
 * `polar`, which must outlive it; not for two threads at once.
 */
class PolarTargetTable
{
public:
    explicit PolarTargetTable(const PerfPolar &polar);

    [[nodiscard]] PolarTargets targets(double tws);

private:
    [[nodiscard]] const std::vector<double> &row(size_t wi);
    /** The best VMG among the candidates [from, to) at the wind `fraction` between two rows. */
    [[nodiscard]] std::optional<PolarTarget> best(size_t from, size_t to, const std::vector<double> &lower,
                                                  const std::vector<double> &upper, double fraction) const;

    const PerfPolar &m_polar;
    std::vector<double> m_angles; // within the angle axis: the upwind candidates, then from m_firstDown the downwind ones
    size_t m_firstDown = 0;
    std::vector<double> m_cosines;
    std::vector<std::vector<double>> m_rows; // the speeds at m_angles; empty until first used
};

} // namespace PerfMath
