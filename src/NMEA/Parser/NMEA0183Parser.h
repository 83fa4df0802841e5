#pragma once

#include "NMEA/Model/NMEAInstant.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

class BoatDataStore;

/**
 * Turns one NMEA 0183 sentence ("$" sentences of 33 types, any talker) into updates of the
 * live boat data, every value through the per-field source arbitration. Proprietary
 * sentences and wrong checksums are refused, a sentence without checksum is taken, a
 * leading tag block is ignored. Numbers are read in the C locale, never the user's.
 * Stateless; main thread, like the store.
 */
namespace NMEA0183Parser {

/**
 * Handles one sentence received at `now`: true when it is of a handled type and its
 * handler took it (the sentence is then counted with its talker); false leaves the store
 * as it was. `source` names the connection it came by: every sentence of one connection is
 * one source for the arbitration, whatever its talker. Empty: the talker is the source.
 */
bool parse(QStringView sentence, BoatDataStore &store, NMEAInstant now, const QString &source = {});

/**
 * A decimal number as the C library reads it in the C locale (sign, exponent, hexadecimal
 * and the words for infinity and not-a-number included), after trimming spaces and tabs;
 * none when empty, when anything is left unread, or when the value is not finite.
 */
[[nodiscard]] std::optional<double> number(QStringView text);
/** A speed, depth or distance as `number` reads it: none as well when it is negative. */
[[nodiscard]] std::optional<double> magnitude(QStringView text);
/** A converted speed, depth or distance: none unless finite and not negative. */
[[nodiscard]] std::optional<double> magnitude(std::optional<double> value);
/** A whole decimal number: optional sign then digits only, no trimming; none otherwise. */
[[nodiscard]] std::optional<int> integer(QStringView text);
/** An east/west correction signed by its letter: negative for "W" in either case, as senders use both. */
[[nodiscard]] double signedEastWest(double value, QStringView letter);
/** Which coordinate a value is, for its range. */
enum class Axis { Latitude, Longitude };
/**
 * Degrees from "ddmm.mmmm" (or "dddmm.mmmm") and a hemisphere letter "N", "S", "E" or "W" in
 * either case: negative for "S" and "W"; none for any other letter (an empty one included),
 * when the minutes reach 60, or when the result lies past 90 (a latitude) or 180 (a longitude).
 */
[[nodiscard]] std::optional<double> coordinate(QStringView value, QStringView hemisphere, Axis axis);
/**
 * The UTC instant of an "hhmmss.ss" time on a "ddmmyy" date (years 80-99 are 1980-1999, else
 * 20yy); none when the day or the month is 0, the mark of a date not known yet.
 */
[[nodiscard]] std::optional<QDateTime> utcDate(QStringView time, QStringView ddmmyy);
/**
 * The UTC instant of an "hhmmss.ss" time on a day, to the nearest millisecond; out-of-range
 * parts roll over like a calendar.
 */
[[nodiscard]] std::optional<QDateTime> utcDate(QStringView time, int day, int month, int year);
/** A wind speed in knots from the unit letter: "K" km/h, "M" m/s, "S" mph, anything else knots. */
[[nodiscard]] double windSpeedToKnots(double value, QStringView unit);
/**
 * A cross-track error in nautical miles ("K": from kilometres), positive when the direction
 * to steer is "L", negative otherwise.
 */
[[nodiscard]] double signedXTE(double value, QStringView steer, QStringView unit);

} // namespace NMEA0183Parser
