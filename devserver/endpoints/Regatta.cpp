#include "devserver/Accounts.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Regattas.h"
#include "devserver/Server.h"
#include "devserver/Text.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>

namespace {

/** A time in epoch ms: a finite number within the range of a date. */
std::int64_t readTime(const Json::Value &value, const char *key)
{
    if (!value.is_number())
        throw HttpError::badRequest(std::string("Champ « ") + key + " » invalide.");
    const double ms = value.get<double>();
    if (!std::isfinite(ms) || std::abs(ms) > 8.64e15)
        throw HttpError::badRequest(std::string("Champ « ") + key + " » invalide.");
    return std::int64_t(std::llround(ms));
}

std::string readName(const Json::Value &body)
{
    const std::string name = Text::trimmed(Json::text(body, "name"));
    if (name.empty())
        throw HttpError::badRequest("Le nom de la régate est vide.");
    if (Text::characterCount(name) > 120)
        throw HttpError::badRequest("Le nom de la régate est trop long.");
    Text::requireShowableText(name, "Le nom de la régate est invalide.");
    return name;
}

std::string readNotice(const Json::Value &body)
{
    std::string notice = Json::optionalText(body, "notice").value_or("");
    if (Text::characterCount(notice) > 4000)
        throw HttpError::badRequest("Les instructions de course sont trop longues.");
    return notice;
}

void requireEndAfterStart(std::int64_t startsMs, const std::optional<std::int64_t> &endsMs)
{
    if (endsMs && *endsMs <= startsMs)
        throw HttpError::badRequest("La fin prévue doit suivre le départ.");
}

/** The organiser's actions: anyone else gets a 403 with the reason, whatever the client offered. */
void requireOwner(const Regattas::Race &race, const std::string &userId, const char *refusal)
{
    if (!race.ownerId || *race.ownerId != userId)
        throw HttpError(403, "forbidden", refusal);
}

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

void list(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    Json::Value races = Json::Value::array();
    for (const SqlRow &row : server.db().query("SELECT r.id FROM regattas r JOIN regatta_members m ON m.regatta_id = r.id"
                                               " WHERE m.user_id = ? ORDER BY COALESCE(r.starts_ms, r.created_ms) DESC, r.id",
                                               {userId})) {
        if (const auto race = Regattas::find(server.db(), row.text(0)))
            races.push_back(Regattas::summary(server.db(), *race, userId));
    }
    Server::sendJson(response, {{"regattas", std::move(races)}});
}

void create(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Json::Value body = Json::parseObject(request.body);
    Regattas::NewRace race;
    race.name = readName(body);
    race.ownerId = userId;
    const std::string vesselId = Json::text(body, "vesselId");
    server.requireVesselOwner(userId, vesselId);
    race.startsMs = readTime(body.value("startsAt", Json::Value()), "startsAt");
    if (const auto ends = body.find("endsAt"); ends != body.end() && !ends->is_null())
        race.endsMs = readTime(*ends, "endsAt");
    requireEndAfterStart(race.startsMs, race.endsMs);
    const auto course = body.find("course");
    race.course = RegattaFleet::Course::fromJson(course == body.end() ? Json::Value() : *course);
    race.notice = readNotice(body);
    Database &db = server.db();
    const std::string id = db.transaction([&] {
        const std::string made = Regattas::create(db, race);
        Regattas::addMember(db, made, userId, vesselId);
        return made;
    });
    Server::sendJson(response, {{"regatta", Regattas::summary(db, *Regattas::find(db, id), userId)}}, 201);
}

void join(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Json::Value body = Json::parseObject(request.body);
    const std::string code = Text::trimmed(Json::text(body, "code"));
    const std::string vesselId = Json::text(body, "vesselId");
    server.requireVesselOwner(userId, vesselId);
    Database &db = server.db();
    const auto id = code.size() <= 16 ? Regattas::findByCode(db, code) : std::nullopt;
    if (!id)
        throw HttpError::notFound("Aucune régate ne porte ce code.");
    const auto race = Regattas::find(db, *id);
    if (race->closedMs)
        throw HttpError::conflict("Cette régate est clôturée.");
    Regattas::addMember(db, *id, userId, vesselId);
    Server::sendJson(response, {{"regatta", Regattas::summary(db, *race, userId)}});
}

void update(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Regattas::Race race = Regattas::requireMember(server.db(), userId, request.matches[1]);
    requireOwner(race, userId, "Seul l’organisateur peut modifier la régate.");
    const Json::Value body = Json::parseObject(request.body);
    Regattas::Race changed = race;
    if (body.contains("name") && !body["name"].is_null())
        changed.name = readName(body);
    if (const auto starts = body.find("startsAt"); starts != body.end() && !starts->is_null())
        changed.startsMs = readTime(*starts, "startsAt");
    if (const auto ends = body.find("endsAt"); ends != body.end())
        changed.endsMs = ends->is_null() ? std::nullopt : std::optional(readTime(*ends, "endsAt"));
    requireEndAfterStart(changed.startsMs, changed.endsMs);
    if (const auto course = body.find("course"); course != body.end() && !course->is_null())
        changed.course = RegattaFleet::Course::fromJson(*course);
    if (body.contains("notice") && !body["notice"].is_null())
        changed.notice = readNotice(body);
    Database &db = server.db();
    db.execute("UPDATE regattas SET name = ?, starts_ms = ?, ends_ms = ?, course = ?, notice = ? WHERE id = ?",
               {changed.name, changed.startsMs, changed.endsMs ? SqlValue(*changed.endsMs) : SqlValue(nullptr),
                Json::write(changed.course.toJson()), changed.notice, race.id});
    Server::sendJson(response, {{"regatta", Regattas::summary(db, *Regattas::find(db, race.id), userId)}});
}

void state(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Regattas::Race race = Regattas::requireMember(server.db(), userId, request.matches[1]);
    const std::int64_t now = Database::nowMs();
    const std::int64_t seen = race.seenAt(now);
    Server::sendJson(response, {{"regatta", Regattas::detail(race, now)},
                                {"boats", RegattaFleet::rankedBoats(race.id, race.course, race.startsMs,
                                                                    Regattas::boats(server.db(), race.id), seen)}});
}

/** The tracks reply, written a boat at a time as the client reads: the whole of it is never held. */
struct TracksWriter
{
    Regattas::Race race;
    std::vector<RegattaFleet::Boat> boats;
    std::int64_t since = 0;
    std::int64_t until = 0;
    size_t next = 0;

