#include "devserver/Regattas.h"

#include "devserver/Accounts.h"
#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"

#include <algorithm>

namespace {

/** Six characters that cannot be mistaken for one another when read aloud or copied. */
std::string newCode()
{
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const std::string random = Crypto::randomHex(6);
    std::string code;
    for (size_t i = 0; i < 6; ++i)
        code += kAlphabet[std::stoi(random.substr(i * 2, 2), nullptr, 16) % 32];
    return code;
}

Regattas::Race raceOf(const SqlRow &row)
{
    Regattas::Race race;
    race.id = row.text(0);
    race.code = row.isNull(1) ? std::string() : row.text(1);
    race.name = row.text(2);
    race.createdMs = row.integer(3);
    race.startsMs = row.isNull(4) ? race.createdMs : row.integer(4);
    if (!row.isNull(5))
        race.endsMs = row.integer(5);
    if (!row.isNull(6))
        race.closedMs = row.integer(6);
    if (!row.isNull(7))
        race.ownerId = row.text(7);
    race.notice = row.text(8);
    race.course = row.isNull(9) ? RegattaFleet::demoCourse()
                                : RegattaFleet::Course::fromJson(Json::Value::parse(row.text(9)));
    if (!row.isNull(10))
        race.shareToken = row.text(10);
    return race;
}

} // namespace

std::string Regattas::create(Database &db, const NewRace &race)
{
    return db.transaction([&] {
        const std::string id = "r-" + Crypto::randomHex(8);
        std::string code = newCode();
        while (db.queryOne("SELECT 1 FROM regattas WHERE code = ?", {code}))
            code = newCode();
        db.execute("INSERT INTO regattas (id, name, created_ms, code, owner_id, course, notice, starts_ms, ends_ms)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {id, race.name, Database::nowMs(), code, Database::orNull(race.ownerId), Json::write(race.course.toJson()),
                    race.notice, race.startsMs, race.endsMs ? SqlValue(*race.endsMs) : SqlValue(nullptr)});
        return id;
    });
}

void Regattas::addMember(Database &db, const std::string &raceId, const std::string &userId,
                         const std::optional<std::string> &vesselId)
{
    db.transaction([&] {
        if (db.queryOne("SELECT 1 FROM regatta_members WHERE regatta_id = ? AND user_id = ?", {raceId, userId}))
            db.execute("UPDATE regatta_members SET vessel_id = ? WHERE regatta_id = ? AND user_id = ?",
                       {Database::orNull(vesselId), raceId, userId});
        else
            db.execute("INSERT INTO regatta_members (regatta_id, user_id, vessel_id, joined_ms) VALUES (?, ?, ?, ?)",
                       {raceId, userId, Database::orNull(vesselId), Database::nowMs()});
    });
}

std::optional<Regattas::Race> Regattas::find(Database &db, const std::string &raceId)
{
    const auto row = db.queryOne("SELECT id, code, name, created_ms, starts_ms, ends_ms, closed_ms, owner_id, notice,"
                                 " course, share_token FROM regattas WHERE id = ?",
                                 {raceId});
    if (!row)
        return std::nullopt;
    return raceOf(*row);
}

std::optional<std::string> Regattas::findByCode(Database &db, const std::string &code)
{
    const auto row = db.queryOne("SELECT id FROM regattas WHERE code = ?", {code});
    if (!row)
        return std::nullopt;
    return row->text(0);
}

Regattas::Race Regattas::requireMember(Database &db, const std::string &userId, const std::string &raceId)
{
    auto race = find(db, raceId);
    if (!race)
        throw HttpError::notFound("Régate introuvable.");
    if (!db.queryOne("SELECT 1 FROM regatta_members WHERE regatta_id = ? AND user_id = ?", {raceId, userId}))
        throw HttpError::forbidden();
    return *std::move(race);
}

Json::Value Regattas::summary(Database &db, const Race &race, const std::string &userId)
{
    Json::Value json{{"id", race.id}, {"code", race.code}, {"name", race.name}, {"createdAt", race.createdMs},
                     {"startsAt", race.startsMs}};
    if (race.endsMs)
        json["endsAt"] = *race.endsMs;
    if (race.closedMs || race.endsMs)
        json["endAt"] = race.closedMs ? *race.closedMs : *race.endsMs;
    if (race.closedMs)
        json["closedAt"] = *race.closedMs;
    if (const auto mine = db.queryOne("SELECT vessel_id FROM regatta_members WHERE regatta_id = ? AND user_id = ?",
                                      {race.id, userId});
        mine && !mine->isNull(0))
        json["vesselId"] = mine->text(0);
    json["memberCount"] = db.queryOne("SELECT COUNT(*) FROM regatta_members WHERE regatta_id = ?", {race.id})->integer(0);
    json["owner"] = race.ownerId && *race.ownerId == userId;
    return json;
}

