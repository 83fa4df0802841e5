#include "devserver/Accounts.h"
#include "devserver/Database.h"
#include "devserver/Endpoints.h"
#include "devserver/IngestedTrack.h"
#include "devserver/Server.h"
#include "devserver/VesselSettings.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

/** A tracker's upload of 1,000 points with its live point fits well inside this. */
constexpr std::size_t kIngestBodyLimit = 4 * 1024 * 1024;

/**
 * How far ahead of the server's clock a point may be dated: clocks a little apart, never a
 * point that would stand for the vessel's latest position before it happened.
 */
constexpr std::int64_t kFutureSlackMs = 5 * 60'000;

/** A point of the right shape: an object with an integral "ts" and numeric "lat" and "lng". Others are passed over. */
bool isIngestPoint(const Json::Value &point)
{
    if (!point.is_object())
        return false;
    const auto ts = point.find("ts");
    const auto lat = point.find("lat");
    const auto lng = point.find("lng");
    return ts != point.end() && ts->is_number_integer() && lat != point.end() && lat->is_number()
        && lng != point.end() && lng->is_number();
}

/**
 * Refuses a point of the right shape whose values cannot be: a time before 1970, past the signed
 * 64-bit range or more than kFutureSlackMs ahead of the server, a position off the globe.
 */
void requirePlausiblePoint(const Json::Value &point, std::int64_t nowMs)
{
    const Json::Value &ts = point.at("ts");
    if (ts.is_number_unsigned() ? ts.get<std::uint64_t>() > std::uint64_t(nowMs + kFutureSlackMs)
                                : ts.get<std::int64_t>() < 0 || ts.get<std::int64_t>() > nowMs + kFutureSlackMs)
        throw HttpError::badRequest("Heure de point invalide.");
    const double lat = point.at("lat").get<double>();
    const double lng = point.at("lng").get<double>();
    if (!std::isfinite(lat) || !std::isfinite(lng) || std::fabs(lat) > 90 || std::fabs(lng) > 180)
        throw HttpError::badRequest("Position de point invalide.");
}

/** What an upload carried over the air: its request line, headers and body. */
std::size_t wireBytes(const httplib::Request &request)
{
    std::size_t bytes = request.method.size() + request.target.size() + 12 + request.body.size();
    for (const auto &[name, value] : request.headers)
        bytes += name.size() + value.size() + 4;
    return bytes;
}

void ingestTrackerPoints(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = request.get_param_value("vessel");
    if (vesselId.empty())
        throw HttpError::badRequest("Paramètre « vessel » manquant.");
    server.requireDeviceKey(request, vesselId);
    const Json::Value body = Json::parseObject(request.body);
    const auto points = body.find("points");
    if (points == body.end() || !points->is_array())
        throw HttpError::badRequest("Champ « points » manquant ou invalide.");
    const std::int64_t now = Database::nowMs();
    for (const Json::Value &point : *points) {
        if (isIngestPoint(point))
            requirePlausiblePoint(point, now);
    }
    const std::int64_t accepted = server.db().transaction([&] {
        std::int64_t kept = 0;
        for (const Json::Value &point : *points) {
            if (!isIngestPoint(point))
                continue;
            Json::Value stored = point;
            IngestedTrack::dropImpossibleValues(stored);
            IngestedTrack::store(server.db(), vesselId, stored, now);
            ++kept;
        }
        return kept;
    });
    // the tracker takes its configuration from every reply
    Server::sendJson(response, {{"ok", true},
                                {"accepted", accepted},
                                {"serverTime", now},
                                {"config", VesselSettings::deviceConfig(server.db(), vesselId)}});
    VesselSettings::countUpload(server.db(), vesselId, std::int64_t(wireBytes(request)),
                                std::int64_t(response.body.size()), now);
}

/** The test hook: every point a vessel's tracker uploaded, in arrival order. */
void ingestedPoints(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = Json::text(Json::parseObject(request.body), "vessel");
    Json::Value points = Json::Value::array();
    for (const SqlRow &row : server.db().query("SELECT point FROM ingest_points WHERE vessel_id = ? ORDER BY id", {vesselId}))
        points.push_back(Json::parseObject(row.text(0)));
    Server::sendJson(response, {{"points", std::move(points)}});
}

} // namespace

void registerTrackingEndpoints(Server &server)
{
    // Authenticated by the vessel's device key alone: the tracker on board holds no session.
    server.http().limitBody("POST", "/api/v1/ingest", kIngestBodyLimit);
    server.http().Post("/api/v1/ingest", [&server](const httplib::Request &request, httplib::Response &response) {
        ingestTrackerPoints(server, request, response);
    });
    if (server.options().testHooks)
        server.http().Post("/__test/ingested", [&server](const httplib::Request &request, httplib::Response &response) {
            ingestedPoints(server, request, response);
        });
}
