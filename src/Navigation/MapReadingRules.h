#pragma once

#include "Navigation/MapReading.h"

#include <QtCore/QString>

/** The limits and sizes shared by the map readings store and its views. Pure: no state. */
namespace MapReadingRules {

/** Readings kept per orientation. */
inline constexpr int kMaxReadings = 24;
inline constexpr int kMaxIdLength = 40;
inline constexpr double kMinSize = 16;
inline constexpr double kMaxSize = 120;
inline constexpr double kNewSize = 36;
/** The smallest type size a reading is drawn at, whatever its scale. */
inline constexpr double kMinDisplayed = 12;

/** A fraction into 0…1; below 0 and not a number give 0. */
[[nodiscard]] double clamp(double v);
/** 16 below 16 or not a number, else min(s, 120) rounded to a whole point (halves away from zero). */
[[nodiscard]] double clampSize(double s);
/** "r-" and eight lower-case hexadecimal digits of a fresh random UUID. */
[[nodiscard]] QString newId();
/** 1280 for landscape, 390 for portrait. */
[[nodiscard]] double referenceWidth(MapOrientation orientation);
/** mapWidth over the reference width; 1 when the width is not positive or not a number. */
[[nodiscard]] double scale(double mapWidth, MapOrientation orientation);
/** size × scale rounded to one decimal (halves away from zero). */
[[nodiscard]] double displayed(double size, double scale);
/**
 * The stored layout made safe to show: version 1, each list cleaned (readings without finite
 * x and y dropped, positions and sizes clamped, empty, over-long or repeated ids renewed,
 * colours other than "#rrggbb" dropped, at most 24 kept), hidden only when true.
 */
[[nodiscard]] MapReadingsLayout sanitize(const MapReadingsLayout &layout);

} // namespace MapReadingRules
