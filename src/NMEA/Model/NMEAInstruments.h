#pragma once

#include "NMEA/Model/NMEAExtras.h"

#include <optional>

/**
 * The instrument values attached to a position fix of the local feed: heading and
 * directions in degrees true, speeds in knots, and the further extras. All absent by default;
 * equal when every member is equal.
 */
struct NMEAInstruments
{
    std::optional<double> heading;
    std::optional<double> stw;
    std::optional<double> trueWindDirection;
    std::optional<double> trueWindSpeed;
    std::optional<double> apparentWindAngle;
    std::optional<double> apparentWindSpeed;
    NMEAExtras extras;

    friend bool operator==(const NMEAInstruments &, const NMEAInstruments &) = default;
};
