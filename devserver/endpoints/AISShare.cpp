#include "devserver/Accounts.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"


namespace {

/**
 * Passes when the request's "X-Device-Key" is the vessel's key. An unknown vessel gets the
 * same 401 as a wrong key, so the call cannot be used to find out which vessel ids exist.
 */
void requireDeviceKey(Server &server, const httplib::Request &request, const std::string &vesselId)
{
    const std::string given = request.get_header_value("X-Device-Key");
    const auto expected = Accounts::deviceKey(server.db(), vesselId);
    if (given.empty() || !expected || !Crypto::sameSecret(given, *expected))
        throw HttpError(401, "device_key_rejected", "Clé du bord refusée par le serveur.");
}

/** The "lines" array of the body: every element a string. */
std::int64_t lineCount(const Json::Value &body)
{
    const auto lines = body.find("lines");
    if (lines == body.end() || !lines->is_array())
        throw HttpError::badRequest("Champ « lines » manquant ou invalide.");
    for (const auto &line : *lines) {
        if (!line.is_string())
            throw HttpError::badRequest("Champ « lines » manquant ou invalide.");
    }
    return std::int64_t(lines->size());
}

void shareAIS(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = request.get_param_value("vessel");
    if (vesselId.empty())
        throw HttpError::badRequest("Paramètre « vessel » manquant.");
    requireDeviceKey(server, request, vesselId);
    const std::int64_t count = lineCount(Json::parseObject(request.body));
    server.db().execute("INSERT INTO ais_share_counts (vessel_id, batches, lines, last_ms) VALUES (?, 1, ?, ?)"
                        " ON CONFLICT (vessel_id) DO UPDATE SET batches = batches + 1,"
                        " lines = lines + excluded.lines, last_ms = excluded.last_ms",
                        {vesselId, count, Database::nowMs()});
    Server::sendJson(response, {{"accepted", count}});
}

} // namespace

void registerAISShareEndpoints(Server &server)
{
    // Authenticated by the vessel's device key alone: the relay on board holds no session.
    server.http().limitBody("POST", "/api/v1/ais-share", 1024 * 1024); // a batch of sentences
    server.http().Post("/api/v1/ais-share", [&server](const httplib::Request &request, httplib::Response &response) {
        shareAIS(server, request, response);
    });
}
