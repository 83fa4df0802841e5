#include "devserver/Accounts.h"
#include "devserver/Chat.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/Text.h"

#include <charconv>

namespace {

constexpr std::size_t kMaxBodyBytes = 8000;

/** The message text: a 400 when it is too long, or empty while nothing is attached. */
std::string messageText(const Json::Value &body, bool hasMedia)
{
    std::string text = Json::text(body, "body");
    if (text.size() > kMaxBodyBytes)
        throw HttpError::badRequest("Message trop long.");
    if (!hasMedia && Text::isBlank(text))
        throw HttpError::badRequest("Message vide.");
    return text;
}

void postVesselMessage(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    Chat::requireVesselCrew(server.db(), userId, vesselId);
    const Json::Value body = Json::parseObject(request.body);
    Chat::NewMessage message;
    message.vesselId = vesselId;
    message.senderId = userId;
    message.senderName = Chat::senderName(server.db(), userId);
    message.senderRole = Json::optionalText(body, "senderRole");
    message.mediaId = Json::optionalText(body, "mediaId");
    message.body = messageText(body, message.mediaId.has_value());
    if (const std::string key = request.get_header_value("Idempotency-Key"); !key.empty()) {
        if (key.size() > 128)
            throw HttpError::badRequest("En-tête « Idempotency-Key » trop long.");
        message.clientKey = key;
    }
    if (message.mediaId)
        (void)Chat::requireMedia(server.db(), vesselId, *message.mediaId, "Fichier joint");
    Server::sendJson(response, {{"message", Chat::addMessage(server.db(), message)}}, 201);
}

/** The "since" query item (epoch milliseconds), 0 without one; a 400 when it is no integer. */
std::int64_t sinceOf(const httplib::Request &request)
{
    if (!request.has_param("since"))
        return 0;
    const std::string text = request.get_param_value("since");
    std::int64_t since = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), since);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw HttpError::badRequest("Paramètre « since » invalide.");
    return since;
}

/** A new text for a message of the vessel, by its author only; it keeps its media. */
void editVesselMessage(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    const std::string messageId = request.matches[2];
    Chat::requireVesselCrew(server.db(), userId, vesselId);
    const bool hasMedia = server.db()
                              .queryOne("SELECT 1 FROM messages WHERE id = ? AND vessel_id = ? AND media_id IS NOT NULL",
                                        {messageId, vesselId})
                              .has_value();
    const std::string text = messageText(Json::parseObject(request.body), hasMedia);
    Server::sendJson(response, {{"message", Chat::editMessage(server.db(), vesselId, messageId, userId, text)}});
}

/** {email, vesselId} → 201 {}: the account joins the vessel's crew and may use its chat. */
void addCrew(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const Json::Value body = Json::parseObject(request.body);
    const auto userId = Accounts::findUserByEmail(server.db(), Json::text(body, "email"));
    const std::string vesselId = Json::text(body, "vesselId");
    if (!userId || !Accounts::vesselOwner(server.db(), vesselId))
        throw HttpError::notFound("Compte ou bateau introuvable.");
    Chat::addCrewMember(server.db(), vesselId, *userId);
    Server::sendJson(response, Json::Value::object(), 201);
}

} // namespace

void registerMessageEndpoints(Server &server)
{
    server.http().Post("/api/v1/vessels/([^/]+)/messages",
                       [&server](const httplib::Request &request, httplib::Response &response) {
        postVesselMessage(server, request, response);
    });
    server.http().Get("/api/v1/vessels/([^/]+)/messages",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        const std::string vesselId = request.matches[1];
        Chat::requireVesselCrew(server.db(), userId, vesselId);
        Server::sendJson(response,
                         {{"messages", Chat::vesselMessages(server.db(), vesselId, sinceOf(request), userId)}});
    });
    server.http().Put("/api/v1/vessels/([^/]+)/messages/([^/]+)",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        editVesselMessage(server, request, response);
    });
    server.http().Delete("/api/v1/vessels/([^/]+)/messages/([^/]+)",
                         [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        const std::string vesselId = request.matches[1];
        Chat::requireVesselCrew(server.db(), userId, vesselId);
        Chat::deleteMessage(server.db(), vesselId, request.matches[2], userId);
        response.status = 204;
    });
    server.http().Get("/api/v1/account/regattas/([^/]+)/messages",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        const std::string regattaId = request.matches[1];
        Chat::requireRegattaMember(server.db(), userId, regattaId);
        Server::sendJson(response,
                         {{"messages", Chat::regattaMessages(server.db(), regattaId, sinceOf(request), userId)}});
    });
    // A regatta channel carries text only: a media id in the body is ignored.
    server.http().Post("/api/v1/account/regattas/([^/]+)/messages",
                       [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string userId = server.requireSession(request);
        const std::string regattaId = request.matches[1];
        Chat::requireRegattaMember(server.db(), userId, regattaId);
        Chat::NewMessage message;
        message.regattaId = regattaId;
        message.senderId = userId;
        message.senderName = Chat::senderName(server.db(), userId);
        message.body = messageText(Json::parseObject(request.body), false);
        Server::sendJson(response, {{"message", Chat::addMessage(server.db(), message)}}, 201);
    });
    if (server.options().testHooks) {
        server.http().Post("/__test/crew", [&server](const httplib::Request &request, httplib::Response &response) {
            addCrew(server, request, response);
        });
    }
}
