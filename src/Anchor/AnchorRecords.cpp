/*
 * Converts the anchor watch records to and from JSON. Each decode reads its keys through
 * JSONDecode::Object, which separates required, optional and defaulted ones, and toJSON writes the
 * same keys back. Records nest: a view holds the watch, track, latest reading and events, and the
 * watch holds its anchor point, settings and evaluation, each converted by its own type. Alarm and
 * warning kinds go through AnchorKinds, so their spelling is kept in one place. Settings and track
 * rows write missing numbers as explicit nulls.
 */
#include "Anchor/AnchorRecords.h"

#include "Core/JSONEncode.h"

namespace {

// Keeps the place of a missing number: a settings key stays in the object, and a track row's later
// columns keep their index.
JSONValue optionalOrNull(const std::optional<double> &value)
{
    return value ? JSONValue(*value) : JSONValue();
}

} // namespace

AnchorPoint AnchorPoint::decode(const JSONDecode::Object &o)
{
    // The braces fill the members by position. Both are doubles, so swapping them would compile
    // and silently exchange latitude and longitude.
    return {o.required<double>("lat"), o.required<double>("lng")};
}

JSONValue AnchorPoint::toJSON() const
{
    return JSONEncode::object({{"lat", lat}, {"lng", lng}});
}

QString AnchorKinds::rawValue(AnchorAlarmKind kind)
{
    // These strings are the JSON spelling, and alarmFromRaw reads by comparing against them, so
    // changing one changes both directions. With no default branch, a compiler can warn about a
    // kind that is not handled.
    switch (kind) {
    case AnchorAlarmKind::Outside: return QStringLiteral("outside");
    case AnchorAlarmKind::GpsLost: return QStringLiteral("gps_lost");
    case AnchorAlarmKind::Wind: return QStringLiteral("wind");
    }
    return {};
}

