#pragma once

#include "NMEA/Model/NMEADataKind.h"

#include <optional>
#include <set>

/** Why a tested source could not be heard at all. */
enum class NMEATestFailure : quint8 {
    /** The address answered that nothing listens on that port. */
    Refused,
    /** The name does not resolve. */
    HostNotFound,
    /** No connection within the test. */
    NoAnswer,
    /** Any other network failure (no route, network down...). */
    Unreachable,
};

/** What a few seconds on a candidate source brought. */
struct NMEATestResult
{
    /** A sentence with a valid (or absent) checksum arrived at most 10 s before the end. */
    bool ok = false;
    /** The sentence rate last published by the watchdog. */
    int messagesPerSecond = 0;
    /** The kinds of data received within the last 10 s. */
    std::set<NMEADataKind> kinds;
    /** Set when no connection could be made; the test then heard nothing. */
    std::optional<NMEATestFailure> failure;

    friend bool operator==(const NMEATestResult &, const NMEATestResult &) = default;
};
