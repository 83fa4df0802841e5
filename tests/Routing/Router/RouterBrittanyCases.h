#pragma once

#include "Routing/RoutingRequest.h"

#include <array>
#include <ostream>

/** Passages along Brittany's coast that the router must take round its headlands and islands. */
struct RouterBrittanyCase
{
    const char *name;
    double lat1, lon1, lat2, lon2;
    double bufferNm;
    /** The straight line crosses land: the route must go round, longer by this much at least. */
    double detour;
};

inline void PrintTo(const RouterBrittanyCase &c, std::ostream *os) { *os << c.name; }

inline constexpr std::array kRouterBrittanyCases{
    // Across the Teignouse passage, between the Quiberon peninsula and Houat.
    RouterBrittanyCase{"QuiberonToLePalais", 47.470, -3.060, 47.360, -3.130, 0.2, 1},
    // From the Baie de Quiberon round the peninsula's point to its open side.
    RouterBrittanyCase{"RoundTheQuiberonPeninsula", 47.500, -3.050, 47.520, -3.200, 0.3, 1.3},
    // From the Coureaux de Groix past the Glénan to the Baie de la Forêt.
    RouterBrittanyCase{"LorientToConcarneauPastTheGlenan", 47.680, -3.400, 47.820, -3.930, 0.3, 1.01},
    // From the Rade de Brest out through the Goulet and round the Crozon peninsula.
    RouterBrittanyCase{"BrestToDouarnenezRoundCrozon", 48.340, -4.500, 48.150, -4.450, 0.3, 1.8},
};

/**
 * A passage's request: a 40-foot cruiser leaving at 06:00 UTC, 10-minute isochrones, the coast
 * kept at `bufferNm`.
 */
inline RoutingRequest routerBrittanyRequest(double lat1, double lon1, double lat2, double lon2, double bufferNm)
{
    RoutingRequest request;
    request.origin.lat = lat1;
    request.origin.lon = lon1;
    request.destination.lat = lat2;
    request.destination.lon = lon2;
    request.departure = QStringLiteral("2025-06-01T06:00:00.000Z");
    request.boat = QStringLiteral("cruiser_40ft");
    request.profiles = {RtRouteProfile::sailing};
    request.options.isochroneIntervalMinutes = 10;
    request.constraints.coastBufferNm = bufferNm;
    return request;
}
