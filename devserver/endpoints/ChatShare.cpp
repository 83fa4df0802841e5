/*
 * Lets the owner of a vessel read, create and revoke the link that shares its chat. The three
 * methods work on one path and one table, chat_shares, which holds at most one row per vessel.
 * Each handler first gets the vessel through chatOwnedVessel, then touches the table.
 */
#include "devserver/Chat.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

namespace {

/** The public page of a share link. */
std::string sharePath(const std::string &token)
{
    return "/chat/" + token;
}

// The handlers use the returned id without a further check, so a refusal has to leave as an
// exception. It reads the first capture, so a route that calls it must have the vessel there.
std::string chatOwnedVessel(Server &server, const httplib::Request &request)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    return vesselId;
}

} // namespace

void registerChatShareEndpoints(Server &server)
{
    const std::string pattern = "/api/v1/vessels/([^/]+)/chat-share";
    server.http().Get(pattern, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = chatOwnedVessel(server, request);
        const auto row = server.db().queryOne(
            "SELECT token, created_ms, last_used_ms FROM chat_shares WHERE vessel_id = ?", {vesselId});
        if (!row) {
            Server::sendJson(response, {{"active", false}});
            return;
        }
        Json::Value state{{"active", true}, {"createdAt", row->integer(1)}, {"path", sharePath(row->text(0))}};
        // A link nobody has used yet has no "lastUsedAt" at all, rather than a null.
        if (!row->isNull(2))
            state["lastUsedAt"] = row->integer(2);
        Server::sendJson(response, state);
    });
    // A new link replaces the old one, which stops working at once.
    server.http().Post(pattern, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = chatOwnedVessel(server, request);
        const std::string token = Crypto::randomHex(24);
        const std::int64_t now = Database::nowMs();
        // The conflict on vessel_id overwrites the token in place and clears the last use, which
        // belonged to the old link.
        server.db().execute("INSERT INTO chat_shares (vessel_id, token, created_ms) VALUES (?, ?, ?)"
                            " ON CONFLICT (vessel_id) DO UPDATE SET token = excluded.token,"
                            " created_ms = excluded.created_ms, last_used_ms = NULL",
                            {vesselId, token, now});
        Server::sendJson(response, {{"token", token}, {"path", sharePath(token)}, {"createdAt", now}}, 201);
    });
    server.http().Delete(pattern, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = chatOwnedVessel(server, request);
        // Revoking when no link exists also ends in a 204, so a client can repeat it.
        server.db().execute("DELETE FROM chat_shares WHERE vessel_id = ?", {vesselId});
        response.status = 204;
    });
}
