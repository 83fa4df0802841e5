/*
 * Keeps users, vessels and login sessions in the database. Passwords are stored as hashes and
 * session tokens as digests, so a check works on the hash of what the caller presents. openSession
 * creates a session, a successful sessionUser renews it, and closeSession or a long idle time ends
 * it. Lookups report a miss as nullopt rather than by throwing.
 */
#include "devserver/Accounts.h"

#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"

std::string Accounts::createUser(Database &db, const NewUser &user)
{
    const std::string id = "u-" + Crypto::randomHex(8);
    std::string displayName = user.displayName;
    if (displayName.empty()) // "first last", without a dangling space when one of them is empty
        displayName = user.firstName.empty() || user.lastName.empty() ? user.firstName + user.lastName
                                                                     : user.firstName + ' ' + user.lastName;
    try {
        // The insert itself finds out whether the address is taken, with no lookup beforehand, so
        // there is no gap between check and write for a second sign-up to slip into. Errors other
        // than a constraint go on to the caller unchanged.
        db.execute("INSERT INTO users (id, email, password_hash, first_name, last_name, display_name, created_ms)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {id, user.email, Crypto::hashPassword(user.password), user.firstName, user.lastName, displayName,
                    Database::nowMs()});
    } catch (const DatabaseError &error) {
        if (error.isConstraint())
            throw HttpError::conflict("Un compte existe déjà avec cette adresse e-mail.");
        throw;
    }
    return id;
}

std::string Accounts::addVessel(Database &db, const std::string &userId, const std::string &name)
{
    const std::string id = "v-" + Crypto::randomHex(8);
    // Both rows are written or neither, so a failure between them does not leave a vessel without
    // its device key.
    db.transaction([&] {
        db.execute("INSERT INTO vessels (id, owner_id, name, created_ms) VALUES (?, ?, ?, ?)",
                   {id, userId, name, Database::nowMs()});
        db.execute("INSERT INTO device_keys (vessel_id, key) VALUES (?, ?)", {id, Crypto::randomHex(32)});
    });
    return id;
}

void Accounts::setPassword(Database &db, const std::string &userId, const std::string &password)
{
    db.execute("UPDATE users SET password_hash = ? WHERE id = ?", {Crypto::hashPassword(password), userId});
}

std::optional<Accounts::User> Accounts::findUser(Database &db, const std::string &userId)
{
    const auto row = db.queryOne("SELECT id, email, first_name, last_name, display_name FROM users WHERE id = ?",
                                 {userId});
    if (!row)
        return std::nullopt;
    // Filled by position: the SELECT list has to keep the order of the fields in User. The vessels
    // start empty and are added below.
    User user{row->text(0), row->text(1), row->text(2), row->text(3), row->text(4), {}};
    for (const SqlRow &vessel :
         db.query("SELECT id, name FROM vessels WHERE owner_id = ? ORDER BY created_ms, rowid", {userId}))
        user.vessels.push_back({vessel.text(0), vessel.text(1)});
    return user;
}

std::optional<std::string> Accounts::findUserByEmail(Database &db, const std::string &email)
{
    if (const auto row = db.queryOne("SELECT id FROM users WHERE email = ?", {email}))
        return row->text(0);
    return std::nullopt;
}

std::optional<std::string> Accounts::authenticate(Database &db, const std::string &email, const std::string &password)
{
    // Made once, from random input, and before the lookup, so its one-time cost does not depend on
    // whether the address is known.
    static const std::string kDecoyHash = Crypto::hashPassword(Crypto::randomHex(16));
    const auto row = db.queryOne("SELECT id, password_hash FROM users WHERE email = ?", {email});
    if (!row) {
        (void)Crypto::verifyPassword(password, kDecoyHash);
        return std::nullopt;
    }
    if (!Crypto::verifyPassword(password, row->text(1)))
        return std::nullopt;
    return row->text(0);
}

std::string Accounts::openSession(Database &db, const std::string &userId)
{
    const std::string token = Crypto::randomHex(32);
    const std::int64_t now = Database::nowMs();
    db.transaction([&] {
        // The limit is 2,592,000,000 ms. The <= agrees with the test in sessionUser: a session
        // idle for exactly that long has ended, one idle for a millisecond less has not.
        db.execute("DELETE FROM sessions WHERE last_used_ms <= ?", {now - kSessionIdleLimitMs});
        // The table gets the digest of the token. The token itself leaves through the return value
        // and cannot be read back from the row later.
        db.execute("INSERT INTO sessions (token_hash, user_id, created_ms, last_used_ms) VALUES (?, ?, ?, ?)",
                   {Crypto::sha256Hex(token), userId, now, now});
    });
    return token;
}

std::optional<std::string> Accounts::sessionUser(Database &db, const std::string &token)
{
    const std::string digest = Crypto::sha256Hex(token);
    const std::int64_t now = Database::nowMs();
    // Reading, expiry and renewal form one transaction. The return type is spelled out because the
    // lambda returns both nullopt and a string.
    return db.transaction([&]() -> std::optional<std::string> {
        const auto row = db.queryOne("SELECT user_id, last_used_ms FROM sessions WHERE token_hash = ?", {digest});
        if (!row)
            return std::nullopt;
        if (row->integer(1) <= now - kSessionIdleLimitMs) {
            db.execute("DELETE FROM sessions WHERE token_hash = ?", {digest});
            return std::nullopt;
        }
        // Use moves the idle limit forward, so a session in regular use has no fixed end.
        db.execute("UPDATE sessions SET last_used_ms = ? WHERE token_hash = ?", {now, digest});
        return row->text(0);
    });
}

void Accounts::closeSession(Database &db, const std::string &token)
{
    db.execute("DELETE FROM sessions WHERE token_hash = ?", {Crypto::sha256Hex(token)});
}

std::optional<std::string> Accounts::vesselOwner(Database &db, const std::string &vesselId)
{
    if (const auto row = db.queryOne("SELECT owner_id FROM vessels WHERE id = ?", {vesselId}))
        return row->text(0);
    return std::nullopt;
}

std::optional<std::string> Accounts::deviceKey(Database &db, const std::string &vesselId)
{
    if (const auto row = db.queryOne("SELECT key FROM device_keys WHERE vessel_id = ?", {vesselId}))
        return row->text(0);
    return std::nullopt;
}

Json::Value Accounts::toJson(const User &user)
{
    // Started as an array so that a user without vessels gets [] rather than null.
    Json::Value vessels = Json::Value::array();
    for (const Vessel &vessel : user.vessels)
        vessels.push_back({{"id", vessel.id}, {"name", vessel.name}});
    return {{"id", user.id},
            {"email", user.email},
            {"firstName", user.firstName},
            {"lastName", user.lastName},
            {"displayName", user.displayName},
            {"vessels", std::move(vessels)}};
}
