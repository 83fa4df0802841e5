/*
 * Gives sentence handlers their shared tools: acceptance through the arbitration, angle wrapping,
 * and cutting a sentence into fields.
 */
#include "NMEA/Parser/NMEASentenceContext.h"

#include "Core/Angle.h"
#include "NMEA/Parser/NMEAArbitration.h"

#include <cmath>

bool NMEASentenceContext::accept(BoatField field, int priority) const
{
    return NMEAArbitration::accept(store, field, priority, source, type, now);
}

double NMEASentence::normalized(double degrees)
{
    return Angle::normalized(degrees);
}

double NMEASentence::signedAngle(double degrees)
{
    return Angle::signedDegrees(degrees);
}

// Needs at least one character. "$GPHDT,90.0,T*hh" gives "GPHDT", "90.0" and "T"; running `i` up
// to the size itself closes the last field, even an empty one.
NMEAFields NMEASentence::splitBody(QStringView sentence)
{
    QStringView body = sentence.sliced(1);
    const qsizetype star = body.indexOf(u'*');
    if (star >= 0)
        body = body.first(star);
    NMEAFields fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= body.size(); ++i) {
        if (i == body.size() || body[i] == u',') {
            fields.append(body.sliced(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}
