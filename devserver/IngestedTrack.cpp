#include "devserver/IngestedTrack.h"

#include "devserver/Database.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace {

constexpr std::array kTrackNumberKeys = {"lat", "lng", "sog", "cog", "stw", "alt", "sats", "hdop",
                                         "heading", "tws", "twd", "awa", "aws"};

/** The values a member can physically take, both ends included. */
struct PhysicalRange
{
    const char *key;
    double low;
    double high;
};

// Directions take 360 as well as 0: some instruments write north so.
constexpr std::array<PhysicalRange, 11> kPointRanges{{{"sog", 0, 100},
                                                      {"stw", 0, 100},
                                                      {"cog", 0, 360},
                                                      {"heading", 0, 360},
                                                      {"twd", 0, 360},
                                                      {"awa", -180, 180},
                                                      {"tws", 0, 200},
                                                      {"aws", 0, 200},
                                                      {"alt", -1'000, 10'000},
                                                      {"sats", 0, 255},
                                                      {"hdop", 0, 100}}};
// Metres, degrees Celsius, hectopascals, percent, degrees, degrees per minute, rpm, volts, nautical miles.
constexpr std::array<PhysicalRange, 17> kExtraRanges{{{"depth", 0, 12'000},
                                                      {"waterTemp", -10, 60},
                                                      {"airTemp", -100, 100},
                                                      {"pressure", 300, 1'200},
                                                      {"humidity", 0, 100},
                                                      {"headingTrue", 0, 360},
                                                      {"magVariation", -180, 180},
                                                      {"rudder", -90, 90},
                                                      {"roll", -180, 180},
                                                      {"pitch", -90, 90},
                                                      {"rateOfTurn", -3'600, 3'600},
                                                      {"rpm", 0, 20'000},
                                                      {"batteryVolts", 0, 1'000},
                                                      {"fuelLevel", 0, 100},
                                                      {"logTotal", 0, 10'000'000},
                                                      {"logTrip", 0, 10'000'000},
                                                      {"crossTrack", -21'600, 21'600}}};

template<std::size_t N>
void dropOutOfRange(Json::Value &object, const std::array<PhysicalRange, N> &ranges)
{
    for (const PhysicalRange &range : ranges) {
        const auto it = object.find(range.key);
        if (it == object.end() || !it->is_number())
            continue;
        const double value = it->get<double>();
        if (!(value >= range.low && value <= range.high)) // NaN fails both
            object.erase(it);
    }
}

/** A stored point as a telemetry point: numbers only where numbers go, extras as numbers only. */
Json::Value servedPoint(const std::string &stored)
{
    Json::Value raw = Json::Value::parse(stored, nullptr, false);
    if (!raw.is_object() || !raw.contains("ts") || !raw["ts"].is_number_integer())
        return nullptr;
    IngestedTrack::dropImpossibleValues(raw); // rows stored before the ranges were checked
    Json::Value point{{"ts", raw["ts"]}};
    for (const char *key : kTrackNumberKeys) {
        const auto it = raw.find(key);
        if (it != raw.end() && it->is_number())
            point[key] = *it;
    }
    if (!point.contains("lat") || !point.contains("lng"))
        return nullptr;
    if (const auto extras = raw.find("nmea"); extras != raw.end() && extras->is_object()) {
        Json::Value kept = Json::Value::object();
        for (const auto &[key, value] : extras->items())
            if (value.is_number())
                kept[key] = value;
        if (!kept.empty())
            point["nmea"] = std::move(kept);
    }
    point["source"] = "tracker";
    return point;
}

/** A logbook point (ts, lat, lng, sog, cog, tws, twd from column 1) as a telemetry point. */
Json::Value logbookPoint(const SqlRow &row)
{
    Json::Value point{{"ts", row.integer(1)}, {"lat", row.real(2)}, {"lng", row.real(3)}};
    const char *keys[] = {"sog", "cog", "tws", "twd"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!row.isNull(4 + i))
            point[keys[i]] = row.real(4 + i);
    }
    return point;
}

/** `ms` moved by `by`, held at the ends of the 64-bit range. */
std::int64_t shifted(std::int64_t ms, std::int64_t by)
{
    constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
    if (by > 0 && ms > kHighest - by)
        return kHighest;
    if (by < 0 && ms < kLowest - by)
        return kLowest;
    return ms + by;
}

std::int64_t pointTime(const Json::Value &point)
{
    return point.at("ts").get<std::int64_t>();
}

/** Keeps `point` under its time, replacing one kept there before. */
void keepByTime(std::map<std::int64_t, Json::Value> &byTime, Json::Value point)
{
    const std::int64_t ts = pointTime(point); // before the move: the json assignment takes its value first
    byTime.insert_or_assign(ts, std::move(point));
}

} // namespace

void IngestedTrack::dropImpossibleValues(Json::Value &point)
{
    if (!point.is_object())
        return;
    dropOutOfRange(point, kPointRanges);
    if (const auto extras = point.find("nmea"); extras != point.end() && extras->is_object())
        dropOutOfRange(*extras, kExtraRanges);
}

std::vector<Json::Value> IngestedTrack::between(Database &db, const std::string &vesselId, std::int64_t fromMs,
                                                std::int64_t toMs, std::int64_t limit, bool withLogbook)
{
    // The newest upload of each time wins; the query reads one extra row per duplicate at most.
    std::map<std::int64_t, Json::Value> byTime;
    // Logbook points come first at a time (id 0), so that an upload of the same time wins; their
    // numbers are read as stored, never through a text that might round them.
    for (const SqlRow &row : db.query("SELECT point, ts_ms, lat, lng, sog, cog, tws, twd FROM ("
                                      " SELECT ts_ms, id, point, NULL AS lat, NULL AS lng, NULL AS sog, NULL AS cog,"
                                      " NULL AS tws, NULL AS twd FROM ingest_points"
                                      " WHERE vessel_id = ?1 AND ts_ms >= ?2 AND ts_ms <= ?3"
                                      " UNION ALL"
                                      " SELECT ts, 0, NULL, lat, lng, sog, cog, tws, twd FROM logbook_points"
                                      " WHERE ?5 AND vessel_id = ?1 AND ts >= ?2 AND ts <= ?3)"
                                      " ORDER BY ts_ms, id LIMIT ?4",
                                      {vesselId, fromMs, toMs, limit * 2 + 16, std::int64_t(withLogbook)})) {
        Json::Value point = row.isNull(0) ? logbookPoint(row) : servedPoint(row.text(0));
        if (!point.is_null())
            keepByTime(byTime, std::move(point));
    }
    std::vector<Json::Value> points;
    for (auto &[ts, point] : byTime) {
        if (std::int64_t(points.size()) >= limit)
            break;
        points.push_back(std::move(point));
    }
    return points;
}

bool IngestedTrack::mergeInto(Json::Value &page, Database &db, const std::string &vesselId, std::int64_t fromMs,
                              std::int64_t toMs, std::int64_t pageSize, bool withLogbook)
{
    std::map<std::int64_t, Json::Value> merged;
    for (Json::Value &point : page)
        keepByTime(merged, std::move(point));
    // One more than a page: a page that the uploads alone fill still says that more follow.
    for (Json::Value &point : between(db, vesselId, fromMs, toMs, pageSize + 1, withLogbook))
        keepByTime(merged, std::move(point));
    page = Json::Value::array();
    for (auto &[ts, point] : merged) {
        if (std::int64_t(page.size()) >= pageSize)
            return true;
        page.push_back(std::move(point));
    }
    return false;
}

void IngestedTrack::mergeStepped(Json::Value &points, Database &db, const std::string &vesselId, std::int64_t fromMs,
                                 std::int64_t toMs, std::int64_t stepMs, bool withLogbook)
{
    std::map<std::int64_t, Json::Value> merged;
    for (Json::Value &point : points)
        keepByTime(merged, std::move(point));
    std::int64_t lastWindow = -1;
    for (Json::Value &point : between(db, vesselId, fromMs, toMs, 20'000, withLogbook)) {
        const std::int64_t window = (pointTime(point) - fromMs) / std::max<std::int64_t>(stepMs, 1);
        if (window == lastWindow)
            continue;
        lastWindow = window;
        keepByTime(merged, std::move(point));
    }
    points = Json::Value::array();
    for (auto &[ts, point] : merged)
        points.push_back(std::move(point));
}

std::optional<std::int64_t> IngestedTrack::firstTimeWithin(Database &db, const std::string &vesselId, std::int64_t fromMs,
                                                           std::int64_t toMs, bool withLogbook)
{
    const auto row = db.queryOne("SELECT MIN(ts_ms) FROM ("
                                 " SELECT ts_ms FROM ingest_points WHERE vessel_id = ?1 AND ts_ms >= ?2 AND ts_ms <= ?3"
                                 " UNION ALL"
                                 " SELECT ts FROM logbook_points WHERE ?4 AND vessel_id = ?1 AND ts >= ?2 AND ts <= ?3)",
                                 {vesselId, fromMs, toMs, std::int64_t(withLogbook)});
    if (!row || row->isNull(0))
        return std::nullopt;
    return row->integer(0);
}

std::vector<IngestedTrack::Span> IngestedTrack::trackedSpans(Database &db, const std::string &vesselId,
                                                             std::int64_t fromMs, std::int64_t toMs, bool withLogbook)
{
    std::vector<Span> spans;
    if (fromMs > toMs)
        return spans;
    for (const SqlRow &row : db.query("SELECT ts_ms FROM ingest_points WHERE vessel_id = ?1 AND ts_ms >= ?2 AND ts_ms <= ?3"
                                      " UNION"
                                      " SELECT ts FROM logbook_points WHERE ?4 AND vessel_id = ?1 AND ts >= ?2 AND ts <= ?3"
                                      " ORDER BY 1",
                                      {vesselId, shifted(fromMs, -kTrackedMarginMs), shifted(toMs, kTrackedMarginMs),
                                       std::int64_t(withLogbook)})) {
        const std::int64_t ts = row.integer(0);
        const Span around{std::max(fromMs, shifted(ts, -kTrackedMarginMs)), std::min(toMs, shifted(ts, kTrackedMarginMs))};
        if (!spans.empty() && around.first <= spans.back().second + 1)
            spans.back().second = std::max(spans.back().second, around.second);
        else
            spans.push_back(around);
    }
    return spans;
}

Json::Value IngestedTrack::newest(Database &db, const std::string &vesselId, std::int64_t nowMs)
{
    for (const SqlRow &row : db.query("SELECT point FROM ingest_points WHERE vessel_id = ? AND ts_ms <= ? "
                                      "ORDER BY ts_ms DESC, id DESC LIMIT 8",
                                      {vesselId, nowMs})) {
        Json::Value point = servedPoint(row.text(0));
        if (!point.is_null())
            return point;
    }
    return nullptr;
}

std::int64_t IngestedTrack::lastRowId(Database &db)
{
    const auto row = db.queryOne("SELECT COALESCE(MAX(id), 0) FROM ingest_points");
    return row ? row->integer(0) : 0;
}

std::vector<Json::Value> IngestedTrack::arrivedSince(Database &db, const std::string &vesselId, std::int64_t &afterRowId)
{
    std::vector<Json::Value> points;
    for (const SqlRow &row : db.query("SELECT id, point FROM ingest_points WHERE vessel_id = ? AND id > ? ORDER BY id LIMIT 1000",
                                      {vesselId, afterRowId})) {
        afterRowId = std::max(afterRowId, row.integer(0));
        Json::Value point = servedPoint(row.text(1));
        if (!point.is_null())
            points.push_back(std::move(point));
    }
    return points;
}
