/*
 * Reads and writes a vessel's logbook in the database: recorded positions, named navigation
 * windows, journal entries with their archived versions, voyage sheets and an identity profile.
 * Request bodies go through the read helpers, which refuse bad input before any write, and replies
 * are built from rows read back or from the value just stored. Distances, averages and traces are
 * not stored: they are computed from the recorded points on each call, so those points are the
 * state shared by the day list, the navigations and the journal. Entry changes run in a
 * transaction that archives the current version first, then raises the revision. The functions
 * keep nothing between calls and take the database as an argument.
 */
#include "devserver/Logbook.h"

#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"
#include "devserver/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <numbers>
#include <string_view>

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kHourMs = 3'600'000;
// Aim for the thinned trace of an outing. Since the last point is appended when the stride misses
// it, a trace can hold one more than this.
constexpr std::size_t kMaxTracePoints = 200;
// Compared with std::string::size(), as the note limit is, so both count bytes and not characters:
// an accented letter in UTF-8 uses two.
constexpr std::size_t kMaxIdLength = 128;
constexpr std::size_t kMaxNoteLength = 20'000;
/** Two fixes further apart than this are a stop, not time under way. */
constexpr std::int64_t kMaxMovingGapMs = 10 * 60'000;
// Compared with the mean speed of a leg, worked out from its length and duration in spanTotals,
// not with the recorded sog. A fix without sog can therefore still count as time under way.
constexpr double kMovingKn = 0.5;

// Exact, case-sensitive spellings accepted in an entry body. "engine" is also read by engineMs, so
// renaming it here alone would bring the engine hours to zero.
constexpr std::array<std::string_view, 11> kCategories{"observation", "sails", "status", "engine", "incident", "watch",
                                                       "safety", "weather", "course", "radio", "mooring"};
constexpr std::array<std::string_view, 4> kOrigins{"manual", "replay", "mob_button", "ais_mob"};

// A 422 that names the faulty key, for a value that is present but unacceptable; a missing
// required key such as occurredAt is a 400 instead.
HttpError invalidEntry(const std::string &key)
{
    return HttpError(422, "invalid_entry", "Champ « " + key + " » invalide.");
}

/** Entries one reply holds at most (the listing, the journal): a window with more is a 413. */
constexpr std::int64_t kMostEntries = 5'000;
/** Archived versions one reply holds at most: an entry's list, or all those of a journal. */
constexpr std::int64_t kMostRevisions = 20'000;
/** Navigation windows one reply lists at most. */
constexpr std::int64_t kMostNavigations = 1'000;

HttpError tooManyEntries()
{
    return HttpError(413, "list_too_long", "Trop d'entrées dans cette période : choisissez une période plus courte.");
}

// One answer for an unknown id and for an entry of another vessel, so the reply does not tell the
// two apart.
HttpError entryNotFound()
{
    return HttpError::notFound("Entrée introuvable.");
}

// The array length is deduced, so the same search serves both lists of known words.
template<std::size_t N>
bool isOneOf(const std::string &value, const std::array<std::string_view, N> &known)
{
    return std::find(known.begin(), known.end(), value) != known.end();
}

