#pragma once

#include "NMEA/Model/NMEADataKind.h"

#include <set>

/** What a few seconds on a candidate source brought. */
struct NMEATestResult
{
    /** A sentence with a valid (or absent) checksum arrived at most 10 s before the end. */
    bool ok = false;
    /** The sentence rate last published by the watchdog. */
    int messagesPerSecond = 0;
    /** The kinds of data received within the last 10 s. */
    std::set<NMEADataKind> kinds;

    friend bool operator==(const NMEATestResult &, const NMEATestResult &) = default;
};
