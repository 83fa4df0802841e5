/*
 * Stores and reads media, track moments and messages through SQL and shapes the rows into the JSON
 * of the replies. The row helpers read columns by position, so each SELECT that feeds one must
 * keep that helper's column order. Adding or editing reads the row back inside the same
 * transaction and answers through the helper the lists use, so both give one shape. An edit or a
 * deletion stamps updated_ms, which is how vesselMessages finds it later. The functions that list
 * or add rows do not check membership themselves: requireVesselCrew and requireRegattaMember are
 * separate calls for the caller to make.
 */
#include "devserver/Chat.h"

#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"
#include "devserver/Text.h"


namespace {

// Columns: id, title, body, media_id, lat, lng, captured_ms, created_ms. A media id that the
// vessel has no row for leaves "media" out, and the moment is still returned.
Json::Value trackPostJson(Database &db, const std::string &vesselId, const SqlRow &row)
{
    Json::Value post{{"id", row.text(0)},        {"title", row.text(1)},        {"body", row.text(2)},
                     {"lat", row.real(4)},       {"lng", row.real(5)},          {"capturedAt", row.integer(6)},
                     {"createdAt", row.integer(7)}};
    if (!row.isNull(3)) {
        if (auto media = Chat::media(db, vesselId, row.text(3)))
            post["media"] = *std::move(media);
    }
    return post;
}

/** The media of a message live with the vessel the message was sent to. Columns: id,
 *  sender_name, sender_role, body, media_id, created_ms, vessel_id. */
Json::Value messageJson(Database &db, const SqlRow &row)
{
    Json::Value message{{"id", row.text(0)}, {"senderName", row.text(1)}, {"body", row.text(3)},
                        {"createdAt", row.integer(5)}};
    if (!row.isNull(2))
        message["senderRole"] = row.text(2);
    // The media lookup needs a vessel id, so a message sent to a regatta alone is returned without
    // "media" even if its row holds a media id.
    if (!row.isNull(4) && !row.isNull(6)) {
        if (auto media = Chat::media(db, row.text(6), row.text(4)))
            message["media"] = *std::move(media);
    }
    return message;
}

} // namespace

std::string Chat::mediaUrl(const std::string &vesselId, const std::string &mediaId)
{
    return "/api/v1/vessels/" + vesselId + "/media/" + mediaId;
}

std::optional<Json::Value> Chat::media(Database &db, const std::string &vesselId, const std::string &mediaId)
{
    // Matching the vessel as well as the id makes another vessel's file look the same as one that
    // does not exist.
    const auto row = db.queryOne("SELECT id, kind, mime, bytes, width, height, duration_ms, poster_id"
                                 " FROM media WHERE id = ? AND vessel_id = ?",
                                 {mediaId, vesselId});
    if (!row)
        return std::nullopt;
    Json::Value media{{"id", row->text(0)},
                      {"kind", row->text(1)},
                      {"mime", row->text(2)},
                      {"bytes", row->integer(3)},
                      {"url", mediaUrl(vesselId, row->text(0))}};
    // Columns that may be null leave their key out of the object; a client sees a missing "width",
    // not a null one.
    if (!row->isNull(4))
        media["width"] = row->integer(4);
    if (!row->isNull(5))
        media["height"] = row->integer(5);
    if (!row->isNull(6))
        media["durationMs"] = row->integer(6);
    if (!row->isNull(7)) {
        media["posterId"] = row->text(7);
        media["posterUrl"] = mediaUrl(vesselId, row->text(7));
    }
    return media;
}

Json::Value Chat::requireMedia(Database &db, const std::string &vesselId, const std::string &mediaId,
                               const std::string &what)
{
    if (auto found = media(db, vesselId, mediaId))
        return *std::move(found);
    // `what` starts the French sentence shown to the user: "Photo" gives "Photo introuvable."
    throw HttpError::badRequest(what + " introuvable.");
}

