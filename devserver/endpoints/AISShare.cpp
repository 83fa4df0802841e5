#include "devserver/Accounts.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include <algorithm>
#include <string>
#include <vector>


namespace {

/** Sentences kept per vessel: the newest ones, so a relay that runs for days stays small. */
constexpr std::int64_t kKeptAISLines = 10'000;
/** The longest sentence a relay sends. */
constexpr std::size_t kMaxAISLineBytes = 120;

/** The "lines" array of the body: every element a string. */
std::vector<std::string> bodyLines(const Json::Value &body)
{
    const auto lines = body.find("lines");
    if (lines == body.end() || !lines->is_array())
        throw HttpError::badRequest("Champ « lines » manquant ou invalide.");
    std::vector<std::string> texts;
    texts.reserve(lines->size());
    for (const auto &line : *lines) {
        if (!line.is_string())
            throw HttpError::badRequest("Champ « lines » manquant ou invalide.");
        texts.push_back(line.get<std::string>());
    }
    return texts;
}

/** An AIS sentence as a relay sends it: "!" first, printable ASCII only, 120 bytes at most. */
bool isAISLine(const std::string &line)
{
    if (line.empty() || line.front() != '!' || line.size() > kMaxAISLineBytes)
        return false;
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

void shareAIS(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = request.get_param_value("vessel");
    if (vesselId.empty())
        throw HttpError::badRequest("Paramètre « vessel » manquant.");
    server.requireDeviceKey(request, vesselId);
    const std::vector<std::string> lines = bodyLines(Json::parseObject(request.body));
    const std::int64_t now = Database::nowMs();
    const std::int64_t accepted = server.db().transaction([&] {
        std::int64_t kept = 0;
        for (const std::string &line : lines) {
            if (!isAISLine(line))
                continue;
            server.db().execute("INSERT INTO ais_share_lines (vessel_id, line, received_ms) VALUES (?, ?, ?)",
                                {vesselId, line, now});
            ++kept;
        }
        server.db().execute("DELETE FROM ais_share_lines WHERE vessel_id = ? AND id <= (SELECT id FROM ais_share_lines"
                            " WHERE vessel_id = ? ORDER BY id DESC LIMIT 1 OFFSET ?)",
                            {vesselId, vesselId, kKeptAISLines});
        server.db().execute("INSERT INTO ais_share_counts (vessel_id, batches, lines, last_ms) VALUES (?, 1, ?, ?)"
                            " ON CONFLICT (vessel_id) DO UPDATE SET batches = batches + 1,"
                            " lines = lines + excluded.lines, last_ms = excluded.last_ms",
                            {vesselId, kept, now});
        return kept;
    });
    Server::sendJson(response, {{"accepted", accepted}});
}

/** The test hook: the batches a vessel sent and the lines kept, oldest first. */
void sharedAIS(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = Json::text(Json::parseObject(request.body), "vessel");
    std::int64_t batches = 0;
    if (const auto counts = server.db().queryOne("SELECT batches FROM ais_share_counts WHERE vessel_id = ?", {vesselId}))
        batches = counts->integer(0);
    Json::Value lines = Json::Value::array();
    for (const SqlRow &row : server.db().query("SELECT line FROM ais_share_lines WHERE vessel_id = ? ORDER BY id", {vesselId}))
        lines.push_back(row.text(0));
    Server::sendJson(response, {{"batches", batches}, {"lines", std::move(lines)}});
}

} // namespace

void registerAISShareEndpoints(Server &server)
{
    // Authenticated by the vessel's device key alone: the relay on board holds no session.
    server.http().limitBody("POST", "/api/v1/ais-share", 1024 * 1024); // a batch of sentences
    server.http().Post("/api/v1/ais-share", [&server](const httplib::Request &request, httplib::Response &response) {
        shareAIS(server, request, response);
    });
    if (server.options().testHooks) {
        server.http().Post("/__test/ais-share", [&server](const httplib::Request &request, httplib::Response &response) {
            sharedAIS(server, request, response);
        });
    }
}
