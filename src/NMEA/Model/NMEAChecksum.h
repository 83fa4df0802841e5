#pragma once

#include <QtCore/QStringView>

#include <optional>

/** The NMEA 0183 checksum test. Pure: no state, any thread. */
namespace NMEAChecksum {
/**
 * True when the two hexadecimal digits after the last "*" equal the XOR of the UTF-8 bytes
 * between the leading "$" or "!" and that "*"; false when they differ or the sentence is
 * malformed; none when there is no "*" at all (nothing to test). Surrounding white space
 * and line breaks are ignored, and so is anything after the two digits.
 */
[[nodiscard]] std::optional<bool> isValid(QStringView sentence);
} // namespace NMEAChecksum
