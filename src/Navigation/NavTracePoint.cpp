/*
 * Converts a recorded track sample to a BoatState and hashes it over the same fields its defaulted
 * equality compares.
 */
#include "Navigation/NavTracePoint.h"

#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QTimeZone>

BoatState NavTracePoint::boatState() const
{
    BoatState boat;
    boat.date = QDateTime::fromMSecsSinceEpoch(ts, QTimeZone::utc());
    boat.lat = lat;
    boat.lon = lon;
    boat.sog = sog;
    boat.cog = cog;
    boat.heading = heading;
    boat.stw = stw;
    boat.tws = tws;
    boat.twd = twd;
    boat.aws = aws;
    boat.awa = awa;
    boat.positionOrigin = TelemetryOrigin::Server;
    return boat;
}

size_t qHash(const NavTracePoint &p, size_t seed)
{
    using NavText::hashNumber;
    // A field added to the struct joins the defaulted equality by itself but this hash only by
    // hand; the first result seeds the second call, so both groups count.
    const size_t hash = qHashMulti(seed, p.ts, hashNumber(p.lat), hashNumber(p.lon), hashNumber(p.sog),
                                   hashNumber(p.cog), hashNumber(p.heading), hashNumber(p.stw));
    return qHashMulti(hash, hashNumber(p.tws), hashNumber(p.twd), hashNumber(p.aws), hashNumber(p.awa),
                      NavText::hash(p.source), NavText::hash(p.provider));
}