// Great-circle distance in nautical miles between two positions in degrees. One minute of latitude
// gives about 1.0007, from 3440.065 × π / 10800. Only lat and lng are read, so the order of the
// two points does not matter.
double haversineNm(const Logbook::Point &a, const Logbook::Point &b)
{
    constexpr double kEarthRadiusNm = 3440.065;
    constexpr double kRad = std::numbers::pi / 180;
    const double dLat = (b.lat - a.lat) * kRad;
    const double dLng = (b.lng - a.lng) * kRad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(a.lat * kRad) * std::cos(b.lat * kRad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can push the root a hair above 1 for nearly opposite points, and asin would then
    // return NaN, which would spoil every sum it enters; min holds it at 1.
    return 2 * kEarthRadiusNm * std::asin(std::min(1.0, std::sqrt(h)));
}

// Calendar day in UTC as YYYY-MM-DD: 86'400'000 gives "1970-01-02". With four-digit years the text
// order is the date order, which the maps keyed by day rely on to list days from oldest to newest.
std::string utcDay(std::int64_t ms)
{
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm parts{};
    // The reentrant form fills a local struct, where gmtime would share one static buffer between
    // threads.
    gmtime_r(&seconds, &parts);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

// Keeps a NULL column distinct from a measured 0: a missing speed must not lower an average.
std::optional<double> optionalReal(const SqlRow &row, std::size_t column)
{
    return row.isNull(column) ? std::nullopt : std::optional(row.real(column));
}

// Both bounds are inclusive and the points come in ascending time. The callers depend on that
// order: they measure legs between neighbours and take front() and back() as the start and end of
// a span. The column indexes below follow the SELECT list.
std::vector<Logbook::Point> pointsBetween(Database &db, const std::string &vesselId, std::int64_t from, std::int64_t to)
{
    std::vector<Logbook::Point> points;
    for (const SqlRow &row : db.query("SELECT ts, lat, lng, sog, cog, tws, twd FROM logbook_points "
                                      "WHERE vessel_id = ? AND ts >= ? AND ts <= ? ORDER BY ts",
                                      {vesselId, from, to}))
        points.push_back({row.integer(0), row.real(1), row.real(2), optionalReal(row, 3), optionalReal(row, 4),
                          optionalReal(row, 5), optionalReal(row, 6)});
    return points;
}

/** Statistics of a span of points, as an outing carries them. */
Json::Value outingStats(const std::vector<Logbook::Point> &points)
{
    Json::Value stats = Json::Value::object();
    stats["pointCount"] = points.size();
    double distance = 0;
    // Starts at 1 so that each leg has a predecessor; with no point or a single one the distance
    // stays 0.
    for (std::size_t i = 1; i < points.size(); ++i)
        distance += haversineNm(points[i - 1], points[i]);
    stats["distanceNm"] = std::round(distance * 100) / 100;
    // Adds the mean and the maximum of one optional field, chosen by a pointer to member. Points
    // without a reading are left out of both sum and count, and when none has one the two keys are
    // absent instead of 0. Values are rounded to one decimal: 5.0 and 5.5 give 5.3 and 5.5.
    const auto series = [&](const char *avgKey, const char *maxKey, std::optional<double> Logbook::Point::*field) {
        double sum = 0, top = 0;
        int count = 0;
        for (const Logbook::Point &p : points) {
            if (const auto v = p.*field) {
                sum += *v;
                top = std::max(top, *v);
                ++count;
            }
        }
        if (count > 0) {
            stats[avgKey] = std::round(sum / count * 10) / 10;
            stats[maxKey] = std::round(top * 10) / 10;
        }
    };
    series("avgSog", "maxSog", &Logbook::Point::sog);
    series("avgTws", "maxTws", &Logbook::Point::tws);
    // Directions wrap at 360, so they are averaged as unit vectors. For 340 and 40 degrees the
    // sums are about 1.706 and 0.301, whose angle is 10; the plain mean would give 190, nearly the
    // opposite way.
    double x = 0, y = 0;
    for (const Logbook::Point &p : points) {
        if (p.twd) {
            x += std::cos(*p.twd * std::numbers::pi / 180);
            y += std::sin(*p.twd * std::numbers::pi / 180);
        }
    }
    // Both sums are still exactly 0 when no point has a wind direction; the key is then left out,
    // since atan2(0, 0) would pass for a wind from north.
    if (x != 0 || y != 0)
        stats["prevailingTwd"] = std::round(std::fmod(std::atan2(y, x) * 180 / std::numbers::pi + 360, 360));
    Json::Value trace = Json::Value::array();
    // Stride rounded up so that the loop takes at most 200 points. 200 points give a step of 1;
    // 450 give (450 + 199) / 200 = 3, hence the 150 indexes from 0 to 447.
    const std::size_t step = std::max<std::size_t>(1, (points.size() + kMaxTracePoints - 1) / kMaxTracePoints);
    for (std::size_t i = 0; i < points.size(); i += step)
        trace.push_back({{"lat", points[i].lat}, {"lng", points[i].lng}});
    // Makes the trace end where the outing ended. With 450 points and a step of 3, 449 % 3 is 2,
    // so the last point was skipped and is added here. The empty test must come first, because
    // size() - 1 would wrap around on an empty vector.
    if (!points.empty() && (points.size() - 1) % step != 0)
        trace.push_back({{"lat", points.back().lat}, {"lng", points.back().lng}});
    stats["trace"] = std::move(trace);
    return stats;
}

// Turns a navigation row into the reply shared by list, create and update. A navigation stores
// only a name and a window, so its figures follow whatever points lie in that window at the time
// of the call. The row must have the columns in the order noted below.
Json::Value navigationJson(Database &db, const SqlRow &row, const std::string &vesselId)
{
    // id, name, start_ms, end_ms, created_ms, updated_ms
    Json::Value outing = outingStats(pointsBetween(db, vesselId, row.integer(2), row.integer(3)));
    outing["id"] = row.text(0);
    outing["name"] = row.text(1);
    outing["day"] = utcDay(row.integer(2));
    outing["startTs"] = row.integer(2);
    outing["endTs"] = row.integer(3);
    outing["createdAt"] = row.integer(4);
    outing["updatedAt"] = row.integer(5);
    return outing;
}

struct NavigationInput
{
    std::string name;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// Checks a create or update body. The returned name is not trimmed: trimming only serves the blank
// test here, and both callers trim again when they store it.
NavigationInput readNavigation(const Json::Value &body)
{
    NavigationInput input{Json::text(body, "name"), Json::optionalInteger(body, "startTs").value_or(0),
                          Json::optionalInteger(body, "endTs").value_or(0)};
    // The zeros put in by value_or above are placeholders; this test refuses a missing bound
    // before they can be taken for the real time 0.
    if (!Json::optionalInteger(body, "startTs") || !Json::optionalInteger(body, "endTs"))
        throw HttpError::badRequest("Champ manquant : startTs ou endTs.");
    Text::requirePrintableName(input.name);
    // The window must have a positive length: equal start and end are refused as well as reversed
    // ones.
    if (Text::trimmed(input.name).empty() || input.start >= input.end)
        throw HttpError(422, "invalid_navigation", "Renseignez un nom et une période valide.");
    return input;
}

/** A one-line text of an entry or a sheet under the one text rule of stored texts; a 400 naming it otherwise. */
void requireShowableField(const std::string &text, const std::string &key)
{
    Text::requireShowableText(text, "Le champ « " + key + " » contient des caractères non autorisés.");
}

/** The draft keys of a create or update body, checked. */
struct EntryFields
{
    std::string category;
    std::string action;
    std::int64_t occurredAt = 0;
    std::optional<double> lat;
    std::optional<double> lng;
    std::string note;
    std::string details;
    std::string origin = "manual";
};

// Reads one half of a position. An absent key and an explicit null both mean no value, and the
// limit itself is allowed: for lat, 90 passes and 90.1 is a 422.
std::optional<double> coordinate(const Json::Value &body, const std::string &key, double limit)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    // The type test must stay first, since get<double>() throws on a text. The finite test is
    // needed too: NaN compares false with any limit and would get through the range test alone.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || std::fabs(it->get<double>()) > limit)
        throw invalidEntry(key);
    return it->get<double>();
}

// Validates a whole entry, for creation and update alike. It returns a full set of fields and not
// a list of changes, so an update body without lat and lng clears the stored position.
EntryFields readEntry(const Json::Value &body)
{
    EntryFields fields;
    fields.category = Json::text(body, "category");
    if (!isOneOf(fields.category, kCategories))
        throw invalidEntry("category");
    fields.action = Json::text(body, "action");
    requireShowableField(fields.action, "action");
    const auto occurredAt = Json::optionalInteger(body, "occurredAt");
    if (!occurredAt)
        throw HttpError::badRequest("Champ manquant : occurredAt.");
    fields.occurredAt = *occurredAt;
    fields.lat = coordinate(body, "lat", 90);
    fields.lng = coordinate(body, "lng", 180);
    // A position is both numbers or neither. The error names the absent half: with lat alone it
    // reports lng.
    if (fields.lat.has_value() != fields.lng.has_value())
        throw invalidEntry(fields.lat ? "lng" : "lat");
    fields.note = Json::text(body, "note");
    if (fields.note.size() > kMaxNoteLength)
        throw invalidEntry("note");
    const auto details = body.find("details");
    // Details must be an object, though an empty one is accepted. It is stored as JSON text, which
    // entryJson parses again on each read.
    if (details == body.end() || !details->is_object())
        throw HttpError::badRequest("Champ manquant : details.");
    fields.details = Json::write(*details);
    // An omitted origin keeps the default "manual" of EntryFields.
    if (const auto origin = Json::optionalText(body, "origin")) {
        if (!isOneOf(*origin, kOrigins))
            throw invalidEntry("origin");
        fields.origin = *origin;
    }
    return fields;
}

// Builds the reply form of an entry, which is also the form archived. Columns are read by
// position, so the SELECT lists of entryRow, entries and journal must all keep the order noted
// below; a column added to one has to be added to the others.
Json::Value entryJson(const SqlRow &row)
{
    // id, category, action, occurred_ms, lat, lng, note, details, origin, revision, created_ms, updated_ms, deleted_ms
    Json::Value entry = {{"id", row.text(0)},       {"category", row.text(1)},
                         {"action", row.text(2)},   {"occurredAt", row.integer(3)},
                         {"note", row.text(6)},     {"details", Json::Value::parse(row.text(7))},
                         {"origin", row.text(8)},   {"revision", row.integer(9)},
                         {"createdAt", row.integer(10)}, {"updatedAt", row.integer(11)}};
    if (!row.isNull(4) && !row.isNull(5)) {
        entry["lat"] = row.real(4);
        entry["lng"] = row.real(5);
    }
    // The key exists only on a deleted entry. updateEntry, deleteEntry and engineMs test for its
    // presence, so it must not be written as null for live entries.
    if (!row.isNull(12))
        entry["deletedAt"] = row.integer(12);
    return entry;
}

// Filtering on the vessel as well as the id makes another vessel's entry come back as none.
// Deleted entries are still returned; callers that mind look for deletedAt.
std::optional<SqlRow> entryRow(Database &db, const std::string &vesselId, const std::string &entryId)
{
    return db.queryOne("SELECT id, category, action, occurred_ms, lat, lng, note, details, origin, revision, "
                       "created_ms, updated_ms, deleted_ms FROM logbook_entries WHERE id = ? AND vessel_id = ?",
                       {entryId, vesselId});
}

// Saves an entry as it stands before a change, under the revision it had. It has to run before the
// UPDATE and in the same transaction: correcting an entry at revision 1 archives version 1 and
// leaves the live row at 2.
void archive(Database &db, const Json::Value &entry, const std::string &change, const std::string &reason)
{
    db.execute("INSERT INTO logbook_revisions (entry_id, revision, change, archived_ms, reason, entry) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {entry["id"].get<std::string>(), entry["revision"].get<std::int64_t>(), change, Database::nowMs(), reason,
                Json::write(entry)});
}

/**
 * The archived versions of an entry, oldest first, taken from `budget`: the versions one reply
 * may still hold. Passing it is a 413, so that an entry corrected without end cannot make a
 * reply without end.
 */
Json::Value revisionList(Database &db, const std::string &entryId, std::int64_t &budget)
{
    // Asks for one row more than allowed, which is enough to know the limit is passed without
    // loading the whole history. With a budget of 0 an entry without archives still succeeds.
    const std::vector<SqlRow> rows = db.query("SELECT revision, change, archived_ms, reason, entry FROM logbook_revisions "
                                              "WHERE entry_id = ? ORDER BY archived_ms, revision LIMIT ?",
                                              {entryId, budget + 1});
    if (std::int64_t(rows.size()) > budget)
        throw HttpError(413, "list_too_long", "Trop de corrections pour une seule réponse : choisissez une période plus courte.");
    // The caller passes the same variable for entry after entry, so the limit holds for their
    // total: 3 versions taken from 20'000 leave 19'997 for the following ones.
    budget -= std::int64_t(rows.size());
    Json::Value list = Json::Value::array();
    for (const SqlRow &row : rows)
        list.push_back({{"revision", row.integer(0)}, {"change", row.text(1)}, {"archivedAt", row.integer(2)},
                        {"reason", row.text(3)}, {"entry", Json::Value::parse(row.text(4))}});
    return list;
}

/** Engine running time within [from, to], from the engine start and stop entries. */
double engineMs(const Json::Value &entries, std::int64_t from, std::int64_t to)
{
    double total = 0;
    bool running = false;
    std::int64_t started = 0;
    for (const Json::Value &entry : entries) {
        if (entry.contains("deletedAt") || entry["category"] != "engine")
            continue;
        const std::int64_t at = entry["occurredAt"].get<std::int64_t>();
        if (entry["action"] == "start" && !running) {
            running = true;
            started = at;
        } else if (entry["action"] == "stop" && running) {
            // Clips the run to the window. A run from 10:00 to 12:00 seen from 11:00 to 11:30
            // counts 30 minutes; a run wholly outside gives b <= a and is dropped, instead of
            // adding a negative time.
            const std::int64_t a = std::max(started, from), b = std::min(at, to);
            if (b > a)
                total += double(b - a);
            running = false;
        }
    }
    return total;
}

// The maxima stay empty when no point carried the reading, which lets the journal omit the key
// instead of reporting 0. Distance and time are unrounded here; the journal rounds the distance.
struct SpanTotals
{
    double distanceNm = 0;
    double movingMs = 0;
    std::optional<double> maxSog;
    std::optional<double> maxTws;
};

// Walks the points once, oldest first. Each leg adds its distance, however long the gap, but adds
// to the moving time only if it passes the test below.
SpanTotals spanTotals(const std::vector<Logbook::Point> &points)
{
    SpanTotals totals;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Logbook::Point &p = points[i];
        if (p.sog)
            totals.maxSog = std::max(totals.maxSog.value_or(0), *p.sog);
        if (p.tws)
            totals.maxTws = std::max(totals.maxTws.value_or(0), *p.tws);
        if (i == 0)
            continue;
        const double leg = haversineNm(points[i - 1], p);
        const std::int64_t gap = p.ts - points[i - 1].ts;
        totals.distanceNm += leg;
        // The gap must be positive before it divides. The leg over the hours gives knots: 0.1 mile
        // in exactly 10 minutes is 0.6 kn and counts in full, while the same 0.1 mile in 11
        // minutes is taken for a stop.
        if (gap > 0 && gap <= kMaxMovingGapMs && leg / (double(gap) / kHourMs) >= kMovingKn)
            totals.movingMs += double(gap);
    }
    return totals;
}

