#include "devserver/Seed.h"

#include "devserver/Accounts.h"
#include "devserver/Database.h"

std::string Seed::demoAccount(Database &db, const std::string &email, const std::string &password)
{
    return db.transaction([&] {
        if (const auto existing = Accounts::findUserByEmail(db, email)) {
            Accounts::setPassword(db, *existing, password);
            return *existing;
        }
        const std::string userId = Accounts::createUser(db, {email, password, "Camille", "Marin", "Camille Marin"});
        (void)Accounts::addVessel(db, userId, "Alizé");
        (void)Accounts::addVessel(db, userId, "Belle-Île");
        return userId;
    });
}
