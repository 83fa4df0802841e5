#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/**
 * The server's AIS picture: the position reports among the sentences relayed by vessels
 * ("ais-share"), and the SVG that shows them over a part of the map. Pure, thread-safe.
 */
namespace AISPicture {

/** One target's last known place; `course` in degrees true, none when not available. */
struct Target
{
    std::int64_t mmsi = 0;
    double lat = 0;
    double lon = 0;
    std::optional<double> course;
};

/** South, west, north, east in degrees. */
struct Bounds
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
};

/**
 * The position report of one sentence: a single-part message 1, 2, 3 (class A), 18 or 19
 * (class B) whose checksum holds and whose position is available; none for anything else.
 * The course is the heading when given, else the course over ground.
 */
[[nodiscard]] std::optional<Target> position(const std::string &sentence);

/** Bounds are usable: finite, south below north within ±90, west below east within ±180. */
[[nodiscard]] bool isValid(const Bounds &bounds);

/** Picture width in pixels; the height follows the Mercator span of the bounds. */
inline constexpr int kWidth = 1024;

/** The SVG of the targets inside `bounds`, laid out in Web Mercator as the map draws it. */
[[nodiscard]] std::string svg(const std::vector<Target> &targets, const Bounds &bounds);

} // namespace AISPicture
