// The anchor watch of a vessel: one running watch at a time, with its anchor, settings,
// public follow code, the track of the vessel's recorded points since it began, the server's
// own evaluation of those points and its journal. Every call needs the owner's session.

#include "devserver/AnchorRules.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/IngestedTrack.h"
#include "devserver/Server.h"
#include "devserver/Voyage.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The single capture group is the vessel id, which anchorVessel reads as matches[1]. It takes no
// slash and the whole path has to match, so this pattern does not also catch the "/code" route
// below.
constexpr const char *kAnchorPath = R"(/api/v1/vessels/([^/]+)/anchor)";
constexpr const char *kAnchorCodePath = R"(/api/v1/vessels/([^/]+)/anchor/code)";
/** A vessel counts as online while its newest point is younger than this. */
constexpr std::int64_t kOnlineMs = 5 * 60'000;
/** Codes avoid look-alike characters (0/O, 1/I/L) so they can be read aloud. */
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

// An anchor_watches row held in memory. Handlers change this copy first, and nothing reaches the
// database until one of the UPDATE statements below runs. runningWatch and startAnchor fill it by
// position, so the order of the fields matters.
struct StoredWatch
{
    std::string id;
    std::string code;
    double lat = 0;
    double lng = 0;
    Json::Value settings;
    // The result of the last AnchorRules::evaluate call, handed back to it as the starting state
    // of the next one. It is an empty object for a new watch.
    Json::Value evaluation;
    std::int64_t startedMs = 0;
};

// Every route handler calls this before anything else. Neither check leaves a result to test, so a
// refusal has to come as an exception, and the id returned belongs to a vessel whose owner is
// signed in.
std::string anchorVessel(Server &server, const httplib::Request &request)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    return vesselId;
}

// Turns random bytes into a six-character code: two hex digits make one byte, and its remainder by
// the alphabet's length picks the character. With 31 characters, "2a" is 42, 42 % 31 is 11, and
// index 11 is 'N'. The loop reads twelve hex digits in all.
std::string newCode()
{
    const std::string hex = Crypto::randomHex(6);
    std::string code;
    for (size_t i = 0; i < 6; ++i) {
        const int byte = std::stoi(hex.substr(i * 2, 2), nullptr, 16);
        code.push_back(kCodeAlphabet[size_t(byte) % kCodeAlphabet.size()]);
    }
    return code;
}

// A watch is running while its ended_ms is NULL. startAnchor closes the earlier one before it
// inserts another, and the ordering with LIMIT 1 settles on the latest start in any case.
std::optional<StoredWatch> runningWatch(Server &server, const std::string &vesselId)
{
    const auto row = server.db().queryOne(
        "SELECT id, code, lat, lng, settings, evaluation, started_ms FROM anchor_watches "
        "WHERE vessel_id = ? AND ended_ms IS NULL ORDER BY started_ms DESC LIMIT 1",
        {vesselId});
    if (!row)
        return std::nullopt;
    // Column numbers follow the SELECT list, so the two must change together. Unlike the point
    // parsing further down, these parses throw on malformed JSON: a watch is not evaluated from
    // unreadable settings or state.
    return StoredWatch{row->text(0), row->text(1), row->real(2), row->real(3), Json::Value::parse(row->text(4)),
                       Json::Value::parse(row->text(5)), row->integer(6)};
}

// Gives nothing for a missing key, a null or a value of another type, so callers treat these
// alike. Integers are accepted and come back as double.
std::optional<double> pointNumber(const Json::Value &point, const char *key)
{
    const auto it = point.find(key);
    return it != point.end() && it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt;
}

/** The demo vessel's simulated points from `fromMs` to now while it lies at anchor, as a tracker would send them. */
std::vector<Json::Value> anchoringPoints(Server &server, const std::string &vesselId, std::int64_t fromMs)
{
    std::vector<Json::Value> points;
    // An empty result is the normal case: vesselFixes and latestReading then work from recorded
    // points alone.
    if (!Voyage::isAnchoring() || !server.isDemoVessel(vesselId))
        return points;
    // Steps through the voyage's own time grid from the first step that firstFrom gives, and stops
    // at the current time so that no future point appears.
    for (std::int64_t ts = Voyage::firstFrom(fromMs); ts <= Database::nowMs(); ts += Voyage::kStepMs)
        points.push_back(Voyage::point(ts));
    return points;
}

