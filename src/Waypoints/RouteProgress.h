#pragma once

#include "Navigation/NavPoint.h"
#include "Shared/NavigationRouteWaypoint.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

/** Where the boat stands against an active route: nautical miles, minutes, UTC dates. */
struct RouteProgress
{
    /** Distance from the boat to the nearest point of the route line. */
    double crossTrackNm = 0;
    /** Minutes behind the plan; negative when ahead. */
    double delayMin = 0;
    /** The planned time at the route point nearest the boat. */
    QDateTime plannedAtBoat;
    /** Distance along the route from that point to the last route point. */
    double remainingNm = 0;
    /** The last route point's ETA. */
    QDateTime plannedArrival;
    /** Arrival at the present SOG; absent below 0.5 kn or without a SOG. */
    std::optional<QDateTime> arrivalAtSog;
    /** Index of the next route point to reach. */
    int nextIndex = 0;

    /** The delay as the target bar shows it: its French text, and whether the boat is late. */
    struct Delay
    {
        QString label;
        /** Absent when on time (within 4 minutes). */
        std::optional<bool> late;

        friend bool operator==(const Delay &, const Delay &) = default;
    };

    /** Below this SOG (knots) no arrival time is extrapolated. */
    static constexpr double kArrivalSogKn = 0.5;
    /** Delays of at most this many whole minutes count as on time. */
    static constexpr double kOnTimeMin = 4;

    /**
     * The boat's progress at `now`. None for an empty route, a route with an unreadable ETA or
     * a point at an impossible position, an unusable boat position or an invalid `now`.
     * Legs across 180° are measured the short way round.
     */
    [[nodiscard]] static std::optional<RouteProgress> compute(const std::vector<NavigationRouteWaypoint> &waypoints,
                                                              NavPoint boat, std::optional<double> sogKn,
                                                              const QDateTime &now);

    /** "dans les temps", "12 min de retard", "1 h 05 d’avance"; "—" for a non-finite delay. */
    [[nodiscard]] static Delay formatDelay(double delayMin);

    /**
     * Minutes the arrival shown falls behind the planned one (negative when ahead): that of
     * `arrivalAtSog` when there is one, so the delay never contradicts the arrival time beside
     * it; else `delayMin`, the delay at the boat's point of the route.
     */
    [[nodiscard]] double arrivalDelayMin() const;

    friend bool operator==(const RouteProgress &, const RouteProgress &) = default;
};
