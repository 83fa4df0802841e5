/*
 * Converts man-overboard entries, drafts and weather conditions to and from JSON, and applies the
 * rules that tell which alert is open. A draft is stored or posted through toJSON, and localEntry
 * turns it into an entry that can stand beside the decoded ones. activeMob and episode both start
 * from the same filtered, time-ordered list, so they agree on what belongs to an episode;
 * activeMob further drops the alarms that raisedLive rejects. The remaining functions hand
 * positions and distances to the shared formatting and navigation code, with the nautical-mile
 * Earth radius where a distance is involved.
 */
#include "Anchor/MobRecords.h"

#include "Core/Fmt.h"
#include "Core/JSONEncode.h"
#include "Navigation/NavMath.h"
#include "Shared/MobAlertMark.h"

#include <algorithm>
#include <cmath>

namespace {

// An empty map becomes an empty object, not null, so the required "details" key is there when the
// entry is read back.
JSONValue mobDetailsJSON(const MobDetails &details)
{
    JSONValue::Object object;
    for (const auto &[key, value] : details)
        object.insert_or_assign(key, value);
    return JSONValue(std::move(object));
}

// Whether the alarm was raised live is not looked at here: episode() must also find records
// written afterwards, and activeMob() applies that test itself.
bool isMobEpisodeMember(const MobJournalEntry &entry)
{
    return entry.category == u"safety" && !entry.deletedAt
        && (entry.action == u"mob" || entry.action == u"mob_recovered");
}

std::vector<MobJournalEntry> mobEpisodeMembers(const std::vector<MobJournalEntry> &entries)
{
    std::vector<MobJournalEntry> kept;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept), isMobEpisodeMember);
    // The sort is stable, so entries with the same occurredAt keep their input order. For
    // activeMob() this decides a tie: of a "mob" and a "mob_recovered" at the same instant, the
    // one given later counts as the last.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const MobJournalEntry &a, const MobJournalEntry &b) { return a.occurredAt < b.occurredAt; });
    return kept;
}

} // namespace

// `failure` is not read, in keeping with toJSON(), which does not write it; a decoded entry has
// none.
MobJournalEntry MobJournalEntry::decode(const JSONDecode::Object &o)
{
    MobJournalEntry entry;
    entry.id = o.required<QString>("id");
    entry.category = o.required<QString>("category");
    entry.action = o.required<QString>("action");
    entry.occurredAt = o.required<double>("occurredAt");
    entry.lat = o.optional<double>("lat");
    entry.lng = o.optional<double>("lng");
    entry.note = o.required<QString>("note");
    entry.details = o.required<MobDetails>("details");
    entry.origin = o.optional<QString>("origin");
    entry.revision = o.optional<qint64>("revision");
    entry.createdAt = o.optional<double>("createdAt");
    entry.updatedAt = o.optional<double>("updatedAt");
    entry.deletedAt = o.optional<double>("deletedAt");
    entry.pending = o.optional<bool>("pending");
    return entry;
}

bool MobJournalEntry::isMob() const
{
    // True for a record written after the fact as well; whether the entry opens an alert is for
    // MobRules::activeMob() to tell.
    return category == u"safety" && action == u"mob" && !deletedAt;
}

std::optional<AnchorPoint> MobJournalEntry::position() const
{
    // Half a position is no position: a latitude without a longitude gives nothing, rather than a
    // point with a made-up coordinate.
    if (!lat || !lng)
        return std::nullopt;
    return AnchorPoint{*lat, *lng};
}

MobJournalDraft MobJournalDraft::decode(const JSONDecode::Object &o)
{
    // These values fill the members by position, so their order must follow the declaration in the
    // struct. Neighbours such as lat and lng share a type, and swapping them would still compile.
    return {o.required<QString>("id"),       o.required<QString>("category"),   o.required<QString>("action"),
            o.required<double>("occurredAt"), o.optional<double>("lat"),         o.optional<double>("lng"),
            o.required<QString>("note"),      o.required<MobDetails>("details"), o.required<QString>("origin")};
}

JSONValue MobJournalEntry::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"category", category},
                               {"action", action},
                               {"occurredAt", occurredAt},
                               {"lat", lat},
                               {"lng", lng},
                               {"note", note},
                               {"details", mobDetailsJSON(details)},
                               {"origin", origin},
                               {"revision", revision},
                               {"createdAt", createdAt},
                               {"updatedAt", updatedAt},
                               {"deletedAt", deletedAt},
                               {"pending", pending}});
}

JSONValue MobJournalDraft::toJSON() const
{
    // Built value by value so that a missing coordinate is written as an explicit null;
    // JSONEncode::object, used by the entry, leaves absent values out.
    return JSONValue::object({{u"id", JSONValue(id)},
                              {u"category", JSONValue(category)},
                              {u"action", JSONValue(action)},
                              {u"occurredAt", JSONValue(occurredAt)},
                              {u"lat", lat ? JSONValue(*lat) : JSONValue()},
                              {u"lng", lng ? JSONValue(*lng) : JSONValue()},
                              {u"note", JSONValue(note)},
                              {u"details", mobDetailsJSON(details)},
                              {u"origin", JSONValue(origin)}});
}

