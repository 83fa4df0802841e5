/*
 * Converts telemetry points, their instrument extras and the vessel status between JSON and
 * structs. A point is decoded in a single pass that hands each member to readPointMember, then
 * checks that time and position were seen, and finally clears optional readings outside their
 * physical range. The extras are driven by one table of fields, names and ranges, which decoding,
 * encoding, the emptiness test and the range check all walk. The status records are plain
 * member-by-member copies, in which little is required.
 */
#include "Shared/TelemetryModels.h"

#include "Core/JSONEncode.h"

#include <array>
#include <cmath>
#include <cstring>

// Each row ties a field to its JSON name and its inclusive limits. A new extra needs a row here
// and a larger kCount; the functions below then handle it without change. Its name must also keep
// the length and first letter pair unique, which decode relies on for speed.
const std::array<NMEAExtrasCoding::Key, NMEAExtrasCoding::kCount> &NMEAExtrasCoding::keys()
{
    // Metres, degrees Celsius, hectopascals, percent, degrees, degrees per minute, rpm, volts, nautical miles.
    static constexpr std::array<Key, kCount> kKeys{{
        {&NMEAExtras::depth, "depth", 0, 12'000},
        {&NMEAExtras::waterTemp, "waterTemp", -10, 60},
        {&NMEAExtras::airTemp, "airTemp", -100, 100},
        {&NMEAExtras::pressure, "pressure", 300, 1'200},
        {&NMEAExtras::humidity, "humidity", 0, 100},
        {&NMEAExtras::headingTrue, "headingTrue", 0, 360},
        {&NMEAExtras::magVariation, "magVariation", -180, 180},
        {&NMEAExtras::rudder, "rudder", -90, 90},
        {&NMEAExtras::roll, "roll", -180, 180},
        {&NMEAExtras::pitch, "pitch", -90, 90},
        {&NMEAExtras::rateOfTurn, "rateOfTurn", -3'600, 3'600},
        {&NMEAExtras::rpm, "rpm", 0, 20'000},
        {&NMEAExtras::batteryVolts, "batteryVolts", 0, 1'000},
        {&NMEAExtras::fuelLevel, "fuelLevel", 0, 100},
        {&NMEAExtras::logTotal, "logTotal", 0, 10'000'000},
        {&NMEAExtras::logTrip, "logTrip", 0, 10'000'000},
        {&NMEAExtras::crossTrack, "crossTrack", -21'600, 21'600},
    }};
    return kKeys;
}

void NMEAExtrasCoding::dropImpossibleValues(NMEAExtras &extras)
{
    for (const Key &key : keys()) {
        std::optional<double> &value = extras.*key.field;
        // Written as a negated "inside" test because NaN compares false with everything: "below
        // low or above high" would let it through. With humidity, 100 stays and 100.5 is cleared.
        if (value && !(*value >= key.low && *value <= key.high)) // NaN fails both
            value.reset();
    }
}

bool NMEAExtrasCoding::isEmpty(const NMEAExtras &extras)
{
    for (const Key &key : keys()) {
        // Tests presence, not value: a depth of 0 makes the extras non-empty.
        if (extras.*key.field)
            return false;
    }
    return true;
}

NMEAExtras NMEAExtrasCoding::decode(const JSONDecode::Object &o)
{
    NMEAExtras extras;
    // Names outside the table are skipped, and null leaves the field unset. Values are stored as
    // read; the range check is a separate step, which TelemetryPoint::decode runs afterwards.
    o.forEach([&extras](std::string_view name, const JSONDecode::Element &value) {
        if (value.kind() == JSONValue::Kind::Null)
            return;
        // No two keys share their length and first letter: the full compare runs once.
        for (const Key &key : keys()) {
            // The size is compared first, so name[0] is read only when the name is as long as a
            // table key, and none of those is empty.
            if (key.key.size() == name.size() && key.key[0] == name[0] && key.key == name) {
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
        // Unset extras are left out, so a record with none becomes an empty object, not null.
        if (const auto &value = extras.*key.field)
            object.emplace(QString::fromLatin1(key.key.data(), qsizetype(key.key.size())), JSONValue(*value));
    }
    return JSONValue(std::move(object));
}

std::optional<double> TelemetryPoint::twa() const
{
    if (!twd)
        return std::nullopt;
    // Heading is preferred because the angle is relative to the bow; course over ground stands in
    // when it is absent. The choice goes by presence, so a heading of 0 (north) is still used.
    const std::optional<double> reference = heading ? heading : cog;
    if (!reference)
        return std::nullopt;
    // The plain difference can leave the half circle on either side: wind from 10 with a heading
    // of 350 gives -340, although the wind is only 20 degrees off the bow.
    return Angle::signedDegrees(*twd - *reference);
}

bool TelemetryPoint::isFinite() const
{
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return false;
    // An absent reading passes, since only a value that is present can be non-finite. The nmea
    // extras are not part of this test.
    for (const std::optional<double> *value : {&sog, &stw, &cog, &alt, &sats, &hdop, &heading, &tws, &twd, &awa, &aws}) {
        if (*value && !std::isfinite(**value))
            return false;
    }
    return true;
}

namespace {

// T follows from the member, so the same helper reads plain numbers and the nested extras. Null
// must be filtered out before the call, as decode does.
template<typename T>
void readMember(std::optional<T> &member, const JSONDecode::Element &value)
{
    member = JSONDecode::Reader<T>::read(value);
}

/** Whether `key` is `name`: a compare of a known length, which the compiler writes inline. */
template<size_t N>
bool is(std::string_view key, const char (&name)[N])
{
    // N counts the literal's terminating zero: "ts" has N = 3 and compares 2 bytes. The size test
    // comes first so that memcmp never reads past the key.
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

/** One member of a point by its key; false for a key the record does not know. */
bool readPointMember(TelemetryPoint &p, std::string_view key, const JSONDecode::Element &value, int &required)
{
    const auto number = [&value](std::optional<double> &member) { readMember(member, value); };
    // The texts of a history repeat from point to point: one string each, not one per point.
    thread_local std::array<JSONDecode::Element::RepeatedText, 4> repeated;
    // Switching on the length leaves few names to compare per key. A new member must go under the
    // case of its exact name length, or it will never match.
    switch (key.size()) {
    case 2:
        if (is(key, "ts")) {
            p.ts = JSONDecode::Reader<qint64>::read(value);
            // Time, latitude and longitude set bits 1, 2 and 4, which add up to the 7 that decode
            // expects. Bits are or-ed in, so a repeated member cannot stand in for a missing one.
            required |= 1;
            return true;
        }
        return false;
    case 3:
        if (is(key, "lat")) {
            p.lat = JSONDecode::Reader<double>::read(value);
            required |= 2;
        } else if (is(key, "lng")) {
            p.lng = JSONDecode::Reader<double>::read(value);
            required |= 4;
        } else if (is(key, "sog")) {
            number(p.sog);
        } else if (is(key, "stw")) {
            number(p.stw);
        } else if (is(key, "cog")) {
            number(p.cog);
        } else if (is(key, "alt")) {
            number(p.alt);
        } else if (is(key, "tws")) {
            number(p.tws);
        } else if (is(key, "twd")) {
            number(p.twd);
        } else if (is(key, "awa")) {
            number(p.awa);
        } else if (is(key, "aws")) {
            number(p.aws);
        } else {
            return false;
        }
        return true;
    case 4:
        if (is(key, "sats"))
            number(p.sats);
        else if (is(key, "hdop"))
            number(p.hdop);
        else if (is(key, "nmea"))
            readMember(p.nmea, value);
        else
            return false;
        return true;
    case 6:
        if (!is(key, "source"))
            return false;
        // Each text member keeps its own slot in `repeated`: within one point the texts differ
        // from member to member, while the same member tends to repeat in the next point.
        p.source = value.toString(repeated[0]);
        return true;
    case 7:
        if (!is(key, "heading"))
            return false;
        number(p.heading);
        return true;
    case 8:
        if (!is(key, "provider"))
            return false;
        p.provider = value.toString(repeated[1]);
        return true;
    case 10:
        if (!is(key, "windSource"))
            return false;
        p.windSource = value.toString(repeated[2]);
        return true;
    case 13:
        if (!is(key, "windModelName"))
            return false;
        p.windModelName = value.toString(repeated[3]);
        return true;
    default:
        // Not an error: decode ignores the result, so members unknown to this record are skipped.
        return false;
    }
}

/** The values a member of a point can physically take, both ends included. */
struct PointRange
{
    // A pointer to member lets one loop check every listed field; all of them must be optional
    // doubles, because an impossible value is cleared.
    std::optional<double> TelemetryPoint::*field;
    double low;
    double high;
};

// Speeds in knots, angles in degrees (directions take 360 as well as 0: some instruments write
// north so), altitude in metres.
constexpr std::array<PointRange, 11> kPointRanges{{{&TelemetryPoint::sog, 0, 100},
                                                   {&TelemetryPoint::stw, 0, 100},
                                                   {&TelemetryPoint::cog, 0, 360},
                                                   {&TelemetryPoint::heading, 0, 360},
                                                   {&TelemetryPoint::twd, 0, 360},
                                                   {&TelemetryPoint::awa, -180, 180},
                                                   {&TelemetryPoint::tws, 0, 200},
                                                   {&TelemetryPoint::aws, 0, 200},
                                                   {&TelemetryPoint::alt, -1'000, 10'000},
                                                   {&TelemetryPoint::sats, 0, 255},
                                                   {&TelemetryPoint::hdop, 0, 100}}};

// Time, latitude and longitude are not checked here: being required, they have no unset state to
// fall back to.
void dropImpossiblePointValues(TelemetryPoint &p)
{
    for (const PointRange &range : kPointRanges) {
        std::optional<double> &value = p.*range.field;
        // Values are cleared, not wrapped or clamped: an awa of 190 becomes absent and not -170. A
        // cleared twd also leaves twa() without a result.
        if (value && !(*value >= range.low && *value <= range.high)) // NaN fails both
            value.reset();
    }
    // The extras object stays even if all its values are cleared, so nmea may be present yet
    // empty; isEmpty tells the two apart.
    if (p.nmea)
        NMEAExtrasCoding::dropImpossibleValues(*p.nmea);
}

} // namespace

TelemetryPoint TelemetryPoint::decode(const JSONDecode::Object &o)
{
    // One pass over the members: a history holds hundreds of thousands of points, and looking
    // each key up would scan the object once per absent member.
    TelemetryPoint p;
    int required = 0;
    o.forEach([&](std::string_view key, const JSONDecode::Element &value) {
        // Null counts as absent: the optional member stays unset, and for a required one the bit
        // is not set, so the check below catches it.
        if (value.kind() != JSONValue::Kind::Null)
            (void)readPointMember(p, key, value, required);
    });
    // With "ts" and "lat" but no "lng" the mask is 1 + 2 = 3, and it is the lookup of "lng" that
    // fails. The slower lookups by key run only on this failing path.
    if (required != 7) {
        // Names the first missing (or null) one, as the reader of a required member does.
        (void)o.required<qint64>("ts");
        (void)o.required<double>("lat");
        (void)o.required<double>("lng");
    }
    dropImpossiblePointValues(p);
    return p;
}

JSONValue TelemetryPoint::toJSON() const
{
    // The extras are encoded by NMEAExtrasCoding, so they are converted up front. twa is not
    // written, as it can be computed again from twd and heading or cog.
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
    // The member cannot share its JSON name, because `operator` is a C++ keyword; toJSON must use
    // the same "operator" key.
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
    // Only "online" is required below, so a vessel without a fix, a contact time or a detailed
    // status still decodes.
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
    // Decodes a page on its own, into a fresh vector. TelemetryAPI::appendPage reads the same two
    // members but adds to an existing vector, so a change to the page format has to be made in
    // both.
    return {o.required<std::vector<TelemetryPoint>>("points"), o.optional<QString>("nextCursor")};
}
