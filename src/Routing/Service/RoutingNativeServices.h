#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

class MapEngine;
class NetworkMonitor;
class OfflineStore;

/**
 * The routing services the program answers itself on the services engine: "route" and
 * "bestStart" by the weather router, on worker threads, off the coastline the map draws, over grids read
 * from the page's "weatherGrid" (cached per model run, layer, instant and box); "routingBoats", "weatherModelUpdates" (from the page's
 * catalogue), "geocode" (the towns, harbours, capes and islets of the program's gazetteer,
 * each placed in open water off the coast, matched whatever the accents and case) and "routingOfflineStatus"
 * (null: no weather is kept for offline routing). Each
 * answers with the page's reply envelope. Main thread.
 */
namespace RoutingNativeServices {

/** Routings computed or waiting for their weather at once; one more is refused as busy. */
inline constexpr int kMaxRoutings = 8;
/** Threads the router's searches run on: one per core less one, left to the rest of the program. */
[[nodiscard]] int routerThreads();
inline const QString kBusyCode = QStringLiteral("ROUTING_BUSY");
inline const QString kBusyText = QStringLiteral("Trop de calculs d’itinéraire sont en cours. Réessayez dans un instant.");
/** The most places one search gives, and the longest text it reads. */
inline constexpr int kMaxPlaces = 10;
inline constexpr qsizetype kMaxQueryLength = 200;
inline const QString kInvalidQueryText = QStringLiteral("La recherche de lieu est invalide.");
inline const QString kInvalidText = QStringLiteral("La demande d’itinéraire est invalide.");

/**
 * The event a "bestStart" given a "progressId" tells the engine's listeners as each departure
 * is done: {"type", "id" (that progressId), "done", "total"}.
 */
inline const QString kProgressEvent = QStringLiteral("bestStartProgress");

/** Registers the services on `engine` (the program's services engine) in place of the page's. */
void install(MapEngine &engine);
/** The same, the offline status read from `offline`'s stored weather and `network`. */
void install(MapEngine &engine, OfflineStore &offline, NetworkMonitor &network);

/**
 * The "routingOfflineStatus" value of the stored weather's manifest (the "meta"/"manifest" entry
 * the map page writes): when it was downloaded, how many zones, the models stored and whether
 * waves and currents are among them, and whether the network is there. Null when nothing is
 * stored: no manifest, or one with no field.
 */
[[nodiscard]] JSONValue offlineStatusValue(const JSONValue *manifest, bool online);

} // namespace RoutingNativeServices
