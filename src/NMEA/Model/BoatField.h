#pragma once

#include "NMEA/Model/NMEADataKind.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>

/**
 * The 32 live boat-data fields. Each belongs to the data kind whose freshness it feeds and
 * has an age past which its value is stale (15, 30 or 180 s). The raw value is the case
 * name as in "headingMagnetic".
 */
enum class BoatField : quint8 {
    Position, GPSQuality, FixMode, Altitude, GPSTime,
    SOG, COG, STW,
    HeadingMagnetic, HeadingTrue, Variation,
    AWA, AWS, TWA, TWS, TWD,
    Depth, WaterTemp, AirTemp, Pressure, Humidity,
    Rudder, Roll, Pitch, RateOfTurn,
    RPM, BatteryVolts, FuelLevel,
    LogTotal, LogTrip,
    CrossTrack, Waypoint,
};

namespace BoatFields {
inline constexpr size_t kCount = 32;

/** Every field, in declaration order. */
[[nodiscard]] const std::array<BoatField, kCount> &all();
/** The case name: "position", "gpsQuality", "fixMode", ... "waypoint". */
[[nodiscard]] QString rawValue(BoatField field);
/** The field of an exact raw value (case-sensitive); none for any other text. */
[[nodiscard]] std::optional<BoatField> fromRaw(QStringView raw);
/** The data kind whose freshness the field feeds. */
[[nodiscard]] NMEADataKind kind(BoatField field);
/** Seconds past which the field's value counts as stale: 15, 30 or 180. */
[[nodiscard]] double staleAfter(BoatField field);
/** The position of `field` in all(), for tables indexed by field. */
[[nodiscard]] constexpr size_t index(BoatField field) { return size_t(field); }
} // namespace BoatFields
