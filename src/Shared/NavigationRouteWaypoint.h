#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/**
 * One timed point of a computed route, in degrees ("lng" on the wire). Read leniently: only
 * `lat` and `lng` are required, every other field falls back when missing or unreadable.
 */
struct NavigationRouteWaypoint
{
    QString name;
    double lat = 0;
    double lng = 0;
    /** ISO-8601 date-time text, kept unparsed; empty when the point has no time. */
    QString eta;
    double headingDeg = 0;
    double sogKn = 0;
    std::optional<double> capDeg;
    std::optional<double> stwKn;
    std::optional<double> twsKn;
    std::optional<double> twdFromDeg;
    std::optional<double> twaDeg;
    std::optional<double> gustKn;
    std::optional<double> waveM;
    std::optional<double> currentKn;
    std::optional<bool> engine;
    std::optional<QString> manoeuvre;
    std::optional<QString> sail;

    static NavigationRouteWaypoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /** Numbers by value, texts under canonical equivalence, every field. */
    friend bool operator==(const NavigationRouteWaypoint &a, const NavigationRouteWaypoint &b);
};

[[nodiscard]] size_t qHash(const NavigationRouteWaypoint &point, size_t seed = 0);
