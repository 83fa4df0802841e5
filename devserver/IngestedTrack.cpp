#include "devserver/IngestedTrack.h"

#include "devserver/Database.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>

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

/** Whether `key` is one of a telemetry point's numbers. */
bool isTrackNumberKey(const std::string &key)
{
    return std::find_if(kTrackNumberKeys.begin(), kTrackNumberKeys.end(), [&](const char *name) { return key == name; })
        != kTrackNumberKeys.end();
}

/**
 * A stored point as a telemetry point: numbers only where numbers go, extras as numbers only.
 * The parsed upload is trimmed where it lies rather than copied member by member: a history
 * serves one a window.
 */
Json::Value servedPoint(const std::string &stored)
{
    Json::Value point = Json::Value::parse(stored, nullptr, false);
    if (!point.is_object())
        return nullptr;
    if (const auto ts = point.find("ts"); ts == point.end() || !ts->is_number_integer())
        return nullptr;
    IngestedTrack::dropImpossibleValues(point); // rows stored before the ranges were checked
    for (auto it = point.begin(); it != point.end();) {
        const std::string &key = it.key();
        bool keep = key == "ts" || (it->is_number() && isTrackNumberKey(key));
        if (key == "nmea" && it->is_object()) {
            Json::Value &extras = *it;
            for (auto extra = extras.begin(); extra != extras.end();)
                extra = extra->is_number() ? std::next(extra) : extras.erase(extra);
            keep = !extras.empty();
        }
        it = keep ? std::next(it) : point.erase(it);
    }
    if (!point.contains("lat") || !point.contains("lng"))
        return nullptr;
    point["source"] = "tracker";
    return point;
}

