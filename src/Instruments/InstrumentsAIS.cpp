/*
 * Picks the AIS targets closest to the boat and turns them into display rows. Every target first
 * gets a cheap ranking key, a partial sort brings the closest to the front, and only those go
 * through the full distance calculation and text formatting. Infinity stands for an unknown
 * distance throughout, so such targets sort last and their rows leave the distance out.
 */
#include "Instruments/InstrumentsAIS.h"

#include "Kpis/KpiMath.h"
#include "Navigation/NavMath.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

double InstrumentsAIS::distanceNm(std::optional<double> boatLat, std::optional<double> boatLon,
                                  const AISTargetInfo &target)
{
    constexpr double kUnknown = std::numeric_limits<double>::infinity();
    if (!boatLat || !boatLon || !target.latitude || !target.longitude)
        return kUnknown;
    const std::optional<double> d = NavMath::distanceNm(NavPoint{*boatLat, *boatLon},
                                                        NavPoint{*target.latitude, *target.longitude});
    // An empty or non-finite result becomes +inf too, so callers need a single isfinite test.
    return d && std::isfinite(*d) ? *d : kUnknown;
}

std::vector<InstrumentsAIS::Row> InstrumentsAIS::nearest(const std::map<quint64, AISTargetInfo> &targets,
                                                         std::optional<double> boatLat, std::optional<double> boatLon,
                                                         std::size_t count)
{
    struct Ranked
    {
        double key; // grows with the distance; +inf without one
        std::size_t order; // the map's order: ties keep it
        // Points into the caller's map, which must stay unchanged until the rows are built.
        const AISTargetInfo *target;
    };
    constexpr double kUnknown = std::numeric_limits<double>::infinity();
    constexpr double kRadians = M_PI / 180.0;
    const bool boatKnown = boatLat && boatLon && NavPoint{*boatLat, *boatLon}.isUsable();
    const double lat1 = boatKnown ? *boatLat * kRadians : 0;
    const double cosLat1 = std::cos(lat1);
    // Ranking needs only the haversine term, which grows with the distance: the arc itself
    // (and its square roots) is worked out for the rows shown, not for every target.
    std::vector<Ranked> ranked;
    ranked.reserve(targets.size());
    for (const auto &[mmsi, target] : targets) {
        double key = kUnknown;
        // A target failing these tests keeps the infinite key: it is still listed, but after those
        // with a distance.
        if (boatKnown && target.latitude && target.longitude && NavPoint{*target.latitude, *target.longitude}.isUsable()) {
            const double lat2 = *target.latitude * kRadians;
            const double halfLat = std::sin((lat2 - lat1) / 2);
            // Needs no wrap at 180°: from 179° to -179° the half difference is -179°, whose
            // squared sine equals that of 1°.
            const double halfLon = std::sin((*target.longitude - *boatLon) * kRadians / 2);
            key = halfLat * halfLat + cosLat1 * std::cos(lat2) * halfLon * halfLon;
        }
        ranked.push_back({key, ranked.size(), &target});
    }
    // Clamped because partial_sort needs a middle within the range; a count of 8 with 3 targets
    // sorts all 3.
    const auto shown = ranked.begin() + std::ptrdiff_t(std::min(count, ranked.size()));
    std::partial_sort(ranked.begin(), shown, ranked.end(), [](const Ranked &a, const Ranked &b) {
        // Infinite keys compare equal, so unplaced targets also fall back to map order.
        return a.key < b.key || (a.key == b.key && a.order < b.order);
    });
    std::vector<Row> rows;
    rows.reserve(std::size_t(shown - ranked.begin()));
    for (auto it = ranked.begin(); it != shown; ++it) {
        const AISTargetInfo &t = *it->target;
        const double distance = distanceNm(boatLat, boatLon, t);
        QStringList figures;
        if (std::isfinite(distance))
            figures.append(KpiMath::fmt(distance, 1) + u" NM"_s);
        if (t.sog && std::isfinite(*t.sog))
            figures.append(KpiMath::fmt(t.sog, 1) + u" kn"_s);
        rows.push_back({t.mmsi, t.name ? *t.name : u"MMSI "_s + QString::number(t.mmsi), t.isClassB,
                        figures.join(u" · "_s)});
    }
    return rows;
}
