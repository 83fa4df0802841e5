#include "Offline/TileMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/** ⌊value⌋ held to 0 … n − 1 as a count; a NaN gives 0. */
std::uint64_t clampedIndex(double value, double n)
{
    const double floored = std::floor(value);
    if (!(floored > 0)) // also NaN
        return 0;
    return std::uint64_t(std::min(floored, n - 1));
}

double tilesAcross(int z)
{
    return std::ldexp(1.0, std::clamp(z, 0, 62));
}

} // namespace

std::uint64_t TileMath::x(double lon, int z)
{
    const double n = tilesAcross(z);
    return clampedIndex((lon + 180) / 360 * n, n);
}

std::uint64_t TileMath::y(double lat, int z)
{
    constexpr double kMercatorLimit = 85.0511;
    const double n = tilesAcross(z);
    const double phi = std::clamp(lat, -kMercatorLimit, kMercatorLimit) * std::numbers::pi / 180;
    return clampedIndex(n * ((1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) * 0.5), n);
}