/** The cadence slots of a journal: `count` times from `first`, `step` apart. */
struct SlotRange
{
    std::int64_t first = 0;
    std::int64_t step = 1;
    std::uint64_t count = 0;
};

/**
 * The slots of [start, end] that a recorded position can fill: none before the first point,
 * none after the newest one nor after `nowMs`, since a slot only ever repeats a fix already
 * made. Overflow-safe for any 64-bit window; more than kMaxJournalSlots is a 400.
 */
SlotRange journalSlots(const std::vector<Logbook::Point> &points, std::int64_t start, std::int64_t end,
                       std::int64_t cadence, std::int64_t nowMs)
{
    SlotRange range;
    // The cadence is in hours and must not be zero, since the step divides below.
    range.step = cadence * kHourMs;
    if (points.empty())
        return range;
    const std::int64_t from = std::max(start, points.front().ts);
    // The earliest of the three limits. A window that runs into the future thus ends at the newest
    // recorded fix.
    const std::int64_t to = std::min({end, points.back().ts, nowMs});
    if (to < from)
        return range;
    // The first multiple of the step at or after `from`, rounding up for negative times too.
    std::int64_t quotient = from / range.step;
    // Division truncates toward zero, which already rounds a negative time up, so only a positive
    // remainder needs the next multiple. With a 2-hour step and a start at 07:30, the quotient is
    // 3 with 1:30 left over, and the first slot is 4 × 2 h = 08:00.
    if (from % range.step > 0) {
        if (quotient >= std::numeric_limits<std::int64_t>::max() / range.step)
            return range; // no multiple of the step is left before the end of the range
        ++quotient;
    }
    range.first = quotient * range.step;
    if (to < range.first)
        return range;
    // The subtraction is done unsigned because the distance between two far apart signed times can
    // exceed the signed range. From a first slot at 08:00 to 13:00 by 2 hours: 5 / 2 = 2, plus 1
    // for the first, gives the slots 08:00, 10:00 and 12:00.
    range.count = (std::uint64_t(to) - std::uint64_t(range.first)) / std::uint64_t(range.step) + 1;
    if (range.count > std::uint64_t(Logbook::kMaxJournalSlots))
        throw HttpError::badRequest("Période trop longue pour cette cadence : choisissez une cadence plus espacée.");
    return range;
}

