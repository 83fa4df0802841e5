/*
 * Fills a database with demo content through plain inserts and the seeding calls of other
 * subsystems. demoAccount comes first, since the user id it returns is what demoLibrary, demoRoute
 * and demoRegatta take; demoInvitation stands apart and needs no account. The code is written to
 * run again on a kept database: the library and route inserts give way to a stored document, the
 * preferences are merged, and an unused seeded invitation is replaced. The JSON documents are
 * assembled as text and stored as they are, so their literals must stay valid JSON by hand.
 */
#include "devserver/Seed.h"

#include "devserver/AccountChanges.h"
#include "devserver/Accounts.h"
#include "devserver/Chat.h"
#include "devserver/Database.h"
#include "devserver/Invitations.h"
#include "devserver/Json.h"
#include "devserver/Logbook.h"
#include "devserver/MaintenanceLog.h"
#include "devserver/Regattas.h"

#include <array>
#include <cstdio>
#include <ctime>

std::string Seed::demoAccount(Database &db, const std::string &email, const std::string &password)
{
    // The lookup and every write that depends on it share one transaction, whose result is the
    // lambda's return value: the demo user's id on both paths.
    return db.transaction([&] {
        if (const auto existing = Accounts::findUserByEmail(db, email)) {
            // A new password ends the sessions opened with the old one.
            if (!AccountChanges::checkPassword(db, *existing, password)) {
                // Reached only when the given password does not match the stored one, so a restart
                // with the same password leaves the open sessions alone.
                Accounts::setPassword(db, *existing, password);
                AccountChanges::closeSessions(db, *existing, std::nullopt);
            }
            // A database kept from before the maintenance log and the races gets them once.
            if (const auto user = Accounts::findUser(db, *existing); user && !user->vessels.empty()) {
                MaintenanceLog::seedDemo(db, user->vessels.front().id, Database::nowMs());
                // An account with a single vessel passes the same id twice, as front() and back()
                // are then the same element; the emptiness test above is what makes both calls
                // valid.
                Regattas::seedDemo(db, *existing, user->vessels.front().id, user->vessels.back().id, Database::nowMs());
            }
            // Returning here keeps the creation steps below for a database without this e-mail.
            return *existing;
        }
        const std::string userId = Accounts::createUser(db, {email, password, "Camille", "Marin", "Camille Marin"});
        // This vessel must be added before the second one: Server::isDemoVessel picks the
        // account's oldest vessel, by creation time and then by row order, and the chat, logbook
        // and maintenance rows below belong to that same vessel.
        const std::string demoVessel = Accounts::addVessel(db, userId, "Alizé");
        Chat::seedDemo(db, demoVessel, userId, "Camille Marin");
        Logbook::seedDemo(db, demoVessel, Database::nowMs());
        MaintenanceLog::seedDemo(db, demoVessel, Database::nowMs());
        // The second vessel gets no chat, logbook or maintenance rows; it is there for the races,
        // which take two vessels.
        const std::string secondVessel = Accounts::addVessel(db, userId, "Belle-Île");
        Regattas::seedDemo(db, userId, demoVessel, secondVessel, Database::nowMs());
        return userId;
    });
}

// Each waypoint's "listId" must name an entry of "lists", and each "id" is a fixed text, so the
// content is the same on every fresh database. Library waypoints write their longitude as "lng",
// while the points inside a route plan write it as "lon"; keep the two apart when editing.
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
    // OR IGNORE drops the insert when the user already has a "waypoints" row, so an edited library
    // and its revision survive a restart. This relies on the uniqueness of (user_id, kind), the
    // pair that demoRoute names in its conflict clause.
    db.execute("INSERT OR IGNORE INTO sync_documents (user_id, kind, json, revision) VALUES (?, 'waypoints', ?, 1)",
               {userId, std::string(kDemoLibrary)});
}

Seed::DemoInvitation Seed::demoInvitation(Database &db)
{
    return db.transaction([&] {
        // Done before the new invitation is created, so that this call cannot remove the one it is
        // about to return.
        Invitations::forgetUnusedSeeded(db);
        std::string email = "equipage@pelorinlink.test";
        // Only accounts are looked up, not invitations. With "equipage@" and "equipage-2@" both
        // registered, the first pass sets the "-2" address, the second finds it taken and sets
        // "equipage-3@", and the third check finds no account and ends the loop.
        for (int n = 2; Accounts::findUserByEmail(db, email); ++n)
            email = "equipage-" + std::to_string(n) + "@pelorinlink.test";
        const std::string token = Invitations::create(db, {email, "Noroît", /*seeded=*/true});
        return DemoInvitation{email, token};
    });
}

