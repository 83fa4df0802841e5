#pragma once

// The reference support is told of a routing or a sweep.

#include "Routing/Router/WeatherRouter.h"

#include <variant>

/**
 * The reference support is told of a routing, the same for its route or its failure: a digest
 * of what was asked. A request that cannot be written (a figure not finite) has none.
 */
QString routerReference(const RoutingRequest &request);
QString routerSweepReference(const RoutingRequest &request, const RtBestStartQuery &query);

/** A failure with the reference its routing would have had. */
template<typename Result>
std::variant<Result, RouterFailure> routerReferenced(std::variant<Result, RouterFailure> outcome, const QString &reference)
{
    if (auto *failure = std::get_if<RouterFailure>(&outcome))
        failure->requestId = reference;
    return outcome;
}
