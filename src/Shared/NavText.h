#pragma once

#include <QtCore/QString>

#include <cstddef>
#include <optional>

/** Text and number helpers shared by the navigation records. Pure: no state, any thread. */
namespace NavText {
/** True when the two texts are canonically equivalent (precomposed equals decomposed). */
[[nodiscard]] bool same(const QString &a, const QString &b);
[[nodiscard]] bool same(const std::optional<QString> &a, const std::optional<QString> &b);
/** A hash that agrees with same(): canonically equivalent texts hash alike. */
[[nodiscard]] size_t hash(const QString &text, size_t seed = 0);
/** A hash of a number that agrees with numeric equality (0 and -0 hash alike). */
[[nodiscard]] size_t hashNumber(double value, size_t seed = 0);
/** Hashes of optional values: an absent value hashes apart from every present one. */
[[nodiscard]] size_t hash(const std::optional<QString> &text, size_t seed = 0);
[[nodiscard]] size_t hashNumber(std::optional<double> value, size_t seed = 0);

/** The first `count` user-perceived characters (grapheme clusters) of `text`. */
[[nodiscard]] QString left(const QString &text, qsizetype count);
/** `text` without leading and trailing spaces (no-break ones included) and tabs; line breaks stay. */
[[nodiscard]] QString trimmedSpaces(const QString &text);
/** `text` without leading and trailing white space and line breaks, cut to `count` characters. */
[[nodiscard]] QString trimmedLeft(const QString &text, qsizetype count);

/** True when both are finite, |lat| <= maxLat and |lon| <= 180 (bounds inclusive). */
[[nodiscard]] bool isPosition(double lat, double lon, double maxLat = 90);

/**
 * A stored time from a JSON number: truncated toward zero; 0 when the number is not
 * finite or does not fit a signed 64-bit integer.
 */
[[nodiscard]] qint64 truncatedTime(double value);
} // namespace NavText
