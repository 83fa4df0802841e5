#pragma once

#include <optional>
#include <string>

class Database;

/** Invitations: the only way to open an account. Each token is used once. */
namespace Invitations {

struct NewInvitation
{
    std::optional<std::string> email; ///< the invited address; none lets any address use it
    std::optional<std::string> vesselName; ///< a vessel the new account starts with, if any
    bool seeded = false; ///< made by the server at start, replaced at the next start while unused
};

struct Invitation
{
    std::optional<std::string> email;
    std::optional<std::string> vesselName;
    bool used = false;
};

/** Stores a new invitation and returns its token (32 hex digits); only the token's digest is kept. */
[[nodiscard]] std::string create(Database &db, const NewInvitation &invitation);
/** The invitation a token opens, used or not; nullopt for an unknown token. */
[[nodiscard]] std::optional<Invitation> find(Database &db, const std::string &token);
/** Marks the invitation used by `userId`; false when the token is unknown or already used. */
[[nodiscard]] bool redeem(Database &db, const std::string &token, const std::string &userId);
/** Deletes the seeded invitations nobody used, so a restart leaves only its own. */
void forgetUnusedSeeded(Database &db);

} // namespace Invitations
