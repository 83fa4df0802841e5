#pragma once

#include "NMEA/Model/NMEAInstant.h"

#include <QtCore/QString>

/**
 * The source of the value held for one boat field: when it was accepted, the priority the
 * supplying sentence gave it (larger is better), the source it came from (the connection, or
 * the talker "GP", "II" when no connection is named) and its sentence type ("RMC"). Equal
 * when all four members are.
 */
struct BoatFieldMeta
{
    NMEAInstant at;
    int priority = 0;
    QString source;
    QString sentence;

    friend bool operator==(const BoatFieldMeta &, const BoatFieldMeta &) = default;
};
