#include "Performance/PerfPolarMath.h"

#include <cmath>
#include <numbers>

namespace {

double perfPchipSlope(std::span<const double> xs, std::span<const double> ys, size_t i)
{
    const size_t n = xs.size();
    if (i == 0)
        return (ys[1] - ys[0]) / (xs[1] - xs[0]);
    if (i == n - 1)
        return (ys[n - 1] - ys[n - 2]) / (xs[n - 1] - xs[n - 2]);
    const double h0 = xs[i] - xs[i - 1], h1 = xs[i + 1] - xs[i];
    const double d0 = (ys[i] - ys[i - 1]) / h0, d1 = (ys[i + 1] - ys[i]) / h1;
    if (d0 * d1 <= 0)
        return 0; // a local extremum stays flat, so the curve does not overshoot
    return 3 * (h0 + h1) / ((2 * h0 + h1) / d1 + (h0 + 2 * h1) / d0);
}

/** Rows lo and hi exist and each holds one speed per angle. */
bool perfRowsSpan(std::span<const std::vector<double>> speeds, size_t lo, size_t hi, size_t angles)
{
    return hi < speeds.size() && speeds[lo].size() == angles && speeds[hi].size() == angles;
}

} // namespace

namespace {

/** The Hermite cubic of pchip() at x, its slopes given by `slope(i)`: one formula for both callers. */
template<typename Slope>
double perfHermite(std::span<const double> xs, std::span<const double> ys, double x, Slope &&slope)
{
    const size_t n = xs.size();
    if (n == 2)
        return ys[0] + (ys[1] - ys[0]) * (x - xs[0]) / (xs[1] - xs[0]);
    size_t k = n - 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (x <= xs[i + 1]) {
            k = i;
            break;
        }
    }
    const double h = xs[k + 1] - xs[k];
    const double t = (x - xs[k]) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * ys[k] + h * (t3 - 2 * t2 + t) * slope(k) + (3 * t2 - 2 * t3) * ys[k + 1]
        + h * (t3 - t2) * slope(k + 1);
}

/** One polar row as a pchip() curve with its slopes worked out once, for many evaluations. */
class PerfRowCurve
{
public:
    PerfRowCurve(std::span<const double> xs, std::span<const double> ys)
        : m_xs(xs), m_ys(ys)
    {
        if (xs.size() > 2) {
            m_slopes.reserve(xs.size());
            for (size_t i = 0; i < xs.size(); ++i)
                m_slopes.push_back(perfPchipSlope(xs, ys, i));
        }
    }

    [[nodiscard]] double at(double x) const
    {
        return perfHermite(m_xs, m_ys, x, [this](size_t i) { return m_slopes[i]; });
    }

private:
    std::span<const double> m_xs;
    std::span<const double> m_ys;
    std::vector<double> m_slopes;
};

} // namespace

double PerfMath::pchip(std::span<const double> xs, std::span<const double> ys, double x)
{
    return perfHermite(xs, ys, x, [&](size_t i) { return perfPchipSlope(xs, ys, i); });
}

PerfMath::Bracket PerfMath::bracket(std::span<const double> axis, double x)
{
    if (axis.empty() || x <= axis[0])
        return {};
    for (size_t j = 1; j < axis.size(); ++j) {
        if (x <= axis[j])
            return {j - 1, j, (x - axis[j - 1]) / (axis[j] - axis[j - 1])};
    }
    return {axis.size() - 1, axis.size() - 1, 0};
}

bool PerfMath::inDomain(const PerfPolar &polar, double tws, double twa)
{
    if (!std::isfinite(tws) || !std::isfinite(twa) || polar.tws.empty() || polar.twa.empty())
        return false;
    return polar.tws.front() <= tws && tws <= polar.tws.back() && polar.twa.front() <= twa && twa <= polar.twa.back();
}

std::optional<double> PerfMath::polarSpeed(const PerfPolar &polar, double tws, double twa)
{
    if (!inDomain(polar, tws, twa))
        return std::nullopt;
    const Bracket w = bracket(polar.tws, tws);
    const Bracket a = bracket(polar.twa, twa);
    if (!perfRowsSpan(polar.speeds, w.lower, w.upper, polar.twa.size()))
        return std::nullopt;
    const std::vector<double> &low = polar.speeds[w.lower];
    const std::vector<double> &high = polar.speeds[w.upper];
    const double r0 = (1 - a.fraction) * low[a.lower] + a.fraction * low[a.upper];
    const double r1 = (1 - a.fraction) * high[a.lower] + a.fraction * high[a.upper];
    return (1 - w.fraction) * r0 + w.fraction * r1;
}

