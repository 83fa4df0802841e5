#pragma once

#include <QtCore/QString>

#include <optional>

/**
 * The active waypoint announced by the chart plotter: its name, position in degrees,
 * distance in nautical miles, bearing in degrees true, closing speed in knots and the
 * arrival flag. Equal when all members are equal.
 */
struct PlotterWaypoint
{
    std::optional<QString> name;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> distanceNm;
    std::optional<double> bearingTrue;
    std::optional<double> closingSpeed;
    bool arrived = false;

    friend bool operator==(const PlotterWaypoint &, const PlotterWaypoint &) = default;
};
