#pragma once

// A route's points and its analysis: hours by point of sail, wind and speed band, comfort, risk.

#include "Routing/Router/RouterSearch.h"

#include <vector>

/**
 * The route through `chain`, indices into `nodes` from the start to the end: its points, its
 * distance and times, its analysis and its comfort and risk scores.
 */
RtOptimizedRoute routerAnalysedRoute(const std::vector<RouterNode> &nodes, const std::vector<int> &chain,
                                     const RoutingRequest &request);
