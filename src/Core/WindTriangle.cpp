#include "Core/WindTriangle.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kWindRadiansPerDegree = std::numbers::pi / 180;

/** The wind whose components along the bow and to starboard are x and y. */
WindTriangle::Wind windOf(double x, double y)
{
    const double angle = std::atan2(y, x) / kWindRadiansPerDegree;
    return {std::hypot(x, y), angle == -180 ? 180 : angle}; // dead astern is +180
}

} // namespace

WindTriangle::Wind WindTriangle::trueFromApparent(Wind apparent, double boatSpeed)
{
    const double a = apparent.angle * kWindRadiansPerDegree;
    return windOf(apparent.speed * std::cos(a) - boatSpeed, apparent.speed * std::sin(a));
}

WindTriangle::Wind WindTriangle::apparentFromTrue(Wind trueWind, double boatSpeed)
{
    const double a = trueWind.angle * kWindRadiansPerDegree;
    return windOf(trueWind.speed * std::cos(a) + boatSpeed, trueWind.speed * std::sin(a));
}
