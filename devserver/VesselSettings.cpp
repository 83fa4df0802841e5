#include "devserver/VesselSettings.h"

#include "devserver/AISPicture.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"
#include "devserver/SpeedRecords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr double kDefaultSampleSec = 5;
constexpr double kDefaultSendSec = 30;
constexpr double kDefaultCacheMaxPoints = 5000;
constexpr std::int64_t kDefaultGnssMode = 15;
constexpr double kDefaultFallbackAgeSec = 300;
/** AIS reports older than this tell nothing of where the boat is now. */
constexpr std::int64_t kAISFixWindowMs = 30 * 60 * 1000;
constexpr std::int64_t kUsageDayMs = 86'400'000;
constexpr std::array<std::int64_t, 5> kGnssModes{1, 3, 5, 9, 15};
constexpr std::array<const char *, 5> kPositionSources{"tracker", "ais", "pelyr", "aisstream", "auto"};

/** The number member `key` within [lo, hi], nullopt when missing; another type or a value outside is a 400. */
std::optional<double> boundedNumber(const Json::Value &body, const char *key, double lo, double hi, const char *message)
{
    const auto found = body.find(key);
    if (found == body.end())
        return std::nullopt;
    if (!found->is_number() || !std::isfinite(found->get<double>()) || found->get<double>() < lo
        || found->get<double>() > hi)
        throw HttpError::badRequest(message);
    return found->get<double>();
}

