/*
 * Converts one tracker point between its fields and a compact JSON object, the form that
 * RelayIngest::body also places in an upload. A point is filled by make, completed from the
 * instruments by apply, and written by encoded, which gives nothing at all if a number is not
 * finite. Absent optional values are omitted from the text, and decode reads them back as optional
 * members. fromLine wraps that reading for callers that want an empty result instead of a decoding
 * exception.
 */
#include "Tracking/RelayPoint.h"

#include "Core/JSONValue.h"
#include "NMEA/Model/NMEAInstruments.h"
#include "Shared/TelemetryModels.h"

#include <cmath>

namespace {

// Walks the shared key table, reading each field through its pointer to member, so a key added to
// that table is checked here too.
bool extrasAreFinite(const NMEAExtras &extras)
{
    for (const NMEAExtrasCoding::Key &key : NMEAExtrasCoding::keys()) {
        const std::optional<double> &value = extras.*key.field;
        if (value && !std::isfinite(*value))
            return false;
    }
    return true;
}

/** Appends `,"key":number`; false for a non-finite number. */
bool appendRelayNumber(QByteArray &out, const char *key, const std::optional<double> &value)
{
    // Absent counts as success: nothing is written and the chain of calls in encoded() goes on.
    if (!value)
        return true;
    if (!std::isfinite(*value))
        return false;
    // The leading comma is valid only because ts, lat and lng are already in the object.
    out.append(",\"").append(key).append("\":").append(JSONValue(*value).data());
    return true;
}

} // namespace

RelayPoint RelayPoint::make(qint64 ts, double lat, double lng, std::optional<double> sog, std::optional<double> cog,
                            std::optional<double> alt, std::optional<double> hdop)
{
    RelayPoint point;
    point.ts = ts;
    point.lat = lat;
    point.lng = lng;
    point.sog = sog;
    point.cog = cog;
    point.alt = alt;
    point.hdop = hdop;
    return point;
}

// Assigns without condition, so a reading absent from `instruments` also replaces an earlier
// value; position, sog, cog, alt, sats and hdop are left alone.
void RelayPoint::apply(const NMEAInstruments &instruments)
{
    heading = instruments.heading;
    stw = instruments.stw;
    tws = instruments.trueWindSpeed;
    twd = instruments.trueWindDirection;
    awa = instruments.apparentWindAngle;
    aws = instruments.apparentWindSpeed;
    nmea = instruments.extras;
}

// For ts 1000, lat 48.5, lng -4.25 and sog 6.5 the result is
// {"ts":1000,"lat":48.5,"lng":-4.25,"sog":6.5}, with no line ending.
std::optional<QByteArray> RelayPoint::encoded() const
{
    // JSON has no form for NaN or infinity, and these two are written below without passing
    // through appendRelayNumber.
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return std::nullopt;
    QByteArray out;
    out.reserve(160);
    out.append("{\"ts\":").append(QByteArray::number(ts));
    out.append(",\"lat\":").append(JSONValue(lat).data());
    out.append(",\"lng\":").append(JSONValue(lng).data());
    // && stops at the first non-finite number and leaves `out` incomplete, so it must be dropped
    // when `finite` is false. The order of the calls is the order of the members.
    const bool finite = appendRelayNumber(out, "sog", sog) && appendRelayNumber(out, "cog", cog)
                     && appendRelayNumber(out, "stw", stw) && appendRelayNumber(out, "alt", alt)
                     && appendRelayNumber(out, "sats", sats) && appendRelayNumber(out, "hdop", hdop)
                     && appendRelayNumber(out, "heading", heading) && appendRelayNumber(out, "tws", tws)
                     && appendRelayNumber(out, "twd", twd) && appendRelayNumber(out, "awa", awa)
                     && appendRelayNumber(out, "aws", aws);
    if (!finite)
        return std::nullopt;
    // Extras that are present but empty are not written, so such a point reads back with no nmea.
    if (nmea && !NMEAExtrasCoding::isEmpty(*nmea)) {
        if (!extrasAreFinite(*nmea))
            return std::nullopt;
        out.append(",\"nmea\":").append(NMEAExtrasCoding::toJSON(*nmea).data());
    }
    out.append('}');
    return out;
}

// The member names must match those encoded() writes, or stored lines lose values when read back.
// Only ts, lat and lng are required.
RelayPoint RelayPoint::decode(const JSONDecode::Object &o)
{
    RelayPoint point;
    point.ts = o.required<qint64>("ts");
    point.lat = o.required<double>("lat");
    point.lng = o.required<double>("lng");
    point.sog = o.optional<double>("sog");
    point.cog = o.optional<double>("cog");
    point.stw = o.optional<double>("stw");
    point.alt = o.optional<double>("alt");
    point.sats = o.optional<double>("sats");
    point.hdop = o.optional<double>("hdop");
    point.heading = o.optional<double>("heading");
    point.tws = o.optional<double>("tws");
    point.twd = o.optional<double>("twd");
    point.awa = o.optional<double>("awa");
    point.aws = o.optional<double>("aws");
    point.nmea = o.optional<NMEAExtras>("nmea");
    return point;
}

std::optional<RelayPoint> RelayPoint::fromLine(const QByteArray &line)
{
    try {
        return JSONDecode::decode<RelayPoint>(line);
    } catch (const JSONDecodeError &) {
        // Only decoding errors become an empty result; any other exception reaches the caller.
        return std::nullopt;
    }
}