MobJournalEntry MobJournalDraft::localEntry(double nowMs) const
{
    MobJournalEntry entry;
    entry.id = id;
    entry.category = category;
    entry.action = action;
    entry.occurredAt = occurredAt;
    entry.lat = lat;
    entry.lng = lng;
    entry.note = note;
    entry.details = details;
    entry.origin = origin;
    entry.revision = 1;
    // The creation stamp also feeds raisedLive(): for a draft with neither a live origin nor a
    // mark, the fall's time is compared with this one.
    entry.createdAt = nowMs;
    entry.updatedAt = nowMs;
    entry.pending = true;
    return entry;
}

MobRefusedDraft MobRefusedDraft::decode(const JSONDecode::Object &o)
{
    return {o.required<MobJournalDraft>("draft"), o.required<QString>("message")};
}

JSONValue MobRefusedDraft::toJSON() const
{
    return JSONEncode::object({{"draft", draft}, {"message", message}});
}

MobEntriesEnvelope MobEntriesEnvelope::decode(const JSONDecode::Object &o)
{
    return {o.required<std::vector<MobJournalEntry>>("entries")};
}

MobEntryEnvelope MobEntryEnvelope::decode(const JSONDecode::Object &o)
{
    return {o.required<MobJournalEntry>("entry")};
}

DriftVector DriftVector::decode(const JSONDecode::Object &o)
{
    // Filled by position like the draft: speedKn and direction are both doubles, so a swap would
    // go unnoticed by the compiler.
    return {o.required<double>("speedKn"), o.required<double>("direction"), o.required<QString>("source"),
            o.required<double>("validUntil")};
}

JSONValue DriftVector::toJSON() const
{
    return JSONEncode::object({{"speedKn", speedKn}, {"direction", direction}, {"source", source}, {"validUntil", validUntil}});
}

MobConditions MobConditions::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("at"), o.optional<DriftVector>("wind"), o.optional<DriftVector>("current")};
}

JSONValue MobConditions::toJSON() const
{
    return JSONEncode::object({{"at", at}, {"wind", wind}, {"current", current}});
}

// The tests go from the surest sign to the weakest, and the first that answers decides: the
// origin, then the form's mark, then the time of writing.
bool MobRules::raisedLive(const MobJournalEntry &entry)
{
    // The button and the beacon only ever write an alarm as it happens.
    if (entry.origin == u"mob_button" || entry.origin == u"ais_mob")
        return true;
    // A boolean mark is final either way: false makes the entry a record even if it was written at
    // once. A mark of another type is ignored and the stamps decide.
    const auto mark = entry.details.find(MobAlertMark::kRaisedLiveKey);
    if (mark != entry.details.end() && mark->second.asBool())
        return *mark->second.asBool();
    // Unmarked: an alert open before the form marked its entries must not vanish. Without a
    // stamp of its writing, it stays an alarm rather than fall silent.
    return !entry.createdAt || MobAlertMark::writtenAtTheTime(entry.occurredAt, *entry.createdAt);
}

std::optional<MobJournalEntry> MobRules::activeMob(const std::vector<MobJournalEntry> &entries)
{
    std::vector<MobJournalEntry> members = mobEpisodeMembers(entries);
    // Records must go before the last entry is looked at. With a live "mob" at 100 and one written
    // afterwards for 200, the second is dropped and the first stays open; a "mob_recovered" at 300
    // would close it. Recoveries are not tested for being live.
    std::erase_if(members, [](const MobJournalEntry &entry) { return entry.action == u"mob" && !raisedLive(entry); });
    if (members.empty() || members.back().action != u"mob")
        return std::nullopt;
    return members.back();
}

std::vector<MobJournalEntry> MobRules::episode(const std::vector<MobJournalEntry> &entries, const MobJournalEntry &target)
{
    const std::vector<MobJournalEntry> kept = mobEpisodeMembers(entries);
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const MobJournalEntry &e) { return e.id == target.id; });
    // An archived target, or one of another kind, is not in the list and comes back alone, as it
    // was passed. Otherwise the copies from `entries` are returned, matched by id.
    if (found == kept.end())
        return {target};
    auto first = found;
    // Starting from a recovery, step back to the fall just before it. For falls A and B then
    // recovery C, asking for C gives B and C, while asking for A gives A alone, since B follows
    // it. A recovery with no fall right before it stands alone.
    if (found->action != u"mob") {
        if (found == kept.begin() || std::prev(found)->action != u"mob")
            return {*found};
        first = std::prev(found);
    }
    std::vector<MobJournalEntry> members{*first};
    if (const auto next = std::next(first); next != kept.end() && next->action == u"mob_recovered")
        members.push_back(*next);
    return members;
}

QString MobRules::formatLatitude(double latitude)
{
    return Fmt::latitude(latitude);
}

QString MobRules::formatLongitude(double longitude)
{
    return Fmt::longitude(longitude);
}

double MobRules::distanceNm(double lat1, double lon1, double lat2, double lon2)
{
    return NavMath::haversine(lat1, lon1, lat2, lon2, kEarthRadiusNm);
}

double MobRules::bearingDeg(double lat1, double lon1, double lat2, double lon2)
{
    return NavMath::initialBearing(lat1, lon1, lat2, lon2);
}

AnchorPoint MobRules::vectorDestination(const AnchorPoint &start, double bearing, double speed, double minutes)
{
    // Speed is per hour and the time in minutes, hence the division by 60: 3 knots for 20 minutes
    // is 1 nautical mile, the unit of the radius passed along.
    const NavPoint end = NavMath::travel(start.lat, start.lng, bearing, speed * minutes / 60.0, kEarthRadiusNm);
    return {end.lat, end.lon};
}
