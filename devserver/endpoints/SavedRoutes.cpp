// The account's saved routings: what the routing screen lists, and where a route recalculated
// in navigation is filed. Each is kept as the JSON the client sent under a name.

#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/Text.h"

namespace {

constexpr std::size_t kSavedRoutingLimit = 8 * 1024 * 1024;

} // namespace

void registerSavedRouteEndpoints(Server &server)
{
    const std::string path = "/api/v1/account/routes";
    server.http().Post(path, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        const Json::Value body = Json::parseObject(request.body);
        const std::string name = Json::text(body, "name");
        Text::requirePrintableName(name);
        if (!body.contains("result") || !body["result"].is_object())
            throw HttpError::badRequest("Champ « result » invalide.");
        const std::string id = "sr-" + Crypto::randomHex(8);
        const Json::Value stored = {{"request", body.value("request", Json::Value())}, {"result", body["result"]}};
        server.db().execute("INSERT INTO saved_routes (id, user_id, name, body, created_ms) VALUES (?, ?, ?, ?, ?)",
                            {id, userId, name, stored.dump(), Database::nowMs()});
        Server::sendJson(response, {{"id", id}, {"name", name}});
    });
    server.http().Get(path, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        Json::Value routes = Json::Value::array();
        for (const SqlRow &row : server.db().query(
                 "SELECT id, name, created_ms FROM saved_routes WHERE user_id = ? ORDER BY created_ms DESC, id",
                 {userId}))
            routes.push_back({{"id", row.text(0)}, {"name", row.text(1)}, {"createdAt", row.integer(2)}});
        Server::sendJson(response, {{"routes", std::move(routes)}});
    });
    server.http().limitBody("POST", path, kSavedRoutingLimit);
}