Json::Value Chat::addTrackPost(Database &db, const NewTrackPost &post)
{
    // One unit, so that the same post sent twice at once is still stored once.
    return db.transaction([&] {
        // The key is looked up within one vessel, so two vessels may use the same key. On a match
        // the stored moment is returned and the new title, body and position are ignored. Without
        // a key nothing is compared, and each call adds a row.
        if (post.clientKey) {
            if (const auto known = db.queryOne("SELECT id, title, body, media_id, lat, lng, captured_ms, created_ms"
                                               " FROM track_posts WHERE vessel_id = ? AND client_key = ?",
                                               {post.vesselId, *post.clientKey}))
                return trackPostJson(db, post.vesselId, *known);
        }
        const std::string id = "p-" + Crypto::randomHex(8);
        db.execute("INSERT INTO track_posts (id, vessel_id, title, body, media_id, lat, lng, captured_ms, anchored,"
                   " created_ms, client_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {id, post.vesselId, post.title, post.body, Database::orNull(post.mediaId), post.lat, post.lng, post.capturedAt,
                    std::int64_t(post.anchorToTrack), Database::nowMs(), Database::orNull(post.clientKey)});
        // The row was inserted just above in this transaction, which is why it is read without
        // testing for a missing one.
        const auto row = db.queryOne("SELECT id, title, body, media_id, lat, lng, captured_ms, created_ms"
                                     " FROM track_posts WHERE id = ?",
                                     {id});
        return trackPostJson(db, post.vesselId, *row);
    });
}

Json::Value Chat::trackPosts(Database &db, const std::string &vesselId)
{
    Json::Value posts = Json::Value::array();
    // One row more than the limit is asked for, so that a list that is too long can be told from
    // one that just fits: 5000 rows are returned, while 5001 raise the 413. The rowid puts moments
    // captured in the same millisecond in a fixed order.
    const std::vector<SqlRow> rows = db.query("SELECT id, title, body, media_id, lat, lng, captured_ms, created_ms"
                                              " FROM track_posts WHERE vessel_id = ? ORDER BY captured_ms, rowid"
                                              " LIMIT ?",
                                              {vesselId, kMostTrackPosts + 1});
    if (std::int64_t(rows.size()) > kMostTrackPosts)
        throw HttpError(413, "list_too_long", "Trop de moments pour une seule réponse.");
    for (const SqlRow &row : rows)
        posts.push_back(trackPostJson(db, vesselId, row));
    return posts;
}

Json::Value Chat::addMessage(Database &db, const NewMessage &message)
{
    // Checked before the transaction opens, so a refused role writes nothing.
    if (message.senderRole)
        Text::requireShowableText(*message.senderRole, "Le rôle contient des caractères non autorisés.");

    // One unit, so that the same message sent twice at once is still stored once.
    return db.transaction([&] {
        // The key is only looked up for a message with a vessel; with a regatta alone it is stored
        // in the row but not searched for.
        if (message.clientKey && message.vesselId) {
            if (const auto known = db.queryOne("SELECT id, sender_name, sender_role, body, media_id, created_ms, vessel_id"
                                               " FROM messages WHERE vessel_id = ? AND client_key = ?",
                                               {*message.vesselId, *message.clientKey}))
                return messageJson(db, *known);
        }
        const std::string id = "c-" + Crypto::randomHex(8);
        db.execute("INSERT INTO messages (id, vessel_id, regatta_id, sender_id, sender_name, sender_role, body,"
                   " media_id, created_ms, client_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {id, Database::orNull(message.vesselId), Database::orNull(message.regattaId), Database::orNull(message.senderId),
                    message.senderName, Database::orNull(message.senderRole), message.body, Database::orNull(message.mediaId), Database::nowMs(),
                    Database::orNull(message.clientKey)});
        const auto row = db.queryOne("SELECT id, sender_name, sender_role, body, media_id, created_ms, vessel_id"
                                     " FROM messages WHERE id = ?",
                                     {id});
        return messageJson(db, *row);
    });
}

