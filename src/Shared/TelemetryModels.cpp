#include "Shared/TelemetryModels.h"

#include "Core/JSONEncode.h"

#include <cmath>

const std::array<NMEAExtrasCoding::Key, NMEAExtrasCoding::kCount> &NMEAExtrasCoding::keys()
{
    static constexpr std::array<Key, kCount> kKeys{{
        {&NMEAExtras::depth, "depth"},
        {&NMEAExtras::waterTemp, "waterTemp"},
        {&NMEAExtras::airTemp, "airTemp"},
        {&NMEAExtras::pressure, "pressure"},
        {&NMEAExtras::humidity, "humidity"},
        {&NMEAExtras::headingTrue, "headingTrue"},
        {&NMEAExtras::magVariation, "magVariation"},
        {&NMEAExtras::rudder, "rudder"},
        {&NMEAExtras::roll, "roll"},
        {&NMEAExtras::pitch, "pitch"},
        {&NMEAExtras::rateOfTurn, "rateOfTurn"},
        {&NMEAExtras::rpm, "rpm"},
        {&NMEAExtras::batteryVolts, "batteryVolts"},
        {&NMEAExtras::fuelLevel, "fuelLevel"},
        {&NMEAExtras::logTotal, "logTotal"},
        {&NMEAExtras::logTrip, "logTrip"},
        {&NMEAExtras::crossTrack, "crossTrack"},
    }};
    return kKeys;
}

bool NMEAExtrasCoding::isEmpty(const NMEAExtras &extras)
{
    for (const Key &key : keys()) {
        if (extras.*key.field)
            return false;
    }
    return true;
}

NMEAExtras NMEAExtrasCoding::decode(const JSONDecode::Object &o)
{
    NMEAExtras extras;
    o.forEach([&extras](std::string_view name, const JSONDecode::Element &value) {
        if (value.kind() == JSONValue::Kind::Null)
            return;
        for (const Key &key : keys()) {
            if (key.key == name) {
                extras.*key.field = JSONDecode::Reader<double>::read(value);
                return;
            }
        }
    });
    return extras;
}

JSONValue NMEAExtrasCoding::toJSON(const NMEAExtras &extras)
{
    JSONValue::Object object;
    for (const Key &key : keys()) {
        if (const auto &value = extras.*key.field)
            object.emplace(QString::fromLatin1(key.key.data(), qsizetype(key.key.size())), JSONValue(*value));
    }
    return JSONValue(std::move(object));
}

std::optional<double> TelemetryPoint::twa() const
{
    if (!twd)
        return std::nullopt;
    const std::optional<double> reference = heading ? heading : cog;
    if (!reference)
        return std::nullopt;
    return Angle::signedDegrees(*twd - *reference);
}

bool TelemetryPoint::isFinite() const
{
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return false;
    for (const std::optional<double> *value : {&sog, &stw, &cog, &alt, &sats, &hdop, &heading, &tws, &twd, &awa, &aws}) {
        if (*value && !std::isfinite(**value))
            return false;
    }
    return true;
}

namespace {

template<typename T>
void readMember(std::optional<T> &member, const JSONDecode::Element &value)
{
    member = JSONDecode::Reader<T>::read(value);
}

/** One member of a point by its key; false for a key the record does not know. */
bool readPointMember(TelemetryPoint &p, std::string_view key, const JSONDecode::Element &value, int &required)
{
    const auto number = [&value](std::optional<double> &member) { readMember(member, value); };
    switch (key.size()) {
    case 2:
        if (key == "ts") {
            p.ts = JSONDecode::Reader<qint64>::read(value);
            required |= 1;
            return true;
        }
        return false;
    case 3:
        if (key == "lat") {
            p.lat = JSONDecode::Reader<double>::read(value);
            required |= 2;
        } else if (key == "lng") {
            p.lng = JSONDecode::Reader<double>::read(value);
            required |= 4;
        } else if (key == "sog") {
            number(p.sog);
        } else if (key == "stw") {
            number(p.stw);
        } else if (key == "cog") {
            number(p.cog);
        } else if (key == "alt") {
            number(p.alt);
        } else if (key == "tws") {
            number(p.tws);
        } else if (key == "twd") {
            number(p.twd);
        } else if (key == "awa") {
            number(p.awa);
        } else if (key == "aws") {
            number(p.aws);
        } else {
            return false;
        }
        return true;
    case 4:
        if (key == "sats")
            number(p.sats);
        else if (key == "hdop")
            number(p.hdop);
        else if (key == "nmea")
            readMember(p.nmea, value);
        else
            return false;
        return true;
    case 6:
        if (key != "source")
            return false;
        readMember(p.source, value);
        return true;
    case 7:
        if (key != "heading")
            return false;
        number(p.heading);
        return true;
    case 8:
        if (key != "provider")
            return false;
        readMember(p.provider, value);
        return true;
    case 10:
        if (key != "windSource")
            return false;
        readMember(p.windSource, value);
        return true;
    case 13:
        if (key != "windModelName")
            return false;
        readMember(p.windModelName, value);
        return true;
    default:
        return false;
    }
}

} // namespace

