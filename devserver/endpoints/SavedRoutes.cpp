// The account's saved routings: what the routing screen lists, and where a route recalculated
// in navigation is filed. Each is kept as the JSON the client sent under a name, and reached only
// by the account that saved it.

#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/Text.h"

namespace {

constexpr std::size_t kSavedRoutingLimit = 8 * 1024 * 1024;
/** The name of a routing saved without one. */
constexpr const char *kUnnamedRouting = "Routage";

/** The record as the client reads it: {id, name, request, result, createdAt, updatedAt}, times in ms. */
Json::Value savedRouteRecord(const SqlRow &row)
{
    Json::Value stored = Json::Value::parse(row.text(2));
    return {{"id", row.text(0)},
            {"name", row.text(1)},
            {"request", std::move(stored["request"])},
            {"result", std::move(stored["result"])},
            {"createdAt", row.integer(3)},
            {"updatedAt", row.integer(4)}};
}

/** The account's own record `id`; a 404 for an unknown id and for another account's record alike. */
Json::Value ownSavedRoute(Server &server, const std::string &userId, const std::string &id)
{
    const auto row = server.db().queryOne(
        "SELECT id, name, body, created_ms, updated_ms FROM saved_routes WHERE id = ? AND user_id = ?", {id, userId});
    if (!row)
        throw HttpError::notFound();
    return savedRouteRecord(*row);
}

/** A name the routing may be saved under: showable and not blank. */
std::string savedRouteName(const std::string &name)
{
    if (Text::isBlank(name))
        throw HttpError::badRequest("Le nom du routage est vide.");
    Text::requirePrintableName(name);
    return name;
}

void createSavedRoute(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Json::Value body = Json::parseObject(request.body);
    const std::optional<std::string> given = Json::optionalText(body, "name");
    const std::string name = given ? savedRouteName(*given) : kUnnamedRouting;
    for (const char *key : {"request", "result"}) {
        if (!body.contains(key) || !body[key].is_object())
            throw HttpError::badRequest(std::string("Champ « ") + key + " » invalide.");
    }
    // random hex: an id never holds "/" nor anything else a path would read
    const std::string id = "sr-" + Crypto::randomHex(8);
    const Json::Value stored = {{"request", body["request"]}, {"result", body["result"]}};
    const std::int64_t now = Database::nowMs();
    server.db().execute(
        "INSERT INTO saved_routes (id, user_id, name, body, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?)",
        {id, userId, name, stored.dump(), now, now});
    Server::sendJson(response, {{"route", ownSavedRoute(server, userId, id)}}, 201);
}

void renameSavedRoute(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string id = request.matches[1];
    const Json::Value body = Json::parseObject(request.body);
    const std::string name = savedRouteName(Json::text(body, "name"));
    if (server.db().execute("UPDATE saved_routes SET name = ?, updated_ms = ? WHERE id = ? AND user_id = ?",
                            {name, Database::nowMs(), id, userId})
        == 0)
        throw HttpError::notFound();
    Server::sendJson(response, {{"route", ownSavedRoute(server, userId, id)}});
}

} // namespace

void registerSavedRouteEndpoints(Server &server)
{
    const std::string path = "/api/v1/account/routes";
    const std::string one = path + "/([^/]+)";
    server.http().Post(path, [&server](const httplib::Request &request, httplib::Response &response) {
        createSavedRoute(server, request, response);
    });
    server.http().Get(path, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        Json::Value routes = Json::Value::array();
        for (const SqlRow &row : server.db().query("SELECT id, name, body, created_ms, updated_ms FROM saved_routes"
                                                   " WHERE user_id = ? ORDER BY created_ms DESC, id",
                                                   {userId}))
            routes.push_back(savedRouteRecord(row));
        Server::sendJson(response, {{"routes", std::move(routes)}});
    });
    server.http().Patch(one, [&server](const httplib::Request &request, httplib::Response &response) {
        renameSavedRoute(server, request, response);
    });
    server.http().Delete(one, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        if (server.db().execute("DELETE FROM saved_routes WHERE id = ? AND user_id = ?", {std::string(request.matches[1]), userId})
            == 0)
            throw HttpError::notFound();
        Server::sendJson(response, Json::Value::object());
    });
    server.http().limitBody("POST", path, kSavedRoutingLimit);
}