Json::Value Chat::regattaMessages(Database &db, const std::string &regattaId, std::int64_t since,
                                  const std::string &readerId)
{
    Json::Value messages = Json::Value::array();
    // The first placeholder is the one in the SELECT list, so readerId comes first in the
    // parameters. The comparison lands in column 7, right after the seven that messageJson reads.
    for (const SqlRow &row : db.query("SELECT id, sender_name, sender_role, body, media_id, created_ms, vessel_id,"
                                      " sender_id = ? FROM messages WHERE regatta_id = ? AND created_ms > ?"
                                      " ORDER BY created_ms, rowid LIMIT ?",
                                      {readerId, regattaId, since, kMessagesPerReply})) {
        Json::Value message = messageJson(db, row);
        // A message without a sender compares as NULL in SQL, not as 0, hence the null test: it is
        // nobody's own.
        message["own"] = !row.isNull(7) && row.integer(7) != 0;
        messages.push_back(std::move(message));
    }
    return messages;
}

namespace {

/** Columns: those of messageJson, then updated_ms, edited_ms, deleted, sender_id = reader. */
Json::Value vesselMessageJson(Database &db, const SqlRow &row)
{
    // A deleted row returns here, before messageJson, so its sender's name and role do not reach
    // the clients. Column 7 is read without a null test because deleteMessage sets updated_ms
    // together with the deleted flag.
    if (row.integer(9) != 0)
        return {{"id", row.text(0)},           {"senderName", ""},           {"body", ""},
                {"createdAt", row.integer(5)}, {"updatedAt", row.integer(7)}, {"deleted", true}};
    Json::Value message = messageJson(db, row);
    if (!row.isNull(7))
        message["updatedAt"] = row.integer(7);
    if (!row.isNull(8))
        message["editedAt"] = row.integer(8);
    message["own"] = !row.isNull(10) && row.integer(10) != 0;
    return message;
}

/** The author of a live message of the vessel: a 404 when there is none, a 403 for anyone else. */
void requireAuthor(Database &db, const std::string &vesselId, const std::string &messageId, const std::string &userId)
{
    // The deleted = 0 condition makes a deleted message count as missing, so deleting it again or
    // editing it gives the 404.
    const auto row = db.queryOne("SELECT sender_id FROM messages WHERE id = ? AND vessel_id = ? AND deleted = 0",
                                 {messageId, vesselId});
    if (!row)
        throw HttpError::notFound("Message introuvable.");
    // A message stored without a sender has no author, so the refusal applies to every user.
    if (row->isNull(0) || row->text(0) != userId)
        throw HttpError::forbidden();
}

} // namespace

Json::Value Chat::vesselMessages(Database &db, const std::string &vesselId, std::int64_t since,
                                 const std::string &readerId)
{
    Json::Value messages = Json::Value::array();
    // A message's place is the later of its creation and its last change. Created at 1000 and
    // edited at 5000, it is returned again for since = 3000, while an unedited one from 1000 is
    // not. The coalesce is needed because SQLite's two-argument max() gives NULL when either is
    // NULL, which would drop the messages that were never changed.
    for (const SqlRow &row :
         db.query("SELECT id, sender_name, sender_role, body, media_id, created_ms, vessel_id, updated_ms, edited_ms,"
                  " deleted, sender_id = ? FROM messages"
                  " WHERE vessel_id = ? AND max(created_ms, coalesce(updated_ms, 0)) > ?"
                  " ORDER BY max(created_ms, coalesce(updated_ms, 0)), rowid LIMIT ?",
                  {readerId, vesselId, since, kMessagesPerReply}))
        messages.push_back(vesselMessageJson(db, row));
    return messages;
}

Json::Value Chat::editMessage(Database &db, const std::string &vesselId, const std::string &messageId,
                              const std::string &userId, const std::string &body)
{
    std::optional<SqlRow> row;
    // The author check and the update share one transaction, so the message cannot be deleted by
    // another writer between the two.
    db.transaction([&] {
        requireAuthor(db, vesselId, messageId, userId);
        // One clock reading serves both columns, so "editedAt" and "updatedAt" are equal after an
        // edit.
        const std::int64_t now = Database::nowMs();
        db.execute("UPDATE messages SET body = ?, edited_ms = ?, updated_ms = ? WHERE id = ?",
                   {body, now, now, messageId});
        row = db.queryOne("SELECT id, sender_name, sender_role, body, media_id, created_ms, vessel_id, updated_ms,"
                          " edited_ms, deleted, sender_id = ? FROM messages WHERE id = ?",
                          {userId, messageId});
    });
    return vesselMessageJson(db, *row);
}

