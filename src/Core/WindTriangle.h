#pragma once

/**
 * The wind triangle: the apparent wind felt aboard is the true wind plus the wind of the
 * boat's own motion. Speeds in knots (any one unit will do), angles in degrees off the bow,
 * starboard positive. Pure: no state, any thread.
 */
namespace WindTriangle {

/** A wind as felt against the bow: its speed and its angle in (−180, 180]. */
struct Wind
{
    double speed = 0;
    double angle = 0;
};

/** The true wind from the apparent wind and the boat's speed through the air's frame (STW, else SOG). */
[[nodiscard]] Wind trueFromApparent(Wind apparent, double boatSpeed);
/** The apparent wind from the true wind and the boat's speed. */
[[nodiscard]] Wind apparentFromTrue(Wind trueWind, double boatSpeed);

} // namespace WindTriangle