// Gives each slot the latest fix made at or before it, with the distance run so far. Slots and
// points both ascend, so one cursor moves through the points once. When no fix came between two
// slots the same one is repeated: slotTs advances while ts keeps the time of the fix.
Json::Value periodicPositions(const std::vector<Logbook::Point> &points, const SlotRange &slots)
{
    Json::Value periodic = Json::Value::array();
    double log = 0;
    std::size_t next = 0;
    const Logbook::Point *last = nullptr;
    for (std::uint64_t i = 0; i < slots.count; ++i) {
        const std::int64_t slot = slots.first + std::int64_t(i) * slots.step;
        // Every point passed adds its leg, not only those that end up in a slot, so logNm follows
        // the track sailed and not straight lines between slots. It starts from 0 at the first
        // point of the window.
        while (next < points.size() && points[next].ts <= slot) {
            if (last)
                log += haversineNm(*last, points[next]);
            last = &points[next++];
        }
        // No fix yet at this slot. journalSlots starts its range no earlier than the first point,
        // so this guards against a range built in another way.
        if (!last)
            continue;
        Json::Value position = {{"slotTs", slot}, {"ts", last->ts}, {"lat", last->lat}, {"lng", last->lng},
                                {"logNm", std::round(log * 100) / 100}};
        const auto put = [&](const char *key, const std::optional<double> &value) {
            if (value)
                position[key] = *value;
        };
        put("sog", last->sog);
        put("cog", last->cog);
        put("tws", last->tws);
        put("twd", last->twd);
        periodic.push_back(std::move(position));
    }
    return periodic;
}

