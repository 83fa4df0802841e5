#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <optional>
#include <string>

class Database;
class Server;

/**
 * The rows of media, track moments, crew messages and regattas, in the client's wire
 * shapes. Times are Unix epoch milliseconds; a media file is served at `mediaUrl`.
 */
namespace Chat {


/** "/api/v1/vessels/<vessel>/media/<media>": where the vessel's owner fetches the file. */
[[nodiscard]] std::string mediaUrl(const std::string &vesselId, const std::string &mediaId);

/** {id, kind, mime, bytes, width?, height?, durationMs?, posterId?, url, posterUrl?} of the vessel's media, or nullopt. */
[[nodiscard]] std::optional<Json::Value> media(Database &db, const std::string &vesselId, const std::string &mediaId);
/** The vessel's media `mediaId`, or a 400 naming `what` when the vessel has no such file. */
[[nodiscard]] Json::Value requireMedia(Database &db, const std::string &vesselId, const std::string &mediaId,
                                       const std::string &what);

struct NewTrackPost
{
    std::string vesselId;
    std::string title;
    std::string body;
    std::optional<std::string> mediaId;
    double lat = 0;
    double lng = 0;
    std::int64_t capturedAt = 0;
    bool anchorToTrack = true;
    /** The client's "Idempotency-Key": a moment already stored under it is returned instead. */
    std::optional<std::string> clientKey;
};
/**
 * Stores a moment and returns it as {id, title, body, lat, lng, capturedAt, createdAt, media?};
 * a moment of the vessel already stored under the same client key is returned as it is.
 */
Json::Value addTrackPost(Database &db, const NewTrackPost &post);
/** Moments one reply lists at most: a vessel with more gets a 413 rather than a reply without end. */
inline constexpr std::int64_t kMostTrackPosts = 5'000;
/** The vessel's moments by capture time; a 413 past kMostTrackPosts. */
[[nodiscard]] Json::Value trackPosts(Database &db, const std::string &vesselId);

/** A message of one channel: a vessel's (`vesselId`) or a regatta's (`regattaId`). */
struct NewMessage
{
    std::optional<std::string> vesselId;
    std::optional<std::string> regattaId;
    std::optional<std::string> senderId;
    std::string senderName;
    std::optional<std::string> senderRole;
    std::string body;
    std::optional<std::string> mediaId;
    /** The client's "Idempotency-Key" (vessel messages): a message already stored under it is returned instead. */
    std::optional<std::string> clientKey;
};
/** Stores a message and returns it as {id, senderName, senderRole?, body, createdAt, media?}; a role that breaks the text rule of names is a 400. */
Json::Value addMessage(Database &db, const NewMessage &message);
/** Messages one reply of a channel holds at most, the oldest: the next ask, since the last of them, gives the following. */
inline constexpr std::int64_t kMessagesPerReply = 500;
/**
 * The regatta's messages created after `since`, oldest first, kMessagesPerReply at most; `own` tells `readerId`
 * which of them it wrote.
 */
[[nodiscard]] Json::Value regattaMessages(Database &db, const std::string &regattaId, std::int64_t since,
                                          const std::string &readerId);

/**
 * The vessel's messages changed (created, edited or deleted) after `since`, oldest change
 * first, kMessagesPerReply at most: {id, senderName, senderRole?, body, createdAt, media?, updatedAt?, editedAt?, own},
 * and {id, senderName: "", body: "", createdAt, updatedAt, deleted: true} for a deleted one.
 */
[[nodiscard]] Json::Value vesselMessages(Database &db, const std::string &vesselId, std::int64_t since,
                                         const std::string &readerId);
/**
 * Replaces the text of a live message of the vessel written by `userId` and returns it as
 * vesselMessages does; a 404 when the vessel has no such message, a 403 for another author's.
 */
Json::Value editMessage(Database &db, const std::string &vesselId, const std::string &messageId,
                        const std::string &userId, const std::string &body);
/** Deletes a message of the vessel written by `userId`; refuses like editMessage. */
void deleteMessage(Database &db, const std::string &vesselId, const std::string &messageId, const std::string &userId);

/** Passes for the vessel's owner and its crew; the same 404 for anyone else as for no such vessel. */
void requireVesselCrew(Database &db, const std::string &userId, const std::string &vesselId);
/** Adds `userId` to the crew of the vessel (nothing when already there). */
void addCrewMember(Database &db, const std::string &vesselId, const std::string &userId);

/** The name shown for a user's messages. */
[[nodiscard]] std::string senderName(Database &db, const std::string &userId);
/** Passes when the user races in the regatta; a 404 for no such regatta, a 403 otherwise. */
void requireRegattaMember(Database &db, const std::string &userId, const std::string &regattaId);

/** A few moments and messages on the demo vessel, so the demo run shows something. */
void seedDemo(Database &db, const std::string &vesselId, const std::string &ownerId, const std::string &senderName);

} // namespace Chat
