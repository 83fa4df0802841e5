#pragma once

#include <optional>
#include <string>

class Database;

/**
 * Changes the signed-in owner makes to an account: names, e-mail, password, vessel names,
 * deletion, and the password-reset tokens of the forgotten-password path.
 */
namespace AccountChanges {

/** Whether `password` is the user's current one. */
[[nodiscard]] bool checkPassword(Database &db, const std::string &userId, const std::string &password);

/** Sets first and last name; the display name becomes "first last". */
void setNames(Database &db, const std::string &userId, const std::string &firstName, const std::string &lastName);
/** Sets the e-mail; an address held by another account (any case) is a 409 HttpError. */
void setEmail(Database &db, const std::string &userId, const std::string &email);
void renameVessel(Database &db, const std::string &vesselId, const std::string &name);

/** Closes every session of the user except the one whose cookie value is `keptToken` (none: all). */
void closeSessions(Database &db, const std::string &userId, const std::optional<std::string> &keptToken);
/** Deletes the user with its sessions, vessels, device keys and reset tokens. */
void deleteUser(Database &db, const std::string &userId);

/** A fresh one-hour reset token for the user (32 hex digits); only its digest is stored. */
[[nodiscard]] std::string createResetToken(Database &db, const std::string &userId);
/** Uses a live reset token up and returns its user; nullopt for an unknown, used or expired token. */
[[nodiscard]] std::optional<std::string> redeemResetToken(Database &db, const std::string &token);

inline constexpr long long kResetTokenLifetimeMs = 60LL * 60 * 1000;

} // namespace AccountChanges
