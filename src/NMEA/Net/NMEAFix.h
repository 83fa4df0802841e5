#pragma once

#include "NMEA/Model/NMEAInstant.h"
#include "NMEA/Model/NMEAInstruments.h"

#include <optional>

/**
 * One position fix of the local feed with the instruments read at the same moment, built
 * after a batch that carried an accepted RMC, GGA or GLL sentence. Degrees north and east
 * positive, knots, degrees true.
 */
struct NMEAFix
{
    double latitude = 0;
    double longitude = 0;
    std::optional<double> sog;
    std::optional<double> cog;
    /** The receiver reports a valid fix. */
    bool fix = false;
    std::optional<int> satelliteCount;
    std::optional<double> hdop;
    NMEAInstruments instruments;
    /** When the fix was built, on the program's clock (not the receiver's time). */
    NMEAInstant timestamp;

    friend bool operator==(const NMEAFix &, const NMEAFix &) = default;
};
