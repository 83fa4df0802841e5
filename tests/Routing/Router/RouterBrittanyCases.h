#pragma once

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
