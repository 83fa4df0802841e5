#include "NMEA/Parser/NMEASentenceContext.h"

#include "NMEA/Parser/NMEAArbitration.h"

#include <cmath>

bool NMEASentenceContext::accept(BoatField field, int priority) const
{
    return NMEAArbitration::accept(store, field, priority, source, type, now);
}

double NMEASentence::normalized(double degrees)
{
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

double NMEASentence::signedAngle(double degrees)
{
    const double r = normalized(degrees);
    return r > 180.0 ? r - 360.0 : r;
}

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
