#pragma once

#include "Routing/Wire/RoutingRequest.h"

#include <array>
#include <ostream>

/** Passages along Brittany's coast, off one harbour to another, round its headlands, islands and rocks. */
struct RouterBrittanyCase
{
    const char *name;
    double lat1, lon1, lat2, lon2;
    /** The margin the pictures keep. */
    double bufferNm = 0.2;
    /** Minutes between isochrones: shorter among the islets, whose channels are narrower than a step. */
    qint64 intervalMinutes = 10;
    /** The widest margin the search is asked to find the passage with, when narrower than its ends allow. */
    double widestMarginNm = 1;
};

inline void PrintTo(const RouterBrittanyCase &c, std::ostream *os) { *os << c.name; }

inline constexpr std::array kRouterBrittanyCases{
    // Off Port Haliguen across the Teignouse and the Passage de la Teignouse to Belle-Île.
    RouterBrittanyCase{"QuiberonToLePalais", 47.480, -3.080, 47.352, -3.140},
    // From off Port-Louis past Groix and the Glénan to the Baie de la Forêt, by Raguenès.
    RouterBrittanyCase{"LorientToConcarneau", 47.700, -3.365, 47.860, -3.925},
    // From the Rade de Brest out through the Goulet, past the Tas de Pois, round the Crozon peninsula.
    RouterBrittanyCase{"BrestToDouarnenez", 48.370, -4.490, 48.115, -4.370},
    // Across the mouth of the Vilaine and the Plateau du Four, past Dumet, to Houat.
    RouterBrittanyCase{"LeCroisicToHouat", 47.310, -2.540, 47.400, -2.955},
    // Across the Baie de Quiberon between Houat's and Hoëdic's rocks.
    RouterBrittanyCase{"LaTriniteToHoedic", 47.560, -3.015, 47.352, -2.868},
    // From the Baie de la Forêt into the Glénan's Chambre, between Saint-Nicolas, Bananec and Penfret.
    RouterBrittanyCase{"ConcarneauToGlenan", 47.860, -3.925, 47.722, -4.000, 0.05},
    // From the Rade de Brest through the Goulet to Camaret.
    RouterBrittanyCase{"BrestToCamaret", 48.370, -4.490, 48.285, -4.585},
    // From off Port Haliguen through the Teignouse passage to Houat.
    RouterBrittanyCase{"QuiberonToHouatByTheTeignouse", 47.480, -3.080, 47.400, -2.955},
    // Down the Golfe du Morbihan among its islets, from off Conleau below Vannes to its mouth at Port-Navalo.
    RouterBrittanyCase{"VannesToPortNavalo", 47.628, -2.778, 47.545, -2.925, 0, 2, 0},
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
