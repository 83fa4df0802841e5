#pragma once

class Server;

// Every endpoint family of the server, one file each under endpoints/. main() registers
// them in the order listed here; a subsystem adds its declaration at the end and its call
// at the end of main()'s list.

/** GET /api/v1/health. */
void registerHealthEndpoints(Server &server);

/** The /__test/ hooks (faults, reset, extra users); registers nothing without --test-hooks. */
void registerTestingEndpoints(Server &server);

/** Sign-in, registration by invitation, invitation check, current user and sign-out under /api/v1/auth/. */
void registerAuthEndpoints(Server &server);

/** GET /api/v1/account/vessels/{id}/device-key. */
void registerAccountEndpoints(Server &server);

/** GET /api/v1/weather/map/models and /api/v1/weather/grid: the map page's own synthetic models. */
void registerWeatherEndpoints(Server &server);

/** POST /api/v1/ais-share?vessel={id}, authenticated by the vessel's "X-Device-Key". */
void registerAISShareEndpoints(Server &server);

/** PATCH profile, e-mail and vessel name, password change, deletion and telemetry export under /api/v1/account/. */
void registerAccountSettingsEndpoints(Server &server);

/** POST /api/v1/auth/password/forgot and /reset; the token is printed, never mailed. */
void registerPasswordResetEndpoints(Server &server);

/** Raw media uploads and their files (with byte ranges) under /api/v1/vessels/{id}/media. */
void registerMediaEndpoints(Server &server);

/** GET, POST /api/v1/vessels/{id}/track-posts and DELETE …/track-posts/{postId}. */
void registerTrackPostEndpoints(Server &server);

/** POST /api/v1/vessels/{id}/messages, GET and POST /api/v1/account/regattas/{id}/messages. */
void registerMessageEndpoints(Server &server);

/** GET, POST and DELETE /api/v1/vessels/{id}/chat-share: the vessel's public share link. */
void registerChatShareEndpoints(Server &server);

/** GET and PUT /api/v1/account/sync/{kind} by revision (409 on a stale base), GET and PUT /api/v1/account/preferences. */
void registerSyncEndpoints(Server &server);

/** GET /api/v1/vessels/{id}/history, /status, /latest and /live (server-sent events): the demo vessel's simulated voyage. */
void registerTelemetryEndpoints(Server &server);
/** The logbook under /api/v1/vessels/{id}/logbook (days, navigations, entries, journal, profile, voyage). */
void registerLogbookEndpoints(Server &server);
/** POST /api/v1/ingest?vessel=… under the vessel's device key: a tracker's points and health. */
void registerTrackingEndpoints(Server &server);
/** GET /api/v1/vessels/{id}/performance: the vessel's performance workspace (polar and sail chart of the demo vessel). */
void registerPerformanceEndpoints(Server &server);
/** POST and GET /api/v1/account/routes, PATCH and DELETE …/routes/{id}: the account's saved routings. */
void registerSavedRouteEndpoints(Server &server);
/** The anchor watch under /api/v1/vessels/{id}/anchor (GET with "since", POST, PATCH, DELETE) and …/anchor/code. */
void registerAnchorEndpoints(Server &server);
/** GET /charts/index.json, HEAD and GET of the sample PMTiles archive with byte ranges, glyphs and terms. */
void registerChartEndpoints(Server &server);
/** GET /api/v1/weather/observations/wind?bbox=… and …/wind/history: a synthetic network of stations on the demo coast. */
void registerWindObservationEndpoints(Server &server);
/** The navigation map's services: GET ais/status and ais/overlay.svg, GET routing/windy-config, POST routing/windy-shares. */
void registerNavServicesEndpoints(Server &server);
/** GET of the grey basemap's JPEG tiles (".../MapServer/tile/{z}/{y}/{x}"), drawn from the map page's land file. */
void registerBasemapEndpoints(Server &server);
/** GET /api/v1/vessels/{id}/speed-records: the validated speed records of the vessel's history. */
void registerSpeedRecordEndpoints(Server &server);
/** The maintenance log under /api/v1/account/maintenance: snapshot, tickets, events, invoices, shopping items, budgets and documents. */
void registerMaintenanceEndpoints(Server &server);
/**
 * The races under /api/v1/account/regattas: list, create, join by code, PATCH, state, tracks,
 * membership, close and share (the organiser's actions refused to others); the test hook that makes races.
 */
void registerRegattaEndpoints(Server &server);
/**
 * A vessel's settings: GET and PUT vessels/{id}/config (the tracker's configuration), GET
 * …/cellular-usage?days=, GET and PUT …/position-config and POST …/position-config/prime.
 */
void registerVesselSettingsEndpoints(Server &server);
