// The navigation map's services: the AIS picture of what the account's vessels relayed and
// shares in Windy of a vessel's live position or of a
// computed route.
#include "devserver/AISPicture.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/RouteShare.h"
#include "devserver/Server.h"

#include <charconv>
#include <cmath>
#include <map>
#include <string>

namespace {

/** Sentences older than this tell nothing of the traffic now. */
constexpr std::int64_t kAISPictureWindowMs = 30 * 60 * 1000;
/** Where a share opens: the Windy plug-in that follows the share's token. */
constexpr const char *kWindySharePage = "https://www.windy.com/plugins/pelorinlink?share=";
/** Where the plug-in is loaded from, as the install sheets show it. */
constexpr const char *kWindyPluginAddress = "https://www.windy.com/plugins/pelorinlink/plugin.js";
/** A route share holds up to 10,000 points of about 200 bytes each. */
constexpr std::size_t kWindyShareBodyLimit = 4 * 1024 * 1024;

/** The query number `name`: present, wholly a number, finite; a 400 otherwise. */
double navBound(const httplib::Request &request, const char *name)
{
    const std::string text = request.get_param_value(name);
    double value = NAN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw HttpError(400, "invalid_bounds", "Zone de carte invalide.");
    return value;
}

void aisPicture(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const AISPicture::Bounds bounds{navBound(request, "south"), navBound(request, "west"), navBound(request, "north"),
                                    navBound(request, "east")};
    if (!AISPicture::isValid(bounds))
        throw HttpError(400, "invalid_bounds", "Zone de carte invalide.");
    // only what the account's own vessels relayed: another account's lines would tell where its boats sail
    std::map<std::int64_t, AISPicture::Target> latest;
    for (const SqlRow &row : server.db().query(
             "SELECT l.line FROM ais_share_lines l JOIN vessels v ON v.id = l.vessel_id"
             " WHERE v.owner_id = ? AND l.received_ms >= ? ORDER BY l.id",
             {userId, Database::nowMs() - kAISPictureWindowMs})) {
        if (const auto target = AISPicture::position(row.text(0)))
            latest[target->mmsi] = *target;
    }
    std::vector<AISPicture::Target> targets;
    targets.reserve(latest.size());
    for (const auto &[mmsi, target] : latest)
        targets.push_back(target);
    response.set_header("Cache-Control", "private, max-age=60");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(AISPicture::svg(targets, bounds), "image/svg+xml");
}

/** A computed route shared with its points, beside the live position of one of the account's vessels when named. */
void createWindyRouteShare(Server &server, const std::string &userId, const Json::Value &body, httplib::Response &response)
{
    if (const auto flag = body.find("liveOnly"); flag != body.end() && !flag->is_null() && *flag != false)
        throw HttpError::badRequest("Champ « liveOnly » invalide.");
    const RouteShare::Request share = RouteShare::read(body);
    if (share.liveVesselId)
        server.requireVesselOwner(userId, *share.liveVesselId);
    const std::string token = Crypto::randomHex(16);
    server.db().execute("INSERT INTO windy_route_shares (token_hash, user_id, vessel_id, name, marker_minutes,"
                        " incomplete, points, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {Crypto::sha256Hex(token), userId, Database::orNull(share.liveVesselId), share.name,
                         share.markerMinutes, std::int64_t(share.incomplete ? 1 : 0), Json::write(share.points),
                         Database::nowMs()});
    Server::sendJson(response, {{"url", std::string(kWindySharePage) + token}, {"liveOnly", false}}, 201);
}

void createWindyShare(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Json::Value body = Json::parseObject(request.body);
    if (body.contains("points")) {
        createWindyRouteShare(server, userId, body, response);
        return;
    }
    const std::string vesselId = Json::text(body, "liveVesselId");
    bool liveOnly = true;
    if (const auto flag = body.find("liveOnly"); flag != body.end() && !flag->is_null()) {
        if (!flag->is_boolean())
            throw HttpError::badRequest("Champ « liveOnly » invalide.");
        liveOnly = flag->get<bool>();
    }
    server.requireVesselOwner(userId, vesselId);
    const std::string token = Crypto::randomHex(16);
    // the token is the share's bearer secret: only its digest is kept
    server.db().execute("INSERT INTO windy_shares (token_hash, user_id, vessel_id, live_only, created_ms)"
                        " VALUES (?, ?, ?, ?, ?)",
                        {Crypto::sha256Hex(token), userId, vesselId, std::int64_t(liveOnly ? 1 : 0), Database::nowMs()});
    Server::sendJson(response, {{"url", std::string(kWindySharePage) + token}, {"liveOnly", liveOnly}}, 201);
}

} // namespace

void registerNavServicesEndpoints(Server &server)
{
    server.http().Get("/api/v1/ais/status", [&server](const httplib::Request &request, httplib::Response &response) {
        (void)server.requireSession(request);
        Server::sendJson(response, {{"available", true}});
    });
    server.http().Get("/api/v1/ais/overlay\\.svg", [&server](const httplib::Request &request, httplib::Response &response) {
        aisPicture(server, request, response);
    });
    server.http().Get("/api/v1/routing/windy-config",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        (void)server.requireSession(request);
        Server::sendJson(response, {{"enabled", true}, {"installUrl", kWindyPluginAddress}});
    });
    server.http().Post("/api/v1/routing/windy-shares",
                       [&server](const httplib::Request &request, httplib::Response &response) {
        createWindyShare(server, request, response);
    });
    server.http().limitBody("POST", "/api/v1/routing/windy-shares", kWindyShareBodyLimit);
}
