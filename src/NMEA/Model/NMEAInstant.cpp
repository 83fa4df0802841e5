/*
 * Pairs the clock's wall and monotonic readings into one moment.
 */
#include "NMEA/Model/NMEAInstant.h"

#include "Core/Clock.h"

NMEAInstant NMEAInstant::now(const Clock &clock)
{
    return {clock.epochMs(), clock.monotonicMs()};
}
