#pragma once

#include "NMEA/Parser/NMEASentenceContext.h"

/**
 * Handlers of the sensor readings named by transducer (XDR) and of engine or shaft speed
 * (RPM). A transducer is recognised by words in its name (roll, heel, water, fuel, ...).
 */
namespace NMEATransducerSentences {
bool parseXDR(const NMEAFields &f, const NMEASentenceContext &c);
bool parseRPM(const NMEAFields &f, const NMEASentenceContext &c);
/**
 * Applies one XDR group: its type ("A", "C", "P", ...), value, unit and name, all but the
 * value in upper case.
 */
void applyTransducer(const QString &type, double value, const QString &unit, const QString &name,
                     const NMEASentenceContext &c);
} // namespace NMEATransducerSentences
