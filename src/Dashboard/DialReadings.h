#pragma once

#include <QtCore/QString>

#include <optional>

/**
 * The figures and words of the round instruments: wind sides, angle texts, angles relative to
 * the boat and three-digit directions. A value that is missing or not finite reads as "—" and
 * places nothing; every angle is brought into its range before it is rounded to a whole
 * number. Pure: no state, any thread.
 */
namespace DialReadings {

/** The side the wind comes from. */
enum class WindSide { none, port, starboard };

/** `value` when it is a finite number, else none. */
[[nodiscard]] std::optional<double> finite(std::optional<double> value);

/**
 * The side of a wind angle brought into [−180, 180): none when missing, not finite or within
 * half a degree of the bow or of the stern; negative angles are to port.
 */
[[nodiscard]] WindSide windSide(std::optional<double> angle);
/** "TRIB", "BÂB", or an empty text for no side. */
[[nodiscard]] QString sideWord(WindSide side);

/**
 * The angle of the wind as the dial writes it: `angleLabel` and " —" when missing or not
 * finite ("TWA —"), else its whole magnitude, "°" and the side word ("42° TRIB", "0°").
 */
[[nodiscard]] QString windAngleText(std::optional<double> angle, const QString &angleLabel);

/** `direction` seen from the boat pointing at `reference`, in [−180, 180); none when either is missing or not finite. */
[[nodiscard]] std::optional<double> relativeAngle(std::optional<double> direction, std::optional<double> reference);

/** A direction as three digits and a degree sign, "000°" to "359°"; "—" when missing or not finite. */
[[nodiscard]] QString three(std::optional<double> degrees);

} // namespace DialReadings
