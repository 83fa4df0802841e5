#pragma once

/** The program's start-up wiring that runs before the first window. */
namespace AppBootstrap {

/**
 * Installs the account store's sign-out hooks and the navigation-data hooks with the session
 * and the account store, and ties the logbook's outbox and store to the signed-in account; once
 * per process.
 */
void run();

/**
 * Lets the AIS relay upload as the selected vessel, and connects the instrument link to the
 * saved source when the boat's feed is the chosen position source.
 */
void startInstrumentLink();

} // namespace AppBootstrap