/** E.164: "+", a first digit that is not 0, fifteen digits at most. */
bool isE164(const std::string &phone)
{
    if (phone.size() < 3 || phone.size() > 16 || phone[0] != '+' || phone[1] < '1' || phone[1] > '9')
        return false;
    return std::all_of(phone.begin() + 1, phone.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isMMSI(const std::string &text)
{
    return text.size() == 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Bytes
{
    std::int64_t tx = 0;
    std::int64_t rx = 0;
    std::int64_t ota = 0;
    Bytes &operator+=(const Bytes &other)
    {
        tx += other.tx;
        rx += other.rx;
        ota += other.ota;
        return *this;
    }
};

/** A day of a tracker sending every half minute: a few hundred kilobytes, an update now and then. */
Bytes syntheticDay(const std::string &vesselId, const std::string &day)
{
    const std::size_t seed = std::hash<std::string>{}(vesselId + '/' + day);
    Bytes bytes;
    bytes.tx = 180'000 + std::int64_t(seed % 520'000);
    bytes.rx = 40'000 + std::int64_t((seed / 7919) % 160'000);
    if ((seed / 104'729) % 11 == 0) {
        bytes.ota = 1'200'000 + std::int64_t((seed / 13) % 600'000);
        bytes.rx += bytes.ota;
    }
    return bytes;
}

Json::Value period(const Bytes &bytes, const std::string &day = {})
{
    Json::Value out{{"txBytes", bytes.tx}, {"rxBytes", bytes.rx}, {"totalBytes", bytes.tx + bytes.rx}};
    if (bytes.ota > 0)
        out["otaBytes"] = bytes.ota;
    if (!day.empty())
        out["day"] = day;
    return out;
}

/** A whole number written as one, so that readers wanting an integer take it. */
Json::Value numberValue(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9e15)
        return std::int64_t(value);
    return value;
}

struct PositionRow
{
    std::optional<std::string> mmsi;
    std::string source = "auto";
    double fallbackAgeSec = kDefaultFallbackAgeSec;
    std::optional<std::int64_t> primedMs;
};

PositionRow positionRow(Database &db, const std::string &vesselId)
{
    PositionRow out;
    if (const auto row = db.queryOne("SELECT mmsi, position_source, CAST(fallback_age_sec AS REAL), primed_ms"
                                     " FROM position_configs WHERE vessel_id = ?",
                                     {vesselId})) {
        if (!row->isNull(0))
            out.mmsi = row->text(0);
        out.source = row->text(1);
        out.fallbackAgeSec = row->real(2);
        if (!row->isNull(3))
            out.primedMs = row->integer(3);
    }
    return out;
}

} // namespace

Json::Value VesselSettings::trackerConfig(Database &db, const std::string &vesselId)
{
    Json::Value out{{"sampleIntervalSec", kDefaultSampleSec}, {"sendIntervalSec", kDefaultSendSec},
                    {"cacheMaxPoints", kDefaultCacheMaxPoints}, {"recording", true},
                    {"gnssMode", kDefaultGnssMode}, {"revision", 0}};
    const auto row = db.queryOne("SELECT CAST(sample_interval_sec AS REAL), CAST(send_interval_sec AS REAL),"
                                 " CAST(cache_max_points AS REAL), recording, gnss_mode, sms_phone, revision"
                                 " FROM tracker_configs WHERE vessel_id = ?",
                                 {vesselId});
    if (!row)
        return out;
    out["sampleIntervalSec"] = numberValue(row->real(0));
    out["sendIntervalSec"] = numberValue(row->real(1));
    if (!row->isNull(2))
        out["cacheMaxPoints"] = numberValue(row->real(2));
    if (!row->isNull(3))
        out["recording"] = row->integer(3) != 0;
    if (!row->isNull(4))
        out["gnssMode"] = row->integer(4);
    if (!row->isNull(5))
        out["smsPhone"] = row->text(5);
    out["revision"] = row->integer(6);
    return out;
}

Json::Value VesselSettings::patchTrackerConfig(Database &db, const std::string &vesselId, const Json::Value &patch,
                                               std::int64_t nowMs)
{
    const auto sample = boundedNumber(patch, "sampleIntervalSec", 1, 86'400, "Intervalle du traceur invalide.");
    const auto send = boundedNumber(patch, "sendIntervalSec", 1, 86'400, "Intervalle du traceur invalide.");
    const auto cache = boundedNumber(patch, "cacheMaxPoints", 100, 200'000, "Taille de cache invalide.");
    const auto gnss = boundedNumber(patch, "gnssMode", 1, 15, "Mode GNSS invalide.");
    if (gnss && std::find(kGnssModes.begin(), kGnssModes.end(), std::int64_t(*gnss)) == kGnssModes.end())
        throw HttpError::badRequest("Mode GNSS invalide.");
    std::optional<bool> recording;
    if (const auto found = patch.find("recording"); found != patch.end()) {
        if (!found->is_boolean())
            throw HttpError::badRequest("Champ « recording » invalide.");
        recording = found->get<bool>();
    }
    const std::optional<std::string> phone = Json::optionalText(patch, "smsPhone");
    if (phone && !phone->empty() && !isE164(*phone))
        throw HttpError::badRequest("Numéro de téléphone invalide : format international attendu (+33…).");
    return db.transaction([&] {
        const Json::Value now = trackerConfig(db, vesselId);
        const Json::Value phoneNow = now.contains("smsPhone") ? now.at("smsPhone") : Json::Value();
        const std::optional<std::string> keptPhone =
            phone ? (phone->empty() ? std::nullopt : phone) : (phoneNow.is_string() ? std::optional(phoneNow.get<std::string>()) : std::nullopt);
        db.execute("INSERT INTO tracker_configs (vessel_id, sample_interval_sec, send_interval_sec, cache_max_points,"
                   " recording, gnss_mode, sms_phone, revision, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                   " ON CONFLICT (vessel_id) DO UPDATE SET sample_interval_sec = excluded.sample_interval_sec,"
                   " send_interval_sec = excluded.send_interval_sec, cache_max_points = excluded.cache_max_points,"
                   " recording = excluded.recording, gnss_mode = excluded.gnss_mode, sms_phone = excluded.sms_phone,"
                   " revision = excluded.revision, updated_ms = excluded.updated_ms",
                   {vesselId, sample.value_or(now.at("sampleIntervalSec").get<double>()),
                    send.value_or(now.at("sendIntervalSec").get<double>()),
                    cache.value_or(now.at("cacheMaxPoints").get<double>()),
                    std::int64_t(recording.value_or(now.at("recording").get<bool>()) ? 1 : 0),
                    gnss ? std::int64_t(*gnss) : now.at("gnssMode").get<std::int64_t>(), Database::orNull(keptPhone),
                    now.at("revision").get<std::int64_t>() + 1, nowMs});
        return trackerConfig(db, vesselId);
    });
}

Json::Value VesselSettings::deviceConfig(Database &db, const std::string &vesselId)
{
    const Json::Value whole = trackerConfig(db, vesselId);
    const auto seconds = [&](const char *key) {
        return std::max<std::int64_t>(1, std::llround(whole.at(key).get<double>()));
    };
    return {{"revision", whole.at("revision")},
            {"sampleIntervalSec", seconds("sampleIntervalSec")},
            {"sendIntervalSec", seconds("sendIntervalSec")},
            {"recording", whole.at("recording")},
            {"gnssMode", whole.at("gnssMode")}};
}

void VesselSettings::countUpload(Database &db, const std::string &vesselId, std::int64_t sent, std::int64_t received,
                                 std::int64_t nowMs)
{
    db.execute("INSERT INTO cellular_usage (vessel_id, day, tx_bytes, rx_bytes) VALUES (?, ?, ?, ?)"
               " ON CONFLICT (vessel_id, day) DO UPDATE SET tx_bytes = tx_bytes + excluded.tx_bytes,"
               " rx_bytes = rx_bytes + excluded.rx_bytes",
               {vesselId, SpeedRecords::utcDay(nowMs), sent, received});
}

Json::Value VesselSettings::cellularUsage(Database &db, const std::string &vesselId, int days, std::int64_t nowMs)
{
    std::map<std::string, Bytes> counted;
    for (const SqlRow &row :
         db.query("SELECT day, tx_bytes, rx_bytes FROM cellular_usage WHERE vessel_id = ?", {vesselId}))
        counted[row.text(0)] = Bytes{row.integer(1), row.integer(2), 0};
    const std::string firstCounted = counted.empty() ? std::string("9999") : counted.begin()->first;
    const auto dayBytes = [&](const std::string &day) {
        if (const auto found = counted.find(day); found != counted.end())
            return found->second;
        return day < firstCounted ? syntheticDay(vesselId, day) : Bytes{};
    };
    const std::string today = SpeedRecords::utcDay(nowMs);
    const int span = std::max(days, 31);
    Bytes week;
    Bytes month;
    Json::Value daily = Json::Value::array();
    for (int back = span - 1; back >= 0; --back) {
        const std::string day = SpeedRecords::utcDay(nowMs - back * kUsageDayMs);
        const Bytes bytes = dayBytes(day);
        if (back < 7)
            week += bytes;
        if (day.compare(0, 7, today, 0, 7) == 0)
            month += bytes;
        if (back < days)
            daily.push_back(period(bytes, day));
    }
    return {{"today", period(dayBytes(today))},
            {"last7Days", period(week)},
            {"currentMonth", period(month)},
            {"daily", std::move(daily)}};
}

bool VesselSettings::isPositionSource(const std::string &name)
{
    return std::find(kPositionSources.begin(), kPositionSources.end(), name) != kPositionSources.end();
}

bool VesselSettings::isAISSource(const std::string &name)
{
    return name == "ais" || name == "pelyr" || name == "aisstream";
}

Json::Value VesselSettings::positionConfig(Database &db, const std::string &userId, const std::string &vesselId,
                                           std::int64_t nowMs)
{
    const PositionRow row = positionRow(db, vesselId);
    Json::Value ais{{"available", false},
                    {"pelyrAvailable", row.mmsi.has_value()},
                    {"aisstreamAvailable", row.mmsi.has_value()},
                    {"attributions", Json::Value::array({"Positions AIS relayées par les bateaux du compte"})}};
    if (row.mmsi) {
        if (const auto fix = aisFix(db, userId, vesselId, nowMs)) {
            ais["available"] = true;
            ais["lastPositionAt"] = fix->point.at("ts");
        }
    }
    Json::Value out{{"positionSource", row.source}, {"fallbackAgeSec", numberValue(row.fallbackAgeSec)}, {"ais", std::move(ais)}};
    out["mmsi"] = row.mmsi ? Json::Value(*row.mmsi) : Json::Value();
    return out;
}

void VesselSettings::putPositionConfig(Database &db, const std::string &vesselId, const Json::Value &body,
                                       std::int64_t nowMs)
{
    const auto mmsiMember = body.find("mmsi");
    if (mmsiMember == body.end())
        throw HttpError::badRequest("Champ « mmsi » manquant.");
    std::optional<std::string> mmsi;
    if (!mmsiMember->is_null()) {
        if (!mmsiMember->is_string() || !isMMSI(mmsiMember->get<std::string>()))
            throw HttpError::badRequest("MMSI invalide : 9 chiffres attendus.");
        mmsi = mmsiMember->get<std::string>();
    }
    const std::string source = Json::text(body, "positionSource");
    if (!isPositionSource(source))
        throw HttpError::badRequest("Source de position inconnue.");
    const auto age = boundedNumber(body, "fallbackAgeSec", 60, 86'400, "Fraîcheur du tracker invalide (60 à 86 400 s).");
    if (!age)
        throw HttpError::badRequest("Champ « fallbackAgeSec » manquant.");
    db.execute("INSERT INTO position_configs (vessel_id, mmsi, position_source, fallback_age_sec, updated_ms)"
               " VALUES (?, ?, ?, ?, ?) ON CONFLICT (vessel_id) DO UPDATE SET mmsi = excluded.mmsi,"
               " position_source = excluded.position_source, fallback_age_sec = excluded.fallback_age_sec,"
               " updated_ms = excluded.updated_ms",
               {vesselId, Database::orNull(mmsi), source, *age, nowMs});
}

void VesselSettings::primePositionConfig(Database &db, const std::string &vesselId, std::int64_t nowMs)
{
    if (db.execute("UPDATE position_configs SET primed_ms = ? WHERE vessel_id = ?", {nowMs, vesselId}) == 0)
        db.execute("INSERT INTO position_configs (vessel_id, position_source, fallback_age_sec, primed_ms, updated_ms)"
                   " VALUES (?, 'auto', ?, ?, ?)",
                   {vesselId, kDefaultFallbackAgeSec, nowMs, nowMs});
}

std::optional<VesselSettings::AISFix> VesselSettings::aisFix(Database &db, const std::string &userId,
                                                              const std::string &vesselId, std::int64_t nowMs,
                                                              std::int64_t afterRow)
{
    const PositionRow config = positionRow(db, vesselId);
    if (!config.mmsi)
        return std::nullopt;
    const std::int64_t mmsi = std::stoll(*config.mmsi);
    std::optional<AISFix> newest;
    // only what the account's own vessels relayed, as in the AIS picture
    for (const SqlRow &row : db.query("SELECT l.id, l.line, l.received_ms FROM ais_share_lines l"
                                      " JOIN vessels v ON v.id = l.vessel_id"
                                      " WHERE v.owner_id = ? AND l.id > ? AND l.received_ms >= ? ORDER BY l.id",
                                      {userId, afterRow, nowMs - kAISFixWindowMs})) {
        const auto target = AISPicture::position(row.text(1));
        if (!target || target->mmsi != mmsi)
            continue;
        Json::Value point{{"ts", row.integer(2)}, {"lat", target->lat}, {"lng", target->lon}, {"source", "ais"}};
        if (target->course)
            point["cog"] = *target->course;
        newest = AISFix{std::move(point), row.integer(0)};
    }
    return newest;
}

bool VesselSettings::followsAIS(Database &db, const std::string &vesselId, const std::string &source)
{
    if (isAISSource(source))
        return true;
    return (source.empty() || source == "auto") && isAISSource(positionRow(db, vesselId).source);
}
