#pragma once

#include <QtCore/QString>

/**
 * The pieces of text every GPX file the program writes is made of: escaped element text and
 * coordinates with six decimals, whatever the locale. Pure; any thread.
 */
namespace GPXText {

/** XML escaping of &, <, >, " and ' (ampersand first), without the characters XML 1.0 forbids; nothing else changes. */
[[nodiscard]] QString escaped(const QString &text);

/** A number with exactly six decimals and a full stop, whatever the locale ("-3.000000"). */
[[nodiscard]] QString degrees(double value);

/** A longitude as the schema takes it, below 180: a value written 180.000000 becomes -180.000000, the same meridian. */
[[nodiscard]] QString longitude(double lon);

} // namespace GPXText
