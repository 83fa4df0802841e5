#include "Performance/PerfModels.h"

using PerfCoding::Member;
using JSONDecode::Element;
using JSONDecode::Object;

namespace {

/** A text as it stands, any other present value as its text form; "undefined" when missing. */
class PerfLabelMember
{
public:
    void take(const Element &value) { m_text = PerfCoding::jsString(value.toValue()); }
    [[nodiscard]] QString text() && { return m_text ? std::move(*m_text) : QStringLiteral("undefined"); }

private:
    std::optional<QString> m_text;
};

std::vector<QString> perfTextsOf(const Element &value)
{
    std::vector<QString> out;
    if (value.kind() != JSONValue::Kind::Array)
        return out;
    value.toArray().forEach([&](const Element &item) {
        if (auto text = PerfCoding::textOf(item))
            out.push_back(std::move(*text));
    });
    return out;
}

std::vector<PerfReviewDecision> perfDecisionsOf(const Element &value)
{
    std::vector<PerfReviewDecision> out;
    if (value.kind() != JSONValue::Kind::Array)
        return out;
    value.toArray().forEach([&](const Element &item) {
        if (item.kind() != JSONValue::Kind::Object)
            return;
        Member<QString> day, reason, action;
        item.toObject().forEach([&](std::string_view key, const Element &member) {
            if (key == "day")
                day.take(member, PerfCoding::textOf);
            else if (key == "reason")
                reason.take(member, PerfCoding::textOf);
            else if (key == "action")
                action.take(member, PerfCoding::textOf);
        });
        auto d = std::move(day).tolerant();
        auto r = std::move(reason).tolerant();
        auto a = std::move(action).tolerant();
        if (d && r && a)
            out.push_back({std::move(*d), std::move(*r), std::move(*a)});
    });
    return out;
}

} // namespace

const PerfCoding::KnownKeys &PerfPolar::knownKeys()
{
    static const PerfCoding::KnownKeys keys{"name", "source", "tws", "twa", "speeds"};
    return keys;
}

PerfPolar PerfPolar::decode(const Object &object)
{
    Member<QString> name, source;
    Member<std::vector<double>> tws, twa;
    Member<std::vector<std::vector<double>>> speeds;
    PerfExtra extra;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "name")
            name.take(value);
        else if (key == "source")
            source.take(value);
        else if (key == "tws")
            tws.take(value);
        else if (key == "twa")
            twa.take(value);
        else if (key == "speeds")
            speeds.take(value);
        else
            PerfCoding::keepExtra(extra, key, value);
    });
    PerfPolar polar;
    polar.name = std::move(name).tolerant().value_or(QString());
    polar.source = std::move(source).tolerant().value_or(QStringLiteral("Import"));
    polar.tws = std::move(tws).strict(object, "tws");
    polar.twa = std::move(twa).strict(object, "twa");
    polar.speeds = std::move(speeds).strict(object, "speeds");
    polar.extra = std::move(extra);
    return polar;
}

void PerfPolar::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::encode(extra, writer, knownKeys());
    PerfCoding::text(writer, u"name", name);
    PerfCoding::text(writer, u"source", source);
    PerfCoding::numbers(writer, u"tws", tws);
    PerfCoding::numbers(writer, u"twa", twa);
    PerfCoding::numberRows(writer, u"speeds", speeds);
    writer.endObject();
}

const PerfCoding::KnownKeys &PerfSail::knownKeys()
{
    static const PerfCoding::KnownKeys keys{"id", "name", "color"};
    return keys;
}

PerfSail PerfSail::decode(const Object &object)
{
    Member<QString> id, name, color;
    PerfExtra extra;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "id")
            id.take(value);
        else if (key == "name")
            name.take(value);
        else if (key == "color")
            color.take(value);
        else
            PerfCoding::keepExtra(extra, key, value);
    });
    PerfSail sail;
    sail.id = std::move(id).strict(object, "id");
    sail.name = std::move(name).strict(object, "name");
    sail.color = std::move(color).strict(object, "color");
    sail.extra = std::move(extra);
    return sail;
}

void PerfSail::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::encode(extra, writer, knownKeys());
    PerfCoding::text(writer, u"id", id);
    PerfCoding::text(writer, u"name", name);
    PerfCoding::text(writer, u"color", color);
    writer.endObject();
}

const PerfCoding::KnownKeys &PerfSailChart::knownKeys()
{
    static const PerfCoding::KnownKeys keys{"name", "sails", "cells", "source"};
    return keys;
}

PerfSailChart PerfSailChart::decode(const Object &object)
{
    Member<QString> name;
    Member<std::vector<PerfSail>> sails;
    Member<std::vector<std::vector<std::vector<QString>>>> cells;
    PerfLabelMember source;
    PerfExtra extra;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "name")
            name.take(value, PerfCoding::textOf);
        else if (key == "sails")
            sails.take(value);
        else if (key == "cells")
            cells.take(value);
        else if (key == "source")
            source.take(value);
        else
            PerfCoding::keepExtra(extra, key, value);
    });
    PerfSailChart chart;
    if (auto text = std::move(name).tolerant())
        chart.name = std::move(*text);
    chart.sails = std::move(sails).strict(object, "sails");
    chart.cells = std::move(cells).strict(object, "cells");
    chart.source = std::move(source).text();
    chart.extra = std::move(extra);
    return chart;
}

