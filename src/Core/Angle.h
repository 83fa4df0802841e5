#pragma once

#include <optional>
#include <span>

/**
 * Wrapping of angles in degrees, the one rule for every direction and angle in the program.
 * A value that is not finite stays not a number. Pure: no state, any thread.
 */
namespace Angle {

/** `degrees` folded into [0, 360): never 360 (a tiny negative angle is north, 0) and never −0. */
[[nodiscard]] double normalized(double degrees);
/** `degrees` folded into (−180, 180]: exactly 180 stays 180 (a wind angle dead astern). */
[[nodiscard]] double signedDegrees(double degrees);
/** The shortest signed turn from `from` to `to`, in [−180, 180): a half turn is −180. */
[[nodiscard]] double difference(double from, double to);
/** The mean direction of the angles (degrees) in [0, 360), from the sums of their sines and cosines; none for an empty list. */
[[nodiscard]] std::optional<double> circularMean(std::span<const double> degrees);

} // namespace Angle
