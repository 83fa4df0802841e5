// The logbook of a vessel: outings computed from its recorded points, named navigation
// windows, entries with client ids and revisions, the journal of a window, the vessel's
// identity and voyage sheets. Every call needs the session of the vessel's owner.

#include "devserver/Endpoints.h"
#include "devserver/Logbook.h"
#include "devserver/Server.h"

#include <charconv>

namespace {

// First step of each vessel route below. The session is checked before ownership, and a refusal
// has to be thrown, since callers go straight on with the id. The vessel must be the first capture
// of the route's pattern; a record's id, where there is one, is the second.
std::string logbookVessel(Server &server, const httplib::Request &request)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    return vesselId;
}

/** An integer query parameter; missing gives `fallback`, anything but a decimal integer is a 400. */
std::int64_t integerParam(const httplib::Request &request, const char *name, std::optional<std::int64_t> fallback)
{
    // Only an absent parameter takes the fallback. One that is present but empty goes on to the
    // parser and is refused. Passing nullopt makes the parameter required.
    if (!request.has_param(name)) {
        if (!fallback)
            throw HttpError::badRequest(std::string("Paramètre manquant : ") + name + ".");
        return *fallback;
    }
    const std::string text = request.get_param_value(name);
    std::int64_t value = 0;
    // from_chars takes a minus sign but no plus sign and no leading blank, and it reports a value
    // that doesn't fit in 64 bits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "abc" gives an error, while "12.5" parses as 12 without one and is
    // caught only because the parser stopped before the end.
    if (error != std::errc() || end != text.data() + text.size())
        throw HttpError::badRequest(std::string("Paramètre invalide : ") + name + ".");
    return value;
}

// Out-of-range values are pulled in rather than refused: no "days" gives 90, 0 or -5 gives 1, and
// 99999 gives 4000. Text such as "abc" is still a 400, from integerParam.
std::int64_t dayRange(const httplib::Request &request)
{
    return std::clamp<std::int64_t>(integerParam(request, "days", 90), 1, 4000);
}

// A missing key and an explicit null both mean no value. A number written as a string, such as
// "4.2", is a 400 and isn't converted.
std::optional<double> optionalNumber(const Json::Value &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw HttpError::badRequest(std::string("Champ « ") + key + " » invalide.");
    return it->get<double>();
}

void registerLogbookTestHook(Server &server)
{
    // Stands in for the track the tracker uploads: the outings are computed from these points.
    server.http().Post("/__test/logbook-points", [&server](const httplib::Request &request, httplib::Response &response) {
        const Json::Value body = Json::parseObject(request.body);
        const std::string vesselId = Json::text(body, "vesselId");
        // All points are gathered and checked before any is stored, so one bad point in a batch
        // leaves the logbook as it was.
        std::vector<Logbook::Point> points;
        // A body without "points" counts as an empty list and adds nothing.
        for (const Json::Value &p : body.value("points", Json::Value::array())) {
            const auto ts = Json::optionalInteger(p, "ts");
            const auto lat = optionalNumber(p, "lat");
            const auto lng = optionalNumber(p, "lng");
            // Time and position are required; the other four values may each be absent and are
            // then passed on as empty.
            if (!ts || !lat || !lng)
                throw HttpError::badRequest("Point incomplet.");
            points.push_back({*ts, *lat, *lng, optionalNumber(p, "sog"), optionalNumber(p, "cog"),
                              optionalNumber(p, "tws"), optionalNumber(p, "twd")});
        }
        Logbook::addPoints(server.db(), vesselId, points);
        Server::sendJson(response, {{"added", points.size()}}, 201);
    });
}

} // namespace