/** A logbook point (ts, a placeholder id, lat, lng, sog, cog, tws, twd) as a telemetry point. */
Json::Value logbookPoint(const SqlRow &row)
{
    Json::Value point{{"ts", row.integer(0)}, {"lat", row.real(2)}, {"lng", row.real(3)}};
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


/** Rows read from the database at a time when walking a window in time order. */
constexpr std::int64_t kPageRows = 2'000;
/**
 * Rows read at a time when only each window's first point is kept: its first upload and the
 * one after, which tells whether a later upload of the same time replaces it. A window whose
 * first uploads are not served reads on a page at a time.
 */
constexpr std::int64_t kSteppedPageRows = 2;

/** A speed as a history serves it: a number within what a boat can make, else none. */
std::optional<double> servedSpeed(const Json::Value &point)
{
    const auto sog = point.find("sog");
    if (sog == point.end() || !sog->is_number())
        return std::nullopt;
    const double value = sog->get<double>();
    const PhysicalRange &range = kPointRanges.front();
    if (!(value >= range.low && value <= range.high))
        return std::nullopt;
    return value;
}

/**
 * The rows of one table in time order, a page at a time: each page starts at the lower bound
 * (time, id), both included, which moves past every row read. A row starts with its time and id.
 * `goOn` is asked before each page; once it says no the rows end and `stopped()` tells why.
 */
class RowPages
{
public:
    using Fetch = std::function<std::vector<SqlRow>(std::int64_t lowTs, std::int64_t lowId, std::int64_t rows)>;

    /**
     * No page is ever read when `pageRows` is 0: a table left out of the walk. A table keyed by
     * time alone (`oneRowPerTime`) has no id to page on: its fetch gets only the time.
     */
    RowPages(Fetch fetch, std::int64_t fromMs, std::int64_t pageRows, bool oneRowPerTime, std::function<bool()> goOn = {})
        : m_fetch(std::move(fetch))
        , m_lowTs(fromMs)
        , m_pageRows(pageRows)
        , m_goOn(std::move(goOn))
        , m_more(pageRows > 0)
        , m_oneRowPerTime(oneRowPerTime)
    {
    }

    /** The next row, nullptr past the last. */
    const SqlRow *peek()
    {
        if (m_next == m_rows.size() && m_more) {
            if (m_goOn && !m_goOn()) {
                m_stopped = true;
                m_more = false;
            } else {
                m_rows = m_fetch(m_lowTs, m_lowId, m_pageRows);
                m_next = 0;
                m_more = std::int64_t(m_rows.size()) == m_pageRows;
            }
        }
        return m_next < m_rows.size() ? &m_rows[m_next] : nullptr;
    }

    void pop()
    {
        const SqlRow &row = m_rows[m_next++];
        m_lowTs = row.integer(0);
        m_lowId = row.integer(1) + 1; // ids count up from 1: never the largest integer
        if (m_oneRowPerTime) { // keyed by time alone: the next row is a millisecond on
            m_more = m_more && m_lowTs < std::numeric_limits<std::int64_t>::max();
            m_lowTs += m_lowTs < std::numeric_limits<std::int64_t>::max() ? 1 : 0;
            m_lowId = std::numeric_limits<std::int64_t>::min();
        }
    }

    /** Passes over every row before `ts`, reading the next page from there when the one held ends before it. */
    void skipTo(std::int64_t ts)
    {
        while (m_next < m_rows.size() && m_rows[m_next].integer(0) < ts)
            ++m_next;
        if (m_next == m_rows.size() && ts > m_lowTs) {
            m_lowTs = ts;
            m_lowId = std::numeric_limits<std::int64_t>::min();
        }
    }

    [[nodiscard]] bool stopped() const { return m_stopped; }

private:
    Fetch m_fetch;
    std::int64_t m_lowTs;
    std::int64_t m_lowId = std::numeric_limits<std::int64_t>::min();
    std::int64_t m_pageRows;
    std::function<bool()> m_goOn;
    std::vector<SqlRow> m_rows;
    size_t m_next = 0;
    bool m_more;
    bool m_oneRowPerTime;
    bool m_stopped = false;
};

/**
 * Walks uploads and logbook points together in time order, one value a time: the logbook's
 * first (it loses to an upload of its time), then each upload of that time in arrival order, a
 * later one winning; `fromUpload` gives nullopt for an upload that is not served. `take` gets
 * each time's value and says whether to go on. Returns false when a page was refused (`goOn`).
 */
template<typename Value, typename FromUpload, typename FromLogbook, typename Take>
bool walkMerged(RowPages &uploads, RowPages &logbook, FromUpload fromUpload, FromLogbook fromLogbook, Take take)
{
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    for (;;) {
        const SqlRow *upload = uploads.peek();
        const SqlRow *recorded = logbook.peek();
        if (uploads.stopped() || logbook.stopped())
            return false;
        if (!upload && !recorded)
            return true;
        const std::int64_t ts = std::min(upload ? upload->integer(0) : kNone, recorded ? recorded->integer(0) : kNone);
        std::optional<Value> value;
        if (recorded && recorded->integer(0) == ts) {
            value = fromLogbook(*recorded);
            logbook.pop();
        }
        for (; upload && upload->integer(0) == ts; upload = uploads.peek()) {
            if (std::optional<Value> served = fromUpload(*upload))
                value = std::move(served);
            uploads.pop();
        }
        if (uploads.stopped())
            return false;
        if (value && !take(std::move(*value)))
            return true;
    }
}

/** A window's served points in time order, one per time, pulled one at a time. */
class PointWalk
{
public:
    PointWalk(Database &db, const std::string &vesselId, std::int64_t fromMs, std::int64_t toMs, bool withLogbook,
              std::int64_t pageRows)
        : m_uploads(
              [&db, vesselId, toMs](std::int64_t lowTs, std::int64_t lowId, std::int64_t rows) {
                  return db.query("SELECT ts_ms, id, point FROM ingest_points"
                                  " WHERE vessel_id = ?1 AND (ts_ms, id) >= (?2, ?3) AND ts_ms <= ?4"
                                  " ORDER BY ts_ms, id LIMIT ?5",
                                  {vesselId, lowTs, lowId, toMs, rows});
              },
              fromMs, pageRows, false)
        , m_logbook(
              // Their numbers are read as stored, never through a text that might round them.
              [&db, vesselId, toMs](std::int64_t lowTs, std::int64_t, std::int64_t rows) {
                  return db.query("SELECT ts, 0, lat, lng, sog, cog, tws, twd FROM logbook_points"
                                  " WHERE vessel_id = ?1 AND ts >= ?2 AND ts <= ?3 ORDER BY ts LIMIT ?4",
                                  {vesselId, lowTs, toMs, rows});
              },
              fromMs, withLogbook ? pageRows : 0, true)
    {
    }

    /** The next point, nullopt past the last. */
    std::optional<Json::Value> next()
    {
        std::optional<Json::Value> taken;
        walkMerged<Json::Value>(
            m_uploads, m_logbook,
            [](const SqlRow &row) {
                Json::Value point = servedPoint(row.text(2));
                return point.is_null() ? std::nullopt : std::optional(std::move(point));
            },
            [](const SqlRow &row) { return logbookPoint(row); },
            [&](Json::Value point) {
                taken = std::move(point);
                return false;
            });
        return taken;
    }

    /** Leaves out every point before `ts`. */
    void skipTo(std::int64_t ts)
    {
        m_uploads.skipTo(ts);
        m_logbook.skipTo(ts);
    }

private:
    RowPages m_uploads;
    RowPages m_logbook;
};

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
    std::vector<Json::Value> points;
    if (limit <= 0)
        return points;
    PointWalk walk(db, vesselId, fromMs, toMs, withLogbook, std::min<std::int64_t>(limit + 16, kPageRows));
    while (std::int64_t(points.size()) < limit) {
        auto point = walk.next();
        if (!point)
            break;
        points.push_back(std::move(*point));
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
    // Without simulated points to merge with, the uploads come in time order, one a time:
    // they go straight into the array.
    const bool alone = points.empty();
    std::map<std::int64_t, Json::Value> merged;
    for (Json::Value &point : points)
        keepByTime(merged, std::move(point));
    points = Json::Value::array();
    const std::int64_t step = std::max<std::int64_t>(stepMs, 1);
    // Only the first point of each window is kept: the walk jumps to the next window's start
    // after it, so that a dense window costs one short page, never a read of all its uploads.
    PointWalk walk(db, vesselId, fromMs, toMs, withLogbook, kSteppedPageRows);
    while (auto point = walk.next()) {
        const std::int64_t ts = pointTime(*point);
        if (alone)
            points.push_back(std::move(*point));
        else
            keepByTime(merged, std::move(*point));
        const std::int64_t window = (ts - fromMs) / step;
        if (window >= (toMs - fromMs) / step)
            break;
        walk.skipTo(fromMs + (window + 1) * step);
    }
    for (auto &[ts, point] : merged)
        points.push_back(std::move(point));
}

std::int64_t IngestedTrack::windowStart(std::int64_t originMs, std::int64_t ms, std::int64_t stepMs)
{
    // In unsigned arithmetic the distance between any two times fits, and wraps back exactly.
    const std::uint64_t distance = std::uint64_t(ms) - std::uint64_t(originMs);
    return std::int64_t(std::uint64_t(originMs) + distance / std::uint64_t(stepMs) * std::uint64_t(stepMs));
}

std::int64_t IngestedTrack::advancedWithin(std::int64_t fromMs, std::uint64_t byMs, std::int64_t limitMs)
{
    const std::uint64_t room = std::uint64_t(limitMs) - std::uint64_t(fromMs);
    return std::int64_t(std::uint64_t(fromMs) + std::min(byMs, room));
}

void IngestedTrack::store(Database &db, const std::string &vesselId, const Json::Value &point, std::int64_t receivedMs)
{
    db.execute("INSERT INTO ingest_points (vessel_id, ts_ms, point, received_ms, sog) VALUES (?, ?, ?, ?, ?)",
               {vesselId, point.at("ts").get<std::int64_t>(), Json::write(point), receivedMs,
                servedSpeed(point).has_value() ? SqlValue(*servedSpeed(point)) : SqlValue(nullptr)});
}

bool IngestedTrack::forEachSpeed(Database &db, const std::string &vesselId, std::int64_t fromMs, std::int64_t toMs,
                                 bool withLogbook, const std::function<void(const Speed &)> &take,
                                 const std::function<bool()> &goOn)
{
    // Times and speeds only: both come from the index and the logbook's own columns.
    RowPages uploads(
        [&](std::int64_t lowTs, std::int64_t lowId, std::int64_t rows) {
            return db.query("SELECT ts_ms, id, sog FROM ingest_points"
                            " WHERE vessel_id = ?1 AND (ts_ms, id) >= (?2, ?3) AND ts_ms <= ?4 ORDER BY ts_ms, id LIMIT ?5",
                            {vesselId, lowTs, lowId, toMs, rows});
        },
        fromMs, kPageRows, false, goOn);
    RowPages logbook(
        [&](std::int64_t lowTs, std::int64_t, std::int64_t rows) {
            return db.query("SELECT ts, 0, sog FROM logbook_points WHERE vessel_id = ?1 AND ts >= ?2 AND ts <= ?3"
                            " ORDER BY ts LIMIT ?4",
                            {vesselId, lowTs, toMs, rows});
        },
        fromMs, withLogbook ? kPageRows : 0, true, goOn);
    const auto speedOf = [](const SqlRow &row) {
        return Speed{row.integer(0), row.isNull(2) ? std::nullopt : std::optional(row.real(2))};
    };
    return walkMerged<Speed>(uploads, logbook, speedOf, speedOf, [&](Speed speed) {
        take(speed);
        return true;
    });
}

std::optional<std::int64_t> IngestedTrack::firstTimeWithin(Database &db, const std::string &vesselId, std::int64_t fromMs,
                                                           std::int64_t toMs, bool withLogbook)
{
    // One seek into each table's index: the history asks it before every slice, so a scan of
    // the rest of the window here would make a long window cost its square.
    std::optional<std::int64_t> first;
    if (const auto upload = db.queryOne("SELECT ts_ms FROM ingest_points WHERE vessel_id = ?1 AND ts_ms >= ?2 AND ts_ms <= ?3"
                                        " ORDER BY ts_ms LIMIT 1",
                                        {vesselId, fromMs, toMs}))
        first = upload->integer(0);
    if (withLogbook) {
        if (const auto recorded = db.queryOne("SELECT ts FROM logbook_points WHERE vessel_id = ?1 AND ts >= ?2 AND ts <= ?3"
                                              " ORDER BY ts LIMIT 1",
                                              {vesselId, fromMs, first.value_or(toMs)}))
            first = std::min(first.value_or(recorded->integer(0)), recorded->integer(0));
    }
    return first;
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