std::optional<AnchorAlarmKind> AnchorKinds::alarmFromRaw(const QString &raw)
{
    // The list is written by hand: a new kind left out of it could be written but not read back.
    // "gps_lost" fails against Outside and matches on the second turn; the comparison is
    // case-sensitive.
    for (const auto kind : {AnchorAlarmKind::Outside, AnchorAlarmKind::GpsLost, AnchorAlarmKind::Wind}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString AnchorKinds::rawValue(AnchorWarningKind kind)
{
    // Everything other than NearEdge is written as "dragging", so a third kind would need its own
    // branch here and a place in the list of warningFromRaw.
    return kind == AnchorWarningKind::NearEdge ? QStringLiteral("near_edge") : QStringLiteral("dragging");
}

std::optional<AnchorWarningKind> AnchorKinds::warningFromRaw(const QString &raw)
{
    for (const auto kind : {AnchorWarningKind::NearEdge, AnchorWarningKind::Dragging}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

AnchorAlarm AnchorAlarm::decode(const JSONDecode::Object &o)
{
    const auto kind = AnchorKinds::alarmFromRaw(o.required<QString>("kind"));
    // An unknown alarm kind is an error, not a missing alarm. The return below dereferences the
    // kind and so relies on fail not coming back.
    if (!kind)
        o.fail("kind", QStringLiteral("unknown alarm kind"));
    return {*kind, o.required<double>("since"), o.optional<double>("distanceM"), o.optional<double>("tws")};
}

JSONValue AnchorAlarm::toJSON() const
{
    return JSONEncode::object(
        {{"kind", AnchorKinds::rawValue(kind)}, {"since", since}, {"distanceM", distanceM}, {"tws", tws}});
}

AnchorEvaluation AnchorEvaluation::decode(const JSONDecode::Object &o)
{
    AnchorEvaluation e;
    e.lastFixTs = o.optional<double>("lastFixTs");
    e.lastDistanceM = o.optional<double>("lastDistanceM");
    // The maximum and the streak fall back to 0, a true starting value for both. Distances, times
    // and wind stay empty instead, because a 0 there would pass for a real reading.
    e.maxDistanceM = o.value<double>("maxDistanceM", 0);
    e.outsideStreak = o.value<int>("outsideStreak", 0);
    e.alarm = o.optional<AnchorAlarm>("alarm");
    // Warnings are read more loosely than alarms: an unknown spelling becomes no warning and the
    // rest of the evaluation is kept.
    if (const auto warning = o.lenient<std::optional<QString>>("warning", std::nullopt))
        e.warning = AnchorKinds::warningFromRaw(*warning);
    e.maxTws = o.optional<double>("maxTws");
    e.lastLogTs = o.optional<double>("lastLogTs");
    return e;
}

JSONValue AnchorEvaluation::toJSON() const
{
    // The enum is turned into its text first, and a missing warning stays a missing text.
    std::optional<QString> warningText;
    if (warning)
        warningText = AnchorKinds::rawValue(*warning);
    return JSONEncode::object({{"lastFixTs", lastFixTs},
                               {"lastDistanceM", lastDistanceM},
                               {"maxDistanceM", maxDistanceM},
                               {"outsideStreak", outsideStreak},
                               {"alarm", alarm},
                               {"warning", warningText},
                               {"maxTws", maxTws},
                               {"lastLogTs", lastLogTs}});
}

AnchorFastTracking AnchorFastTracking::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("sampleIntervalSec"), o.required<double>("sendIntervalSec")};
}

JSONValue AnchorFastTracking::toJSON() const
{
    return JSONEncode::object({{"sampleIntervalSec", sampleIntervalSec}, {"sendIntervalSec", sendIntervalSec}});
}

AnchorRules AnchorWatchSettings::rules() const
{
    // The stored settings are kept as received; the values to evaluate with come out of normalize.
    // Emails, fast tracking, chain and depth take no part in the rules.
    return AnchorWatchRules::normalize(radiusM, confirmFixes, gpsLostMin, windAlarmKn, logStepMin);
}

const AnchorWatchSettings &AnchorWatchSettings::draftDefault()
{
    // Filled by position: radius 20 m, 2 fixes, 10 min without GPS, no wind limit, a log step of
    // 30 min, no emails, fast tracking off, no chain or depth. The static is built once on the
    // first call, so the returned reference stays valid after it.
    static const AnchorWatchSettings settings{20, 2, 10, std::nullopt, 30, QStringList(), false, std::nullopt,
                                              std::nullopt};
    return settings;
}

AnchorWatchSettings AnchorWatchSettings::decode(const JSONDecode::Object &o)
{
    AnchorWatchSettings s;
    s.radiusM = o.required<double>("radiusM");
    s.confirmFixes = o.required<double>("confirmFixes");
    s.gpsLostMin = o.required<double>("gpsLostMin");
    s.windAlarmKn = o.optional<double>("windAlarmKn");
    s.logStepMin = o.required<double>("logStepMin");
    // A missing list leaves the emails unset, while an empty one sets an empty list; toJSON keeps
    // that difference.
    if (auto emails = o.optional<std::vector<QString>>("alertEmails"))
        s.alertEmails = QStringList(emails->begin(), emails->end());
    s.fastTracking = o.optional<bool>("fastTracking");
    s.chainM = o.optional<double>("chainM");
    s.depthM = o.optional<double>("depthM");
    return s;
}

JSONValue AnchorWatchSettings::toJSON() const
{
    // Missing wind, chain and depth are written as null so that their keys are present. A missing
    // fast tracking flag is written as false, so after a round trip it is no longer missing.
    JSONValue::Object object{{QStringLiteral("radiusM"), radiusM},
                             {QStringLiteral("confirmFixes"), confirmFixes},
                             {QStringLiteral("gpsLostMin"), gpsLostMin},
                             {QStringLiteral("windAlarmKn"), optionalOrNull(windAlarmKn)},
                             {QStringLiteral("logStepMin"), logStepMin},
                             {QStringLiteral("fastTracking"), fastTracking.value_or(false)},
                             {QStringLiteral("chainM"), optionalOrNull(chainM)},
                             {QStringLiteral("depthM"), optionalOrNull(depthM)}};
    // Unset emails leave the key out, and an empty list writes an empty array.
    if (alertEmails) {
        JSONValue::Array emails;
        for (const QString &email : *alertEmails)
            emails.emplace_back(email);
        object.emplace(QStringLiteral("alertEmails"), JSONValue(std::move(emails)));
    }
    return JSONValue(std::move(object));
}

std::optional<double> AnchorTrackRow::at(size_t index) const
{
    // A column past the end and a null inside the row read alike: in a row of three values, at(4)
    // is empty.
    return index < values.size() ? values[index] : std::nullopt;
}

double AnchorTrackRow::ts() const
{
    // A row without a timestamp gives 0, so 0 can also mean that none was there.
    return at(0).value_or(0);
}

std::optional<AnchorFix> AnchorTrackRow::fix() const
{
    // Columns 1 and 2 must hold numbers, while 3 to 5 may be missing. A row of exactly three
    // numbers gives a fix whose last three values are empty. A missing timestamp does not prevent
    // a fix.
    if (values.size() < 3 || !at(1) || !at(2))
        return std::nullopt;
    return AnchorFix{ts(), *at(1), *at(2), at(3), at(4), at(5)};
}

JSONValue AnchorTrackRow::toJSON() const
{
    JSONValue::Array array;
    array.reserve(values.size());
    // Nulls are written in place, so the array is as long as the row and its columns do not shift.
    for (const auto &value : values)
        array.push_back(optionalOrNull(value));
    return JSONValue(std::move(array));
}

AnchorLatest AnchorLatest::decode(const JSONDecode::Object &o)
{
    // Time and position are required and the other readings optional. The order must follow the
    // member order, as a swap between values of the same type would still compile.
    return {o.required<double>("ts"),        o.required<double>("lat"),     o.required<double>("lng"),
            o.optional<double>("sog"),       o.optional<double>("cog"),     o.optional<double>("heading"),
            o.optional<double>("tws"),       o.optional<double>("twd")};
}

JSONValue AnchorLatest::toJSON() const
{
    return JSONEncode::object({{"ts", ts}, {"lat", lat}, {"lng", lng}, {"sog", sog}, {"cog", cog},
                               {"heading", heading}, {"tws", tws}, {"twd", twd}});
}

AnchorEvent AnchorEvent::decode(const JSONDecode::Object &o)
{
    AnchorEvent event{o.required<double>("ts"), o.required<QString>("kind"), o.optional<JSONValue>("detail")};
    // The detail is first taken as any JSON value and then narrowed: a missing one passes, a
    // string or an array fails.
    if (event.detail && !event.detail->asObject())
        o.fail("detail", QStringLiteral("expected an object"));
    return event;
}

JSONValue AnchorEvent::toJSON() const
{
    return JSONEncode::object({{"ts", ts}, {"kind", kind}, {"detail", detail}});
}

AnchorWatchInfo AnchorWatchInfo::decode(const JSONDecode::Object &o)
{
    // The fastTracking key here holds the pair of intervals; the key of the same name inside the
    // settings is a plain flag.
    return {o.required<QString>("id"),
            o.required<QString>("code"),
            o.required<AnchorPoint>("anchor"),
            o.required<AnchorWatchSettings>("settings"),
            o.required<AnchorEvaluation>("evaluation"),
            o.required<double>("startedAt"),
            o.optional<double>("endedAt"),
            o.optional<AnchorFastTracking>("fastTracking")};
}

JSONValue AnchorWatchInfo::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"code", code},
                               {"anchor", anchor},
                               {"settings", settings},
                               {"evaluation", evaluation},
                               {"startedAt", startedAt},
                               {"endedAt", endedAt},
                               {"fastTracking", fastTracking}});
}

