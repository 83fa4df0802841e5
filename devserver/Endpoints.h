#pragma once

class Server;

// Every endpoint family of the server, one file each under endpoints/. main() registers
// them in the order listed here; a subsystem adds its declaration at the end and its call
// at the end of main()'s list.

/** GET /api/v1/health. */
void registerHealthEndpoints(Server &server);

/** The /__test/ hooks (faults, reset, extra users); registers nothing without --test-hooks. */
void registerTestingEndpoints(Server &server);
