#include "devserver/Endpoints.h"
#include "devserver/HttpError.h"
#include "devserver/Server.h"
#include "devserver/SpeedRecords.h"
#include "devserver/Voyage.h"
#include "Http/HttpListener.h"

#include <optional>
#include <string>

namespace {

void speedRecords(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    const std::int64_t now = Database::nowMs();
    const bool demo = server.isDemoVessel(vesselId);
    // The same points as the vessel's history: its uploads, and for the demo vessel its
    // logbook points and the simulated voyage of the last day.
    const std::optional<std::int64_t> simulatedFrom = demo ? std::optional(Voyage::oldestAt(now)) : std::nullopt;
    try {
        // Weeks of uploads take a while: a client that left no longer keeps the server walking them.
        const SpeedRecords::Summary summary = SpeedRecords::compute(server.db(), vesselId, now, simulatedFrom, demo,
                                                                    [] { return !HttpListener::clientGone(); });
        Server::sendJson(response, SpeedRecords::toJson(vesselId, summary));
        server.countWork("speed-records.answered");
    } catch (const SpeedRecords::Abandoned &) {
        server.countWork("speed-records.abandoned");
        // Nobody reads it: the client reset its connection. Still a status with its own name.
        response.set_header("Connection", "close");
        throw HttpError(503, "abandoned", "Requête abandonnée : le client s’est déconnecté.");
    }
}

} // namespace

void registerSpeedRecordEndpoints(Server &server)
{
    server.http().Get("/api/v1/vessels/([^/]+)/speed-records",
                      [&server](const httplib::Request &request, httplib::Response &response) {
                          speedRecords(server, request, response);
                      });
}
