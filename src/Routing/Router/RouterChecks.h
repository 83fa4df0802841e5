#pragma once

// What a request is checked for before its search, and its endpoints moved off the land.

#include "Routing/Router/RouterGeometry.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/Router/WeatherRouter.h"

#include <optional>
#include <vector>

/** A failure of the given engine code and French sentence. */
RouterFailure routerFailure(const char *code, const QString &message);

/**
 * The request with a start or an arrival that lies on land, as a harbour's basin or quay often
 * does on the coastline, moved to the nearest water: the engine's resolved endpoints, which
 * the route leaves from and reaches.
 */
RoutingRequest routerResolvedEndpoints(const RoutingRequest &asked, const RouterLand *land);

/**
 * Everything a request is checked for before its search: weather, points, land, boat. Fills the
 * zones, the boat and its polar on the way.
 */
std::optional<RouterFailure> routerCheckAll(const RoutingRequest &request, const RouterContext &context,
                                            std::vector<RouterZone> &zones, const RtBoatPolarMetadata *&boat,
                                            std::optional<RouterPolar> &polar);
