#pragma once

#include <QtCore/QString>

/**
 * Number and day texts of the performance module. Pure functions, any thread, never failing.
 */
namespace PerfMath {

/**
 * A number in the text form that the polar exports, the analysis identifiers and the workspace
 * reader share: "NaN", "Infinity", "-Infinity"; integral values below 1e21 in magnitude as their
 * exact integer digits (negative zero as "0"); any other value as its shortest round-trip digits,
 * in plain decimals when the decimal exponent is -4 or more (0.0001, 12.5) and otherwise in
 * exponent form with a sign and at least two exponent digits (1e-05, 2.5e-07, 1e+21).
 * This is not quite ECMAScript's Number-to-String (which prints 0.00001 as "0.00001" and rounds
 * large integers to their shortest digits): other copies of the program write exactly this form
 * into exported grids and identifiers, so this form is kept.
 */
[[nodiscard]] QString js(double value);

/**
 * `value` rounded to `digits` decimals (halves away from zero, on the stored double, so 2.675
 * gives 2.67) and printed with exactly that many, "." as point, no grouping, no point when
 * `digits` is 0; a zero result never has a minus sign; non-finite values print as js() does.
 * Negative `digits` count as 0.
 */
[[nodiscard]] QString fixed(double value, int digits);

/**
 * The UTC calendar day of `ms` milliseconds since 1970-01-01 00:00 UTC as "yyyy-MM-dd", whatever
 * the machine's time zone or locale; empty for a value that is not finite or lies beyond
 * ±8.64e15 ms (the range of a calendar date).
 */
[[nodiscard]] QString utcDay(double ms);

/** The colours of the polar's wind columns, as "#rrggbb": column i is drawn in entry i mod 10. */
inline constexpr const char *windColors[10] = {"#8ba2c5", "#60a5fa", "#38bdf8", "#16b8a6", "#42b875",
                                               "#a5b843", "#dcab51", "#dd815d", "#c778ac", "#9d83d9"};

} // namespace PerfMath