TelemetryPoint TelemetryPoint::decode(const JSONDecode::Object &o)
{
    // One pass over the members: a history holds hundreds of thousands of points, and looking
    // each key up would scan the object once per absent member.
    TelemetryPoint p;
    int required = 0;
    o.forEach([&](std::string_view key, const JSONDecode::Element &value) {
        if (value.kind() != JSONValue::Kind::Null)
            (void)readPointMember(p, key, value, required);
    });
    if (required != 7) {
        // Names the first missing (or null) one, as the reader of a required member does.
        (void)o.required<qint64>("ts");
        (void)o.required<double>("lat");
        (void)o.required<double>("lng");
    }
    return p;
}

JSONValue TelemetryPoint::toJSON() const
{
    const std::optional<JSONValue> extras = nmea ? std::optional(NMEAExtrasCoding::toJSON(*nmea)) : std::nullopt;
    return JSONEncode::object({{"ts", ts},
                                          {"lat", lat},
                                          {"lng", lng},
                                          {"sog", sog},
                                          {"stw", stw},
                                          {"cog", cog},
                                          {"alt", alt},
                                          {"sats", sats},
                                          {"hdop", hdop},
                                          {"heading", heading},
                                          {"tws", tws},
                                          {"twd", twd},
                                          {"awa", awa},
                                          {"aws", aws},
                                          {"windSource", windSource},
                                          {"windModelName", windModelName},
                                          {"nmea", extras},
                                          {"source", source},
                                          {"provider", provider}});
}

VesselStatusDetail VesselStatusDetail::decode(const JSONDecode::Object &o)
{
    VesselStatusDetail d;
    d.fix = o.optional<bool>("fix");
    d.sats = o.optional<double>("sats");
    d.hdop = o.optional<double>("hdop");
    d.csq = o.optional<double>("csq");
    d.signalPercent = o.optional<double>("signalPercent");
    d.networkType = o.optional<QString>("networkType");
    d.operatorName = o.optional<QString>("operator");
    d.gpsEnabled = o.optional<bool>("gpsEnabled");
    d.queue = o.optional<qint64>("queue");
    return d;
}

JSONValue VesselStatusDetail::toJSON() const
{
    return JSONEncode::object({{"fix", fix},
                               {"sats", sats},
                               {"hdop", hdop},
                               {"csq", csq},
                               {"signalPercent", signalPercent},
                               {"networkType", networkType},
                               {"operator", operatorName},
                               {"gpsEnabled", gpsEnabled},
                               {"queue", queue}});
}

VesselStatusFull VesselStatusFull::decode(const JSONDecode::Object &o)
{
    VesselStatusFull s;
    s.vesselId = o.optional<QString>("vesselId");
    s.online = o.required<bool>("online");
    s.lastSeen = o.optional<qint64>("lastSeen");
    s.lastContact = o.optional<qint64>("lastContact");
    s.hasFix = o.optional<bool>("hasFix");
    s.fw = o.optional<QString>("fw");
    s.totalPoints = o.optional<qint64>("totalPoints");
    s.status = o.optional<VesselStatusDetail>("status");
    return s;
}

JSONValue VesselStatusFull::toJSON() const
{
    return JSONEncode::object({{"vesselId", vesselId},
                               {"online", online},
                               {"lastSeen", lastSeen},
                               {"lastContact", lastContact},
                               {"hasFix", hasFix},
                               {"fw", fw},
                               {"totalPoints", totalPoints},
                               {"status", status}});
}

HistoryPage HistoryPage::decode(const JSONDecode::Object &o)
{
    return {o.required<std::vector<TelemetryPoint>>("points"), o.optional<QString>("nextCursor")};
}
