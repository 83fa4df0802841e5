// The account's saved routings: what the routing screen lists, and where a route recalculated
// in navigation is filed. Each is kept as the JSON the client sent under a name, and reached only
// by the account that saved it. The list gives summaries a page at a time; a routing's body
// is read by its id.

#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/Text.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kSavedRoutingLimit = 8 * 1024 * 1024;
/** The name of a routing saved without one. */
constexpr const char *kUnnamedRouting = "Routage";

/** Summaries of the list given in one page unless the client asks for fewer. */
constexpr std::int64_t kDefaultSummaryPage = 50;
constexpr std::int64_t kLargestSummaryPage = 100;

/**
 * The record as the client reads it: {id, name, createdAt, updatedAt, request, result}, times
 * in ms. The stored body is the object {request, result} as it was written, so its members
 * are joined to the others as text: a routing of megabytes is never parsed again to be sent.
 */
std::string savedRouteRecord(const SqlRow &row)
{
    const std::string stored = row.text(2);
    std::string record = "{\"id\":" + Json::write(row.text(0)) + ",\"name\":" + Json::write(row.text(1))
        + ",\"createdAt\":" + std::to_string(row.integer(3)) + ",\"updatedAt\":" + std::to_string(row.integer(4));
    // always "{…}" with both members: create wrote it so
    if (stored.size() > 2 && stored.front() == '{') {
        record += ',';
        record.append(stored, 1);
    } else {
        record += '}';
    }
    return record;
}

/** The summary a page of the list holds: {id, name, createdAt, updatedAt}. */
Json::Value savedRouteSummary(const SqlRow &row)
{
    return {{"id", row.text(0)}, {"name", row.text(1)}, {"createdAt", row.integer(2)}, {"updatedAt", row.integer(3)}};
}

/** {"route": record} of the account's own record `id`; a 404 for an unknown id and for another account's alike. */
void sendOwnSavedRoute(Server &server, httplib::Response &response, const std::string &userId, const std::string &id,
                       int status = 200)
{
    const auto row = server.db().queryOne(
        "SELECT id, name, body, created_ms, updated_ms FROM saved_routes WHERE id = ? AND user_id = ?", {id, userId});
    if (!row)
        throw HttpError::notFound();
    response.status = status;
    response.set_content("{\"route\":" + savedRouteRecord(*row) + '}', "application/json; charset=utf-8");
}

/** "c-<created ms>-<id>": where the next page starts, after the last summary of this one. */
std::string summaryCursor(std::int64_t createdMs, const std::string &id)
{
    return "c-" + std::to_string(createdMs) + '-' + id;
}

/** The created time and id a cursor names; a 400 for any other text. */
std::pair<std::int64_t, std::string> readSummaryCursor(const std::string &cursor)
{
    const auto refuse = [] { return HttpError::badRequest("Paramètre « after » invalide."); };
    if (cursor.size() < 4 || cursor.compare(0, 2, "c-") != 0)
        throw refuse();
    std::int64_t createdMs = 0;
    const char *begin = cursor.data() + 2;
    const char *last = cursor.data() + cursor.size();
    const auto [dash, error] = std::from_chars(begin, last, createdMs);
    if (error != std::errc() || dash == last || *dash != '-' || dash + 1 == last)
        throw refuse();
    return {createdMs, std::string(dash + 1, last)};
}

std::int64_t summaryPageSize(const httplib::Request &request)
{
    if (!request.has_param("pageSize"))
        return kDefaultSummaryPage;
    const std::string text = request.get_param_value("pageSize");
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kLargestSummaryPage)
        throw HttpError::badRequest("Paramètre « pageSize » invalide.");
    return value;
}

/** A page of the account's summaries, newest first: {routes, nextCursor} (null on the last page). */
void listSavedRoutes(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::int64_t pageSize = summaryPageSize(request);
    // one more than the page: whether another page follows
    const std::int64_t asked = pageSize + 1;
    std::vector<SqlRow> rows;
    if (request.has_param("after")) {
        const auto [createdMs, id] = readSummaryCursor(request.get_param_value("after"));
        rows = server.db().query("SELECT id, name, created_ms, updated_ms FROM saved_routes WHERE user_id = ?"
                                 " AND (created_ms < ? OR (created_ms = ? AND id > ?))"
                                 " ORDER BY created_ms DESC, id LIMIT ?",
                                 {userId, createdMs, createdMs, id, asked});
    } else {
        rows = server.db().query("SELECT id, name, created_ms, updated_ms FROM saved_routes WHERE user_id = ?"
                                 " ORDER BY created_ms DESC, id LIMIT ?",
                                 {userId, asked});
    }
    Json::Value routes = Json::Value::array();
    Json::Value next = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::int64_t(i) == pageSize) {
            next = summaryCursor(rows[i - 1].integer(2), rows[i - 1].text(0));
            break;
        }
        routes.push_back(savedRouteSummary(rows[i]));
    }
    Server::sendJson(response, {{"routes", std::move(routes)}, {"nextCursor", std::move(next)}});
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
        {id, userId, name, Json::write(stored), now, now});
    sendOwnSavedRoute(server, response, userId, id, 201);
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
    sendOwnSavedRoute(server, response, userId, id);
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
        listSavedRoutes(server, request, response);
    });
    server.http().Get(one, [&server](const httplib::Request &request, httplib::Response &response) {
        sendOwnSavedRoute(server, response, server.requireSession(request), request.matches[1]);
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
