#pragma once

#include <QtCore/QString>

#include <vector>

/**
 * The wind speed colours the map page draws its weather layer with, read from the file the page
 * is built with (page/src/wind-ramp.json, embedded), so that a legend shows what the map draws.
 * Read once; main thread or any thread after the first call.
 */
namespace RtWindRamp {

struct Stop
{
    /** The speed in knots where this colour is drawn exactly (the page blends between stops). */
    double knots = 0;
    /** "#rrggbb" in the light and dark themes. */
    QString dayHex;
    /** The palette colour's name in night red ("lineStrong", "violet" …). */
    QString nightKey;
    friend bool operator==(const Stop &, const Stop &) = default;
};

/** The stops in increasing speed; empty when the embedded file cannot be read. */
[[nodiscard]] const std::vector<Stop> &stops();

} // namespace RtWindRamp
