/*
 * Answers a health request with fixed "ok" values and the configured release, without asking for a
 * session.
 */
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

void registerHealthEndpoints(Server &server)
{
    server.http().Get("/api/v1/health", [&server](const httplib::Request &, httplib::Response &response) {
        Server::sendJson(response, {{"ok", true}, {"status", "ok"}, {"release", server.options().release}});
    });
}