// The profile shown before one is saved. Every value is a text, the length included, as putProfile
// stores them.
Json::Value emptyProfile()
{
    return {{"name", ""}, {"registration", ""}, {"callSign", ""}, {"homePort", ""},
            {"flag", ""}, {"vesselType", ""},   {"lengthM", ""}};
}

/** The sheet as stored: the five keys, texts and a crew of {name, role}; anything else is a 400. */
Json::Value readSheet(const Json::Value &body)
{
    Json::Value sheet = Json::Value::object();
    // A key left out becomes an empty text, so the result always has its full set of keys and
    // saving a sheet replaces the previous one whole.
    for (const char *key : {"departurePort", "destination", "skipper", "notes"})
        sheet[key] = Json::optionalText(body, key).value_or("");
    // the notes are the sheet's one text of several lines
    for (const char *key : {"departurePort", "destination", "skipper"})
        requireShowableField(sheet[key].get_ref<const std::string &>(), key);
    Json::Value crew = Json::Value::array();
    // An absent or null crew is stored as an empty list. Members are rebuilt from their name and
    // role, so other keys sent with them are not kept.
    if (const auto it = body.find("crew"); it != body.end() && !it->is_null()) {
        if (!it->is_array())
            throw HttpError::badRequest("Champ « crew » invalide.");
        for (const Json::Value &member : *it) {
            if (!member.is_object())
                throw HttpError::badRequest("Champ « crew » invalide.");
            const std::string name = Json::text(member, "name");
            const std::string role = Json::text(member, "role");
            requireShowableField(name, "crew.name");
            requireShowableField(role, "crew.role");
            crew.push_back({{"name", name}, {"role", role}});
        }
    }
    sheet["crew"] = std::move(crew);
    return sheet;
}

} // namespace

