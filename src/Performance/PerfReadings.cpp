#include "Performance/PerfReadings.h"

using PerfCoding::Member;
using JSONDecode::Element;
using JSONDecode::Object;

namespace {

constexpr unsigned perfKey3(std::string_view key)
{
    return (unsigned(static_cast<unsigned char>(key[0])) << 16) | (unsigned(static_cast<unsigned char>(key[1])) << 8)
         | unsigned(static_cast<unsigned char>(key[2]));
}

/** What the last occurrence of a required number gave. */
enum class PerfRequired : unsigned char { Missing, Null, Mistyped, Read };

PerfRequired perfReadRequired(const Element &value, double &into)
{
    switch (value.kind()) {
    case JSONValue::Kind::Number: into = value.toDouble(); return PerfRequired::Read;
    case JSONValue::Kind::Null: return PerfRequired::Null;
    default: return PerfRequired::Mistyped;
    }
}

void perfReadNumber(const Element &value, std::optional<double> &into)
{
    if (value.kind() == JSONValue::Kind::Number)
        into = value.toDouble();
    else
        into.reset();
}

void perfReadText(const Element &value, std::optional<QString> &into)
{
    if (value.kind() == JSONValue::Kind::String)
        into = value.toString();
    else
        into.reset();
}

void perfCheckRequired(const Object &object, std::string_view key, PerfRequired state)
{
    switch (state) {
    case PerfRequired::Read: return;
    case PerfRequired::Missing: object.fail(key, QStringLiteral("required value missing"));
    case PerfRequired::Null: object.fail(key, QStringLiteral("required value is null"));
    case PerfRequired::Mistyped: object.fail(key, QStringLiteral("expected a number"));
    }
}

void perfOptionalNumber(JSONWriter &writer, QStringView key, const std::optional<double> &value)
{
    if (value)
        PerfCoding::number(writer, key, *value);
}

void perfOptionalText(JSONWriter &writer, QStringView key, const std::optional<QString> &value)
{
    if (value)
        PerfCoding::text(writer, key, *value);
}

} // namespace

PerfPoint PerfPoint::decode(const Object &object)
{
    // One pass over the members, dispatched on the key's length: a history holds hundreds of
    // thousands of readings, and looking each key up would scan the object once per member.
    PerfPoint p;
    PerfRequired ts = PerfRequired::Missing;
    PerfRequired lat = PerfRequired::Missing;
    PerfRequired lng = PerfRequired::Missing;
    object.forEach([&](std::string_view key, const Element &value) {
        switch (key.size()) {
        case 2:
            if (key == "ts")
                ts = perfReadRequired(value, p.t);
            return;
        case 3:
            // Three letters as one number: one comparison instead of a text compare per key.
            switch (perfKey3(key)) {
            case perfKey3("lat"): lat = perfReadRequired(value, p.lat); return;
            case perfKey3("lng"): lng = perfReadRequired(value, p.lng); return;
            case perfKey3("sog"): perfReadNumber(value, p.sog); return;
            case perfKey3("stw"): perfReadNumber(value, p.stw); return;
            case perfKey3("cog"): perfReadNumber(value, p.cog); return;
            case perfKey3("tws"): perfReadNumber(value, p.tws); return;
            case perfKey3("twd"): perfReadNumber(value, p.twd); return;
            case perfKey3("awa"): perfReadNumber(value, p.awa); return;
            case perfKey3("aws"): perfReadNumber(value, p.aws); return;
            default: return;
            }
        case 6:
            if (key == "source")
                perfReadText(value, p.source);
            return;
        case 7:
            if (key == "heading")
                perfReadNumber(value, p.heading);
            return;
        case 8:
            if (key == "provider")
                perfReadText(value, p.provider);
            return;
        case 10:
            if (key == "windSource")
                perfReadText(value, p.windSource);
            return;
        case 11:
            if (key == "windModelId")
                perfReadText(value, p.windModelId);
            return;
        case 13:
            if (key == "windModelName")
                perfReadText(value, p.windModelName);
            return;
        default: return;
        }
    });
    perfCheckRequired(object, "ts", ts);
    perfCheckRequired(object, "lat", lat);
    perfCheckRequired(object, "lng", lng);
    return p;
}

void PerfPoint::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::number(writer, u"ts", t);
    PerfCoding::number(writer, u"lat", lat);
    PerfCoding::number(writer, u"lng", lng);
    perfOptionalNumber(writer, u"sog", sog);
    perfOptionalNumber(writer, u"stw", stw);
    perfOptionalNumber(writer, u"cog", cog);
    perfOptionalNumber(writer, u"heading", heading);
    perfOptionalNumber(writer, u"tws", tws);
    perfOptionalNumber(writer, u"twd", twd);
    perfOptionalNumber(writer, u"awa", awa);
    perfOptionalNumber(writer, u"aws", aws);
    perfOptionalText(writer, u"windSource", windSource);
    perfOptionalText(writer, u"windModelId", windModelId);
    perfOptionalText(writer, u"windModelName", windModelName);
    perfOptionalText(writer, u"source", source);
    perfOptionalText(writer, u"provider", provider);
    writer.endObject();
}

