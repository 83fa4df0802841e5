#pragma once

#include "NMEA/Model/BoatField.h"
#include "NMEA/Model/NMEAInstant.h"

#include <QtCore/QString>

class BoatDataStore;

/**
 * The per-field source arbitration of the live boat data. The source holding a field keeps
 * it for 5 s after its last accepted value; meanwhile a higher priority takes over at once,
 * an equal priority only from the same source or once the holder is 3 s old, and a lower
 * one is refused. Main thread, like the store.
 */
namespace NMEAArbitration {
/** The holder keeps a field this long, at most the field's staleness limit (seconds). */
inline constexpr double kHoldSeconds = 5;
/** An equal priority from another source waits this long after the holder's last value (seconds). */
inline constexpr double kEqualPriorityTakeoverSeconds = 3;

/**
 * Whether a value of `field` from this source may be written now. On true the field's
 * source record and its kind's time of news are already updated; a refusal changes nothing.
 */
[[nodiscard]] bool accept(BoatDataStore &store, BoatField field, int priority, const QString &source,
                          const QString &sentence, NMEAInstant at);
} // namespace NMEAArbitration