std::optional<double> PerfMath::polarSpeedSmooth(std::span<const double> tws, std::span<const double> twa,
                                                 std::span<const std::vector<double>> speeds, double wind, double angle)
{
    if (!std::isfinite(wind) || !std::isfinite(angle) || tws.empty() || twa.size() < 2)
        return std::nullopt;
    if (wind < tws.front() || wind > tws.back() || angle < twa.front() || angle > twa.back())
        return std::nullopt;
    const Bracket w = bracket(tws, wind);
    if (!perfRowsSpan(speeds, w.lower, w.upper, twa.size()))
        return std::nullopt;
    const double a = pchip(twa, speeds[w.lower], angle);
    const double b = w.upper == w.lower ? a : pchip(twa, speeds[w.upper], angle);
    const double v = (1 - w.fraction) * a + w.fraction * b;
    return v >= 0 ? v : 0.0; // also a result that is not a number
}

std::optional<double> PerfMath::polarSpeedSmooth(const PerfPolar &polar, double tws, double twa)
{
    return polarSpeedSmooth(polar.tws, polar.twa, polar.speeds, tws, twa);
}

size_t PerfMath::nearest(std::span<const double> values, double x)
{
    size_t best = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        if (std::fabs(values[i] - x) < std::fabs(values[best] - x))
            best = i;
    }
    return best;
}

PolarTargets PerfMath::polarTargets(const PerfPolar &polar, double tws)
{
    return PolarTargetTable(polar).targets(tws);
}

PerfMath::PolarTargetTable::PolarTargetTable(const PerfPolar &polar)
    : m_polar(polar)
    , m_rows(polar.tws.size())
{
    if (polar.twa.size() < 2)
        return;
    // The polar's own angles first, then every half degree; the upwind ones (below 90°) ahead of
    // the downwind ones, each side in that order, and 90° in neither. An angle met twice gives
    // the same VMG, which never beats the first by the strict rule of targets(), so repeats need
    // no removing.
    std::vector<double> all(polar.twa.begin(), polar.twa.end());
    for (int half = 0; half <= 360; ++half)
        all.push_back(half * 0.5);
    m_angles.reserve(all.size());
    for (const bool upwind : {true, false}) {
        for (const double angle : all) {
            if (polar.twa.front() <= angle && angle <= polar.twa.back() && angle != 90 && (angle < 90) == upwind)
                m_angles.push_back(angle);
        }
        if (upwind)
            m_firstDown = m_angles.size();
    }
    m_cosines.reserve(m_angles.size());
    for (const double angle : m_angles)
        m_cosines.push_back(std::cos(angle * std::numbers::pi / 180));
}

const std::vector<double> &PerfMath::PolarTargetTable::row(size_t wi)
{
    std::vector<double> &speeds = m_rows[wi];
    if (speeds.empty() && !m_angles.empty()) {
        // The same numbers as pchip() gives, the row's slopes worked out once for all candidates.
        const PerfRowCurve curve(m_polar.twa, m_polar.speeds[wi]);
        speeds.reserve(m_angles.size());
        for (const double angle : m_angles)
            speeds.push_back(curve.at(angle));
    }
    return speeds;
}

std::optional<PolarTarget> PerfMath::PolarTargetTable::best(size_t from, size_t to, const std::vector<double> &lower,
                                                            const std::vector<double> &upper, double fraction) const
{
    std::optional<size_t> found;
    double bestSpeed = 0;
    double bestVmg = 0;
    for (size_t i = from; i < to; ++i) {
        const double speed = (1 - fraction) * lower[i] + fraction * upper[i];
        if (!(speed > 0)) // negative or NaN counts as 0, and 0 is no target
            continue;
        const double vmg = std::fabs(m_cosines[i] * speed);
        // Strictly greater: the earliest candidate with the best VMG stays.
        if (!found || vmg > bestVmg) {
            found = i;
            bestSpeed = speed;
            bestVmg = vmg;
        }
    }
    if (!found)
        return std::nullopt;
    return PolarTarget{m_angles[*found], bestSpeed, bestVmg};
}

PolarTargets PerfMath::PolarTargetTable::targets(double tws)
{
    if (!inDomain(m_polar, tws, m_polar.twa.empty() ? 0 : m_polar.twa.front()) || m_polar.twa.size() < 2)
        return {}; // a wind outside the axis: no target, never a clamped one
    const Bracket w = bracket(m_polar.tws, tws);
    if (!perfRowsSpan(m_polar.speeds, w.lower, w.upper, m_polar.twa.size()))
        return {};
    const std::vector<double> &lower = row(w.lower);
    const std::vector<double> &upper = row(w.upper);
    return {best(0, m_firstDown, lower, upper, w.fraction), best(m_firstDown, m_angles.size(), lower, upper, w.fraction)};
}

size_t qHash(const PolarTarget &value, size_t seed)
{
    return PerfCoding::hashOf(seed, value.angle, value.speed, value.vmg);
}

size_t qHash(const PolarTargets &value, size_t seed)
{
    return PerfCoding::hashOf(seed, value.up, value.down);
}
