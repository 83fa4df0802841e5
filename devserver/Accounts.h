#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Database;

/** Users, their vessels with device keys, and sessions: the tables every endpoint relies on. */
namespace Accounts {

struct Vessel
{
    std::string id;
    std::string name;
};

/** A user as the client sees it; the vessels in the order they were added. */
struct User
{
    std::string id;
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string displayName;
    std::vector<Vessel> vessels;
};

struct NewUser
{
    std::string email;
    std::string password;
    std::string firstName;
    std::string lastName;
    std::string displayName; ///< "first last" when empty
};

/** Creates a user and returns its id; an e-mail already taken (any case) is a 409 HttpError. */
[[nodiscard]] std::string createUser(Database &db, const NewUser &user);
/** Gives `userId` a new vessel with a fresh device key and returns the vessel's id. */
[[nodiscard]] std::string addVessel(Database &db, const std::string &userId, const std::string &name);
/** Replaces a user's password hash. */
void setPassword(Database &db, const std::string &userId, const std::string &password);

[[nodiscard]] std::optional<User> findUser(Database &db, const std::string &userId);
/** The id of the user with this e-mail, compared without regard to case. */
[[nodiscard]] std::optional<std::string> findUserByEmail(Database &db, const std::string &email);
/**
 * The id of the user whose e-mail and password match, else nullopt. An unknown e-mail
 * costs the same hashing time as a wrong password, so timing does not reveal accounts.
 */
[[nodiscard]] std::optional<std::string> authenticate(Database &db, const std::string &email,
                                                      const std::string &password);

/** A session unused for this long has ended (30 days). */
inline constexpr std::int64_t kSessionIdleLimitMs = 30LL * 24 * 60 * 60 * 1000;

/** Opens a session for `userId` and returns its token (64 hex digits), the cookie's value; drops ended sessions. */
[[nodiscard]] std::string openSession(Database &db, const std::string &userId);
/** The user a session token belongs to, marking the session used now; nullopt for an unknown, closed or ended one. */
[[nodiscard]] std::optional<std::string> sessionUser(Database &db, const std::string &token);
/** Forgets a session; an unknown token is ignored. */
void closeSession(Database &db, const std::string &token);

/** The owner of a vessel, or nullopt when there is no such vessel. */
[[nodiscard]] std::optional<std::string> vesselOwner(Database &db, const std::string &vesselId);
/** The device key of a vessel, or nullopt when there is no such vessel. */
[[nodiscard]] std::optional<std::string> deviceKey(Database &db, const std::string &vesselId);

/** The user in the client's wire shape: {id, email, firstName, lastName, displayName, vessels: [{id, name}]}. */
[[nodiscard]] Json::Value toJson(const User &user);

} // namespace Accounts