// Stores a batch of fixes in one transaction. A fix that collides with a stored row on a unique
// key of the table replaces it, and readings that are absent are written as NULL.
void Logbook::addPoints(Database &db, const std::string &vesselId, const std::vector<Point> &points)
{
    const auto orNull = [](const std::optional<double> &v) { return v ? SqlValue(*v) : SqlValue(nullptr); };
    db.transaction([&] {
        for (const Point &p : points)
            db.execute("INSERT OR REPLACE INTO logbook_points (vessel_id, ts, lat, lng, sog, cog, tws, twd) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {vesselId, p.ts, p.lat, p.lng, orNull(p.sog), orNull(p.cog), orNull(p.tws), orNull(p.twd)});
    });
}

// Groups the points of the last `days` × 24 hours by UTC date. The window rolls back from nowMs
// instead of starting at midnight, so the oldest day is usually partial, and a request for 1 day
// can list two dates.
Json::Value Logbook::days(Database &db, const std::string &vesselId, std::int64_t days, std::int64_t nowMs)
{
    std::map<std::string, std::vector<Point>> byDay;
    for (Point &p : pointsBetween(db, vesselId, nowMs - days * kDayMs, nowMs))
        byDay[utcDay(p.ts)].push_back(p);
    Json::Value list = Json::Value::array();
    for (const auto &[day, points] : byDay) {
        Json::Value outing = outingStats(points);
        outing["day"] = day;
        // front() and back() need no empty test: a day enters the map only with its first point.
        outing["startTs"] = points.front().ts;
        outing["endTs"] = points.back().ts;
        list.push_back(std::move(outing));
    }
    return list;
}

// Selects on the end of a navigation, so one that began before the period but ended within it is
// listed, with statistics over its whole window.
Json::Value Logbook::navigations(Database &db, const std::string &vesselId, std::int64_t days, std::int64_t nowMs)
{
    Json::Value list = Json::Value::array();
    const std::vector<SqlRow> rows =
        db.query("SELECT id, name, start_ms, end_ms, created_ms, updated_ms FROM logbook_navigations "
                 "WHERE vessel_id = ? AND end_ms >= ? ORDER BY start_ms, id LIMIT ?",
                 {vesselId, nowMs - days * kDayMs, kMostNavigations + 1});
    // each one is an outing computed from its points: their count bounds the reply's work
    if (std::int64_t(rows.size()) > kMostNavigations)
        throw HttpError(413, "list_too_long", "Trop de navigations dans cette période : choisissez une période plus courte.");
    for (const SqlRow &row : rows)
        list.push_back(navigationJson(db, row, vesselId));
    return list;
}

Json::Value Logbook::createNavigation(Database &db, const std::string &vesselId, const Json::Value &body)
{
    const NavigationInput input = readNavigation(body);
    const std::string id = "n-" + Crypto::randomHex(8);
    const std::int64_t now = Database::nowMs();
    db.execute("INSERT INTO logbook_navigations (id, vessel_id, name, start_ms, end_ms, created_ms, updated_ms) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {id, vesselId, Text::trimmed(input.name), input.start, input.end, now, now});
    // Reads the row back so that the reply goes through the same builder as the list, with the
    // trimmed name as stored.
    const auto row = db.queryOne("SELECT id, name, start_ms, end_ms, created_ms, updated_ms FROM logbook_navigations "
                                 "WHERE id = ?",
                                 {id});
    return navigationJson(db, *row, vesselId);
}

Json::Value Logbook::updateNavigation(Database &db, const std::string &vesselId, const std::string &id,
                                      const Json::Value &body)
{
    const NavigationInput input = readNavigation(body);
    // The vessel is part of the condition, so no row changed means either an unknown id or another
    // vessel's navigation, and both give the same 404.
    if (db.execute("UPDATE logbook_navigations SET name = ?, start_ms = ?, end_ms = ?, updated_ms = ? "
                   "WHERE id = ? AND vessel_id = ?",
                   {Text::trimmed(input.name), input.start, input.end, Database::nowMs(), id, vesselId})
        == 0)
        throw HttpError::notFound("Navigation introuvable.");
    const auto row = db.queryOne("SELECT id, name, start_ms, end_ms, created_ms, updated_ms FROM logbook_navigations "
                                 "WHERE id = ?",
                                 {id});
    return navigationJson(db, *row, vesselId);
}

// Removes the named window alone; the recorded points inside it stay, and the day list and the
// journal still use them. Unlike an entry, a navigation leaves no archived version.
void Logbook::deleteNavigation(Database &db, const std::string &vesselId, const std::string &id)
{
    if (db.execute("DELETE FROM logbook_navigations WHERE id = ? AND vessel_id = ?", {id, vesselId}) == 0)
        throw HttpError::notFound("Navigation introuvable.");
}

// The client chooses the id, which makes a create repeatable: sending it again returns the stored
// entry with `created` false and ignores the new body. The body is still validated first, so a
// repeat with a bad field is refused. `created` is set only when the call returns normally.
Json::Value Logbook::createEntry(Database &db, const std::string &vesselId, const Json::Value &body, bool &created)
{
    const std::string id = Json::text(body, "id");
    if (id.empty() || id.size() > kMaxIdLength)
        throw invalidEntry("id");
    const EntryFields fields = readEntry(body);
    return db.transaction([&] {
        // Looks the id up without the vessel, so that an id held by another vessel is met here and
        // not at the INSERT.
        if (const auto existing = db.queryOne("SELECT vessel_id FROM logbook_entries WHERE id = ?", {id})) {
            // another vessel's entry is as unknown here as any other id: its existence is not told
            if (existing->text(0) != vesselId)
                throw entryNotFound();
            created = false;
            return entryJson(*entryRow(db, vesselId, id));
        }
        const std::int64_t now = Database::nowMs();
        db.execute("INSERT INTO logbook_entries (id, vessel_id, category, action, occurred_ms, lat, lng, note, details, "
                   "origin, revision, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
                   {id, vesselId, fields.category, fields.action, fields.occurredAt,
                    fields.lat ? SqlValue(*fields.lat) : SqlValue(nullptr),
                    fields.lng ? SqlValue(*fields.lng) : SqlValue(nullptr), fields.note, fields.details, fields.origin,
                    now, now});
        created = true;
        return entryJson(*entryRow(db, vesselId, id));
    });
}

// Replaces all the fields of an entry, provided the client saw its latest version. Two clients
// holding revision 3 show the rule: the first update succeeds and makes it 4, the second still
// sends 3 and gets a conflict instead of overwriting the first.
Json::Value Logbook::updateEntry(Database &db, const std::string &vesselId, const std::string &entryId,
                                 const Json::Value &body)
{
    const EntryFields fields = readEntry(body);
    const auto expected = Json::optionalInteger(body, "expectedRevision");
    if (!expected)
        throw HttpError::badRequest("Champ manquant : expectedRevision.");
    return db.transaction([&] {
        const auto row = entryRow(db, vesselId, entryId);
        if (!row)
            throw entryNotFound();
        const Json::Value current = entryJson(*row);
        // Tested before the revision, because a deletion raises the revision too: a stale client
        // is told the entry was deleted, not merely changed.
        if (current.contains("deletedAt"))
            throw HttpError::conflict("Cette entrée a été supprimée.");
        if (current["revision"].get<std::int64_t>() != *expected)
            throw HttpError::conflict("Cette entrée a été modifiée entre-temps : rechargez le journal.");
        archive(db, current, "update", "");
        db.execute("UPDATE logbook_entries SET category = ?, action = ?, occurred_ms = ?, lat = ?, lng = ?, note = ?, "
                   "details = ?, origin = ?, revision = revision + 1, updated_ms = ? WHERE id = ?",
                   {fields.category, fields.action, fields.occurredAt,
                    fields.lat ? SqlValue(*fields.lat) : SqlValue(nullptr),
                    fields.lng ? SqlValue(*fields.lng) : SqlValue(nullptr), fields.note, fields.details, fields.origin,
                    Database::nowMs(), entryId});
        return entryJson(*entryRow(db, vesselId, entryId));
    });
}

// Marks the entry and keeps its row, so its history stays readable and its id stays taken. The
// state before deletion is archived with the reason given.
Json::Value Logbook::deleteEntry(Database &db, const std::string &vesselId, const std::string &entryId,
                                 const std::string &reason)
{
    return db.transaction([&] {
        const auto row = entryRow(db, vesselId, entryId);
        if (!row)
            throw entryNotFound();
        const Json::Value current = entryJson(*row);
        if (current.contains("deletedAt"))
            return current; // a repeated deletion (a retried request) finds its work done
        archive(db, current, "delete", reason);
        const std::int64_t now = Database::nowMs();
        db.execute("UPDATE logbook_entries SET deleted_ms = ?, revision = revision + 1, updated_ms = ? WHERE id = ?",
                   {now, now, entryId});
        return entryJson(*entryRow(db, vesselId, entryId));
    });
}

Json::Value Logbook::revisions(Database &db, const std::string &vesselId, const std::string &entryId)
{
    // revisionList searches by entry id alone, so this lookup is what keeps one vessel from
    // reading the history of another's entry. It also finds deleted entries, whose versions can
    // still be listed.
    if (!entryRow(db, vesselId, entryId))
        throw entryNotFound();
    std::int64_t budget = kMostRevisions;
    return revisionList(db, entryId, budget);
}

Json::Value Logbook::entries(Database &db, const std::string &vesselId, std::int64_t start, std::int64_t end,
                             bool withDeleted)
{
    Json::Value list = Json::Value::array();
    // The bound flag switches the filter: 1 makes the OR true for each row, 0 leaves only rows
    // without a deletion time. Entries at the same instant are ordered by creation, then id, which
    // keeps the listing stable from call to call.
    const std::vector<SqlRow> rows =
        db.query("SELECT id, category, action, occurred_ms, lat, lng, note, details, origin, "
                 "revision, created_ms, updated_ms, deleted_ms FROM logbook_entries "
                 "WHERE vessel_id = ? AND occurred_ms >= ? AND occurred_ms <= ? "
                 "AND (? OR deleted_ms IS NULL) ORDER BY occurred_ms, created_ms, id LIMIT ?",
                 {vesselId, start, end, std::int64_t(withDeleted ? 1 : 0), kMostEntries + 1});
    if (std::int64_t(rows.size()) > kMostEntries)
        throw tooManyEntries();
    for (const SqlRow &row : rows)
        list.push_back(entryJson(row));
    return list;
}

// Builds the whole journal of a window: entries, archived versions, cadence positions, daily
// summaries, totals, profile and, when a scope is given, the voyage sheet. The limits on entries,
// versions and slots are checked along the way, and passing one refuses the whole reply instead of
// shortening it.
Json::Value Logbook::journal(Database &db, const std::string &vesselId, std::int64_t start, std::int64_t end,
                             std::int64_t cadence, const std::optional<std::string> &scope, std::int64_t nowMs)
{
    Json::Value entries = Json::Value::array();
    Json::Value revisions = Json::Value::object();
    // Has no filter on deletion, unlike entries(): deleted ones appear with their deletedAt, and
    // engineMs skips them.
    const std::vector<SqlRow> rows = db.query("SELECT id, category, action, occurred_ms, lat, lng, note, details, origin, "
                                              "revision, created_ms, updated_ms, deleted_ms FROM logbook_entries "
                                              "WHERE vessel_id = ? AND occurred_ms >= ? AND occurred_ms <= ? "
                                              "ORDER BY occurred_ms, created_ms, id LIMIT ?",
                                              {vesselId, start, end, kMostEntries + 1});
    if (std::int64_t(rows.size()) > kMostEntries)
        throw tooManyEntries();
    std::int64_t budget = kMostRevisions;
    for (const SqlRow &row : rows) {
        Json::Value entry = entryJson(row);
        Json::Value archived = revisionList(db, row.text(0), budget);
        // Only entries that were changed get a key here, so an id missing from `revisions` means
        // no archived version.
        if (!archived.empty())
            revisions[row.text(0)] = std::move(archived);
        entries.push_back(std::move(entry));
    }
    const std::vector<Point> points = pointsBetween(db, vesselId, start, end);
    const SlotRange slots = journalSlots(points, start, end, cadence, nowMs); // refuses before the reply is built
    std::map<std::string, std::vector<Point>> byDay;
    for (const Point &p : points)
        byDay[utcDay(p.ts)].push_back(p);
    Json::Value days = Json::Value::array();
    for (const auto &[day, dayPoints] : byDay) {
        // Days are totalled separately, so the leg between the last fix of one day and the first
        // of the next belongs to neither. Engine time is clipped to the first and last fix of the
        // day, which splits a run that passes midnight.
        const SpanTotals t = spanTotals(dayPoints);
        Json::Value summary = {{"day", day}, {"startTs", dayPoints.front().ts}, {"endTs", dayPoints.back().ts},
                               {"distanceNm", std::round(t.distanceNm * 100) / 100}, {"movingMs", t.movingMs},
                               {"engineMs", engineMs(entries, dayPoints.front().ts, dayPoints.back().ts)}};
        if (t.maxSog)
            summary["maxSog"] = *t.maxSog;
        if (t.maxTws)
            summary["maxTws"] = *t.maxTws;
        days.push_back(std::move(summary));
    }
    // Computed over all the points and not by adding the days, so the legs across midnight are
    // included and the total can exceed the sum of the daily distances.
    const SpanTotals all = spanTotals(points);
    Json::Value journal = {{"start", start},
                           {"end", end},
                           {"cadence", cadence},
                           {"entries", std::move(entries)},
                           {"revisions", std::move(revisions)},
                           {"periodic", periodicPositions(points, slots)},
                           {"days", std::move(days)},
                           {"profile", profile(db, vesselId)}};
    // Reads the entries through the journal because the local array was moved into it just above.
    // The bounds are those of the window requested, so engine time outside the recorded fixes
    // counts here though not in the days.
    journal["totals"] = {{"distanceNm", std::round(all.distanceNm * 100) / 100},
                         {"movingMs", all.movingMs},
                         {"engineMs", engineMs(journal["entries"], start, end)}};
    if (scope) {
        // A sheet saved for this scope is returned as is. Otherwise the vessel's most recently
        // saved one is offered as a draft, with `saved` false and the scope it came from; nothing
        // is written. With no sheet at all the "voyage" key is absent.
        if (const auto saved = db.queryOne("SELECT sheet FROM logbook_voyages WHERE vessel_id = ? AND scope = ?",
                                           {vesselId, *scope})) {
            journal["voyage"] = {{"sheet", Json::Value::parse(saved->text(0))}, {"saved", true}};
        } else if (const auto previous = db.queryOne("SELECT sheet, scope FROM logbook_voyages WHERE vessel_id = ? "
                                                     "ORDER BY saved_ms DESC LIMIT 1",
                                                     {vesselId})) {
            journal["voyage"] = {{"sheet", Json::Value::parse(previous->text(0))},
                                 {"saved", false},
                                 {"prefilledFrom", previous->text(1)}};
        }
    }
    return journal;
}

// Returns the saved profile, or else a blank one carrying the vessel's name. The blank one is not
// stored, so until a first save the name follows the vessels table.
Json::Value Logbook::profile(Database &db, const std::string &vesselId)
{
    if (const auto row = db.queryOne("SELECT profile FROM logbook_profiles WHERE vessel_id = ?", {vesselId}))
        return Json::Value::parse(row->text(0));
    Json::Value empty = emptyProfile();
    if (const auto vessel = db.queryOne("SELECT name FROM vessels WHERE id = ?", {vesselId}))
        empty["name"] = vessel->text(0);
    return empty;
}

Json::Value Logbook::putProfile(Database &db, const std::string &vesselId, const Json::Value &body)
{
    // The keys sent replace their stored values; the others stay: the settings send only the
    // six identity texts and must not erase the name or the MMSI the logbook keeps there.
    Json::Value stored = profile(db, vesselId);
    // Works on the merged profile, so the first save also stores the blanks and the vessel's name,
    // which from then on no longer follows the vessels table. Keys outside this list are ignored,
    // and a refused text throws before anything is written.
    for (const char *key : {"name", "registration", "callSign", "homePort", "flag", "vesselType", "lengthM", "mmsi"}) {
        if (!body.contains(key))
            continue;
        const std::string text = Json::optionalText(body, key).value_or("");
        requireShowableField(text, key);
        stored[key] = text;
    }
    db.execute("INSERT INTO logbook_profiles (vessel_id, profile) VALUES (?, ?) "
               "ON CONFLICT (vessel_id) DO UPDATE SET profile = excluded.profile",
               {vesselId, Json::write(stored)});
    return stored;
}

Json::Value Logbook::putVoyage(Database &db, const std::string &vesselId, const std::string &scope,
                               const Json::Value &body)
{
    if (scope.empty())
        throw HttpError::badRequest("Paramètre manquant : scope.");
    const Json::Value sheet = readSheet(body);
    // One sheet per vessel and scope: saving again overwrites it and renews saved_ms, which makes
    // it the sheet that prefills scopes not saved yet.
    db.execute("INSERT INTO logbook_voyages (vessel_id, scope, sheet, saved_ms) VALUES (?, ?, ?, ?) "
               "ON CONFLICT (vessel_id, scope) DO UPDATE SET sheet = excluded.sheet, saved_ms = excluded.saved_ms",
               {vesselId, scope, Json::write(sheet), Database::nowMs()});
    return {{"sheet", sheet}, {"saved", true}};
}

// Fills a vessel with a sample outing that depends only on nowMs. Entry ids end with the vessel's
// id, so several vessels can be seeded, and a second call leaves existing entries as they are
// while adding points for the new time.
void Logbook::seedDemo(Database &db, const std::string &vesselId, std::int64_t nowMs)
{
    // A morning's sail off Lorient, one fix a minute, ending an hour ago.
    std::vector<Point> points;
    const std::int64_t end = nowMs - kHourMs;
    // 181 fixes for 180 minutes, both ends included. The first is at end - 180 min and the last
    // exactly at end, with t running from 0 to 1 and the sines giving the track and the speeds
    // some variation.
    for (int i = 0; i <= 180; ++i) {
        const double t = double(i) / 180;
        points.push_back({end - (180 - i) * 60'000, 47.70 - 0.25 * t, -3.37 - 0.30 * t + 0.02 * std::sin(t * 12),
                          5.5 + std::sin(t * 6), 215, 14 + 2 * std::cos(t * 4), 250});
    }
    addPoints(db, vesselId, points);
    // Writes straight to the table, past the checks of readEntry. The literals below must
    // therefore respect them by themselves: a known category, and details that are valid JSON,
    // since entryJson parses them on each read.
    const auto addEntry = [&](const char *id, const char *category, const char *action, std::int64_t at,
                              const char *note, const char *details) {
        db.execute("INSERT OR IGNORE INTO logbook_entries (id, vessel_id, category, action, occurred_ms, lat, lng, "
                   "note, details, origin, revision, created_ms, updated_ms) "
                   "VALUES (?, ?, ?, ?, ?, NULL, NULL, ?, ?, 'manual', 1, ?, ?)",
                   {std::string(id) + "-" + vesselId, vesselId, std::string(category), std::string(action), at,
                    std::string(note), std::string(details), at, at});
    };
    addEntry("demo-departure", "status", "departure", points.front().ts, "Appareillage de Lorient.",
             R"({"place":"Lorient"})");
    // Index 90 is the middle of the 181 points, 90 minutes after departure; it must stay within
    // the number of fixes made above.
    addEntry("demo-reef", "sails", "reef", points[90].ts, "Vent en hausse.", R"({"sails":"GV 1 ris + génois"})");
    addEntry("demo-arrival", "status", "arrival", points.back().ts, "", R"({"place":"Groix"})");
}
