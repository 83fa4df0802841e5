#pragma once

#include "NMEA/Model/NMEAInstant.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

/**
 * One received line as the NMEA console keeps it. `valid` is false only for a wrong
 * checksum; a line without one counts as valid. Records have identity (`id`), not equality.
 */
struct RawSentence
{
    QUuid id;
    NMEAInstant receivedAt;
    QString text;
    bool valid = true;

    /** A record of a line received at `at`, with a fresh random id. */
    [[nodiscard]] static RawSentence received(QString text, bool valid, NMEAInstant at)
    {
        return {QUuid::createUuid(), at, std::move(text), valid};
    }
};
