#pragma once

#include "devserver/Json.h"
#include "devserver/RegattaFleet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Database;

/** The races kept by the server: rows, summaries and details in the client's wire form, and the demo's races. */
namespace Regattas {

struct Race
{
    std::string id;
    std::string code;
    std::string name;
    std::int64_t createdMs = 0;
    std::int64_t startsMs = 0;
    std::optional<std::int64_t> endsMs;
    std::optional<std::int64_t> closedMs;
    std::optional<std::string> ownerId;
    std::string notice;
    RegattaFleet::Course course;
    std::optional<std::string> shareToken;

    /** The instant the race is seen at: now, or its close once closed. */
    [[nodiscard]] std::int64_t seenAt(std::int64_t nowMs) const { return closedMs ? std::min(nowMs, *closedMs) : nowMs; }
};

struct NewRace
{
    std::string name;
    std::optional<std::string> ownerId;
    RegattaFleet::Course course;
    std::int64_t startsMs = 0;
    std::optional<std::int64_t> endsMs;
    std::string notice;
};

/** Stores a race with a fresh id and a unique six-character join code; gives its id. */
[[nodiscard]] std::string create(Database &db, const NewRace &race);
/** Makes the user a member racing `vesselId` (none: no boat), or changes the vessel of a member. */
void addMember(Database &db, const std::string &raceId, const std::string &userId,
               const std::optional<std::string> &vesselId);
[[nodiscard]] std::optional<Race> find(Database &db, const std::string &raceId);
[[nodiscard]] std::optional<std::string> findByCode(Database &db, const std::string &code);
/** The race when the user races in it; a 404 for no such race, a 403 otherwise. */
[[nodiscard]] Race requireMember(Database &db, const std::string &userId, const std::string &raceId);
/** The race as listed for `userId`: its vessel there, the member count and whether the user organises it. */
[[nodiscard]] Json::Value summary(Database &db, const Race &race, const std::string &userId);
/** The race inside a live state. */
[[nodiscard]] Json::Value detail(const Race &race, std::int64_t nowMs);
/** The boats of the race, members with a vessel, in the order they joined. */
[[nodiscard]] std::vector<RegattaFleet::Boat> boats(Database &db, const std::string &raceId);

/**
 * The demo's races: a fleet of member accounts each with a vessel, a race under way off
 * Concarneau that the demo account sails in with `demoVesselId`, and one it organises with
 * `ownVesselId`, starting later. Both follow the server's clock from `nowMs`. Once only: a
 * database that has the fleet already is left as it is.
 */
void seedDemo(Database &db, const std::string &demoUserId, const std::string &demoVesselId,
              const std::string &ownVesselId, std::int64_t nowMs);

} // namespace Regattas