void PerfSailChart::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::encode(extra, writer, knownKeys());
    if (name)
        PerfCoding::text(writer, u"name", *name);
    writer.key(u"sails");
    writer.beginArray();
    for (const PerfSail &sail : sails)
        sail.write(writer);
    writer.endArray();
    writer.key(u"cells");
    writer.beginArray();
    for (const auto &row : cells) {
        writer.beginArray();
        for (const auto &cell : row) {
            writer.beginArray();
            for (const QString &code : cell)
                writer.string(code);
            writer.endArray();
        }
        writer.endArray();
    }
    writer.endArray();
    PerfCoding::text(writer, u"source", source);
    writer.endObject();
}

const PerfCoding::KnownKeys &PerfEvidence::knownKeys()
{
    static const PerfCoding::KnownKeys keys{"wind", "angle", "session", "minute", "speed", "source"};
    return keys;
}

PerfEvidence PerfEvidence::decode(const Object &object)
{
    Member<double> wind, angle, minute, speed;
    Member<QString> session, source;
    PerfExtra extra;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "wind")
            wind.take(value);
        else if (key == "angle")
            angle.take(value);
        else if (key == "session")
            session.take(value);
        else if (key == "minute")
            minute.take(value);
        else if (key == "speed")
            speed.take(value);
        else if (key == "source")
            source.take(value);
        else
            PerfCoding::keepExtra(extra, key, value);
    });
    PerfEvidence entry;
    entry.wind = std::move(wind).strict(object, "wind");
    entry.angle = std::move(angle).strict(object, "angle");
    entry.session = std::move(session).strict(object, "session");
    const double minutes = std::move(minute).strict(object, "minute");
    if (std::trunc(minutes) != minutes || !(std::fabs(minutes) < 1e12))
        object.fail("minute", QStringLiteral("minute"));
    entry.minute = qint64(minutes);
    entry.speed = std::move(speed).strict(object, "speed");
    entry.source = std::move(source).optional(object, "source");
    entry.extra = std::move(extra);
    return entry;
}

void PerfEvidence::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::encode(extra, writer, knownKeys());
    PerfCoding::number(writer, u"wind", wind);
    PerfCoding::number(writer, u"angle", angle);
    PerfCoding::text(writer, u"session", session);
    writer.key(u"minute");
    writer.integer(minute);
    PerfCoding::number(writer, u"speed", speed);
    if (source)
        PerfCoding::text(writer, u"source", *source);
    writer.endObject();
}

PerfPolarRevision PerfPolarRevision::decode(const Object &object)
{
    Member<double> at;
    PerfLabelMember label;
    Member<PerfPolar> polar;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "at")
            at.take(value, PerfCoding::numberOf);
        else if (key == "label")
            label.take(value);
        else if (key == "polar")
            polar.take(value);
    });
    PerfPolarRevision revision;
    const std::optional<double> time = std::move(at).tolerant();
    revision.at = time && std::isfinite(*time) ? *time : 0;
    revision.label = std::move(label).text();
    revision.polar = std::move(polar).strict(object, "polar");
    return revision;
}

void PerfPolarRevision::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::encodeNumber(at, u"at", writer);
    PerfCoding::text(writer, u"label", label);
    writer.key(u"polar");
    polar.write(writer);
    writer.endObject();
}

PerfReviewDecision PerfReviewDecision::decode(const Object &object)
{
    Member<QString> day, reason, action;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "day")
            day.take(value);
        else if (key == "reason")
            reason.take(value);
        else if (key == "action")
            action.take(value);
    });
    PerfReviewDecision decision;
    decision.day = std::move(day).strict(object, "day");
    decision.reason = std::move(reason).strict(object, "reason");
    decision.action = std::move(action).strict(object, "action");
    return decision;
}

void PerfReviewDecision::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::text(writer, u"day", day);
    PerfCoding::text(writer, u"reason", reason);
    PerfCoding::text(writer, u"action", action);
    writer.endObject();
}

PerfNavigationReview PerfNavigationReview::decode(const Object &object)
{
    PerfNavigationReview review;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "decisions")
            review.decisions = perfDecisionsOf(value);
        else if (key == "dismissed")
            review.dismissed = perfTextsOf(value);
    });
    return review;
}

void PerfNavigationReview::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"decisions");
    writer.beginArray();
    for (const PerfReviewDecision &decision : decisions)
        decision.write(writer);
    writer.endArray();
    PerfCoding::texts(writer, u"dismissed", dismissed);
    writer.endObject();
}

const std::vector<PerfSuspectReason> &PerfSuspectReasons::all()
{
    static const std::vector<PerfSuspectReason> reasons{PerfSuspectReason::Motor, PerfSuspectReason::Spike,
                                                        PerfSuspectReason::Excess};
    return reasons;
}

