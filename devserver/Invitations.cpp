#include "devserver/Invitations.h"

#include "devserver/Crypto.h"
#include "devserver/Database.h"


namespace {

std::optional<std::string> textOrNone(const SqlRow &row, std::size_t column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.text(column);
}

} // namespace

std::string Invitations::create(Database &db, const NewInvitation &invitation)
{
    const std::string token = Crypto::randomHex(16);
    db.execute("INSERT INTO invitations (token_hash, email, vessel_name, seeded, created_ms) VALUES (?, ?, ?, ?, ?)",
               {Crypto::sha256Hex(token), Database::orNull(invitation.email), Database::orNull(invitation.vesselName),
                std::int64_t(invitation.seeded ? 1 : 0), Database::nowMs()});
    return token;
}

std::optional<Invitations::Invitation> Invitations::find(Database &db, const std::string &token)
{
    const auto row = db.queryOne("SELECT email, vessel_name, used_ms FROM invitations WHERE token_hash = ?",
                                 {Crypto::sha256Hex(token)});
    if (!row)
        return std::nullopt;
    return Invitation{textOrNone(*row, 0), textOrNone(*row, 1), !row->isNull(2)};
}

bool Invitations::redeem(Database &db, const std::string &token, const std::string &userId)
{
    // The "used_ms IS NULL" test makes two registrations racing for one token end with one winner.
    return db.execute("UPDATE invitations SET used_ms = ?, used_by = ? WHERE token_hash = ? AND used_ms IS NULL",
                      {Database::nowMs(), userId, Crypto::sha256Hex(token)})
        == 1;
}

void Invitations::forgetUnusedSeeded(Database &db)
{
    db.execute("DELETE FROM invitations WHERE seeded = 1 AND used_ms IS NULL");
}
