#include "devserver/AccountChanges.h"

#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"


namespace {

std::string displayName(const std::string &firstName, const std::string &lastName)
{
    if (firstName.empty() || lastName.empty())
        return firstName + lastName;
    return firstName + ' ' + lastName;
}

} // namespace

bool AccountChanges::checkPassword(Database &db, const std::string &userId, const std::string &password)
{
    const auto row = db.queryOne("SELECT password_hash FROM users WHERE id = ?", {userId});
    return row && Crypto::verifyPassword(password, row->text(0));
}

void AccountChanges::setNames(Database &db, const std::string &userId, const std::string &firstName,
                              const std::string &lastName)
{
    db.execute("UPDATE users SET first_name = ?, last_name = ?, display_name = ? WHERE id = ?",
               {firstName, lastName, displayName(firstName, lastName), userId});
}

void AccountChanges::setEmail(Database &db, const std::string &userId, const std::string &email)
{
    try {
        db.execute("UPDATE users SET email = ? WHERE id = ?", {email, userId});
    } catch (const DatabaseError &error) {
        if (error.isConstraint())
            throw HttpError::conflict("Un compte existe déjà avec cette adresse e-mail.");
        throw;
    }
}

void AccountChanges::renameVessel(Database &db, const std::string &vesselId, const std::string &name)
{
    db.execute("UPDATE vessels SET name = ? WHERE id = ?", {name, vesselId});
}

void AccountChanges::closeSessions(Database &db, const std::string &userId, const std::optional<std::string> &keptToken)
{
    if (keptToken)
        db.execute("DELETE FROM sessions WHERE user_id = ? AND token_hash <> ?", {userId, Crypto::sha256Hex(*keptToken)});
    else
        db.execute("DELETE FROM sessions WHERE user_id = ?", {userId});
}

void AccountChanges::deleteUser(Database &db, const std::string &userId)
{
    // Sessions, vessels, device keys and reset tokens go with the user (ON DELETE CASCADE).
    db.execute("DELETE FROM users WHERE id = ?", {userId});
}

std::string AccountChanges::createResetToken(Database &db, const std::string &userId)
{
    const std::string token = Crypto::randomHex(16);
    const std::int64_t now = Database::nowMs();
    db.execute("INSERT INTO password_resets (token_hash, user_id, created_ms, expires_ms) VALUES (?, ?, ?, ?)",
               {Crypto::sha256Hex(token), userId, now, now + kResetTokenLifetimeMs});
    return token;
}

std::optional<std::string> AccountChanges::redeemResetToken(Database &db, const std::string &token)
{
    return db.transaction([&]() -> std::optional<std::string> {
        const std::string digest = Crypto::sha256Hex(token);
        const auto row = db.queryOne("SELECT user_id FROM password_resets"
                                     " WHERE token_hash = ? AND used_ms IS NULL AND expires_ms > ?",
                                     {digest, Database::nowMs()});
        if (!row)
            return std::nullopt;
        db.execute("UPDATE password_resets SET used_ms = ? WHERE token_hash = ?", {Database::nowMs(), digest});
        return row->text(0);
    });
}
