#pragma once

#include "NMEA/Model/BoatField.h"
#include "NMEA/Model/NMEAInstant.h"

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVarLengthArray>

class BoatDataStore;

/** The comma-separated fields of one sentence body; field 0 is the address. */
using NMEAFields = QVarLengthArray<QStringView, 24>;

/**
 * One sentence being handled: the store, the talker ("GP") and type ("RMC") of the
 * sentence, the source it counts for in the arbitration (its connection, else its talker),
 * and the time every acceptance made for it is stamped with.
 */
struct NMEASentenceContext
{
    BoatDataStore &store;
    QString talker;
    QString type;
    QString source;
    NMEAInstant now;

    /** Whether this sentence may write `field` with `priority` now (the source arbitration). */
    [[nodiscard]] bool accept(BoatField field, int priority) const;
};

/** Small helpers shared by the sentence handlers. Pure. */
namespace NMEASentence {
/** Degrees in [0, 360). */
[[nodiscard]] double normalized(double degrees);
/** Degrees in (-180, 180]. */
[[nodiscard]] double signedAngle(double degrees);
/**
 * The fields of a sentence: the text after its leader ("$" or "!") and before its first
 * "*", cut at every comma, empty fields kept. The views point into `sentence`.
 */
[[nodiscard]] NMEAFields splitBody(QStringView sentence);
/** Field `index`, or an empty field when the list is shorter. */
[[nodiscard]] inline QStringView field(const NMEAFields &fields, qsizetype index)
{
    return index < fields.size() ? fields[index] : QStringView();
}
} // namespace NMEASentence
