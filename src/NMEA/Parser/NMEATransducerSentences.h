#pragma once

#include "NMEA/Model/NMEADataKind.h"
#include "NMEA/Parser/NMEASentenceContext.h"

#include <optional>
#include <set>

/**
 * Handlers of the sensor readings named by transducer (XDR) and of engine or shaft speed
 * (RPM). A transducer is recognised by words in its name (roll, heel, water, fuel, ...).
 */
namespace NMEATransducerSentences {
/** What one XDR group gives: the field, its priority in the arbitration and the value in the store's unit. */
struct Reading
{
    BoatField field;
    int priority = 0;
    double value = 0;
};
/**
 * The reading of one XDR group (type, value, unit, name; all but the value in upper case):
 * none when the group names nothing the store keeps (an engine temperature, an oil pressure...).
 * Pure, any thread.
 */
[[nodiscard]] std::optional<Reading> reading(const QString &type, double value, const QString &unit,
                                             const QString &name);
/**
 * The kinds of data the groups of one XDR sentence's fields carry, as the parser would store
 * them: an XDR of pressure and air temperature is environment data, not attitude. Pure.
 */
[[nodiscard]] std::set<NMEADataKind> kinds(const NMEAFields &f);
bool parseXDR(const NMEAFields &f, const NMEASentenceContext &c);
bool parseRPM(const NMEAFields &f, const NMEASentenceContext &c);
/**
 * Applies one XDR group: its type ("A", "C", "P", ...), value, unit and name, all but the
 * value in upper case.
 */
void applyTransducer(const QString &type, double value, const QString &unit, const QString &name,
                     const NMEASentenceContext &c);
} // namespace NMEATransducerSentences
