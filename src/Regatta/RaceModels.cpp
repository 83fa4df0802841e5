#include "Regatta/RaceModels.h"

#include "Core/JSONEncode.h"

#include <QtCore/QHashFunctions>

namespace {

// Adding 0.0 turns -0 into 0, so equal numbers give equal hashes.
size_t hashNumber(double value, size_t seed)
{
    return qHash(value + 0.0, seed);
}

size_t hashNumber(const std::optional<double> &value, size_t seed)
{
    return qHashMulti(seed, value.has_value(), value.value_or(0) + 0.0);
}

/** null when absent: for the members that are always written. */
JSONValue orNull(const std::optional<double> &value)
{
    return value ? JSONValue(*value) : JSONValue(nullptr);
}

} // namespace

RacePoint RacePoint::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("lat"), o.required<double>("lng")};
}

JSONValue RacePoint::toJSON() const
{
    return JSONEncode::object({{"lat", lat}, {"lng", lng}});
}

RaceLine RaceLine::decode(const JSONDecode::Object &o)
{
    return {o.required<RacePoint>("a"), o.required<RacePoint>("b")};
}

JSONValue RaceLine::toJSON() const
{
    return JSONEncode::object({{"a", a}, {"b", b}});
}

RaceMark RaceMark::decode(const JSONDecode::Object &o)
{
    return {o.optional<QString>("id"), o.required<QString>("name"), o.required<double>("lat"),
            o.required<double>("lng"), o.required<QString>("rounding")};
}

JSONValue RaceMark::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"name", name}, {"lat", lat}, {"lng", lng}, {"rounding", rounding}});
}

RaceCourse RaceCourse::decode(const JSONDecode::Object &o)
{
    return {o.required<RaceLine>("startLine"), o.required<RaceLine>("finishLine"), o.required<bool>("finishUsesStart"),
            o.required<bool>("finishReverse"), o.required<std::vector<RaceMark>>("marks")};
}

JSONValue RaceCourse::toJSON() const
{
    return JSONEncode::object({{"startLine", startLine},
                               {"finishLine", finishLine},
                               {"finishUsesStart", finishUsesStart},
                               {"finishReverse", finishReverse},
                               {"marks", marks}});
}

RaceSummary RaceSummary::decode(const JSONDecode::Object &o)
{
    RaceSummary race;
    race.id = o.required<QString>("id");
    race.code = o.required<QString>("code");
    race.name = o.required<QString>("name");
    race.createdAt = o.required<double>("createdAt");
    race.startsAt = o.required<double>("startsAt");
    race.endsAt = o.optional<double>("endsAt");
    race.endAt = o.optional<double>("endAt");
    race.closedAt = o.optional<double>("closedAt");
    race.vesselId = o.optional<QString>("vesselId");
    race.memberCount = o.optional<qint64>("memberCount");
    race.owner = o.optional<bool>("owner");
    return race;
}

JSONValue RaceSummary::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"code", code},
                               {"name", name},
                               {"createdAt", createdAt},
                               {"startsAt", startsAt},
                               {"endsAt", endsAt},
                               {"endAt", endAt},
                               {"closedAt", closedAt},
                               {"vesselId", vesselId},
                               {"memberCount", memberCount},
                               {"owner", owner}});
}

RaceDetail RaceDetail::decode(const JSONDecode::Object &o)
{
    RaceDetail race;
    race.id = o.required<QString>("id");
    race.code = o.required<QString>("code");
    race.name = o.required<QString>("name");
    race.createdAt = o.required<double>("createdAt");
    race.startsAt = o.required<double>("startsAt");
    race.notice = o.optional<QString>("notice");
    race.course = o.required<RaceCourse>("course");
    race.endsAt = o.optional<double>("endsAt");
    race.endAt = o.optional<double>("endAt");
    race.closedAt = o.optional<double>("closedAt");
    race.ended = o.optional<bool>("ended");
    return race;
}

JSONValue RaceDetail::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"code", code},
                               {"name", name},
                               {"createdAt", createdAt},
                               {"startsAt", startsAt},
                               {"notice", notice},
                               {"course", course},
                               {"endsAt", endsAt},
                               {"endAt", endAt},
                               {"closedAt", closedAt},
                               {"ended", ended}});
}

RaceState RaceState::decode(const JSONDecode::Object &o)
{
    return {o.required<RaceDetail>("regatta"), o.required<std::vector<RegattaBoat>>("boats")};
}

JSONValue RaceState::toJSON() const
{
    return JSONEncode::object({{"regatta", regatta}, {"boats", boats}});
}

JSONValue RaceCreateBody::toJSON() const
{
    return JSONEncode::object({{"name", name},
                               {"vesselId", vesselId},
                               {"startsAt", startsAt},
                               {"course", course},
                               {"notice", notice},
                               {"endsAt", orNull(endsAt)}});
}

