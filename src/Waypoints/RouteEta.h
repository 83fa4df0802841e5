#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QStringView>

#include <optional>

/**
 * The planned times of route points: internet date-times ("2024-05-01T12:00:00Z",
 * "2024-05-01T14:00:00.250+02:00"), with or without fractional seconds. Pure: any thread.
 */
namespace RouteEta {

/**
 * Seconds since 1970-01-01 UTC of a full date, time and zone offset ("T" and "Z" in either
 * case); none for any other text, an impossible date or time, or a second of 60.
 */
[[nodiscard]] std::optional<double> seconds(QStringView text);

/** Seconds since 1970 of a valid date-time (to the millisecond); none for an invalid one. */
[[nodiscard]] std::optional<double> seconds(const QDateTime &date);

/** The UTC date-time of seconds since 1970, to the nearest millisecond; invalid past 64-bit milliseconds. */
[[nodiscard]] QDateTime date(double seconds);

} // namespace RouteEta
