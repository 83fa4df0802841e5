#include "devserver/Endpoints.h"
#include "devserver/PerformanceWorkspace.h"
#include "devserver/Server.h"

#include "devserver/HttpError.h"
#include "devserver/Json.h"

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace {

// The polar of the demo vessel, a 32-foot cruising sloop: boat speeds in knots for each true
// wind speed (rows) and true wind angle (columns), with the sails it carries in each cell.
const std::vector<double> kDemoTws{6, 8, 10, 12, 14, 16, 20, 25};
const std::vector<double> kDemoTwa{32, 40, 45, 52, 60, 75, 90, 110, 120, 135, 150, 165, 180};
const std::vector<std::vector<double>> kDemoSpeeds{
    {3.1, 3.9, 4.3, 4.7, 5.0, 5.3, 5.4, 5.3, 5.0, 4.5, 3.8, 3.3, 3.0},
    {4.0, 4.9, 5.3, 5.7, 5.9, 6.2, 6.3, 6.3, 6.1, 5.6, 4.9, 4.3, 4.0},
    {4.6, 5.6, 5.9, 6.2, 6.4, 6.7, 6.8, 6.8, 6.7, 6.4, 5.8, 5.2, 4.9},
    {4.9, 5.9, 6.2, 6.5, 6.7, 7.0, 7.1, 7.2, 7.1, 6.9, 6.4, 5.9, 5.6},
    {5.1, 6.1, 6.4, 6.7, 6.9, 7.2, 7.3, 7.5, 7.5, 7.3, 6.9, 6.4, 6.1},
    {5.2, 6.2, 6.5, 6.8, 7.0, 7.3, 7.5, 7.7, 7.8, 7.7, 7.3, 6.9, 6.5},
    {5.3, 6.3, 6.6, 6.9, 7.1, 7.4, 7.7, 8.0, 8.3, 8.4, 8.1, 7.6, 7.2},
    {5.2, 6.2, 6.5, 6.9, 7.1, 7.5, 7.8, 8.3, 8.8, 9.2, 8.9, 8.3, 7.8},
};

/** Full main and genoa upwind and reaching, the spinnaker from 120° on; one reef and the jib from 20 kn. */
Json::Value demoSailsOf(double tws, double twa)
{
    const bool reefed = tws >= 20;
    if (twa >= 120)
        return reefed ? Json::Value{"GV1", "GN"} : Json::Value{"GV", "SPI"};
    return reefed ? Json::Value{"GV1", "FOC"} : Json::Value{"GV", "GN"};
}

Json::Value demoPolar()
{
    return {{"name", "Alizé — polaire constructeur"},
            {"source", "Constructeur"},
            {"tws", kDemoTws},
            {"twa", kDemoTwa},
            {"speeds", kDemoSpeeds}};
}

/** A few learned minutes of two outings in May 2026, each at a cell of the grid. */
Json::Value demoEvidence()
{
    struct Minute
    {
        double wind;
        double angle;
        const char *day;
        std::int64_t minute;
        double speed;
        const char *source;
    };
    const Minute minutes[] = {
        {12, 52, "2026-05-09", 29'640'600, 6.4, "gps"},     {12, 52, "2026-05-09", 29'640'601, 6.6, "gps"},
        {12, 90, "2026-05-09", 29'640'660, 7.0, "gps"},     {14, 135, "2026-05-09", 29'640'725, 7.2, "weather"},
        {10, 60, "2026-05-16", 29'650'680, 6.3, "gps"},     {10, 110, "2026-05-16", 29'650'742, 6.9, "gps"},
        {16, 150, "2026-05-16", 29'650'801, 7.1, "weather"}, {8, 45, "2026-05-16", 29'650'850, 5.1, "gps"},
    };
    Json::Value evidence = Json::Value::array();
    for (const Minute &m : minutes)
        evidence.push_back({{"wind", m.wind}, {"angle", m.angle}, {"session", m.day}, {"minute", m.minute},
                            {"speed", m.speed}, {"source", m.source}});
    return evidence;
}

/**
 * The demo vessel's whole performance workspace: the builder's polar as both the current and
 * the reference polar, its sail chart, a few learned minutes, its first saved version and one
 * decision on suspect readings.
 */
Json::Value demoWorkspace()
{
    Json::Value cells = Json::Value::array();
    for (const double tws : kDemoTws) {
        Json::Value row = Json::Value::array();
        for (const double twa : kDemoTwa)
            row.push_back(demoSailsOf(tws, twa));
        cells.push_back(std::move(row));
    }
    constexpr std::int64_t kSavedAt = 1'779'000'000'000; // 2026-05-17
    return {{"version", 1},
            {"polar", demoPolar()},
            {"reference", demoPolar()},
            {"sailchart",
             {{"name", "Jeu de voiles d'origine"},
              {"sails",
               {{{"id", "GV"}, {"name", "Grand-voile"}, {"color", "#1d4ed8"}},
                {{"id", "GV1"}, {"name", "Grand-voile 1 ris"}, {"color", "#975c07"}},
                {{"id", "GN"}, {"name", "Génois"}, {"color", "#0f766e"}},
                {{"id", "FOC"}, {"name", "Foc"}, {"color", "#a21caf"}},
                {{"id", "SPI"}, {"name", "Spinnaker"}, {"color", "#be185d"}}}},
              {"cells", std::move(cells)},
              {"source", "Constructeur"}}},
            {"evidence", demoEvidence()},
            {"revisions", Json::Value::array({{{"at", kSavedAt}, {"label", "Première version"}, {"polar", demoPolar()}}})},
            {"navigationReview",
             {{"decisions", Json::Value::array({{{"day", "2026-05-16"}, {"reason", "motor"}, {"action", "exclude"}}})},
              {"dismissed", Json::Value::array()}}},
            {"savedAt", kSavedAt}};
}

/** The vessel's saved workspace and revision; the demo vessel's seeded one (revision 1) before its first save. */
std::pair<Json::Value, std::int64_t> storedWorkspace(Server &server, const std::string &vesselId)
{
    const auto row = server.db().queryOne("SELECT json, revision FROM performance_workspaces WHERE vessel_id = ?", {vesselId});
    if (row)
        return {Json::Value::parse(row->text(0)), row->integer(1)};
    if (server.isDemoVessel(vesselId))
        return {demoWorkspace(), 1};
    return {nullptr, 0};
}

void writeWorkspace(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    const auto body = Json::parseObject(request.body);
    if (!body.contains("workspace") || !body["workspace"].is_object())
        throw HttpError::badRequest("Champ manquant : workspace.");
    const auto base = Json::optionalInteger(body, "revision");
    if (!base || *base < 0)
        throw HttpError::badRequest("Champ manquant : revision.");
    if (body.contains("dirty") && !body["dirty"].is_boolean())
        throw HttpError::badRequest("Champ invalide : dirty.");
    const std::string json = Json::write(body["workspace"]);
    // Read and write as one unit: two saves from the same revision cannot both pass.
    const std::int64_t revision = server.db().transaction([&] {
        const std::int64_t current = storedWorkspace(server, vesselId).second;
        if (*base != current)
            throw HttpError::conflict("Une autre version a été enregistrée depuis un autre appareil. "
                                      "Rechargez le compte avant d'enregistrer.");
        server.db().execute("INSERT INTO performance_workspaces (vessel_id, json, revision, updated_ms) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (vessel_id) DO UPDATE SET json = excluded.json, revision = excluded.revision, "
                            "updated_ms = excluded.updated_ms",
                            {vesselId, json, current + 1, Database::nowMs()});
        return current + 1;
    });
    Server::sendJson(response, {{"revision", revision}});
}

} // namespace

Json::Value PerformanceWorkspace::stored(Server &server, const std::string &vesselId)
{
    auto [workspace, revision] = storedWorkspace(server, vesselId);
    return {{"workspace", std::move(workspace)}, {"revision", revision}};
}

void registerPerformanceEndpoints(Server &server)
{
    const std::string path = "/api/v1/vessels/([^/]+)/performance";
    // A workspace with its versions and learned minutes is larger than most calls.
    constexpr std::size_t kWorkspaceLimit = 4 * 1024 * 1024;
    server.http().limitBody("PUT", path, kWorkspaceLimit);
    server.http().Get(path, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        const std::string vesselId = request.matches[1];
        server.requireVesselOwner(userId, vesselId);
        Server::sendJson(response, PerformanceWorkspace::stored(server, vesselId));
    });
    server.http().Put(path, [&server](const httplib::Request &request, httplib::Response &response) {
        writeWorkspace(server, request, response);
    });
}
