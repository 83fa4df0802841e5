#include "devserver/Seed.h"

#include "devserver/AccountChanges.h"
#include "devserver/Accounts.h"
#include "devserver/Chat.h"
#include "devserver/Database.h"
#include "devserver/Invitations.h"
#include "devserver/Logbook.h"

std::string Seed::demoAccount(Database &db, const std::string &email, const std::string &password)
{
    return db.transaction([&] {
        if (const auto existing = Accounts::findUserByEmail(db, email)) {
            // A new password ends the sessions opened with the old one.
            if (!AccountChanges::checkPassword(db, *existing, password)) {
                Accounts::setPassword(db, *existing, password);
                AccountChanges::closeSessions(db, *existing, std::nullopt);
            }
            return *existing;
        }
        const std::string userId = Accounts::createUser(db, {email, password, "Camille", "Marin", "Camille Marin"});
        const std::string demoVessel = Accounts::addVessel(db, userId, "Alizé");
        Chat::seedDemo(db, demoVessel, userId, "Camille Marin");
        Logbook::seedDemo(db, demoVessel, Database::nowMs());
        (void)Accounts::addVessel(db, userId, "Belle-Île");
        return userId;
    });
}

Seed::DemoInvitation Seed::demoInvitation(Database &db)
{
    return db.transaction([&] {
        Invitations::forgetUnusedSeeded(db);
        std::string email = "equipage@pelorinlink.test";
        for (int n = 2; Accounts::findUserByEmail(db, email); ++n)
            email = "equipage-" + std::to_string(n) + "@pelorinlink.test";
        const std::string token = Invitations::create(db, {email, "Noroît", /*seeded=*/true});
        return DemoInvitation{email, token};
    });
}