// Each handler follows the same path: logbookVessel checks the caller, the parameters or body are
// read, and Logbook does the work on the database. The library matches a pattern against the whole
// path, so "/logbook" doesn't catch "/logbook/entries" and the order of registration between them
// doesn't matter.
void registerLogbookEndpoints(Server &server)
{
    auto &http = server.http();
    http.Get("/api/v1/vessels/([^/]+)/logbook", [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        // The clock is read here and handed over as an argument.
        Server::sendJson(response, Logbook::days(server.db(), vesselId, dayRange(request), Database::nowMs()));
    });
    http.Get("/api/v1/vessels/([^/]+)/logbook/navigations",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        Server::sendJson(response, Logbook::navigations(server.db(), vesselId, dayRange(request), Database::nowMs()));
    });
    http.Post("/api/v1/vessels/([^/]+)/logbook/navigations",
              [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        // A creation always answers 201 here, unlike the one for entries below, which can also
        // answer 200.
        Server::sendJson(response, Logbook::createNavigation(server.db(), vesselId, Json::parseObject(request.body)), 201);
    });
    http.Put("/api/v1/vessels/([^/]+)/logbook/navigations/([^/]+)",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        Server::sendJson(response, Logbook::updateNavigation(server.db(), vesselId, request.matches[2],
                                                             Json::parseObject(request.body)));
    });
    http.Delete("/api/v1/vessels/([^/]+)/logbook/navigations/([^/]+)",
                [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        Logbook::deleteNavigation(server.db(), vesselId, request.matches[2]);
        // A deleted navigation leaves nothing to show, whereas deleting an entry sends the entry
        // back.
        response.status = 204;
    });
    http.Get("/api/v1/vessels/([^/]+)/logbook/entries",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        // Both bounds are required, as there is no fallback: a call without them is a 400 rather
        // than a reading of the whole logbook.
        const std::int64_t start = integerParam(request, "start", std::nullopt);
        const std::int64_t end = integerParam(request, "end", std::nullopt);
        // An end equal to the start is accepted; only a reversed period is refused.
        if (end < start)
            throw HttpError::badRequest("Période invalide.");
        // Only the exact value "1" asks for deleted entries too; "true" or an empty value leaves
        // them out.
        const bool withDeleted = request.has_param("deleted") && request.get_param_value("deleted") == "1";
        Server::sendJson(response, {{"entries", Logbook::entries(server.db(), vesselId, start, end, withDeleted)}});
    });
    http.Post("/api/v1/vessels/([^/]+)/logbook/entries",
              [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        // Set by createEntry and read after it, so the reply can tell a new entry (201) from one
        // that was not created by this call (200). It must therefore be settled before sendJson is
        // called.
        bool created = false;
        Json::Value entry = Logbook::createEntry(server.db(), vesselId, Json::parseObject(request.body), created);
        Server::sendJson(response, {{"entry", std::move(entry)}}, created ? 201 : 200);
    });
    http.Put("/api/v1/vessels/([^/]+)/logbook/entries/([^/]+)",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        Server::sendJson(response, {{"entry", Logbook::updateEntry(server.db(), vesselId, request.matches[2],
                                                                   Json::parseObject(request.body))}});
    });
    http.Delete("/api/v1/vessels/([^/]+)/logbook/entries/([^/]+)",
                [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        // The reason travels in a JSON body, so this DELETE needs one, unlike the DELETE of a
        // navigation.
        const Json::Value body = Json::parseObject(request.body);
        // The reply holds the entry as deleteEntry returns it, which is why this is a 200 with
        // content and not a 204.
        Server::sendJson(response, {{"entry", Logbook::deleteEntry(server.db(), vesselId, request.matches[2],
                                                                   Json::text(body, "reason"))}});
    });
    http.Get("/api/v1/vessels/([^/]+)/logbook/entries/([^/]+)/revisions",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        Server::sendJson(response, {{"revisions", Logbook::revisions(server.db(), vesselId, request.matches[2])}});
    });
    http.Get("/api/v1/vessels/([^/]+)/logbook/journal",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        const std::int64_t start = integerParam(request, "start", std::nullopt);
        const std::int64_t end = integerParam(request, "end", std::nullopt);
        // Optional, unlike the period: no "cadence" means 6.
        const std::int64_t cadence = integerParam(request, "cadence", 6);
        // Only 1, 6, 12 and 24 are accepted. A value such as 5 is refused, not rounded to a
        // neighbour, and the period follows the same rule as for the entries.
        if (end < start || (cadence != 1 && cadence != 6 && cadence != 12 && cadence != 24))
            throw HttpError::badRequest("Période ou cadence invalide.");
        // Keeps a scope that wasn't sent apart from one sent empty: the first is passed on as
        // nullopt, the second as an empty string.
        const std::optional<std::string> scope =
            request.has_param("scope") ? std::optional(request.get_param_value("scope")) : std::nullopt;
        Server::sendJson(response, Logbook::journal(server.db(), vesselId, start, end, cadence, scope,
                                                    Database::nowMs()));
    });
    http.Get("/api/v1/vessels/([^/]+)/logbook/profile",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        Server::sendJson(response, {{"profile", Logbook::profile(server.db(), vesselId)}});
    });
    http.Put("/api/v1/vessels/([^/]+)/logbook/profile",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        Server::sendJson(response,
                         {{"profile", Logbook::putProfile(server.db(), vesselId, Json::parseObject(request.body))}});
    });
    http.Put("/api/v1/vessels/([^/]+)/logbook/voyage",
             [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = logbookVessel(server, request);
        // The scope comes from the query and the sheet from the body. Here a missing scope reaches
        // putVoyage as an empty string, without the distinction the journal makes.
        Server::sendJson(response, Logbook::putVoyage(server.db(), vesselId, request.get_param_value("scope"),
                                                      Json::parseObject(request.body)));
    });
    // The hook's route exists only when the option is set at registration; otherwise its path is
    // simply unknown.
    if (server.options().testHooks)
        registerLogbookTestHook(server);
}
