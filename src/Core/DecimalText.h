#pragma once

#include <QtCore/QStringView>

#include <optional>

/** Numbers as people type them in a form field. Pure, any thread. */
namespace DecimalText {

/**
 * The whole text as one decimal number in the C form (sign, digits, fraction, exponent), a comma
 * read as the decimal point; none when empty, when anything else remains (spaces, a grouped
 * "1 234,5", a unit), or when it is infinite or not a number.
 */
[[nodiscard]] std::optional<double> read(QStringView text);

} // namespace DecimalText
