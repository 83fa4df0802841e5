#pragma once

#include <vector>

/**
 * The coastline as GMT itself reads it from the same GSHHG file (its coast and select modules,
 * through libgmt): the tests' second path to the land, sharing no code with the router's reader.
 */
namespace RouterGmtCoast {

struct Point
{
    double lon = 0;
    double lat = 0;
};

/** The full-resolution shorelines (every level) within a box, as GMT dumps them. */
[[nodiscard]] std::vector<std::vector<Point>> lines(double west, double east, double south, double north);
/** For each point, whether GMT puts it on land (or an island in a lake). */
[[nodiscard]] std::vector<bool> onLand(const std::vector<Point> &points);

} // namespace RouterGmtCoast