/** The vessel's fixes from `fromMs` to now; one dated later stands for nothing yet. */
/**
 * The most points a view's track holds, the newest: some two days of the tracker's fast cadence,
 * whatever the length of the watch.
 */
constexpr std::size_t kViewTrackLimit = 20'000;

/** The vessel's fixes from `fromMs` to now, in time order; with `newest`, only that many of the latest. */
std::vector<AnchorRules::Fix> vesselFixes(Server &server, const std::string &vesselId, std::int64_t fromMs,
                                          std::optional<std::size_t> newest = std::nullopt)
{
    // Merges recorded and simulated points into one ascending list with a single fix per instant.
    // Both branches have to end in ascending order before keepNewest runs, because it cuts from
    // the front.
    std::vector<AnchorRules::Fix> fixes;
    // Dereferences the position without a test, so a point must be known to hold "ts", "lat" and
    // "lng" before it gets here. Recorded points are checked in the loop below; simulated ones are
    // relied on to have them.
    const auto fixOf = [](const Json::Value &point) {
        return AnchorRules::Fix{point["ts"].get<std::int64_t>(), *pointNumber(point, "lat"), *pointNumber(point, "lng"),
                                pointNumber(point, "sog"), pointNumber(point, "tws"), pointNumber(point, "twd")};
    };
    // Newest first when only the latest are wanted, so the query stops at them; within one instant
    // the first received still comes first. A few more rows than asked cover duplicated instants.
    const std::vector<SqlRow> rows =
        newest ? server.db().query("SELECT point FROM ingest_points WHERE vessel_id = ? AND ts_ms >= ? AND ts_ms <= ? "
                                   "ORDER BY ts_ms DESC, id LIMIT ?",
                                   {vesselId, fromMs, Database::nowMs(), static_cast<std::int64_t>(*newest * 2)})
               : server.db().query("SELECT point FROM ingest_points WHERE vessel_id = ? AND ts_ms >= ? AND ts_ms <= ? "
                                   "ORDER BY ts_ms, id",
                                   {vesselId, fromMs, Database::nowMs()});
    for (const SqlRow &row : rows) {
        // With exceptions switched off, unreadable text becomes a discarded value. It has no
        // members, so the position test below skips that row and the rest of the track survives.
        Json::Value point = Json::Value::parse(row.text(0), nullptr, false);
        IngestedTrack::dropImpossibleValues(point);
        const auto lat = pointNumber(point, "lat");
        const auto lng = pointNumber(point, "lng");
        // The type of "ts" is tested before it is read as an integer, so a textual or fractional
        // time drops the row instead of throwing.
        if (!lat || !lng || !point.contains("ts") || !point["ts"].is_number_integer())
            continue;
        // Comparing with the last kept fix is enough, because both queries put rows of one instant
        // side by side with the lowest id first. Rows 300 (id 7), 300 (id 9), 200 leave id 7 and
        // the fix at 200.
        if (!fixes.empty() && fixes.back().ts == point["ts"].get<std::int64_t>())
            continue; // one row per instant, the first received
        fixes.push_back(fixOf(point));
    }
    // The limited query delivered the newest first, while callers expect time order.
    if (newest)
        std::ranges::reverse(fixes);
    // The limited query may return up to twice the wanted rows, and simulated points can add more,
    // so the exact limit is applied here. It captures `fixes` by reference and therefore sees the
    // merged list when called at the end.
    const auto keepNewest = [&] {
        if (newest && fixes.size() > *newest)
            fixes.erase(fixes.begin(), fixes.end() - static_cast<std::ptrdiff_t>(*newest));
    };
    const auto simulated = anchoringPoints(server, vesselId, fromMs);
    if (simulated.empty()) {
        keepNewest();
        return fixes;
    }
    for (const Json::Value &point : simulated)
        fixes.push_back(fixOf(point));
    // Stability matters here: recorded fixes were added first, so at an equal time they stay ahead
    // of simulated ones and the removal of duplicates below keeps the recorded one.
    std::ranges::stable_sort(fixes, {}, &AnchorRules::Fix::ts);
    // std::unique rather than its ranges form, which libstdc++ 12 does not give clang 14.
    fixes.erase(std::unique(fixes.begin(), fixes.end(),
                            [](const AnchorRules::Fix &a, const AnchorRules::Fix &b) { return a.ts == b.ts; }),
                fixes.end());
    keepNewest();
    return fixes;
}

