/*
 * Builds one boat state from the local instrument feed, the phone's fix and the server's point.
 * The position and the instruments are chosen separately, each with its own origin, so a state can
 * pair a phone position with server instruments. The position goes first, because the local
 * instruments fall back on its course and speed when they derive the wind.
 */
#include "Shared/BoatMerge.h"

#include "Core/WindTriangle.h"
#include "NMEA/Store/BoatDataStore.h"

#include <cmath>

QString TelemetryOrigins::rawValue(TelemetryOrigin origin)
{
    switch (origin) {
    case TelemetryOrigin::NMEA: return QStringLiteral("nmea");
    case TelemetryOrigin::Phone: return QStringLiteral("phone");
    case TelemetryOrigin::Server: return QStringLiteral("server");
    }
    return {};
}

std::optional<TelemetryOrigin> TelemetryOrigins::fromRaw(QStringView raw)
{
    // Searches through rawValue(), so both directions share one set of texts. A new origin must be
    // added to this list as well as to the switch.
    for (TelemetryOrigin origin : {TelemetryOrigin::NMEA, TelemetryOrigin::Phone, TelemetryOrigin::Server}) {
        if (raw == rawValue(origin))
            return origin;
    }
    return std::nullopt;
}

namespace {

/** Fills the position from the first fresh source; returns false when there is none. */
void mergePosition(const BoatMerge::Inputs &in, bool localFresh, BoatState &s)
{
    // The sources are tried in the order local feed, phone, server, and the first that qualifies
    // supplies the whole fix, so a position is never paired with another source's speed or course.
    // With no source, the state is left untouched.
    const BoatDataStore &local = in.local;
    const std::optional<BoatFieldMeta> &position = local.meta(BoatField::Position);
    // The position's own age, not the feed's: wind or AIS lines keep a feed fresh while its
    // last fix grows old.
    if (localFresh && local.latitude() && local.longitude() && position
        && in.now.secondsSince(position->at) < BoatMerge::kLocalFreshFor) {
        s.date = QDateTime::fromMSecsSinceEpoch(position->at.epochMs, Qt::UTC);
        s.lat = local.latitude();
        s.lon = local.longitude();
        s.sog = local.sog();
        s.cog = local.cog();
        if (const auto count = local.satelliteCount())
            s.sats = double(*count);
        s.hdop = local.hdop();
        s.positionOrigin = TelemetryOrigin::NMEA;
        return;
    }
    if (const auto &fix = in.phone; fix && double(in.now.epochMs - fix->timestampMs) / 1000.0 < BoatMerge::kPhoneFreshFor) {
        s.date = QDateTime::fromMSecsSinceEpoch(fix->timestampMs, Qt::UTC);
        s.lat = fix->latitude;
        s.lon = fix->longitude;
        // A negative speed or course is treated as unknown and left unset. Speeds are converted to
        // knots: 5 m/s gives about 9.7.
        if (fix->speed && *fix->speed >= 0)
            s.sog = *fix->speed * BoatMerge::kKnotsPerMetrePerSecond;
        if (fix->course && *fix->course >= 0)
            s.cog = fix->course;
        s.alt = fix->altitude;
        s.positionOrigin = TelemetryOrigin::Phone;
        return;
    }
    // Taken whatever its age, as nothing comes after it; s.date carries the point's own time.
    if (const auto &point = in.server) {
        s.date = point->date();
        s.lat = point->lat;
        s.lon = point->lng;
        s.sog = point->sog;
        s.cog = point->cog;
        s.sats = point->sats;
        s.hdop = point->hdop;
        s.alt = point->alt;
        s.positionOrigin = TelemetryOrigin::Server;
    }
}

/** The true heading less the variation (east positive); none unless both are known. */
std::optional<double> magneticOf(std::optional<double> trueHeading, std::optional<double> variation)
{
    if (!trueHeading || !variation)
        return std::nullopt;
    // Normalizing handles the crossing of north: a true heading of 5 with a variation of 10 east
    // gives -5, which becomes 355.
    return Angle::normalized(*trueHeading - *variation);
}

bool hasLocalInstruments(const BoatDataStore &local)
{
    // A feed that gives only a position returns false here, which lets merge() take the
    // instruments from the server while the position stays local.
    return local.heading() || local.apparentWindSpeed() || local.trueWindSpeed() || local.depth() || local.stw()
        || !NMEAExtrasCoding::isEmpty(local.extras());
}

void mergeLocalInstruments(const BoatMerge::Inputs &in, BoatState &s)
{
    const BoatDataStore &local = in.local;
    // Degrees true throughout the state: the store's own `heading` is magnetic when the
    // feed gives both.
    const std::optional<double> trueHeading = local.bestTrueHeading();
    s.heading = trueHeading;
    s.headingMagnetic = local.headingMagnetic() ? local.headingMagnetic()
                                                : magneticOf(trueHeading, local.magneticVariation());
    s.stw = local.stw();
    s.awa = local.apparentWindAngle();
    s.aws = local.apparentWindSpeed();
    s.tws = local.trueWindSpeed();
    s.twa = local.trueWindAngle();
    s.twd = local.trueWindDirection();
    s.extras = local.extras();
    s.instrumentsOrigin = TelemetryOrigin::NMEA;

    // Without a true heading the course over ground stands in for the bow's direction. It comes
    // from whichever source gave the position.
    const std::optional<double> reference = trueHeading ? trueHeading : s.cog;
    // With the wind from 350 and a reference of 20, the difference of 330 becomes -30 as a signed
    // angle.
    if (!s.twa && s.twd && reference)
        s.twa = Angle::signedDegrees(*s.twd - *reference);
    // Presence is what counts, not the value: a speed through the water of 0 is used as it is and
    // does not fall back on the speed over ground.
    const std::optional<double> boatSpeed = s.stw ? s.stw : s.sog;
    if (!s.tws && s.aws && s.awa && boatSpeed) {
        const WindTriangle::Wind wind = WindTriangle::trueFromApparent({*s.aws, *s.awa}, *boatSpeed);
        // Speed and angle are replaced together, so that they come from the same triangle. This
        // overrides an angle received or derived above, and also the direction when a reference is
        // known.
        s.tws = wind.speed;
        s.twa = wind.angle;
        if (reference)
            s.twd = Angle::normalized(*s.twa + *reference);
    }
    if (in.server && in.server->nmea) {
        // Starts from the server's extras and lays the local values over them key by key, so a
        // local value wins and the server fills only the gaps.
        NMEAExtras merged = *in.server->nmea;
        for (const NMEAExtrasCoding::Key &key : NMEAExtrasCoding::keys()) {
            if (s.extras.*key.field)
                merged.*key.field = s.extras.*key.field;
        }
        s.extras = merged;
    }
}

} // namespace

BoatState BoatMerge::merge(const Inputs &in)
{
    BoatState s;
    const std::optional<NMEAInstant> lastValid = in.local.lastValidAt();
    // Any valid data keeps the feed fresh here; mergePosition() also checks the age of the fix
    // itself.
    const bool localFresh = lastValid && in.now.secondsSince(*lastValid) < kLocalFreshFor;
    mergePosition(in, localFresh, s);
    if (localFresh && hasLocalInstruments(in.local)) {
        mergeLocalInstruments(in, s);
    } else if (const auto &point = in.server) {
        s.heading = point->heading;
        // The variation comes from the same server point as the heading. Without it the magnetic
        // heading stays unset.
        s.headingMagnetic = magneticOf(point->heading, point->nmea ? point->nmea->magVariation : std::nullopt);
        s.stw = point->stw;
        s.tws = point->tws;
        s.twd = point->twd;
        s.aws = point->aws;
        s.awa = point->awa;
        s.twa = point->twa();
        s.extras = point->nmea.value_or(NMEAExtras{});
        s.instrumentsOrigin = TelemetryOrigin::Server;
    }
    return s;
}
