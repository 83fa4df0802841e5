#include "Shared/TelemetryModels.h"

#include "Core/JSONEncode.h"

#include <cmath>

double Angle::normalized(double degrees)
{
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

double Angle::signedDegrees(double degrees)
{
    const double n = normalized(degrees);
    return n > 180.0 ? n - 360.0 : n;
}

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
    for (const Key &key : keys())
        extras.*key.field = o.optional<double>(key.key);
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

TelemetryPoint TelemetryPoint::decode(const JSONDecode::Object &o)
{
    TelemetryPoint p;
    p.ts = o.required<qint64>("ts");
    p.lat = o.required<double>("lat");
    p.lng = o.required<double>("lng");
    p.sog = o.optional<double>("sog");
    p.stw = o.optional<double>("stw");
    p.cog = o.optional<double>("cog");
    p.alt = o.optional<double>("alt");
    p.sats = o.optional<double>("sats");
    p.hdop = o.optional<double>("hdop");
    p.heading = o.optional<double>("heading");
    p.tws = o.optional<double>("tws");
    p.twd = o.optional<double>("twd");
    p.awa = o.optional<double>("awa");
    p.aws = o.optional<double>("aws");
    p.windSource = o.optional<QString>("windSource");
    p.windModelName = o.optional<QString>("windModelName");
    p.nmea = o.optional<NMEAExtras>("nmea");
    p.source = o.optional<QString>("source");
    p.provider = o.optional<QString>("provider");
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
