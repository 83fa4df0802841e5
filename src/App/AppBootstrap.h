#pragma once

/** The program's start-up wiring that runs before the first window. */
namespace AppBootstrap {

/**
 * Installs the navigation-data hooks with the session and the account store, and ties the
 * logbook's outbox and store to the signed-in account; once per process.
 */
void run();

} // namespace AppBootstrap
