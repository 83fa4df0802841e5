#pragma once

#include <cstdint>
#include <string>

class Database;

/** The demo data a fresh server starts with; each subsystem adds its own demo rows here. */
namespace Seed {

/**
 * Makes sure the demo account exists with this e-mail and password, creating it with its
 * vessels and its races the first time; on a database kept from an earlier run only the
 * password changes (a changed password closes the account's sessions), and the races are
 * added once if the database has none of them yet.
 * Returns the demo user's id.
 */
std::string demoAccount(Database &db, const std::string &email, const std::string &password);

/**
 * Gives the demo account, when it has no routes sent to navigation yet, one route around the
 * Glénan that starts a quarter of an hour before `nowMs`, with its planned wind and sails and
 * its summary, as the program keeps them in its "navigation_routes" document.
 */
void demoRoute(Database &db, const std::string &userId, std::int64_t nowMs);

/** Turns the regatta module on in the demo account's preferences (its setting "regattaModuleEnabled"), keeping the rest. */
void demoRegatta(Database &db, const std::string &userId);

/**
 * Gives the demo user a waypoint library (waypoints in two lists around Lorient and Groix, one
 * hidden, and a route plan) unless the account already holds one; the demo run only, never the
 * tests, which start from an empty library.
 */
void demoLibrary(Database &db, const std::string &userId);

struct DemoInvitation
{
    std::string email;
    std::string token;
};

/**
 * A fresh invitation for the demo run and the tests, with a vessel to start with. It replaces
 * the one of an earlier start if nobody used it, and names the first address of the form
 * "equipage@pelorinlink.test", "equipage-2@pelorinlink.test"... that has no account yet.
 */
DemoInvitation demoInvitation(Database &db);

} // namespace Seed
