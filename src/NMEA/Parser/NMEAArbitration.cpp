/*
 * Compares the newcomer with the field's source record and, on acceptance, replaces that record;
 * the value itself is left to the caller.
 */
#include "NMEA/Parser/NMEAArbitration.h"

#include "NMEA/Store/BoatDataStore.h"

#include <algorithm>

bool NMEAArbitration::accept(BoatDataStore &store, BoatField field, int priority, const QString &source,
                             const QString &sentence, NMEAInstant at)
{
    const std::optional<BoatFieldMeta> &held = store.meta(field);
    if (held) {
        const double age = at.secondsSince(held->at);
        const double hold = std::min(BoatFields::staleAfter(field), kHoldSeconds);
        if (age < hold) { // the holder is fresh
            if (priority < held->priority)
                return false;
            // With a 5 s hold, another source of equal priority is refused at 2.9 s and accepted
            // at 3 s.
            if (priority == held->priority && source != held->source && age < kEqualPriorityTakeoverSeconds)
                return false;
        }
    }
    store.adoptSource(field, BoatFieldMeta{at, priority, source, sentence});
    return true;
}