QString PerfSuspectReasons::rawValue(PerfSuspectReason reason)
{
    switch (reason) {
    case PerfSuspectReason::Motor: return QStringLiteral("motor");
    case PerfSuspectReason::Spike: return QStringLiteral("spike");
    case PerfSuspectReason::Excess: return QStringLiteral("excess");
    }
    return {};
}

std::optional<PerfSuspectReason> PerfSuspectReasons::fromRawValue(QStringView text)
{
    for (const PerfSuspectReason reason : all()) {
        if (rawValue(reason) == text)
            return reason;
    }
    return std::nullopt;
}

PerfSuspectReason JSONDecode::Reader<PerfSuspectReason>::read(const Element &element)
{
    const std::optional<PerfSuspectReason> reason = PerfSuspectReasons::fromRawValue(element.toString());
    if (!reason)
        element.fail(QStringLiteral("unknown reason"));
    return *reason;
}

const PerfCoding::KnownKeys &PerfWorkspace::knownKeys()
{
    static const PerfCoding::KnownKeys keys{"version",   "polar",            "reference", "sailchart",
                                            "evidence",  "revisions",        "navigationReview", "savedAt"};
    return keys;
}

PerfWorkspace PerfWorkspace::decode(const Object &object)
{
    Member<qint64> version;
    Member<PerfPolar> polar, reference;
    Member<PerfSailChart> sailchart;
    Member<JSONDecode::LossyArray<PerfEvidence>> evidence;
    Member<std::vector<PerfPolarRevision>> revisions;
    Member<PerfNavigationReview> review;
    Member<double> savedAt;
    PerfExtra extra;
    object.forEach([&](std::string_view key, const Element &value) {
        if (key == "version")
            version.take(value, PerfCoding::truncatedOf);
        else if (key == "polar")
            polar.take(value);
        else if (key == "reference")
            reference.take(value);
        else if (key == "sailchart")
            sailchart.take(value);
        else if (key == "evidence")
            evidence.take(value);
        else if (key == "revisions")
            revisions.take(value);
        else if (key == "navigationReview")
            review.take(value);
        else if (key == "savedAt")
            savedAt.take(value, PerfCoding::numberOf);
        else
            PerfCoding::keepExtra(extra, key, value);
    });
    PerfWorkspace workspace;
    workspace.version = std::move(version).tolerant().value_or(0);
    workspace.polar = std::move(polar).strict(object, "polar");
    workspace.reference = std::move(reference).strict(object, "reference");
    workspace.sailchart = std::move(sailchart).strict(object, "sailchart");
    if (auto entries = std::move(evidence).tolerant())
        workspace.evidence = std::move(entries->items);
    workspace.revisions = std::move(revisions).tolerant().value_or(std::vector<PerfPolarRevision>());
    workspace.navigationReview = std::move(review).tolerant();
    const double saved = std::move(savedAt).tolerant().value_or(0);
    workspace.savedAt = std::isfinite(saved) ? saved : 0;
    workspace.extra = std::move(extra);
    return workspace;
}

void PerfWorkspace::write(JSONWriter &writer) const
{
    writer.beginObject();
    PerfCoding::encode(extra, writer, knownKeys());
    writer.key(u"version");
    writer.integer(version);
    writer.key(u"polar");
    polar.write(writer);
    writer.key(u"reference");
    reference.write(writer);
    writer.key(u"sailchart");
    sailchart.write(writer);
    writer.key(u"evidence");
    writer.beginArray();
    for (const PerfEvidence &entry : evidence)
        entry.write(writer);
    writer.endArray();
    writer.key(u"revisions");
    writer.beginArray();
    for (const PerfPolarRevision &revision : revisions)
        revision.write(writer);
    writer.endArray();
    if (navigationReview) {
        writer.key(u"navigationReview");
        navigationReview->write(writer);
    }
    PerfCoding::encodeNumber(savedAt, u"savedAt", writer);
    writer.endObject();
}

using PerfCoding::hashOf;

size_t qHash(const PerfPolar &value, size_t seed)
{
    return hashOf(seed, value.name, value.source, value.tws, value.twa, value.speeds, value.extra);
}

size_t qHash(const PerfSail &value, size_t seed)
{
    return hashOf(seed, value.id, value.name, value.color, value.extra);
}

size_t qHash(const PerfSailChart &value, size_t seed)
{
    return hashOf(seed, value.name, value.sails, value.cells, value.source, value.extra);
}

size_t qHash(const PerfEvidence &value, size_t seed)
{
    return hashOf(seed, value.wind, value.angle, value.session, value.minute, value.speed, value.source, value.extra);
}

size_t qHash(const PerfPolarRevision &value, size_t seed)
{
    return hashOf(seed, value.at, value.label, value.polar);
}

size_t qHash(const PerfReviewDecision &value, size_t seed)
{
    return hashOf(seed, value.day, value.reason, value.action);
}

size_t qHash(const PerfNavigationReview &value, size_t seed)
{
    return hashOf(seed, value.decisions, value.dismissed);
}

size_t qHash(const PerfWorkspace &value, size_t seed)
{
    return hashOf(seed, value.version, value.polar, value.reference, value.sailchart, value.evidence, value.revisions,
                  value.navigationReview, value.savedAt, value.extra);
}
