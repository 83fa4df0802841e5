#pragma once

#include "Shared/NavigationRouteWaypoint.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * What an active route planned for one moment, interpolated between the two route points
 * whose ETAs bracket it: position (degrees), course and heading (degrees in [0, 360)),
 * speeds (knots), wind, sea and the leg's sail and manoeuvre.
 */
struct RouteInstant
{
    QDateTime date;
    double lat = 0;
    /** Not wrapped: a leg across 180° may give a longitude past ±180. */
    double lng = 0;
    double cogDeg = 0;
    std::optional<double> capDeg;
    double sogKn = 0;
    std::optional<double> stwKn;
    std::optional<double> twsKn;
    /** Where the true wind blows from, degrees in [0, 360). */
    std::optional<double> twdFromDeg;
    /** Signed true wind angle, starboard positive. */
    std::optional<double> twaDeg;
    std::optional<double> gustKn;
    std::optional<double> waveM;
    std::optional<double> currentKn;
    /** Apparent wind angle in (-180, 180] and speed, from the true wind and the STW. */
    std::optional<double> awaDeg;
    std::optional<double> awsKn;
    bool engine = false;
    std::optional<QString> sail;
    std::optional<QString> manoeuvre;
    /** True exactly when the route gives a true wind speed here. */
    bool detailed = false;

    /**
     * The planned state at `date`: the first point's before the first ETA, the last point's
     * after the last. None for an empty route, an invalid date or a route with a point at an
     * impossible position. An unreadable ETA stops the search for the bracketing pair there.
     */
    [[nodiscard]] static std::optional<RouteInstant> at(const std::vector<NavigationRouteWaypoint> &waypoints,
                                                        const QDateTime &date);

    friend bool operator==(const RouteInstant &, const RouteInstant &) = default;
};