PerfHistoryPage PerfHistoryPage::decode(const Object &object)
{
    Member<std::vector<PerfPoint>> points;
    Member<QString> cursor;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "points")
            points.take(value);
        else if (key == "nextCursor")
            cursor.take(value);
    });
    PerfHistoryPage page;
    page.points = std::move(points).strict(object, "points");
    page.nextCursor = std::move(cursor).optional(object, "nextCursor");
    return page;
}

PerfLatLng PerfLatLng::decode(const Object &object)
{
    Member<double> lat, lng;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "lat")
            lat.take(value);
        else if (key == "lng")
            lng.take(value);
    });
    return {std::move(lat).strict(object, "lat"), std::move(lng).strict(object, "lng")};
}

void PerfLatLng::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::number(writer, u"lat", lat);
    PerfCoding::number(writer, u"lng", lng);
    writer.endObject();
}

PerfLogbookPeriod PerfLogbookPeriod::decode(const Object &object)
{
    Member<QString> id, name, day;
    Member<double> startTs, endTs, distanceNm, avgTws;
    Member<std::vector<PerfLatLng>> trace;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "id")
            id.take(value);
        else if (key == "name")
            name.take(value);
        else if (key == "day")
            day.take(value);
        else if (key == "startTs")
            startTs.take(value);
        else if (key == "endTs")
            endTs.take(value);
        else if (key == "distanceNm")
            distanceNm.take(value);
        else if (key == "avgTws")
            avgTws.take(value);
        else if (key == "trace")
            trace.take(value);
    });
    PerfLogbookPeriod period;
    period.id = std::move(id).optional(object, "id");
    period.name = std::move(name).optional(object, "name");
    period.day = std::move(day).optional(object, "day");
    period.startTs = std::move(startTs).strict(object, "startTs");
    period.endTs = std::move(endTs).strict(object, "endTs");
    period.distanceNm = std::move(distanceNm).optional(object, "distanceNm");
    period.avgTws = std::move(avgTws).optional(object, "avgTws");
    period.trace = std::move(trace).optional(object, "trace");
    return period;
}

void PerfLogbookPeriod::write(JSONWriter &writer) const
{
    writer.beginObject();
    perfOptionalText(writer, u"id", id);
    perfOptionalText(writer, u"name", name);
    perfOptionalText(writer, u"day", day);
    PerfCoding::number(writer, u"startTs", startTs);
    PerfCoding::number(writer, u"endTs", endTs);
    perfOptionalNumber(writer, u"distanceNm", distanceNm);
    perfOptionalNumber(writer, u"avgTws", avgTws);
    if (trace) {
        writer.key(u"trace");
        writer.beginArray();
        for (const PerfLatLng &position : *trace)
            position.write(writer);
        writer.endArray();
    }
    writer.endObject();
}

PerfStored PerfStored::decode(const Object &object)
{
    Member<PerfWorkspace> workspace;
    Member<qint64> revision;
    Member<bool> dirty;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "workspace")
            workspace.take(value);
        else if (key == "revision")
            revision.take(value);
        else if (key == "dirty")
            dirty.take(value);
    });
    PerfStored stored;
    stored.workspace = std::move(workspace).strict(object, "workspace");
    stored.revision = std::move(revision).strict(object, "revision");
    stored.dirty = std::move(dirty).optional(object, "dirty");
    return stored;
}

void PerfStored::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"workspace");
    workspace.write(writer);
    writer.key(u"revision");
    writer.integer(revision);
    if (dirty) {
        writer.key(u"dirty");
        writer.boolean(*dirty);
    }
    writer.endObject();
}

PerfRemote PerfRemote::decode(const Object &object)
{
    Member<JSONValue> workspace;
    Member<double> revision;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "workspace")
            workspace.take(value);
        else if (key == "revision")
            revision.take(value);
    });
    PerfRemote remote;
    remote.workspace = std::move(workspace).tolerant();
    remote.revision = std::move(revision).optional(object, "revision");
    return remote;
}

PerfRevisionResponse PerfRevisionResponse::decode(const Object &object)
{
    Member<qint64> revision;
    Member<QString> error;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "revision")
            revision.take(value);
        else if (key == "error")
            error.take(value);
    });
    PerfRevisionResponse response;
    response.revision = std::move(revision).optional(object, "revision");
    response.error = std::move(error).optional(object, "error");
    return response;
}

using PerfCoding::hashOf;

size_t qHash(const PerfPoint &p, size_t seed)
{
    return hashOf(seed, p.t, p.lat, p.lng, p.sog, p.stw, p.cog, p.heading, p.tws, p.twd, p.awa, p.aws, p.windSource,
                  p.windModelId, p.windModelName, p.source, p.provider);
}

size_t qHash(const PerfLatLng &value, size_t seed)
{
    return hashOf(seed, value.lat, value.lng);
}

size_t qHash(const PerfLogbookPeriod &value, size_t seed)
{
    return hashOf(seed, value.id, value.name, value.day, value.startTs, value.endTs, value.distanceNm, value.avgTws,
                  value.trace);
}
