#pragma once

#include <QtCore/QString>

#include <utility>

/** What a click on a drawn navigation feature selected: a waypoint, a zone, a route point or a route's marker. */
struct NavDataLayerPopup
{
    enum class Kind { Waypoint, Zone, RoutePoint, Shadow };

    Kind kind = Kind::Waypoint;
    /** The waypoint's or zone's id, or the route's id for a route point or a route marker. */
    QString id;
    /** The index of the route point; 0 for every other kind. */
    int index = 0;

    [[nodiscard]] static NavDataLayerPopup waypoint(QString waypointId) { return {Kind::Waypoint, std::move(waypointId), 0}; }
    [[nodiscard]] static NavDataLayerPopup zone(QString zoneId) { return {Kind::Zone, std::move(zoneId), 0}; }
    [[nodiscard]] static NavDataLayerPopup routePoint(QString routeId, int pointIndex)
    {
        return {Kind::RoutePoint, std::move(routeId), pointIndex};
    }
    /** The planned-position marker of a route. */
    [[nodiscard]] static NavDataLayerPopup shadow(QString routeId) { return {Kind::Shadow, std::move(routeId), 0}; }

    /** Equal kind and payload. */
    friend bool operator==(const NavDataLayerPopup &, const NavDataLayerPopup &) = default;
};
