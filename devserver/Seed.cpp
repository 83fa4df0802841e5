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

void Seed::demoLibrary(Database &db, const std::string &userId)
{
    // The "waypoints" document as the program writes it: the library and its tombstones.
    static constexpr const char *kDemoLibrary = R"json({"deleted":{},"library":{
"lists":[{"id":"default","name":"Mes waypoints","visible":true},
 {"id":"demo-groix","name":"Escales Groix","visible":true},
 {"id":"demo-dangers","name":"Dangers","visible":false}],
"waypoints":[
 {"id":"demo-wp-1","name":"Port de Lorient","lat":47.7326,"lng":-3.3594,"active":false,"symbol":"harbor","listId":"default","visible":true},
 {"id":"demo-wp-2","name":"Bouée WP10","lat":47.6921,"lng":-3.3811,"active":false,"symbol":"buoy","listId":"default","visible":true},
 {"id":"demo-wp-3","name":"Bouée WP2","lat":47.7012,"lng":-3.3702,"active":false,"symbol":"buoy","listId":"default","visible":true},
 {"id":"demo-wp-4","name":"Port-Tudy","lat":47.6447,"lng":-3.4469,"active":false,"symbol":"harbor","listId":"demo-groix","visible":true},
 {"id":"demo-wp-5","name":"Mouillage des Grands Sables","lat":47.6238,"lng":-3.4192,"active":false,"symbol":"anchor","listId":"demo-groix","visible":true},
 {"id":"demo-wp-6","name":"Écueil de Pen Men","lat":47.6497,"lng":-3.5121,"active":false,"symbol":"danger","listId":"demo-dangers","visible":true}],
"routes":[{"id":"demo-plan-1","name":"Lorient – Groix","waypoints":[{"lat":47.6921,"lon":-3.3811,"name":"Bouée WP10"}],
 "destination":{"lat":47.6447,"lon":-3.4469,"name":"Port-Tudy"},"updatedAt":1700000000000}],
"zones":[],"zoneLists":[{"id":"default","name":"Mes zones","visible":true}]}})json";
    db.execute("INSERT OR IGNORE INTO sync_documents (user_id, kind, json, revision) VALUES (?, 'waypoints', ?, 1)",
               {userId, std::string(kDemoLibrary)});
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
