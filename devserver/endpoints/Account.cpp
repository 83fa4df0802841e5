#include "devserver/Accounts.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

void registerAccountEndpoints(Server &server)
{
    // The owner fetches the key once per vessel to configure the tracker and the AIS relay.
    server.http().Get("/api/v1/account/vessels/([^/]+)/device-key",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        const std::string vesselId = request.matches[1];
        server.requireVesselOwner(userId, vesselId);
        const auto key = Accounts::deviceKey(server.db(), vesselId);
        if (!key)
            throw HttpError::notFound("Bateau introuvable.");
        Server::sendJson(response, {{"deviceKey", *key}});
    });
}
