#pragma once

#include "Maintenance/MaintMoney.h"

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

/**
 * The texts the maintenance views make of money, numbers and days, in the user's current
 * locale (its separators, grouping and currency placement) and time zone, and the reading
 * of typed numbers. The program's one money formatter: euros. Main thread.
 */
namespace MaintFormat {

/**
 * Euros as the locale writes a currency: no decimals from 1,000 on, exactly two below (negative
 * amounts included), halves to even as a currency formatter rounds; "<number> €" when the
 * value is not finite.
 */
[[nodiscard]] QString euro(double value, const QLocale &locale = QLocale());
/** An amount as `euro` writes it, rounded on its exact cents: 5 698,50 € reads "5 698 €", 5 699,50 € "5 700 €". */
[[nodiscard]] QString euro(MaintMoney amount, const QLocale &locale = QLocale());
/** Whole euros, halves away from zero: "3 €" for 2.5, "-3 €" for −2.5. */
[[nodiscard]] QString euroWhole(double value, const QLocale &locale = QLocale());
/** An amount in whole euros, halves away from zero on its exact cents. */
[[nodiscard]] QString euroWhole(MaintMoney amount, const QLocale &locale = QLocale());
/** A decimal number with at most `digits` decimals (halves to even), trailing zeros dropped, grouped as the locale groups. */
[[nodiscard]] QString number(double value, int digits, const QLocale &locale = QLocale());
/**
 * The text of an editable number field: empty for none, the integer for a whole value within
 * 64 bits ("12"), else the shortest decimal that reads back the same, with a point ("12.5").
 */
[[nodiscard]] QString field(std::optional<double> value);
/**
 * A typed number: spaces and tabs trimmed, "," read as ".", the whole text a decimal number
 * in the C form (sign, digits, fraction, exponent); none when empty, not wholly a number,
 * infinite or not a number. Grouped digits ("1 234,5") do not read.
 */
[[nodiscard]] std::optional<double> parse(const QString &text);
/** A day text as the two-digit day, the abbreviated month and the year ("05 mars 2025"); a text that is not a day unchanged. */
[[nodiscard]] QString shortDate(const QString &day);

} // namespace MaintFormat