/** The vessel's newest reading as its view's "latest", with when it came and whether that makes it online. */
struct LatestReading
{
    // Null when the newest row lacks a time or position; the contact time and online flag still
    // hold then.
    Json::Value point;
    // For a recorded point this is when the server received it, not the time the point carries;
    // for a simulated point it is the point's own time.
    std::int64_t contactMs = 0;
    bool online = false;
};

// Takes the recorded point with the latest time up to `now`, then lets a simulated point replace
// it if that one is newer. Empty only when the vessel has neither.
std::optional<LatestReading> latestReading(Server &server, const std::string &vesselId, std::int64_t now)
{
    std::optional<LatestReading> reading;
    // Points dated after `now` are ignored. Within one instant the highest id wins here, whereas
    // vesselFixes keeps the lowest.
    if (const auto newest = server.db().queryOne("SELECT point, received_ms FROM ingest_points WHERE vessel_id = ? "
                                                 "AND ts_ms <= ? ORDER BY ts_ms DESC, id DESC LIMIT 1",
                                                 {vesselId, now})) {
        Json::Value point = Json::Value::parse(newest->text(0), nullptr, false);
        IngestedTrack::dropImpossibleValues(point);
        Json::Value latest = Json::Value::object();
        // Copies only these readings, and only where they are numbers, so other members of an
        // uploaded point do not reach the view. Every copied value, "ts" included, becomes a
        // double.
        for (const char *key : {"ts", "lat", "lng", "sog", "cog", "heading", "tws", "twd"}) {
            if (const auto n = pointNumber(point, key))
                latest[key] = *n;
        }
        // a point without its time and position gives the contact alone
        const bool whole = latest.contains("ts") && latest.contains("lat") && latest.contains("lng");
        // Online is judged by the time of receipt: 299,999 ms after it the vessel is still online,
        // at 300,000 ms it is not.
        reading = LatestReading{whole ? latest : Json::Value(), newest->integer(1), now - newest->integer(1) < kOnlineMs};
    }
    if (const auto simulated = anchoringPoints(server, vesselId, Voyage::latestAt(now)); !simulated.empty()) {
        const Json::Value &point = simulated.back();
        // The order of the tests matters, since "ts" may be read only once a reading with a
        // non-null point is known to exist. At equal times the recorded point stays.
        if (!reading || reading->point.is_null() || reading->point["ts"].get<double>() < point["ts"].get<double>()) {
            Json::Value latest = Json::Value::object();
            // No type check as above: each simulated point is relied on to carry all eight keys.
            for (const char *key : {"ts", "lat", "lng", "sog", "cog", "heading", "tws", "twd"})
                latest[key] = point[key];
            reading = LatestReading{latest, point["ts"].get<std::int64_t>(), true};
        }
    }
    return reading;
}

// Events are inserted in the order given, and view sorts by time and then id, so events of the
// same instant keep that order in the journal.
void addEvents(Server &server, const std::string &watchId, const std::vector<AnchorRules::Event> &events)
{
    for (const auto &event : events)
        server.db().execute("INSERT INTO anchor_events (watch_id, ts, kind, detail) VALUES (?, ?, ?, ?)",
                            {watchId, event.ts, event.kind, Json::write(event.detail)});
}

