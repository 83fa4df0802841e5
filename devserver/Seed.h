#pragma once

#include <string>

class Database;

/** The demo data a fresh server starts with; each subsystem adds its own demo rows here. */
namespace Seed {

/**
 * Makes sure the demo account exists with this e-mail and password, creating it with its
 * vessels the first time; on a database kept from an earlier run only the password changes,
 * and a changed password closes the account's sessions.
 * Returns the demo user's id.
 */
std::string demoAccount(Database &db, const std::string &email, const std::string &password);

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