JSONValue RaceEdit::toJSON() const
{
    JSONValue::Object members;
    if (name)
        members.emplace(QStringLiteral("name"), *name);
    if (startsAt)
        members.emplace(QStringLiteral("startsAt"), *startsAt);
    if (setEndsAt)
        members.emplace(QStringLiteral("endsAt"), orNull(endsAt));
    if (course)
        members.emplace(QStringLiteral("course"), course->toJSON());
    if (notice)
        members.emplace(QStringLiteral("notice"), *notice);
    return JSONValue(std::move(members));
}

RacesEnvelope RacesEnvelope::decode(const JSONDecode::Object &o)
{
    return {o.required<std::vector<RaceSummary>>("regattas")};
}

RaceEnvelope RaceEnvelope::decode(const JSONDecode::Object &o)
{
    return {o.required<RaceSummary>("regatta")};
}

RaceShareEnvelope RaceShareEnvelope::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("path")};
}

namespace {

/** The rows of one wire, read as points: the short or unplaced ones skipped. */
struct TrackRows
{
    std::vector<RaceTrackPoint> points;
};

/** One wire of the tracks reply. */
struct TrackWire
{
    QString vesselId;
    TrackRows rows;

    static TrackWire decode(const JSONDecode::Object &o)
    {
        return {o.required<QString>("vesselId"), o.required<TrackRows>("points")};
    }
};

} // namespace

template<>
struct JSONDecode::Reader<TrackRows>
{
    static std::optional<double> entry(const Element &element)
    {
        if (element.kind() == JSONValue::Kind::Null)
            return std::nullopt;
        if (element.kind() != JSONValue::Kind::Number)
            element.fail(QStringLiteral("expected a number or null"));
        return element.toDouble();
    }

    static TrackRows read(const Element &element)
    {
        const Array rows = element.toArray();
        TrackRows read;
        read.points.reserve(rows.sizeHint());
        rows.forEach([&](const Element &row) {
            std::optional<double> entries[5];
            int count = 0;
            row.toArray().forEach([&](const Element &item) {
                const std::optional<double> value = entry(item); // every entry is checked, even past the fifth
                if (count < 5)
                    entries[count] = value;
                ++count;
            });
            if (count < 3 || !entries[0] || !entries[1] || !entries[2])
                return;
            read.points.push_back({*entries[0], *entries[1], *entries[2], entries[3], entries[4]});
        });
        return read;
    }
};

RaceTracksEnvelope RaceTracksEnvelope::decode(const JSONDecode::Object &o)
{
    std::vector<TrackWire> wires = o.required<std::vector<TrackWire>>("tracks");
    RaceTracksEnvelope envelope;
    envelope.tracks.reserve(wires.size());
    for (TrackWire &wire : wires)
        envelope.tracks.push_back({std::move(wire.vesselId), std::move(wire.rows.points)});
    return envelope;
}

size_t qHash(const RacePoint &point, size_t seed)
{
    return hashNumber(point.lng, hashNumber(point.lat, seed));
}

size_t qHash(const RaceLine &line, size_t seed)
{
    return qHash(line.b, qHash(line.a, seed));
}

size_t qHash(const RaceMark &mark, size_t seed)
{
    seed = qHashMulti(seed, mark.id.has_value(), mark.id.value_or(QString()), mark.name, mark.rounding);
    return hashNumber(mark.lng, hashNumber(mark.lat, seed));
}

size_t qHash(const RaceCourse &course, size_t seed)
{
    seed = qHashMulti(seed, course.finishUsesStart, course.finishReverse);
    seed = qHash(course.finishLine, qHash(course.startLine, seed));
    for (const RaceMark &mark : course.marks)
        seed = qHash(mark, seed);
    return seed;
}

size_t qHash(const RaceSummary &summary, size_t seed)
{
    seed = qHashMulti(seed, summary.id, summary.code, summary.name, summary.vesselId.has_value(),
                      summary.vesselId.value_or(QString()), summary.memberCount.has_value(),
                      summary.memberCount.value_or(0), summary.owner.has_value(), summary.owner.value_or(false));
    for (const std::optional<double> &time :
         {std::optional<double>(summary.createdAt), std::optional<double>(summary.startsAt), summary.endsAt,
          summary.endAt, summary.closedAt})
        seed = hashNumber(time, seed);
    return seed;
}

size_t qHash(const RaceTrackPoint &point, size_t seed)
{
    seed = hashNumber(point.lng, hashNumber(point.lat, hashNumber(point.timestamp, seed)));
    return hashNumber(point.cog, hashNumber(point.sog, seed));
}
