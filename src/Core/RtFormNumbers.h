#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

/**
 * The program's numbers typed in fields: how many decimals a step shows, the clamp to a range,
 * the text in the locale and the reading of what the user typed (the routing form, the
 * performance polar's table), and the percentages and angles of the read-outs. Pure: any thread.
 */
namespace RtFormNumbers {

/** Two decimals for a step below 0.1, one for a step below 1, none otherwise (a step that is not a number included). */
[[nodiscard]] int fractionDigits(double step);
/**
 * The value within [lower, upper]: the lower bound unless the value is at least that (so a
 * value that is not a number gives the lower bound), then the upper bound unless below it.
 */
[[nodiscard]] double clamped(double value, double lower, double upper);
/** The value with the step's decimals in the locale, grouped: "2,5", "1 234" in French. "—" when not finite. */
[[nodiscard]] QString text(double value, double step, const QLocale &locale = QLocale());
/**
 * What the user typed, read in the locale and rounded to the step's decimals; none for a text
 * that is not a finite number in it. Spaces and the locale's grouping are ignored. The other
 * decimal mark (a point in French, a comma in English) is read as a decimal mark only where it
 * cannot be a thousands separator: "2.5" is 2,5 in French, "1.234" is refused.
 */
[[nodiscard]] std::optional<double> parse(const QString &typed, double step, const QLocale &locale = QLocale());
/** What the user typed, read as parse() reads it but not rounded. */
[[nodiscard]] std::optional<double> read(const QString &typed, const QLocale &locale = QLocale());
/** A fraction as a whole percentage (halves away from zero), a space and "%": "85 %"; "—" when not finite. */
[[nodiscard]] QString percent(double fraction);
/** An angle's whole degrees, truncated toward zero; 0 when not finite. */
[[nodiscard]] long long wholeDegrees(double degrees);

} // namespace RtFormNumbers
