// A vessel's settings under /api/v1/vessels/{id}: its tracker's configuration, the cellular
// data its uploads carried, and its position source with the AIS prime.
#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/VesselSettings.h"

#include <charconv>

namespace {

/** The longest history of cellular usage a reply holds, in days. */
constexpr int kMaxUsageDays = 366;

// Returns the vessel id captured from the path once the session and then the ownership have been
// checked. Handlers that also need the user pass userId, which is written only after both checks
// pass and stays untouched when one throws.
std::string ownedVessel(Server &server, const httplib::Request &request, std::string *userId = nullptr)
{
    const std::string user = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(user, vesselId);
    if (userId)
        *userId = user;
    return vesselId;
}

// The number of days asked for, from 1 to kMaxUsageDays, or 31 when the parameter is absent. A
// parameter that is present but empty is refused, not given the default.
int usageDays(const httplib::Request &request)
{
    if (!request.has_param("days"))
        return 31;
    const std::string text = request.get_param_value("days");
    int days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    // from_chars stops at the first character it cannot use, so end must be compared with the end
    // of the text: "30d" parses as 30 but is refused. It takes no leading space or plus sign, and
    // a number too large for an int comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || days < 1 || days > kMaxUsageDays)
        throw HttpError::badRequest("Période invalide : de 1 à 366 jours.");
    return days;
}

} // namespace

void registerVesselSettingsEndpoints(Server &server)
{
    httplib::Server &http = server.http();
    http.Get("/api/v1/vessels/([^/]+)/config", [&server](const httplib::Request &request, httplib::Response &response) {
        // The ownership check is an argument, so it completes or throws before trackerConfig
        // starts.
        Server::sendJson(response, VesselSettings::trackerConfig(server.db(), ownedVessel(server, request)));
    });
    http.Put("/api/v1/vessels/([^/]+)/config", [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = ownedVessel(server, request);
        Server::sendJson(response, VesselSettings::patchTrackerConfig(server.db(), vesselId,
                                                                      Json::parseObject(request.body), Database::nowMs()));
    });
    http.Get("/api/v1/vessels/([^/]+)/cellular-usage",
             [&server](const httplib::Request &request, httplib::Response &response) {
        // Resolved in its own statement so that ownership is settled before the days parameter is
        // parsed; a stranger gets the ownership error even with a bad period.
        const std::string vesselId = ownedVessel(server, request);
        Server::sendJson(response,
                         VesselSettings::cellularUsage(server.db(), vesselId, usageDays(request), Database::nowMs()));
    });
    http.Get("/api/v1/vessels/([^/]+)/position-config",
             [&server](const httplib::Request &request, httplib::Response &response) {
        // positionConfig takes the user as well as the vessel, hence the out parameter.
        std::string userId;
        const std::string vesselId = ownedVessel(server, request, &userId);
        Server::sendJson(response, VesselSettings::positionConfig(server.db(), userId, vesselId, Database::nowMs()));
    });
    http.Put("/api/v1/vessels/([^/]+)/position-config",
             [&server](const httplib::Request &request, httplib::Response &response) {
        std::string userId;
        const std::string vesselId = ownedVessel(server, request, &userId);
        // Store first, then build the reply by reading the settings back, so the client gets the
        // same form as from the GET route and not an echo of its own body. If storing throws, no
        // settings are sent.
        VesselSettings::putPositionConfig(server.db(), vesselId, Json::parseObject(request.body), Database::nowMs());
        Server::sendJson(response, VesselSettings::positionConfig(server.db(), userId, vesselId, Database::nowMs()));
    });
    http.Post("/api/v1/vessels/([^/]+)/position-config/prime",
              [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = ownedVessel(server, request);
        VesselSettings::primePositionConfig(server.db(), vesselId, Database::nowMs());
        Server::sendJson(response, {{"ok", true}});
    });
}
