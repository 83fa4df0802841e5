#pragma once

#include <QtCore/QString>

/** The arithmetic and texts of the thin progress bar. Pure: any thread. */
namespace PLProgress {

/** `value` held to 0…1: NaN, infinities and negatives give 0, values above 1 give 1. */
[[nodiscard]] double clampedUnit(double value);

/**
 * What assistive technology reads for `value`: "—" when it is not finite, else the
 * whole percentage in French notation, not clamped ("130 %" for 1.3, with a no-break space).
 */
[[nodiscard]] QString accessibleValue(double value);

} // namespace PLProgress
