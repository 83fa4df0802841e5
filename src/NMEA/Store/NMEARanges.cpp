/*
 * Turns implausible instrument readings into absent ones. Each table row pairs a pointer to a
 * member of NMEAExtras with its limits, and sanitized() follows that pointer into its own copy of
 * the record.
 */
#include "NMEA/Store/NMEARanges.h"

#include <cmath>

std::array<NMEARanges::Bound, NMEARanges::kCount> NMEARanges::bounds()
{
    // kCount must match the rows: a larger one compiles but leaves a null member pointer.
    return {{
        {&NMEAExtras::depth, 0, 12'000},
        {&NMEAExtras::waterTemp, -5, 50},
        {&NMEAExtras::airTemp, -60, 70},
        {&NMEAExtras::pressure, 800, 1'100},
        {&NMEAExtras::humidity, 0, 100},
        {&NMEAExtras::headingTrue, 0, 360},
        {&NMEAExtras::magVariation, -90, 90},
        {&NMEAExtras::rudder, -90, 90},
        {&NMEAExtras::roll, -90, 90},
        {&NMEAExtras::pitch, -90, 90},
        {&NMEAExtras::rateOfTurn, -720, 720},
        {&NMEAExtras::rpm, 0, 20'000},
        {&NMEAExtras::batteryVolts, 0, 60},
        {&NMEAExtras::fuelLevel, 0, 100},
        {&NMEAExtras::logTotal, 0, 1'000'000},
        {&NMEAExtras::logTrip, 0, 1'000'000},
        {&NMEAExtras::crossTrack, -100, 100},
    }};
}

NMEAExtras NMEARanges::sanitized(NMEAExtras extras)
{
    for (const Bound &bound : bounds()) {
        std::optional<double> &value = extras.*bound.field;
        // NaN needs the isfinite test, since it compares false with both limits. Humidity 100
        // stays; 100.5 becomes absent.
        if (value && (!std::isfinite(*value) || *value < bound.lower || *value > bound.upper))
            value.reset();
    }
    return extras;
}
