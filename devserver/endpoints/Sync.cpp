// The account's revisioned documents and its preferences. A document is replaced whole by
// each write, which names the revision it was built on: a write on a stale base is refused
// with 409 and changes nothing, so two devices never overwrite each other unseen.

#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 3> kKinds{"waypoints", "navigation_routes", "ui_state"};

// The route's pattern accepts any path segment, so this exact, case-sensitive match is what keeps
// other names out of the table. Both handlers call it before touching the database.
std::string knownKind(const httplib::Request &request)
{
    const std::string kind = request.matches[1];
    for (const std::string_view known : kKinds) {
        if (kind == known)
            return kind;
    }
    throw HttpError::notFound("Document introuvable.");
}

void readDocument(Server &server, const httplib::Request &request, httplib::Response &response)
{
    // The user comes from the session and never from the path or body, so a request reaches only
    // its own account's rows.
    const std::string userId = server.requireSession(request);
    const std::string kind = knownKind(request);
    const auto row = server.db().queryOne(
        "SELECT json, revision FROM sync_documents WHERE user_id = ? AND kind = ?", {userId, kind});
    // A known kind that was never written answers 200 with a null document, while an unknown kind
    // is a 404. The client's first write then names base 0.
    if (!row) {
        Server::sendJson(response, {{"document", nullptr}});
        return;
    }
    Server::sendJson(response, {{"document", {{"json", Json::Value::parse(row->text(0))},
                                              {"revision", row->integer(1)}}}});
}

// With no row yet, a write on base 0 stores revision 1. A second device still sending base 0 then
// finds 1 and gets the 409; it has to take in revision 1 and send that as its base, which stores
// 2.
void writeDocument(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string kind = knownKind(request);
    const auto body = Json::parseObject(request.body);
    // Only the key's presence is checked: any JSON value, null included, is accepted as the
    // document.
    if (!body.contains("json"))
        throw HttpError::badRequest("Champ manquant : json.");
    const auto base = Json::optionalInteger(body, "baseRevision");
    // A first write has to say 0 explicitly; a missing base is not read as 0.
    if (!base)
        throw HttpError::badRequest("Champ manquant : baseRevision.");
    const std::string json = Json::write(body["json"]);
    // Read and write as one unit: two writes on the same base cannot both pass.
    const std::int64_t revision = server.db().transaction([&] {
        const auto row = server.db().queryOne(
            "SELECT revision FROM sync_documents WHERE user_id = ? AND kind = ?", {userId, kind});
        // 0 stands for no row. Stored revisions start at 1, so base 0 can only create a document,
        // never replace one.
        const std::int64_t current = row ? row->integer(0) : 0;
        // Equality also refuses a base ahead of the stored revision. The throw leaves before the
        // INSERT runs.
        if (*base != current)
            throw HttpError::conflict("Le document a changé sur le serveur.");
        // One statement serves the first write and later ones; the conflict clause needs (user_id,
        // kind) to be unique in the table.
        server.db().execute("INSERT INTO sync_documents (user_id, kind, json, revision) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (user_id, kind) DO UPDATE SET json = excluded.json, "
                            "revision = excluded.revision",
                            {userId, kind, json, current + 1});
        // The client's base for its next write.
        return current + 1;
    });
    Server::sendJson(response, {{"revision", revision}});
}

void readPreferences(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const auto row = server.db().queryOne("SELECT json FROM preferences WHERE user_id = ?", {userId});
    Server::sendJson(response,
                     {{"preferences", row ? Json::Value::parse(row->text(0)) : Json::Value::object()}});
}

// No revision here, unlike the documents: the last write wins, and a key left out of the new
// object is gone.
void writePreferences(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const auto body = Json::parseObject(request.body);
    // Insisting on an object keeps the reply of readPreferences an object, as is its fallback when
    // no row exists.
    if (!body.contains("preferences") || !body["preferences"].is_object())
        throw HttpError::badRequest("Champ manquant : preferences.");
    server.db().execute("INSERT INTO preferences (user_id, json) VALUES (?, ?) "
                        "ON CONFLICT (user_id) DO UPDATE SET json = excluded.json",
                        {userId, Json::write(body["preferences"])});
    Server::sendJson(response, Json::Value::object());
}

} // namespace

void registerSyncEndpoints(Server &server)
{
    // Whole documents travel in one request: a route with many points is larger than most calls.
    constexpr std::size_t kDocumentLimit = 4 * 1024 * 1024;
    const std::string document = "/api/v1/account/sync/([^/]+)";
    // The limit is registered under the same pattern string as the routes, so the two have to
    // change together.
    server.http().limitBody("PUT", document, kDocumentLimit);
    server.http().Get(document, [&server](const httplib::Request &request, httplib::Response &response) {
        readDocument(server, request, response);
    });
    server.http().Put(document, [&server](const httplib::Request &request, httplib::Response &response) {
        writeDocument(server, request, response);
    });
    const std::string preferences = "/api/v1/account/preferences";
    server.http().limitBody("PUT", preferences, kDocumentLimit);
    server.http().Get(preferences, [&server](const httplib::Request &request, httplib::Response &response) {
        readPreferences(server, request, response);
    });
    server.http().Put(preferences, [&server](const httplib::Request &request, httplib::Response &response) {
        writePreferences(server, request, response);
    });
}