Json::Value Regattas::detail(const Race &race, std::int64_t nowMs)
{
    Json::Value json{{"id", race.id}, {"code", race.code}, {"name", race.name}, {"createdAt", race.createdMs},
                     {"startsAt", race.startsMs}};
    if (!race.notice.empty())
        json["notice"] = race.notice;
    json["course"] = race.course.toJson();
    if (race.endsMs)
        json["endsAt"] = *race.endsMs;
    if (race.closedMs || race.endsMs)
        json["endAt"] = race.closedMs ? *race.closedMs : *race.endsMs;
    if (race.closedMs)
        json["closedAt"] = *race.closedMs;
    json["ended"] = race.closedMs.has_value() || (race.endsMs && nowMs >= *race.endsMs);
    return json;
}

std::vector<RegattaFleet::Boat> Regattas::boats(Database &db, const std::string &raceId)
{
    std::vector<RegattaFleet::Boat> boats;
    for (const SqlRow &row : db.query("SELECT m.vessel_id, v.name, u.display_name FROM regatta_members m"
                                      " JOIN vessels v ON v.id = m.vessel_id JOIN users u ON u.id = m.user_id"
                                      " WHERE m.regatta_id = ? ORDER BY m.joined_ms, m.rowid",
                                      {raceId}))
        boats.push_back({row.text(0), row.text(1), row.isNull(2) ? std::string() : row.text(2)});
    return boats;
}

void Regattas::seedDemo(Database &db, const std::string &demoUserId, const std::string &demoVesselId,
                        const std::string &ownVesselId, std::int64_t nowMs)
{
    struct Crew
    {
        const char *first;
        const char *last;
        const char *boat;
    };
    static constexpr Crew kFleet[] = {
        {"Yann", "Le Goff", "Penn Ar Bed"}, {"Maëlle", "Kerjean", "Sterenn"},   {"Erwan", "Tanguy", "Korrigan"},
        {"Nolwenn", "Riou", "Enez Glaz"},   {"Gaël", "Le Bihan", "Mor Braz"},    {"Soizic", "Cariou", "Tri Yann"},
        {"Loïc", "Quéméner", "Aber Wrac’h"}, {"Anaïs", "Le Floch", "Morgane"},
    };
    if (Accounts::findUserByEmail(db, "flotte-1@pelorinlink.test"))
        return; // seeded already
    std::vector<std::pair<std::string, std::string>> fleet; // user, vessel
    for (size_t i = 0; i < std::size(kFleet); ++i) {
        const Crew &crew = kFleet[i];
        const std::string userId =
            Accounts::createUser(db, {"flotte-" + std::to_string(i + 1) + "@pelorinlink.test", Crypto::randomPassword(),
                                      crew.first, crew.last, std::string(crew.first) + " " + crew.last});
        fleet.emplace_back(userId, Accounts::addVessel(db, userId, crew.boat));
    }
    // Under way for three quarters of an hour: the fleet is on its first beat.
    const std::int64_t started = nowMs / 60'000 * 60'000 - 45 * 60'000;
    const std::string underWay = create(db, {"Régate des Glénan", fleet.front().first, RegattaFleet::demoCourse(), started,
                                             started + 4 * 3'600'000, "Départ au coup de canon. VHF canal 72."});
    for (const auto &[userId, vesselId] : fleet)
        addMember(db, underWay, userId, vesselId);
    addMember(db, underWay, demoUserId, demoVesselId);
    const std::int64_t later = started + 45 * 60'000 + 3 * 3'600'000;
    const std::string organised = create(db, {"Coupe de Concarneau", demoUserId, RegattaFleet::demoCourse(), later,
                                              std::nullopt, "Briefing au ponton à 13 h."});
    addMember(db, organised, demoUserId, ownVesselId);
    for (size_t i = 0; i < 3; ++i)
        addMember(db, organised, fleet[i].first, fleet[i].second);
}
