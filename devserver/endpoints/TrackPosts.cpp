/*
 * Lists, creates and deletes the posts of one vessel for its signed-in owner. Each route first
 * calls ownedVessel, so a request without the right session or vessel stops before its body is
 * read or the database is asked for posts. For a creation, readTrackPost turns the JSON body and
 * headers into a checked Chat::NewTrackPost, and only that value reaches Chat::addTrackPost.
 * Refusals leave as a thrown HttpError, so a handler that reaches its end has succeeded.
 */
#include "devserver/Chat.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/Text.h"

#include <cmath>

namespace {

HttpError invalidPostField(const std::string &key)
{
    return HttpError::badRequest("Champ « " + key + " » manquant ou invalide.");
}

/** A required finite number within [-limit, limit]. */
double coordinate(const Json::Value &body, const std::string &key, double limit)
{
    const auto it = body.find(key);
    // The order counts: get<double>() may only run on a field that exists and is a number. NaN
    // compares false with any limit, so isfinite has to refuse it. The limit itself is accepted:
    // for lat, 90 passes and 90.5 does not.
    if (it == body.end() || !it->is_number() || !std::isfinite(it->get<double>())
        || std::fabs(it->get<double>()) > limit)
        throw invalidPostField(key);
    return it->get<double>();
}

Chat::NewTrackPost readTrackPost(Server &server, const std::string &vesselId, const httplib::Request &request)
{
    const Json::Value body = Json::parseObject(request.body);
    Chat::NewTrackPost post;
    post.vesselId = vesselId;
    post.title = Json::text(body, "title");
    Text::requireShowableText(post.title, "Le titre contient des caractères non autorisés.");
    post.body = Json::text(body, "body");
    post.mediaId = Json::optionalText(body, "mediaId");
    post.lat = coordinate(body, "lat", 90);
    post.lng = coordinate(body, "lng", 180);
    const auto capturedAt = Json::optionalInteger(body, "capturedAt");
    // Read as optional but required here. The test is for presence, not value, so a time of 0 is
    // not taken for a missing one.
    if (!capturedAt)
        throw invalidPostField("capturedAt");
    post.capturedAt = *capturedAt;
    const auto anchor = body.find("anchorToTrack");
    if (anchor != body.end() && !anchor->is_null() && !anchor->is_boolean())
        throw invalidPostField("anchorToTrack");
    // A missing or null field means true; only an explicit false turns anchoring off. The end()
    // test comes first because that iterator must not be dereferenced.
    post.anchorToTrack = anchor == body.end() || anchor->is_null() || anchor->get<bool>();
    // An empty header counts as no header and leaves clientKey unset. The length is in bytes: 128
    // passes, 129 is refused.
    if (const std::string key = request.get_header_value("Idempotency-Key"); !key.empty()) {
        if (key.size() > 128)
            throw HttpError::badRequest("En-tête « Idempotency-Key » trop long.");
        post.clientKey = key;
    }
    // Called for its check of the media id against this vessel; the result itself is not needed.
    if (post.mediaId)
        (void)Chat::requireMedia(server.db(), vesselId, *post.mediaId, "Fichier joint");
    return post;
}

/** The signed-in owner's vessel named in the path; 401, 404 or 403 otherwise. */
std::string ownedVessel(Server &server, const httplib::Request &request)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    return vesselId;
}

} // namespace

void registerTrackPostEndpoints(Server &server)
{
    server.http().Get("/api/v1/vessels/([^/]+)/track-posts",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = ownedVessel(server, request);
        Server::sendJson(response, {{"posts", Chat::trackPosts(server.db(), vesselId)}});
    });
    server.http().Post("/api/v1/vessels/([^/]+)/track-posts",
                       [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = ownedVessel(server, request);
        const Chat::NewTrackPost post = readTrackPost(server, vesselId, request);
        Server::sendJson(response, {{"post", Chat::addTrackPost(server.db(), post)}}, 201);
    });
    server.http().Delete("/api/v1/vessels/([^/]+)/track-posts/([^/]+)",
                         [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = ownedVessel(server, request);
        const std::string postId = request.matches[2];
        // Matching on both ids keeps an owner from deleting another vessel's post: such a post
        // matches no row and gets the same 404 as one that does not exist. Deleting the same post
        // twice gives 404 the second time.
        if (server.db().execute("DELETE FROM track_posts WHERE id = ? AND vessel_id = ?", {postId, vesselId}) == 0)
            throw HttpError::notFound("Moment introuvable.");
        response.status = 204;
    });
}
