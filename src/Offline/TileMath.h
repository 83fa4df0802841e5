#pragma once

#include <cstdint>

/** The Web Mercator tile column and row of a position at a zoom level. Pure, any thread. */
namespace TileMath {

/** The column of a longitude in degrees at zoom `z`: 0 to 2^z − 1, ±180° and beyond clamped. */
[[nodiscard]] std::uint64_t x(double lon, int z);
/**
 * The row of a latitude in degrees at zoom `z`, growing southwards: 0 to 2^z − 1, latitudes
 * beyond ±85.0511° (the poles) clamped to the edge rows.
 */
[[nodiscard]] std::uint64_t y(double lat, int z);

} // namespace TileMath