AnchorView AnchorView::decode(const JSONDecode::Object &o)
{
    // A view without a watch or latest reading is valid, but track and events must be present, if
    // only as empty arrays.
    return {o.required<double>("serverTime"),
            o.required<QString>("vesselName"),
            o.optional<AnchorWatchInfo>("watch"),
            o.required<std::vector<AnchorTrackRow>>("track"),
            o.optional<AnchorLatest>("latest"),
            o.required<bool>("online"),
            o.optional<double>("lastContact"),
            o.required<std::vector<AnchorEvent>>("events")};
}

JSONValue AnchorView::toJSON() const
{
    return JSONEncode::object({{"serverTime", serverTime},
                               {"vesselName", vesselName},
                               {"watch", watch},
                               {"track", JSONEncode::value(track)},
                               {"latest", latest},
                               {"online", online},
                               {"lastContact", lastContact},
                               {"events", JSONEncode::value(events)}});
}

AnchorStart AnchorStart::decode(const JSONDecode::Object &o)
{
    // The coordinates lie flat beside the settings in the JSON and are gathered into a point here;
    // toJSON flattens them again.
    return {AnchorPoint{o.required<double>("lat"), o.required<double>("lng")}, o.required<AnchorWatchSettings>("settings")};
}

JSONValue AnchorStart::toJSON() const
{
    return JSONEncode::object({{"lat", at.lat}, {"lng", at.lng}, {"settings", settings}});
}

AnchorCommand AnchorCommand::decode(const JSONDecode::Object &o)
{
    // The kind is kept as raw text and not checked here; isSendable does that.
    return AnchorCommand{o.required<QString>("id"), o.required<QString>("kind"), o.optional<AnchorStart>("start")};
}

bool AnchorCommand::isSendable() const
{
    // A "start" needs its start data, an "end" needs nothing more, and every other kind is
    // refused.
    return kind == QLatin1String("start") ? start.has_value() : kind == QLatin1String("end");
}

JSONValue AnchorCommand::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"kind", kind}, {"start", start}});
}

JSONValue AnchorPatch::toJSON() const
{
    // The settings are wrapped as a single JSON value and stay absent when unset, so a patch that
    // moves the anchor need not carry any.
    std::optional<JSONValue> settingsValue;
    if (settings)
        settingsValue = JSONValue(*settings);
    return JSONEncode::object({{"lat", lat}, {"lng", lng}, {"settings", settingsValue}});
}