void Chat::deleteMessage(Database &db, const std::string &vesselId, const std::string &messageId,
                         const std::string &userId)
{
    db.transaction([&] {
        requireAuthor(db, vesselId, messageId, userId);
        // The row is kept so that vesselMessages can report the deletion: the new updated_ms moves
        // it past the `since` of clients that already hold the message. Its text and its link to
        // the media are cleared, but the media row itself is not touched.
        db.execute("UPDATE messages SET deleted = 1, body = '', media_id = NULL, updated_ms = ? WHERE id = ?",
                   {Database::nowMs(), messageId});
    });
}

void Chat::requireVesselCrew(Database &db, const std::string &userId, const std::string &vesselId)
{
    // An unknown vessel gives no row, and a known one gives 1 for its owner or a crew member. The
    // user id is bound twice, once for each half of the OR.
    const auto row = db.queryOne("SELECT owner_id = ? OR EXISTS (SELECT 1 FROM vessel_crew"
                                 " WHERE vessel_id = vessels.id AND user_id = ?) FROM vessels WHERE id = ?",
                                 {userId, userId, vesselId});
    // Someone else's vessel answers as an unknown one: nobody learns which vessel ids exist.
    if (!row || row->integer(0) == 0)
        throw HttpError::notFound("Bateau introuvable.");
}

void Chat::addCrewMember(Database &db, const std::string &vesselId, const std::string &userId)
{
    db.execute("INSERT OR IGNORE INTO vessel_crew (vessel_id, user_id) VALUES (?, ?)", {vesselId, userId});
}

std::string Chat::senderName(Database &db, const std::string &userId)
{
    const auto row = db.queryOne("SELECT display_name FROM users WHERE id = ?", {userId});
    // An unknown user gives an empty name, not an error.
    return row ? row->text(0) : std::string();
}

void Chat::requireRegattaMember(Database &db, const std::string &userId, const std::string &regattaId)
{
    // Existence is tested first; otherwise an unknown regatta, having no members, would answer
    // with the 403.
    if (!db.queryOne("SELECT 1 FROM regattas WHERE id = ?", {regattaId}))
        throw HttpError::notFound("Régate introuvable.");
    if (!db.queryOne("SELECT 1 FROM regatta_members WHERE regatta_id = ? AND user_id = ?", {regattaId, userId}))
        throw HttpError::forbidden();
}

void Chat::seedDemo(Database &db, const std::string &vesselId, const std::string &ownerId,
                    const std::string &senderName)
{
    // The moments are dated back from this one reading, 26 hours and 3 hours, so they list in that
    // order. They carry no client key, so a second call would add them again. The harbour's
    // message has no sender id and is therefore nobody's own, while the reply belongs to the
    // owner.
    const std::int64_t now = Database::nowMs();
    (void)addTrackPost(db, {vesselId, "Départ de La Trinité", "Grand soleil, 12 nœuds de nordet.", std::nullopt,
                            47.5849, -3.0142, now - 26 * 3600 * 1000, true, std::nullopt});
    (void)addTrackPost(db, {vesselId, "Mouillage à Houat", "Eau turquoise, baignade pour tout l’équipage.",
                            std::nullopt, 47.3928, -2.9583, now - 3 * 3600 * 1000, true, std::nullopt});
    (void)addMessage(db, {vesselId, std::nullopt, std::nullopt, "Capitainerie", std::nullopt,
                          "Bon vent ! Pensez à signaler votre arrivée.", std::nullopt, std::nullopt});
    (void)addMessage(db, {vesselId, std::nullopt, ownerId, senderName, std::string("onboard"),
                          "Bien reçu, arrivée prévue vers 18 h.", std::nullopt, std::nullopt});
}