/** Brings the stored evaluation up to the vessel's newest points and the server's time. */
void reevaluate(Server &server, const std::string &vesselId, StoredWatch &watch)
{
    // only what the evaluation has not seen and the trend's window before it, however long the watch
    const auto fixes = vesselFixes(server, vesselId, AnchorRules::fixesNeededFrom(watch.evaluation, watch.startedMs));
    // One clock value serves both the newest reading and the evaluation, so the two agree on what
    // counts as now.
    const std::int64_t now = Database::nowMs();
    // the journal's readings record the wind the view shows, the newest reading's, even before
    // the first fix of the watch
    AnchorRules::Wind wind;
    // A reading without a position has a null point, and the wind then stays unset.
    if (const auto latest = latestReading(server, vesselId, now); latest && latest->point.is_object()) {
        wind.tws = pointNumber(latest->point, "tws");
        wind.twd = pointNumber(latest->point, "twd");
    }
    std::vector<AnchorRules::Event> events;
    // Works incrementally: the previous evaluation goes in, its successor replaces it in the
    // caller's watch, and whatever happened in between is collected in `events`. Handlers
    // therefore call this before view, which then shows the updated state.
    watch.evaluation = AnchorRules::evaluate(watch.evaluation, watch.lat, watch.lng, AnchorRules::rules(watch.settings),
                                             fixes, now, events, wind);
    server.db().execute("UPDATE anchor_watches SET evaluation = ? WHERE id = ?", {Json::write(watch.evaluation), watch.id});
    addEvents(server, watch.id, events);
}

// The part of the view that describes the watch itself. "fastTracking" at this level is present
// only while the setting of that name is on, and carries the two intervals in seconds; a missing
// setting counts as off.
Json::Value watchJson(const StoredWatch &watch)
{
    Json::Value json = {{"id", watch.id},
                        {"code", watch.code},
                        {"anchor", {{"lat", watch.lat}, {"lng", watch.lng}}},
                        {"settings", watch.settings},
                        {"evaluation", watch.evaluation},
                        {"startedAt", watch.startedMs}};
    if (watch.settings.value("fastTracking", false))
        json["fastTracking"] = {{"sampleIntervalSec", 5}, {"sendIntervalSec", 10}};
    return json;
}

// One fix as a row whose meaning lies in position: time, latitude, longitude, sog, tws, twd. A
// missing reading is written as null so that later values do not shift, as in [ts, lat, lng, null,
// 12.5, null].
Json::Value trackRow(const AnchorRules::Fix &fix)
{
    const auto value = [](const std::optional<double> &v) { return v ? Json::Value(*v) : Json::Value(nullptr); };
    return Json::Value::array({fix.ts, fix.lat, fix.lng, value(fix.sog), value(fix.tws), value(fix.twd)});
}

// Builds the answer shared by the read, start, change and renew-code calls. It evaluates nothing
// itself, so the watch passed in should already be up to date.
Json::Value view(Server &server, const std::string &vesselId, const std::optional<StoredWatch> &watch,
                 std::optional<std::int64_t> since)
{
    const auto vessel = server.db().queryOne("SELECT name FROM vessels WHERE id = ?", {vesselId});
    const std::int64_t now = Database::nowMs();
    Json::Value body = {{"serverTime", now},
                        {"vesselName", vessel ? vessel->text(0) : std::string()},
                        {"watch", nullptr},
                        {"track", Json::Value::array()},
                        {"online", false},
                        {"events", Json::Value::array()}};
    // "latest" and "lastContact" are left out altogether when there is nothing to report, while
    // the members set above are present in every answer.
    if (auto newest = latestReading(server, vesselId, now)) {
        if (newest->point.is_object())
            body["latest"] = std::move(newest->point);
        body["lastContact"] = newest->contactMs;
        body["online"] = newest->online;
    }
    // Without a running watch the answer still tells the vessel's newest reading, with "watch"
    // null and the track and journal empty.
    if (!watch)
        return body;
    body["watch"] = watchJson(*watch);
    // `since` is exclusive, so a client can pass the time of the last fix it holds. For a watch
    // started at 1000, since 5000 reads from 5001, and since 400 reads from 1000, never from
    // before the start.
    for (const auto &fix :
         vesselFixes(server, vesselId, std::max(watch->startedMs, since ? *since + 1 : 0), kViewTrackLimit))
        body["track"].push_back(trackRow(fix));
    // The journal is sent whole each time: `since` shortens the track only.
    for (const SqlRow &row : server.db().query(
             "SELECT ts, kind, detail FROM anchor_events WHERE watch_id = ? ORDER BY ts, id", {watch->id})) {
        body["events"].push_back(
            {{"ts", row.integer(0)}, {"kind", row.text(1)}, {"detail", Json::Value::parse(row.text(2), nullptr, false)}});
    }
    return body;
}