namespace {

/** "2024-06-01T12:00:00Z" of epoch milliseconds. */
std::string seedIsoTime(std::int64_t ms)
{
    // Milliseconds are cut off, not rounded: 1700000000000 becomes 1700000000 s and prints as
    // "2023-11-14T22:13:20Z".
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, where gmtime would use a buffer shared between
    // threads; its UTC fields are what the literal "Z" in the format promises.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// One row of the route table in demoRoute; the two pointers that may be null decide which optional
// keys the point gets.
struct SeedRoutePoint
{
    const char *name;
    double lat;
    double lng;
    double heading;
    double sog;
    double twa;
    // Null stands for motoring: the point is written with "engine":true and no "sail" key.
    const char *sail;
    // Null leaves the "manoeuvre" key out altogether.
    const char *manoeuvre;
};

} // namespace

void Seed::demoRegatta(Database &db, const std::string &userId)
{
    // Works on the whole stored document: read it, change one setting, write everything back. A
    // missing row, or a document or "settings" that is not an object, is replaced by an empty
    // object first, because the nested assignment below needs objects at both levels.
    const auto row = db.queryOne("SELECT json FROM preferences WHERE user_id = ?", {userId});
    Json::Value preferences = row ? Json::Value::parse(row->text(0)) : Json::Value::object();
    if (!preferences.is_object())
        preferences = Json::Value::object();
    // the program's document: its settings under "settings", beside the theme
    if (!preferences.contains("settings") || !preferences["settings"].is_object())
        preferences["settings"] = Json::Value::object();
    preferences["settings"]["regattaModuleEnabled"] = true;
    // Unlike the library and the route, this one overwrites: "excluded.json" is the merged text
    // just offered, so the setting is turned back on at each call.
    db.execute("INSERT INTO preferences (user_id, json) VALUES (?, ?) ON CONFLICT(user_id) DO UPDATE SET json = excluded.json",
               {userId, Json::write(preferences)});
}

void Seed::demoRoute(Database &db, const std::string &userId, std::int64_t nowMs)
{
    // The voyage's own waters: out of Concarneau's roads, round the Glénan and back, a point every
    // 40 min. Its ends lie in open water off the harbour, clear of the routing's coast margin, so
    // a recalculation from the boat can reach them.
    constexpr std::array<SeedRoutePoint, 9> kPoints{{
        {"Concarneau", 47.830, -3.950, 200, 5.6, -95, "Génois", nullptr},
        {"Le Cochon", 47.845, -3.945, 205, 6.1, -100, "Génois", nullptr},
        {"Basse Jaune", 47.800, -3.960, 160, 6.4, -120, "Spi", "gybe"},
        {"Penfret", 47.745, -3.950, 190, 6.8, 140, "Spi", nullptr},
        {"Les Glénan", 47.715, -3.995, 250, 5.2, 60, "Génois", "tack"},
        {"Île de Drénec", 47.715, -4.030, 300, 4.8, -48, "Génois", "tack"},
        {"Pointe de Mousterlin", 47.800, -4.030, 20, 5.5, 45, "Génois", nullptr},
        {"Beg Meil", 47.845, -3.985, 60, 5.0, 90, nullptr, nullptr},
        {"Concarneau", 47.830, -3.950, 70, 4.5, 100, nullptr, nullptr},
    }};
    // The boat is thus between the first two points at `nowMs`: the first is due 15 min before it,
    // the second 25 min after, and the ninth 8 × 40 − 15 = 305 min after.
    const std::int64_t start = nowMs - 15 * 60'000;
    std::string points;
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
        const SeedRoutePoint &p = kPoints[i];
        // snprintf cuts longer text instead of overflowing, and a cut point would break the
        // document, so names must stay short. They are also inserted without escaping: no quotes
        // or backslashes in the table.
        char text[640];
        const bool engine = p.sail == nullptr;
        // Wind and gusts vary with the index, and the optional keys are pieced together from
        // strings that are empty when the pointer is null. For the third point (i = 2) this gives
        // "capDeg":163, "twsKn":14.0 and "gustKn":19.0, and the text ends with
        // "engine":false,"sail":"Spi","manoeuvre":"gybe".
        std::snprintf(text, sizeof text,
                      "%s{\"name\":\"%s\",\"lat\":%.4f,\"lng\":%.4f,\"eta\":\"%s\",\"headingDeg\":%.0f,"
                      "\"sogKn\":%.1f,\"capDeg\":%.0f,\"stwKn\":%.1f,\"twsKn\":%.1f,\"twdFromDeg\":265,"
                      "\"twaDeg\":%.0f,\"gustKn\":%.1f,\"waveM\":1.2,\"currentKn\":0.4,\"engine\":%s%s%s%s%s%s}",
                      i == 0 ? "" : ",", p.name, p.lat, p.lng, seedIsoTime(start + std::int64_t(i) * 40 * 60'000).c_str(),
                      p.heading, p.sog, p.heading + 3, p.sog + 0.3, 12.0 + double(i % 4), p.twa, 17.0 + double(i % 3),
                      engine ? "true" : "false", p.sail ? ",\"sail\":\"" : "", p.sail ? p.sail : "",
                      p.sail ? "\"" : "", p.manoeuvre ? ",\"manoeuvre\":\"" : "",
                      p.manoeuvre ? (std::string(p.manoeuvre) + "\"").c_str() : "");
        points += text;
    }
    // Fixed text, not computed from the table, so a change to the points has to be carried over
    // here by hand. For instance 5.333 h is the 8 legs of 40 min, and the two tacks and one gybe
    // are those of the rows above.
    const std::string summary =
        R"({"distanceNm":27.4,"durationH":5.333,"sailPercent":78,"motorPercent":22,"averageTwsKn":13.5,)"
        R"("maxTwsKn":18,"maxGustKn":21,"maxWaveM":1.4,"averageSogKn":5.6,"maxSogKn":6.8,"averageGustKn":18.2,)"
        R"("averageWaveM":1.2,"averageCurrentKn":0.4,"tackCount":2,"gybeCount":1,)"
        R"("pointOfSail":[{"key":"close_hauled","label":"Près","hours":1.3,"percent":24},)"
        R"({"key":"beam_reach","label":"Travers","hours":1.4,"percent":26},)"
        R"({"key":"broad_reach","label":"Largue","hours":1.5,"percent":28}],)"
        R"("windBands":[{"key":"moderate","label":"Modéré","hours":3.6,"percent":68},)"
        R"({"key":"fresh","label":"Soutenu","hours":1.7,"percent":32}],)"
        R"("sailUsage":[{"key":"sail:Génois","label":"Génois","hours":2.8,"percent":52},)"
        R"({"key":"sail:Spi","label":"Spi","hours":1.4,"percent":26}],)"
        R"("sogBands":[{"key":"sog_4_6","label":"4–6 kn","hours":3.2,"percent":60},)"
        R"({"key":"sog_6_8","label":"6–8 kn","hours":2.1,"percent":40}]})";
    // The pieces open and close each other's brackets: "waypoints":[ is closed only after
    // `points`, whose entries already carry their separating commas.
    const std::string route =
        R"({"id":"demo-glenan","name":"Tour des Glénan","createdAt":)" + std::to_string(nowMs)
        + R"(,"origin":{"lat":47.830,"lon":-3.950,"name":"Concarneau, Finistère"},)"
        + R"("destination":{"lat":47.830,"lon":-3.950,"name":"Concarneau"},"waypoints":[)" + points
        + R"(],"summary":)" + summary
        // The marks of the tour, south of the islands and off their western end: under the
        // westerlies of the demo's weather the way to them from the boat is a beat round
        // Belle-Île and Groix, so a recalculation from the boat tacks. Sailed with the routing's
        // own boat, under sail: allowed the engine, the fastest route would motor upwind.
        + R"(,"passagePoints":[{"lat":47.685,"lon":-3.965,"name":"Sud des Glénan","kind":"soft","radiusNm":0.5},)"
        + R"({"lat":47.705,"lon":-4.080,"name":"Ouest des Glénan","kind":"soft","radiusNm":0.5}],)"
        + R"("settings":{"boat":"cruiser_30ft","profile":"sailing","options":{"weatherModel":"ecmwf_ifs"}}})";
    // Any stored "navigation_routes" document wins, even one whose route list is empty, so a
    // deleted demo route does not come back at the next start.
    db.execute("INSERT INTO sync_documents (user_id, kind, json, revision) VALUES (?, 'navigation_routes', ?, 1) "
               "ON CONFLICT (user_id, kind) DO NOTHING",
               {userId, R"({"routes":[)" + route + R"(],"deleted":{}})"});
}
