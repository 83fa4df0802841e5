#include "devserver/Endpoints.h"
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
    } catch (const SpeedRecords::Abandoned &) {
        response.status = 499; // never read: the connection is closed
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