// Absent means the full track. A present value must be a decimal integer from end to end.
std::optional<std::int64_t> sinceParam(const httplib::Request &request)
{
    if (!request.has_param("since"))
        return std::nullopt;
    const std::string text = request.get_param_value("since");
    std::int64_t value = 0;
    // from_chars skips no spaces and takes no plus sign, so "", " 5", "+5" and a number too large
    // for 64 bits all report an error. "12a" parses as 12 but stops early, which the comparison
    // with the end of the text catches.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw HttpError::badRequest("Paramètre « since » invalide.");
    return value;
}

// For required numbers: a missing key, another type and a non-finite value all give the same 400
// answer naming the field.
double finiteNumber(const Json::Value &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number() || !std::isfinite(it->get<double>()))
        throw HttpError::badRequest(std::string("Champ « ") + key + " » invalide.");
    return it->get<double>();
}

/** Checks one settings member; unknown keys are refused. */
void checkSetting(const std::string &key, const Json::Value &value)
{
    // The lambda returns at the first group that owns the key, and falling through to the end
    // means the key is unknown. Only types and sizes are checked here, not numeric ranges.
    const bool ok = [&] {
        if (key == "radiusM" || key == "confirmFixes" || key == "gpsLostMin" || key == "logStepMin")
            return value.is_number();
        if (key == "windAlarmKn" || key == "chainM" || key == "depthM")
            return value.is_null() || value.is_number();
        if (key == "fastTracking")
            return value.is_boolean();
        if (key == "alertEmails") {
            // At most 20 entries, each a string of at most 254 bytes; an empty list passes.
            if (!value.is_array() || value.size() > 20)
                return false;
            return std::all_of(value.begin(), value.end(), [](const Json::Value &e) {
                return e.is_string() && e.get<std::string>().size() <= 254;
            });
        }
        return false;
    }();
    if (!ok)
        throw HttpError::badRequest("Réglage « " + key + " » invalide.");
}

// Checks the settings of a new watch, where the four numbers are required. A change to a running
// watch goes through checkSetting alone, since it may name just some of them.
Json::Value checkedSettings(const Json::Value &body)
{
    const auto it = body.find("settings");
    if (it == body.end() || !it->is_object())
        throw HttpError::badRequest("Champ « settings » invalide.");
    // Runs before the general check because it also demands presence and a finite value, while
    // checkSetting sees only the keys that were sent.
    for (const char *key : {"radiusM", "confirmFixes", "gpsLostMin", "logStepMin"})
        finiteNumber(*it, key);
    for (const auto &[key, value] : it->items())
        checkSetting(key, value);
    Json::Value settings = *it;
    // Optional numbers are stored as explicit nulls, so a reader of the settings finds the key
    // whether or not the client sent it.
    for (const char *key : {"windAlarmKn", "chainM", "depthM"}) {
        if (!settings.contains(key))
            settings[key] = nullptr;
    }
    if (!settings.contains("fastTracking"))
        settings["fastTracking"] = false;
    return settings;
}

// Reading also writes: a running watch is evaluated on each call, which stores the new state and
// any events. The `since` parameter is parsed first, so an invalid one is refused before that
// happens.
void getAnchor(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = anchorVessel(server, request);
    const auto since = sinceParam(request);
    auto watch = runningWatch(server, vesselId);
    if (watch)
        reevaluate(server, vesselId, *watch);
    Server::sendJson(response, view(server, vesselId, watch, since));
}