    /** The next slice of text: the opening with the first boat, then a boat at a time, then the close. */
    std::string nextText()
    {
        std::string text = next == 0 ? "{\"tracks\":[" : ",";
        if (next < boats.size()) {
            const RegattaFleet::Boat &boat = boats[next];
            text += "{\"vesselId\":" + Json::write(boat.vesselId) + ",\"points\":[";
            text += RegattaFleet::trackRows(race.id, race.course, race.startsMs, boat.vesselId, next, since, until);
            text += "]}";
        }
        ++next;
        if (next >= boats.size())
            text += "]}";
        return text;
    }

    [[nodiscard]] bool finished() const { return next >= boats.size(); }
};

void tracks(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    auto writer = std::make_shared<TracksWriter>();
    writer->race = Regattas::requireMember(server.db(), userId, request.matches[1]);
    writer->since = sinceOf(request);
    writer->until = writer->race.seenAt(Database::nowMs());
    writer->boats = Regattas::boats(server.db(), writer->race.id);
    response.set_chunked_content_provider("application/json; charset=utf-8",
                                          [writer](std::size_t, httplib::DataSink &sink) {
        try {
            const std::string text = writer->nextText();
            if (!sink.write(text.data(), text.size()))
                return false;
            if (writer->finished())
                sink.done();
            return true;
        } catch (const std::exception &failure) {
            std::cerr << "pelorinlink-devserver: regatta tracks: " << failure.what() << std::endl;
            return false; // the reply breaks off: the client sees a cut body, never a wrong one
        }
    });
}

void leave(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Regattas::Race race = Regattas::requireMember(server.db(), userId, request.matches[1]);
    server.db().execute("DELETE FROM regatta_members WHERE regatta_id = ? AND user_id = ?", {race.id, userId});
    response.status = 204;
}

void close(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Regattas::Race race = Regattas::requireMember(server.db(), userId, request.matches[1]);
    requireOwner(race, userId, "Seul l’organisateur peut clôturer la régate.");
    server.db().execute("UPDATE regattas SET closed_ms = COALESCE(closed_ms, ?) WHERE id = ?", {Database::nowMs(), race.id});
    Server::sendJson(response, {{"regatta", Regattas::summary(server.db(), *Regattas::find(server.db(), race.id), userId)}});
}

void share(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Regattas::Race race = Regattas::requireMember(server.db(), userId, request.matches[1]);
    std::string token = race.shareToken.value_or("");
    if (token.empty()) {
        token = Crypto::randomHex(16);
        server.db().execute("UPDATE regattas SET share_token = ? WHERE id = ?", {token, race.id});
    }
    Server::sendJson(response, {{"path", "/regatta/" + token}}, 201);
}

void unshare(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const Regattas::Race race = Regattas::requireMember(server.db(), userId, request.matches[1]);
    requireOwner(race, userId, "Seul l’organisateur peut retirer le lien public de la régate.");
    server.db().execute("UPDATE regattas SET share_token = NULL WHERE id = ?", {race.id});
    response.status = 204;
}

/**
 * {name?, members: [userId or {userId, vesselId?}], owner?, course?, startsAt?, endsAt?, notice?}
 * → 201 {id, name, code}: a whole race (the demo's course and the server's time by default);
 * a member given by id alone races the first vessel of the account, if any.
 */
void createForTest(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const Json::Value body = Json::parseObject(request.body);
    Regattas::NewRace race;
    race.name = Json::optionalText(body, "name").value_or("Régate d’essai");
    race.ownerId = Json::optionalText(body, "owner");
    race.startsMs = body.contains("startsAt") ? readTime(body["startsAt"], "startsAt") : Database::nowMs();
    if (body.contains("endsAt") && !body["endsAt"].is_null())
        race.endsMs = readTime(body["endsAt"], "endsAt");
    race.course = body.contains("course") ? RegattaFleet::Course::fromJson(body["course"]) : RegattaFleet::demoCourse();
    race.notice = Json::optionalText(body, "notice").value_or("");
    const auto members = body.find("members");
    if (members == body.end() || !members->is_array())
        throw HttpError::badRequest("Champ « members » manquant ou invalide.");
    Database &db = server.db();
    const std::string id = db.transaction([&] {
        const std::string made = Regattas::create(db, race);
        for (const auto &member : *members) {
            const bool plain = member.is_string();
            if (!plain && !member.is_object())
                throw HttpError::badRequest("Champ « members » manquant ou invalide.");
            const std::string userId = plain ? member.get<std::string>() : Json::text(member, "userId");
            const auto user = Accounts::findUser(db, userId);
            if (!user)
                throw HttpError::badRequest("Champ « members » manquant ou invalide.");
            std::optional<std::string> vesselId = plain ? std::nullopt : Json::optionalText(member, "vesselId");
            if (!vesselId && !user->vessels.empty())
                vesselId = user->vessels.front().id;
            Regattas::addMember(db, made, userId, vesselId);
        }
        if (race.ownerId && !db.queryOne("SELECT 1 FROM users WHERE id = ?", {*race.ownerId}))
            throw HttpError::badRequest("Champ « owner » invalide.");
        return made;
    });
    Server::sendJson(response, {{"id", id}, {"name", race.name}, {"code", Regattas::find(db, id)->code}}, 201);
}

using Handler = void (*)(Server &, const httplib::Request &, httplib::Response &);

httplib::Server::Handler bound(Server &server, Handler handler)
{
    return [&server, handler](const httplib::Request &request, httplib::Response &response) {
        handler(server, request, response);
    };
}

} // namespace

void registerRegattaEndpoints(Server &server)
{
    auto &http = server.http();
    const std::string base = "/api/v1/account/regattas";
    http.Get(base, bound(server, list));
    http.Post(base, bound(server, create));
    http.limitBody("POST", base, 256 * 1024); // a course of many marks and a long notice
    http.Post(base + "/join", bound(server, join));
    http.Patch(base + "/([^/]+)", bound(server, update));
    http.limitBody("PATCH", base + "/([^/]+)", 256 * 1024);
    http.Get(base + "/([^/]+)/state", bound(server, state));
    http.Get(base + "/([^/]+)/tracks", bound(server, tracks));
    http.Delete(base + "/([^/]+)/membership", bound(server, leave));
    http.Post(base + "/([^/]+)/close", bound(server, close));
    http.Post(base + "/([^/]+)/share", bound(server, share));
    http.Delete(base + "/([^/]+)/share", bound(server, unshare));
    if (server.options().testHooks)
        http.Post("/__test/regattas", bound(server, createForTest));
}
