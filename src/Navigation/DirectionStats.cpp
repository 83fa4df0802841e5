#include "Navigation/DirectionStats.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DirectionStats {

namespace {

double normalisedDegrees(double degrees)
{
    const double reduced = std::fmod(degrees, 360.0);
    if (reduced >= 0)
        return reduced + 0.0; // + 0.0 turns −0 into 0
    // A tiny negative angle plus 360 rounds to 360 itself.
    return reduced + 360 < 360 ? reduced + 360 : 0;
}

} // namespace

std::optional<Summary> summary(const std::vector<double> &degrees)
{
    std::vector<double> angles;
    double east = 0;
    double north = 0;
    for (const double value : degrees) {
        if (!std::isfinite(value))
            continue;
        const double angle = normalisedDegrees(value);
        angles.push_back(angle);
        const double radians = angle * std::numbers::pi / 180;
        east += std::sin(radians);
        north += std::cos(radians);
    }
    if (angles.empty())
        return std::nullopt;
    std::sort(angles.begin(), angles.end());

    // The arc holding every direction leaves out the widest gap between neighbours.
    size_t widestAfter = angles.size() - 1;
    double widest = angles.front() + 360 - angles.back();
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        if (angles[i + 1] - angles[i] > widest) {
            widest = angles[i + 1] - angles[i];
            widestAfter = i;
        }
    }
    Summary result;
    result.max = angles[widestAfter];
    result.min = angles[(widestAfter + 1) % angles.size()];

    // Relative to the count, so that many directions cancelling out by rounding count as none.
    const double length = std::hypot(east, north) / double(angles.size());
    if (length > 1e-9)
        result.mean = normalisedDegrees(std::atan2(east, north) * 180 / std::numbers::pi);
    return result;
}

} // namespace DirectionStats