void startAnchor(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = anchorVessel(server, request);
    const Json::Value body = Json::parseObject(request.body);
    const double lat = finiteNumber(body, "lat");
    const double lng = finiteNumber(body, "lng");
    // The limits themselves are valid: 90 and -180 pass, 90.1 is refused.
    if (std::abs(lat) > 90 || std::abs(lng) > 180)
        throw HttpError::badRequest("Position de l’ancre invalide.");
    const Json::Value settings = checkedSettings(body);
    const std::int64_t now = Database::nowMs();
    // The same start time and empty evaluation go into the row below, so this copy can be used
    // without reading it back.
    StoredWatch watch{Crypto::randomHex(8), newCode(), lat, lng, settings, Json::Value::object(), now};
    // Closing the old watch, inserting the new one and journalling its start belong together.
    // Apart, a failure in between could leave the vessel with its old watch ended and no new one.
    server.db().transaction([&] {
        server.db().execute("UPDATE anchor_watches SET ended_ms = ? WHERE vessel_id = ? AND ended_ms IS NULL",
                            {now, vesselId});
        server.db().execute("INSERT INTO anchor_watches (id, vessel_id, code, lat, lng, settings, evaluation, started_ms) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                            {watch.id, vesselId, watch.code, lat, lng, Json::write(settings), std::string("{}"), now});
        addEvents(server, watch.id, {{now, "armed", {{"radiusM", settings["radiusM"]}}}});
    });
    // Comes after the insert because it updates the row by its id.
    reevaluate(server, vesselId, watch);
    Server::sendJson(response, view(server, vesselId, watch, std::nullopt));
}

// Applies the changes to the copy in memory first. Any refusal throws before the UPDATE, so a
// request with one bad setting changes nothing.
void patchAnchor(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = anchorVessel(server, request);
    const Json::Value body = Json::parseObject(request.body);
    auto watch = runningWatch(server, vesselId);
    if (!watch)
        throw HttpError::notFound("Aucune veille de mouillage en cours.");
    // Naming either coordinate makes both required, since finiteNumber refuses the missing one.
    const bool moves = body.contains("lat") || body.contains("lng");
    if (moves) {
        watch->lat = finiteNumber(body, "lat");
        watch->lng = finiteNumber(body, "lng");
        if (std::abs(watch->lat) > 90 || std::abs(watch->lng) > 180)
            throw HttpError::badRequest("Position de l’ancre invalide.");
    }
    // Kept before the settings are merged, to tell afterwards whether the radius really changed.
    const double radiusBefore = watch->settings.value("radiusM", 0.0);
    // A null "settings" counts as absent. Keys that are not sent keep their stored values.
    if (const auto it = body.find("settings"); it != body.end() && !it->is_null()) {
        if (!it->is_object())
            throw HttpError::badRequest("Champ « settings » invalide.");
        for (const auto &[key, value] : it->items()) {
            checkSetting(key, value);
            // The value may be read as a number only because checkSetting has just accepted these
            // keys as numbers.
            if ((key == "radiusM" || key == "confirmFixes" || key == "gpsLostMin" || key == "logStepMin")
                && !std::isfinite(value.get<double>()))
                throw HttpError::badRequest("Réglage « " + key + " » invalide.");
            watch->settings[key] = value;
        }
    }
    if (moves) {
        // A new anchor starts a new circle: only points after the move count against it.
        Json::Value fresh = Json::Value::object();
        // These two times are carried over if present, so the next evaluation continues from them;
        // everything else gathered about the old position is dropped.
        for (const char *key : {"lastFixTs", "lastLogTs"}) {
            if (watch->evaluation.contains(key))
                fresh[key] = watch->evaluation[key];
        }
        watch->evaluation = fresh;
    }
    const std::int64_t now = Database::nowMs();
    // Written before the evaluation below, which stores only the evaluation column and would leave
    // the new position and settings unsaved.
    server.db().execute("UPDATE anchor_watches SET lat = ?, lng = ?, settings = ?, evaluation = ? WHERE id = ?",
                        {watch->lat, watch->lng, Json::write(watch->settings), Json::write(watch->evaluation), watch->id});
    // A change of radius is journalled as "moved" too: 50 to 60 adds an event, while sending 50
    // again or changing only the wind alarm does not.
    if (moves || watch->settings.value("radiusM", 0.0) != radiusBefore)
        addEvents(server, watch->id, {{now, "moved", {{"radiusM", watch->settings["radiusM"]}}}});
    reevaluate(server, vesselId, *watch);
    Server::sendJson(response, view(server, vesselId, watch, std::nullopt));
}

// Answers ok even when no watch is running, so repeating the call does no harm.
void endAnchor(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = anchorVessel(server, request);
    if (auto watch = runningWatch(server, vesselId)) {
        // A last evaluation takes in points that arrived since the previous one, so the distance
        // journalled below covers them.
        reevaluate(server, vesselId, *watch);
        const std::int64_t now = Database::nowMs();
        server.db().execute("UPDATE anchor_watches SET ended_ms = ? WHERE id = ?", {now, watch->id});
        addEvents(server, watch->id,
                  {{now, "ended", {{"maxDistanceM", watch->evaluation.value("maxDistanceM", 0.0)}}}});
    }
    Server::sendJson(response, {{"ok", true}});
}

// Overwrites the code in place: the watch keeps its id, track and journal, but the former code is
// no longer stored with it.
void renewCode(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = anchorVessel(server, request);
    auto watch = runningWatch(server, vesselId);
    if (!watch)
        throw HttpError::notFound("Aucune veille de mouillage en cours.");
    watch->code = newCode();
    server.db().execute("UPDATE anchor_watches SET code = ? WHERE id = ?", {watch->code, watch->id});
    reevaluate(server, vesselId, *watch);
    Server::sendJson(response, view(server, vesselId, watch, std::nullopt));
}

void registerAnchorTestHook(Server &server)
{
    // Stands in for the tracker's uploads: the points the watch is evaluated from.
    server.http().limitBody("POST", "/__test/anchor-points", 32 * 1024 * 1024);
    // Takes the vessel id from the body and does not go through anchorVessel. Points without an
    // integer time and a numeric position are skipped silently, so "stored" can be lower than the
    // number sent.
    server.http().Post("/__test/anchor-points", [&server](const httplib::Request &request, httplib::Response &response) {
        const Json::Value body = Json::parseObject(request.body);
        const std::string vesselId = Json::text(body, "vesselId");
        const std::int64_t now = Database::nowMs();
        int stored = 0;
        // The batch shares one transaction and one `now`, and a missing "points" counts as an
        // empty list.
        server.db().transaction([&] {
            for (const Json::Value &point : body.value("points", Json::Value::array())) {
                if (!point.is_object() || !point.contains("ts") || !point["ts"].is_number_integer()
                    || !pointNumber(point, "lat") || !pointNumber(point, "lng"))
                    continue;
                IngestedTrack::store(server.db(), vesselId, point, now);
                ++stored;
            }
        });
        Server::sendJson(response, {{"stored", stored}});
    });
}

} // namespace

// The handlers hold a reference to the server, which must therefore outlive its routes.
void registerAnchorEndpoints(Server &server)
{
    server.http().Get(kAnchorPath, [&server](const httplib::Request &request, httplib::Response &response) {
        getAnchor(server, request, response);
    });
    server.http().Post(kAnchorPath, [&server](const httplib::Request &request, httplib::Response &response) {
        startAnchor(server, request, response);
    });
    server.http().Patch(kAnchorPath, [&server](const httplib::Request &request, httplib::Response &response) {
        patchAnchor(server, request, response);
    });
    server.http().Delete(kAnchorPath, [&server](const httplib::Request &request, httplib::Response &response) {
        endAnchor(server, request, response);
    });
    server.http().Post(kAnchorCodePath, [&server](const httplib::Request &request, httplib::Response &response) {
        renewCode(server, request, response);
    });
    // The upload route exists only when the server's options switch test hooks on.
    if (server.options().testHooks)
        registerAnchorTestHook(server);
}
